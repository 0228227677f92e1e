/*
 * Checks the channel over which a second copy of the program hands its message to the running one:
 * the ids, the message format, the lock, the private folder and the socket. The running copy is a
 * LocalPeer in this process; second copies are local sockets that write frames by hand, or this
 * same executable started again. main() picks the role from the environment, and a started copy
 * reports back through its exit code. All roles share the runtime folder set in initTestCase(),
 * while a fresh id per peer keeps the tests off each other's lock and socket. Each peer is asked
 * isClient() before anything connects to it.
 */
#include "support/TestProcessGuard.h"
#include "application/ApplicationId.h"
#include "application/ApplicationMessage.h"
#include "application/LocalPeer.h"
#include "application/LockedFile.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <memory>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Started as a second copy: exits 0 when the message was acknowledged, 2 when
// it found itself to be the running copy, else 10 + the delivery's value. It
// keeps trying for the budget given (milliseconds; the program's 10 s by default).
constexpr auto kClientIdEnv = "QUORVALE_TEST_PEER_CLIENT_ID";
// The environment carries text, so the message is turned from UTF-8 into a string by the parent
// and back into UTF-8 by the client.
constexpr auto kClientMessageEnv = "QUORVALE_TEST_PEER_CLIENT_MESSAGE";
constexpr auto kClientBudgetEnv = "QUORVALE_TEST_PEER_CLIENT_BUDGET";
// The offset of 10 keeps delivery values clear of the exit codes 0 and 2; a delivery value of 3,
// say, would come out as 13.
constexpr int refusedExit = 10 + int(LocalPeer::Delivery::Refused);

// Nothing is sent unless isClient() says another copy holds the lock. The exit code is the only
// result the parent reads.
int runClient(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    LocalPeer peer(nullptr, ApplicationId(qEnvironmentVariable(kClientIdEnv)));
    if (!peer.isClient())
        return 2;
    bool set = false;
    // The flag decides, not the number: a budget of 0 is kept as 0, while a missing or non-numeric
    // variable leaves the flag false and gives 10000. The deadline starts to count when it is
    // built below, after the check for a running copy.
    const int budget = qEnvironmentVariableIntValue(kClientBudgetEnv, &set);
    const auto delivery =
        peer.deliver(qEnvironmentVariable(kClientMessageEnv).toUtf8(), QDeadlineTimer(set ? budget : 10000), 2000);
    return delivery == LocalPeer::Delivery::Delivered ? 0 : 10 + int(delivery);
}

// Puts the body's length in front of it as four big-endian bytes, which is the form the running
// copy reads. "hello world" has 11 bytes, so its frame is 00 00 00 0b and then the text, 15 bytes
// in all.
QByteArray frame(const QByteArray& body)
{
    QByteArray bytes(4, '\0');
    qToBigEndian<quint32>(quint32(body.size()), bytes.data());
    return bytes + body;
}

// Writes once the socket is connected (at once when it already is).
void sendWhenConnected(QLocalSocket* socket, const QByteArray& bytes)
{
    // The bytes are captured by copy, since the handler runs after this function has returned. The
    // socket is also the context object, so the connection goes away with it.
    if (socket->state() == QLocalSocket::ConnectedState)
        socket->write(bytes);
    else
        QObject::connect(socket, &QLocalSocket::connected, socket, [socket, bytes] { socket->write(bytes); });
}

mode_t modeOf(const QString& path)
{
    // lstat() looks at a link itself and not at its target, so a link put in a folder's place
    // cannot pass for the folder. The mask drops the file type: a folder with mode 040700 reads as
    // 0700.
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 0777;
}

}  // namespace

class LocalPeerTest : public QObject {
    Q_OBJECT

private:
    // Holds the locks and sockets of the whole run and is removed with the test object.
    QTemporaryDir m_runtime;
    int m_counter = 0;

    // The process id keeps runs that overlap apart, the counter keeps the peers of one run apart:
    // in process 4711 the second call asks for the prefix "test4711-2".
    ApplicationId freshId() { return ApplicationId::withPrefix(QStringLiteral("test%1-%2").arg(::getpid()).arg(++m_counter)); }

