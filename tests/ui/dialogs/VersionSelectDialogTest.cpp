/*
 * Tests VersionSelectDialog, which lets the user pick one entry from a version list, against both
 * an in-memory list and lists served by a local metadata fixture. Most tests hand run() a function
 * that plays the user: it ends or awaits the load, reads the chooser and then accepts or rejects.
 * Values are copied out while the dialog is open and compared after run() returns, because a
 * failed QVERIFY only leaves the function it stands in, here the lambda. The list is created
 * before the dialog that uses it, so it is destroyed after it.
 */
#include "ui/dialogs/VersionSelectDialog.h"

#include "MetaFixture.h"
#include "TestVersionList.h"

#include "ui/widgets/VersionSelectWidget.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

namespace {

using Rows = QList<TestVersionRow>;

QPushButton* button(QDialog* dialog, QDialogButtonBox::StandardButton which)
{
    return dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(which);
}

QPushButton* refreshButton(QDialog* dialog)
{
    return dialog->findChild<QPushButton*>(QStringLiteral("refreshButton"));
}

// Found by type alone, so the dialog is expected to contain a single chooser.
VersionSelectWidget* chooser(QDialog* dialog)
{
    return dialog->findChild<VersionSelectWidget*>();
}

QString descriptor(const BaseVersion::Ptr& version)
{
    return version ? version->descriptor() : QStringLiteral("<none>");
}

// The versions the chooser lists, top to bottom.
QStringList listed(QDialog* dialog)
{
    // Taken from the view and not from the source list, so it reflects the filter and the order
    // the user sees.
    QAbstractItemModel* model = chooser(dialog)->view()->model();
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
        names.append(model->index(row, 0).data(BaseVersionList::VersionIdRole).toString());
    return names;
}

bool loadEnded(QDialog* dialog)
{
    // isHidden() reports the bar's own state. isVisible() would also be false whenever a parent is
    // not shown, and so could not tell that the load has ended.
    return chooser(dialog)->findChild<QProgressBar*>(QStringLiteral("sneakyProgressBar"))->isHidden();
}

// Builds rows whose order matches names. A recommended value that is not among the names leaves
// every row unrecommended.
Rows gameRows(const QStringList& names, const QString& recommended)
{
    Rows rows;
    for (int i = 0; i < names.size(); ++i) {
        TestVersionRow row;
        row.version = names.at(i);
        // Falls by one per row, so the first name gets 100 and the second 99.
        row.sort = 100 - i;
        row.recommended = names.at(i) == recommended;
        rows.append(row);
    }
    return rows;
}

// The roles the test list supports for game versions; the Java roles below add architecture, path
// and major version.
const QList<int> gameRoles{ BaseVersionList::VersionPointerRole, BaseVersionList::VersionRole,
                            BaseVersionList::VersionIdRole, BaseVersionList::TypeRole,
                            BaseVersionList::RecommendedRole, TestVersionList::SortRole };

// Java installations as the Java settings list them: name, architecture,
// path and major version.
const QList<int> javaRoles{ BaseVersionList::VersionPointerRole, BaseVersionList::VersionRole,
                            BaseVersionList::VersionIdRole,      BaseVersionList::ArchitectureRole,
                            BaseVersionList::PathRole,           BaseVersionList::JavaMajorRole,
                            BaseVersionList::RecommendedRole,    TestVersionList::SortRole };

// Two of the four installations share major version 17, which gives the filter test more than one
// row to keep. 1.8.0_432 has major version 8, so the major is stored separately and not read off
// the start of the name.
Rows javaRows()
{
    Rows rows;
    const std::tuple<const char*, const char*, const char*> javas[] = {
        { "21.0.5", "/usr/lib/jvm/java-21/bin/java", "21" },
        { "17.0.13", "/usr/lib/jvm/java-17/bin/java", "17" },
        { "17.0.2", "/opt/jdk-17/bin/java", "17" },
        { "1.8.0_432", "/usr/lib/jvm/java-8/bin/java", "8" },
    };
    int sort = 10;
    for (const auto& [version, path, major] : javas) {
        TestVersionRow row;
        row.version = version;
        row.path = path;
        row.javaMajor = major;
        row.architecture = "amd64";
        // Counts down from 10, so the rows keep the order of the table above.
        row.sort = sort--;
        rows.append(row);
    }
    return rows;
}

// Ends the list's running load; nothing when no load was started.
void succeed(TestVersionList& list)
{
    if (list.lastTask)
        list.lastTask->succeed();
}

// Names the dialog's filter setter that a metadata row uses; metadataFilters() maps each value to
// its call.
enum class Filter { Exact, ExactIfPresent, Contains };

} // namespace

