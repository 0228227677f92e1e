/*
 * Drives the worlds page of an instance through its real widgets, with worlds planted as files on
 * disk and the services, launch hook and dialog answers supplied by the tests. A test makes an
 * instance, writes its worlds into the saves folder, opens the page and then acts on the page's
 * actions, view or tools menu. What it checks is what a user would meet afterwards: rows, icons,
 * message texts, the clipboard, recorded launches and the files left behind. Loading, deleting and
 * unpacking finish later than the call that starts them, so those results are polled for, while
 * checks made without waiting demand that the effect is already there.
 */
#include "InstalledUiServices.h"
#include "DialogAnswers.h"
#include "NestedLoop.h"
#include "TestServices.h"
#include "WorldFixtures.h"
#include "game/GameFixtures.h"
#include "core/archives/ArchiveFixtures.h"

#include "appearance/Appearance.h"
#include "appearance/Motion.h"
#include "content/worlds/WorldList.h"
#include "launch/MinecraftTarget.h"
#include "ui/InstanceLaunchHook.h"
#include "ui/pages/instance/DataPackPage.h"
#include "ui/pages/instance/WorldListPage.h"
#include "ui/widgets/MultiDecorationItemDelegate.h"
#include "ui/widgets/WideBar.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QTreeView>
#include <QDropEvent>

using namespace WorldFixtures;

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace worldlistpagetest {

// Records which rows of each column the view measured.
class MeasuringDelegate : public MultiDecorationItemDelegate {
public:
    using MultiDecorationItemDelegate::MultiDecorationItemDelegate;
    // Mutable because sizeHint() is const. The rows are kept as a set, so a row measured ten times
    // counts once and the size of the set is the number of different rows.
    mutable QHash<int, QSet<int>> measured;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The call is noted first and then answered by the base class, so the columns get the
        // widths they would have without the recording.
        measured[index.column()].insert(index.row());
        return MultiDecorationItemDelegate::sizeHint(option, index);
    }
};

// Stands in for a real launch: it notes the world asked for and starts nothing. One entry is added
// per call, so the length of the list also tells how many launches were asked for.
class WorldListPageRecordingLaunchHook : public InstanceLaunchHook {
public:
    QStringList worlds;
    bool launch(MinecraftInstance*, LaunchMode, std::shared_ptr<MinecraftTarget> target,
                shared_qobject_ptr<MinecraftAccount>, const QString&) override
    {
        // A launch without a target is noted as an empty string rather than skipped, so a test
        // that expects no launch at all still notices it.
        worlds << (target ? target->world : QString());
        return true;
    }
};

}  // namespace worldlistpagetest

using namespace worldlistpagetest;