    // Null after five seconds without a connection, so callers check the result. The peer lives in
    // this same thread, yet blocking here works: the system completes the connection as soon as
    // the socket listens, and the peer accepts it when the event loop next runs.
    std::unique_ptr<QLocalSocket> connectTo(const LocalPeer& peer)
    {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(peer.socketPathForTests());
        if (!socket->waitForConnected(5000))
            return nullptr;
        return socket;
    }

    // Connections that hold every place of the running copy until let go;
    // empty when they did not all open.
    std::vector<std::unique_ptr<QLocalSocket>> takeEveryConnection(const LocalPeer& peer)
    {
        // Held through pointers because a QLocalSocket can be neither copied nor moved when the
        // vector grows.
        std::vector<std::unique_ptr<QLocalSocket>> idle;
        for (int i = 0; i < LocalPeer::MaxOpenConnections; ++i) {
            idle.push_back(std::make_unique<QLocalSocket>());
            idle.back()->connectToServer(peer.socketPathForTests());
        }
        // The wait runs the event loop, without which the peer would accept nothing. Counting on
        // the peer's side matters: a socket can be connected before its place is taken.
        if (!QTest::qWaitFor([&peer] { return peer.openConnectionsForTests() == LocalPeer::MaxOpenConnections; }))
            idle.clear();
        return idle;
    }

    // Each connection that ends without a message makes the peer log one warning. An ignored
    // message covers one occurrence and has to be announced before it is logged, so there is one
    // per socket, ahead of the clearing. With an empty vector nothing is announced, so a second
    // call does no harm.
    static void letConnectionsGo(std::vector<std::unique_ptr<QLocalSocket>>& idle)
    {
        for (size_t i = 0; i < idle.size(); ++i)
            QTest::ignoreMessage(QtWarningMsg,
                                 "QtLocalPeer: Message reception failed the sender left before the message was complete");
        idle.clear();
    }

    // A second copy of this test program handing the message over.
    std::unique_ptr<QProcess> startClient(const ApplicationId& id, const QByteArray& message, int budgetMs)
    {
        auto client = std::make_unique<QProcess>();
        // The copied environment includes the XDG_RUNTIME_DIR set in initTestCase(), so the client
        // looks for the lock and socket in the same folder as the peer here.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kClientIdEnv), id.toString());
        env.insert(QString::fromLatin1(kClientMessageEnv), QString::fromUtf8(message));
        env.insert(QString::fromLatin1(kClientBudgetEnv), QString::number(budgetMs));
        client->setProcessEnvironment(env);
        client->setProcessChannelMode(QProcess::ForwardedChannels);
        // Returns without waiting. The caller has to keep the event loop running, because the peer
        // that must answer the client lives in this process.
        client->start(QCoreApplication::applicationFilePath(), {});
        return client;
    }

