/*
 * Paints a sheet of drifting stars over a window and keeps it at the window's size through an
 * event filter. A timer advances one shared phase, and painting derives each star's place and
 * opacity from its index and that phase, so no state per star is kept. The star image is cached
 * and redrawn when painting finds that the accent colour has changed.
 */
#include "quorvale/appearance/StarLayer.h"

#include "quorvale/appearance/Appearance.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace Quorvale {

namespace {

QVariant appearanceValue(const QString& key, const QVariant& fallback)
{
    return QSettings(QStringLiteral("Quorvale"), QStringLiteral("Appearance")).value(key, fallback);
}

} // namespace

StarLayer::StarLayer(QWidget* window) : QWidget(window)
{
    setObjectName(QStringLiteral("quorvaleStars"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(0, 0, window->width(), window->height());
    rebuildSprite();
    window->installEventFilter(this);
    m_timer = new QTimer(this);
    // Twenty steps a second at 0.015 each move the phase by 0.3 a second.
    m_timer->setInterval(50);
    connect(m_timer, &QTimer::timeout, this, &StarLayer::advance);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive && isVisible())
            m_timer->start();
        else
            m_timer->stop();
    });
    if (QGuiApplication::applicationState() == Qt::ApplicationActive)
        m_timer->start();
    show();
    raise();
}

bool StarLayer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == parentWidget())
        setGeometry(0, 0, parentWidget()->width(), parentWidget()->height());
    // The window must still handle its own resize, so the event is passed on.
    return false;
}

void StarLayer::rebuildSprite()
{
    accentColor = Appearance::color(QStringLiteral("accent"));
    sprite = QPixmap(9, 9);
    sprite.fill(Qt::transparent);
    QPainter painter(&sprite);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor arms = accentColor;
    arms.setAlpha(120);
    painter.setPen(QPen(arms, 0.8, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawLine(QPointF(4, 1), QPointF(4, 7));
    painter.drawLine(QPointF(1, 4), QPointF(7, 4));
    painter.setPen(Appearance::color(QStringLiteral("text")));
    painter.drawPoint(QPointF(4, 4));
}

void StarLayer::advance()
{
    if (!isVisible() || QGuiApplication::applicationState() != Qt::ApplicationActive
        || appearanceValue(QStringLiteral("reducedMotion"), false).toBool())
        return;
    phase += 0.015;
    update();
}

void StarLayer::paintEvent(QPaintEvent*)
{
    if (!appearanceValue(QStringLiteral("stars"), true).toBool())
        return;
    if (Appearance::color(QStringLiteral("accent")) != accentColor)
        rebuildSprite();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int count = std::clamp(appearanceValue(QStringLiteral("starCount"), 28).toInt(), 25, 30);
    const auto frac = [](double v) { return std::fmod(v, 1.0); };
    for (int i = 0; i < count; ++i) {
        // The remainders scatter the stars and frac wraps them at the edges. With i = 10 and phase
        // 0, 1370 % 997 = 373 puts x at 0.374 of the width, and 2710 % 991 = 728 puts y at 0.735
        // of the height.
        const double x = frac(((137 * i) % 997) / 997.0 + 0.004 * phase) * width();
        const double y = frac(((271 * i) % 991) / 991.0 + 0.007 * phase) * height();
        // The sine swings the opacity between 0.35 and 0.65, offset by the index so that the stars
        // do not twinkle together.
        painter.setOpacity((std::sin(i + phase) + 1) * 0.3 * 0.5 + 0.35);
        // The sprite's centre lies at (4, 4), so shifting by 4 puts that centre on the computed
        // point.
        painter.drawPixmap(QPointF(x - 4, y - 4), sprite);
    }
}

} // namespace Quorvale
