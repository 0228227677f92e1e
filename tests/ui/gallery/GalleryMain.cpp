// Writes the screenshot gallery into the folder named first on the command
// line (default build/screenshots/gallery), the small dialogs and widgets into
// the second (default build/screenshots/widgets), and the appearance studio and
// message boxes into the third (default build/screenshots/appearance). Each
// window's own area (the shell's panels among them) goes into
// <fourth>/<area><fifth> (default build/screenshots/<area>). Run under a real X server (xvfb-run) by
// scripts/screenshots.sh. "--shrink <png> <out.png> <width>" writes a smaller
// copy of one shot instead (the README's pictures). Every window of an area
// is held to the layout check while it is shot; the run ends with status 2
// and a line per problem when one fails it.

#include "Gallery.h"
#include "WindowChecks.h"

#include "appearance/Appearance.h"
#include "ui/AccessibleReadings.h"

#include <QApplication>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <utility>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Read by a screen reader's bridge as the program is.
    Quorvale::installAccessibleReadings();
    const QStringList args = app.arguments();
    if (args.size() == 5 && args.at(1) == QLatin1String("--shrink")) {
        const QImage shot(args.at(2));
        const int width = args.at(4).toInt();
        if (shot.isNull() || width <= 0)
            return 1;
        const QImage small = shot.width() > width ? shot.scaledToWidth(width, Qt::SmoothTransformation) : shot;
        return small.convertToFormat(QImage::Format_RGB888).save(args.at(3), "PNG", 9) ? 0 : 1;
    }
    // An empty argument takes the default too: an empty folder would be the
    // current one, and shots run from the checkout landed in its root.
    const auto folder = [&](int index, const char* fallback) {
        return args.size() > index && !args.at(index).isEmpty() ? args.at(index) : QString::fromLatin1(fallback);
    };
    using Writer = std::function<QStringList(const QString&, QString*)>;
    const Writer gallery = [](const QString& out, QString* error) { return Gallery::run(out, error); };
    const std::pair<QString, Writer> writers[] = {
        { folder(1, "build/screenshots/gallery"), gallery },
        { folder(2, "build/screenshots/widgets"), &Gallery::runWidgets },
        { folder(3, "build/screenshots/appearance"), &Gallery::runAppearance },
    };
    // A sixth argument names the only areas to shoot (comma-separated), for a
    // quick look at one window; the shared galleries are skipped then.
    const QStringList only = args.size() > 6 ? args.at(6).split(QLatin1Char(','), Qt::SkipEmptyParts) : QStringList();
    for (const auto& [out, write] : writers) {
        if (!only.isEmpty())
            break;
        QString error;
        const QStringList written = write(out, &error);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        std::printf("Wrote %lld screenshots into %s\n", static_cast<long long>(written.size()), qPrintable(out));
    }
    // The window filter, as start-up installs it (the appearance gallery
    // has installed it in a full run): windows fit their screen. The theme
    // comes from a store of the run's own, never the user's.
    QTemporaryDir config;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
    Quorvale::Appearance::install();
    const QString root = folder(4, "build/screenshots");
    const QString suffix = folder(5, "");
    QStringList problems;
    for (const Gallery::Area& area : Gallery::areas()) {
        if (!only.isEmpty() && !only.contains(area.name))
            continue;
        const QString out = root + "/" + area.name + suffix;
        QString error;
        // Each window is held to the layout check as it is shot, under the
        // real window system: a picture of a crushed window fails the run.
        const QStringList written = Gallery::runArea(area, out, &error, [&](const QString& picture, QWidget* window) {
            for (const QString& problem : Gallery::layoutProblems(window))
                problems << area.name + "/" + picture + ": " + problem;
        });
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        std::printf("Wrote %lld screenshots into %s\n", static_cast<long long>(written.size()), qPrintable(out));
    }
    problems.removeDuplicates();
    for (const QString& problem : std::as_const(problems))
        std::fprintf(stderr, "layout: %s\n", qPrintable(problem));
    return problems.isEmpty() ? 0 : 2;
}
