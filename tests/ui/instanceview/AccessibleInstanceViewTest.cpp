/*
 * Reads the instance grid through Qt's accessibility queries, the way a screen reader reaches it,
 * and compares the answers with the proxy model. initTestCase installs the interface factory that
 * later tests rely on when they ask for a view's table. A test typically fills the GridView
 * library, calls build to load the list and show the view, and then takes cells from the table by
 * row. Cells are compared by pointer, since the table caches them and has to keep or delete them
 * as rows change. Focus events go through a global list that outlives each test, so it is cleared
 * before use.
 */
#include "GridView.h"
#include "ui/instanceview/AccessibleInstanceView.h"
#include "ui/instanceview/AccessibleInstanceViewItem.h"

#include <QAccessible>
#include <QStandardItemModel>
#include <QTest>

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace accessibleinstanceviewtest {

// Records the focus events the view sends; an installed handler also makes
// accessibility active.
QList<int> focusChildren;
void recordUpdate(QAccessibleEvent* event)
{
    if (event->type() == QAccessible::Focus)
        focusChildren << event->child();
}

// Has rows but no cells: index(0, 0) is invalid although rowCount() is 3. A child count taken from
// the rows alone would promise three children that cannot be made.
class ColumnlessModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& = QModelIndex()) const override { return 3; }
    int columnCount(const QModelIndex& = QModelIndex()) const override { return 0; }
    QVariant data(const QModelIndex&, int) const override { return {}; }
};

}  // namespace accessibleinstanceviewtest

using namespace accessibleinstanceviewtest;

class AccessibleInstanceViewTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_settings;

    // The interface belongs to Qt's cache and goes with the view, so callers neither delete it nor
    // use it after the view.
    static QAccessibleInterface* tableOf(QWidget* view) { return QAccessible::queryAccessibleInterface(view); }

