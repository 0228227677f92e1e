// Extracts an archive into a folder with the launcher's extraction and prints
// the wall time in milliseconds.
#include "core/archives/ArchiveExtraction.h"

#include <QElapsedTimer>
#include <QLoggingCategory>

#include <clocale>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ARCHIVE TARGET_FOLDER\n", argv[0]);
        return 2;
    }
    // The launcher's application object takes the locale from the environment,
    // as bsdtar does; libarchive converts every name through it.
    std::setlocale(LC_ALL, "");
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    QElapsedTimer timer;
    timer.start();
    auto result = VRKZip::extractDir(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    const qint64 elapsed = timer.elapsed();
    if (!result) {
        std::fprintf(stderr, "%s\n", qPrintable(result.error()));
        return 1;
    }
    std::printf("%lld\n", static_cast<long long>(elapsed));
    return 0;
}
