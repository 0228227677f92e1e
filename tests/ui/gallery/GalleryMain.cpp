// Writes the screenshot gallery into the folder named first on the command
// line (default build/screenshots/gallery) and the small dialogs and widgets
// into the second (default build/screenshots/widgets). Run under a real X
// server (xvfb-run) by scripts/screenshots.sh.

#include "Gallery.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString out = args.size() > 1 ? args.at(1) : QStringLiteral("build/screenshots/gallery");
    const QString widgetsOut = args.size() > 2 ? args.at(2) : QStringLiteral("build/screenshots/widgets");
    QString error;
    const QStringList written = Gallery::run(out, &error);
    if (error.isEmpty()) {
        std::printf("Wrote %lld screenshots into %s\n", static_cast<long long>(written.size()), qPrintable(out));
        const QStringList widgets = Gallery::runWidgets(widgetsOut, &error);
        if (error.isEmpty())
            std::printf("Wrote %lld screenshots into %s\n", static_cast<long long>(widgets.size()),
                        qPrintable(widgetsOut));
    }
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
