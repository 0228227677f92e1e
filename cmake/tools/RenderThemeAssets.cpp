// Renders the built-in icon theme's fixed-size bitmaps and the background
// cats from their SVG drawings at build time.
//
//   RenderThemeAssets icon <svg> <size> <png> [<size> <png>...]
//   RenderThemeAssets cat <svg> <file>      (a PNG without extension)

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace {

bool render(const QString& svg, QSize size, const QString& out)
{
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(svg));
        return false;
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    if (!image.save(out, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // All sizes of one drawing in one run: starting the program costs more
    // than rendering a bitmap.
    if (args.size() >= 5 && args.size() % 2 == 1 && args[1] == QLatin1String("icon")) {
        for (qsizetype i = 3; i + 1 < args.size(); i += 2) {
            const int size = args[i].toInt();
            if (!render(args[2], QSize(size, size), args[i + 1]))
                return 1;
        }
        return 0;
    }
    if (args.size() == 4 && args[1] == QLatin1String("cat"))
        return render(args[2], QSize(400, 400), args[3]) ? 0 : 1;
    std::fprintf(stderr, "usage: RenderThemeAssets icon <svg> <size> <png> [<size> <png>...] | cat <svg> <file>\n");
    return 2;
}
