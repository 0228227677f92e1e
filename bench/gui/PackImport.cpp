// Imports an instance archive of GUI_IMPORT_ENTRIES (default 2,000) entries of
// GUI_IMPORT_ENTRY_KB (default 16) KiB through InstanceImportTask, under the
// heartbeat probe.

#include "HeartbeatProbe.h"

#include "core/archives/ArchiveWriter.h"
#include "core/settings/INISettingsObject.h"
#include "instances/InstanceImportTask.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>

// Writes a zip with a writer, imports it into a staging folder with InstanceImportTask and prints
// what the heartbeat probe saw. The writer is closed and gone before the task opens the file, and
// the probe runs only from just before the task starts until the wait for it ends, so building the
// archive is not measured. A pack that cannot be written, or an import that fails or does not end
// within ten minutes, gives exit code 1 and no result.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    GuiBench::quietLogs();
    const qint64 entries = GuiBench::envNumber("GUI_IMPORT_ENTRIES", 2000, 200);
    const qint64 entryBytes = GuiBench::envNumber("GUI_IMPORT_ENTRY_KB", 16, 16) * 1024;

    QTemporaryDir dir;
    const QString pack = dir.filePath(QStringLiteral("pack.zip"));
    {
        VRKZip::ArchiveWriter zip(pack);
        if (!zip.open()) {
            std::fprintf(stderr, "cannot write the pack\n");
            return 1;
        }
        // Left unfilled because the loop below sets each byte before the buffer is first added.
        QByteArray data(int(entryBytes), Qt::Uninitialized);
        // One entry fewer than asked for, since instance.cfg makes up the count: 2000 gives 1999
        // files and the marker.
        for (qint64 i = 0; i < entries - 1; ++i) {
            // The pattern moves on by one per entry and stays within 0 to 127: entry 0 starts 0,
            // 13, 26 and entry 1 starts 1, 14, 27.
            for (int b = 0; b < data.size(); ++b)
                data[b] = char((b * 13 + i) & 0x7f);
            const QString name = QStringLiteral("Pack/minecraft/config/mod%1/c%2.toml").arg(i % 40).arg(i);
            if (!zip.addFile(name, data))
                return 1;
        }
        // The marker last, so the whole archive is read to find the kind.
        if (!zip.addFile(QStringLiteral("Pack/instance.cfg"), QByteArray("name=Bench\n")) || !zip.close())
            return 1;
    }

    INISettingsObject global(dir.filePath(QStringLiteral("global.cfg")));
    const QString staging = dir.filePath(QStringLiteral("staging"));
    QDir().mkpath(staging);
    InstanceImportTask task(QUrl::fromLocalFile(pack), false);
    task.setStagingPath(staging);
    task.setParentSettings(&global);
    task.setPackName(QStringLiteral("Bench"), QStringLiteral("1"));

    HeartbeatProbe probe;
    probe.start();
    task.start();
    const bool ended = GuiBench::waitUntil([&] { return task.isFinished(); }, 600000);
    probe.stop();
    if (!ended || !task.wasSuccessful()) {
        std::fprintf(stderr, "the import failed: %s\n", qPrintable(task.failReason()));
        return 1;
    }
    GuiBench::printResult("pack-import", probe);
    return 0;
}
