/*
 * Turns mouse, keyboard and drag events on the tile grid into selection, clicks, group toggling,
 * activation and moves between groups. A press stores the tile, the group's name and the pointer
 * position; later moves and the release read them together with state() to tell a toggle, a drag,
 * a sweep selection and a click apart. Event handlers run the pending layout first, so that hit
 * tests meet current geometry. Groups are looked up in content coordinates, the viewport point
 * plus the scroll offsets, while indexAt and setSelection take viewport points.
 */
#include "ui/instanceview/InstanceView.h"

#include "instances/InstanceList.h"
#include "instances/InstanceServices.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

// Input

void InstanceView::mousePressEvent(QMouseEvent* event)
{
    executeDelayedItemsLayout();
    const QPoint pos = event->position().toPoint();
    const QPoint contentPos = pos + QPoint(horizontalOffset(), verticalOffset());
    const QModelIndex index = indexAt(pos);
    pressedIndex = index;
    // Read before the selection changes below; the release passes it to the style as the tile's
    // state before the click.
    pressedAlreadySelected = selectionModel() && selectionModel()->isSelected(index);
    // Kept in content coordinates, like the tile rectangles of startDrag: at scroll offset 200, a
    // press at viewport y 50 is stored as 250.
    pressedPosition = contentPos;

    if (event->button() == Qt::LeftButton) {
        const auto [group, hit] = groupAt(contentPos);
        // An empty name is a real value here, the ungrouped group; nullopt means that no group was
        // hit.
        pressedGroup = group ? std::optional<QString>(group->text) : std::nullopt;
        if (group && hit.testFlag(VisualGroup::ToggleHit)) {
            // The state only records which way the toggle will go. The group changes at the
            // release, and returning here leaves the selection alone.
            setState(group->collapsed ? ExpandingState : CollapsingState);
            event->accept();
            return;
        }
    }

    if (index.isValid() && (index.flags() & Qt::ItemIsEnabled)) {
        // A click on another tile drops the remembered column, so the next vertical key move
        // starts from that tile's own column.
        if (index != currentIndex())
            currentCursorColumn = -1;
        const bool autoScrollWas = hasAutoScroll();
        // Making a tile current can scroll it into view; switching auto-scroll off keeps it still
        // under the pointer during the press.
        setAutoScroll(false);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        setAutoScroll(autoScrollWas);
        setSelection(QRect(pos, QSize(1, 1)), QItemSelectionModel::ClearAndSelect);
        emit pressed(index);
    } else if (selectionModel()) {
        selectionModel()->select(QModelIndex(), QItemSelectionModel::Select);
    }
}

void InstanceView::mouseMoveEvent(QMouseEvent* event)
{
    executeDelayedItemsLayout();
    const QPoint pos = event->position().toPoint();
    const QPoint contentPos = pos + QPoint(horizontalOffset(), verticalOffset());

    if (state() == ExpandingState || state() == CollapsingState)
        return;

    if (state() == DraggingState) {
        // The first move after a press on a tile enters DraggingState; the drag itself waits for
        // this distance. With a limit of 10, 6 across and 5 down make 11 and start it.
        if ((pressedPosition - contentPos).manhattanLength() > QApplication::startDragDistance()) {
            // Cleared so that a later release on the tile is not taken for a click.
            pressedIndex = QModelIndex();
            startDrag(model()->supportedDragActions());
            setState(NoState);
            stopAutoScroll();
        }
        return;
    }

    if (pressedIndex.isValid() && state() != DragSelectingState) {
        // pressedIndex outlives the release, so a move with no button held must not start a drag
        // from it.
        if (event->buttons() == Qt::NoButton)
            return;
        if (!selectedIndexes().isEmpty()) {
            setState(DraggingState);
            return;
        }
    }

    if ((event->buttons() & Qt::LeftButton) && selectionModel()) {
        setState(DragSelectingState);
        setSelection(QRect(pos, QSize(1, 1)), QItemSelectionModel::ClearAndSelect);
        const QModelIndex index = indexAt(pos);
        if (index.isValid() && index != selectionModel()->currentIndex() && (index.flags() & Qt::ItemIsEnabled))
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    }
}

