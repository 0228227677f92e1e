/*
 * Drives the server browser dialog the way a user does, by selecting rows, typing in the search
 * field and clicking buttons found by their caption, then checks the rows, the stored data and the
 * recorded prompts and reports. Each test gets a fresh library of instances on disk and a fresh
 * status server on the local machine, while the fake prompts and the fake name lookup live as long
 * as the test object. Per-instance data (groups, extra servers) is read back from the feature
 * store, and launcher-wide data (watches, clipboard detection) from QSettings. Changes to the
 * feature store have to be settled with settleFeatureChanges() before they are checked.
 */
#include "studio/ServerBrowser.h"
#include "support/FeatureChanges.h"
#include "studio/StudioServices.h"
#include "studio/StudioPrompts.h"

#include "ServerFixtures.h"
#include "TestStatusServer.h"
#include "instances/FeatureStore.h"
#include "shell/ShellServices.h"
#include "shell/WatchService.h"
#include "studio/ServerRows.h"
#include "support/FakeServerNameLookup.h"
#include "support/FakeShellServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QDirIterator>
#include <QHeaderView>
#include <QJsonDocument>
#include <QClipboard>
#include <QGuiApplication>
#include <QHostAddress>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTreeWidget>

using Quorvale::Studio::ServerBrowser;
using studiofixtures::StudioInstances;

namespace {

// Compares the whole caption, including case, and gives null when no button has it. Callers click
// the result straight away, so the caption they pass must be one that the page's tool shows.
QPushButton* serverBrowserButton(QWidget* page, const QString& text)
{
    for (QPushButton* candidate : page->findChildren<QPushButton*>())
        if (candidate->text() == text)
            return candidate;
    return nullptr;
}

// Each row as its four column texts.
QList<QStringList> serverBrowserRowsOf(const ServerBrowser& page)
{
    // The columns are name, address, group, and instance or status. The last one holds the
    // instance name until a ping replaces it with a result.
    QList<QStringList> rows;
    for (int i = 0; i < page.list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = page.list->topLevelItem(i);
        rows.append({ item->text(0), item->text(1), item->text(2), item->text(3) });
    }
    return rows;
}

// Returned by value although QSettings cannot be copied: the object is built directly in the
// caller. QSettings objects on the same location in one process see each other's changes at once,
// so a fresh one per call reads what the page has just written.
QSettings serversStore()
{
    return QSettings(QStringLiteral("Quorvale"), QStringLiteral("Servers"));
}

// The shape of one entry in the "extraServers" array of an instance's features. Comparing whole
// objects also fails the test if the page stores a further key.
QJsonObject extraServer(const QString& name, const QString& address)
{
    return QJsonObject{ { "name", name }, { "address", address } };
}

}  // namespace

// QtTest runs init() and cleanup() around each data row, not just around each function. The _data
// functions run before init(), when m_library and m_server are still null, so rows can't use
// instance ids or the fake address.
class ServerBrowserTest : public QObject {
    Q_OBJECT

    std::unique_ptr<StudioInstances> m_library;
    // Members are destroyed in reverse order, so each scope goes before the fake it points to.
    // Keep m_prompts ahead of m_promptsScope and m_lookup ahead of m_lookupScope.
    studiofixtures::FakePrompts m_prompts;
    std::optional<Quorvale::Studio::StudioPrompts::Scoped> m_promptsScope;
    FakeServerNameLookup m_lookup;
    std::optional<ServerNameLookup::Scoped> m_lookupScope;
    std::unique_ptr<TestStatusServer> m_server;

    // Reads the port from the running server, so m_server must exist and be listening. Since
    // init() makes a new server each time, the address may differ from one test to the next.
    QString fakeAddress() const { return QStringLiteral("127.0.0.1:%1").arg(m_server->port()); }

    // alpha and beta, each with servers.dat entries, and gamma with none.
    void makeLibrary()
    {
        // Assignment alone would build the new library while the old one still existed; the reset
        // makes sure the old one is gone first.
        m_library.reset();
        m_library = std::make_unique<StudioInstances>(QStringList{ "alpha", "beta", "gamma" });
        // The fake address is stored in both alpha and beta under different names. This gives the
        // ping tests two rows with one address.
        m_library->writeServers("alpha", { { "Lobby", "lobby.example" }, { "Shared", fakeAddress() } });
        m_library->writeServers("beta", { { "Shared too", fakeAddress() }, { "Creative", "mc.example:25570" } });
        m_library->list()->loadList();
    }

