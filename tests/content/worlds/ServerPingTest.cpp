/*
 * Tests a server status query from the bytes on the wire to the task's result. The client is first
 * driven without a socket, by feeding it replies in pieces of chosen sizes; the task then runs
 * against a local status server, and the resolver against a fake name lookup. init() installs a
 * new fake before each test and cleanup() takes it away, so hosts and records do not leak into the
 * next test. Finished signals are counted along with results, because an operation has to end
 * exactly once.
 */
#include "FakeServerNameLookup.h"
#include "TestDnsServer.h"
#include "TestStatusServer.h"

#include "content/worlds/McClient.h"
#include "content/worlds/McResolver.h"
#include "content/worlds/ServerPingTask.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

namespace {
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

struct ClientRun {
    QList<QJsonObject> successes;
    QStringList failures;
    int finished = 0;
};

// A client fed the bytes in the given pieces, without a socket.
ClientRun feedClient(const QByteArray& reply, const QList<int>& pieces = {})
{
    McClient client(nullptr, "abc", "127.0.0.1", 25565);
    ClientRun run;
    QObject::connect(&client, &McClient::succeeded, [&](const QJsonObject& o) { run.successes.append(o); });
    QObject::connect(&client, &McClient::failed, [&](const QString& e) { run.failures.append(e); });
    QObject::connect(&client, &McClient::finished, [&] { ++run.finished; });
    int at = 0;
    QList<int> sizes = pieces;
    // Pieces are used up in order and the rest goes in one feed: {3, 9} gives bytes 0 to 2, then 3
    // to 11, then what is left. mid() cuts a piece short at the end of the reply, and at may then
    // pass reply.size(), which ends the loop.
    while (at < reply.size()) {
        const int size = sizes.isEmpty() ? int(reply.size()) - at : sizes.takeFirst();
        client.feed(reply.mid(at, size));
        at += size;
    }
    // Whatever comes after the end is ignored.
    client.feed(TestStatusServer::statusPacket("{}"));
    return run;
}
} // namespace

class ServerPingTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeServerNameLookup> m_fake;
    // Made from a raw pointer to m_fake's object, so it has to go first; cleanup() resets it
    // before m_fake.
    std::unique_ptr<ServerNameLookup::Scoped> m_installed;
    FakeServerNameLookup& lookup() { return *m_fake; }