void InstanceView::mouseReleaseEvent(QMouseEvent* event)
{
    executeDelayedItemsLayout();
    const QPoint pos = event->position().toPoint();
    const QPoint contentPos = pos + QPoint(horizontalOffset(), verticalOffset());
    const QModelIndex index = indexAt(pos);

    // The toggle takes effect when the release lands on the group that was pressed, compared by
    // name; elsewhere it lapses and the group stays as it was.
    if (event->button() == Qt::LeftButton && pressedGroup) {
        VisualGroup* group = groupAt(contentPos).first;
        const bool toggling = state() == ExpandingState || state() == CollapsingState;
        if (group && group->text == *pressedGroup && toggling) {
            group->collapsed = state() == CollapsingState;
            // Copied before the signal and the relayout, either of which may replace the groups
            // and leave the pointer dangling.
            const QString name = group->text;
            const bool collapsed = group->collapsed;
            emit groupStateChanged(name, collapsed);
            updateGeometries();
            viewport()->update();
            event->accept();
            pressedGroup.reset();
            setState(NoState);
            return;
        }
    }

    setState(NoState);

    if (index.isValid() && index == pressedIndex) {
        if (event->button() == Qt::LeftButton) {
            emit clicked(index);
            // In list mode the right end of a tile is the play area: with the right edge at x 900,
            // it starts at 780. Returning here keeps such a click from activating the tile as
            // well.
            if (listMode && pos.x() >= visualRect(index).right() - 120) {
                emit playRequested(index);
                return;
            }
        }
        QStyleOptionViewItem option = itemOption();
        if (pressedAlreadySelected)
            option.state |= QStyle::State_Selected;
        if ((index.flags() & Qt::ItemIsEnabled) &&
            style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, &option, this))
            emit activated(index);
    }
}

void InstanceView::mouseDoubleClickEvent(QMouseEvent* event)
{
    executeDelayedItemsLayout();
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && (index.flags() & Qt::ItemIsEnabled) && index == pressedIndex) {
        emit doubleClicked(index);
        QStyleOptionViewItem option = itemOption();
        // Styles that activate on a single click do so at the release, so activating here too
        // would do it twice.
        if (!style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, &option, this))
            emit activated(index);
        return;
    }
    // A double click that is not on the pressed tile counts as a plain press, so that quick clicks
    // on a group's toggle each have an effect.
    QMouseEvent press(QEvent::MouseButtonPress, event->position(), event->scenePosition(), event->globalPosition(),
                      event->button(), event->buttons(), event->modifiers(), QPointingDevice::primaryPointingDevice());
    mousePressEvent(&press);
}

QModelIndex InstanceView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    executeDelayedItemsLayout();
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return current;
    VisualGroup* group = category(current);
    const int groupIndex = group ? int(groups.indexOf(group)) : -1;
    if (groups.isEmpty() || groupIndex < 0)
        return current;

    const auto [row, column] = group->positionOf(current);
    // The column is remembered across vertical moves: from column 3, a row of two tiles gives
    // column 1, and the next full row gives column 3 again.
    if (currentCursorColumn < 0)
        currentCursorColumn = column;
    // Collapsed groups are stepped over in both directions; the result is null when no expanded
    // one is left.
    const auto previousExpanded = [&]() -> VisualGroup* {
        for (int i = groupIndex - 1; i >= 0; --i)
            if (!groups[i]->collapsed)
                return groups[i];
        return nullptr;
    };
    const auto nextExpanded = [&]() -> VisualGroup* {
        for (int i = groupIndex + 1; i < groups.size(); ++i)
            if (!groups[i]->collapsed)
                return groups[i];
        return nullptr;
    };
    const auto at = [](const VisualRow& visualRow, int wanted) {
        return visualRow.items[qMin(wanted, int(visualRow.items.size()) - 1)];
    };
    const VisualRow& currentRow = group->rows[row];

    switch (cursorAction) {
        case MoveUp:
            if (row > 0)
                return at(group->rows[row - 1], currentCursorColumn);
            if (VisualGroup* previous = previousExpanded())
                return at(previous->rows.last(), currentCursorColumn);
            return current;
        case MoveDown:
            if (row < group->numRows() - 1)
                return at(group->rows[row + 1], currentCursorColumn);
            if (VisualGroup* next = nextExpanded())
                return at(next->rows.first(), currentCursorColumn);
            return current;
        case MoveLeft:
            if (column > 0) {
                currentCursorColumn = column - 1;
                return currentRow.items[column - 1];
            }
            // Left wraps to the end of the row above, or of the nearest expanded group before, and
            // remembers the new column for vertical moves.
            if (row > 0) {
                const VisualRow& above = group->rows[row - 1];
                currentCursorColumn = int(above.items.size()) - 1;
                return above.items.last();
            }
            if (VisualGroup* previous = previousExpanded()) {
                const VisualRow& last = previous->rows.last();
                currentCursorColumn = int(last.items.size()) - 1;
                return last.items.last();
            }
            return current;
        case MoveRight:
            if (column < currentRow.items.size() - 1) {
                currentCursorColumn = column + 1;
                return currentRow.items[column + 1];
            }
            if (row < group->numRows() - 1) {
                currentCursorColumn = 0;
                return group->rows[row + 1].items.first();
            }
            if (VisualGroup* next = nextExpanded()) {
                currentCursorColumn = 0;
                return next->rows.first().items.first();
            }
            return current;
        case MoveHome:
            currentCursorColumn = 0;
            return currentRow.items.first();
        case MoveEnd:
            currentCursorColumn = int(currentRow.items.size()) - 1;
            return currentRow.items.last();
        case MovePageUp:
        case MovePageDown:
        case MoveNext:
        case MovePrevious:
        default:
            return current;
    }
}

