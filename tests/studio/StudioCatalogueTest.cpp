/*
 * Checks the tool catalogue, the list window that shows it in its studio and palette modes, and
 * what running a tool by id reports. Most tests set a DialogRecorder handler that is given each
 * dialog, reads or drives it and returns true once it has answered it; false leaves the dialog to
 * the recorder's own rules, such as rejectTitles. Values read in a handler are copied to locals,
 * and the assertions run after the studio call has returned and dialogsClosed has held. Two
 * geometry tests build ToolListDialog themselves instead, so they can act on it before and after
 * it is shown.
 */
#include "studio/FeatureStudio.h"
#include "studio/ToolCatalogue.h"
#include "studio/ToolListDialog.h"

#include "StudioFixtures.h"
#include "support/InstalledStudioContext.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QStyleOptionViewItem>
#include <QAbstractItemDelegate>
#include <QApplication>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>

using namespace Quorvale;
using studiofixtures::DialogRecorder;

namespace {

// The program's own rules for list rows.
const QString itemRules = QStringLiteral("QListView::item { padding:6px; border:0; min-height:22px; }");

// Takes the tool ids from Qt::UserRole in the order shown, so comparing the result checks the
// filter and the order together and does not depend on row wording. A row without an id would read
// as 0, which no catalogue tool has.
QList<int> rowIds(QListWidget* list)
{
    QList<int> ids;
    for (int row = 0; row < list->count(); ++row)
        ids << list->item(row)->data(Qt::UserRole).toInt();
    return ids;
}

// Both ends are included: range(21, 30) gives ten ids. A first greater than last gives an empty
// list.
QList<int> range(int first, int last)
{
    QList<int> ids;
    for (int id = first; id <= last; ++id)
        ids << id;
    return ids;
}

}  // namespace

// A slot named with _data fills the table for the slot of the same name, which Qt Test then runs
// once per row.
class StudioCatalogueTest : public QObject {
    Q_OBJECT

    studiofixtures::FakePrompts m_prompts;
    // Declared after m_prompts, so it is destroyed first and does not outlive the prompts it was
    // given a pointer to.
    std::unique_ptr<Studio::StudioPrompts::Scoped> m_installed;

private slots:
    // Runs once before the first test, so the same fake prompts serve the whole class. Nothing
    // here clears what they recorded between tests.
    void initTestCase() { m_installed = std::make_unique<Studio::StudioPrompts::Scoped>(&m_prompts); }

    // Ids run from 1 without gaps, so a tool's index is its id less one. The search and dispatch
    // tests count on this when they name tools by number.
    void catalogueHoldsFiftyToolsInIdOrder()
    {
        const QList<Studio::ToolEntry> tools = Studio::toolCatalogue();
        QCOMPARE(tools.size(), 50);
        const QStringList categories{ "Mods", "Performance", "Library", "Worlds & media", "Servers", "Personalization" };
        for (int i = 0; i < tools.size(); ++i) {
            QCOMPARE(tools[i].id, i + 1);
            QVERIFY2(categories.contains(tools[i].category), qPrintable(tools[i].category));
        }
        // Index 27 is id 28, the tool that dispatch runs on a running instance.
        QCOMPARE(tools[27].name, QString("Instance repair"));
        // The id is padded to two digits: index 6 is id 7 and reads "07".
        QCOMPARE(Studio::toolRowText(tools[6]), QString("07  Safe launch copy  \u00B7  Mods"));
        QCOMPARE(Studio::toolRowText(tools[49]), QString("50  Redacted support bundle  \u00B7  Personalization"));
    }

