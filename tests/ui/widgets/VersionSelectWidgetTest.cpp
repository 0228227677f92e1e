/*
 * Checks a version chooser widget from the outside: a list view, a search field and a progress bar
 * working over one version list. Between the first and the last case, each test fills a
 * TestVersionList, builds the widget through the Chooser helper, calls initialize and then looks
 * at the selection, the signals or the view. Rows given with setRows are there at once, while rows
 * given with setPendingRows arrive when the test lets the list's last task succeed, so a test can
 * stop in the middle of a load. The last case replaces the fake list with a metadata list fetched
 * from a local service.
 */
#include "ui/widgets/VersionSelectWidget.h"

#include "MetaFixture.h"
#include "TestVersionList.h"

#include "meta/MetaVersion.h"

#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

using Roles = QList<int>;
// Holds RecommendedRole, which the preselection depends on: the same rows in a list built with
// defaultRoles() fall back to the first row even when one of them is marked.
const Roles withRecommended{ BaseVersionList::VersionPointerRole, BaseVersionList::VersionRole,
                             BaseVersionList::VersionIdRole,      BaseVersionList::TypeRole,
                             BaseVersionList::RecommendedRole,    TestVersionList::SortRole };

// Rows in view order (the sort keys descend); names listed in `recommended` are marked.
QList<TestVersionRow> rows(const QStringList& names, const QStringList& recommended = {})
{
    QList<TestVersionRow> result;
    for (int i = 0; i < names.size(); ++i) {
        TestVersionRow row;
        row.version = names.at(i);
        row.sort = 1000 - i;
        row.recommended = recommended.contains(names.at(i));
        result.append(row);
    }
    return result;
}

// Names run downwards like a real list, newest first: a count of 3 gives 1.3, 1.2, 1.1. With 200,
// the name at index i is 1.(200 - i), so 1.100 sits at index 100.
QStringList versionSelectWidgetNumbered(int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names.append(QStringLiteral("1.%1").arg(count - i));
    return names;
}

QString selectedName(const VersionSelectWidget& widget)
{
    const BaseVersion::Ptr version = widget.selectedVersion();
    return version ? version->descriptor() : QStringLiteral("<none>");
}

// A shown widget of fixed size with shortcuts to its parts. `widget` must stay declared before
// `search`: members are initialised in declaration order, and the search field is looked up inside
// the widget.
struct Chooser {
    VersionSelectWidget widget;
    QLineEdit* search = widget.findChild<QLineEdit*>("search");
    Chooser()
    {
        // The fixed height makes long lists scroll, and showing the widget gets it laid out, which
        // the row geometry and scroll bar checks need.
        widget.resize(400, 300);
        widget.show();
    }
    VersionListView* view() { return widget.view(); }
    QModelIndex current() { return view()->selectionModel()->currentIndex(); }
    // Calls the event filter directly to get at its answer, which QTest::keyClick would not
    // return. True means the widget used the key itself, false that the key is left to the line
    // edit.
    bool pressInSearch(int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        return widget.eventFilter(search, &press);
    }
};

}  // namespace

