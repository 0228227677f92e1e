// Writes the screenshot gallery into the folder named on the command line
// (default build/screenshots/gallery). Run under a real X server (xvfb-run) by
// scripts/screenshots.sh.

#include "Gallery.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString out = args.size() > 1 ? args.at(1) : QStringLiteral("build/screenshots/gallery");
    QString error;
    const QStringList written = Gallery::run(out, &error);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("Wrote %lld screenshots into %s\n", static_cast<long long>(written.size()), qPrintable(out));
    return 0;
}