private slots:
    void initTestCase()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        // Must come before the first tableOf call: Qt keeps the interface it made for an object,
        // so a view queried earlier would stay with the default one.
        QAccessible::installFactory(accessibleInstanceViewFactory);
        // Model changes reach the table only while accessibility is active.
        QAccessible::installUpdateHandler(recordUpdate);
        QAccessible::setActive(true);
    }

    void factoryMatchesOnlyTheView()
    {
        QWidget other;
        // Each of the three calls spoils one condition: a wrong class name with a real widget, the
        // right name with no object, and the right name with an object that is no view.
        QVERIFY(!accessibleInstanceViewFactory("QWidget", &other));
        QVERIFY(!accessibleInstanceViewFactory("InstanceView", nullptr));
        QObject plain;
        QVERIFY(!accessibleInstanceViewFactory("InstanceView", &plain));
    }

    void emptyLibrary()
    {
        GridView grid;
        grid.build(600);
        QAccessibleInterface* table = tableOf(grid.view.get());
        QVERIFY(table);
        QCOMPARE(table->role(), QAccessible::List);
        QAccessibleTableInterface* t = table->tableInterface();
        QVERIFY(t);
        QCOMPARE(t->rowCount(), 0);
        QCOMPARE(table->childCount(), 0);
        QCOMPARE(t->columnCount(), 1);
        // Registered before the call that warns. QtTest also fails the test if the message never
        // arrives, so this checks the warning as well as the null result. The numbers are row and
        // column.
        QTest::ignoreMessage(QtWarningMsg, "AccessibleInstanceView::child: Invalid index at: 0 0");
        QVERIFY(!table->child(0));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^AccessibleInstanceView::cellAt: invalid index:"));
        QVERIFY(!t->cellAt(0, 0));
    }

    void threeInstances()
    {
        GridView grid;
        for (const char* id : { "a", "b", "c" })
            grid.library.add(id, QString(id).toUpper());
        grid.build(600);
        QAccessibleInterface* table = tableOf(grid.view.get());
        QAccessibleTableInterface* t = table->tableInterface();
        QCOMPARE(table->childCount(), 3);
        QAccessibleInterface* third = table->child(2);
        QVERIFY(third);
        QCOMPARE(third->role(), QAccessible::ListItem);
        QCOMPARE(table->indexOfChild(third), 2);
        // Same pointer, not just equal content: child and cellAt share one cached cell. With a
        // single column, child n is the cell at row n, column 0.
        QCOMPARE(t->cellAt(2, 0), third);
        QCOMPARE(table->child(2), third);
        QCOMPARE(third->text(QAccessible::Name), QString("C Instance"));
        QCOMPARE(third->parent(), table);
        QTest::ignoreMessage(QtWarningMsg, "AccessibleInstanceView::child: Invalid index at: 3 0");
        QVERIFY(!table->child(3));
        QCOMPARE(table->childAt(-100000, -100000), nullptr);
    }

    void tilesOfAHiddenViewAreNotShowing()
    {
        GridView grid;
        grid.library.add("a", "A");
        grid.build(600);
        // One interface is asked before and after hiding, so its state has to be worked out at
        // each call and not remembered from its creation.
        QAccessibleInterface* tile = tableOf(grid.view.get())->child(0);
        QVERIFY(!tile->state().invisible);
        // As when the library page of the main window is not the one shown.
        grid.view->hide();
        QVERIFY(tile->state().invisible);
    }

    void cachedCellsFollowModelChanges()
    {
        GridView grid;
        grid.library.add("b", "B");
        grid.library.add("c", "C");
        grid.build(600);
        QAccessibleInterface* table = tableOf(grid.view.get());
        QAccessibleInterface* cell = table->child(1);
        QCOMPARE(cell->text(QAccessible::Name), QString("C Instance"));
        // The id can still be looked up after the cell is deleted and then gives null, whereas the
        // cell pointer itself would dangle.
        const QAccessible::Id id = QAccessible::uniqueId(cell);

        // The toolkit reports model changes to the table only while an
        // assistive client is active; the test reports them itself.
        const auto report = [&](QAccessibleTableModelChangeEvent::ModelChangeType type) {
            // The event holds only its type; its row and column bounds stay at -1. The table
            // therefore has to find the new place of its cells without them.
            QAccessibleTableModelChangeEvent event(grid.view.get(), type);
            table->tableInterface()->modelChange(&event);
        };

        // A row inserted above moves the cell down and keeps it.
        grid.library.add("a", "A");
        // Rereads the folders into the same list object. library.load() would build a new list and
        // leave the proxy without its source. Sorted by name, the rows become A, B, C, so C moves
        // from row 1 to row 2.
        grid.library.list->loadList();
        report(QAccessibleTableModelChangeEvent::RowsInserted);
        QCOMPARE(grid.proxy.index(2, 0).data().toString(), QString("C"));
        QCOMPARE(table->child(2), cell);
        QCOMPARE(QAccessible::uniqueId(table->child(2)), id);

        // Its row removed: the cell is deleted.
        QVERIFY(QDir(grid.library.instanceRoot("c")).removeRecursively());
        grid.library.list->loadList();
        report(QAccessibleTableModelChangeEvent::RowsRemoved);
        QCOMPARE(QAccessible::accessibleInterface(id), nullptr);

        // A reset deletes every cached cell.
        QAccessibleInterface* first = table->child(0);
        const QAccessible::Id firstId = QAccessible::uniqueId(first);
        report(QAccessibleTableModelChangeEvent::ModelReset);
        QCOMPARE(QAccessible::accessibleInterface(firstId), nullptr);
    }

    void toggleUnderSingleSelection()
    {
        GridView grid;
        grid.library.add("a", "A");
        grid.library.add("b", "B");
        grid.build(600);
        QAccessibleInterface* table = tableOf(grid.view.get());
        QAccessibleActionInterface* first = table->child(0)->actionInterface();
        QAccessibleActionInterface* second = table->child(1)->actionInterface();
        QCOMPARE(first->actionNames(), QStringList{ QAccessibleActionInterface::toggleAction() });
        first->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(grid.view->selectionModel()->selectedIndexes(), QModelIndexList{ grid.proxy.index(0, 0) });
        second->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(grid.view->selectionModel()->selectedIndexes(), QModelIndexList{ grid.proxy.index(1, 0) });
        // Toggling the tile that is already selected leaves it selected: under single selection a
        // toggle moves the selection but does not empty it.
        second->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(grid.view->selectionModel()->selectedIndexes(), QModelIndexList{ grid.proxy.index(1, 0) });

        QAccessibleTableInterface* t = table->tableInterface();
        // Row 1 is the only selected row here, so unselecting it is refused for the same reason.
        QVERIFY(!t->unselectRow(1));
        QVERIFY(t->selectRow(0));
        QCOMPARE(grid.view->selectionModel()->selectedIndexes(), QModelIndexList{ grid.proxy.index(0, 0) });
        // The column holds both tiles, more than single selection can take.
        QVERIFY(!t->selectColumn(0));
    }

    void cellsAfterTheViewIsGone()
    {
        GridView grid;
        grid.library.add("a", "A");
        grid.build(600);
        // A second view over the same proxy, so that it can be destroyed while the model and its
        // index stay valid. What makes the cell invalid is then the loss of the view alone.
        auto view = std::make_unique<InstanceView>(InstanceView::Services{ &grid.library.services, ThemeServices::get() });
        view->setModel(&grid.proxy);
        // Built on the stack instead of being fetched from a table, so it outlives the view it
        // points to.
        AccessibleInstanceViewItem cell(view.get(), grid.proxy.index(0, 0));
        QVERIFY(cell.isValid());
        view.reset();
        QVERIFY(!cell.isValid());
        QCOMPARE(cell.text(QAccessible::Name), QString());
        QCOMPARE(cell.rect(), QRect());
        QCOMPARE(cell.rowIndex(), -1);
        QCOMPARE(cell.columnIndex(), -1);
        QCOMPARE(cell.parent(), nullptr);
    }

    void modelWithoutColumnsHasNoChildren()
    {
        ColumnlessModel model;
        InstanceView view({ InstanceServices::get(), ThemeServices::get() });
        view.setModel(&model);
        QAccessibleInterface* table = tableOf(&view);
        QCOMPARE(table->childCount(), 0);
        QCOMPARE(table->child(0), nullptr);
        QCOMPARE(table->child(5), nullptr);
    }

    void focusEventOnCurrentChange()
    {
        GridView grid;
        for (int i = 0; i < 6; ++i)
            grid.library.add(QString("i%1").arg(i), QString("I%1").arg(i));
        grid.build(600);
        if (!QAccessible::isActive())
            QSKIP("accessibility cannot be made active on this platform plugin");
        focusChildren.clear();
        grid.view->setCurrentIndex(grid.proxy.index(4, 0));
        grid.view->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        // I0 to I5 sort in number order, so row 4 is reported as child 4. Clearing the current
        // index must add no second entry.
        QCOMPARE(focusChildren, QList<int>{ 4 });
    }
};

QTEST_MAIN(AccessibleInstanceViewTest)
#include "AccessibleInstanceViewTest.moc"
