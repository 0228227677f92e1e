#pragma once

#include <QIcon>
#include <QList>
#include <QMetaType>
#include <QSize>
#include <QStyledItemDelegate>

// Paints a cell whose decoration is a list of icons, each at its own size, in
// list order, before the cell's text.
class MultiDecorationItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    struct Icon {
        QIcon icon;
        QSize size;
    };

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

Q_DECLARE_METATYPE(MultiDecorationItemDelegate::Icon)
Q_DECLARE_METATYPE(QList<MultiDecorationItemDelegate::Icon>)
