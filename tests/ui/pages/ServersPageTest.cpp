/*
 * Drives the servers page of a game instance through its widgets and actions, and checks the
 * server list, servers.dat, the message boxes and the recorded launches that result. Before each
 * test, init builds an instance in a folder of its own and installs a launch hook and a name
 * lookup that stay in force until cleanup. Most tests then let makePage write servers.dat and open
 * a page on it, select rows, trigger actions and read the page's model. Where saving matters, the
 * test destroys the page first and loads the file with a second ServersModel.
 */
#include "InstalledUiServices.h"
#include "FakeServerNameLookup.h"
#include "DialogAnswers.h"
#include "NestedLoop.h"
#include "RecordingLaunchHook.h"
#include "TestStatusServer.h"
#include "WorldFixtures.h"
#include "game/GameFixtures.h"

#include "content/worlds/ServersModel.h"
#include "launch/MinecraftTarget.h"
#include "ui/InstanceLaunchHook.h"
#include "ui/pages/instance/ServersPage.h"
#include "ui/widgets/WideBar.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using namespace WorldFixtures;


class ServersPageTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Must outlive m_instance, which is built from its raw pointer. cleanup resets the instance,
    // so init can replace these settings with no instance left on the old ones.
    std::unique_ptr<INISettingsObject> m_global;
    std::unique_ptr<MinecraftInstance> m_instance;
    // Shared by all tests in the class, so init empties its list of launches each time.
    RecordingLaunchHook m_hook;
    std::unique_ptr<InstanceLaunchHook::Scoped> m_hookInstalled;
    // m_lookupInstalled is given a raw pointer to this object, so this one has to be the last of
    // the two to go.
    std::unique_ptr<FakeServerNameLookup> m_lookup;
    std::unique_ptr<ServerNameLookup::Scoped> m_lookupInstalled;
    QString m_game;

    // Each pair is a server's name and its address. The file is written before the page is built
    // and opened, so the page starts with exactly these entries. The page uses m_instance by raw
    // pointer; as a local of the test it is gone before cleanup resets the instance.
    std::unique_ptr<ServersPage> makePage(const QList<QPair<QString, QString>>& servers)
    {
        TestFiles::write(m_game + "/servers.dat", serversFile(servers));
        auto page = std::make_unique<ServersPage>(m_instance.get(), ServersPage::Services{ .launchHook = installedUiServices().launchHook });
        page->opened();
        return page;
    }

    // Searches the whole tree below the page by object name. A missing child aborts the test
    // program, so callers use the result without a null check.
    template <class T>
    static T* child(QObject* page, const char* name)
    {
        T* found = page->findChild<T*>(name);
        if (!found)
            qFatal("no child %s", name);
        return found;
    }

    // Makes the given rows the whole selection and the last of them the current row. With { 0, 2
    // }, row 0 clears and selects, row 2 is added, and row 2 ends up current. An empty list leaves
    // nothing selected.
    static void select(ServersPage* page, const QList<int>& rows)
    {
        auto* view = child<QTreeView>(page, "serversView");
        view->selectionModel()->clearSelection();
        bool first = true;
        for (int row : rows) {
            view->selectionModel()->setCurrentIndex(view->model()->index(row, 0),
                                                    (first ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select) |
                                                        QItemSelectionModel::Rows);
            first = false;
        }
    }

    // Reads the model and not the view, so the result is in list order whatever is selected.
    static QStringList names(ServersPage* page)
    {
        QStringList out;
        for (int row = 0; row < page->model()->rowCount(); ++row)
            out.append(page->model()->serverAt(row)->name);
        return out;
    }

