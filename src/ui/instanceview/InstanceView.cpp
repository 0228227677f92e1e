/*
 * Lays out, paints and hit-tests instances as tiles under collapsible group headers. Model changes
 * only schedule a layout; updateGeometries then sorts the rows into groups, and updateScrollbar
 * gives each group its vertical position. Those positions are content coordinates, and the scroll
 * offsets convert them to and from the viewport. Painting, hit tests and selection share one walk
 * over the tiles and one rectangle formula, so they agree on where a tile is. Code that reads
 * positions first runs any pending layout, since the groups may otherwise still hold the old rows.
 */
#include "ui/instanceview/InstanceView.h"

#include "core/settings/SettingsObject.h"
#include "instances/InstanceList.h"
#include "instances/InstanceServices.h"
#include "appearance/Appearance.h"
#include "ui/themes/CatPainter.h"
#include "ui/themes/ThemeManager.h"
#include "ui/themes/ThemeServices.h"

#include <QAccessible>
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <algorithm>

namespace {

// Pixels between a group's header and its first row. tileRect, indexAt and paintEvent all add it,
// and must keep doing so alike.
constexpr int rowGap = 5;

bool groupOrder(const VisualGroup* left, const VisualGroup* right)
{
    const int order = QString::localeAwareCompare(left->text, right->text);
    if (order != 0)
        return order < 0;
    // Names the locale ranks equal stay separate groups, in a fixed order.
    return left->text < right->text;
}

}  // namespace

InstanceView::InstanceView(Services services, QWidget* parent) : QAbstractItemView(parent), m_services(services)
{
    // Each rectangle is stored at cost 1, so the cache holds at most 100 of them.
    geometryCache.setMaxCost(100);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAcceptDrops(true);
    setAutoScroll(true);

    auto* themes = m_services.themes;
    SettingsObject* settings = m_services.instances ? m_services.instances->settings() : nullptr;
    if (themes && themes->themeManager() && settings && settings->contains(QStringLiteral("TheCat")))
        setPaintCat(settings->get(QStringLiteral("TheCat")).toBool());
    else
        setPaintCat(false);

    // Any scroll repaints the whole viewport, in addition to the pixel shift in scrollContentsBy.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
}

InstanceView::~InstanceView()
{
    // The groups are plain pointers owned by the view; groupsByName only refers to the same
    // objects.
    qDeleteAll(groups);
    groups.clear();
    if (catPainter)
        catPainter->deleteLater();
}

void InstanceView::commitData(QWidget* editor)
{
    // A window being hidden, closed or deleted takes the focus from the name
    // editor: that drops the edit, as Escape does. Committing would run the
    // rename and its questions over a window on its way out.
    if (window()->isHidden())
        return;
    QAbstractItemView::commitData(editor);
}

void InstanceView::setModel(QAbstractItemModel* model)
{
    QAbstractItemView::setModel(model);
    if (!model)
        return;
    // The base class already routes its own slots. These two add a layout request after a reset
    // and after rows have really gone.
    connect(model, &QAbstractItemModel::modelReset, this, &InstanceView::modelReset);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &InstanceView::rowsRemoved);
}

void InstanceView::setListMode(bool on)
{
    if (listMode == on)
        return;
    listMode = on;
    scheduleDelayedItemsLayout();
}

void InstanceView::setPaintCat(bool visible)
{
    // The old painter goes first even if the cat stays visible, so a repeated call builds a new
    // one from the theme manager's current cat pack.
    if (catPainter) {
        disconnect(catPainter, &CatPainter::updateFrame, this, nullptr);
        delete catPainter;
        catPainter = nullptr;
    }
    if (!visible)
        return;
    ThemeManager* manager = m_services.themes ? m_services.themes->themeManager() : nullptr;
    if (!manager)
        return;
    catPainter = new CatPainter(manager->getCatPack(), m_services.instances ? m_services.instances->settings() : nullptr, this);
    connect(catPainter, &CatPainter::updateFrame, this, [this] { viewport()->update(); });
}

void InstanceView::dataChanged(const QModelIndex&, const QModelIndex&, const QList<int>&)
{
    // A change may move a tile to another group or alter its size, so the whole layout is redone.
    // Requests made before the layout runs are merged into one.
    scheduleDelayedItemsLayout();
}

void InstanceView::rowsInserted(const QModelIndex&, int, int)
{
    scheduleDelayedItemsLayout();
}

void InstanceView::rowsAboutToBeRemoved(const QModelIndex&, int, int)
{
    scheduleDelayedItemsLayout();
}

void InstanceView::modelReset()
{
    scheduleDelayedItemsLayout();
}

