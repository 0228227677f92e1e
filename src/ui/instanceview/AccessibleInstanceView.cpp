/*
 * Answers assistive clients' questions about the instance view by reading its model and selection
 * model live. A cell is addressed by a logical index, row times model columns plus column; child()
 * turns that number back into a model index, makes the cell interface on first request and keeps
 * its id in cellIdCache, which cellAt(), childAt() and selectedCells() share through it.
 * modelChange() must hear of inserts, removals and resets, since they shift or end the positions
 * the cache is keyed by. Selection changes go through the view's selection model and depend on its
 * selection mode and behaviour.
 */
#include "ui/instanceview/AccessibleInstanceView.h"

#include "ui/instanceview/AccessibleInstanceViewItem.h"

#include <QAbstractItemView>
#include <QDebug>
#include <QHeaderView>
#include <QMetaEnum>
#include <QWidget>

QAccessibleInterface* accessibleInstanceViewFactory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    // Matches the class name alone; for other widgets null lets Qt try its other factories.
    if (className == QLatin1String("InstanceView"))
        return new AccessibleInstanceView(static_cast<QWidget*>(object));
    return nullptr;
}

AccessibleInstanceView::AccessibleInstanceView(QWidget* view) : QAccessibleObject(view) {}

AccessibleInstanceView::~AccessibleInstanceView()
{
    // The cells were registered with QAccessible, which holds them by id, so they have to be
    // deleted through it.
    for (QAccessible::Id id : std::as_const(cellIdCache))
        QAccessible::deleteAccessibleInterface(id);
}

QAbstractItemView* AccessibleInstanceView::view() const
{
    // Null once the widget is gone or when it is no item view, so callers check it before use.
    return qobject_cast<QAbstractItemView*>(object());
}

int AccessibleInstanceView::logicalIndex(const QModelIndex& index) const
{
    if (!view() || !view()->model() || !index.isValid())
        return -1;
    // With 3 columns, row 2 and column 1 give 2 * 3 + 1 = 7; child() reverses this with the same
    // column count.
    return index.row() * view()->model()->columnCount() + index.column();
}

QAccessibleInterface* AccessibleInstanceView::caption() const
{
    return nullptr;
}

QAccessibleInterface* AccessibleInstanceView::summary() const
{
    return nullptr;
}

QAccessibleInterface* AccessibleInstanceView::cellAt(int row, int column) const
{
    if (!view() || !view()->model())
        return nullptr;
    const QModelIndex index = view()->model()->index(row, column, view()->rootIndex());
    if (!index.isValid()) {
        qWarning() << "AccessibleInstanceView::cellAt: invalid index:" << index << "for" << view();
        return nullptr;
    }
    return child(logicalIndex(index));
}

int AccessibleInstanceView::selectedCellCount() const
{
    if (!view() || !view()->selectionModel())
        return 0;
    return int(view()->selectionModel()->selectedIndexes().size());
}

QList<QAccessibleInterface*> AccessibleInstanceView::selectedCells() const
{
    QList<QAccessibleInterface*> cells;
    if (!view() || !view()->selectionModel())
        return cells;
    const QModelIndexList selected = view()->selectionModel()->selectedIndexes();
    // Each selected index goes through child(), so asking for the selection may create and cache
    // cells.
    for (const QModelIndex& index : selected)
        cells.append(child(logicalIndex(index)));
    return cells;
}

QString AccessibleInstanceView::columnDescription(int column) const
{
    if (!view() || !view()->model())
        return {};
    return view()->model()->headerData(column, Qt::Horizontal).toString();
}

QString AccessibleInstanceView::rowDescription(int row) const
{
    if (!view() || !view()->model())
        return {};
    return view()->model()->headerData(row, Qt::Vertical).toString();
}

int AccessibleInstanceView::selectedColumnCount() const
{
    if (!view() || !view()->selectionModel())
        return 0;
    // selectedColumns() lists only columns in which every row is selected, so a few selected cells
    // may count as 0.
    return int(view()->selectionModel()->selectedColumns().size());
}

int AccessibleInstanceView::selectedRowCount() const
{
    if (!view() || !view()->selectionModel())
        return 0;
    return int(view()->selectionModel()->selectedRows().size());
}

int AccessibleInstanceView::columnCount() const
{
    // Fixed at one column for clients, whatever the model has; logical indexes and childCount()
    // use the model's own count.
    return view() && view()->model() ? 1 : 0;
}