    // Finds a row by its address column; occurrence counts from 0 among equal addresses. The count
    // drops on a matching row alone, because && skips the right side otherwise. With occurrence 1
    // the first match compares 1 and leaves 0, and the second match is returned.
    QTreeWidgetItem* rowOf(const ServerBrowser& page, const QString& address, int occurrence = 0)
    {
        for (int i = 0; i < page.list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = page.list->topLevelItem(i);
            if (item->text(1) == address && occurrence-- == 0)
                return item;
        }
        return nullptr;
    }
    // A missing row is recorded as a failure here and the helper returns before it could pass null
    // to setCurrentItem. The page's buttons then act on the row made current.
    void select(ServerBrowser& page, const QString& address, int occurrence = 0)
    {
        QTreeWidgetItem* item = rowOf(page, address, occurrence);
        QVERIFY(item);
        page.list->setCurrentItem(item);
    }

private slots:
    // Runs once, before any page is built, so each page that asks for StudioPrompts::get()
    // afterwards works with the installed fake.
    void initTestCase()
    {
        m_promptsScope.emplace(&m_prompts);
        m_lookup.hosts.insert("127.0.0.1", { false, { QHostAddress(QHostAddress::LocalHost) } });
        m_lookupScope.emplace(&m_lookup);
    }
    void init()
    {
        // The server has to listen before makeLibrary(), which writes its port into the
        // servers.dat entries of alpha and beta.
        m_server = std::make_unique<TestStatusServer>();
        QVERIFY(m_server->listen());
        m_server->setReply(TestStatusServer::statusPacket(R"({"players":{"online":3,"max":20}})"));
        makeLibrary();
        // The fake prompts outlive a single test, so leftover answers would feed the next one and
        // leftover questions would upset its counts.
        m_prompts.answers.clear();
        m_prompts.asked.clear();
        m_prompts.initialTexts.clear();
        m_prompts.offeredItems.clear();
    }
    void cleanup()
    {
        m_library.reset();
        m_server.reset();
    }

    void titlesAndControls_data()
    {
        // The tool number picks the title and the buttons. An id outside 36 to 40, here 12, gives
        // the same page as 40.
        QTest::addColumn<int>("tool");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("buttons");
        const QString ping = "PING SELECTED", add = "ADD ADDRESS", join = "JOIN SELECTED";
        QTest::newRow("36") << 36 << "Server groups" << QStringList{ ping, "SET GROUP", add, join, "DONE" };
        QTest::newRow("37") << 37 << "Server availability alerts" << QStringList{ ping, "TOGGLE AVAILABILITY ALERT", add, join, "DONE" };
        QTest::newRow("38") << 38 << "Server launch profiles" << QStringList{ ping, "ASSOCIATE SELECTED WITH INSTANCE", add, join, "DONE" };
        QTest::newRow("39") << 39 << "Clipboard server detection"
                            << QStringList{ ping, add, "REVIEW AND SAVE COPIED ADDRESS", join, "DONE" };
        QTest::newRow("40") << 40 << "Quick Join" << QStringList{ ping, add, join, "DONE" };
        QTest::newRow("other id") << 12 << "Quick Join" << QStringList{ ping, add, join, "DONE" };
    }
    void titlesAndControls()
    {
        QFETCH(int, tool);
        QFETCH(QString, title);
        QFETCH(QStringList, buttons);
        ServerBrowser page({ .studio = Quorvale::Studio::StudioServices::get(), .prompts = Quorvale::Studio::StudioPrompts::get() }, nullptr, nullptr, tool);
        QCOMPARE(page.windowTitle(), "Quorvale / " + title);
        QStringList shown;
        // The captions are compared as one list, so a button that is extra, missing or in another
        // place fails the test.
        for (QPushButton* candidate : page.findChildren<QPushButton*>())
            shown.append(candidate->text());
        QCOMPARE(shown, buttons);
        QCOMPARE(page.search->placeholderText(), "Search saved servers, groups and addresses");
        QCOMPARE(page.list->headerItem()->text(3), "Instance / status");
        // Tool 39 alone has a check box, the one that clipboardDetection() clicks.
        QCOMPARE(page.findChild<QCheckBox*>() != nullptr, tool == 39);
    }

