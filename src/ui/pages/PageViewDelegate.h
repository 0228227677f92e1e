#pragma once

#include <QStyledItemDelegate>

// Gives every page tab room around its icon and name.
class PageViewDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Set on the view while its tabs do not fit it with their extra room.
    static constexpr const char* compactProperty = "quorvaleCompactPages";

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
