// Copies an instance of GUI_COPY_MB (default 2,048) MB in files of
// GUI_COPY_FILE_MB (default 8) MB with InstanceCopyTask and aborts it half way,
// under the heartbeat probe; reports the time from the abort to the task's end.

#include "HeartbeatProbe.h"

#include "core/settings/INISettingsObject.h"
#include "instances/InstanceCopyTask.h"
#include "instances/NullInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    GuiBench::quietLogs();
    const qint64 total = GuiBench::envNumber("GUI_COPY_MB", 2048, 64) * 1024 * 1024;
    const qint64 fileSize = GuiBench::envNumber("GUI_COPY_FILE_MB", 8, 8) * 1024 * 1024;

    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source"));
    QDir().mkpath(source);
    QFile config(source + QStringLiteral("/instance.cfg"));
    if (!config.open(QIODevice::WriteOnly) || config.write("name=Source\n") < 0)
        return 1;
    // Closing flushes the text to disk, which must happen before the settings object below opens
    // the same file.
    config.close();
    // The last file is cut to what is left, so the total is exact: 20 MiB in 8 MiB files gives 8,
    // 8 and 4. The defaults make 256 files, 32 in each of the eight world folders.
    for (qint64 written = 0, i = 0; written < total; written += fileSize, ++i) {
        const QString path = QStringLiteral("%1/minecraft/saves/w%2/region/r.%3.mca").arg(source).arg(i % 8).arg(i);
        if (!GuiBench::writeFile(path, std::min(fileSize, total - written), int(i))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    INISettingsObject global(dir.filePath(QStringLiteral("global.cfg")));
    NullInstance instance(&global, std::make_shared<INISettingsObject>(source + "/instance.cfg"), source);

    const QString staging = dir.filePath(QStringLiteral("staging"));
    QDir().mkpath(staging);
    InstanceCopyTask task(&instance, InstanceCopyOptions());
    task.setStagingPath(staging);
    task.setParentSettings(&global);
    task.setPackName(QStringLiteral("Copy"), QString());

    // Doubles as the flag for "abort requested": it is invalid until started.
    QElapsedTimer sinceAbort;
    double abortMs = -1;
    QObject::connect(&task, &Task::progress, [&](qint64 current, qint64 max) {
        // The test for max > 0 matters because a first report of 0 of 0 would pass the half-way
        // test and abort before anything is copied. With a max of 256 the abort comes at 128.
        // Later reports find the clock valid and do not abort again.
        if (!sinceAbort.isValid() && max > 0 && current * 2 >= max) {
            // Started before abort(), since the task may emit finished from within that call and
            // the handler below reads the clock.
            sinceAbort.start();
            task.abort();
        }
    });
    // A task that ends before the abort leaves abortMs at -1, which the check after the wait
    // reports as a failure instead of printing a time.
    QObject::connect(&task, &Task::finished, [&] {
        if (sinceAbort.isValid())
            abortMs = sinceAbort.nsecsElapsed() / 1e6;
    });

    HeartbeatProbe probe;
    probe.start();
    task.start();
    const bool ended = GuiBench::waitUntil([&] { return task.isFinished(); }, 600000);
    probe.stop();
    if (!ended || abortMs < 0) {
        std::fprintf(stderr, "the copy did not end after an abort\n");
        return 1;
    }
    // An abort counts only if the task ended as unsuccessful and its staging folder is gone. That
    // folder was created above, so its absence shows that the partial copy was removed by the time
    // the task finished.
    if (task.wasSuccessful() || QFileInfo::exists(staging)) {
        std::fprintf(stderr, "the aborted copy %s\n", task.wasSuccessful() ? "succeeded" : "left its target behind");
        return 1;
    }
    GuiBench::printResult("instance-copy", probe, abortMs);
    return 0;
}
