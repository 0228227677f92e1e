/*
 * Declares the factory and the accessible class that Qt's accessibility layer uses for the
 * instance view. One object serves both as the widget's interface, with children, geometry and
 * text, and as its table; interface_cast() hands out the table side. Cells reached from either
 * side come from the same cache.
 */
#pragma once

#include <QAccessibleObject>
#include <QAccessibleTableInterface>
#include <QHash>

class QAbstractItemView;

// Installed once at start-up: the accessible table of the instance view.
QAccessibleInterface* accessibleInstanceViewFactory(const QString& className, QObject* object);

// The instance view as a one-column list for assistive clients; its cells are
// made on request and cached by logical index.
class AccessibleInstanceView : public QAccessibleTableInterface, public QAccessibleObject {
public:
    explicit AccessibleInstanceView(QWidget* view);
    ~AccessibleInstanceView() override;

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override;
    QAccessibleInterface* summary() const override;
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override;
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    bool isColumnSelected(int column) const override;
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int column) override;
    bool unselectRow(int row) override;
    bool unselectColumn(int column) override;
    // Has to be called for row, column and reset changes, or cached cells keep keys that belong to
    // other tiles.
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

    // QAccessibleInterface
    bool isValid() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    // Creates the cell when it is missing, so this const call can change the cache.
    QAccessibleInterface* child(int logicalIndex) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType t) override;

protected:
    QAbstractItemView* view() const;

private:
    // Gives -1 for an invalid index or without a model; child() answers that with null.
    int logicalIndex(const QModelIndex& index) const;

    // Logical index to interface id. Mutable because const lookups fill it.
    mutable QHash<int, QAccessible::Id> cellIdCache;
};
