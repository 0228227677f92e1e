/*
 * Runs a LookupServerAddress step inside a LaunchTask against a local DNS server and checks the
 * target address, the port and the log line. A test first adds its records, then calls ready() to
 * bind the server and wire up the step, and only then starts the task. The step and the test share
 * one target object, so the outcome is read from there. A failed lookup still lets the task
 * succeed and leaves the target as it was parsed. Where port 53 cannot be bound, the tests skip.
 */
#include "support/LaunchFixtures.h"
#include "support/TestDnsServer.h"

#include "launch/LogModel.h"
#include "launch/LookupServerAddress.h"

#include <QSignalSpy>
#include <QTest>

using namespace launchtest;

namespace {

// The DNS server answers "no such name" for names it was not given; it tries
// 127.0.0.53 first, so it can run beside another test's server on 127.0.0.1.
struct Lookup {
    Lookup() { dns.setUnknownNamesMissing(true); }

    World world;
    TestDnsServer dns;
    std::unique_ptr<LaunchTask> task = LaunchTask::create(world.instance.get());
    MinecraftTargetPtr target = std::make_shared<MinecraftTarget>(MinecraftTarget::parse("play.example.test", false));
    // Owned from the start: a test that skips never hands it to the task.
    shared_qobject_ptr<LookupServerAddress> step = makeShared<LookupServerAddress>(task.get());

    // Binds the server before the step is configured, because the nameserver passed on must be the
    // address that really listens. On false nothing has been added to the task. A call that
    // succeeds appends the step, so call it once per Lookup.
    bool ready()
    {
        if (!dns.listen(QHostAddress(m_address))) {
            // Stored before the second attempt so that dnsAddress() returns the fallback when the
            // step is set up.
            m_address = "127.0.0.1";
            if (!dns.listen(QHostAddress(m_address)))
                return false;
        }
        step->setLookupAddress(target->address);
        step->setOutputAddressPtr(target);
        step->setNameserver(QHostAddress(dnsAddress()));
        task->appendStep(step);
        return true;
    }
    QString dnsAddress() const { return m_address; }
    QStringList lines()
    {
        QStringList out;
        auto model = task->getLogModel();
        for (int r = 0; r < model->rowCount(); ++r)
            out << model->data(model->index(r), Qt::DisplayRole).toString();
        return out;
    }
    QString m_address = "127.0.0.53";
};

}  // namespace

class LookupServerAddressTest : public QObject {
    Q_OBJECT
private slots:
    void lookup_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("linePrefix");
        // Port 25566 differs from the default 25565, so a match shows that the port came from the
        // record.
        QTest::newRow("record") << "record" << "mc.example.test" << 25566 << int(MessageLevel::Launcher)
                                << "Resolved server address _minecraft._tcp.play.example.test to mc.example.test with port 25566";
        // The prefix leaves out the port, which the port column checks on the target instead.
        QTest::newRow("first of several") << "several" << "first.example.test" << 25570 << int(MessageLevel::Launcher)
                                          << "Resolved server address _minecraft._tcp.play.example.test to first.example.test";
        // Host and port stay as parse() left them, with 25565 as the default port. The prefix ends
        // before the error text, which is left open.
        QTest::newRow("no such name") << "nxdomain" << "play.example.test" << 25565 << int(MessageLevel::Launcher)
                                      << "Failed to resolve server address (this is NOT an error!) _minecraft._tcp.play.example.test: ";
        // The system resolver reports an answer without records as an error.
        QTest::newRow("no records") << "empty" << "play.example.test" << 25565 << int(MessageLevel::Launcher)
                                    << "Failed to resolve server address (this is NOT an error!) _minecraft._tcp.play.example.test: ";
    }
    void lookup()
    {
        QFETCH(QString, scenario);
        Lookup lookup;
        const QString name = "_minecraft._tcp.play.example.test";
        if (scenario == "record")
            lookup.dns.addSrv(name, "mc.example.test", 25566);
        if (scenario == "several") {
            // The resolver orders records by priority (weights shuffle equal ones).
            lookup.dns.addSrv(name, "second.example.test", 25571, 20);
            // In SRV records the lower priority number is preferred, so 10 beats 20 although this
            // record is added last. Taking the first one added would give port 25571.
            lookup.dns.addSrv(name, "first.example.test", 25570, 10);
        }
        // Makes the name known without giving it an SRV record, so the reply is an empty answer
        // rather than "no such name".
        if (scenario == "empty")
            lookup.dns.addName(name);
        if (!lookup.ready())
            QSKIP("cannot listen on a loopback address, port 53 (needs root)");
        // The spy must exist before start(), or an early signal would be missed.
        QSignalSpy succeeded(lookup.task.get(), &Task::succeeded);
        lookup.task->start();
        QTRY_COMPARE_WITH_TIMEOUT(succeeded.size(), 1, 15000);
        QTEST(lookup.target->address, "host");
        QTEST(int(lookup.target->port), "port");
        const QStringList lines = lookup.lines();
        // The step writes exactly one line, whether the lookup worked or not.
        QCOMPARE(lines.size(), 1);
        QFETCH(QString, linePrefix);
        QVERIFY2(lines.first().startsWith(linePrefix), qPrintable(lines.first()));
        auto model = lookup.task->getLogModel();
        QTEST(model->data(model->index(0), LogModel::LevelRole).toInt(), "level");
    }

    void resultAfterAbortChangesNothing()
    {
        Lookup lookup;
        lookup.dns.addSrv("_minecraft._tcp.play.example.test", "mc.example.test", 25566);
        if (!lookup.ready())
            QSKIP("cannot listen on a loopback address, port 53 (needs root)");
        QSignalSpy finished(lookup.task.get(), &Task::finished);
        lookup.task->start();
        // Aborts before the test returns to the event loop, so the answer cannot have been handled
        // yet.
        QVERIFY(lookup.task->abort());
        // Checked without waiting: abort() has to finish the task before it returns, although the
        // query is still under way.
        QCOMPARE(finished.size(), 1);
        // The question still reaches the server; its answer must change nothing.
        QTRY_VERIFY_WITH_TIMEOUT(!lookup.dns.asked().isEmpty(), 10000);
        // Gives an answer that has already arrived the chance to be delivered. If it were still
        // applied, the target would now read mc.example.test and 25566.
        QCoreApplication::processEvents();
        QCOMPARE(lookup.target->address, QString("play.example.test"));
        QCOMPARE(lookup.target->port, quint16(25565));
    }
};

QTEST_GUILESS_MAIN(LookupServerAddressTest)
#include "LookupServerAddressTest.moc"
