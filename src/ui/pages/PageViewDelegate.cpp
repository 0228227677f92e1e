#include "ui/pages/PageViewDelegate.h"

#include <QWidget>

#include <algorithm>

QSize PageViewDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // A strip too narrow for its tabs gives up their extra room before it scrolls.
    const bool compact = option.widget && option.widget->property(compactProperty).toBool();
    if (!compact)
        size.setWidth(std::max(size.width() + 18, 100));
    size.setHeight(std::max(size.height(), 42));
    return size;
}
