// Reads the details of every mod jar in a folder with ModUtils::process (Full),
// on one thread, best of a few rounds; prints the best total in microseconds.
#include "content/Mod.h"
#include "content/ModUtils.h"

#include <QDir>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_parsers <folder of jars> [rounds]\n");
        return 1;
    }
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    const QFileInfoList jars = QDir(QString::fromLocal8Bit(argv[1])).entryInfoList({"*.jar"}, QDir::Files, QDir::Name);

    qint64 best = -1;
    int valid = 0;
    for (int round = 0; round < rounds; ++round) {
        valid = 0;
        QElapsedTimer timer;
        timer.start();
        for (const QFileInfo& jar : jars) {
            Mod mod(jar);
            if (ModUtils::process(mod, ModUtils::ProcessingLevel::Full) && mod.valid())
                ++valid;
        }
        const qint64 elapsed = timer.nsecsElapsed() / 1000;
        if (best < 0 || elapsed < best)
            best = elapsed;
    }
    if (valid != jars.size()) {
        std::fprintf(stderr, "only %d of %lld jars gave details\n", valid, static_cast<long long>(jars.size()));
        return 1;
    }
    std::printf("%lld\n", static_cast<long long>(best));
    return 0;
}
