// Times the studio's mod audit over a mods folder, without and with archive
// verification, and the baseline step that follows it on the GUI thread.
// Prints three figures in microseconds, best of the given rounds:
//   <audit> <audit with verification> <baseline step>
#include "studio/StudioModAudit.h"
#include "studio/ModBaseline.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <limits>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s GAME_ROOT ROUNDS\n", argv[0]);
        return 2;
    }
    const QString gameRoot = QString::fromLocal8Bit(argv[1]);
    const int rounds = std::max(1, atoi(argv[2]));
    qint64 plain = std::numeric_limits<qint64>::max();
    qint64 verified = plain;
    qint64 baseline = plain;
    qsizetype mods = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const Quorvale::ModAudit audit = Quorvale::runModAudit(gameRoot, "0.16.0", "21", false);
        plain = std::min(plain, timer.nsecsElapsed() / 1000);
        mods = audit.mods.size();

        timer.restart();
        const Quorvale::ModAudit checked = Quorvale::runModAudit(gameRoot, "0.16.0", "21", true);
        verified = std::min(verified, timer.nsecsElapsed() / 1000);
        if (!checked.findings.isEmpty()) {
            std::fprintf(stderr, "unexpected finding: %s\n", qPrintable(checked.findings.first().title));
            return 1;
        }

        // Second audit of a store that already has a baseline: the common case.
        QJsonObject store;
        Quorvale::Studio::recordModBaseline(store, audit, gameRoot);
        timer.restart();
        Quorvale::Studio::recordModBaseline(store, audit, gameRoot);
        baseline = std::min(baseline, timer.nsecsElapsed() / 1000);
    }
    std::printf("%lld %lld %lld %lld\n", static_cast<long long>(plain), static_cast<long long>(verified),
                static_cast<long long>(baseline), static_cast<long long>(mods));
    return 0;
}
