// Prints the digest of a file the way the launcher computes it, and the time it took.
// Usage: hashing-bench <md4|md5|sha1|sha256|sha512|murmur2> <file>

#include "core/Hashing.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

// Hashes one file with the named algorithm and prints the digest, the seconds and the speed. Wrong
// arguments or an unknown algorithm end with code 2, a file that gives no digest with code 1.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: %s <algorithm> <file>\n", argv[0]);
        return 2;
    }
    const Hashing::Algorithm algorithm = Hashing::algorithmFromString(args.at(1));
    if (algorithm == Hashing::Algorithm::Unknown) {
        std::fprintf(stderr, "unknown algorithm %s\n", qPrintable(args.at(1)));
        return 2;
    }
    QElapsedTimer timer;
    timer.start();
    const QString digest = Hashing::hash(args.at(2), algorithm);
    // Read straight after the hash, so looking up the file size and printing are not timed.
    const qint64 nanoseconds = timer.nsecsElapsed();
    if (digest.isEmpty()) {
        std::fprintf(stderr, "could not hash %s\n", qPrintable(args.at(2)));
        return 1;
    }
    const double seconds = double(nanoseconds) / 1e9;
    // Millions of bytes, not MiB: 500,000,000 bytes in 0.25 s print as 2000 MB/s.
    const double megabytes = double(QFileInfo(args.at(2)).size()) / 1e6;
    std::printf("%s %.3f s %.0f MB/s\n", qPrintable(digest), seconds, megabytes / seconds);
    return 0;
}