// Drag and drop

QPixmap InstanceView::renderToPixmap(const QModelIndexList& indices, QRect* r) const
{
    QList<QPair<QRect, QModelIndex>> pairs;
    QRect united;
    for (const QModelIndex& index : indices) {
        const QRect rect = geometryRect(index);
        pairs.append({ rect, index });
        united |= rect;
    }
    *r = united;
    if (pairs.isEmpty())
        return {};
    QPixmap pixmap(united.size());
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QStyleOptionViewItem option = itemOption();
    option.state |= QStyle::State_Selected;
    for (const auto& [rect, index] : pairs) {
        // Moves the tile into the pixmap: with tiles at x 16 and 188, the united rectangle starts
        // at 16 and the second is painted at 172.
        option.rect = rect.translated(-united.topLeft());
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
    return pixmap;
}

void InstanceView::startDrag(Qt::DropActions supportedActions)
{
    executeDelayedItemsLayout();
    const QModelIndexList indexes = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    if (indexes.isEmpty())
        return;
    QMimeData* data = model()->mimeData(indexes);
    if (!data)
        return;
    QRect united;
    const QPixmap pixmap = renderToPixmap(indexes, &united);
    auto* drag = new QDrag(this);
    drag->setPixmap(pixmap);
    drag->setMimeData(data);
    // Both points are in content coordinates, so the picture hangs from the pointer exactly where
    // the tile was grabbed.
    drag->setHotSpot(pressedPosition - united.topLeft());
    Qt::DropAction defaultAction = Qt::IgnoreAction;
    // The view's default action counts when it is among the supported ones; IgnoreAction leaves
    // the choice to QDrag.
    if (defaultDropAction() != Qt::IgnoreAction && (supportedActions & defaultDropAction()))
        defaultAction = defaultDropAction();
    drag->exec(supportedActions, defaultAction);
}

void InstanceView::dragUpdate()
{
    executeDelayedItemsLayout();
    viewport()->update();
}

void InstanceView::dragEnterEvent(QDragEnterEvent* event)
{
    dragUpdate();
    // The drag is accepted here whatever it carries; dropEvent decides what has an effect.
    event->accept();
}

void InstanceView::dragMoveEvent(QDragMoveEvent* event)
{
    dragUpdate();
    event->accept();
}

void InstanceView::dragLeaveEvent(QDragLeaveEvent*)
{
    dragUpdate();
}

void InstanceView::dropEvent(QDropEvent* event)
{
    executeDelayedItemsLayout();
    stopAutoScroll();
    setState(NoState);

    if (event->source() == this) {
        dropOwnTile(event);
        return;
    }

    if (event->mimeData() && event->mimeData()->hasUrls()) {
        event->accept();
        emit droppedURLs(event->mimeData()->urls());
    }
}

void InstanceView::dropOwnTile(QDropEvent* event)
{
    if (!(event->possibleActions() & Qt::MoveAction))
        return;
    const QPoint contentPos = event->position().toPoint() + QPoint(horizontalOffset(), verticalOffset());
    VisualGroup* group = groupAt(contentPos).first;
    // Outside the groups the drop is left unaccepted and nothing moves.
    if (!group) {
        viewport()->update();
        return;
    }
    const QString id = event->mimeData()
                           ? QString::fromUtf8(event->mimeData()->data(QStringLiteral("application/x-instanceid")))
                           : QString();
    if (InstanceList* list = m_services.instances ? m_services.instances->instanceList() : nullptr)
        list->setInstanceGroup(id, group->text);
    event->setDropAction(Qt::MoveAction);
    event->accept();
    updateGeometries();
    viewport()->update();
}
