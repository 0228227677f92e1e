/*
 * Runs the watch service against a local status server and checks which notices it raises. Watched
 * addresses and switches go in through QSettings in a temporary directory; results come out as the
 * service's states, its set of pending pings and the notices recorded by the fake shell services.
 * Before each test the stored settings and notices are cleared and a new server and service are
 * made, so no state carries over. Pings are asynchronous, so a test has to wait for the pending
 * set to empty before it judges a cycle.
 */
#include "shell/WatchService.h"

#include "support/FakeServerNameLookup.h"
#include "support/FakeShellServices.h"
#include "TestStatusServer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHostAddress>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class WatchServiceTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_config;
    FakeShellServices m_services;
    // Declared after the fake it installs, so it is destroyed first and never refers to a dead
    // object. The lookup pair below follows the same order.
    std::unique_ptr<Quorvale::ShellServices::Scoped> m_installed;
    FakeServerNameLookup m_lookup;
    std::unique_ptr<ServerNameLookup::Scoped> m_lookupInstalled;
    std::unique_ptr<TestStatusServer> m_server;
    std::unique_ptr<Quorvale::Features::WatchService> m_service;

    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_server->port()); }
    static void setStore(const QString& app, const QString& key, const QVariant& value)
    {
        QSettings(QStringLiteral("Quorvale"), app).setValue(key, value);
    }
    // Tests call this when the service already exists: the list is read at check time, not at
    // construction.
    void watch(const QStringList& entries) { setStore("Servers", "watches", entries); }
    void answerWith(TestStatusServer::Mode mode)
    {
        m_server->setMode(mode);
        m_server->setReply(TestStatusServer::statusPacket(R"({"players":{"online":2}})"));
    }
    // One cycle, until every ping of it has ended.
    void cycle()
    {
        m_service->checkWatches();
        QTRY_VERIFY(m_service->pending.isEmpty());
    }
    QStringList backOnline() const
    {
        QStringList out;
        // A notice is a list with its title first and its text second. For this title the text is
        // the server's address.
        for (const QStringList& notice : m_services.notices)
            if (notice.value(0) == "Server is back online")
                out.append(notice.value(1));
        return out;
    }