int AccessibleInstanceView::rowCount() const
{
    return view() && view()->model() ? view()->model()->rowCount() : 0;
}

QList<int> AccessibleInstanceView::selectedColumns() const
{
    QList<int> columns;
    if (!view() || !view()->selectionModel())
        return columns;
    for (const QModelIndex& index : view()->selectionModel()->selectedColumns())
        columns.append(index.column());
    return columns;
}

QList<int> AccessibleInstanceView::selectedRows() const
{
    QList<int> rows;
    if (!view() || !view()->selectionModel())
        return rows;
    for (const QModelIndex& index : view()->selectionModel()->selectedRows())
        rows.append(index.row());
    return rows;
}

bool AccessibleInstanceView::isColumnSelected(int column) const
{
    return view() && view()->selectionModel() && view()->selectionModel()->isColumnSelected(column, QModelIndex());
}

bool AccessibleInstanceView::isRowSelected(int row) const
{
    return view() && view()->selectionModel() && view()->selectionModel()->isRowSelected(row, QModelIndex());
}

bool AccessibleInstanceView::selectRow(int row)
{
    QAbstractItemView* v = view();
    if (!v || !v->model() || !v->selectionModel())
        return false;
    const QModelIndex index = v->model()->index(row, 0, v->rootIndex());
    if (!index.isValid() || v->selectionBehavior() == QAbstractItemView::SelectColumns)
        return false;
    QItemSelectionModel* selection = v->selectionModel();
    switch (v->selectionMode()) {
        case QAbstractItemView::NoSelection:
            return false;
        case QAbstractItemView::SingleSelection:
            // Only one row may be selected, so the old one makes way before the new one is added
            // below with Select, which by itself keeps what is there.
            v->clearSelection();
            break;
        case QAbstractItemView::ContiguousSelection:
            // A contiguous selection may only grow at its edge: with rows 2 and 3 selected, row 4
            // joins them, while row 7 clears them first. Row 0 has no row above, so only row 1 is
            // checked.
            if (!(row > 0 && selection->isRowSelected(row - 1, v->rootIndex())) &&
                !selection->isRowSelected(row + 1, v->rootIndex()))
                v->clearSelection();
            break;
        default:
            break;
    }
    selection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    return true;
}

bool AccessibleInstanceView::selectColumn(int column)
{
    QAbstractItemView* v = view();
    if (!v || !v->model() || !v->selectionModel())
        return false;
    const QModelIndex index = v->model()->index(0, column, v->rootIndex());
    if (!index.isValid() || v->selectionBehavior() == QAbstractItemView::SelectRows)
        return false;
    QItemSelectionModel* selection = v->selectionModel();
    switch (v->selectionMode()) {
        case QAbstractItemView::NoSelection:
            return false;
        case QAbstractItemView::SingleSelection:
            // A column in a view with several rows means several cells, which single selection
            // cannot hold unless the view selects by columns.
            if (v->selectionBehavior() != QAbstractItemView::SelectColumns && rowCount() > 1)
                return false;
            [[fallthrough]];
        case QAbstractItemView::ContiguousSelection:
            // The edge rule of selectRow() applied to columns: only a neighbour of a selected
            // column keeps the selection.
            if (!(column > 0 && selection->isColumnSelected(column - 1, v->rootIndex())) &&
                !selection->isColumnSelected(column + 1, v->rootIndex()))
                v->clearSelection();
            break;
        default:
            break;
    }
    selection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Columns);
    return true;
}

