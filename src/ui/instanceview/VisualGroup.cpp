/*
 * Splits one group's model rows into rows of tiles, measures them, paints the group's header band
 * and tells which part of the group a point hits. update() must run before positions or heights
 * are asked for, because positionOf(), rowTopOf(), rowHeightOf() and contentHeight() read only the
 * rows it stored. Painting and hit testing both build on the bold font's height, and
 * headerHeight() and hitScan() add the same 12 pixels to it, so these have to change together. Row
 * tops count from the content area, while hitScan() compares with verticalPosition, which must be
 * set by then.
 */
#include "ui/instanceview/VisualGroup.h"

#include "ui/instanceview/InstanceView.h"

#include <QApplication>
#include <QDebug>
#include <QFontMetrics>
#include <QPainter>
#include <QPoint>
#include <QStyleOptionViewItem>

#include <cmath>

namespace {

QFont boldFont()
{
    QFont font = QApplication::font();
    font.setWeight(QFont::Bold);
    return font;
}

}  // namespace

VisualGroup::VisualGroup(const QString& text, InstanceView* view) : view(view), text(text) {}

// Takes over the view, the name and the collapsed state but neither rows nor position, so the new
// group needs its own update() and placement before its geometry is used.
VisualGroup::VisualGroup(const VisualGroup* other) : view(other->view), text(other->text), collapsed(other->collapsed)
{
}

void VisualGroup::update()
{
    update(items());
}

void VisualGroup::update(const QList<QModelIndex>& groupItems)
{
    const int n = int(groupItems.size());
    const int k = view->currentItemsPerRow;
    // Before the first resize the count is -1: one row holds everything.
    const int rowCount = k > 0 ? qMax(1, int(std::ceil(double(n) / k))) : 1;
    // Seven items at three per row give ceil(7 / 3) = 3 rows; an empty group still gets one row,
    // of height 0.
    rows = QList<VisualRow>(rowCount);

    QStyleOptionViewItem option;
    view->initViewItemOption(&option);
    int currentRow = 0;
    int positionInRow = 0;
    int runningTop = 0;
    int maxHeight = 0;
    for (const QModelIndex& item : groupItems) {
        // A full row is closed only when another item follows, so the last row is closed after the
        // loop. Two rows 100 and 80 high get the tops 0 and 105, and the content ends at 185: the
        // 5 pixels lie between rows, not below the last one.
        if (positionInRow == k) {
            rows[currentRow].height = maxHeight;
            rows[currentRow].top = runningTop;
            currentRow = qMin(currentRow + 1, rowCount - 1);
            runningTop += maxHeight + 5;
            positionInRow = 0;
            maxHeight = 0;
        }
        const int height = view->itemDelegateForIndex(item)->sizeHint(option, item).height();
        rows[currentRow].items.append(item);
        ++positionInRow;
        maxHeight = qMax(maxHeight, height);
    }
    rows[currentRow].height = maxHeight;
    rows[currentRow].top = runningTop;
}

// Searches row by row. An index that is not laid out is logged and answered with { 0, 0 }, which
// looks the same as the first tile; rowTopOf() and rowHeightOf() would then read row 0, so they
// check for an empty list first.
QPair<int, int> VisualGroup::positionOf(const QModelIndex& index) const
{
    for (int r = 0; r < rows.size(); ++r) {
        const QList<QModelIndex>& items = rows[r].items;
        for (int c = 0; c < items.size(); ++c) {
            if (items[c] == index)
                return { r, c };
        }
    }
    qWarning() << "Item" << index.row() << index.data(Qt::DisplayRole).toString() << "not found in visual group"
               << text;
    return { 0, 0 };
}

int VisualGroup::rowTopOf(const QModelIndex& index) const
{
    return rows.isEmpty() ? 0 : rows[positionOf(index).first].top;
}

int VisualGroup::rowHeightOf(const QModelIndex& index) const
{
    return rows.isEmpty() ? 0 : rows[positionOf(index).first].height;
}

