// A mods folder model over a folder of jars: a fresh model's scan, parses and
// relation rebuild, then the rescan after one jar was rewritten, best of a few
// rounds; and the worst lateness of a 1 ms timer on the GUI thread meanwhile.
// Prints "fresh_us rescan_us lateness_us".
#include "content/Mod.h"
#include "content/ModFolderModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <cstdio>

namespace {

// Runs the event loop until the model's scan and every parse it started have ended.
void settle(ModFolderModel& model)
{
    QEventLoop loop;
    bool scanned = false;
    auto check = [&] {
        if (scanned && !model.hasOutstandingParseTasks())
            loop.quit();
    };
    QObject::connect(&model, &ResourceFolderModel::updateFinished, &loop, [&] {
        scanned = true;
        check();
    });
    QObject::connect(&model, &ResourceFolderModel::parseFinished, &loop, check);
    model.update();
    loop.exec();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_content <mods folder> <jar to rewrite> [rounds]\n");
        return 1;
    }
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString rewritten = QString::fromLocal8Bit(argv[2]);
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 5;

    // Lateness of a 1 ms timer: how long past its due time the GUI thread served it.
    qint64 worstLateness = 0;
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        worstLateness = std::max(worstLateness, (now - last) / 1000 - 1000);
        last = now;
    });

    {
        ModFolderModel warm{QDir(folder), nullptr, false, false};
        settle(warm);
    }
    qint64 bestFresh = -1;
    qint64 bestRescan = -1;
    int related = 0;
    for (int round = 0; round < rounds; ++round) {
        ModFolderModel model{QDir(folder), nullptr, false, false};
        last = clock.nsecsElapsed();
        tick.start(1);
        QElapsedTimer timer;
        timer.start();
        settle(model);
        const qint64 fresh = timer.nsecsElapsed() / 1000;

        // A new modification time makes the file a changed item.
        QFile jar(rewritten);
        jar.open(QIODevice::ReadWrite);
        jar.setFileTime(QDateTime::currentDateTime().addSecs(round + 1), QFileDevice::FileModificationTime);
        jar.close();
        timer.restart();
        settle(model);
        const qint64 rescan = timer.nsecsElapsed() / 1000;
        tick.stop();

        bestFresh = bestFresh < 0 ? fresh : std::min(bestFresh, fresh);
        bestRescan = bestRescan < 0 ? rescan : std::min(bestRescan, rescan);
        related = 0;
        for (Mod* mod : model.allMods())
            related += mod->requiresCount() > 0 ? 1 : 0;
        if (model.allMods().size() == 0 || !model.allMods().first()->valid()) {
            std::fprintf(stderr, "the mods were not parsed\n");
            return 1;
        }
    }
    if (related == 0) {
        std::fprintf(stderr, "no relations were found\n");
        return 1;
    }
    std::printf("%lld %lld %lld\n", static_cast<long long>(bestFresh), static_cast<long long>(bestRescan),
                static_cast<long long>(worstLateness));
    return 0;
}