void InstanceView::rowsRemoved()
{
    // The layout requested in rowsAboutToBeRemoved can run while the rows are still in the model,
    // so another is requested once they are gone.
    scheduleDelayedItemsLayout();
}

void InstanceView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QAbstractItemView::currentChanged(current, previous);
    // Focus is told only where it is: a tile made current by the program
    // (a view not yet shown, or the search field in use) moves no reader.
    if (!QAccessible::isActive() || !current.isValid() || !hasFocus())
        return;
    QAccessibleEvent event(this, QAccessible::Focus);
    // The child is named as the view's own reading counts it; a reading
    // without the tiles as cells (Qt's plain scroll area, where the table
    // is not installed) has no such child, and a tool asking for it reads
    // past the end of its list.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(this);
    QAccessibleTableInterface* table = face ? face->tableInterface() : nullptr;
    // If no cell is found, the event keeps its default child and speaks for the view as a whole.
    if (QAccessibleInterface* cell = table ? table->cellAt(current.row(), current.column()) : nullptr)
        event.setChild(face->indexOfChild(cell));
    QAccessible::updateAccessibility(&event);
}

// Layout

int InstanceView::contentWidth() const
{
    // Measured on the whole widget, not the viewport, so the scroll bar appearing or vanishing
    // does not change how many tiles fit.
    return width() - leftMargin - rightMargin;
}

int InstanceView::itemWidth() const
{
    // In list mode a tile nearly fills the width, which makes itemsPerRow give one: for a content
    // width of 800, tile and spacing take 796. The floor of 300 keeps tiles usable in a narrow
    // view, where they may be cut off.
    if (listMode)
        return qMax(contentWidth() - spacing - 4, 300);
    return baseItemWidth;
}

int InstanceView::itemsPerRow() const
{
    // At least one column: a narrow view still lays its tiles out in rows.
    return qMax(1, int(double(contentWidth()) / double(spacing + itemWidth())));
}

void InstanceView::updateGeometries()
{
    // Cached rectangles depend on group positions and row numbers, both of which may change below.
    geometryCache.clear();

    // One pass over the model sorts every row into its group by exact name,
    // the same comparison category() uses, so every item has a group.
    QStringList names;
    // The hash has no order of its own; names keeps the order in which groups were first seen.
    QHash<QString, QList<QModelIndex>> itemsByName;
    if (QAbstractItemModel* m = model()) {
        const int count = m->rowCount();
        for (int i = 0; i < count; ++i) {
            const QModelIndex index = m->index(i, 0);
            const QString name = index.data(Qt::UserRole).toString();
            auto found = itemsByName.find(name);
            if (found == itemsByName.end()) {
                names.append(name);
                itemsByName.insert(name, { index });
            } else {
                found->append(index);
            }
        }
    }

    QList<VisualGroup*> fresh;
    QHash<QString, VisualGroup*> freshByName;
    for (const QString& name : names) {
        VisualGroup* group = nullptr;
        if (VisualGroup* old = groupsByName.value(name)) {
            // A group that was in the last layout is built from its old object. Only a name new to
            // the view asks the callback whether it starts collapsed.
            group = new VisualGroup(old);
        } else {
            group = new VisualGroup(name, this);
            if (groupCollapsedCallback)
                group->collapsed = groupCollapsedCallback(name);
        }
        group->update(itemsByName.value(name));
        fresh.append(group);
        freshByName.insert(name, group);
    }
    std::stable_sort(fresh.begin(), fresh.end(), groupOrder);

    // The old groups can go only now, as the new ones were built from them. The list and the name
    // lookup are replaced together, or category() would return deleted groups.
    qDeleteAll(groups);
    groups = fresh;
    groupsByName = freshByName;

    updateScrollbar();
    viewport()->update();
}

void InstanceView::resizeEvent(QResizeEvent*)
{
    const int perRow = itemsPerRow();
    // While the same number of tiles fits in a row, no tile changes row, so regrouping is skipped
    // and only the scroll range is renewed.
    if (perRow != currentItemsPerRow) {
        currentItemsPerRow = perRow;
        currentCursorColumn = -1;
        updateGeometries();
    } else {
        updateScrollbar();
    }
}

