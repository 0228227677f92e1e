#pragma once

#include <QStyledItemDelegate>

// Edits a grid item's name in a framed line centred under its picture.
class CenteredEditingDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
