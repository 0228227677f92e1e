/*
 * Draws the icons of a list decoration itself, then leaves the rest of the cell to the widget's
 * style, in the space to their right.
 */
#include "content/MultiDecorationItemDelegate.h"

#include <QApplication>
#include <QPainter>

void MultiDecorationItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const
{
    const QVariant decoration = index.data(Qt::DecorationRole);
    if (!decoration.canConvert<QList<Icon>>()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem textOption = option;
    initStyleOption(&textOption, index);
    // Without this the style would reserve room for a decoration of its own beside the icons
    // already painted.
    textOption.features &= ~QStyleOptionViewItem::HasDecoration;
    textOption.icon = QIcon();

    const QList<Icon> icons = decoration.value<QList<Icon>>();
    int x = option.rect.left() + 2;
    for (const Icon& icon : icons) {
        const QRect area(x, option.rect.top() + (option.rect.height() - icon.size.height()) / 2, icon.size.width(),
                         icon.size.height());
        icon.icon.paint(painter, area);
        x += icon.size.width() + 2;
    }
    // With a cell starting at 0 and two icons 16 wide, x goes 2, 20, 38, so the text area starts
    // at 38.
    textOption.rect.setLeft(x);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &textOption, painter, widget);
}
