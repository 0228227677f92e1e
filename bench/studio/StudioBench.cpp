// The feature studio's folder measurement beside `du -sb` (bench/studio/run.sh).
//   quorvale-studio-bench make-tree <dir>   2,000 folders of 10 files each
//   quorvale-studio-bench size <dir> <rounds>
//       prints the best time of folderSize in nanoseconds, then the bytes
#include "studio/StudioKit.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <cstdio>
#include <cstring>

namespace {

int makeTree(const QString& root)
{
    // 20 top folders of 100 folders each, ten files per folder of 1 to 9 KiB.
    for (int top = 0; top < 20; ++top) {
        for (int sub = 0; sub < 100; ++sub) {
            const QString folder = QStringLiteral("%1/t%2/s%3").arg(root).arg(top).arg(sub);
            if (!QDir().mkpath(folder))
                return 1;
            for (int file = 0; file < 10; ++file) {
                QFile out(QStringLiteral("%1/f%2.bin").arg(folder).arg(file));
                if (!out.open(QIODevice::WriteOnly))
                    return 1;
                out.write(QByteArray(1024 * (1 + (top + sub + file) % 9), 'q'));
            }
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "make-tree") == 0)
        return makeTree(QString::fromLocal8Bit(argv[2]));
    if (argc >= 4 && std::strcmp(argv[1], "size") == 0) {
        const QString root = QString::fromLocal8Bit(argv[2]);
        const int rounds = std::atoi(argv[3]);
        qint64 best = -1;
        qint64 bytes = 0;
        for (int i = 0; i < rounds; ++i) {
            QElapsedTimer timer;
            timer.start();
            bytes = Quorvale::Studio::folderSize(root);
            const qint64 took = timer.nsecsElapsed();
            if (best < 0 || took < best)
                best = took;
        }
        std::printf("%lld %lld\n", static_cast<long long>(best), static_cast<long long>(bytes));
        return 0;
    }
    std::fprintf(stderr, "usage: %s make-tree <dir> | size <dir> <rounds>\n", argv[0]);
    return 64;
}