// Qt Test runs each private slot as a test and takes the rows for name() from name_data(). Every
// test builds its own widget and list, so the order of the slots does not matter.
class VersionSelectWidgetTest : public QObject {
    Q_OBJECT

private slots:
    // Looks the controls up by object name, so renaming one breaks this test and the others that
    // use findChild. The layout order is fixed as well: view, search field, progress bar.
    void form()
    {
        VersionSelectWidget widget;
        QCOMPARE(widget.objectName(), QStringLiteral("VersionSelectWidget"));
        auto* layout = widget.findChild<QVBoxLayout*>("verticalLayout");
        QVERIFY(layout);
        QCOMPARE(layout->contentsMargins(), QMargins());
        auto* view = widget.findChild<VersionListView*>("listView");
        QCOMPARE(view, widget.view());
        QCOMPARE(layout->itemAt(0)->widget(), view);
        QCOMPARE(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QVERIFY(view->alternatingRowColors());
        QVERIFY(!view->rootIsDecorated());
        QVERIFY(!view->itemsExpandable());
        QVERIFY(view->wordWrap());
        QVERIFY(view->header()->cascadingSectionResizes());
        QVERIFY(!view->header()->stretchLastSection());
        auto* search = widget.findChild<QLineEdit*>("search");
        QCOMPARE(layout->itemAt(1)->widget(), search);
        QCOMPARE(search->placeholderText(), QStringLiteral("Search"));
        QVERIFY(search->isClearButtonEnabled());
        auto* progress = widget.findChild<QProgressBar*>("sneakyProgressBar");
        QCOMPARE(layout->itemAt(2)->widget(), progress);
        QCOMPARE(progress->format(), QStringLiteral("%p%"));
        // isHidden() is used because this widget is never shown: isVisible() would be false for
        // every child here, while isHidden() tells that the bar itself was hidden.
        QVERIFY(progress->isHidden());
        for (QWidget* control : QList<QWidget*>{ view, search, progress })
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
        QVERIFY(!widget.selectedVersion());
        QVERIFY(!widget.hasVersions());
    }

    // The rows follow the order of choice: the version in use if it is listed, else the last
    // recommended row, else the first row. With 1.3 and 1.1 both marked and no version in use, 1.1
    // wins because it stands lower. `selected` is the version's own name and `label` the text
    // displayed, which differ only for the version in use, where " (installed)" is added.
    void preselection_data()
    {
        QTest::addColumn<Roles>("roles");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("recommended");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("label");
        const QStringList names{ "1.4", "1.3", "1.2", "1.1" };
        QTest::newRow("version in use") << withRecommended << names << QStringList{ "1.3" } << "1.2" << "1.2"
                                        << "1.2 (installed)";
        QTest::newRow("version in use not listed: the recommended one")
            << withRecommended << names << QStringList{ "1.3" } << "0.9" << "1.3" << "1.3";
        QTest::newRow("several recommended: the last in view order")
            << withRecommended << names << QStringList{ "1.3", "1.1" } << QString() << "1.1" << "1.1";
        QTest::newRow("none recommended: the first row")
            << withRecommended << names << QStringList{} << QString() << "1.4" << "1.4";
        QTest::newRow("no recommended role: the first row")
            << TestVersionList::defaultRoles() << names << QStringList{ "1.2" } << QString() << "1.4" << "1.4";
        QTest::newRow("no rows: nothing") << withRecommended << QStringList{} << QStringList{} << "1.2" << "<none>"
                                          << QString();
    }
    void preselection()
    {
        QFETCH(Roles, roles);
        QFETCH(QStringList, names);
        QFETCH(QStringList, recommended);
        QFETCH(QString, current);
        QFETCH(QString, selected);
        QFETCH(QString, label);
        // Declared before the chooser, so the list is destroyed after the widget that holds a
        // pointer to it.
        TestVersionList list(roles);
        list.setRows(rows(names, recommended));
        Chooser chooser;
        // The spy has to exist before initialize(), because the rows are already there and the
        // selection is made during that call.
        QSignalSpy changed(&chooser.widget, &VersionSelectWidget::selectedVersionChanged);
        chooser.widget.setCurrentVersion(current);
        chooser.widget.initialize(&list);
        // setRows() counts as loaded even with no rows, so no load is started, also in the "no
        // rows" case.
        QCOMPARE(list.loadTasksMade, 0);
        QCOMPARE(selectedName(chooser.widget), selected);
        if (selected != "<none>") {
            QCOMPARE(chooser.current().data().toString(), label);
            // Exactly one signal: the widget must not announce the first row and then correct
            // itself to the preferred one.
            QCOMPARE(changed.size(), 1);
            QCOMPARE(changed.at(0).at(0).value<BaseVersion::Ptr>()->descriptor(), selected);
            QVERIFY(chooser.view()->selectionModel()->isRowSelected(chooser.current().row()));
        } else {
            QCOMPARE(changed.size(), 0);
            // The empty text is read through the accessible description, which also shows that a
            // screen reader is told why the list is blank.
            QCOMPARE(chooser.view()->accessibleDescription(), QStringLiteral("No versions are currently available."));
        }
    }

    // 200 rows cannot fit into a widget 300 pixels high, and the marked one is at index 100, so
    // the view must scroll to show it. One row height of tolerance allows for rounding and for a
    // row that straddles the middle.
    void preselectedRowIsCentred()
    {
        TestVersionList list(withRecommended);
        list.setRows(rows(versionSelectWidgetNumbered(200), { "1.100" }));
        Chooser chooser;
        chooser.widget.initialize(&list);
        QCOMPARE(selectedName(chooser.widget), QStringLiteral("1.100"));
        const QRect row = chooser.view()->visualRect(chooser.current());
        const int middle = chooser.view()->viewport()->height() / 2;
        QVERIFY2(qAbs(row.center().y() - middle) <= row.height(), qPrintable(QString::number(row.center().y())));
    }

    void loadingThenPreselectingOnce()
    {
        TestVersionList list(withRecommended);
        // These rows stay out of the list until the task succeeds, so the checks in between see a
        // list that is still loading.
        list.setPendingRows(rows({ "1.2", "1.1" }, { "1.1" }));
        Chooser chooser;
        auto* progress = chooser.widget.findChild<QProgressBar*>("sneakyProgressBar");
        chooser.widget.initialize(&list, true);
        QCOMPARE(list.loadTasksMade, 1);
        QCOMPARE(list.lastForce, false);  // forceLoad only decides that a load happens
        QVERIFY(list.lastTask && list.lastTask->isRunning());
        QVERIFY(!progress->isHidden());
        // The step and total of the task go straight to the bar: 3 of 8 gives value 3 and maximum
        // 8, with no conversion to percent.
        list.lastTask->report(3, 8);
        QCOMPARE(progress->maximum(), 8);
        QCOMPARE(progress->value(), 3);

        list.lastTask->succeed();
        QVERIFY(progress->isHidden());
        QCOMPARE(selectedName(chooser.widget), QStringLiteral("1.1"));

        // The user's choice survives a reload, and a later list is not preselected.
        chooser.view()->selectionModel()->setCurrentIndex(chooser.view()->model()->index(0, 0),
                                                          QItemSelectionModel::ClearAndSelect |
                                                              QItemSelectionModel::Rows);
        // Here force is passed on to the list, unlike the forceLoad argument of initialize()
        // above.
        chooser.widget.loadList(true);
        QCOMPARE(list.lastForce, true);
        // Set after the load has begun but before it succeeds, which is early enough as the rows
        // are taken over on success.
        list.setPendingRows(rows({ "1.2", "1.1" }, { "1.1" }));
        list.lastTask->succeed();
        QCOMPARE(list.loadTasksMade, 2);
        QVERIFY(progress->isHidden());
        // Row 0, 1.2, was picked before the reload. Getting 1.1 here would mean that the
        // preselection ran a second time and overrode the user.
        QVERIFY(selectedName(chooser.widget) != QStringLiteral("1.1"));

        TestVersionList other(withRecommended);
        // This list has its rows at once and marks 1.9, so only the widget's memory of having
        // preselected before keeps 1.9 from being chosen.
        other.setRows(rows({ "2.0", "1.9" }, { "1.9" }));
        chooser.widget.initialize(&other);
        QVERIFY(selectedName(chooser.widget) != QStringLiteral("1.9"));
    }

    // A failed load is told under the list, in plain text (the reason comes
    // from outside, a server's answer), with a Retry; no box opens to take
    // the keys typed meanwhile.
    void failureToldInPlace()
    {
        // No setRows() here, so the list counts as not loaded and initialize() starts a load
        // without being asked to force one.
        TestVersionList list(withRecommended);
        Chooser chooser;
        chooser.widget.setEmptyErrorString("unused");
        chooser.widget.initialize(&list);
        QVERIFY(list.lastTask);
        auto* failure = chooser.widget.findChild<QFrame*>("loadFailure");
        auto* text = chooser.widget.findChild<QLabel*>("loadFailureText");
        auto* retry = chooser.widget.findChild<QPushButton*>("retryButton");
        QVERIFY(failure && text && retry);
        QVERIFY(failure->isHidden());
        // The reason contains markup on purpose. A label that detects rich text would treat it as
        // an image to load, while plain text shows the characters as they came.
        const QString reason = QStringLiteral("<img src=\"/tmp/fifo\"> not found");
        list.lastTask->fail(reason);
        QVERIFY(chooser.widget.findChildren<QMessageBox*>().isEmpty());
        QVERIFY(!failure->isHidden());
        QCOMPARE(text->text(), QStringLiteral("List update failed:\n") + reason);
        QCOMPARE(text->textFormat(), Qt::PlainText);
        QCOMPARE(retry->text(), QStringLiteral("Retry"));
        QVERIFY(!retry->accessibleName().isEmpty());
        // The widget carries on as after a load.
        QVERIFY(chooser.widget.findChild<QProgressBar*>("sneakyProgressBar")->isHidden());
        QCOMPARE(chooser.view()->accessibleDescription(), QStringLiteral("No versions are currently available."));

        // A list failing again says so in the same place.
        for (int i = 0; i < 5; ++i) {
            // Each loadList() makes a new task, so lastTask must be read again after the call and
            // not kept from the round before.
            chooser.widget.loadList();
            list.lastTask->fail("again");
        }
        QVERIFY(chooser.widget.findChildren<QMessageBox*>().isEmpty());
        QCOMPARE(text->text(), QStringLiteral("List update failed:\nagain"));

        // Retry loads the list anew; the failure goes once it loads.
        const int made = list.loadTasksMade;
        // The count is taken just before the click, so the test does not depend on how many loads
        // the loop above made. The button has to force the load, which lastForce shows.
        retry->click();
        QCOMPARE(list.loadTasksMade, made + 1);
        QCOMPARE(list.lastForce, true);
        // The message is gone as soon as the new load starts, before its result is known, and it
        // must stay gone after the success below.
        QVERIFY(failure->isHidden());
        list.setPendingRows(rows({ "1.2", "1.1" }, { "1.1" }));
        list.lastTask->succeed();
        QVERIFY(failure->isHidden());
        QVERIFY(chooser.widget.hasVersions());
    }

    // Walks through one session in the search field, where each step starts from the selection the
    // step before left behind. Reordering the steps changes the expected names.
    void searchField()
    {
        TestVersionList list(withRecommended);
        list.setRows(rows({ "1.21.11", "1.21", "1.20.4", "1.20", "1.19" }, { "1.20" }));
        Chooser chooser;
        chooser.widget.initialize(&list);
        QCOMPARE(selectedName(chooser.widget), QStringLiteral("1.20"));

        QTest::keyClicks(chooser.search, "1.20");
        // Filtering moves the selection to the first match even though the old one still matches:
        // "1.20" leaves 1.20.4 and 1.20, and 1.20.4 comes first.
        QCOMPARE(selectedName(chooser.widget), QStringLiteral("1.20.4"));
        QCOMPARE(chooser.view()->verticalScrollBar()->value(), 0);
        QTest::keyClick(chooser.search, Qt::Key_Down);
        QCOMPARE(selectedName(chooser.widget), QStringLiteral("1.20"));
        // Past the last row the key goes to the line edit.
        QVERIFY(!chooser.pressInSearch(Qt::Key_Down));
        QVERIFY(chooser.pressInSearch(Qt::Key_Up));
        QCOMPARE(selectedName(chooser.widget), QStringLiteral("1.20.4"));
        // At the first match Up is left to the line edit, as Down is at the last one. Left is
        // never taken, so the text cursor can still be moved.
        QVERIFY(!chooser.pressInSearch(Qt::Key_Up));
        QVERIFY(!chooser.pressInSearch(Qt::Key_Left));

        // Clearing keeps the selected row.
        chooser.search->selectAll();
        // Select all and Backspace empty the field in a single edit, so no shorter search text is
        // filtered on the way.
        QTest::keyClick(chooser.search, Qt::Key_Backspace);
        QCOMPARE(chooser.widget.view()->model()->rowCount(), 5);
        QCOMPARE(selectedName(chooser.widget), QStringLiteral("1.20.4"));

        // A search that matches nothing leaves no current row, announced as null.
        QSignalSpy changed(&chooser.widget, &VersionSelectWidget::selectedVersionChanged);
        QTest::keyClicks(chooser.search, "zzz");
        QVERIFY(!chooser.widget.selectedVersion());
        QVERIFY(!changed.isEmpty());
        // The last signal is checked and not their number, because "zzz" is typed as three edits
        // and each may announce a change.
        QVERIFY(!changed.last().at(0).value<BaseVersion::Ptr>());
        // hasVersions() follows the filtered rows: the list still holds five versions, but none is
        // shown.
        QVERIFY(!chooser.widget.hasVersions());
        // Cleared with nothing selected: the first row.
        chooser.search->selectAll();
        QTest::keyClick(chooser.search, Qt::Key_Backspace);
        // The first row and not the recommended 1.20, since the preselection is not repeated when
        // a search ends.
        QCOMPARE(selectedName(chooser.widget), QStringLiteral("1.21.11"));
    }

    void downWithNoCurrentRowSelectsTheFirst()
    {
        TestVersionList list;
        list.setRows(rows({ "1.2", "1.1" }));
        Chooser chooser;
        chooser.widget.initialize(&list);
        // clear() drops the current index along with the selection, so the key has no row to start
        // from.
        chooser.view()->selectionModel()->clear();
        QVERIFY(chooser.pressInSearch(Qt::Key_Down));
        QCOMPARE(selectedName(chooser.widget), QStringLiteral("1.2"));
        chooser.widget.selectSearch();
        // Focus can only be checked when the platform has given a window the focus. Without a
        // focus window, as on a headless run, the second half lets the test pass.
        QVERIFY(chooser.search->hasFocus() || !QApplication::focusWindow());
    }

    // "present" also lets through rows whose value is empty, which is why 1.3 joins 1.4 there.
    // "contains" accepts "stable-x" but not "Stable", as the case of the letters counts.
    void roleFilters_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("shown");
        // Branches of the rows 1.4, 1.3, 1.2, 1.1: "stable", "", "Stable", "stable-x".
        QTest::newRow("exact") << "exact" << "stable" << QStringList{ "1.4" };
        QTest::newRow("exact if present") << "present" << "stable" << QStringList{ "1.4", "1.3" };
        QTest::newRow("contains") << "contains" << "stable" << QStringList{ "1.4", "1.1" };
        QTest::newRow("contains, case matters") << "contains" << "Stab" << QStringList{ "1.2" };
    }
    void roleFilters()
    {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        QFETCH(QStringList, shown);
        TestVersionList list({ BaseVersionList::VersionPointerRole, BaseVersionList::VersionRole,
                               BaseVersionList::VersionIdRole, BaseVersionList::BranchRole, TestVersionList::SortRole });
        // r[1], version 1.3, is given no branch and serves as the row with an empty value.
        QList<TestVersionRow> r = rows({ "1.4", "1.3", "1.2", "1.1" });
        r[0].branch = "stable";
        r[2].branch = "Stable";
        r[3].branch = "stable-x";
        list.setRows(r);
        Chooser chooser;
        chooser.widget.initialize(&list);
        const int role = BaseVersionList::BranchRole;
        if (kind == "exact")
            chooser.widget.setExactFilter(role, value);
        else if (kind == "present")
            chooser.widget.setExactIfPresentFilter(role, value);
        else
            chooser.widget.setContainsFilter(role, value);
        // Reads the rows from the view's model, which is the filtered one, and not from the list
        // itself.
        QStringList names;
        const QAbstractItemModel* model = chooser.view()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            names.append(model->index(row, 0).data().toString());
        QCOMPARE(names, shown);
    }

