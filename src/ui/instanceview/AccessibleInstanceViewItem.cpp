/*
 * Speaks for one tile of the instance view: its text, state, place on screen and selection. It
 * holds a guarded pointer to the view and a persistent index, so it follows its item when rows
 * move, and isValid() turns false once the view, its model or the item is gone; the methods that
 * read the item check that first and give an empty answer. Selection by whole rows or columns is
 * passed to the view's table interface, which applies the rules of the selection mode.
 */
#include "ui/instanceview/AccessibleInstanceViewItem.h"

#include <QAbstractItemView>
#include <QDebug>

AccessibleInstanceViewItem::AccessibleInstanceViewItem(QAbstractItemView* view, const QModelIndex& index)
    : guardedView(view), persistentIndex(index)
{
    if (!index.isValid())
        qWarning() << "AccessibleInstanceViewItem::AccessibleInstanceViewItem with invalid index:" << index;
}

void* AccessibleInstanceViewItem::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TableCellInterface)
        return static_cast<QAccessibleTableCellInterface*>(this);
    if (t == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

bool AccessibleInstanceViewItem::isValid() const
{
    return guardedView && guardedView->model() && persistentIndex.isValid();
}

QAccessible::Role AccessibleInstanceViewItem::role() const
{
    return QAccessible::ListItem;
}

QAccessible::State AccessibleInstanceViewItem::state() const
{
    QAccessible::State st;
    if (!isValid())
        return st;
    QAbstractItemView* view = guardedView;
    const QRect globalView(view->mapToGlobal(QPoint(0, 0)), view->size());
    // A tile of a hidden page (or scrolled out of the view) is not showing.
    if (!view->isVisible() || !rect().intersects(globalView))
        st.invisible = true;
    QItemSelectionModel* selection = view->selectionModel();
    if (selection) {
        // Selected and focused are separate: focus follows the selection model's current index,
        // which can be an unselected tile.
        st.selected = selection->isSelected(persistentIndex);
        st.focused = selection->currentIndex() == persistentIndex;
    }
    // A missing check state reads as 0, which is not Checked, so tiles without one are not marked.
    if (persistentIndex.data(Qt::CheckStateRole).toInt() == Qt::Checked)
        st.checked = true;
    if (persistentIndex.flags() & Qt::ItemIsSelectable) {
        st.selectable = true;
        st.focusable = true;
        if (view->selectionMode() == QAbstractItemView::MultiSelection)
            st.multiSelectable = true;
        if (view->selectionMode() == QAbstractItemView::ExtendedSelection)
            st.extSelectable = true;
    }
    return st;
}

QRect AccessibleInstanceViewItem::rect() const
{
    if (!isValid())
        return {};
    QRect r = guardedView->visualRect(persistentIndex);
    if (r.isNull())
        return r;
    // visualRect() is relative to the viewport, so two shifts follow: viewport to view, then view
    // to screen. An item at (10, 20) in a viewport offset by (1, 1), in a view at (300, 200) on
    // screen, lands at (311, 221).
    r.translate(guardedView->viewport()->mapTo(guardedView, QPoint(0, 0)));
    r.translate(guardedView->mapToGlobal(QPoint(0, 0)));
    return r;
}

QString AccessibleInstanceViewItem::text(QAccessible::Text t) const
{
    if (!isValid())
        return {};
    switch (t) {
        case QAccessible::Name: {
            // An explicit accessible name wins; the displayed text is the fallback when the model
            // gives none.
            const QString name = persistentIndex.data(Qt::AccessibleTextRole).toString();
            return name.isEmpty() ? persistentIndex.data(Qt::DisplayRole).toString() : name;
        }
        case QAccessible::Description:
            return persistentIndex.data(Qt::AccessibleDescriptionRole).toString();
        default:
            return {};
    }
}

void AccessibleInstanceViewItem::setText(QAccessible::Text, const QString& text)
{
    // Only items flagged editable are written. The text kind is ignored: a Name and a Description
    // both reach the model under its default edit role.
    if (!isValid() || !(persistentIndex.flags() & Qt::ItemIsEditable))
        return;
    guardedView->model()->setData(persistentIndex, text);
}

QAccessibleInterface* AccessibleInstanceViewItem::parent() const
{
    // Qt keeps one interface per object, so this is the view's own interface, the one that made
    // and cached this cell.
    return guardedView ? QAccessible::queryAccessibleInterface(guardedView.data()) : nullptr;
}

int AccessibleInstanceViewItem::columnExtent() const
{
    return 1;
}

QList<QAccessibleInterface*> AccessibleInstanceViewItem::columnHeaderCells() const
{
    return {};
}

int AccessibleInstanceViewItem::columnIndex() const
{
    return isValid() ? persistentIndex.column() : -1;
}

int AccessibleInstanceViewItem::rowExtent() const
{
    return 1;
}

QList<QAccessibleInterface*> AccessibleInstanceViewItem::rowHeaderCells() const
{
    return {};
}

int AccessibleInstanceViewItem::rowIndex() const
{
    return isValid() ? persistentIndex.row() : -1;
}

bool AccessibleInstanceViewItem::isSelected() const
{
    return isValid() && guardedView->selectionModel() && guardedView->selectionModel()->isSelected(persistentIndex);
}

QAccessibleInterface* AccessibleInstanceViewItem::table() const
{
    return parent();
}

QStringList AccessibleInstanceViewItem::actionNames() const
{
    // Toggle is the one action offered; doAction() turns it into select or unselect by the present
    // state.
    return { toggleAction() };
}

void AccessibleInstanceViewItem::doAction(const QString& actionName)
{
    if (actionName != toggleAction())
        return;
    if (isSelected())
        unselectCell();
    else
        selectCell();
}

QStringList AccessibleInstanceViewItem::keyBindingsForAction(const QString&) const
{
    return {};
}

void AccessibleInstanceViewItem::selectCell()
{
    if (!isValid())
        return;
    QAbstractItemView* view = guardedView;
    if (view->selectionMode() == QAbstractItemView::NoSelection)
        return;
    QAccessibleInterface* tableInterface = table();
    QAccessibleTableInterface* cellTable = tableInterface ? tableInterface->tableInterface() : nullptr;
    // Row and column behaviours go through selectRow() or selectColumn(), so clearing and
    // contiguity are handled there in one place; without a table interface nothing is selected.
    switch (view->selectionBehavior()) {
        case QAbstractItemView::SelectRows:
            if (cellTable)
                cellTable->selectRow(persistentIndex.row());
            return;
        case QAbstractItemView::SelectColumns:
            if (cellTable)
                cellTable->selectColumn(persistentIndex.column());
            return;
        default:
            // Select alone adds to the selection, so single selection clears the old one first.
            if (view->selectionMode() == QAbstractItemView::SingleSelection)
                view->clearSelection();
            view->selectionModel()->select(persistentIndex, QItemSelectionModel::Select);
    }
}

void AccessibleInstanceViewItem::unselectCell()
{
    if (!isValid())
        return;
    QAbstractItemView* view = guardedView;
    if (view->selectionMode() == QAbstractItemView::NoSelection)
        return;
    QAccessibleInterface* tableInterface = table();
    QAccessibleTableInterface* cellTable = tableInterface ? tableInterface->tableInterface() : nullptr;
    switch (view->selectionBehavior()) {
        case QAbstractItemView::SelectRows:
            if (cellTable)
                cellTable->unselectRow(persistentIndex.row());
            return;
        case QAbstractItemView::SelectColumns:
            if (cellTable)
                cellTable->unselectColumn(persistentIndex.column());
            return;
        default:
            // Outside the multi and extended modes the last selected item is kept: with one item
            // selected the call returns, with two it goes on.
            if (view->selectionMode() != QAbstractItemView::MultiSelection &&
                view->selectionMode() != QAbstractItemView::ExtendedSelection &&
                view->selectionModel()->selectedIndexes().size() < 2)
                return;
            view->selectionModel()->select(persistentIndex, QItemSelectionModel::Deselect);
    }
}