    // End to end against the fake status server: one ping fills both rows of
    // an address that two instances keep, and a refill brings the names back.
    void onePingFillsBothRows()
    {
        ServerBrowser page({ .studio = Quorvale::Studio::StudioServices::get(), .prompts = Quorvale::Studio::StudioPrompts::get() }, nullptr, nullptr, 40);
        page.show();
        // Rows follow the instance list's order, each instance's servers in file order.
        QList<QStringList> expected;
        // Built by walking the library's own ids, so the test does not depend on the order in
        // which instances are listed. An id without a branch, such as gamma, adds no rows because
        // it has no servers.
        for (const QString& id : m_library->ids()) {
            if (id == "alpha")
                expected += QList<QStringList>{ { "Lobby", "lobby.example", "", "Alpha" }, { "Shared", fakeAddress(), "", "Alpha" } };
            else if (id == "beta")
                expected += QList<QStringList>{ { "Shared too", fakeAddress(), "", "Beta" }, { "Creative", "mc.example:25570", "", "Beta" } };
        }
        QCOMPARE(serverBrowserRowsOf(page), expected);
        // Opening the page must not contact a server; the one connection counted at the end has to
        // come from the click.
        QCOMPARE(m_server->connections(), 0);
        // Pings from the second of the two rows, so filling the first shows that results go by
        // address and not by the selected row.
        select(page, fakeAddress(), 1);
        serverBrowserButton(&page, "PING SELECTED")->click();
        // The reply arrives through the event loop, hence the wait. The 3 comes from "online" in
        // the reply set by init(). The other row is then read without waiting, so both must be
        // filled by the same result.
        QTRY_COMPARE(rowOf(page, fakeAddress(), 0)->text(3), "Online · 3 players");
        QCOMPARE(rowOf(page, fakeAddress(), 1)->text(3), "Online · 3 players");
        QCOMPARE(rowOf(page, "lobby.example")->text(3), "Alpha");
        QCOMPARE(m_server->connections(), 1);

        // The search refills the list from saved data. The expected rows carry "Alpha" and "Beta"
        // in the last column, so the ping result does not survive a refill.
        page.search->setText("shared");
        QList<QStringList> shared;
        for (const QStringList& row : std::as_const(expected)) {
            if (row.at(1) == fakeAddress())
                shared.append(row);
        }
        QCOMPARE(serverBrowserRowsOf(page), shared);
    }