private slots:
    void initTestCase()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
        m_installed = std::make_unique<Quorvale::ShellServices::Scoped>(&m_services);
        m_lookup.hosts.insert("127.0.0.1", { false, { QHostAddress(QHostAddress::LocalHost) } });
        m_lookupInstalled = std::make_unique<ServerNameLookup::Scoped>(&m_lookup);
    }
    void init()
    {
        for (const char* app : { "Servers", "Notifications" })
            QSettings(QStringLiteral("Quorvale"), QString::fromLatin1(app)).clear();
        m_services.notices.clear();
        m_server = std::make_unique<TestStatusServer>();
        QVERIFY(m_server->listen());
        m_service = std::make_unique<Quorvale::Features::WatchService>(&m_services);
        // Far below the default of 20000, so that a silent server runs into the limit within the
        // five seconds QTRY waits.
        m_service->pingLimit = 400;
    }
    void cleanup()
    {
        // The service goes first, while the server it connects to still exists.
        m_service.reset();
        m_server.reset();
    }

    void failThenAnswerGivesOneNotice()
    {
        watch({ address() });
        answerWith(TestStatusServer::Mode::CloseEarly);
        cycle();
        // The default of true makes a missing entry fail here: the failed ping must have stored
        // false.
        QCOMPARE(m_service->states.value(address(), true), false);
        answerWith(TestStatusServer::Mode::Whole);
        cycle();
        QCOMPARE(m_service->states.value(address()), true);
        // A further answer is no change from offline to online, so the count stays at one.
        cycle();
        QCOMPARE(backOnline(), QStringList{ address() });
    }

    // A server with no earlier state that answers has not come back, so no notice is due.
    void answerFirstGivesNone()
    {
        watch({ address() });
        answerWith(TestStatusServer::Mode::Whole);
        cycle();
        cycle();
        QCOMPARE(m_service->states.value(address()), true);
        QCOMPARE(backOnline(), QStringList());
    }

    void switchedOffStillUpdates()
    {
        setStore("Notifications", "servers", false);
        watch({ address() });
        answerWith(TestStatusServer::Mode::CloseEarly);
        cycle();
        answerWith(TestStatusServer::Mode::Whole);
        cycle();
        // The state must follow even with notices off; otherwise switching them on later would
        // compare against an outdated state.
        QCOMPARE(m_service->states.value(address()), true);
        QVERIFY(m_services.notices.isEmpty());
    }

    void duplicateEntryPingedOnce()
    {
        watch({ address(), address(), "not an address" });
        answerWith(TestStatusServer::Mode::Whole);
        m_service->checkWatches();
        // The set is filled before checkWatches returns. The repeated address appears once and the
        // malformed entry is left out.
        QCOMPARE(m_service->pending, QSet<QString>{ address() });
        QTRY_VERIFY(m_service->pending.isEmpty());
        QCOMPARE(m_server->connections(), 1);
    }

    void silentServerCountsAsUnreachable()
    {
        watch({ address() });
        answerWith(TestStatusServer::Mode::Silent);
        m_service->checkWatches();
        QTRY_COMPARE(m_service->states.value(address(), true), false);
        // No waiting here: the pending entry must already be gone when the state turns false, or
        // the next check could not ping this address again.
        QVERIFY(m_service->pending.isEmpty());
        m_service->checkWatches();
        QCOMPARE(m_service->pending, QSet<QString>{ address() });
        QTRY_COMPARE(m_server->connections(), 2);
    }

    void intervals()
    {
        // A separate service, because init() has changed the limit of the shared one.
        Quorvale::Features::WatchService service(&m_services);
        QCOMPARE(service.cycleInterval, 60000);
        QCOMPARE(service.firstCheckDelay, 1000);
        QCOMPARE(service.pingLimit, 20000);
    }

    void clipboard_data()
    {
        QTest::addColumn<bool>("detect");
        QTest::addColumn<QStringList>("copied");
        QTest::addColumn<int>("notices");
        QTest::newRow("off") << false << QStringList{ "@server" } << 0;
        QTest::newRow("on") << true << QStringList{ "@server" } << 1;
        QTest::newRow("same address twice") << true << QStringList{ "@server", "@server" } << 1;
        // The address is compared with the last one announced, not the last text copied, so text
        // in between does not cause a second notice.
        QTest::newRow("spaced text between") << true << QStringList{ "@server", "two words", "@server" } << 1;
        QTest::newRow("surrounding blanks") << true << QStringList{ "  @server \n" } << 1;
        // A single word without a port passes as a possible address; text with a blank inside does
        // not.
        QTest::newRow("a word") << true << QStringList{ "survival" } << 1;
        QTest::newRow("a spaced text") << true << QStringList{ "two words" } << 0;
    }
    void clipboard()
    {
        QFETCH(bool, detect);
        QFETCH(QStringList, copied);
        QFETCH(int, notices);
        setStore("Servers", "detectClipboard", detect);
        // An hour for both timers keeps the regular checks out of this test, so the connection
        // count at the end speaks for the clipboard alone.
        m_service->cycleInterval = 3600000;
        m_service->firstCheckDelay = 3600000;
        m_service->start();
        QClipboard* board = QGuiApplication::clipboard();
        for (QString text : copied) {
            // The rows hold a placeholder because they are built before init() has started the
            // server, when its port is not known.
            text.replace("@server", address());
            board->setText(text);
            // Lets the service handle this clipboard change before the next text replaces it.
            QCoreApplication::processEvents();
        }
        QCOMPARE(m_services.notices.size(), notices);
        for (const QStringList& notice : m_services.notices)
            QCOMPARE(notice, (QStringList{ "Server address detected",
                                           "Open Quick Join to review and save the copied address. No connection has been made." }));
        QCoreApplication::processEvents();
        QCOMPARE(m_server->connections(), 0);
        board->clear();
    }
};

QTEST_MAIN(WatchServiceTest)
#include "WatchServiceTest.moc"
