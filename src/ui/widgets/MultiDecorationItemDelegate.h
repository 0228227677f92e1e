#pragma once

#include "content/DecorationIcon.h"

#include <QStyledItemDelegate>

#include <optional>

// Paints a row of small icons at the left of a cell whose decoration is a
// list of Icon; any other decoration is painted as by QStyledItemDelegate.
class MultiDecorationItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using Icon = DecorationIcon;

    using QStyledItemDelegate::QStyledItemDelegate;

    // Empty when the index has no model or its decoration is not a list of Icon.
    static std::optional<QList<Icon>> decorationIcons(const QModelIndex& index);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    struct Decoration {
        QList<Icon> icons;
        int gap = 0;
    };
    // Fills the option as initStyleOption does; the icons when the decoration is a list of them.
    std::optional<Decoration> initDecoratedOption(QStyleOptionViewItem* option, const QModelIndex& index) const;
};
