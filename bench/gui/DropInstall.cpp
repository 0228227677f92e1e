// Drops a large resource-pack folder (GUI_PACK_MB, default 587 MB, in
// GUI_PACK_FILES, default 3,000, files) on a resource pack folder model and
// waits until the pack is listed and parsed, under the heartbeat probe.

#include "HeartbeatProbe.h"

#include "content/ResourcePackFolderModel.h"

#include <QApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>

int main(int argc, char** argv)
{
    // The platform plugin is chosen while QApplication is constructed, so the variable has to be
    // set before that. A value already in the environment is kept, which lets the scenario run on
    // a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    GuiBench::quietLogs();
    const qint64 files = GuiBench::envNumber("GUI_PACK_FILES", 3000, 300);
    const qint64 bytes = GuiBench::envNumber("GUI_PACK_MB", 587, 30) * 1000 * 1000;

    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source/BigPack"));
    QFile meta(source + QStringLiteral("/pack.mcmeta"));
    QDir().mkpath(source);
    if (!meta.open(QIODevice::WriteOnly)
        || meta.write(R"({"pack":{"pack_format":34,"description":"A large pack"}})") < 0) {
        std::fprintf(stderr, "cannot write the pack\n");
        return 1;
    }
    meta.close();
    // Counting starts at 1 because pack.mcmeta is one of the files: 3,000 files means 2,999
    // textures of 587,000,000 / 3,000 = 195,666 bytes each, spread over the folders t0 to t49.
    for (qint64 i = 1; i < files; ++i) {
        const QString path = QStringLiteral("%1/assets/minecraft/textures/block/t%2/%3.png").arg(source).arg(i % 50).arg(i);
        if (!GuiBench::writeFile(path, bytes / files, int(i))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }

    const QString folder = dir.filePath(QStringLiteral("instance/minecraft/resourcepacks"));
    ResourcePackFolderModel model(QDir(folder), nullptr, false, true);
    // The model's first scan, of a folder without packs, has to end before the probe starts, so
    // that its cost is not measured and the row awaited below can only come from the drop.
    bool scanned = false;
    QObject::connect(&model, &ResourceFolderModel::updateFinished, [&scanned] { scanned = true; });
    model.update();
    if (!GuiBench::waitUntil([&] { return scanned; }, 60000)) {
        std::fprintf(stderr, "the first scan did not end\n");
        return 1;
    }

    HeartbeatProbe probe;
    probe.start();
    QMimeData mime;
    mime.setUrls({ QUrl::fromLocalFile(source) });
    model.dropMimeData(&mime, Qt::CopyAction, -1, -1, {});
    // Both conditions are needed: a row alone would end the measurement while the pack may still
    // be parsing, and an idle parser alone would be true before the pack is listed.
    const bool listed = GuiBench::waitUntil(
        [&] { return model.rowCount() == 1 && !model.hasOutstandingParseTasks(); }, 600000);
    probe.stop();
    if (!listed) {
        std::fprintf(stderr, "the dropped pack was not listed\n");
        return 1;
    }
    GuiBench::printResult("drop-install", probe);
    return 0;
}