    // The window's own list after typing, in both modes.
    void search_data()
    {
        QTest::addColumn<bool>("palette");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("ids");
        // Eleven ids, 21 to 30 and then 44. The typed capitals in "LiBrArY" must give the same
        // rows as the lower case word.
        const QList<int> library = range(21, 30) << 44;
        // The trailing space counts: tool 7 is in the category Mods, but "Mods" does not contain
        // "mod " and so 7 is not expected.
        const QList<int> modWord{ 1, 3, 5, 6, 8, 9, 10 };
        // The text is matched as one piece, space included. "Redacted support bundle", tool 50,
        // has both an s and a p but no "s p", so it is not expected here.
        const QList<int> acrossSpace{ 16, 17, 19, 20, 41, 42, 45, 48, 49 };
        // Both modes get the same expectations, and the mode in the row name keeps the two sets
        // apart in the test's output.
        for (const bool palette : { false, true }) {
            const char* mode = palette ? "palette" : "studio";
            QTest::addRow("%s: empty", mode) << palette << "" << range(1, 50);
            QTest::addRow("%s: library", mode) << palette << "library" << library;
            QTest::addRow("%s: LiBrArY", mode) << palette << "LiBrArY" << library;
            QTest::addRow("%s: mod and a space", mode) << palette << "mod " << modWord;
            QTest::addRow("%s: s p", mode) << palette << "s p" << acrossSpace;
            QTest::addRow("%s: history", mode) << palette << "history" << QList<int>{ 5, 30 };
            QTest::addRow("%s: no match", mode) << palette << "zzzz" << QList<int>{};
        }
    }
    void search()
    {
        QFETCH(bool, palette);
        QFETCH(QString, text);
        QFETCH(QList<int>, ids);
        DialogRecorder recorder;
        QList<int> listed;
        int current = -1;
        QString placeholder;
        recorder.handler = [&](QDialog* dialog) {
            auto* search = dialog->findChild<QLineEdit*>("quorvaleToolSearch");
            auto* list = dialog->findChild<QListWidget*>("quorvaleToolList");
            placeholder = search->placeholderText();
            // The rows are read straight after the text is set, with no events processed between,
            // so the filter has to act within setText.
            search->setText(text);
            listed = rowIds(list);
            current = list->currentRow();
            // Choosing with nothing listed does nothing.
            if (list->count() == 0)
                QTest::keyClick(search, Qt::Key_Return);
            dialog->reject();
            return true;
        };
        showFeatureStudio(installedStudioContext(), nullptr, nullptr, palette);
        QVERIFY(dialogsClosed());
        // A single title also shows that Return on an empty list opened no tool.
        QCOMPARE(recorder.titles(), QStringList{ palette ? "Quorvale / Command palette" : "Quorvale / Quorvale tools" });
        QCOMPARE(placeholder, QString("Search all 50 tools\u2026"));
        QCOMPARE(listed, ids);
        // The first match is selected as soon as the list is filtered, so that Enter has a tool to
        // run; with no match there is no current row, which Qt reports as -1.
        QCOMPARE(current, ids.isEmpty() ? -1 : 0);
    }

    // Under the program's style sheet each row is as tall as its item and
    // selection are drawn: no selection covers a row and a half.
    void paletteRowsAreAsTallAsTheirItems()
    {
        const QString previous = qApp->styleSheet();
        qApp->setStyleSheet(itemRules);
        // Both start at 0, so if the handler never measures anything the check that needs is above
        // 0 fails instead of comparing 0 with 0.
        int pitch = 0, needs = 0;
        DialogRecorder recorder;
        recorder.handler = [&](QDialog* dialog) {
            auto* list = dialog->findChild<QListWidget*>("quorvaleToolList");
            // Shown and given its events here, so that the rows are laid out under the style sheet
            // before they are measured.
            dialog->show();
            QCoreApplication::processEvents();
            // The distance between the tops of two neighbouring rows is the room a row really
            // gets, whatever height its own rectangle claims.
            pitch = list->visualItemRect(list->item(1)).top() - list->visualItemRect(list->item(0)).top();
            QStyleOptionViewItem option;
            option.initFrom(list);
            option.widget = list;
            // Asks the delegate what it needs to draw the item with the list's own option. Padding
            // lies outside min-height, so itemRules ask for at least 22 + 2 x 6 = 34 pixels.
            needs = list->itemDelegate()->sizeHint(option, list->model()->index(0, 0)).height();
            dialog->reject();
            return true;
        };
        showFeatureStudio(installedStudioContext(), nullptr, nullptr, true);
        // Put back before the first assertion: a failing QVERIFY returns at once and would leave
        // the sheet on for the tests that follow.
        qApp->setStyleSheet(previous);
        QVERIFY(dialogsClosed());
        QVERIFY(needs > 0);
        QVERIFY2(pitch >= needs, qPrintable(QStringLiteral("rows %1 apart, items %2 tall").arg(pitch).arg(needs)));
    }

    // A screen reader's bridge asks where the selected row is as soon as the
    // list selects it, while the window is still being built; the rows laid
    // out then are the rows it shows, in the palette and the tools window.
    void rowsAskedForBeforeShowAreAsTallAsTheirItems_data()
    {
        QTest::addColumn<bool>("palette");
        QTest::newRow("palette") << true;
        QTest::newRow("tools window") << false;
    }
    void rowsAskedForBeforeShowAreAsTallAsTheirItems()
    {
        QFETCH(bool, palette);
        const QString previous = qApp->styleSheet();
        qApp->setStyleSheet(itemRules);
        // Restores the sheet on every way out, including a failed assertion. It is declared before
        // the dialog, so the dialog is destroyed first, still under the sheet it was built with.
        const auto restore = qScopeGuard([&previous] { qApp->setStyleSheet(previous); });
        Studio::ToolListDialog dialog(installedStudioContext(), nullptr, nullptr, palette);
        QListWidget* list = dialog.list();
        QVERIFY(list->currentItem());
        // The rectangle itself is not wanted. Asking for it makes the list lay out its rows now,
        // before the window is shown.
        list->visualItemRect(list->currentItem());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Measured after the window is exposed, so rows that kept too small a height from the
        // early layout would show up as a pitch below the item's height.
        const int pitch = list->visualItemRect(list->item(1)).top() - list->visualItemRect(list->item(0)).top();
        const int tall = list->visualItemRect(list->item(0)).height();
        QVERIFY(tall > 0);
        QVERIFY2(pitch >= tall, qPrintable(QStringLiteral("rows %1 apart, items %2 tall").arg(pitch).arg(tall)));
    }

