/*
 * Draws list rows that carry several icons in front of their text. The model supplies a list of
 * icons as the decoration; initDecoratedOption() reserves their total width in the style option,
 * the style lays out and draws the row around that space, and paint() then puts the icons into it.
 * Width and painting have to use the same sizes and gap, or icons and text would overlap. Rows
 * with any other decoration are left to the base class and the style.
 */
#include "ui/widgets/MultiDecorationItemDelegate.h"

#include <QApplication>
#include <QPainter>

namespace {

// An option need not name a widget; the application's style then stands in.
QStyle* decorationStyle(const QStyleOptionViewItem& option)
{
    return option.widget ? option.widget->style() : QApplication::style();
}

int iconGap(const QStyleOptionViewItem& option)
{
    // With a focus frame margin of 3 pixels the gap is 2 * 3 + 2 = 8.
    return 2 * decorationStyle(option)->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, option.widget) + 2;
}

} // namespace

// No value means the row has no icon list and keeps its normal decoration. An empty list is a
// different answer: the row has a list with nothing in it.
std::optional<QList<MultiDecorationItemDelegate::Icon>> MultiDecorationItemDelegate::decorationIcons(
    const QModelIndex& index)
{
    if (!index.model())
        return std::nullopt;
    const QVariant decoration = index.data(Qt::DecorationRole);
    if (!decoration.canConvert<QList<Icon>>())
        return std::nullopt;
    return decoration.value<QList<Icon>>();
}

void MultiDecorationItemDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    (void)initDecoratedOption(option, index);
}

std::optional<MultiDecorationItemDelegate::Decoration> MultiDecorationItemDelegate::initDecoratedOption(
    QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    std::optional<QList<Icon>> icons = decorationIcons(index);
    if (!icons)
        return std::nullopt;
    if (icons->isEmpty()) {
        // The base class sets this feature for a decoration value that is not null, even an empty
        // list. Clearing it keeps the style from reserving room for no icons.
        option->features &= ~QStyleOptionViewItem::HasDecoration;
        return Decoration{ {}, 0 };
    }
    const int gap = iconGap(*option);
    // Two icons of 16 with a gap of 8 take 40. A leading icon of width 0 adds no gap, the same
    // rule by which paint() advances x.
    int width = icons->first().size.width();
    for (qsizetype i = 1; i < icons->size(); ++i)
        width = (width != 0 ? width + gap : 0) + icons->at(i).size.width();
    // Only the width is reserved: one pixel high, the text decides the row height.
    option->decorationSize = QSize(width, 1);
    return Decoration{ std::move(*icons), gap };
}

void MultiDecorationItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    // As QStyledItemDelegate::paint, with the icons read once for both steps:
    // a list view paints every visible row at each scroll step.
    QStyleOptionViewItem textOption = option;
    const std::optional<Decoration> decoration = initDecoratedOption(&textOption, index);
    decorationStyle(option)->drawControl(QStyle::CE_ItemViewItem, &textOption, painter, option.widget);
    if (!decoration || decoration->icons.isEmpty())
        return;
    const int gap = decoration->gap;
    const QIcon::Mode mode = option.state.testFlag(QStyle::State_Selected) ? QIcon::Selected : QIcon::Normal;
    const QIcon::State state = option.state.testFlag(QStyle::State_Open) ? QIcon::On : QIcon::Off;
    const QRect& cell = option.rect;
    int x = 0;
    for (const Icon& icon : decoration->icons) {
        // An icon may come out smaller than asked for. It is centred in its slot: 12 wide in a
        // slot of 16 starts 2 further right.
        const QSize actual = icon.icon.actualSize(icon.size, QIcon::Normal, QIcon::Off);
        const QRect target(cell.left() + x + (icon.size.width() - actual.width()) / 2,
                           cell.top() + (cell.height() - actual.height()) / 2, actual.width(), actual.height());
        icon.icon.paint(painter, target, Qt::AlignLeft | Qt::AlignTop, mode, state);
        // Advances by the requested width, not the drawn one, to stay within the reserved space.
        x += icon.size.width();
        if (x != 0)
            x += gap;
    }
}

QSize MultiDecorationItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QSize given = index.model() ? index.data(Qt::SizeHintRole).toSize() : QSize();
    // A missing hint reads as an invalid size of -1 by -1, so only a size set by the model is
    // returned here.
    if (given.width() >= 0 && given.height() >= 0)
        return given;
    QStyleOptionViewItem textOption = option;
    initStyleOption(&textOption, index);
    QStyle* style = decorationStyle(option);
    const QSize forWidth = style->sizeFromContents(QStyle::CT_ItemViewItem, &textOption, QSize(), option.widget);
    // A list view asks for the size of every row it paints, and each measure
    // lays the text out: a decorated row is measured once.
    if (textOption.features.testFlag(QStyleOptionViewItem::HasDecoration))
        return forWidth;
    // A row without icons is measured again as if decorated, and only the height is taken from
    // that; the width stays that of the plain row.
    QStyleOptionViewItem decoratedOption = textOption;
    decoratedOption.features |= QStyleOptionViewItem::HasDecoration;
    const QSize forHeight = style->sizeFromContents(QStyle::CT_ItemViewItem, &decoratedOption, QSize(), option.widget);
    return QSize(forWidth.width(), forHeight.height());
}
