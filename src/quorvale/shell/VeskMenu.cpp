#include "quorvale/shell/VeskMenu.h"

#include "quorvale/appearance/Appearance.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QSettings>

VeskMenu::VeskMenu(QWidget* parent) : QMenu(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlag(Qt::FramelessWindowHint);
}

VeskMenu::VeskMenu(const QString& title, QWidget* parent) : VeskMenu(parent)
{
    setTitle(title);
}

void VeskMenu::paintEvent(QPaintEvent* event)
{
    // QMenu paints with a painter of its own, which a clip set here would not
    // reach: its painting is taken into a picture first, and the picture is
    // drawn cut to the rounded panel, leaving the translucent corners empty.
    static thread_local bool inner = false;
    if (inner) {
        QMenu::paintEvent(event);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    QPixmap content(size() * ratio);
    content.setDevicePixelRatio(ratio);
    content.fill(Qt::transparent);
    inner = true;
    render(&content, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    inner = false;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int radius = Quorvale::Appearance::theme().value(QLatin1String("radius")).toInt();
    QPainterPath panel;
    panel.addRoundedRect(QRectF(1, 1, width() - 2, height() - 2), radius, radius);
    painter.setClipPath(panel, Qt::ReplaceClip);
    painter.drawPixmap(0, 0, content);
}

void VeskMenu::showEvent(QShowEvent* event)
{
    QMenu::showEvent(event);
    if (QSettings(QStringLiteral("Quorvale"), QStringLiteral("Appearance")).value(QStringLiteral("reducedMotion"), false).toBool()) {
        setWindowOpacity(1.0);
        return;
    }
    setWindowOpacity(0.0);
    auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
    fade->setDuration(160);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}