bool AccessibleInstanceView::unselectRow(int row)
{
    QAbstractItemView* v = view();
    if (!v || !v->model() || !v->selectionModel())
        return false;
    const QModelIndex index = v->model()->index(row, 0, v->rootIndex());
    if (!index.isValid())
        return false;
    QItemSelection selection(index, index);
    QItemSelectionModel* model = v->selectionModel();
    switch (v->selectionMode()) {
        case QAbstractItemView::SingleSelection:
            // The last selected row stays selected, and false tells the client that nothing
            // changed.
            if (selectedRowCount() == 1)
                return false;
            break;
        case QAbstractItemView::ContiguousSelection:
            if (selectedRowCount() == 1)
                return false;
            // Taking a row out of the middle would leave two blocks, so the deselection runs from
            // it to the last row. With rows 2 to 5 selected, unselecting 3 leaves just row 2,
            // while unselecting 5 removes only 5.
            if ((row == 0 || model->isRowSelected(row - 1, v->rootIndex())) &&
                model->isRowSelected(row + 1, v->rootIndex()))
                selection.select(index, v->model()->index(v->model()->rowCount(v->rootIndex()) - 1, 0, v->rootIndex()));
            break;
        default:
            break;
    }
    model->select(selection, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    return true;
}

bool AccessibleInstanceView::unselectColumn(int column)
{
    QAbstractItemView* v = view();
    if (!v || !v->model() || !v->selectionModel())
        return false;
    const QModelIndex index = v->model()->index(0, column, v->rootIndex());
    if (!index.isValid())
        return false;
    QItemSelection selection(index, index);
    QItemSelectionModel* model = v->selectionModel();
    switch (v->selectionMode()) {
        case QAbstractItemView::SingleSelection:
            if (selectedColumnCount() == 1)
                return false;
            break;
        case QAbstractItemView::ContiguousSelection:
            if (selectedColumnCount() == 1)
                return false;
            // As in unselectRow(): a middle column takes the columns after it along, so what
            // remains is one block.
            if ((column == 0 || model->isColumnSelected(column - 1, v->rootIndex())) &&
                model->isColumnSelected(column + 1, v->rootIndex()))
                selection.select(index,
                                 v->model()->index(0, v->model()->columnCount(v->rootIndex()) - 1, v->rootIndex()));
            break;
        default:
            break;
    }
    model->select(selection, QItemSelectionModel::Deselect | QItemSelectionModel::Columns);
    return true;
}

// Brings the cache in line after the model changed. Keys are positions, so they go stale when rows
// move, while each cell's persistent index follows its item; the keys are therefore rebuilt from
// the cells. Kept cells keep their ids, so a client's reference to a tile still means that tile.
void AccessibleInstanceView::modelChange(QAccessibleTableModelChangeEvent* event)
{
    if (cellIdCache.isEmpty())
        return;
    switch (event->modelChangeType()) {
        case QAccessibleTableModelChangeEvent::ModelReset:
            for (QAccessible::Id id : std::as_const(cellIdCache))
                QAccessible::deleteAccessibleInterface(id);
            cellIdCache.clear();
            break;
        case QAccessibleTableModelChangeEvent::RowsInserted:
        case QAccessibleTableModelChangeEvent::ColumnsInserted: {
            QHash<int, QAccessible::Id> rekeyed;
            // With one column, a row inserted at 0 moves the cell cached under 3 to 4. Rekeying
            // goes into a fresh hash because a new key can equal an old one not yet handled, such
            // as 4 here.
            for (QAccessible::Id id : std::as_const(cellIdCache)) {
                QAccessibleInterface* cell = QAccessible::accessibleInterface(id);
                const int index = cell ? indexOfChild(cell) : -1;
                if (index >= 0)
                    rekeyed.insert(index, id);
                else
                    QAccessible::deleteAccessibleInterface(id);
            }
            cellIdCache = rekeyed;
            break;
        }
        case QAccessibleTableModelChangeEvent::RowsRemoved:
        case QAccessibleTableModelChangeEvent::ColumnsRemoved: {
            QHash<int, QAccessible::Id> rekeyed;
            for (QAccessible::Id id : std::as_const(cellIdCache)) {
                auto* cell = static_cast<AccessibleInstanceViewItem*>(QAccessible::accessibleInterface(id));
                // A removed row leaves its persistent index invalid, so that cell is deleted; with
                // row 1 gone, the cell under 3 is entered again under 2.
                if (cell && cell->persistentIndex.isValid())
                    rekeyed.insert(indexOfChild(cell), id);
                else
                    QAccessible::deleteAccessibleInterface(id);
            }
            cellIdCache = rekeyed;
            break;
        }
        // Other changes, such as new data, leave the keys alone, as cells read their data from the
        // model when asked.
        default:
            break;
    }
}

bool AccessibleInstanceView::isValid() const
{
    return view() != nullptr;
}

QAccessibleInterface* AccessibleInstanceView::childAt(int x, int y) const
{
    QAbstractItemView* v = view();
    if (!v)
        return nullptr;
    const QPoint viewportOffset = v->viewport()->mapTo(v, QPoint(0, 0));
    // indexAt() wants viewport coordinates, so the viewport's offset inside the view, due to a
    // frame for instance, is taken off as well.
    const QPoint indexPosition = v->mapFromGlobal(QPoint(x, y) - viewportOffset);
    const QModelIndex index = v->indexAt(indexPosition);
    if (index.isValid())
        return child(logicalIndex(index));
    return nullptr;
}

QAccessibleInterface* AccessibleInstanceView::parent() const
{
    QAbstractItemView* v = view();
    if (!v || !v->parent())
        return nullptr;
    QObject* parentObject = v->parent();
    // In a combo box popup the direct parent is a private Qt container, so its parent, the combo
    // box, is reported in its place.
    if (QLatin1String(parentObject->metaObject()->className()) == QLatin1String("QComboBoxPrivateContainer"))
        return QAccessible::queryAccessibleInterface(parentObject->parent());
    return QAccessible::queryAccessibleInterface(parentObject);
}

QAccessibleInterface* AccessibleInstanceView::child(int logical) const
{
    QAbstractItemView* v = view();
    if (!v || !v->model())
        return nullptr;
    // Cached cells are found by id, so a repeated request gives the same interface and not a
    // second one.
    const auto found = cellIdCache.constFind(logical);
    if (found != cellIdCache.constEnd())
        return QAccessible::accessibleInterface(*found);
    const int columns = v->model()->columnCount();
    // A model without columns has no cells (and nothing to divide by).
    if (columns <= 0 || logical < 0)
        return nullptr;
    // Logical index 7 with 3 columns is row 7 / 3 = 2 and column 7 % 3 = 1.
    const int row = logical / columns;
    const int column = logical % columns;
    const QModelIndex index = v->model()->index(row, column, v->rootIndex());
    if (!index.isValid()) {
        qWarning("AccessibleInstanceView::child: Invalid index at: %d %d", row, column);
        return nullptr;
    }
    auto* cell = new AccessibleInstanceViewItem(v, index);
    // Registering hands ownership to QAccessible and gives the id to cache; modelChange() and the
    // destructor end it.
    QAccessible::registerAccessibleInterface(cell);
    cellIdCache.insert(logical, QAccessible::uniqueId(cell));
    return cell;
}

int AccessibleInstanceView::childCount() const
{
    QAbstractItemView* v = view();
    if (!v || !v->model())
        return 0;
    return v->model()->rowCount() * v->model()->columnCount();
}

int AccessibleInstanceView::indexOfChild(const QAccessibleInterface* iface) const
{
    if (!view() || !view()->model() || !iface)
        return -1;
    QAccessibleInterface* parentInterface = iface->parent();
    // Interfaces with another parent have no index here. Past this check, the cast below relies on
    // ListItem and Cell children being the ones child() makes.
    if (!parentInterface || parentInterface->object() != view())
        return -1;
    switch (iface->role()) {
        case QAccessible::Cell:
        case QAccessible::ListItem: {
            const auto* cell = static_cast<const AccessibleInstanceViewItem*>(iface);
            return logicalIndex(cell->persistentIndex);
        }
        case QAccessible::Pane:
            return 0;
        default:
            qWarning() << "AccessibleInstanceView::indexOfChild has a child with unknown role..."
                       << QMetaEnum::fromType<QAccessible::Role>().valueToKey(iface->role())
                       << iface->text(QAccessible::Name);
            return -1;
    }
}

QString AccessibleInstanceView::text(QAccessible::Text t) const
{
    QAbstractItemView* v = view();
    if (!v)
        return {};
    if (t == QAccessible::Description)
        return v->accessibleDescription();
    return v->accessibleName();
}

QRect AccessibleInstanceView::rect() const
{
    QAbstractItemView* v = view();
    if (!v || !v->isVisible())
        return {};
    // Clients expect screen coordinates; a hidden view has an empty rectangle.
    const QPoint topLeft = v->mapToGlobal(QPoint(0, 0));
    return { topLeft.x(), topLeft.y(), v->width(), v->height() };
}

QAccessible::Role AccessibleInstanceView::role() const
{
    return QAccessible::List;
}

QAccessible::State AccessibleInstanceView::state() const
{
    return {};
}

void* AccessibleInstanceView::interface_cast(QAccessible::InterfaceType t)
{
    // The explicit cast matters: the class has two bases at different addresses, and the result
    // travels as void*, so it must already point at the table base.
    if (t == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return nullptr;
}
