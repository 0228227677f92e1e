#pragma once

#include <QIcon>
#include <QList>
#include <QMetaType>
#include <QSize>
#include <QStyledItemDelegate>

#include <optional>

// Paints a row of small icons at the left of a cell whose decoration is a
// list of Icon; any other decoration is painted as by QStyledItemDelegate.
// The models that produce the list register its meta-type.
class MultiDecorationItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    struct Icon {
        QIcon icon;
        // Asked of the icon; its width is the width of the slot it is centred in.
        QSize size;
    };

    using QStyledItemDelegate::QStyledItemDelegate;

    // Empty when the index has no model or its decoration is not a list of Icon.
    static std::optional<QList<Icon>> decorationIcons(const QModelIndex& index);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

Q_DECLARE_METATYPE(MultiDecorationItemDelegate::Icon)
Q_DECLARE_METATYPE(QList<MultiDecorationItemDelegate::Icon>)
