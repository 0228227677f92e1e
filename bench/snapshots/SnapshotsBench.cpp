// Snapshot and restore of a large instance as the instance studio runs them,
// with the GUI thread's longest gap between 10 ms timer ticks meanwhile.
//   quorvale-snapshots-bench make-game <instance folder>
//   quorvale-snapshots-bench backup <instance folder>    (prints seconds and the gap in ms)
//   quorvale-snapshots-bench restore <instance folder>   (restores the newest snapshot; same output)

#include "BenchVerdict.h"
#include "core/settings/INISettingsObject.h"
#include "game/MinecraftInstance.h"
#include "features/Snapshots.h"
#include "shell/ShellServices.h"
#include "tools/SnapshotTools.h"
#include "tools/ToolRunner.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

// 20,000 files and 1 GiB: a world of 72 region files of 8 MiB, 200 mod jars
// of 2 MiB, 19,726 small config files in 200 folders, the options and the
// server list.
int makeGame(const QString& root)
{
    if (!writeFile(root + "/instance.cfg", "name=Bench\n"))
        return 1;
    const QString game = root + "/minecraft";
    const QByteArray region = randomBytes(8 << 20, 1);
    for (int i = 0; i < benchSize(72, 4); ++i)
        if (!writeFile(QStringLiteral("%1/saves/World/region/r.%2.%3.mca").arg(game).arg(i % 9).arg(i / 9), region))
            return 1;
    const QByteArray jar = randomBytes(2 << 20, 2);
    for (int i = 0; i < benchSize(200, 10); ++i)
        if (!writeFile(QStringLiteral("%1/mods/mod-%2.jar").arg(game).arg(i), jar))
            return 1;
    const QByteArray config = randomBytes(1536, 3).toBase64();
    for (int i = 0; i < benchSize(19726, 500); ++i)
        if (!writeFile(QStringLiteral("%1/config/mod-%2/setting-%3.json").arg(game).arg(i % 200).arg(i), config))
            return 1;
    if (!writeFile(game + "/options.txt", QByteArray(4096, 'o')) || !writeFile(game + "/servers.dat", QByteArray(512, 's')))
        return 1;
    return 0;
}

// Runs the step with a 10 ms timer on the GUI thread; prints its seconds and
// the longest time between two ticks.
int timed(const std::function<bool()>& step)
{
    QElapsedTimer clock;
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(10);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, sinceTick.nsecsElapsed());
        sinceTick.restart();
    });
    clock.start();
    sinceTick.start();
    ticks.start();
    const bool ok = step();
    ticks.stop();
    const qint64 took = clock.nsecsElapsed();
    // The gap from the last tick to the end counts too.
    longestGap = std::max(longestGap, sinceTick.nsecsElapsed());
    if (!ok)
        return 1;
    std::printf("%.6f %.3f\n", double(took) / 1e9, double(longestGap) / 1e6);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: %s make-game|backup|restore <instance folder>\n", argv[0]);
        return 1;
    }
    const QString root = QDir(args.at(2)).absolutePath();
    if (args.at(1) == QLatin1String("make-game"))
        return makeGame(root);

    INISettingsObject global(root + "/bench-global.cfg");
    MinecraftInstance instance(&global, std::make_shared<INISettingsObject>(root + "/instance.cfg"), root);
    if (args.at(1) == QLatin1String("backup"))
        return timed([&] {
            std::optional<bool> written;
            Quorvale::backupInstance(Quorvale::ShellServices::get(), nullptr, &instance, [&written](bool done) { written = done; });
            // The program's own loop runs until the snapshot has called back.
            while (!written)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            return *written;
        });
    if (args.at(1) == QLatin1String("restore")) {
        const QStringList snapshots = Quorvale::listSnapshots(Quorvale::backupsFolder(&instance));
        if (snapshots.isEmpty())
            return 1;
        const QString snapshot = Quorvale::backupsFolder(&instance) + "/" + snapshots.first();
        const QString gameRoot = instance.gameRoot();
        // The restore's own work behind its busy window, as the studio runs it after the safety snapshot.
        return timed([&] {
            std::optional<QString> outcome;
            Quorvale::runBusy(nullptr, QStringLiteral("Restoring snapshot"), [snapshot, gameRoot](std::stop_token stop) {
                return Quorvale::restoreSnapshotFiles(snapshot, gameRoot, stop);
            }, [&outcome](const Quorvale::BusyOutcome& done) { outcome = done.text; });
            while (!outcome)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            const QString error = *outcome;
            if (!error.isEmpty())
                std::fprintf(stderr, "%s\n", qPrintable(error));
            return error.isEmpty();
        });
    }
    std::fprintf(stderr, "unknown command %s\n", qPrintable(args.at(1)));
    return 1;
}