private slots:
    void init()
    {
        m_fake = std::make_unique<FakeServerNameLookup>();
        m_fake->hosts.insert("127.0.0.1", { false, { QHostAddress(QHostAddress::LocalHost) } });
        m_installed = std::make_unique<ServerNameLookup::Scoped>(m_fake.get());
    }
    void cleanup()
    {
        m_installed.reset();
        m_fake.reset();
    }

    void handshakeBytes()
    {
        // 0A counts the ten bytes that follow it, from the packet id 00 to the first 01. 03 is the
        // length of "abc", and 63 DD is 25565 with the high byte first (99 * 256 + 221). The last
        // two bytes are a second packet of length 1 with id 00.
        QCOMPARE(McClient::requestBytes("abc", 25565), hex("0A 00 80 05 03 61 62 63 63 DD 01 01 00"));
        // A name of 130 characters pushes two lengths past 127, where a VarInt needs a second
        // byte: 130 is 82 01 (2 + 128). The packet body is 1 + 2 + 2 + 130 + 2 + 1 = 138 bytes,
        // written 8A 01 (10 + 128).
        const QByteArray request = McClient::requestBytes(QString(130, 'h'), 25565);
        QCOMPARE(request.left(2), hex("8A 01"));
        QCOMPARE(request.mid(2 + 3, 2), hex("82 01"));
        QCOMPARE(request.size(), 2 + 138 + 2);
    }

    void replies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QList<int>>("pieces");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("online");
        const QByteArray good = TestStatusServer::statusPacket(R"({"players":{"online":7}})");
        QTest::newRow("whole") << good << QList<int>{} << "" << 7;
        QTest::newRow("one byte at a time") << good << QList<int>(good.size(), 1) << "" << 7;
        QTest::newRow("two bytes at a time") << good << QList<int>(good.size() / 2 + 1, 2) << "" << 7;
        QTest::newRow("many") << good << QList<int>{ 3, 9 } << "" << 7;
        QTest::newRow("id 1") << TestStatusServer::statusPacket("{}", 1) << QList<int>{} << "Packet ID doesn't match expected value (0x00 vs 0x1)" << -1;
        QTest::newRow("id 0x1a") << TestStatusServer::statusPacket("{}", 0x1a) << QList<int>{} << "Packet ID doesn't match expected value (0x00 vs 0x1a)" << -1;
        // The fifth byte still has its top bit set, which asks for a sixth; a 32-bit VarInt ends
        // after five at most.
        QTest::newRow("varint too big") << hex("ff ff ff ff ff 01") << QList<int>{} << "VarInt is too big" << -1;
        // 80 80 80 01 is 1 shifted left by 21, or 2097152. The length alone is enough to refuse
        // the reply, though just two more bytes follow.
        QTest::newRow("longer than the protocol allows") << (hex("80 80 80 01") + "{}") << QList<int>{} << "The reply is too large (2097152 bytes)" << -1;
        QTest::newRow("extra bytes") << (good + "trailing") << QList<int>{} << "" << 7;
        // Here the surplus is inside the packet, after the closing brace, whereas the row above
        // puts it after the packet. Both still give a count.
        QTest::newRow("garbage after json") << TestStatusServer::statusPacket(R"({"players":{"online":3}}xyz)") << QList<int>{} << "" << 3;
        QTest::newRow("no online") << TestStatusServer::statusPacket(R"({"players":{}})") << QList<int>{} << "" << 0;
        QTest::newRow("array") << TestStatusServer::statusPacket("[1,2]") << QList<int>{} << "" << 0;
        // "*" accepts whatever failure text comes. Rows that fail carry -1 as their count, which
        // replies() does not look at.
        QTest::newRow("bad json") << TestStatusServer::statusPacket("{\"players\":") << QList<int>{} << "*" << -1;
    }
    void replies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QList<int>, pieces);
        QFETCH(QString, failure);
        QFETCH(int, online);
        const ClientRun run = feedClient(reply, pieces);
        QCOMPARE(run.finished, 1);
        if (failure.isEmpty()) {
            QCOMPARE(run.successes.size(), 1);
            const QJsonValue count = run.successes.first().value("players").toObject().value("online");
            // A reply without players.online succeeds and counts as 0, also when the JSON is an
            // array; value() on a missing key gives undefined.
            QCOMPARE(count.isUndefined() ? 0 : count.toInt(), online);
        } else {
            QCOMPARE(run.failures.size(), 1);
            if (failure != "*")
                QCOMPARE(run.failures.first(), failure);
        }
    }

    void nothingParsedBeforeFiveBytes()
    {
        McClient client(nullptr, "abc", "127.0.0.1", 25565);
        // These four bytes are a complete packet: length 3, id 00, string length 1 and one
        // character. It is still left unread because parsing waits for five bytes.
        client.feed(hex("03 00 01 7b"));
        QCOMPARE(client.readStateForTests(), McClient::WaitingForLength);
        QVERIFY(!client.hasEndedForTests());
    }

    void taskCountsPlayers_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QList<int>>("pieces");
        QTest::addColumn<int>("online");
        QTest::newRow("seven") << QByteArray(R"({"players":{"online":7}})") << QList<int>{} << 7;
        QTest::newRow("pieces") << QByteArray(R"({"players":{"online":12}})") << QList<int>{ 1, 1, 2, 3, 5 } << 12;
        QTest::newRow("no players") << QByteArray(R"({"version":{}})") << QList<int>{} << 0;
        QTest::newRow("array") << QByteArray("[]") << QList<int>{} << 0;
    }
    void taskCountsPlayers()
    {
        QFETCH(QByteArray, json);
        QFETCH(QList<int>, pieces);
        QFETCH(int, online);
        TestStatusServer server;
        QVERIFY(server.listen());
        server.setReply(TestStatusServer::statusPacket(json));
        if (!pieces.isEmpty()) {
            server.setMode(TestStatusServer::Mode::Pieces);
            server.setPieces(pieces);
        }
        ServerPingTask task("127.0.0.1", server.port());
        QSignalSpy finished(&task, &Task::finished);
        task.start();
        // wait() notices just the signals sent after it is called, so the task must finish from
        // the event loop and not within start().
        QVERIFY(finished.wait(5000));
        QVERIFY2(task.wasSuccessful(), qPrintable(task.failReason()));
        QCOMPARE(task.onlinePlayers, online);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(server.received(), McClient::requestBytes("127.0.0.1", server.port()));
    }

    void taskFailures_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("reasonStart");
        QTest::newRow("refused") << -1 << "Socket disconnected: ";
        QTest::newRow("closed early") << int(TestStatusServer::Mode::CloseEarly) << "Socket disconnected: ";
        QTest::newRow("silent") << int(TestStatusServer::Mode::Silent) << "The server did not answer within";
    }
    void taskFailures()
    {
        QFETCH(int, mode);
        QFETCH(QString, reasonStart);
        TestStatusServer server;
        quint16 port = 0;
        if (mode < 0) {
            // Listening and then leaving the block gives a port number that was in use a moment
            // ago and now has no listener, so the connection is refused.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            port = probe.serverPort();
        } else {
            QVERIFY(server.listen());
            server.setMode(static_cast<TestStatusServer::Mode>(mode));
            port = server.port();
        }
        ServerPingTask task("127.0.0.1", port);
        task.setTimeout(200);
        QSignalSpy finished(&task, &Task::finished);
        task.start();
        QVERIFY(finished.wait(5000));
        QVERIFY(!task.wasSuccessful());
        QVERIFY2(task.failReason().startsWith(reasonStart), qPrintable(task.failReason()));
        QCOMPARE(task.onlinePlayers, -1);
        // Lets queued events run so that a second finished would be counted below.
        QTest::qWait(0);
        QCOMPARE(finished.count(), 1);
    }

    void resolverFollowsSrv()
    {
        m_fake->srv.insert("_minecraft._tcp.play.example", { {}, { { "node.example", 25599 }, { "other.example", 1 } } });
        m_fake->hosts.insert("node.example", { false, { QHostAddress("10.1.2.3"), QHostAddress("10.9.9.9") } });
        McResolver resolver(nullptr, "play.example", 25565);
        QSignalSpy succeeded(&resolver, &McResolver::succeeded);
        QSignalSpy finished(&resolver, &McResolver::finished);
        resolver.start();
        QVERIFY(finished.wait(2000));
        QCOMPARE(succeeded.count(), 1);
        QCOMPARE(succeeded.first().at(0).toString(), QString("10.1.2.3"));
        QCOMPARE(succeeded.first().at(1).toInt(), 25599);
        // Just the first SRV record is followed and just its first address is used; other.example
        // is not even asked for. The port comes from the record (25599), not from the caller
        // (25565).
        QCOMPARE(m_fake->asked, (QStringList{ "SRV _minecraft._tcp.play.example", "A node.example" }));
        QCOMPARE(finished.count(), 1);
    }

    void resolverFallsBackToHost_data()
    {
        QTest::addColumn<QString>("srvError");
        QTest::newRow("no records") << "";
        QTest::newRow("lookup error") << "Non existent domain";
    }
    void resolverFallsBackToHost()
    {
        QFETCH(QString, srvError);
        // An empty record list and a lookup error both lead back to the host itself with the
        // caller's port.
        m_fake->srv.insert("_minecraft._tcp.plain.example", { srvError, {} });
        m_fake->hosts.insert("plain.example", { false, { QHostAddress("10.0.0.5") } });
        McResolver resolver(nullptr, "plain.example", 25570);
        QSignalSpy succeeded(&resolver, &McResolver::succeeded);
        QSignalSpy finished(&resolver, &McResolver::finished);
        resolver.start();
        QVERIFY(finished.wait(2000));
        QCOMPARE(succeeded.first().at(0).toString(), QString("10.0.0.5"));
        QCOMPARE(succeeded.first().at(1).toInt(), 25570);
    }

    void resolverFailures_data()
    {
        QTest::addColumn<bool>("lookupFails");
        QTest::addColumn<QString>("error");
        QTest::newRow("lookup error") << true << "A record lookup failed";
        QTest::newRow("no addresses") << false << "No A entries found for domain";
    }
    void resolverFailures()
    {
        QFETCH(bool, lookupFails);
        QFETCH(QString, error);
        m_fake->hosts.insert("nowhere.example", { lookupFails, {} });
        McResolver resolver(nullptr, "nowhere.example", 25565);
        QSignalSpy failed(&resolver, &McResolver::failed);
        QSignalSpy finished(&resolver, &McResolver::finished);
        resolver.start();
        QVERIFY(finished.wait(2000));
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.first().at(0).toString(), error);
        QCOMPARE(finished.count(), 1);

        // The same failure seen through the task: the resolver's text has to reach failReason()
        // unchanged.
        ServerPingTask task("nowhere.example", 25565);
        QSignalSpy taskFinished(&task, &Task::finished);
        task.start();
        QVERIFY(taskFinished.wait(2000));
        QCOMPARE(task.failReason(), error);
    }

    void defaultLookupAgainstLoopbackDns()
    {
        // Without the fake, get() returns the default lookup, which sends real queries. cleanup()
        // resets this pointer again, which does nothing when it is empty.
        m_installed.reset();
        TestDnsServer dns;
        if (!dns.listen(53))
            QSKIP("Cannot bind 127.0.0.1:53 here (Qt 6.4 asks DNS servers on port 53 only)");
        dns.addSrv("_minecraft._tcp.play.test", "localhost", 25599);
        ServerNameLookup* lookup = ServerNameLookup::get();
        lookup->setNameserver(QHostAddress(QHostAddress::LocalHost));
        McResolver resolver(nullptr, "play.test", 25565);
        QSignalSpy succeeded(&resolver, &McResolver::succeeded);
        QSignalSpy finished(&resolver, &McResolver::finished);
        resolver.start();
        const bool done = finished.wait(10000);
        // QVERIFY leaves the function when it fails, so the outcome is stored and the nameserver
        // put back first; later lookups would otherwise still ask the local server.
        lookup->setNameserver(QHostAddress());
        QVERIFY(done);
        QCOMPARE(dns.asked(), QStringList{ "_minecraft._tcp.play.test" });
        QCOMPARE(succeeded.count(), 1);
        QVERIFY(QHostAddress(succeeded.first().at(0).toString()).isLoopback());
        QCOMPARE(succeeded.first().at(1).toInt(), 25599);
    }
};

QTEST_GUILESS_MAIN(ServerPingTest)
#include "ServerPingTest.moc"