void VisualGroup::drawHeader(QPainter* painter, const QStyleOptionViewItem& option) const
{
    const QRect r = option.rect;
    const QFont font = boldFont();
    painter->setFont(font);
    const QFontMetrics metrics(font);
    const int h = metrics.height();
    const int half = h / 2;

    QColor penColour = option.palette.brush(option.palette.currentColorGroup(), QPalette::Text).color();
    penColour.setAlphaF(0.6f);
    QPen pen(penColour);
    pen.setWidth(2);
    painter->setPen(pen);
    painter->setRenderHint(QPainter::Antialiasing, true);

    const QString label = text.isEmpty() ? QObject::tr("Ungrouped") : text;

    const int m = r.top() + 7 + half;
    QPolygon chevron;
    if (collapsed)
        chevron << QPoint(half + 4, m - 6) << QPoint(half + 10, m) << QPoint(half + 4, m + 6);
    else
        chevron << QPoint(half + 1, m - 3) << QPoint(half + 7, m + 3) << QPoint(half + 13, m - 3);
    painter->drawPolyline(chevron);

    // Group names are the user's text, drawn as plain text.
    painter->drawText(QRect(QPoint(2 * (half + 7), r.top() + 7), QPoint(r.right() - 7, r.top() + 7 + h - 1)),
                      Qt::AlignLeft | Qt::AlignVCenter, label);

    penColour.setAlphaF(0.05f);
    // The painter keeps its own copy of the pen, so the fainter colour counts only once the pen is
    // set again.
    pen.setColor(penColour);
    painter->setPen(pen);
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->drawLine(r.left() + h + metrics.horizontalAdvance(label) + 20, m + 1, r.right() - 3, m + 1);
}

int VisualGroup::headerHeight()
{
    // Asked for every tile the grid walks (and the grid is walked for every
    // point the window's star layer tests); measuring a font looks its
    // engine up each time. Measured again when the application's font is
    // another one.
    static QFont measuredFrom;
    static int height = 0;
    const QFont font = QApplication::font();
    // Height 0 marks the first call; later calls measure only when the font no longer shares its
    // data with the remembered one.
    if (height == 0 || !font.isCopyOf(measuredFrom)) {
        measuredFrom = font;
        height = QFontMetrics(boldFont()).height() + 12;
    }
    return height;
}

int VisualGroup::contentHeight() const
{
    if (collapsed || rows.isEmpty())
        return 0;
    return rows.last().top + rows.last().height;
}

int VisualGroup::totalHeight() const
{
    return headerHeight() + contentHeight();
}

int VisualGroup::numRows() const
{
    return int(rows.size());
}

VisualGroup::HitResults VisualGroup::hitScan(const QPoint& pos) const
{
    const int y = verticalPosition;
    const int h = QFontMetrics(boldFont()).height();
    const int headerBottom = y + h + 12;
    if (pos.y() < y)
        return NoHit;
    if (collapsed && pos.y() >= headerBottom)
        return NoHit;
    if (!collapsed && pos.y() >= headerBottom)
        return pos.y() < headerBottom + contentHeight() ? HitResults(BodyHit) : HitResults(NoHit);
    // Both corners belong to the rectangle: with y = 100 and h = 16 the toggle covers 102 to 125
    // inside a header covering 100 to 127. The rim around it yields HeaderHit alone.
    const QRect toggle(QPoint(view->leftMargin + 2, y + 2), QPoint(view->leftMargin + view->width() - 3, y + h + 9));
    if (toggle.contains(pos))
        return HitResults(HeaderHit) | ToggleHit;
    return HeaderHit;
}

// Walks the whole model and keeps its order. Rows whose group role is empty belong to the group
// with the empty name, the one drawn as "Ungrouped".
QList<QModelIndex> VisualGroup::items() const
{
    QList<QModelIndex> result;
    QAbstractItemModel* model = view->model();
    if (!model)
        return result;
    const int count = model->rowCount();
    for (int i = 0; i < count; ++i) {
        const QModelIndex index = model->index(i, 0);
        if (index.data(Qt::UserRole).toString() == text)
            result.append(index);
    }
    return result;
}