// Lets Filter be a column type in the test data. The macro has to stand at global scope, outside
// the namespace, and before the first use of the column.
Q_DECLARE_METATYPE(Filter)

class VersionSelectDialogTest : public QObject {
    Q_OBJECT

    // Opens the dialog the way the program does, without a loop of its own;
    // act then ends it, and its result is the one exec() would return.
    int run(VersionSelectDialog& dialog, std::function<void(VersionSelectDialog*)> act)
    {
        // open() returns at once, so act runs straight afterwards and has to process events itself
        // if it needs to wait.
        dialog.open();
        act(&dialog);
        // -1 marks a dialog that act left open. It cannot be mistaken for Rejected, which is 0, or
        // Accepted, which is 1.
        return dialog.isVisible() ? -1 : dialog.result();
    }

private slots:
    void form_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("cancelable");
        QTest::newRow("cancelable") << "Select a Java version" << true;
        QTest::newRow("not cancelable: the caller's title still") << "Choose Version for Fabric" << false;
    }
    void form()
    {
        QFETCH(QString, title);
        QFETCH(bool, cancelable);
        TestVersionList list(gameRoles);
        list.setRows(gameRows({ "1.21.11" }, "1.21.11"));
        VersionSelectDialog dialog(&list, title, nullptr, cancelable);
        QCOMPARE(dialog.objectName(), QStringLiteral("VersionSelectDialog"));
        QCOMPARE(dialog.windowTitle(), title);
        // Checked without showing the dialog, so this is the size it is built with and not one
        // given by a window manager.
        QCOMPARE(dialog.size(), QSize(400, 347));
        QCOMPARE(dialog.windowModality(), Qt::WindowModal);
        auto* vertical = dialog.findChild<QVBoxLayout*>(QStringLiteral("verticalLayout"));
        QVERIFY(vertical);
        // From here on the layout order is fixed: chooser on top, and below it a row with the
        // refresh button first and the button box second.
        QCOMPARE(vertical->itemAt(0)->widget(), chooser(&dialog));
        auto* horizontal = dialog.findChild<QHBoxLayout*>(QStringLiteral("horizontalLayout"));
        QCOMPARE(vertical->itemAt(1)->layout(), horizontal);
        QCOMPARE(horizontal->itemAt(0)->widget(), refreshButton(&dialog));
        QCOMPARE(horizontal->itemAt(1)->widget(), dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")));
        QCOMPARE(refreshButton(&dialog)->text(), QStringLiteral("&Refresh"));
        QCOMPARE(refreshButton(&dialog)->toolTip(), QStringLiteral("Reloads the version list."));
        QCOMPARE(button(&dialog, QDialogButtonBox::Ok)->text(), QStringLiteral("OK"));
        QPushButton* cancel = button(&dialog, QDialogButtonBox::Cancel);
        QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
        // A dialog that is not cancelable keeps its Cancel button visible but disabled.
        QCOMPARE(cancel->isEnabled(), cancelable);
        QVERIFY(!cancel->isHidden());
        // Nothing loads before the dialog runs.
        QCOMPARE(list.loadTasksMade, 0);
        // The list already holds a recommended row, yet nothing is selected before the dialog is
        // opened.
        QVERIFY(!dialog.selectedVersion());
    }

    // Every run loads the list normally; the refresh button forces a reload.
    void loadsOnEachRunAndRefreshForces()
    {
        TestVersionList list(gameRoles);
        list.setRows(gameRows({ "1.21.11", "1.21.10" }, "1.21.11"));
        list.setPendingRows(gameRows({ "1.21.11", "1.21.10" }, "1.21.11"));
        VersionSelectDialog dialog(&list, "Change Minecraft version");
        // Pairs of the number of loads so far and whether the latest was forced, recorded once
        // after each event that should start a load.
        QList<std::pair<int, bool>> seen;
        bool searchFocused = false;
        QString preselected;
        const int first = run(dialog, [&](VersionSelectDialog* shown) {
            seen.append({ list.loadTasksMade, list.lastForce });
            // Asks the dialog which child has its focus, which also works when the window itself
            // is not active. Typing should go to the search field from the start.
            searchFocused = shown->focusWidget() == chooser(shown)->findChild<QLineEdit*>(QStringLiteral("search"));
            list.setPendingRows(gameRows({ "1.21.11", "1.21.10" }, "1.21.11"));
            succeed(list);
            // Read after the load and before any click, so it is the dialog's own preselection:
            // the recommended 1.21.11.
            preselected = descriptor(shown->selectedVersion());
            refreshButton(shown)->click();
            seen.append({ list.loadTasksMade, list.lastForce });
            list.setPendingRows(gameRows({ "1.21.11", "1.21.10" }, "1.21.11"));
            succeed(list);
            button(shown, QDialogButtonBox::Cancel)->click();
        });
        QCOMPARE(first, int(QDialog::Rejected));
        QVERIFY(searchFocused);
        // The same dialog is opened again, which must load again although the list is already
        // filled.
        const int second = run(dialog, [&](VersionSelectDialog* shown) {
            seen.append({ list.loadTasksMade, list.lastForce });
            list.setPendingRows(gameRows({ "1.21.11", "1.21.10" }, "1.21.11"));
            succeed(list);
            button(shown, QDialogButtonBox::Ok)->click();
        });
        QCOMPARE(second, int(QDialog::Accepted));
        // Opening gives load 1, unforced; the refresh button gives load 2, forced; reopening gives
        // load 3, unforced again.
        const QList<std::pair<int, bool>> expected{ { 1, false }, { 2, true }, { 3, false } };
        QCOMPARE(seen, expected);
        QCOMPARE(preselected, QStringLiteral("1.21.11"));
    }

    void doubleClickAccepts()
    {
        TestVersionList list(gameRoles);
        // These rows appear only when the load is ended with succeed(); setRows() in other tests
        // fills the list at once.
        list.setPendingRows(gameRows({ "1.21.11", "1.21.10", "1.21.9" }, "1.21.11"));
        VersionSelectDialog dialog(&list, "Change Minecraft version");
        bool exposed = false;
        const int result = run(dialog, [&](VersionSelectDialog* shown) {
            succeed(list);
            VersionListView* view = chooser(shown)->view();
            // Waits for the window to be on screen, so that the rows have their real positions
            // before one is measured.
            exposed = QTest::qWaitForWindowExposed(shown);
            // Row 1 is 1.21.10, while the recommended and preselected version is 1.21.11 in row 0.
            // The result can therefore only come from the double click. The rectangle is in
            // viewport coordinates, which is why the clicks go to the viewport.
            const QPoint centre = view->visualRect(view->model()->index(1, 0)).center();
            // A double click is a press, release and a second press.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
            // A double click that did not accept leaves the dialog to Cancel.
            QTimer::singleShot(0, shown, [shown] {
                if (shown->isVisible())
                    shown->reject();
            });
        });
        QVERIFY(exposed);
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(descriptor(dialog.selectedVersion()), QStringLiteral("1.21.10"));
    }

    void resizeColumn_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QList<int>>("stretched");
        // The chooser's own choice (its first column) stays when the caller sets none.
        QTest::newRow("none set") << -1 << QList<int>{ 0 };
        // The columns are name, architecture, path and major version, counted from 0, so the path
        // is column 2. Setting it must also take the stretch away from column 0.
        QTest::newRow("path column") << 2 << QList<int>{ 2 };
    }
    void resizeColumn()
    {
        QFETCH(int, column);
        QFETCH(QList<int>, stretched);
        TestVersionList list(javaRoles);
        list.setRows(javaRows());
        VersionSelectDialog dialog(&list, "Select a Java version");
        // -1 stands for a caller that never calls setResizeOn().
        if (column != -1)
            dialog.setResizeOn(column);
        QList<int> seen;
        int columns = 0;
        run(dialog, [&](VersionSelectDialog* shown) {
            QHeaderView* header = chooser(shown)->view()->header();
            columns = header->count();
            for (int section = 0; section < header->count(); ++section) {
                // Collects the stretched columns. A column that neither stretches nor fits its
                // contents is recorded as a negative number, for example -101 for column 1, so it
                // makes the comparison fail and shows which column was wrong.
                if (header->sectionResizeMode(section) == QHeaderView::Stretch)
                    seen.append(section);
                else if (header->sectionResizeMode(section) != QHeaderView::ResizeToContents)
                    seen.append(-100 - section);
            }
            shown->reject();
        });
        QCOMPARE(columns, 4);
        QCOMPARE(seen, stretched);
    }

    // The per-major Java choice: only that major's installations.
    void javaMajorFilter()
    {
        TestVersionList list(javaRoles);
        list.setPendingRows(javaRows());
        VersionSelectDialog dialog(&list, "Select a Java 17 installation");
        dialog.setEmptyString("No Java 17 installations were detected on this system.");
        dialog.setExactFilter(BaseVersionList::JavaMajorRole, "17");
        dialog.setResizeOn(2);
        QStringList shownRows;
        const int result = run(dialog, [&](VersionSelectDialog* shown) {
            succeed(list);
            shownRows = listed(shown);
            // Index 1 counts the filtered rows. With 21.0.5 and 1.8.0_432 gone, it is 17.0.2, and
            // the final check fails if the dialog returns its preselected row instead.
            chooser(shown)->view()->setCurrentIndex(chooser(shown)->view()->model()->index(1, 0));
            button(shown, QDialogButtonBox::Ok)->click();
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(shownRows, QStringList({ "17.0.13", "17.0.2" }));
        QCOMPARE(descriptor(dialog.selectedVersion()), QStringLiteral("17.0.2"));
    }

    // Real version lists from the metadata service, as the version page and
    // the pack installers filter them.
    void metadataFilters_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<Filter>("filter");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("selected");
        const QString game = "net.minecraft";
        const QString loader = "net.fabricmc.fabric-loader";
        QTest::newRow("pinned game version")
            << game << Filter::Exact << int(BaseVersionList::VersionRole) << "1.21.11" << "" << QStringList{ "1.21.11" }
            << "1.21.11";
        // A plain substring match: 1.2 occurs in both 1.21.11 and 1.20.1. With no current version
        // given, the first of them is selected.
        QTest::newRow("contains") << game << Filter::Contains << int(BaseVersionList::VersionRole) << "1.2" << ""
                                  << QStringList{ "1.21.11", "1.20.1" } << "1.21.11";
        QTest::newRow("contains is case-sensitive") << game << Filter::Contains << int(BaseVersionList::VersionRole)
                                                    << "W41" << "" << QStringList{} << "<none>";
        // A version passes if it names the wanted game version or names none at all. 0.18.1 shows
        // up for 1.21.11 and for 1.12.2 alike, whereas 0.17.3 appears only for the first and 0.9.0
        // only for the second.
        QTest::newRow("loaders for the game, or for any game")
            << loader << Filter::ExactIfPresent << int(BaseVersionList::ParentGameVersionRole) << "1.21.11" << ""
            << QStringList{ "0.18.1", "0.17.3" } << "0.18.1";
        // The current version 0.9.0 is preselected although 0.18.1 is listed above it.
        QTest::newRow("loaders for the older game, current version preselected")
            << loader << Filter::ExactIfPresent << int(BaseVersionList::ParentGameVersionRole) << "1.12.2"
            << "0.9.0" << QStringList{ "0.18.1", "0.9.0" } << "0.9.0";
        QTest::newRow("nothing passes") << game << Filter::Exact << int(BaseVersionList::VersionRole) << "9.9" << ""
                                        << QStringList{} << "<none>";
    }
    void metadataFilters()
    {
        QFETCH(QString, uid);
        QFETCH(Filter, filter);
        QFETCH(int, role);
        QFETCH(QString, value);
        QFETCH(QString, current);
        QFETCH(QStringList, shown);
        QFETCH(QString, selected);
        MetaServiceFixture meta;
        QVERIFY(meta.ok());
        // The responses have to be in place before the dialog opens, since opening it starts the
        // load.
        MetaTree::gameWithLoaders().serve(meta.net.server);
        // Holds a reference to the list for the whole test, because the dialog receives only the
        // raw pointer.
        const Meta::VersionList::Ptr list = meta.index->get(uid);

        VersionSelectDialog dialog(list.get(), "Choose Version", nullptr, false);
        const QString emptyText = "No versions are currently available for Minecraft 1.21.11";
        dialog.setEmptyString(emptyText);
        dialog.setEmptyErrorString("Couldn't load or download the version lists!");
        // An empty column means that the caller has no current version, so the setter is not
        // called at all.
        if (!current.isEmpty())
            dialog.setCurrentVersion(current);
        if (filter == Filter::Exact)
            dialog.setExactFilter(role, value);
        else if (filter == Filter::ExactIfPresent)
            dialog.setExactIfPresentFilter(role, value);
        else
            dialog.setContainsFilter(role, value);
        QStringList seen;
        QString placeholder;
        bool loaded = false;
        const int result = run(dialog, [&](VersionSelectDialog* running) {
            // Waits for both the list and the chooser, since the list can be loaded while the
            // chooser still shows its progress bar. The wait gives up after ten seconds.
            loaded = QTest::qWaitFor([&] { return list->isLoaded() && loadEnded(running); }, 10000);
            seen = listed(running);
            // The text shown in place of rows is read through the view's accessible description.
            placeholder = chooser(running)->view()->accessibleDescription();
            // Clicked even when the wait timed out, so the dialog closes and the check on loaded
            // reports the failure.
            button(running, QDialogButtonBox::Ok)->click();
        });
        QVERIFY(loaded);
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(seen, shown);
        if (shown.isEmpty())
            QCOMPARE(placeholder, emptyText);
        QCOMPARE(descriptor(dialog.selectedVersion()), selected);
    }

    // A failed load is reported by the chooser; OK still works, with no choice.
    void failedLoadLeavesNoChoice()
    {
        MetaServiceFixture meta;
        QVERIFY(meta.ok());
        // The version index answers with status 503, so the load reaches the server but fails.
        meta.net.server.setResponse("/v1/net.minecraft/index.json",
                                    TestHttpServer::Response::withStatus(503, "unavailable"));
        const Meta::VersionList::Ptr list = meta.index->get("net.minecraft");
        VersionSelectDialog dialog(list.get(), "Change Minecraft version");
        QString boxTitle;
        QString boxText;
        bool boxOpened = false;
        const int result = run(dialog, [&](VersionSelectDialog* running) {
            QMessageBox* box = nullptr;
            // The assignment inside the condition keeps the box that ended the wait; on a timeout
            // the pointer stays null and the block below is skipped.
            boxOpened = QTest::qWaitFor([&] { return (box = chooser(running)->findChild<QMessageBox*>()) != nullptr; }, 10000);
            if (box) {
                boxTitle = box->windowTitle();
                boxText = box->text();
                // The error box is closed first, so that OK is clicked on the dialog with nothing
                // open above it.
                box->close();
            }
            button(running, QDialogButtonBox::Ok)->click();
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(boxOpened);
        QCOMPARE(boxTitle, QStringLiteral("Error"));
        // Only the fixed beginning is compared, as the rest is the reason given for the failure.
        // The whole text is printed if the check fails.
        QVERIFY2(boxText.startsWith("List update failed:\n"), qPrintable(boxText));
        QVERIFY(!dialog.selectedVersion());
    }
};

QTEST_MAIN(VersionSelectDialogTest)
#include "VersionSelectDialogTest.moc"