void InstanceView::updateScrollbar()
{
    QScrollBar* bar = verticalScrollBar();
    // Read before the range is touched, because setRange may itself move the value.
    const int kept = bar->value();
    if (groups.isEmpty()) {
        bar->setRange(0, 0);
        return;
    }
    int y = groupSpacing;
    int step = 0;
    for (VisualGroup* group : groups) {
        // Sets each group's top in content coordinates; tileRect and painting rely on it. With a
        // spacing of 10, groups 200 and 150 tall start at 10 and 220.
        group->verticalPosition = y;
        y += group->totalHeight() + groupSpacing;
        if (step == 0 && group->numRows() > 0)
            step = group->contentHeight() / group->numRows();
    }
    // No group gave a usable row height. The step must not stay 0, as the page step divides by it.
    if (step == 0)
        step = 64;
    y += bottomMargin;
    bar->setSingleStep(step);
    // A page is a whole number of steps, at least one: a viewport 500 high with a step of 120
    // pages by 480.
    bar->setPageStep(step * qMax(viewport()->height() / step, 1));
    bar->setRange(0, qMax(0, y - height()));
    // Keeps the user's place where it still exists: 900 stays 900 unless the content now ends
    // sooner, say at 600, which then becomes the position.
    bar->setValue(qMin(kept, bar->maximum()));
}

VisualGroup* InstanceView::category(const QModelIndex& index) const
{
    return category(index.data(Qt::UserRole).toString());
}

VisualGroup* InstanceView::category(const QString& name) const
{
    // Gives null for a name that is not in the current layout, and callers check for that.
    return groupsByName.value(name);
}

QPair<VisualGroup*, VisualGroup::HitResults> InstanceView::groupAt(const QPoint& contentPos) const
{
    for (VisualGroup* group : groups) {
        // Groups are asked from top to bottom, and the first to report a hit wins.
        const VisualGroup::HitResults hit = group->hitScan(contentPos);
        if (hit != VisualGroup::NoHit)
            return { group, hit };
    }
    return { nullptr, VisualGroup::NoHit };
}

QString InstanceView::groupNameAt(const QPoint& pos)
{
    executeDelayedItemsLayout();
    const QPoint contentPos = pos + QPoint(horizontalOffset(), verticalOffset());
    VisualGroup* group = groupAt(contentPos).first;
    return group ? group->text : QString();
}

QStyleOptionViewItem InstanceView::itemOption() const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    return option;
}

QRect InstanceView::tileRect(const VisualGroup* group, const VisualRow& row, int column, const QModelIndex& index) const
{
    // The result is in content coordinates; row.top counts from the first row of the group, not
    // from its header.
    const int y = group->verticalPosition + VisualGroup::headerHeight() + rowGap + row.top;
    // One spacing stands before every column: with a spacing of 10 and tiles 100 wide, column 2
    // starts at 230.
    const int x = spacing + column * (spacing + itemWidth());
    // The height is the tile's own size hint, so it can differ from the height of its row.
    const int height = itemDelegateForIndex(index)->sizeHint(itemOption(), index).height();
    return { x, y, itemWidth(), height };
}

// Visits the tiles of the expanded groups with their content rectangles, in
// layout order; a visitor returning false stops the walk.
template <typename Visit>
void InstanceView::forEachTile(Visit visit) const
{
    for (const VisualGroup* group : groups) {
        if (group->collapsed)
            continue;
        for (const VisualRow& row : group->rows) {
            for (int column = 0; column < row.items.size(); ++column) {
                const QModelIndex& index = row.items[column];
                // Visitors get the row and column rather than a finished rectangle, so they can
                // reject a tile by its row before paying for a size hint.
                if (!visit(group, row, column, index))
                    return;
            }
        }
    }
}

QRect InstanceView::geometryRect(const QModelIndex& index) const
{
    // Must come before the cache is read: a pending layout would clear it. The cast is needed
    // because Qt asks for rectangles through const methods.
    const_cast<InstanceView*>(this)->executeDelayedItemsLayout();
    if (!index.isValid() || isIndexHidden(index) || index.column() > 0)
        return {};
    // The row number is enough as a key, since columns other than 0 have already been turned away.
    if (const QRect* cached = geometryCache.object(index.row()))
        return *cached;
    VisualGroup* group = category(index);
    if (!group)
        return {};
    // The pair is the row within the group, then the column within that row.
    const QPair<int, int> position = group->positionOf(index);
    const QRect rect = tileRect(group, group->rows[position.first], position.second, index);
    // The cache takes ownership of the new rectangle and deletes it on eviction or clearing.
    geometryCache.insert(index.row(), new QRect(rect), 1);
    return rect;
}

QRect InstanceView::visualRect(const QModelIndex& index) const
{
    const QRect rect = geometryRect(index);
    if (rect.isNull())
        return rect;
    return rect.translated(-horizontalOffset(), -verticalOffset());
}