    // The channel serves the next copy, and only its message arrives.
    void checkNextCopyHandsOver(const LocalPeer& peer, const QSignalSpy& received, const QByteArray& message)
    {
        auto next = connectTo(peer);
        QVERIFY(next);
        next->write(frame(message));
        // The count has to be exactly 1, so this also proves that nothing the test sent earlier
        // was delivered. A failed check returns only from this helper, which is why it stands last
        // in its callers.
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.first().first().toByteArray(), message);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid());
        // Owner-only rights are a condition for use: runtimeFolder() passes over a folder that
        // others can enter, as runtimeFolderFallback() shows.
        QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
    }

    void idForDataFolder()
    {
        const ApplicationId id = ApplicationId::forDataFolder(QStringLiteral("/home/u/data"), QStringLiteral("0.1.0"));
        // The fixed text pins the derivation. Two copies find each other only if both get the same
        // id from the same folder and version, so a change of either input, or of the derivation,
        // separates them.
        QCOMPARE(id.toString(), QStringLiteral("zq99c8afd7a919"));
        QCOMPARE(ApplicationId::forDataFolder(QStringLiteral("/home/u/data"), QStringLiteral("0.1.0")).toString(),
                 id.toString());
        QVERIFY(ApplicationId::forDataFolder(QStringLiteral("/home/u/data"), QStringLiteral("0.1.1")).toString() !=
                id.toString());
        QVERIFY(ApplicationId::forDataFolder(QStringLiteral("/home/u/other"), QStringLiteral("0.1.0")).toString() !=
                id.toString());
    }

    void idForProgramFile()
    {
        const QString id = ApplicationId::forProgramFile().toString();
        const QString program = QCoreApplication::applicationFilePath();
        const QByteArray bytes = program.toUtf8();
        // The checksum covers the whole path, so programs of the same name in different folders
        // can still be told apart. Both it and the user id are written in hexadecimal: user 1000
        // gives 3e8.
        const QString crc = QString::number(qChecksum(QByteArrayView(bytes), Qt::ChecksumIso3309), 16);
        // "LocalPeerTest" loses nothing but is cut to six letters.
        QCOMPARE(id, QStringLiteral("zqLocalP-%1-%2").arg(crc, QString::number(::getuid(), 16)));
    }

    void activateMessageBytes()
    {
        ApplicationMessage message;
        message.command = QStringLiteral("activate");
        const QByteArray bytes = message.serialize();
        // The bytes are compact JSON with sorted keys, so "args" comes before "command" whatever
        // order they were set in. They count 32, which is 0x20 in the length prefix checked below.
        QCOMPARE(bytes, QByteArrayLiteral("{\"args\":{},\"command\":\"activate\"}"));
        QCOMPARE(bytes.size(), 32);
        QCOMPARE(frame(bytes).left(4), QByteArray::fromHex("00000020"));
    }

    void messageRoundTrip()
    {
        ApplicationMessage message;
        message.command = QStringLiteral("launch");
        // A space and, further down, letters outside ASCII have to survive the trip through JSON.
        message.args.insert(QStringLiteral("id"), QStringLiteral("my pack"));
        message.args.insert(QStringLiteral("offline_enabled"), QStringLiteral("true"));
        message.args.insert(QStringLiteral("offline_name"), QStringLiteral("Ünïcode"));
        ApplicationMessage parsed;
        QVERIFY(parsed.parse(message.serialize()).has_value());
        QCOMPARE(parsed.command, message.command);
        QCOMPARE(parsed.args, message.args);
    }

    // The arguments are listed as sorted "key=value" texts. A row with an error prefix expects
    // parsing to fail; the others expect success, even where parts of the input have the wrong
    // type.
    void parse_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("argsFlat");
        QTest::addColumn<QString>("errorPrefix");

        // The number 5 is not a string, so its value is lost but its key stays: "n=".
        QTest::newRow("non-string value reads empty")
            << QByteArray("{\"command\":\"launch\",\"args\":{\"id\":\"x\",\"n\":5}}") << "launch"
            << QStringList{ "id=x", "n=" } << QString();
        QTest::newRow("missing args") << QByteArray("{\"command\":\"activate\"}") << "activate" << QStringList{}
                                      << QString();
        // Both members have the wrong type, and still this is no error: the command reads as empty
        // and the arguments as none.
        QTest::newRow("args not an object") << QByteArray("{\"command\":7,\"args\":[1]}") << "" << QStringList{}
                                            << QString();
        QTest::newRow("array") << QByteArray("[1,2]") << "" << QStringList{}
                               << "ApplicationMessage is not an object";
        // Only the start of the error is compared, since the position of the fault follows it.
        QTest::newRow("garbage") << QByteArray("{\"command\"") << "" << QStringList{}
                                 << "ApplicationMessage: Error parsing JSON at: ";
    }

    void parse()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, command);
        QFETCH(QStringList, argsFlat);
        QFETCH(QString, errorPrefix);

        ApplicationMessage message;
        // Left over from before the call. The exact comparison of the arguments fails if parse()
        // adds to the old ones instead of replacing them.
        message.args.insert(QStringLiteral("stale"), QStringLiteral("value"));
        const auto result = message.parse(input);
        if (!errorPrefix.isEmpty()) {
            QVERIFY(!result);
            QVERIFY2(result.error().startsWith(errorPrefix), qPrintable(result.error()));
            return;
        }
        QVERIFY(result);
        QCOMPARE(message.command, command);
        QStringList flat;
        for (auto it = message.args.cbegin(); it != message.args.cend(); ++it)
            flat << it.key() + QLatin1Char('=') + it.value();
        flat.sort();
        QCOMPARE(flat, argsFlat);
    }

    void lockedFileRules()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("lock"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Four bytes, counted again below to show that the refused truncating open left the
            // content alone.
            f.write("keep");
        }
        LockedFile file(path);
        QTest::ignoreMessage(QtWarningMsg, "QtLockedFile::lock(): file is not opened");
        QVERIFY(!file.lock(LockedFile::WriteLock, false));

        QTest::ignoreMessage(QtWarningMsg, "QtLockedFile::open(): Truncate mode not allowed.");
        QVERIFY(!file.open(QIODevice::ReadWrite | QIODevice::Truncate));
        QVERIFY(!file.isOpen());
        QCOMPARE(QFileInfo(path).size(), 4);

        QVERIFY(file.open(QIODevice::ReadWrite));
        // The second argument asks not to wait for the lock. From here the modes go from none to
        // read, read again, write and back to none, and each step has to succeed without an unlock
        // in between.
        QVERIFY(file.lock(LockedFile::ReadLock, false));
        QCOMPARE(file.lockMode(), LockedFile::ReadLock);
        QVERIFY(file.lock(LockedFile::ReadLock, false));
        QVERIFY(file.lock(LockedFile::WriteLock, false));
        QCOMPARE(file.lockMode(), LockedFile::WriteLock);
        QVERIFY(file.lock(LockedFile::NoLock));
        QVERIFY(!file.isLocked());
    }

    void runtimeFolderFallback()
    {
        QTemporaryDir tmp;
        const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        const QByteArray savedTmp = qgetenv("TMPDIR");
        const QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
        // Runs on every way out, including a failed check. Later tests need the shared runtime
        // folder back, or their peers would look for sockets elsewhere.
        auto restore = qScopeGuard([&] {
            qputenv("XDG_RUNTIME_DIR", savedRuntime);
            qputenv("TMPDIR", savedTmp);
            // A null value means the variable was not set at all, which is not the same as set to
            // nothing, so it is removed again.
            if (savedCache.isNull())
                qunsetenv("XDG_CACHE_HOME");
            else
                qputenv("XDG_CACHE_HOME", savedCache);
        });
        qputenv("TMPDIR", tmp.path().toUtf8());

        // A runtime folder others can enter is not used.
        QTemporaryDir open;
        // These rights add up to 0755: others may read and enter, though not write.
        QFile::setPermissions(open.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                               QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
        qputenv("XDG_RUNTIME_DIR", open.path().toUtf8());
        const QString expected = tmp.path() + QStringLiteral("/quorvale-%1").arg(::getuid());
        QCOMPARE(LocalPeer::runtimeFolder(), expected);
        QCOMPARE(modeOf(expected), mode_t(0700));

        // A folder of ours left open is closed again.
        QVERIFY(::chmod(QFile::encodeName(expected).constData(), 0777) == 0);
        qunsetenv("XDG_RUNTIME_DIR");
        // The folder belongs to this user, so its rights are put back to 0700 and it is used
        // again, not passed over.
        QCOMPARE(LocalPeer::runtimeFolder(), expected);
        QCOMPARE(modeOf(expected), mode_t(0700));

        // A link in its place is refused.
        QVERIFY(QDir(expected).removeRecursively());
        QVERIFY(QFile::link(open.path(), expected));
        // Just "not this one" can be checked here, because the cache folder still depends on the
        // user's own environment. The link stays in place, so the steps below go on to the cache
        // folder once that is set.
        QVERIFY(LocalPeer::runtimeFolder() != expected);

        // Then a folder under the cache folder, made with its parents when the
        // user has none yet.
        const QString cache = tmp.path() + QStringLiteral("/home/.cache");
        qputenv("XDG_CACHE_HOME", cache.toUtf8());
        const QString cached = cache + QStringLiteral("/quorvale-%1").arg(::getuid());
        QCOMPARE(LocalPeer::runtimeFolder(), cached);
        QCOMPARE(modeOf(cached), mode_t(0700));
        // The parent made on the way gets the same private rights as the folder itself.
        QCOMPARE(modeOf(cache), mode_t(0700));

        // With no private folder at all this copy runs alone instead of
        // taking itself for a second one.
        QVERIFY(QFile(tmp.path() + QStringLiteral("/file")).open(QIODevice::WriteOnly));
        // The parent is now a regular file, so no folder can be created beneath it and the last
        // choice fails as well.
        qputenv("XDG_CACHE_HOME", (tmp.path() + QStringLiteral("/file/.cache")).toUtf8());
        QCOMPARE(LocalPeer::runtimeFolder(), QString());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No private folder for the single-instance channel"));
        LocalPeer alone(nullptr, freshId());
        // Without a channel the copy counts as the running one, so the program still starts, and
        // sending reports failure.
        QVERIFY(!alone.isClient());
        QVERIFY(!alone.sendMessage("{}", 100));
    }

    void serverAnswersAck()
    {
        LocalPeer peer(nullptr, freshId());
        QVERIFY(!peer.isClient());
        QVERIFY(!peer.isClient());  // the running copy stays the running copy
        QVERIFY(peer.socketPathForTests().startsWith(m_runtime.path()));
        QVERIFY(QFileInfo::exists(peer.lockFilePath()));
        // Only the bits for group and others are looked at; the owner's bits are left open.
        QCOMPARE(modeOf(peer.socketPathForTests()) & 077, mode_t(0));

        QSignalSpy received(&peer, &LocalPeer::messageReceived);
        auto socket = connectTo(peer);
        QVERIFY(socket);
        socket->write(frame("{\"args\":{},\"command\":\"activate\"}"));
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.first().first().toByteArray(), QByteArray("{\"args\":{},\"command\":\"activate\"}"));
        // The wait ends on the full three-byte answer or on a closed connection. Bytes that
        // arrived before the close can still be read, so the next line judges the answer in both
        // cases.
        QTRY_VERIFY(socket->bytesAvailable() >= 3 || socket->state() == QLocalSocket::UnconnectedState);
        QCOMPARE(socket->readAll(), QByteArray("ack"));
    }

    // A message that arrives in pieces is read without holding up the loop.
    void messageInPieces()
    {
        LocalPeer peer(nullptr, freshId());
        QVERIFY(!peer.isClient());
        QSignalSpy received(&peer, &LocalPeer::messageReceived);
        auto socket = connectTo(peer);
        QVERIFY(socket);
        // The 15 bytes go out as 2, 6 and 7. The first piece ends inside the length, the second
        // completes it and brings "hell", the third brings "o world".
        const QByteArray bytes = frame("hello world");
        socket->write(bytes.left(2));
        socket->flush();
        bool ticked = false;
        // This timer can fire only if the peer returned to the event loop after the first piece; a
        // read that blocks for the rest would hold it up.
        QTimer::singleShot(0, [&] { ticked = true; });
        QTRY_VERIFY(ticked);
        socket->write(bytes.mid(2, 6));
        socket->flush();
        socket->write(bytes.mid(8));
        // One message, whole: no piece was taken for a message of its own.
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.first().first().toByteArray(), QByteArray("hello world"));
    }

    void refusedMessages_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("closeAfterSending");
        QTest::addColumn<QByteArray>("warning");

        QByteArray tooLong(4, '\0');
        // One more than the cap is the smallest length that has to be refused.
        qToBigEndian<quint32>(LocalPeer::MaxMessageSize + 1, tooLong.data());
        QTest::newRow("length over the cap") << tooLong + "abc" << false
                                             << QByteArray("the announced length is too large");
        // Four bytes of ff announce 4294967295 bytes. Read as a signed number they would be -1 and
        // slip under an upper limit.
        QByteArray huge(4, '\xff');
        QTest::newRow("length 4 GiB") << huge << false << QByteArray("the announced length is too large");
        // Eight of the 14 bytes are sent: a length of 10 and the body's first four, "0123". The
        // next row sends the same bytes but stays connected, so the peer has to give up by itself
        // and logs another reason.
        QTest::newRow("sender leaves early") << frame("0123456789").left(8) << true
                                             << QByteArray("the sender left before the message was complete");
        QTest::newRow("body stops short") << frame("0123456789").left(8) << false
                                          << QByteArray("the message stopped short");
    }

    void refusedMessages()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, closeAfterSending);
        QFETCH(QByteArray, warning);

        LocalPeer peer(nullptr, freshId());
        // Set before isClient(), so the shorter waits already apply to the first connection.
        peer.setWaitsForTests(30000, 100, 1000);
        QVERIFY(!peer.isClient());
        QSignalSpy received(&peer, &LocalPeer::messageReceived);
        auto socket = connectTo(peer);
        QVERIFY(socket);
        QTest::ignoreMessage(QtWarningMsg, QByteArray("QtLocalPeer: Message reception failed " + warning).constData());
        socket->write(bytes);
        socket->flush();
        if (closeAfterSending) {
            socket->disconnectFromServer();
        } else {
            // The sender stays connected in these rows, so reaching this state means that the peer
            // hung up.
            QTRY_COMPARE_WITH_TIMEOUT(socket->state(), QLocalSocket::UnconnectedState, 10000);
        }
        // A refused message gets no "ack", so its sender cannot take it for delivered.
        QCOMPARE(socket->readAll(), QByteArray());

        checkNextCopyHandsOver(peer, received, "again");
    }

    // Connections past the cap are refused at once, with one log line for
    // the spell; once some end, the channel serves again.
    void connectionsPastTheCapAreRefused()
    {
        LocalPeer peer(nullptr, freshId());
        QVERIFY(!peer.isClient());
        QSignalSpy received(&peer, &LocalPeer::messageReceived);
        std::vector<std::unique_ptr<QLocalSocket>> idle;
        for (int i = 0; i < LocalPeer::MaxOpenConnections; ++i) {
            idle.push_back(std::make_unique<QLocalSocket>());
            idle.back()->connectToServer(peer.socketPathForTests());
        }
        QTRY_COMPARE(peer.openConnectionsForTests(), LocalPeer::MaxOpenConnections);

        // The two calls work together: the ignored message takes up the first such line, and any
        // further one fails the test. That is how one line for ten refusals is enforced.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("connections are open; refusing more"));
        QTest::failOnWarning(QRegularExpression("connections are open; refusing more"));
        std::vector<std::unique_ptr<QLocalSocket>> excess;
        for (int i = 0; i < 10; ++i) {
            excess.push_back(std::make_unique<QLocalSocket>());
            excess.back()->connectToServer(peer.socketPathForTests());
            // A complete, valid frame: if a refused connection were read after all, the message
            // count checked at the end would be too high.
            sendWhenConnected(excess.back().get(), frame("acted on"));
        }
        for (const auto& socket : excess)
            QTRY_COMPARE(socket->state(), QLocalSocket::UnconnectedState);
        // Still at the cap, so the newcomers neither took a place nor pushed out a connection that
        // was there first.
        QCOMPARE(peer.openConnectionsForTests(), LocalPeer::MaxOpenConnections);

        for (int i = 0; i < LocalPeer::MaxOpenConnections; ++i)
            QTest::ignoreMessage(QtWarningMsg,
                                 "QtLocalPeer: Message reception failed the sender left before the message was complete");
        idle.clear();
        // The places are given back when the peer notices the closed sockets, which takes turns of
        // the event loop. The next copy connects only after that.
        QTRY_COMPARE(peer.openConnectionsForTests(), 0);
        checkNextCopyHandsOver(peer, received, "again");
    }

    // A connection that never sends its length lets go of its file within
    // seconds, with the stock waits.
    void silentConnectionIsDroppedWithinSeconds()
    {
        LocalPeer peer(nullptr, freshId());
        QVERIFY(!peer.isClient());
        auto socket = connectTo(peer);
        QVERIFY(socket);
        // No waits are set in this test, so the limit below measures the peer's defaults. Silence
        // before the length is logged in the same way as a body that stops short.
        QTest::ignoreMessage(QtWarningMsg, "QtLocalPeer: Message reception failed the message stopped short");
        QTRY_COMPARE_WITH_TIMEOUT(socket->state(), QLocalSocket::UnconnectedState, 10000);
        QTRY_COMPARE(peer.openConnectionsForTests(), 0);
    }

    // Hundreds of connections sending junk at once: none is acted on, and
    // the next real copy still hands over.
    void junkFloodIsNeverActedOn()
    {
        LocalPeer peer(nullptr, freshId());
        peer.setWaitsForTests(1000, 100, 100);
        QVERIFY(!peer.isClient());
        QSignalSpy received(&peer, &LocalPeer::messageReceived);
        // The message handler is a plain function pointer, so its lambda cannot capture anything
        // and counts in a static variable, which is reset for each run of the test.
        static int refusals = 0;
        refusals = 0;
        // ignoreMessage() would need the exact number of warnings, which depends on how many
        // connections meet the cap. While this handler is installed it swallows all other messages
        // too.
        const auto previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            if (text.startsWith(QLatin1String("QtLocalPeer:")))
                ++refusals;
        });
        auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
        // Read as a length, "GET " is 0x47455420, about 1.2 billion bytes. The last entry
        // announces 10 bytes and brings three.
        const QList<QByteArray> junk{ QByteArray(4, '\xff'), "GET / HTTP/1.1\r\nHost: x\r\n\r\n", frame("0123456789").left(7) };
        std::vector<std::unique_ptr<QLocalSocket>> flood;
        for (int i = 0; i < 500; ++i) {
            flood.push_back(std::make_unique<QLocalSocket>());
            flood.back()->connectToServer(peer.socketPathForTests());
            // The three kinds take turns: sockets 0, 3, 6 send the first, 1, 4, 7 the second, 2,
            // 5, 8 the third.
            sendWhenConnected(flood.back().get(), junk[i % junk.size()]);
        }
        for (const auto& socket : flood)
            QTRY_COMPARE_WITH_TIMEOUT(socket->state(), QLocalSocket::UnconnectedState, 30000);
        // At least one is all that can be asked, since refusals past the cap share a log line.
        QVERIFY(refusals > 0);
        QCOMPARE(received.size(), 0);
        QTRY_COMPARE(peer.openConnectionsForTests(), 0);

        checkNextCopyHandsOver(peer, received, "real");
    }

    void staleSocketIsReplaced()
    {
        const ApplicationId id = freshId();
        const QString path = m_runtime.path() + QLatin1Char('/') + id.toString();
        {
            // A socket file left behind by a copy that died.
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            // A raw socket is used because closing it leaves its file in place, whereas a
            // QLocalServer removes its own when it closes.
            QVERIFY(fd >= 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            // Copies at most the size of the field and always ends the text with a zero byte.
            qstrncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof(address.sun_path));
            QVERIFY(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0);
            ::close(fd);
        }
        QVERIFY(QFileInfo::exists(path));
        // An address whose file exists cannot be bound again, so the peer has to remove the old
        // file before it can listen. The lock is free, which tells it that no running copy owns
        // that file.
        LocalPeer peer(nullptr, id);
        QVERIFY(!peer.isClient());
        QSignalSpy received(&peer, &LocalPeer::messageReceived);
        auto socket = connectTo(peer);
        QVERIFY(socket);
        socket->write(frame("x"));
        QTRY_COMPARE(received.size(), 1);
    }

    // A second process finds the lock taken and hands its message over.
    void secondCopyHandsOver_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("activate") << QByteArray("{\"args\":{},\"command\":\"activate\"}");
        QTest::newRow("import") << QByteArray("{\"args\":{\"url\":\"file:///tmp/pack.zip\"},\"command\":\"import\"}");
        QTest::newRow("launch")
            << QByteArray("{\"args\":{\"id\":\"inst\",\"offline_enabled\":\"true\",\"offline_name\":\"Steve\",\"server\":\"h:25565\"},\"command\":\"launch\"}");
    }

    void secondCopyHandsOver()
    {
        QFETCH(QByteArray, message);
        const ApplicationId id = freshId();
        LocalPeer peer(nullptr, id);
        QVERIFY(!peer.isClient());
        QSignalSpy received(&peer, &LocalPeer::messageReceived);

        QProcess client;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kClientIdEnv), id.toString());
        env.insert(QString::fromLatin1(kClientMessageEnv), QString::fromUtf8(message));
        // No budget is set here, so the client uses its default of 10000 milliseconds.
        client.setProcessEnvironment(env);
        client.setProcessChannelMode(QProcess::ForwardedChannels);
        QSignalSpy finished(&client, &QProcess::finished);
        client.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(client.waitForStarted());
        // Waiting on the spy runs the event loop, which the peer needs to read the message and
        // answer. QProcess::waitForFinished() would block this thread, and the client would never
        // get its "ack".
        QVERIFY(finished.wait(30000));
        QCOMPARE(client.exitCode(), 0);
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.first().first().toByteArray(), message);

        ApplicationMessage parsed;
        QVERIFY(parsed.parse(message));
    }

    // A second copy that starts while every connection of the running copy is
    // taken tries again until one frees, and its request then arrives once;
    // when none frees, it ends once its time is up saying it was refused.
    void secondCopyWhileEveryConnectionIsTaken_data()
    {
        QTest::addColumn<bool>("roomFrees");
        QTest::addColumn<int>("budgetMs");
        QTest::addColumn<int>("exitCode");
        // The long budget leaves time for the places to be freed and for another try. The short
        // one in the next row runs out while they are still taken.
        QTest::newRow("room frees") << true << 60000 << 0;
        QTest::newRow("room stays taken") << false << 300 << refusedExit;
    }

    void secondCopyWhileEveryConnectionIsTaken()
    {
        QFETCH(bool, roomFrees);
        QFETCH(int, budgetMs);
        QFETCH(int, exitCode);
        const QByteArray message = "{\"args\":{},\"command\":\"activate\"}";
        const ApplicationId id = freshId();
        LocalPeer peer(nullptr, id);
        // The connections holding the room stay until the test lets them go.
        peer.setWaitsForTests(600000, 600000, 1000);
        QVERIFY(!peer.isClient());
        QSignalSpy received(&peer, &LocalPeer::messageReceived);
        std::vector<std::unique_ptr<QLocalSocket>> idle = takeEveryConnection(peer);
        // takeEveryConnection() returns an empty list on failure, and without a full house the
        // client would simply get through.
        QVERIFY(idle.size() == size_t(LocalPeer::MaxOpenConnections));

        // One line is expected however often the client tries, because the refusals belong to one
        // spell.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("connections are open; refusing more"));
        auto client = startClient(id, message, budgetMs);
        // Places are freed only after a refusal has been seen, so a delivery in the first row must
        // come from a later attempt.
        QTRY_VERIFY_WITH_TIMEOUT(peer.refusedConnectionsForTests() >= 1, 30000);
        QCOMPARE(received.size(), 0);
        if (roomFrees)
            letConnectionsGo(idle);
        QTRY_COMPARE_WITH_TIMEOUT(client->state(), QProcess::NotRunning, 60000);
        QCOMPARE(client->exitCode(), exitCode);
        QCOMPARE(received.size(), roomFrees ? 1 : 0);
        if (roomFrees)
            QCOMPARE(received.first().first().toByteArray(), message);
        else
            QVERIFY(peer.refusedConnectionsForTests() >= 2);
        // In the first row the list is already empty and this does nothing; in the second the
        // places are freed here, so that the peer ends with no connection open.
        letConnectionsGo(idle);
        QTRY_COMPARE(peer.openConnectionsForTests(), 0);
    }

    // Once the running copy is gone, the next start becomes the running copy.
    void lockFreedWhenRunningCopyEnds()
    {
        const ApplicationId id = freshId();
        {
            // The inner scope ends the first peer before the client starts, and its destruction
            // has to release the lock.
            LocalPeer first(nullptr, id);
            QVERIFY(!first.isClient());
        }
        QProcess client;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kClientIdEnv), id.toString());
        env.insert(QString::fromLatin1(kClientMessageEnv), QStringLiteral("{}"));
        client.setProcessEnvironment(env);
        client.start(QCoreApplication::applicationFilePath(), {});
        // Blocking is fine here, as no peer in this process has to answer.
        QVERIFY(client.waitForFinished(30000));
        // Exit code 2 means the client found no running copy and took the role itself.
        QCOMPARE(client.exitCode(), 2);
    }
};

int main(int argc, char** argv)
{
    // Checked before anything else: a started client must not run the tests, or it would start
    // clients of its own.
    if (qEnvironmentVariableIsSet(kClientIdEnv))
        return runClient(argc, argv);
    test_process::guardTestProcess();
    QCoreApplication app(argc, argv);
    LocalPeerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "LocalPeerTest.moc"
