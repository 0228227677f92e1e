// Writes the screenshot gallery into the folder named first on the command
// line (default build/screenshots/gallery), and the appearance studio and
// message boxes into the second (default build/screenshots/appearance). Run
// under a real X server (xvfb-run) by scripts/screenshots.sh.

#include "Gallery.h"

#include <QApplication>

#include <cstdio>
#include <functional>
#include <utility>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString out = args.size() > 1 ? args.at(1) : QStringLiteral("build/screenshots/gallery");
    const QString appearanceOut = args.size() > 2 ? args.at(2) : QStringLiteral("build/screenshots/appearance");
    using Writer = std::function<QStringList(const QString&, QString*)>;
    const Writer gallery = [](const QString& folder, QString* error) { return Gallery::run(folder, error); };
    for (const auto& [folder, write] : { std::pair<QString, Writer>{ out, gallery }, { appearanceOut, &Gallery::runAppearance } }) {
        QString error;
        const QStringList written = write(folder, &error);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        std::printf("Wrote %lld screenshots into %s\n", static_cast<long long>(written.size()), qPrintable(folder));
    }
    return 0;
}
