#include "ui/pages/PageViewDelegate.h"

#include <algorithm>

QSize PageViewDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setWidth(std::max(size.width() + 18, 100));
    size.setHeight(std::max(size.height(), 42));
    return size;
}