    // At the least size a player can give them, the palette and the tools
    // window cut long rows short: the list never scrolls sideways.
    void rowsFitTheListAtTheLeastSize_data()
    {
        QTest::addColumn<bool>("palette");
        QTest::newRow("palette") << true;
        QTest::newRow("tools window") << false;
    }
    void rowsFitTheListAtTheLeastSize()
    {
        QFETCH(bool, palette);
        const QString previous = qApp->styleSheet();
        qApp->setStyleSheet(itemRules);
        const auto restore = qScopeGuard([&previous] { qApp->setStyleSheet(previous); });
        Studio::ToolListDialog dialog(installedStudioContext(), nullptr, nullptr, palette);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Takes the larger width and the larger height separately: a hint of 500 x 400 with a
        // minimum of 600 x 300 gives 600 x 400.
        dialog.resize(dialog.minimumSizeHint().expandedTo(dialog.minimumSize()));
        // Delivers the layout requests that the resize posted, so that the list has its final
        // width before it is measured.
        QApplication::sendPostedEvents();
        QApplication::processEvents();
        QListWidget* list = dialog.list();
        QVERIFY(list->count() > 1);
        // The viewport leaves out the frame and a vertical scroll bar that takes up room, and
        // visualItemRect uses its coordinates.
        const int room = list->viewport()->width();
        // A visible bar is accepted as long as it has nowhere to scroll.
        QVERIFY2(!list->horizontalScrollBar()->isVisible() || list->horizontalScrollBar()->maximum() == 0,
                 qPrintable(QStringLiteral("scrolls %1 px sideways").arg(list->horizontalScrollBar()->maximum())));
        for (int row = 0; row < list->count(); ++row) {
            const QRect shown = list->visualItemRect(list->item(row));
            // QRect::right() is left + width - 1, so a row that exactly fills 300 pixels from 0
            // ends at 299 and still passes.
            QVERIFY2(shown.left() >= 0 && shown.right() < room,
                     qPrintable(QStringLiteral("row %1 spans %2..%3 of %4").arg(row).arg(shown.left()).arg(shown.right()).arg(room)));
        }
    }

    void windowSizes()
    {
        for (const bool palette : { false, true }) {
            DialogRecorder recorder;
            QSize size;
            recorder.handler = [&](QDialog* dialog) {
                // Read before the handler does anything else to the dialog, so it is the size the
                // window was opened with.
                size = dialog->size();
                dialog->reject();
                return true;
            };
            showFeatureStudio(installedStudioContext(), nullptr, nullptr, palette);
            QVERIFY(dialogsClosed());
            QCOMPARE(size, palette ? QSize(680, 560) : QSize(980, 720));
        }
    }

    // Enter in the palette closes it, then the chosen tool opens for the
    // palette's instance over the palette's parent.
    void enterInPaletteRunsTheToolAfterItCloses()
    {
        QTemporaryDir root;
        studiofixtures::Instance fixture(root.path());
        DialogRecorder recorder;
        QList<QWidget*> parents;
        recorder.handler = [&](QDialog* dialog) {
            // Noted before the name is checked, so the tool's report is counted as well as the
            // palette.
            parents << dialog->parentWidget();
            if (dialog->objectName() != "quorvaleCommandPalette")
                return false;
            auto* search = dialog->findChild<QLineEdit*>("quorvaleToolSearch");
            search->setText("storage");
            QTest::keyClick(search, Qt::Key_Return);
            return true;
        };
        QWidget parent;
        // The handler returns false for this report, and the title listed here has the recorder
        // close it.
        recorder.rejectTitles << "Quorvale / Storage usage";
        showFeatureStudio(installedStudioContext(), &parent, fixture.instance.get(), true);
        QVERIFY(dialogsClosed());
        // Tool 26 measured the palette's instance and reported over the palette's parent.
        QCOMPARE(recorder.titles(), (QStringList{ "Quorvale / Command palette", "Quorvale / Storage usage" }));
        QVERIFY(recorder.shown[1].text.startsWith("saves: 0.0 MiB\n"));
        // The same widget twice: the report must not have the palette as its parent, since that is
        // closing when the tool runs.
        QCOMPARE(parents, (QList<QWidget*>{ &parent, &parent }));
    }