QModelIndex InstanceView::indexAt(const QPoint& point) const
{
    const_cast<InstanceView*>(this)->executeDelayedItemsLayout();
    const QPoint contentPos = point + QPoint(horizontalOffset(), verticalOffset());
    // Walks the laid-out rows: the same answer as testing every row's
    // rectangle, without a group lookup per row.
    QModelIndex found;
    forEachTile([&](const VisualGroup* group, const VisualRow& row, int column, const QModelIndex& index) {
        const int top = group->verticalPosition + VisualGroup::headerHeight() + rowGap + row.top;
        // The band excludes its lower edge: a row at 100 with height 50 covers 100 to 149.
        // Returning true here moves on to the next tile.
        if (contentPos.y() < top || contentPos.y() >= top + row.height)
            return true;
        if (tileRect(group, row, column, index).contains(contentPos)) {
            found = index;
            return false;
        }
        return true;
    });
    return found;
}

bool InstanceView::isIndexHidden(const QModelIndex& index) const
{
    VisualGroup* group = category(index);
    // An index without a group counts as visible; geometryRect handles the missing group itself.
    return group && group->collapsed;
}

int InstanceView::horizontalOffset() const
{
    return horizontalScrollBar()->value();
}

int InstanceView::verticalOffset() const
{
    return verticalScrollBar()->value();
}

void InstanceView::scrollContentsBy(int dx, int dy)
{
    // Areas already waiting for a repaint must move along with the pixels, or the wrong part would
    // be redrawn.
    scrollDirtyRegion(dx, dy);
    viewport()->scroll(dx, dy);
}

void InstanceView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid())
        return;
    const QRect rect = visualRect(index);
    // A tile already in full view is only repainted. A tile in a collapsed group has a null
    // rectangle, which is never contained, and the computation below then leaves the scroll value
    // as it is.
    if (hint == EnsureVisible && viewport()->rect().contains(rect)) {
        viewport()->update(rect);
        return;
    }
    verticalScrollBar()->setValue(verticalScrollToValue(index, rect, hint));
}

// Takes a viewport rectangle and returns a scroll bar value that leaves one spacing around the
// tile. setValue later clamps it to the range.
int InstanceView::verticalScrollToValue(const QModelIndex&, const QRect& rect, ScrollHint hint) const
{
    const QRect area = viewport()->rect();
    const int value = verticalScrollBar()->value();
    const int last = area.height() - 1;
    const int top = rect.top() - spacing;
    const int bottom = rect.bottom() + spacing;
    const bool above = hint == EnsureVisible && rect.top() < area.top();
    const bool below = hint == EnsureVisible && rect.bottom() > last;
    if (hint == PositionAtTop || above)
        return value + top;
    // Example: viewport 400 high, spacing 10, tile from 380 to 479. Then top is 370, bottom 489,
    // and the view scrolls by 90, leaving the tile at 290 to 389. For a tile taller than the
    // viewport, top is the smaller value, so its upper edge stays in sight.
    if (hint == PositionAtBottom || below)
        return value + qMin(top, bottom - last);
    // With the same tile the result is 370 - 140 = 230 further down, which puts it at 150 to 249,
    // the middle of 400.
    if (hint == PositionAtCenter)
        return value + top - (top - bottom + last) / 2;
    return value;
}

QRegion InstanceView::visualRegionForSelection(const QItemSelection& selection) const
{
    QRegion region;
    for (const QItemSelectionRange& range : selection) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            // Columns beyond the first and tiles of collapsed groups have empty rectangles and add
            // nothing to the region.
            for (int column = range.left(); column <= range.right(); ++column)
                region += visualRect(model()->index(row, column, rootIndex()));
        }
    }
    return region;
}

// Painting

void InstanceView::paintEvent(QPaintEvent* event)
{
    executeDelayedItemsLayout();
    QPainter painter(viewport());
    // Painted first, so that headers, tiles and the empty card lie over the cat.
    if (catPainter)
        catPainter->paint(&painter, viewport()->rect());

    QStyleOptionViewItem option = itemOption();
    if (!model() || model()->rowCount() == 0) {
        paintEmptyCard(painter, event->rect());
        return;
    }

    const QRect exposed = event->rect();
    const int offset = verticalOffset();
    for (VisualGroup* group : groups) {
        const int y = group->verticalPosition - offset;
        // Built from two corner points, both inclusive, hence the -1: a group 200 tall at y 10
        // ends at 209.
        const QRect band(QPoint(leftMargin, y), QPoint(viewport()->width() - rightMargin, y + group->totalHeight() - 1));
        if (band.top() > exposed.bottom() || band.bottom() < exposed.top())
            continue;
        QStyleOptionViewItem header(option);
        header.rect = band;
        // Headers have their own loop because collapsed groups still show one, while forEachTile
        // passes them over.
        group->drawHeader(&painter, header);
    }

    // Only the rows that meet the exposed area are painted; the clip would
    // discard the others anyway.
    const QRect exposedContent = exposed.translated(0, offset);
    forEachTile([&](const VisualGroup* group, const VisualRow& row, int column, const QModelIndex& index) {
        const int top = group->verticalPosition + VisualGroup::headerHeight() + rowGap + row.top;
        if (top > exposedContent.bottom() || top + row.height <= exposedContent.top())
            return true;
        paintTile(painter, option, index, tileRect(group, row, column, index).translated(0, -offset));
        return true;
    });
}

