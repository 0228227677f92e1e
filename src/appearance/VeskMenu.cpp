#include "appearance/VeskMenu.h"

#include "appearance/Appearance.h"

#include <QPainter>
#include <QPainterPath>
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
    // reach: it paints first, then everything outside the rounded panel is
    // taken away again, so the translucent corners stay empty.
    QMenu::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int radius = Quorvale::Appearance::theme().value(QLatin1String("radius")).toInt();
    QPainterPath panel;
    panel.addRoundedRect(QRectF(1, 1, width() - 2, height() - 2), radius, radius);
    QPainterPath outside;
    outside.addRect(QRectF(rect()));
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter.fillPath(outside.subtracted(panel), Qt::black);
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