    // Id 46 in the palette closes it and opens a new one; in the studio
    // window it opens a palette over the studio.
    void commandPaletteTool_data()
    {
        QTest::addColumn<bool>("palette");
        QTest::newRow("from the palette") << true;
        QTest::newRow("from the studio") << false;
    }
    void commandPaletteTool()
    {
        QFETCH(bool, palette);
        DialogRecorder recorder;
        QList<bool> parentIsStudio;
        int opened = 0;
        QList<int> listed;
        recorder.handler = [&](QDialog* dialog) {
            ++opened;
            // The first dialog is the one this test opens. A later one was opened by tool 46 and
            // is rejected at once, so the tool is not run again from it.
            if (opened > 1) {
                parentIsStudio << (dialog->parentWidget() && dialog->parentWidget()->objectName() == "quorvaleFeatureStudio");
                dialog->reject();
                return true;
            }
            auto* search = dialog->findChild<QLineEdit*>("quorvaleToolSearch");
            search->setText("command palette");
            listed = rowIds(dialog->findChild<QListWidget*>("quorvaleToolList"));
            dialog->findChild<QPushButton*>("quorvaleOpenTool")->click();
            // The palette closes by itself once a tool is chosen, while the studio stays open and
            // has to be rejected here.
            if (!palette) {
                // The tool opened over the studio is answered before the studio goes.
                othersClosed(dialog);
                dialog->reject();
            }
            return true;
        };
        showFeatureStudio(installedStudioContext(), nullptr, nullptr, palette);
        QVERIFY(dialogsClosed());
        QCOMPARE(listed, QList<int>{ 46 });
        QCOMPARE(recorder.titles().size(), 2);
        QCOMPARE(recorder.titles()[1], QString("Quorvale / Command palette"));
        // Exactly one entry, so just one further window opened. Its parent is the studio when
        // started from there, and is not the studio when started from the palette.
        QCOMPARE(parentIsStudio, QList<bool>{ !palette });
    }

    // Ids outside 1 to 50 show the order of the checks: 51 without an instance still asks for one,
    // while with an instance it opens nothing. Tool 46 opens without an instance, and 27 and 28
    // are refused while the instance runs.
    void dispatch_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<bool>("withInstance");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QStringList>("titles");
        const QStringList select{ "Quorvale / Select an instance" };
        const QStringList stopFirst{ "Quorvale / Stop Minecraft first" };
        QTest::newRow("23 without an instance") << 23 << false << false << select;
        QTest::newRow("0 without an instance") << 0 << false << false << select;
        QTest::newRow("51 without an instance") << 51 << false << false << select;
        QTest::newRow("51 with an instance") << 51 << true << false << QStringList();
        QTest::newRow("-3 with an instance") << -3 << true << false << QStringList();
        QTest::newRow("0 with an instance") << 0 << true << false << QStringList();
        QTest::newRow("27 running") << 27 << true << true << stopFirst;
        QTest::newRow("28 running") << 28 << true << true << stopFirst;
        QTest::newRow("46 without an instance") << 46 << false << false << QStringList{ "Quorvale / Command palette" };
    }
    void dispatch()
    {
        QFETCH(int, tool);
        QFETCH(bool, withInstance);
        QFETCH(bool, running);
        QFETCH(QStringList, titles);
        QTemporaryDir root;
        studiofixtures::Instance fixture(root.path());
        // Set even in rows that pass no instance; there the fixture is simply left unused.
        fixture.instance->setRunning(running);
        DialogRecorder recorder;
        runFeature(installedStudioContext(), tool, nullptr, withInstance ? fixture.instance.get() : nullptr);
        QVERIFY(dialogsClosed());
        QCOMPARE(recorder.titles(), titles);
        // The titles were compared just above and a mismatch returns, so shown[0] exists when the
        // text is read.
        if (titles == QStringList{ "Quorvale / Select an instance" })
            QCOMPARE(recorder.shown[0].text, QString("Select a Minecraft 1.21.11 Fabric instance before opening this tool."));
        if (titles == QStringList{ "Quorvale / Stop Minecraft first" })
            QCOMPARE(recorder.shown[0].text, QString("This operation requires a stopped instance."));
        // Each of these runs must end without a question to the user, even for the tools that were
        // refused.
        QVERIFY(m_prompts.asked.isEmpty());
    }
};

// Supplies main with the application object that the dialogs need. The moc file included below is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(StudioCatalogueTest)
#include "StudioCatalogueTest.moc"