// One object serves the whole run, so members outlive a single test. init() and cleanup() run
// around each test function and each of its data rows, and cleanup() runs after a failed check
// too.
class WorldListPageTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The instance and m_services keep plain pointers to these settings, so they have to go last
    // in cleanup().
    std::unique_ptr<INISettingsObject> m_global;
    std::unique_ptr<MinecraftInstance> m_instance;
    TestServices m_services;
    std::unique_ptr<InstanceServices::Scoped> m_servicesInstalled;
    WorldListPageRecordingLaunchHook m_hook;
    std::unique_ptr<InstanceLaunchHook::Scoped> m_hookInstalled;
    std::unique_ptr<WorldListPage> m_page;
    // The saves folder of the current instance, set by makeInstance(). Worlds are planted here
    // before the page opens.
    QString m_saves;

    // The three lookups go by object name and give null when nothing bears it. The tests use the
    // result unchecked, so renaming a widget or action in the page means renaming it here.
    QTreeView* view() const { return m_page->findChild<QTreeView*>("worldTreeView"); }
    QAction* action(const char* name) const { return m_page->findChild<QAction*>(name); }
    WideBar* bar() const { return m_page->findChild<WideBar*>("toolBar"); }
    // The data packs window: the page's own dialog that is no message box.
    QDialog* shownDataPacks() const
    {
        // Direct children only, so a dialog opened from inside the data packs window is not taken
        // for the window itself.
        for (QDialog* dialog : m_page->findChildren<QDialog*>(QString(), Qt::FindDirectChildrenOnly)) {
            // A message box is a QDialog as well. Without this test the question asked while the
            // game runs could be returned in place of the window.
            if (!qobject_cast<QMessageBox*>(dialog))
                return dialog;
        }
        return nullptr;
    }

    // Has to come before any world is planted, since it sets m_saves, and before openPage(), which
    // uses the instance. The flag chooses between an instance that can join a world directly and a
    // plain one.
    void makeInstance(bool quickPlay)
    {
        // The temporary folder is shared by the whole run, so the test's name and data tag keep
        // the instances apart: join() with the row "with the trait" works in
        // "inst-join-with_the_trait". A test without data rows has an empty tag, and its folder
        // name ends in a dash.
        const QString root = m_dir.filePath(
            QString("inst-%1-%2").arg(QTest::currentTestFunction(), QString(QTest::currentDataTag()).replace(' ', '_')));
        QDir().mkpath(root);
        TestFiles::write(root + "/instance.cfg", "name=test\n");
        auto settings = std::make_shared<INISettingsObject>(root + "/instance.cfg");
        if (quickPlay)
            m_instance = std::make_unique<game_fixtures::QuickPlayInstance>(m_global.get(), settings, root);
        else
            m_instance = std::make_unique<MinecraftInstance>(m_global.get(), settings, root);
        m_saves = m_instance->gameRoot() + "/saves";
        // Made even when no world follows, so that tests opening an empty page have a folder to
        // drop into and to list.
        QDir().mkpath(m_saves);
    }
    // The argument is the number of rows to wait for, not a number of worlds to make: the caller
    // has planted them already. A check that fails in here marks the test as failed but returns
    // from this helper alone.
    void openPage(int worlds)
    {
        const UiServices ui = installedUiServices();
        // The page gets plain pointers to the instance and its world list, which is why cleanup()
        // drops the page before the instance.
        m_page = std::make_unique<WorldListPage>(m_instance.get(), m_instance->worldList(),
                                                 WorldListPage::Services{ .instances = ui.instances,
                                                                          .instanceWindow = ui.instanceWindow,
                                                                          .files = ui.files,
                                                                          .launchHook = ui.launchHook,
                                                                          .openers = ui.openers,
                                                                          .contentDownloads = ui.contentDownloads });
        m_page->show();
        m_page->opened();
        // The folder is read after the page has opened, so the count is polled while the event
        // loop runs.
        QTRY_COMPARE(view()->model()->rowCount(), worlds);
        // Names and seeds come from the level files, read after the rows appear.
        for (int row = 0; row < worlds; ++row)
            QTRY_VERIFY(!view()->model()->index(row, 0).data(WorldList::LevelNameRole).toString().isEmpty());
    }
    // Rows are those of the view's model, which need not be in the order of the world list. The
    // old selection is cleared first, so calls do not add up, and an empty list leaves nothing
    // selected.
    void select(const QList<int>& rows)
    {
        view()->selectionModel()->clearSelection();
        for (int row : rows)
            view()->selectionModel()->select(view()->model()->index(row, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // The bar's context menu lists its actions, so its texts tell which actions the page put on
    // the bar. They are copied out before the menu is destroyed on return. A separator gives an
    // empty text.
    QStringList barTexts() const
    {
        QStringList texts;
        std::unique_ptr<QMenu> menu(bar()->createContextMenu());
        for (QAction* entry : menu->actions())
            texts << entry->text();
        return texts;
    }

private slots:
    void init()
    {
        m_global = game_fixtures::makeGlobalSettings(m_dir.filePath("global.cfg"));
        // Both settings are registered here with their defaults, an empty JSON object for the
        // tools and no saved geometry, so that tests can set and read them by name.
        m_global->registerSetting("WorldTools", QStringLiteral("{}"));
        m_global->registerSetting("DataPackDownloadGeometry", QByteArray());
        m_services.global = m_global.get();
        m_servicesInstalled = std::make_unique<InstanceServices::Scoped>(&m_services);
        // The hook lives as long as the test object, so launches noted by an earlier data row
        // would otherwise be counted again.
        m_hook.worlds.clear();
        m_hookInstalled = std::make_unique<InstanceLaunchHook::Scoped>(&m_hook);
    }
    void cleanup()
    {
        // Taken down in the reverse order of building: the page points at the instance, and the
        // instance and the services point at the global settings. Dropping the settings first
        // would leave the others with dangling pointers while they are destroyed.
        m_page.reset();
        m_instance.reset();
        m_hookInstalled.reset();
        m_servicesInstalled.reset();
        m_global.reset();
    }

    // Every column but the name is as wide as its header and its cells need.
    void columnsShowTheirHeaders()
    {
        makeInstance(true);
        makeWorldFolder(m_saves, "a", levelDat("Alpha"));
        openPage(1);
        m_page->resize(700, 400);
        QHeaderView* header = view()->header();
        QVERIFY(header->count() >= 4);
        // Starts at 1 to pass over the name column, which is the one not fitted to its contents.
        for (int column = 1; column < header->count(); ++column) {
            const QString text = view()->model()->headerData(column, Qt::Horizontal).toString();
            // Fitted once the worlds have been read.
            QTRY_VERIFY2(header->sectionSize(column) >= header->fontMetrics().horizontalAdvance(text), qPrintable(text));
            // The size hint is that of the cell in the only row, so a header wide enough for its
            // own text but too narrow for the value below it still fails.
            QTRY_VERIFY2(header->sectionSize(column) >= view()->sizeHintForIndex(view()->model()->index(0, column)).width(),
                         qPrintable(text));
        }
    }

    // As the worlds are read the columns measure the rows in view, however
    // many worlds the folder holds: measuring every world's texts at each
    // world's arrival held the window.
    void loadMeasuresOnlyRowsInView()
    {
        makeInstance(false);
        constexpr int worlds = 60;
        for (int n = 0; n < worlds; ++n)
            makeWorldFolder(m_saves, QString("w%1").arg(n), levelDat(QString("World %1").arg(n)));
        openPage(worlds);
        m_page->resize(700, 300);
        // The page is made the parent because a view does not take ownership of its delegate.
        auto* measuring = new MeasuringDelegate(m_page.get());
        // Put in after the first load, so what that load measured is not in the record. What
        // counts from here on is the change of delegate and the reload.
        view()->setItemDelegate(measuring);
        QSignalSpy loaded(m_instance->worldList(), &WorldList::worldsLoaded);
        QVERIFY(m_instance->worldList()->reload());
        // wait() needs a signal that comes while it waits, so this relies on the load ending after
        // reload() has returned.
        QVERIFY(loaded.wait());
        // The columns fitted here are measured once the load has ended.
        QTRY_VERIFY(!measuring->measured.value(WorldList::LastPlayedColumn).isEmpty());
        QHeaderView* header = view()->header();
        header->sectionSize(WorldList::GameModeColumn);  // runs the header's pending fit
        // The height is taken from the laid out view, since it depends on font and icon size. It
        // must be above zero because it divides the viewport's height just below.
        const int rowHeight = view()->visualRect(view()->model()->index(0, 0)).height();
        QVERIFY(rowHeight > 0);
        // The rows in view, and as many more at the end before the view has laid its rows out.
        const int inView = view()->viewport()->height() / rowHeight + 2;
        // Keeps the bound meaningful. With a viewport of 240 and rows of 50, inView is 4 + 2 = 6
        // and up to 12 rows may be measured, well under 60. Were the bound 60 or more, measuring
        // every world would pass as well.
        QVERIFY(2 * inView < worlds);
        for (int column = WorldList::GameModeColumn; column <= WorldList::SizeColumn; ++column)
            QVERIFY2(measuring->measured.value(column).size() <= 2 * inView,
                     qPrintable(QString("column %1: %2 rows measured").arg(column).arg(measuring->measured.value(column).size())));
    }

    // A world without its own picture shows a plain globe, not the
    // crossed-out picture of a server that could not be reached.
    void worldWithoutIconShowsNoErrorPicture()
    {
        makeInstance(false);
        makeWorldFolder(m_saves, "a", levelDat("Alpha"));
        openPage(1);
        // The icons come from the index through the delegate's own lookup, so the test sees what
        // would be painted without having to grab the screen.
        const auto icons = MultiDecorationItemDelegate::decorationIcons(view()->model()->index(0, 0));
        QVERIFY(icons && !icons->isEmpty());
        const QImage shown = icons->first().icon.pixmap(48, 48).toImage();
        QVERIFY(!shown.isNull());
        QVERIFY(shown != QIcon::fromTheme(QStringLiteral("unknown_server")).pixmap(48, 48).toImage());
        // Images compare by size and pixels, so both sides are drawn at 48 by 48. The expected
        // globe is made in the muted colour of the current appearance.
        QCOMPARE(shown, Quorvale::navIcon(QStringLiteral("worlds"), Quorvale::Appearance::color(QStringLiteral("muted")))
                            .pixmap(48, 48).toImage());
    }

    // A world's picture is read once for the paints that follow, and again
    // once the list has seen it change.
    void replacedPictureShowsAfterRefresh()
    {
        makeInstance(false);
        const QString folder = makeWorldFolder(m_saves, "a", levelDat("Alpha"));
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        // Saved before the page opens, so the first load already finds the picture.
        QVERIFY(picture.save(folder + "/icon.png"));
        openPage(1);
        // Gives an invalid colour while there is no icon yet, which makes the polling below go on
        // instead of failing. The pixel at 4, 4 lies in the middle of the 8 by 8 picture, away
        // from any smoothing at its edges.
        const auto shownColour = [this] {
            const auto icons = MultiDecorationItemDelegate::decorationIcons(view()->model()->index(0, 0));
            return icons && !icons->isEmpty() ? icons->first().icon.pixmap(8, 8).toImage().pixelColor(4, 4) : QColor();
        };
        QTRY_COMPARE(shownColour(), QColor(Qt::red));
        picture.fill(Qt::blue);
        QVERIFY(picture.save(folder + "/icon.png"));
        // Overwriting the file is not enough by itself: the picture has been read already, and the
        // refresh is what lets the list see the new one.
        action("actionRefresh")->trigger();
        QTRY_COMPARE(shownColour(), QColor(Qt::blue));
    }

    // A change of one world leaves the pictures of the others as they were
    // read: each world's load changes its row, and the pictures in view would
    // be read from disk again at every paint while a folder loads.
    void changedWorldLeavesOtherPicturesRead()
    {
        makeInstance(false);
        QImage picture(8, 8, QImage::Format_RGB32);
        for (const auto& [name, colour] : { std::pair{ "a", Qt::red }, std::pair{ "b", Qt::green } }) {
            const QString folder = makeWorldFolder(m_saves, name, levelDat(name));
            picture.fill(colour);
            QVERIFY(picture.save(folder + "/icon.png"));
        }
        openPage(2);
        QAbstractItemModel* shown = view()->model();
        // Looks the row up by name at each call, as the order of the rows is not assumed. An
        // unknown name gives an invalid index.
        const auto rowOf = [shown](const QString& name) {
            for (int row = 0; row < shown->rowCount(); ++row)
                if (shown->index(row, 0).data(WorldList::LevelNameRole).toString() == name)
                    return shown->index(row, 0);
            return QModelIndex();
        };
        const auto shownColour = [&](const QString& name) {
            const auto icons = MultiDecorationItemDelegate::decorationIcons(rowOf(name));
            return icons && !icons->isEmpty() ? icons->first().icon.pixmap(8, 8).toImage().pixelColor(4, 4) : QColor();
        };
        QTRY_COMPARE(shownColour("a"), QColor(Qt::red));
        // Asked without waiting, and needed for more than the colour: it makes sure that b's
        // picture has been read before its file is replaced.
        QCOMPARE(shownColour("b"), QColor(Qt::green));
        picture.fill(Qt::blue);
        // Nobody tells the list of this change, so the file serves as a probe. If b still shows
        // green at the end its picture was not read again; blue would mean that it was.
        QVERIFY(picture.save(m_saves + "/b/icon.png"));

        WorldList* worlds = m_instance->worldList();
        int rowOfA = -1;
        // resetIcon() takes a row of the world list itself, while rowOf() searches the view's
        // model. The two may be ordered differently, so the row is searched for again here.
        for (int row = 0; row < worlds->rowCount(); ++row)
            if (worlds->index(row, 0).data(WorldList::LevelNameRole).toString() == QLatin1String("a"))
                rowOfA = row;
        QVERIFY(worlds->resetIcon(rowOfA));
        // World a must lose its red, which proves that the change reached its row. Without this, b
        // staying green could simply mean that nothing had been updated.
        QVERIFY(shownColour("a") != QColor(Qt::red));
        QCOMPARE(shownColour("b"), QColor(Qt::green));
    }

    void twoSelected()
    {
        makeInstance(true);
        makeWorldFolder(m_saves, "a", levelDat("Alpha"));
        makeWorldFolder(m_saves, "b", levelDat("Beta"));
        openPage(2);
        select({ 0, 1 });
        // These actions work on a single world, so with two selected they must be off. Deleting
        // takes several and stays on.
        for (const char* name : { "actionCopy_Seed", "actionCopy", "actionRename", "actionJoin", "actionData_Packs",
                                  "actionWorldTools" })
            QVERIFY2(!action(name)->isEnabled(), name);
        QVERIFY(action("actionRemove")->isEnabled());
        DialogAnswers answers;
        answers.answers["Confirm Deletion"] = QMessageBox::No;
        // The key press has to return without running an event loop of its own, so the question is
        // shown as a window that reports its answer later.
        QVERIFY(!spinsEventLoop([this] { QTest::keyClick(view(), Qt::Key_Delete); }));
        const QList<SeenDialog> seen = answers.boxes();
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].title, QStringLiteral("Confirm Deletion"));
        QCOMPARE(seen[0].text, QStringLiteral("You are about to delete 2 world(s).\nThese worlds may be gone forever "
                                              "(A LONG TIME).\n\nAre you sure?"));
        QTRY_VERIFY(answers.allClosed());
        // The answer was No, so the world must still be there after the box has closed.
        QVERIFY(QFileInfo::exists(m_saves + "/a/level.dat"));
    }

    void join_data()
    {
        QTest::addColumn<bool>("quickPlay");
        QTest::newRow("with the trait") << true;
        QTest::newRow("without the trait") << false;
    }
    void join()
    {
        QFETCH(bool, quickPlay);
        makeInstance(quickPlay);
        makeWorldFolder(m_saves, "My World", levelDat("Home"));
        openPage(1);
        QCOMPARE(barTexts().contains("Join"), quickPlay);
        select({ 0 });
        QCOMPARE(action("actionJoin")->isEnabled(), quickPlay);
        // The signal is emitted directly, which bypasses the disabled action. The page's handler
        // therefore has to refuse by itself when the instance cannot join a world.
        emit view()->activated(view()->model()->index(0, 0));
        // The folder's name "My World" is what gets launched, not the level name "Home" that the
        // view shows. Giving the two different names is what tells them apart here.
        QCOMPARE(m_hook.worlds, quickPlay ? QStringList{ "My World" } : QStringList{});
    }

    void deleteOneWithPlainName()
    {
        makeInstance(false);
        // The level name looks like markup, and the question must carry it unchanged. The folder
        // has another name, so the text cannot have been taken from there.
        makeWorldFolder(m_saves, "w", levelDat("<b>Bold</b>"));
        openPage(1);
        m_instance->setRunning(true);  // no running-game question for a delete
        select({ 0 });
        DialogAnswers answers;
        answers.answers["Confirm Deletion"] = QMessageBox::Yes;
        action("actionRemove")->trigger();
        const QList<SeenDialog> seen = answers.boxes();
        // Exactly one box although the game counts as running: the delete question was asked and
        // no second one about the running game.
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].text, QStringLiteral("You are about to delete \"<b>Bold</b>\".\nThe world may be gone forever "
                                              "(A LONG TIME).\n\nAre you sure?"));
        // Polled, as the folder may go some time after the question is answered.
        QTRY_VERIFY(!QFileInfo::exists(m_saves + "/w"));
        m_instance->setRunning(false);
    }

    void runningGameQuestion_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<QString>("renamedTo");
        // After No the input dialog must not appear, so the answer prepared for it stays unused
        // and the world keeps its name "Home".
        QTest::newRow("no cancels") << QMessageBox::No << "Home";
        QTest::newRow("yes goes on") << QMessageBox::Yes << "Castle";
    }
    void runningGameQuestion()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QString, renamedTo);
        makeInstance(false);
        makeWorldFolder(m_saves, "w", levelDat("Home"));
        openPage(1);
        m_instance->setRunning(true);
        select({ 0 });
        DialogAnswers answers;
        answers.answers["Rename World"] = answer;
        // Registered before the action is triggered, because the name is asked for as soon as the
        // question has been answered with Yes.
        answers.next<QInputDialog>([](QInputDialog* input) {
            input->setTextValue("Castle");
            input->accept();
        });
        QVERIFY(!spinsEventLoop([this] { action("actionRename")->trigger(); }));
        QTRY_VERIFY(answers.allClosed());
        const QList<SeenDialog> seen = answers.boxes();
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].title, QStringLiteral("Rename World"));
        QCOMPARE(seen[0].text, QStringLiteral("Changing a world while Minecraft is running is potentially "
                                              "unsafe.\nDo you wish to proceed?"));
        QTRY_COMPARE(view()->model()->index(0, 0).data(WorldList::LevelNameRole).toString(), renamedTo);
        m_instance->setRunning(false);
    }

    void toolsMenu_data()
    {
        QTest::addColumn<QString>("tools");
        QTest::addColumn<QStringList>("entries");
        // The empty string in the middle is the separator, whose text is empty. A value that is
        // valid JSON but not an object gives the same menu as having no tools.
        QTest::newRow("none") << "{}" << QStringList{ "No Tools Added", "", "Open Settings" };
        QTest::newRow("not an object") << "[1]" << QStringList{ "No Tools Added", "", "Open Settings" };
        // The tools are written as b, a and one without a name, and the menu must list a and b:
        // sorted by name, with the nameless one left out.
        QTest::newRow("sorted, empty name skipped")
            << R"({"b":"x","a":"y","":"z"})" << QStringList{ "a", "b" };
    }
    void toolsMenu()
    {
        QFETCH(QString, tools);
        QFETCH(QStringList, entries);
        makeInstance(false);
        openPage(0);
        // Set after the page has opened, so the menu must be built from the current setting and
        // not from one read when the page was made.
        m_global->set("WorldTools", tools);
        QStringList texts;
        for (QAction* entry : m_page->toolsMenuForTests()->actions())
            texts << entry->text();
        QCOMPARE(texts, entries);
        // The placeholder is there to be read, so it must be disabled. The rows with real tools
        // skip this check.
        if (entries.first() == "No Tools Added")
            QVERIFY(!m_page->toolsMenuForTests()->actions().first()->isEnabled());
    }

    void runTool_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain") << "world";
        // The path is put into the command in place of the variable and has to stay one argument.
        // If it were split at its spaces, touch would get several paths and no marker would appear
        // in "My Good World".
        QTest::newRow("spaces") << "My Good World";
    }
    void runTool()
    {
        QFETCH(QString, folder);
        makeInstance(false);
        makeWorldFolder(m_saves, folder, levelDat("W"));
        m_global->set("WorldTools", R"({"Mark":"touch ${WORLD_PATH}/marker"})");
        openPage(1);
        select({ 0 });
        m_page->toolsMenuForTests()->actions().first()->trigger();
        // The tool runs as a process of its own, so its file is waited for.
        QTRY_VERIFY(QFileInfo::exists(m_saves + "/" + folder + "/marker"));
    }

    void toolFailures_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "" << "Invalid command" << "The tool command is empty.";
        QTest::newRow("missing program") << "/nonexistent/tool-xyz" << "Tool failed to start!"
                                         << "The tool could not be started.\nError: ";
    }
    void toolFailures()
    {
        QFETCH(QString, command);
        QFETCH(QString, title);
        QFETCH(QString, text);
        makeInstance(false);
        makeWorldFolder(m_saves, "w", levelDat("W"));
        // The command is pasted into the JSON as it stands. A new row whose command holds a quote
        // or a backslash has to bring it already escaped.
        m_global->set("WorldTools", QString(R"({"T":"%1"})").arg(command));
        openPage(1);
        select({ 0 });
        DialogAnswers answers;
        // Answers are looked up by the title of the box, so the expected title also serves as the
        // key.
        answers.answers[title] = QMessageBox::Ok;
        m_page->toolsMenuForTests()->actions().first()->trigger();
        const QList<SeenDialog> seen = answers.boxes();
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].title, title);
        // Only the beginning is compared, because the reason reported by the system follows
        // "Error: " and differs between machines.
        QVERIFY2(seen[0].text.startsWith(text), qPrintable(seen[0].text));
        QTRY_VERIFY(answers.allClosed());
    }

    void dataPacksDialog_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<bool>("opens");
        // With the game stopped no question is asked, so the answer in this row is never used.
        QTest::newRow("game stopped") << false << QMessageBox::NoButton << true;
        QTest::newRow("running, yes") << true << QMessageBox::Yes << true;
        QTest::newRow("running, no") << true << QMessageBox::No << false;
    }
    void dataPacksDialog()
    {
        QFETCH(bool, running);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(bool, opens);
        makeInstance(false);
        makeWorldFolder(m_saves, "a", levelDat("<i>Alpha</i>"));
        makeWorldFolder(m_saves, "b", levelDat("Beta"));
        // World a gets one data pack and world b not even a datapacks folder. The end of the test
        // relies on that, as it checks that opening the window for b makes the folder.
        QVERIFY(TestFiles::write(m_saves + "/a/datapacks/Towers/pack.mcmeta",
                                 R"({"pack":{"pack_format":48,"description":"towers"}})"));
        openPage(2);
        // The row of world a, found by elimination as the order is not assumed: if row 0 shows
        // "Beta", a is in row 1. With two rows, 1 - row is then the row of b.
        const int row = view()->model()->index(0, 0).data(WorldList::LevelNameRole).toString() == "Beta" ? 1 : 0;
        select({ row });
        QVERIFY(action("actionData_Packs")->isEnabled());
        m_instance->setRunning(running);
        DialogAnswers answers;
        answers.answers["Manage Data Packs"] = answer;
        action("actionData_Packs")->trigger();
        QTRY_VERIFY(answers.allClosed());
        // Stopped again before the window is opened a second time below, so that no question comes
        // in between.
        m_instance->setRunning(false);
        const QList<SeenDialog> seen = answers.boxes();
        QCOMPARE(seen.size(), running ? 1 : 0);
        if (running)
            QCOMPARE(seen[0].title, QStringLiteral("Manage Data Packs"));

        auto* dialog = shownDataPacks();
        QCOMPARE(dialog != nullptr, opens);
        if (!opens)
            return;
        // The world's name is plain text in a window title; it is shown as saved.
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Data packs for <i>Alpha</i>"));
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QVERIFY(dialog->isVisible());
        // Wide enough for the list's columns beside the details, as far as the screen allows.
        const int room = dialog->screen()->availableGeometry().width();
        // On a screen with 1920 of free width at least 1000 is asked for, and on one with 800 at
        // least 800.
        QVERIFY2(dialog->width() >= std::min(1000, room), qPrintable(QString::number(dialog->width())));
        auto* inner = dialog->findChild<DataPackPage*>();
        QVERIFY(inner);
        auto* packs = inner->findChild<QTreeView*>("treeView");
        QVERIFY(packs);
        QTRY_COMPARE(packs->model()->rowCount(), 1);

        // Close through the button box: the geometry is kept for the next dialog.
        dialog->setGeometry(dialog->x(), dialog->y(), 960, 700);
        // Turns null when the dialog is destroyed, which lets the test see that closing deletes
        // the window and does not merely hide it.
        QPointer<QDialog> first(dialog);
        auto* close = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close);
        QVERIFY(close);
        close->click();
        // Not polled: the geometry has to be stored by the time the click returns.
        QVERIFY(!m_global->get("DataPackDownloadGeometry").toByteArray().isEmpty());
        QTRY_VERIFY(!first);

        // The other world's folder is made when missing, and the saved size holds.
        select({ 1 - row });
        action("actionData_Packs")->trigger();
        dialog = shownDataPacks();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Data packs for Beta"));
        // The size set on the first dialog, carried over although this one is for another world.
        QCOMPARE(dialog->size(), QSize(960, 700));
        QVERIFY(QFileInfo(m_saves + "/b/datapacks").isDir());
        dialog->reject();
    }

    // Dropped on the page.
    void dropOn(const QList<QUrl>& urls)
    {
        // Takes an argument, so Qt Test does not run it as a test although it stands among the
        // slots. The data lives on this function's stack, so the page must take the addresses
        // during the drop and not keep the pointer for later work.
        QMimeData mime;
        mime.setUrls(urls);
        // A drop is announced by an enter event, and accepting that is how the page says it will
        // take the data. Both go to the viewport, where an item view receives its drag events.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view()->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view()->viewport(), &drop);
        QVERIFY(drop.isAccepted());
    }

    // What a drop cannot take is told in the page, each file with why.
    void refusedDropsAreTold_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("told");
        QTest::newRow("not a world") << "not a world" << "x.zip is not a Minecraft world: it holds no level.dat.";
        // The zip does hold a level.dat, so it passes as a world and is refused for the entry that
        // climbs out of its folder.
        QTest::newRow("entry outside") << "entry outside" << "outside of the target path";
        QTest::newRow("fifo") << "fifo" << "x.zip: it is neither a regular file nor a folder.";
        QTest::newRow("zero link") << "zero link" << "x.zip: it is neither a regular file nor a folder.";
        QTest::newRow("web address") << "web" << "https://example.org/x.zip: not a file on this computer";
        QTest::newRow("folder without level.dat") << "folder" << "x is not a Minecraft world: it holds no level.dat.";
    }
    void refusedDropsAreTold()
    {
        QFETCH(QString, kind);
        QFETCH(QString, told);
        makeInstance(false);
        openPage(0);
        const QString file = kind == "folder" ? "x" : "x.zip";
        // Each row gets a folder of its own named after its tag, such as
        // "drops-entry_outside/x.zip", so the file can keep the short name that the messages
        // quote.
        const QString source = m_dir.filePath(QString("drops-%1/%2").arg(QTest::currentDataTag(), file).replace(' ', '_'));
        QDir().mkpath(QFileInfo(source).absolutePath());
        QUrl url = QUrl::fromLocalFile(source);
        if (kind == "folder")
            QVERIFY(TestFiles::write(source + "/notes.txt", "x"));
        else if (kind == "not a world")
            QVERIFY(Fixture::write(source, { Fixture::file("other.txt", "x") }));
        else if (kind == "entry outside")
            QVERIFY(Fixture::write(source, { Fixture::file("W/level.dat", levelDat("Evil")), Fixture::file("W/../../../escape", "x") }));
        else if (kind == "web")
            url = QUrl("https://example.org/x.zip");
        else
            QVERIFY(TestFiles::plant(source, kind));
        auto* notice = m_page->findChild<QLabel*>("worldsNotice");
        QVERIFY(notice);
        // Checked before the drop, so a notice seen afterwards must come from it.
        QVERIFY(notice->isHidden());
        dropOn({ url });
        QTRY_VERIFY(notice->isVisible());
        // Some rows hold just a part of the message, so the text is searched rather than compared
        // whole.
        QVERIFY2(notice->text().contains(told), qPrintable(notice->text()));
        // The notice quotes names of dropped files, and as plain text any markup in such a name is
        // shown and not rendered.
        QCOMPARE(notice->textFormat(), Qt::PlainText);
        // Nothing may be left of a refused world, not even entries unpacked before the refusal. It
        // is polled because clearing up may end after the notice appears.
        QTRY_COMPARE(TestFiles::tree(m_saves), QStringList());
        QCOMPARE(view()->model()->rowCount(), 0);
    }

    // A dropped world zip unpacks, and a dropped world folder is copied, on a
    // worker behind a progress window: the drop returns before anything
    // lands, and it lands later.
    void droppedWorldLandsOffTheWindow_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("zip") << false;
        QTest::newRow("folder") << true;
    }
    void droppedWorldLandsOffTheWindow()
    {
        QFETCH(bool, folder);
        makeInstance(false);
        openPage(0);
        const QString source = m_dir.filePath(folder ? "drops-sound/W" : "drops-sound/w.zip");
        QDir().mkpath(QFileInfo(source).absolutePath());
        if (folder) {
            // The level is named "Sound" while the source is called W or w.zip, and the world is
            // expected under "Sound" in the saves folder, so its name there has to come from the
            // level.
            makeWorldFolder(QFileInfo(source).absolutePath(), "W", levelDat("Sound"));
            QVERIFY(TestFiles::write(source + "/region/r.mca", "r"));
        } else {
            QVERIFY(Fixture::write(source, { Fixture::file("W/level.dat", levelDat("Sound")), Fixture::file("W/region/r.mca", "r") }));
        }
        // The drop must hand the work over and return without waiting for it in an event loop of
        // its own. The next check, that nothing has landed, holds for the same reason.
        QVERIFY(!spinsEventLoop([&] { dropOn({ QUrl::fromLocalFile(source) }); }));
        QVERIFY(!QFileInfo::exists(m_saves + "/Sound"));
        // An unpacking can be cancelled; a copy, as every world copy, cannot.
        auto* skip = m_page->findChild<QPushButton*>("skipButton");
        QVERIFY(skip);
        if (!folder)
            QCOMPARE(skip->text(), QString("Cancel"));
        QTRY_COMPARE(view()->model()->rowCount(), 1);
        // The region file shows that the whole world arrived and not just its level.dat.
        QVERIFY(QFileInfo::exists(m_saves + "/Sound/region/r.mca"));
        QVERIFY(m_page->findChild<QLabel*>("worldsNotice")->isHidden());
    }

    void resetIconAndSeed()
    {
        makeInstance(false);
        // The seed is negative and too large for 32 bits, so a conversion that narrows it or drops
        // the sign would show in the copied text.
        makeWorldFolder(m_saves, "a", levelDat("Alpha", 0, 1700000000000, -1234567890123));
        makeWorldFolder(m_saves, "b", levelDat("Beta"));
        openPage(2);
        const int row = view()->model()->index(0, 0).data(WorldList::LevelNameRole).toString() == "Alpha" ? 0 : 1;
        select({ row });
        // No world has a picture yet, so there is nothing to reset.
        QVERIFY(!action("actionReset_Icon")->isEnabled());
        action("actionCopy_Seed")->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("-1234567890123"));
        QImage icon(8, 8, QImage::Format_RGB32);
        icon.fill(Qt::red);
        QVERIFY(icon.save(m_saves + "/a/icon.png"));
        action("actionRefresh")->trigger();
        // The refresh reads the folder later, so the test waits until the row knows its picture.
        // The world is then selected afresh before the action is looked at again.
        QTRY_VERIFY(!view()->model()->index(row, 0).data(WorldList::IconPathRole).toString().isEmpty());
        select({ row });
        QVERIFY(action("actionReset_Icon")->isEnabled());
        action("actionReset_Icon")->trigger();
        // Checked without waiting: the picture must be off the disk when the action returns.
        QVERIFY(!QFileInfo::exists(m_saves + "/a/icon.png"));
    }
};

// Makes a QApplication, which the widgets need, and runs the slots one after another. The
// generated file is included because the class with Q_OBJECT is defined here and not in a header.
QTEST_MAIN(WorldListPageTest)
#include "WorldListPageTest.moc"