private slots:
    void init()
    {
        // m_dir is shared by all tests; the function name in the path keeps one test's servers.dat
        // out of the next one's instance.
        const QString root = m_dir.filePath(QString("inst-%1").arg(QTest::currentTestFunction()));
        QDir().mkpath(root);
        m_global = game_fixtures::makeGlobalSettings(m_dir.filePath("global.cfg"));
        m_instance = game_fixtures::makeInstance(m_global.get(), root);
        m_game = m_instance->gameRoot();
        QDir().mkpath(m_game);
        m_hook.launches.clear();
        m_hookInstalled = std::make_unique<InstanceLaunchHook::Scoped>(&m_hook);
        m_lookup = std::make_unique<FakeServerNameLookup>();
        // Lets the fake answer for the loopback address, which onlineCountFromTheLoopbackServer
        // puts in its server entry.
        m_lookup->hosts.insert("127.0.0.1", { false, { QHostAddress(QHostAddress::LocalHost) } });
        m_lookupInstalled = std::make_unique<ServerNameLookup::Scoped>(m_lookup.get());
    }

    // Qt Test runs this after each test, failed ones included. The installed lookup is released
    // before the fake it points to.
    void cleanup()
    {
        m_instance.reset();
        m_hookInstalled.reset();
        m_lookupInstalled.reset();
        m_lookup.reset();
    }

    // With an empty list nothing can be selected, so Join is off while Refresh stays on.
    void answersAsAPage()
    {
        auto page = makePage({});
        QCOMPARE(page->id(), QString("servers"));
        QCOMPARE(page->displayName(), QString("Servers"));
        QCOMPARE(page->helpPage(), QString("Servers-management"));
        QCOMPARE(page->objectName(), QString("ServersPage"));
        QCOMPARE(child<QAction>(page.get(), "actionMove_Up")->text(), QString("Move Up"));
        QCOMPARE(child<QComboBox>(page.get(), "resourceComboBox")->itemText(2), QString("Never download"));
        QVERIFY(child<QAction>(page.get(), "actionRefresh")->isEnabled());
        QVERIFY(!child<QAction>(page.get(), "actionJoin")->isEnabled());
    }

    // With no row selected by the test, the new server goes to the top and its name shows in the
    // edit line. With row 2 (B) selected it goes right below, to row 3, and becomes the current
    // row, so Join is available at once.
    void addPlacesTheNewServer()
    {
        auto page = makePage({ { "A", "a" }, { "B", "b" } });
        child<QAction>(page.get(), "actionAdd")->trigger();
        QCOMPARE(names(page.get()), (QStringList{ "Minecraft Server", "A", "B" }));
        QCOMPARE(child<QLineEdit>(page.get(), "nameLine")->text(), QString("Minecraft Server"));
        select(page.get(), { 2 });
        child<QAction>(page.get(), "actionAdd")->trigger();
        QCOMPARE(names(page.get()).last(), QString("Minecraft Server"));
        QCOMPARE(child<QTreeView>(page.get(), "serversView")->currentIndex().row(), 3);
        QVERIFY(child<QAction>(page.get(), "actionJoin")->isEnabled());
    }

    // Moving, joining and editing need a single row, so two selected rows switch them off. Remove
    // works on several and stays on.
    void twoRowsSelected()
    {
        auto page = makePage({ { "A", "a" }, { "B", "b" }, { "C", "c" } });
        select(page.get(), { 0, 2 });
        for (const char* name : { "actionMove_Up", "actionMove_Down", "actionJoin" })
            QVERIFY2(!child<QAction>(page.get(), name)->isEnabled(), name);
        QVERIFY(!child<QLineEdit>(page.get(), "nameLine")->isEnabled());
        QVERIFY(!child<QComboBox>(page.get(), "resourceComboBox")->isEnabled());
        QVERIFY(child<QAction>(page.get(), "actionRemove")->isEnabled());
        DialogAnswers answers;
        answers.answers["Confirm Removal"] = QMessageBox::No;
        child<QAction>(page.get(), "actionRemove")->trigger();
        QCOMPARE(answers.boxes().size(), 1);
        QVERIFY(answers.boxes().first().text.contains("You are about to remove the 2 selected servers.This is permanent"));
        // The answer takes effect through the event loop. Without this wait the row count could be
        // checked before No had been handled, and would prove nothing.
        QTRY_VERIFY(answers.allClosed());
        QCOMPARE(page->model()->rowCount(), 3);
        // Activating a row does not join while two are selected.
        emit child<QTreeView>(page.get(), "serversView")->activated(page->model()->index(0, 0));
        QVERIFY(m_hook.launches.isEmpty());
    }

    // Rows 1 and 3 go from a list of five. If row 1 went first, "3" would move up to row 2 and row
    // 3 would hold "4", so the wrong server would follow; the expected rest of "0", "2", "4" shows
    // that this does not happen.
    void removesFromTheBottomAndWritesOnce()
    {
        auto page = makePage({ { "0", "a" }, { "1", "b" }, { "2", "c" }, { "3", "d" }, { "4", "e" } });
        // A minute's delay keeps the timed save from running during the test, so the list is still
        // dirty after the removal and the write has to come from destroying the page.
        page->model()->setSaveDelayForTests(60000);
        select(page.get(), { 1, 3 });
        DialogAnswers answers;
        answers.answers["Confirm Removal"] = QMessageBox::Yes;
        // The action has to return while the question is still open, without a nested event loop.
        // The removal therefore comes later and is waited for.
        QVERIFY(!spinsEventLoop([&page] { child<QAction>(page.get(), "actionRemove")->trigger(); }));
        QTRY_COMPARE(names(page.get()), (QStringList{ "0", "2", "4" }));
        QVERIFY(page->model()->isDirty());
        page.reset();
        ServersModel reread(m_game, nullptr);
        reread.load();
        QCOMPARE(reread.rowCount(), 3);
        QCOMPARE(reread.serverAt(1)->name, QString("2"));
    }

    // A server's name may look like markup. The box must use plain text, since a rich text box
    // would render the tag and try to load the image instead of showing the name.
    void removalQuestionShowsNamesAsText()
    {
        auto page = makePage({ { "<img src=\"/dev/zero\">", "a" } });
        select(page.get(), { 0 });
        DialogAnswers answers;
        answers.answers["Confirm Removal"] = QMessageBox::No;
        child<QAction>(page.get(), "actionRemove")->trigger();
        QCOMPARE(answers.boxes().size(), 1);
        QCOMPARE(answers.boxes().first().format, Qt::PlainText);
        QVERIFY(answers.boxes().first().text.startsWith("You are about to remove \"<img src=\"/dev/zero\">\".\nThis is permanent"));
        QTRY_VERIFY(answers.allClosed());
        QCOMPARE(page->model()->rowCount(), 1);
    }

    // The servers asked about are the ones that go, though the list changed
    // while the question was open.
    // The context menu pops up and returns; it goes once closed.
    void contextMenuPopsUp()
    {
        auto page = makePage({ { "A", "a" } });
        page->show();
        auto* view = child<QTreeView>(page.get(), "serversView");
        QVERIFY(!spinsEventLoop([view] { emit view->customContextMenuRequested(QPoint(1, 1)); }));
        // The pointer turns null when the menu is deleted, which is how the last check sees that
        // it is gone.
        QPointer<QMenu> menu = page->findChild<QMenu*>();
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(menu->actions().contains(child<QAction>(page.get(), "actionRemove")));
        menu->close();
        QTRY_VERIFY(!menu);
    }

    // Server "1" is at row 1 when the question opens and at row 2 when it is answered. Removing by
    // the remembered row would take "0" instead. Four servers less one leaves three: the added
    // one, "0" and "2".
    void removalTakesTheServersAskedAbout()
    {
        auto page = makePage({ { "0", "a" }, { "1", "b" }, { "2", "c" } });
        page->model()->setSaveDelayForTests(60000);
        select(page.get(), { 1 });
        child<QAction>(page.get(), "actionRemove")->trigger();
        // The trigger has returned with the box still open, so the test can change the list before
        // it answers.
        QPointer<QMessageBox> box = page->findChild<QMessageBox*>();
        QVERIFY(box);
        // A server added above moves the one asked about down a row.
        page->model()->addServer(0);
        box->done(QMessageBox::Yes);
        QTRY_VERIFY(!box);
        QCOMPARE(page->model()->rowCount(), 3);
        QVERIFY(!names(page.get()).contains("1"));
        QVERIFY(names(page.get()).contains("0"));
    }

    // The selection has to travel with the moved server. After the first Move Down, A is at the
    // bottom, and the second one changes nothing. Had the selection stayed on row 0, it would have
    // moved B and given A, B again.
    void movesAtTheEdgesChangeNothing()
    {
        auto page = makePage({ { "A", "a" }, { "B", "b" } });
        select(page.get(), { 0 });
        child<QAction>(page.get(), "actionMove_Up")->trigger();
        QCOMPARE(names(page.get()), (QStringList{ "A", "B" }));
        child<QAction>(page.get(), "actionMove_Down")->trigger();
        QCOMPARE(names(page.get()), (QStringList{ "B", "A" }));
        child<QAction>(page.get(), "actionMove_Down")->trigger();
        QCOMPARE(names(page.get()), (QStringList{ "B", "A" }));
    }

    void runningInstanceLocksThePage()
    {
        auto page = makePage({ { "A", "a" } });
        select(page.get(), { 0 });
        QVERIFY(child<QAction>(page.get(), "actionJoin")->isEnabled());
        // The checks below follow without waiting, so the page has to react to the change of state
        // before setRunning returns.
        m_instance->setRunning(true);
        for (const char* name : { "actionAdd", "actionRemove", "actionMove_Up", "actionMove_Down", "actionJoin" })
            QVERIFY2(!child<QAction>(page.get(), name)->isEnabled(), name);
        QVERIFY(!child<QLineEdit>(page.get(), "addressLine")->isEnabled());
        QVERIFY(child<QAction>(page.get(), "actionRefresh")->isEnabled());
        emit child<QTreeView>(page.get(), "serversView")->activated(page->model()->index(0, 0));
        QVERIFY(m_hook.launches.isEmpty());
        // The selected row was kept while the page was locked, so Join comes back without a new
        // selection.
        m_instance->setRunning(false);
        QVERIFY(child<QAction>(page.get(), "actionJoin")->isEnabled());
        QVERIFY(child<QAction>(page.get(), "actionAdd")->isEnabled());
    }

    // Activating a row joins like the action does. The address is split at the colon into the host
    // "play.example" and the port 25570, and the launch carries no account choice or offline name.
    void joinLaunchesOnlineWithTheTarget()
    {
        auto page = makePage({ { "A", "play.example:25570" } });
        select(page.get(), { 0 });
        emit child<QTreeView>(page.get(), "serversView")->activated(page->model()->index(0, 0));
        // A failed comparison returns from the test, so first() below is not reached with an empty
        // list.
        QCOMPARE(m_hook.launches.size(), 1);
        const RecordingLaunchHook::Launch& launch = m_hook.launches.first();
        QCOMPARE(launch.instance, m_instance.get());
        QCOMPARE(launch.mode, LaunchMode::Online);
        QCOMPARE(launch.target->address, QString("play.example"));
        QCOMPARE(launch.target->port, quint16(25570));
        QVERIFY(!launch.withAccount);
        QVERIFY(launch.offlineName.isEmpty());
    }

    // The line break survives the way through servers.dat into the model, and Join then opens a
    // message box instead of launching.
    void joinRefusesControlCharacters()
    {
        auto page = makePage({ { "A", "evil.example\n--demo" } });
        select(page.get(), { 0 });
        child<QAction>(page.get(), "actionJoin")->trigger();
        QVERIFY(m_hook.launches.isEmpty());
        QVERIFY(page->findChild<QMessageBox*>("joinRefused"));
    }

    void popupMenuCannotHideTheToolBar()
    {
        auto page = makePage({});
        // The caller owns the returned menu, and there may be none, hence the check before its
        // actions are read.
        std::unique_ptr<QMenu> menu(page->createPopupMenu());
        auto* bar = child<WideBar>(page.get(), "toolBar");
        if (menu)
            QVERIFY(!menu->actions().contains(bar->toggleViewAction()));
        std::unique_ptr<QMenu> context(bar->createContextMenu(page.get(), "Context menu"));
        QCOMPARE(context->actions().size(), 7);
        QVERIFY(context->actions().at(5)->isSeparator());
    }

    // Selecting a row fills the combo box from the entry. That must not count as an edit, or
    // merely looking at a server would rewrite the file; its bytes are compared to make sure.
    void selectingNeverDoesNotWrite()
    {
        // The file is built by hand because makePage can only give names and addresses, not the
        // texture setting.
        nbt::tag_compound e{ { "name", "N" }, { "ip", "n" }, { "acceptTextures", std::int8_t(0) } };
        nbt::tag_list list;
        list.pushBack(nbt::value(std::move(e)));
        const QByteArray contents = nbtBytes(nbt::tag_compound{ { "servers", nbt::value(std::move(list)) } });
        TestFiles::write(m_game + "/servers.dat", contents);
        ServersPage page(m_instance.get(), { .launchHook = installedUiServices().launchHook });
        page.opened();
        select(&page, { 0 });
        QCOMPARE(child<QComboBox>(&page, "resourceComboBox")->currentText(), QString("Never download"));
        QVERIFY(!page.model()->isDirty());
        QCOMPARE(TestFiles::read(m_game + "/servers.dat"), contents);
    }

    // The typed letters land behind the existing "A", giving "Abc". Index 1 of the combo box
    // stands for Always.
    void editsReachTheFile()
    {
        auto page = makePage({ { "A", "a" } });
        select(page.get(), { 0 });
        QTest::keyClicks(child<QLineEdit>(page.get(), "nameLine"), "bc");
        child<QComboBox>(page.get(), "resourceComboBox")->setCurrentIndex(1);
        QCOMPARE(page->model()->serverAt(0)->name, QString("Abc"));
        QCOMPARE(page->model()->serverAt(0)->acceptTextures, ServerListEntry::Always);
        // Destroying the page writes the pending edits, so the file can be read right after.
        page.reset();
        ServersModel reread(m_game, nullptr);
        reread.load();
        QCOMPARE(reread.serverAt(0)->name, QString("Abc"));
    }

    void onlineCountFromTheLoopbackServer()
    {
        TestStatusServer server;
        QVERIFY(server.listen());
        auto page = makePage({ { "Local", "127.0.0.1:" + QString::number(server.port()) } });
        QCOMPARE(page->model()->index(0, 2).data().toString(), QString("..."));
        // The placeholder "..." converts to 0, so this can only pass once the status server's
        // answer of 7 has arrived.
        QTRY_COMPARE(page->model()->index(0, 2).data().toInt(), 7);
    }
};

// The class is declared in a source file, so its moc output has to be included below for Q_OBJECT
// to link.
QTEST_MAIN(ServersPageTest)
#include "ServersPageTest.moc"