    // One column stretches and the others fit their contents. setResizeOn(2) moves the stretch
    // from column 0 to column 2, and the second initialize() shows that the choice outlasts
    // setting the list again.
    void resizeColumn()
    {
        TestVersionList list({ BaseVersionList::VersionPointerRole, BaseVersionList::VersionRole,
                               BaseVersionList::VersionIdRole, TestVersionList::TimeRole, BaseVersionList::TypeRole });
        list.setRows(rows({ "1.0" }));
        Chooser chooser;
        chooser.widget.initialize(&list);
        QHeaderView* header = chooser.view()->header();
        QCOMPARE(header->sectionResizeMode(0), QHeaderView::Stretch);
        QCOMPARE(header->sectionResizeMode(1), QHeaderView::ResizeToContents);
        chooser.widget.setResizeOn(2);
        QCOMPARE(header->sectionResizeMode(0), QHeaderView::ResizeToContents);
        QCOMPARE(header->sectionResizeMode(2), QHeaderView::Stretch);
        chooser.widget.initialize(&list);
        QCOMPARE(header->sectionResizeMode(2), QHeaderView::Stretch);
        QCOMPARE(header->sectionResizeMode(0), QHeaderView::ResizeToContents);
    }

    void emptyTextsReachTheView()
    {
        TestVersionList list;
        list.setRows({});
        Chooser chooser;
        chooser.widget.setEmptyString("No Java found.");
        chooser.widget.setEmptyErrorString("Java list failed.");
        chooser.widget.initialize(&list);
        QCOMPARE(chooser.view()->accessibleDescription(), QStringLiteral("No Java found."));
        // Both texts are kept side by side and the mode picks the one in use, so switching it
        // needs no new load.
        chooser.widget.setEmptyMode(VersionListView::ErrorString);
        QCOMPARE(chooser.view()->accessibleDescription(), QStringLiteral("Java list failed."));
    }

