/*
 * Fades widgets in and draws line icons by name. fadeIn hangs a temporary opacity effect on the
 * widget and takes it off when its animation ends. navIcon looks in a cache keyed by lower-case
 * name and colour; on a miss drawShapes paints one drawing, laid out on a 24 by 24 grid, at three
 * sizes. The cache has no lock and pixmaps belong to the GUI thread, so navIcon is for that
 * thread.
 */
#include "appearance/Motion.h"

#include <QGraphicsOpacityEffect>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QPropertyAnimation>
#include <QSettings>
#include <QWidget>

#include <cmath>

namespace Quorvale {

namespace {

// Reads the store on each call, so a changed choice counts from the next fade; an absent value
// means that motion is allowed.
bool reducedMotion()
{
    QSettings store(QStringLiteral("Quorvale"), QStringLiteral("Appearance"));
    return store.value(QStringLiteral("reducedMotion"), false).toBool();
}

bool holdsOpenGlView(const QWidget* widget)
{
    // Searches the descendants at every depth. The class is matched by name, which needs no OpenGL
    // widget header here.
    const auto children = widget->findChildren<QWidget*>();
    return std::any_of(children.begin(), children.end(), [](const QWidget* child) {
        return child->inherits("QOpenGLWidget");
    });
}

bool containsAny(const QString& key, std::initializer_list<const char*> words)
{
    return std::any_of(words.begin(), words.end(), [&](const char* word) { return key.contains(QLatin1String(word)); });
}

void line(QPainter& p, qreal x1, qreal y1, qreal x2, qreal y2)
{
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void polygon(QPainter& p, std::initializer_list<QPointF> points)
{
    p.drawPolygon(QPolygonF(QList<QPointF>(points)), Qt::OddEvenFill);
}

void roundedRect(QPainter& p, qreal x, qreal y, qreal w, qreal h, qreal r)
{
    p.drawRoundedRect(QRectF(x, y, w, h), r, r);
}

void ellipse(QPainter& p, qreal x, qreal y, qreal w, qreal h)
{
    p.drawEllipse(QRectF(x, y, w, h));
}

// Angles are in sixteenths of a degree, counter-clockwise from three o'clock: a span of 2880 is
// 180 degrees, half the ellipse.
void arc(QPainter& p, qreal x, qreal y, qreal w, qreal h, int start, int span)
{
    p.drawArc(QRectF(x, y, w, h), start, span);
}

// The first match wins and many tests look for a part of the key, so the order of the branches
// matters: "add-server" gets the server shape, because that test stands before the one for "add".
void drawShapes(QPainter& p, const QString& key)
{
    // Settings pages are named "<subject>-settings": their subject picks the
    // shape before the general gear does.
    if (key == QLatin1String("minecraft") || key == QLatin1String("minecraft-settings") || key == QLatin1String("version")) {
        polygon(p, {{12, 2}, {21, 7}, {21, 17}, {12, 22}, {3, 17}, {3, 7}});
        line(p, 3, 7, 12, 12);
        line(p, 21, 7, 12, 12);
        line(p, 12, 12, 12, 22);
    } else if (key == QLatin1String("more")) {
        ellipse(p, 4.2, 11.2, 1.6, 1.6);
        ellipse(p, 11.2, 11.2, 1.6, 1.6);
        ellipse(p, 18.2, 11.2, 1.6, 1.6);
    } else if (key.contains(QLatin1String("play")) || key == QLatin1String("home")) {
        polygon(p, {{8, 5}, {19, 12}, {8, 19}});
    } else if (containsAny(key, {"grid", "profiles"})) {
        roundedRect(p, 4, 4, 6, 6, 1);
        roundedRect(p, 4, 14, 6, 6, 1);
        roundedRect(p, 14, 4, 6, 6, 1);
        roundedRect(p, 14, 14, 6, 6, 1);
    } else if (containsAny(key, {"search", "explore"})) {
        ellipse(p, 4, 4, 12, 12);
        line(p, 15, 15, 21, 21);
    } else if (key.contains(QLatin1String("graphics")) || key == QLatin1String("mods")) {
        roundedRect(p, 4, 4, 16, 16, 3);
        line(p, 12, 5, 12, 19);
        line(p, 5, 12, 19, 12);
    } else if (containsAny(key, {"identity", "skins"})) {
        roundedRect(p, 5, 3, 14, 18, 3);
        line(p, 8, 9, 9, 9);
        line(p, 15, 9, 16, 9);
        // From 3040 / 16 = 190 degrees over 160 degrees to 350, through the bottom of the box: a
        // smile.
        arc(p, 8, 11, 8, 6, 3040, 2560);
    } else if (key.contains(QLatin1String("speed")) || key == QLatin1String("boost")) {
        arc(p, 3, 5, 18, 16, 0, 2880);
        line(p, 12, 14, 17, 8);
        line(p, 4, 18, 20, 18);
    } else if (containsAny(key, {"server", "proxy", "services"})) {
        for (const qreal y : {4.0, 14.0}) {
            roundedRect(p, 3, y, 18, 6, 1);
            line(p, 6, y + 3, 7, y + 3);
            line(p, 15, y + 3, 18, y + 3);
        }
    } else if (key.contains(QLatin1String("download"))) {
        line(p, 12, 3, 12, 15);
        line(p, 7, 10, 12, 15);
        line(p, 17, 10, 12, 15);
        line(p, 4, 16, 4, 21);
        line(p, 4, 21, 20, 21);
        line(p, 20, 21, 20, 16);
    } else if (containsAny(key, {"utilities", "tools"})) {
        line(p, 5, 20, 16, 9);
        // From 170 degrees over 270 degrees to 80, which leaves the upper left of the circle open.
        arc(p, 12, 2, 9, 9, 2720, 4320);
        line(p, 3, 18, 6, 21);
    } else if (containsAny(key, {"add", "new"})) {
        roundedRect(p, 3, 3, 18, 18, 4);
        line(p, 12, 7, 12, 17);
        line(p, 7, 12, 17, 12);
    } else if (key.contains(QLatin1String("account")) || key == QLatin1String("user")) {
        ellipse(p, 8, 3, 8, 8);
        // The box reaches down to 28, past the grid, but only its upper half is drawn, between
        // 20.5 and 13.
        arc(p, 4, 13, 16, 15, 0, 2880);
    } else if (containsAny(key, {"palette", "appearance"})) {
        ellipse(p, 3, 3, 18, 18);
        ellipse(p, 7, 6, 2, 2);
        ellipse(p, 14, 6, 2, 2);
        ellipse(p, 6, 12, 2, 2);
        line(p, 14, 15, 18, 19);
    } else if (containsAny(key, {"language", "world"})) {
        ellipse(p, 3, 3, 18, 18);
        ellipse(p, 8, 3, 8, 18);
        line(p, 3, 12, 21, 12);
    } else if (key.contains(QLatin1String("java"))) {
        roundedRect(p, 4, 10, 13, 10, 2);
        // From the bottom through the right side to the top: the handle of the cup.
        arc(p, 15, 11, 6, 7, 4320, 2880);
        line(p, 7, 3, 7, 6);
        line(p, 12, 2, 12, 6);
    } else if (containsAny(key, {"configure", "settings", "general"})) {
        ellipse(p, 8, 8, 8, 8);
        // Eight teeth 45 degrees apart, from radius 7 to radius 10 around the centre; k = 0 runs
        // from (19, 12) to (22, 12).
        for (int k = 0; k < 8; ++k) {
            const double a = k * 3.14159265 * 0.25;
            line(p, 12 + 7 * std::cos(a), 12 + 7 * std::sin(a), 12 + 10 * std::cos(a), 12 + 10 * std::sin(a));
        }
    } else if (key.contains(QLatin1String("menu"))) {
        line(p, 5, 6, 19, 6);
        line(p, 5, 12, 19, 12);
        line(p, 5, 18, 19, 18);
    } else if (key.contains(QLatin1String("screenshot"))) {
        roundedRect(p, 3, 6, 18, 14, 2);
        ellipse(p, 8, 9, 8, 8);
        line(p, 7, 6, 9, 3);
        line(p, 9, 3, 15, 3);
        line(p, 15, 3, 17, 6);
    } else {
        // A name that matches nothing gets a page with three lines, so navIcon always has
        // something to draw.
        roundedRect(p, 5, 3, 14, 18, 2);
        line(p, 8, 8, 16, 8);
        line(p, 8, 12, 16, 12);
        line(p, 8, 16, 13, 16);
    }
}

} // namespace

void fadeIn(QWidget* widget, int durationMs)
{
    // The null test comes first because holdsOpenGlView dereferences the widget. On this return
    // the widget simply stays as it is, without an effect.
    if (!widget || reducedMotion() || holdsOpenGlView(widget))
        return;
    auto* effect = new QGraphicsOpacityEffect(widget);
    // The widget owns its effect and deletes the one it had, so a fade begun during another
    // replaces that one's effect.
    widget->setGraphicsEffect(effect);
    effect->setOpacity(0.0);
    auto* animation = new QPropertyAnimation(effect, "opacity", widget);
    animation->setDuration(durationMs);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    const QPointer<QGraphicsOpacityEffect> guard(effect);
    // Without the effect the widget paints directly again. The guard is null once a later fade has
    // replaced this effect, so an older animation cannot remove the newer one.
    QObject::connect(animation, &QPropertyAnimation::finished, widget, [widget, guard] {
        if (guard && widget->graphicsEffect() == guard)
            widget->setGraphicsEffect(nullptr);
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

QIcon navIcon(const QString& name, const QColor& color)
{
    const QString key = name.toLower();
    // Views ask for their icons on every repaint: drawing them afresh each
    // time cost more than the repaint, and gave every scaled copy a new cache
    // key. Colours change only with the theme, so the cache stays small. Never
    // destroyed, so no pixmap is freed after the application has gone.
    static auto& drawn = *new QHash<QPair<QString, QRgb>, QIcon>;
    // The alpha is part of the key: the same colour at half opacity gets its own entry.
    const QPair<QString, QRgb> cacheKey(key, color.rgba());
    if (const auto found = drawn.constFind(cacheKey); found != drawn.constEnd())
        return found.value();
    // The whole table goes at 256 entries and fills again on demand. Icons already handed out stay
    // valid, as QIcon shares its data by reference count.
    if (drawn.size() >= 256)
        drawn.clear();
    QIcon icon;
    for (const int size : {24, 48, 72}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // Size 48 gives a scale of 2, so the pen of 1.7 units is 3.4 pixels wide and the
        // proportions hold at each size.
        painter.scale(size / 24.0, size / 24.0);
        painter.setPen(QPen(color, 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        drawShapes(painter, key);
        // Painting has to end before the pixmap is copied into the icon.
        painter.end();
        icon.addPixmap(pixmap, QIcon::Normal, QIcon::Off);
    }
    drawn.insert(cacheKey, icon);
    return icon;
}

} // namespace Quorvale
