/*
 * Presents one index of an item view to accessibility tools as a table cell that also offers
 * actions. One object carries the three Qt interfaces, and a tool moves between them through
 * interface_cast. The cell is a leaf with no QObject behind it, so its identity rests on a guarded
 * view pointer and a persistent index.
 */
#pragma once

#include <QAccessibleInterface>
#include <QPersistentModelIndex>
#include <QPointer>

class QAbstractItemView;

// One cell of the instance view's accessible table.
class AccessibleInstanceViewItem : public QAccessibleInterface,
                                   public QAccessibleTableCellInterface,
                                   public QAccessibleActionInterface {
public:
    AccessibleInstanceViewItem(QAbstractItemView* view, const QModelIndex& index);

    void* interface_cast(QAccessible::InterfaceType t) override;
    QObject* object() const override { return nullptr; }
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QRect rect() const override;
    bool isValid() const override;

    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;

    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }

    // QAccessibleTableCellInterface
    int columnExtent() const override;
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    int columnIndex() const override;
    int rowExtent() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override;
    int rowIndex() const override;
    bool isSelected() const override;
    QAccessibleInterface* table() const override;

    // QAccessibleActionInterface
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    friend class AccessibleInstanceView;

    void selectCell();
    void unselectCell();

    // Becomes null by itself when the view is destroyed, which can happen while a tool still holds
    // this cell.
    QPointer<QAbstractItemView> guardedView;
    // Follows its row when others are inserted, removed or moved around it, and turns invalid once
    // the row itself is removed.
    QPersistentModelIndex persistentIndex;
};