    // End to end: the game's metadata list from the loopback service.
    void preselectsTheRecommendedVersionOfTheMetadataList()
    {
        MetaServiceFixture meta;
        QVERIFY(meta.ok());
        MetaTree tree;
        const QStringList versions{ "1.21.9", "1.21.10", "1.21.11" };
        for (int i = 0; i < versions.size(); ++i) {
            QJsonObject file = MetaTree::minecraftVersion(false);
            file.insert("version", versions.at(i));
            // Months 10, 11 and 12 for i = 0, 1 and 2, so the release order is the reverse of the
            // order shown. The pattern holds for these three entries only, as i = 3 would give
            // month 13.
            file.insert("releaseTime", QStringLiteral("2025-1%1-01T10:00:00Z").arg(i));
            tree.addVersion(file, { { "recommended", versions.at(i) == "1.21.10" } });
        }
        // The files must be served before initialize(), which starts fetching them.
        tree.serve(meta.net.server);

        Meta::VersionList::Ptr list = meta.index->get("net.minecraft");
        Chooser chooser;
        QSignalSpy changed(&chooser.widget, &VersionSelectWidget::selectedVersionChanged);
        chooser.widget.initialize(list.get());
        // The load goes through the network code and ends later, so the test waits up to ten
        // seconds for the first selection.
        QVERIFY(changed.wait(10000));
        QCOMPARE(selectedName(chooser.widget), QStringLiteral("1.21.10"));
        QCOMPARE(chooser.current().data(Qt::ToolTipRole).toString(), QStringLiteral("Recommended"));
        QVERIFY(chooser.widget.findChild<QProgressBar*>("sneakyProgressBar")->isHidden());
        const QAbstractItemModel* model = chooser.view()->model();
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Released"));
        QStringList shown;
        for (int row = 0; row < model->rowCount(); ++row)
            shown.append(model->index(row, 0).data().toString());
        // Newest release first. Plain text order would put 1.21.9 at the top, so this also tells
        // the two orders apart.
        QCOMPARE(shown, (QStringList{ "1.21.11", "1.21.10", "1.21.9" }));
    }
};

// The moc file is included below because the Q_OBJECT class is defined in a .cpp file and not in a
// header.
QTEST_MAIN(VersionSelectWidgetTest)
#include "VersionSelectWidgetTest.moc"
