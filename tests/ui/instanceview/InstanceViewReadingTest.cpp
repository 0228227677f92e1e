#include "GridView.h"
#include "ui/instanceview/AccessibleInstanceView.h"

#include <QAccessible>
#include <QTest>

// Named, not anonymous: compiled in a batch this file is an included one.
namespace instanceviewreadingtest {

// The program's table of tiles, or none: without it the grid is read as
// Qt's plain scroll area (its viewport and bars).
bool tableInstalled = false;
QAccessibleInterface* switchedFactory(const QString& className, QObject* object)
{
    return tableInstalled ? accessibleInstanceViewFactory(className, object) : nullptr;
}

// A focus event as an assistive bridge takes it: the child it names, and how
// many children the view's reading has then.
struct FocusSeen {
    int child = -1;
    int children = 0;
};
QList<FocusSeen> focusSeen;
void recordFocus(QAccessibleEvent* event)
{
    if (event->type() != QAccessible::Focus)
        return;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(event->object());
    focusSeen << FocusSeen{ event->child(), face ? face->childCount() : 0 };
}

}  // namespace instanceviewreadingtest

using namespace instanceviewreadingtest;

// The grid as an assistive bridge reads it; accessibility is active only on a
// real window system, so this runs under an X server.
class InstanceViewReadingTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_settings;

private slots:
    void initTestCase()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        QAccessible::installFactory(switchedFactory);
        QAccessible::installUpdateHandler(recordFocus);
        // The bridge turns itself on once it has found the assistive bus.
        if (!QTest::qWaitFor([] { return QAccessible::isActive(); }, 5000))
            QSKIP("accessibility cannot be made active on this platform plugin");
    }

    // A tile made current names the child the view's own reading has for it;
    // a reading without the tiles as cells is named no child past its end,
    // which a bridge would ask for and read beyond its list.
    void focusNamesAChildOfTheViewsReading_data()
    {
        QTest::addColumn<bool>("table");
        QTest::newRow("the program's table") << true;
        QTest::newRow("plain scroll area") << false;
    }
    void focusNamesAChildOfTheViewsReading()
    {
        QFETCH(bool, table);
        tableInstalled = table;
        GridView grid;
        for (int i = 0; i < 6; ++i)
            grid.library.add(QString("i%1").arg(i), QString("I%1").arg(i));
        grid.build(600);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(grid.view.get());
        QVERIFY(face);
        QCOMPARE(face->tableInterface() != nullptr, table);
        grid.view->activateWindow();
        grid.view->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(grid.view.get()));
        focusSeen.clear();
        grid.view->setCurrentIndex(grid.proxy.index(4, 0));
        QCOMPARE(focusSeen.size(), 1);
        const FocusSeen seen = focusSeen.first();
        QVERIFY2(seen.child < seen.children, qPrintable(QString("child %1 of %2").arg(seen.child).arg(seen.children)));
        if (table) {
            QAccessibleInterface* cell = face->child(seen.child);
            QVERIFY(cell);
            QCOMPARE(cell->text(QAccessible::Name), QString("I4 Instance"));
        }
    }

    // Made current while the focus is elsewhere (the main window selects the
    // instance it opened with before it shows): no focus is told.
    void noFocusToldForAViewWithoutIt()
    {
        tableInstalled = true;
        GridView grid;
        for (int i = 0; i < 3; ++i)
            grid.library.add(QString("i%1").arg(i), QString("I%1").arg(i));
        grid.build(600);
        grid.view->hide();
        focusSeen.clear();
        grid.view->setCurrentIndex(grid.proxy.index(2, 0));
        QVERIFY(focusSeen.isEmpty());
    }
};

QTEST_MAIN(InstanceViewReadingTest)
#include "InstanceViewReadingTest.moc"
