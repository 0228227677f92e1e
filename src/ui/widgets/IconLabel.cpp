/*
 * Paints one icon into the centred square of its area and repaints when setIcon() replaces it.
 */
#include "ui/widgets/IconLabel.h"

#include <QPainter>

#include <utility>

IconLabel::IconLabel(QWidget* parent, QIcon icon, QSize size) : QWidget(parent), m_size(size), m_icon(std::move(icon))
{
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
}

void IconLabel::setIcon(QIcon icon)
{
    m_icon = std::move(icon);
    update();
}

QSize IconLabel::sizeHint() const
{
    return m_size;
}

void IconLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QRect target = contentsRect();
    // An area of 100 by 60 moves right by (100 - 60) / 2 = 20 and narrows to 60; a tall one is
    // moved down and shortened the same way.
    if (target.width() < target.height()) {
        target.moveTop(target.top() + (target.height() - target.width()) / 2);
        target.setHeight(target.width());
    } else if (target.width() > target.height()) {
        target.moveLeft(target.left() + (target.width() - target.height()) / 2);
        target.setWidth(target.height());
    }
    m_icon.paint(&painter, target, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
}