    void failedPingShowsReasonInItsRowsOnly()
    {
        // Has to be set before the click, since the ping meets whatever mode the server is in. The
        // next test gets a new server, so nothing needs to be set back.
        m_server->setMode(TestStatusServer::Mode::CloseEarly);
        ServerBrowser page({ .studio = Quorvale::Studio::StudioServices::get(), .prompts = Quorvale::Studio::StudioPrompts::get() }, nullptr, nullptr, 40);
        page.show();
        select(page, fakeAddress());
        serverBrowserButton(&page, "PING SELECTED")->click();
        // Checks the start of the text alone, because the reason that follows depends on how the
        // connection failed.
        QTRY_VERIFY(rowOf(page, fakeAddress(), 1)->text(3).startsWith("Unavailable: "));
        QVERIFY(rowOf(page, fakeAddress(), 0)->text(3).startsWith("Unavailable: "));
        QCOMPARE(rowOf(page, "mc.example:25570")->text(3), "Beta");
    }

    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("addresses");
        // Here the typed text is lower case and the stored group "SURVIVAL" upper case; the
        // "MC.EXAMPLE" row tries it the other way round.
        QTest::newRow("lower case finds a capitalised group") << "survival" << QStringList{ "lobby.example" };
        QTest::newRow("inside a name") << "creat" << QStringList{ "mc.example:25570" };
        QTest::newRow("inside an address") << "MC.EXAMPLE" << QStringList{ "mc.example:25570" };
        // Matches across the join of name and address: "Lobby" and "lobby.example" read as "Lobby
        // lobby.example", which contains "lobby lobby".
        QTest::newRow("across name and address") << "lobby lobby" << QStringList{ "lobby.example" };
        QTest::newRow("instance names are not searched") << "Beta" << QStringList{};
        QTest::newRow("nothing") << "zzz" << QStringList{};
    }
    void search()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, addresses);
        // The entry with the number 5 stands for a damaged file: a group that is not a string must
        // not disturb the others.
        m_library->writeFeatures("alpha", { { "serverGroups", QJsonObject{ { "lobby.example", "SURVIVAL" }, { "other", 5 } } } });
        ServerBrowser page({ .studio = Quorvale::Studio::StudioServices::get(), .prompts = Quorvale::Studio::StudioPrompts::get() }, nullptr, nullptr, 36);
        page.search->setText(text);
        QStringList shown;
        for (const QStringList& row : serverBrowserRowsOf(page))
            shown.append(row.at(1));
        QCOMPARE(shown, addresses);
    }

    // The page keeps what it read between keystrokes; a file changed by
    // another writer since still shows at the next keystroke.
    void keystrokeShowsFilesChangedSince_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::newRow("servers.dat rewritten by the game")
            << "servers.dat" << QList<QStringList>{ { "Added", "added.example", "", "Alpha" } };
        QTest::newRow("group set by another writer")
            << "group" << QList<QStringList>{ { "Lobby", "lobby.example", "Added", "Alpha" } };
        QTest::newRow("extra server saved by another writer")
            << "extra" << QList<QStringList>{ { "Added", "added.example", "", "Alpha" } };
    }
    void keystrokeShowsFilesChangedSince()
    {
        QFETCH(QString, change);
        QFETCH(QList<QStringList>, rows);
        ServerBrowser page({ .studio = Quorvale::Studio::StudioServices::get(), .prompts = Quorvale::Studio::StudioPrompts::get() }, nullptr, nullptr, 36);
        // This first search makes the page read the files, so that there is something kept which
        // the change below can make out of date. The check after it makes sure that rows were
        // found.
        page.search->setText("a");
        QVERIFY(serverBrowserRowsOf(page).size() > 0);
        if (change == "servers.dat") {
            // Writes the full list again, the two old entries included, as the search for "added"
            // has to leave them out.
            m_library->writeServers("alpha", { { "Lobby", "lobby.example" }, { "Shared", fakeAddress() }, { "Added", "added.example" } });
        } else {
            // Neither store has the other's key. In the group case the row is found through its
            // group, since "added" is in neither its name nor its address.
            const QJsonObject store = change == "group"
                ? QJsonObject{ { "serverGroups", QJsonObject{ { "lobby.example", "Added" } } } }
                : QJsonObject{ { "extraServers", QJsonArray{ extraServer("Added", "added.example") } } };
            // Written past the store's own writer, which would drop the kept parse itself.
            QFile file(FeatureStore::filePath(m_library->root("alpha")));
            // Alpha has no feature file at this point, so its folder may have to be made first.
            QVERIFY(QDir().mkpath(QFileInfo(file).path()));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write(QJsonDocument(store).toJson()) > 0);
            // Closing flushes the buffered bytes; otherwise the next search could read an empty or
            // partial file.
            file.close();
        }
        // The text must differ from the earlier "a", because QLineEdit reports a change just when
        // its text really changes.
        page.search->setText("added");
        QCOMPARE(serverBrowserRowsOf(page), rows);
    }

    // A refill leaves no row current or selected, also when the row stays.
    void keystrokeLeavesNoRowSelected()
    {
        ServerBrowser page({ .studio = Quorvale::Studio::StudioServices::get(), .prompts = Quorvale::Studio::StudioPrompts::get() }, nullptr, nullptr, 40);
        page.show();
        select(page, "lobby.example");
        // Being current and being selected are separate states in Qt's item views, so both are set
        // here and both are checked after the refill.
        page.list->currentItem()->setSelected(true);
        page.search->setText("lobby");
        // The row for lobby.example still matches, so the lost selection comes from the refill and
        // not from the row going away.
        QCOMPARE(serverBrowserRowsOf(page).size(), 1);
        QCOMPARE(page.list->currentItem(), nullptr);
        QVERIFY(page.list->selectedItems().isEmpty());
    }

    // The columns fit their texts again when the list's font changes.
    void columnsFitANewFont()
    {
        ServerBrowser page({ .studio = Quorvale::Studio::StudioServices::get(), .prompts = Quorvale::Studio::StudioPrompts::get() }, nullptr, nullptr, 40);
        page.resize(1100, 600);
        page.show();
        // Waits for the first layout, so that the width taken as the starting point is a real one.
        QTRY_VERIFY(page.list->header()->sectionSize(1) > 0);
        const int before = page.list->header()->sectionSize(1);
        QFont larger = page.list->font();
        // The font grows three times but the column need only more than double, which leaves room
        // for padding that does not grow with the text.
        larger.setPointSizeF(larger.pointSizeF() * 3);
        page.list->setFont(larger);
        QTRY_VERIFY(page.list->header()->sectionSize(1) > before * 2);
    }

    // Rows laid out before the window first shows (a row chosen then) take
    // the theme's padding once it shows: they kept the height and column
    // widths measured before the theme styled the list.
    void rowsLaidOutEarlyTakeTheThemesPadding()
    {
        // The style sheet belongs to the whole application, so it is kept and put back for the
        // tests that follow. The inner block destroys the page before that happens.
        const QString before = qApp->styleSheet();
        qApp->setStyleSheet(QStringLiteral("QTreeView::item { padding:6px; min-height:22px; }"));
        {
            ServerBrowser page({ .studio = Quorvale::Studio::StudioServices::get(), .prompts = Quorvale::Studio::StudioPrompts::get() },
                               nullptr, nullptr, 40);
            QVERIFY(page.list->topLevelItemCount() > 0);
            // Choosing a row before show() makes the view lay out its rows early, which is the
            // case this test is about.
            page.list->setCurrentItem(page.list->topLevelItem(0));
            page.resize(1100, 600);
            page.show();
            QVERIFY(QTest::qWaitForWindowExposed(&page));
            const QTreeWidgetItem* first = page.list->topLevelItem(0);
            // 34 is the minimum height of 22 plus 6 of padding above and 6 below.
            QVERIFY2(QTest::qWaitFor([&] { return page.list->visualItemRect(first).height() >= 34; }),
                     qPrintable(QString::number(page.list->visualItemRect(first).height())));
            const int address = page.list->fontMetrics().horizontalAdvance(first->text(1));
            // The 12 is the padding of 6 on the left and 6 on the right; with less, the address
            // would be cut short.
            QVERIFY2(page.list->header()->sectionSize(1) >= address + 12,
                     qPrintable(QString("%1 for %2").arg(page.list->header()->sectionSize(1)).arg(address)));
        }
        qApp->setStyleSheet(before);
    }

    void setGroup_data()
    {
        // The optional tells two answers apart: no value means the prompt was cancelled, while an
        // empty string means it was confirmed with nothing in it.
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<QString>("group");
        QTest::newRow("new group") << std::optional<QString>("Friends") << "Friends";
        QTest::newRow("cancel keeps the group") << std::optional<QString>() << "Old";
        QTest::newRow("emptied field clears it") << std::optional<QString>("") << "";
    }
    void setGroup()
    {
        QFETCH(std::optional<QString>, answer);
        QFETCH(QString, group);
        // "tags" has nothing to do with groups. It is there to show that setting a group rewrites
        // the store without losing other keys.
        m_library->writeFeatures("beta", { { "serverGroups", QJsonObject{ { "mc.example:25570", "Old" } } }, { "tags", "kept" } });
        ServerBrowser page({ .studio = Quorvale::Studio::StudioServices::get(), .prompts = Quorvale::Studio::StudioPrompts::get() }, nullptr, nullptr, 36);
        select(page, "mc.example:25570");
        m_prompts.answers = { answer };
        serverBrowserButton(&page, "SET GROUP")->click();
        // The store and the row may be read once the change is settled; before that the old group
        // could still be there.
        QVERIFY(settleFeatureChanges());
        QCOMPARE(m_prompts.asked, QStringList{ "Server group" });
        // The prompt opens with the present group, so confirming without typing would leave it as
        // it is.
        QCOMPARE(m_prompts.initialTexts, QStringList{ "Old" });
        QCOMPARE(rowOf(page, "mc.example:25570")->text(2), group);
        const QJsonObject store = m_library->features("beta");
        QCOMPARE(Quorvale::Studio::serverGroup(store, "mc.example:25570"), group);
        QCOMPARE(store.value("tags").toString(), "kept");
    }

    void setGroupOfDeletedInstanceDoesNothing()
    {
        ServerBrowser page({ .studio = Quorvale::Studio::StudioServices::get(), .prompts = Quorvale::Studio::StudioPrompts::get() }, nullptr, nullptr, 36);
        select(page, "mc.example:25570");
        // Removed after the page has read its rows, so the selected row now points to an instance
        // that is gone. The click must notice this before it asks for a name.
        m_library->remove("beta");
        serverBrowserButton(&page, "SET GROUP")->click();
        QVERIFY(settleFeatureChanges());
        QVERIFY(m_prompts.asked.isEmpty());
    }

    void toggleAlert()
    {
        studiofixtures::DialogRecorder reports;
        // The address is listed twice on purpose: switching the alert off has to remove both
        // entries, or the server would still be watched.
        serversStore().setValue("watches", QStringList{ "lobby.example", "mc.example:25570", "lobby.example" });
        ServerBrowser page({ .studio = Quorvale::Studio::StudioServices::get(), .prompts = Quorvale::Studio::StudioPrompts::get() }, nullptr, nullptr, 37);
        select(page, "lobby.example");
        serverBrowserButton(&page, "TOGGLE AVAILABILITY ALERT")->click();
        QCOMPARE(serversStore().value("watches").toStringList(), QStringList{ "mc.example:25570" });
        serverBrowserButton(&page, "TOGGLE AVAILABILITY ALERT")->click();
        // Switching it on again appends at the end, so the order is now mc.example:25570, then
        // lobby.example. The extra parentheses keep the commas in the braces from splitting the
        // macro's arguments.
        QCOMPARE(serversStore().value("watches").toStringList(), (QStringList{ "mc.example:25570", "lobby.example" }));
        // Changes the list behind the open page. The next click must start from the stored list:
        // it removes the single entry and reports an empty list, where a remembered copy would
        // still have held mc.example:25570.
        serversStore().setValue("watches", QStringList{ "lobby.example" });
        serverBrowserButton(&page, "TOGGLE AVAILABILITY ALERT")->click();
        QCOMPARE(studiofixtures::reports(reports), (QList<QStringList>{ { "Availability alerts", "mc.example:25570" },
                                                      { "Availability alerts", "mc.example:25570\nlobby.example" },
                                                      { "Availability alerts", "No addresses are being monitored." } }));
    }

    // Tool 37 writes the watch list; the watch service pings the address on
    // its next cycle without anything being reopened.
    void watchReachesTheWatchService()
    {
        // The fake, its scope and the service are declared in this order so that they are
        // destroyed in the opposite one, the service first.
        FakeShellServices shell;
        Quorvale::ShellServices::Scoped shellScope(&shell);
        studiofixtures::DialogRecorder reports;
        Quorvale::Features::WatchService service(Quorvale::ShellServices::get());
        // A cycle with nothing on the watch list must contact nobody; this is the starting point
        // for the count below.
        service.checkWatches();
        QCOMPARE(m_server->connections(), 0);
        ServerBrowser page({ .studio = Quorvale::Studio::StudioServices::get(), .prompts = Quorvale::Studio::StudioPrompts::get() }, nullptr, nullptr, 37);
        select(page, fakeAddress());
        serverBrowserButton(&page, "TOGGLE AVAILABILITY ALERT")->click();
        QCOMPARE(serversStore().value("watches").toStringList(), QStringList{ fakeAddress() });
        // Switching the alert on stores the address but does not ping it; that is left to the next
        // cycle.
        QCOMPARE(m_server->connections(), 0);
        // The cycle is started by hand, so the test need not wait for a timer. The count and the
        // state are read after pending has emptied, when the ping is over.
        service.checkWatches();
        QTRY_VERIFY(service.pending.isEmpty());
        QCOMPARE(m_server->connections(), 1);
        QCOMPARE(service.states.value(fakeAddress()), true);
    }

    void associate_data()
    {
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QList<QStringList>>("reports");
        QTest::newRow("chosen") << std::optional<QString>("Beta [beta]") << "beta"
                                << QList<QStringList>{ { "Launch profile saved", "Beta" } };
        QTest::newRow("cancelled") << std::optional<QString>() << "" << QList<QStringList>{};
        // "Beta" is a name without the id in brackets, so it equals none of the offered labels and
        // must be treated like a cancelled prompt: nothing is saved or reported.
        QTest::newRow("no such choice") << std::optional<QString>("Beta") << "" << QList<QStringList>{};
    }
    void associate()
    {
        QFETCH(std::optional<QString>, answer);
        QFETCH(QString, profile);
        QFETCH(QList<QStringList>, reports);
        studiofixtures::DialogRecorder recorder;
        ServerBrowser page({ .studio = Quorvale::Studio::StudioServices::get(), .prompts = Quorvale::Studio::StudioPrompts::get() }, nullptr, nullptr, 38);
        select(page, "lobby.example");
        m_prompts.answers = { answer };
        serverBrowserButton(&page, "ASSOCIATE SELECTED WITH INSTANCE")->click();
        QCOMPARE(m_prompts.asked, QStringList{ "Launch profile" });
        QStringList offered;
        // Builds the labels the prompt should offer, in library order: the id "beta" becomes "Beta
        // [beta]". The id is part of the label so that a choice leads back to one instance.
        for (const QString& id : m_library->ids())
            offered.append(id.left(1).toUpper() + id.mid(1) + " [" + id + "]");
        QCOMPARE(m_prompts.offeredItems, QList<QStringList>{ offered });
        // An empty string is what serverProfile gives for an address with no saved profile.
        QCOMPARE(Quorvale::Studio::serverProfile("lobby.example"), profile);
        QCOMPARE(studiofixtures::reports(recorder), reports);
    }

    void join_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<bool>("deleteProfile");
        QTest::addColumn<QString>("launched");
        // Lobby belongs to alpha, so alpha is launched unless a profile names another instance. A
        // profile whose instance is deleted launches nothing and does not fall back to alpha.
        QTest::newRow("row's instance") << "" << false << "alpha";
        QTest::newRow("profile's instance") << "gamma" << false << "gamma";
        QTest::newRow("profile's instance deleted") << "gamma" << true << "";
    }
    void join()
    {
        QFETCH(QString, profile);
        QFETCH(bool, deleteProfile);
        QFETCH(QString, launched);
        if (!profile.isEmpty())
            Quorvale::Studio::setServerProfile("lobby.example", profile);
        ServerBrowser page({ .studio = Quorvale::Studio::StudioServices::get(), .prompts = Quorvale::Studio::StudioPrompts::get() }, nullptr, nullptr, 40);
        // The page has to be shown first, since its visibility afterwards tells whether joining
        // closed it.
        page.show();
        select(page, "lobby.example");
        // Deleted after the page is open, so the click itself has to find out that the profile's
        // instance is gone.
        if (deleteProfile)
            m_library->remove(profile);
        serverBrowserButton(&page, "JOIN SELECTED")->click();
        if (launched.isEmpty()) {
            // Nothing was launched, so the dialog stays open and the user can pick something else.
            // The checks after the return are for a launch that took place.
            QVERIFY(m_library->studio.calls.isEmpty());
            QVERIFY(page.isVisible());
            return;
        }
        QVERIFY(!page.isVisible());
        QCOMPARE(page.result(), int(QDialog::Accepted));
        QCOMPARE(m_library->studio.calls, QStringList{ "launch " + launched + " lobby.example" });
    }

    void actionsWithoutRowDoNothing()
    {
        studiofixtures::DialogRecorder reports;
        // Tool 39 is left out because its save button takes the address from the clipboard and
        // needs no row.
        for (int tool : { 36, 37, 38, 40 }) {
            ServerBrowser page({ .studio = Quorvale::Studio::StudioServices::get(), .prompts = Quorvale::Studio::StudioPrompts::get() }, nullptr, nullptr, tool);
            page.show();
            page.list->setCurrentItem(nullptr);
            for (QPushButton* candidate : page.findChildren<QPushButton*>()) {
                // ADD ADDRESS asks for its address and so works without a row. DONE does not act
                // on a row either.
                if (candidate->text() != "ADD ADDRESS" && candidate->text() != "DONE")
                    candidate->click();
            }
            QVERIFY(page.isVisible());
        }
        QVERIFY(m_prompts.asked.isEmpty());
        QVERIFY(reports.shown.isEmpty());
        QVERIFY(m_library->studio.calls.isEmpty());
        QCOMPARE(m_server->connections(), 0);
        // The key itself must be missing: even writing back an empty watch list would count as
        // having done something.
        QVERIFY(!serversStore().contains("watches"));
    }

    void refusedAddresses_data()
    {
        QTest::addColumn<QString>("address");
        // The first two rows lie just outside the valid port range, 1 to 65535.
        QTest::newRow("port 0") << "play.example:0";
        QTest::newRow("port 65536") << "play.example:65536";
        QTest::newRow("space") << "play example";
        QTest::newRow("slash") << "play.example/x";
        QTest::newRow("at") << "me@play.example";
        QTest::newRow("question mark") << "play.example?x";
        QTest::newRow("hash") << "play.example#x";
    }
    void refusedAddresses()
    {
        QFETCH(QString, address);
        studiofixtures::DialogRecorder reports;
        ServerBrowser page({ .studio = Quorvale::Studio::StudioServices::get(), .prompts = Quorvale::Studio::StudioPrompts::get() }, nullptr, m_library->instance("beta"), 40);
        // The second answer is there to be left over. A page that went on after the bad address
        // would use it, and the count of questions below would be 2.
        m_prompts.answers = { address, "Name" };
        serverBrowserButton(&page, "ADD ADDRESS")->click();
        QVERIFY(settleFeatureChanges());
        QCOMPARE(studiofixtures::reports(reports), (QList<QStringList>{ { "Invalid address", "Enter a hostname or IP address with an optional port from 1 to 65535." } }));
        QCOMPARE(m_prompts.asked.size(), 1);
        QVERIFY(!m_library->hasFeatures("beta"));
    }

    void addAddress_data()
    {
        QTest::addColumn<QString>("pageInstance");
        QTest::addColumn<QString>("stored");
        QTest::newRow("page's instance") << "beta" << "beta";
        // The empty id is a placeholder: the library does not exist yet when the rows are made, so
        // the test looks up the first instance itself.
        QTest::newRow("no instance: first of the list") << "" << "";
    }
    void addAddress()
    {
        QFETCH(QString, pageInstance);
        QFETCH(QString, stored);
        if (stored.isEmpty())
            stored = m_library->ids().first();
        ServerBrowser page({ .studio = Quorvale::Studio::StudioServices::get(), .prompts = Quorvale::Studio::StudioPrompts::get() }, nullptr, pageInstance.isEmpty() ? nullptr : m_library->instance(pageInstance), 40);
        // The blanks around both answers must be trimmed before saving. The name prompt already
        // suggests the trimmed address.
        m_prompts.answers = { " new.example:25600 ", " New server " };
        serverBrowserButton(&page, "ADD ADDRESS")->click();
        QVERIFY(settleFeatureChanges());
        QCOMPARE(m_prompts.asked, (QStringList{ "Server address", "Save server" }));
        QCOMPARE(m_prompts.initialTexts, (QStringList{ "", "new.example:25600" }));
        QCOMPARE(m_library->features(stored).value("extraServers").toArray(),
                 QJsonArray{ extraServer("New server", "new.example:25600") });
        QVERIFY(serverBrowserRowsOf(page).contains(QStringList{ "New server", "new.example:25600", "", stored.left(1).toUpper() + stored.mid(1) }));

        // Saving it again lists it twice.
        m_prompts.answers = { "new.example:25600", "Again" };
        serverBrowserButton(&page, "ADD ADDRESS")->click();
        QVERIFY(settleFeatureChanges());
        // Duplicates are kept: the same address under another name adds a second entry and does
        // not replace the first.
        QCOMPARE(m_library->features(stored).value("extraServers").toArray().size(), 2);
    }

    void addAddressStops_data()
    {
        QTest::addColumn<QList<std::optional<QString>>>("answers");
        QTest::addColumn<int>("questions");
        // One question means that the page stopped at the address, two that it stopped at the
        // name. A name of blanks counts as empty once it is trimmed.
        QTest::newRow("address cancelled") << QList<std::optional<QString>>{ std::nullopt } << 1;
        QTest::newRow("address empty") << QList<std::optional<QString>>{ QString() } << 1;
        QTest::newRow("name cancelled") << QList<std::optional<QString>>{ QString("ok.example"), std::nullopt } << 2;
        QTest::newRow("name emptied") << QList<std::optional<QString>>{ QString("ok.example"), QString("  ") } << 2;
    }
    void addAddressStops()
    {
        QFETCH(QList<std::optional<QString>>, answers);
        QFETCH(int, questions);
        ServerBrowser page({ .studio = Quorvale::Studio::StudioServices::get(), .prompts = Quorvale::Studio::StudioPrompts::get() }, nullptr, m_library->instance("alpha"), 40);
        m_prompts.answers = answers;
        serverBrowserButton(&page, "ADD ADDRESS")->click();
        QVERIFY(settleFeatureChanges());
        QCOMPARE(m_prompts.asked.size(), questions);
        // Giving up at either prompt must leave no trace; an instance without features must not
        // gain a store just because the button was clicked.
        QVERIFY(!m_library->hasFeatures("alpha"));
    }

    void addAddressWithoutInstances()
    {
        // Replaces the library that init() made with one that has no instances.
        m_library.reset();
        m_library = std::make_unique<StudioInstances>();
        ServerBrowser page({ .studio = Quorvale::Studio::StudioServices::get(), .prompts = Quorvale::Studio::StudioPrompts::get() }, nullptr, nullptr, 40);
        QCOMPARE(page.list->topLevelItemCount(), 0);
        m_prompts.answers = { "ok.example", "Name" };
        serverBrowserButton(&page, "ADD ADDRESS")->click();
        QVERIFY(settleFeatureChanges());
        // The address is still asked for, but with no instance to keep it the page stops before
        // asking for a name.
        QCOMPARE(m_prompts.asked.size(), 1);
        // There is no instance to ask about its features, so the whole library folder is searched
        // for a feature file, hidden ones included.
        QVERIFY(!QDirIterator(m_library->dir.path(), { "features.json" }, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories).hasNext());
    }

    // A copied address is shown and can be saved, but never contacted.
    void clipboardDetection()
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        // Set before the page is built, so the first check covers what the page reads when it
        // opens. The next text is set while it is open and must show up by itself, without the
        // blanks and line end.
        clipboard->setText("nothing to see");
        ServerBrowser page({ .studio = Quorvale::Studio::StudioServices::get(), .prompts = Quorvale::Studio::StudioPrompts::get() }, nullptr, nullptr, 39);
        page.show();
        QCOMPARE(page.clipboard->text(), "No server address detected in the clipboard.");
        clipboard->setText("  " + fakeAddress() + "\n");
        QCOMPARE(page.clipboard->text(), "Copied server: " + fakeAddress());

        auto* detect = page.findChild<QCheckBox*>();
        QCOMPARE(detect->text(), "Offer copied server addresses while the launcher runs");
        QVERIFY(!detect->isChecked());
        detect->click();
        QCOMPARE(serversStore().value("detectClipboard").toBool(), true);

        // One answer is enough, because the address comes from the clipboard and the name is the
        // sole question.
        m_prompts.answers = { "Copied" };
        serverBrowserButton(&page, "REVIEW AND SAVE COPIED ADDRESS")->click();
        QVERIFY(settleFeatureChanges());
        QCOMPARE(m_prompts.asked, QStringList{ "Save server" });
        QCOMPARE(m_prompts.initialTexts, QStringList{ fakeAddress() });
        QCOMPARE(m_library->features(m_library->ids().first()).value("extraServers").toArray(), QJsonArray{ extraServer("Copied", fakeAddress()) });
        // Gives a connection started by mistake the chance to reach the server; without this the
        // count could be 0 merely because it was read too early.
        QCoreApplication::processEvents();
        QCOMPARE(m_server->connections(), 0);

        detect->click();
        QCOMPARE(serversStore().value("detectClipboard").toBool(), false);
        // A second page reads the stored setting again, so it shows whether switching off was
        // saved and not just shown in the first page.
        ServerBrowser again({ .studio = Quorvale::Studio::StudioServices::get(), .prompts = Quorvale::Studio::StudioPrompts::get() }, nullptr, nullptr, 39);
        QVERIFY(!again.findChild<QCheckBox*>()->isChecked());
    }

    void copiedNonAddressIsRefused()
    {
        studiofixtures::DialogRecorder reports;
        // The blanks and the @ both rule this text out as an address.
        QGuiApplication::clipboard()->setText("see you @ spawn");
        ServerBrowser page({ .studio = Quorvale::Studio::StudioServices::get(), .prompts = Quorvale::Studio::StudioPrompts::get() }, nullptr, nullptr, 39);
        serverBrowserButton(&page, "REVIEW AND SAVE COPIED ADDRESS")->click();
        QVERIFY(settleFeatureChanges());
        // titles() gives the full window title with its "Quorvale / " prefix, while the lists from
        // reports() elsewhere in these tests go without it.
        QCOMPARE(reports.titles(), QStringList{ "Quorvale / Invalid address" });
        QVERIFY(m_prompts.asked.isEmpty());
    }
};

// The pages are widgets and need the QApplication that this macro sets up in a Qt Widgets build.
// The moc include after it is required because a class with Q_OBJECT is defined in a source file.
QTEST_MAIN(ServerBrowserTest)
#include "ServerBrowserTest.moc"