void InstanceView::paintTile(QPainter& painter, QStyleOptionViewItem option, const QModelIndex& index,
                             const QRect& rect)
{
    // The option is a copy, so what is set for this tile cannot leak into the next one.
    const Qt::ItemFlags flags = index.flags();
    option.rect = rect;
    option.features |= QStyleOptionViewItem::WrapText;
    if ((flags & Qt::ItemIsSelectable) && selectionModel() && selectionModel()->isSelected(index))
        option.state |= QStyle::State_Selected;
    else
        option.state &= ~QStyle::State_Selected;
    // Only a grid the keyboard is in shows where its cursor is.
    if (index == currentIndex() && (hasFocus() || viewport()->hasFocus()))
        option.state |= QStyle::State_HasFocus;
    else
        option.state &= ~QStyle::State_HasFocus;
    if (!(flags & Qt::ItemIsEnabled))
        option.state &= ~QStyle::State_Enabled;
    itemDelegateForIndex(index)->paint(&painter, option, index);
}

void InstanceView::paintEmptyCard(QPainter& painter, const QRect& exposed)
{
    using Quorvale::Appearance::color;
    // At most 470 wide, with 16 pixels free on each side of a narrow viewport. For a width of
    // 1000, cx is 499 and the card spans 265 to 734, leaving 265 on both sides.
    const int w = qMin(viewport()->width() - 32, 470);
    const int cx = (viewport()->width() - 1) / 2;
    const int cy = (viewport()->height() - 1) / 2;
    const int left = cx - (w - 1) / 2;
    const QRect card(QPoint(left, cy - 70), QPoint(left + w - 1, cy + 71));

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (!exposed.intersects(card)) {
        painter.restore();
        return;
    }
    painter.setBrush(color("surface"));
    painter.setPen(QPen(QBrush(color("border")), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawRoundedRect(card, 14, 14, Qt::AbsoluteSize);

    painter.setPen(QPen(QBrush(color("accent")), 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    // Inset by 20, past the corner radius of 14, so the line ends before the rounding starts.
    painter.drawLine(card.left() + 20, card.top() + 2, card.right() - 20, card.top() + 2);

    QFont title = painter.font();
    title.setPixelSize(20);
    title.setWeight(QFont::Bold);
    painter.setFont(title);
    painter.setPen(color("text"));
    // The card is 142 high, so this area runs from 29 to 83 below its top, and the subtitle's area
    // begins at 83.
    painter.drawText(QRect(QPoint(card.left() + 18, card.top() + 29), QPoint(card.right() - 18, card.bottom() - 58)),
                     Qt::AlignCenter, tr("YOUR LIBRARY IS READY"));

    // The painter's font is the title's by now, so both size and weight have to be set again.
    QFont subtitle = painter.font();
    subtitle.setPixelSize(12);
    subtitle.setWeight(QFont::Normal);
    painter.setFont(subtitle);
    painter.setPen(color("muted"));
    painter.drawText(QRect(QPoint(card.left() + 18, card.top() + 83), QPoint(card.right() - 18, card.bottom() - 20)),
                     Qt::AlignCenter | Qt::TextWordWrap, tr("Create a Fabric 1.21.11 instance to start playing."));
    painter.restore();
}

void InstanceView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    executeDelayedItemsLayout();
    if (!selectionModel())
        return;
    // The rectangle arrives in viewport coordinates, while tileRect gives content coordinates.
    const QRect content = rect.translated(horizontalOffset(), verticalOffset());
    QItemSelection selection;
    forEachTile([&](const VisualGroup* group, const VisualRow& row, int column, const QModelIndex& index) {
        // Tiles are added one by one, because neighbours on screen need not be neighbouring rows
        // in the model. Touching the rectangle is enough to be selected.
        if (tileRect(group, row, column, index).intersects(content))
            selection.select(index, index);
        return true;
    });
    // If no tile is hit, the selection model is not called, so even a command that clears leaves
    // the present selection alone.
    if (!selection.isEmpty())
        selectionModel()->select(selection, command);
}
