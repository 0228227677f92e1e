#include "support/LaunchFixtures.h"

#include "game/launch/LogModel.h"
#include "game/launch/LookupServerAddress.h"

#include <QSignalSpy>
#include <QTest>
#include <QUdpSocket>
#include <QtEndian>

using namespace launchtest;

namespace {

struct SrvRecord {
    QString target;
    quint16 port;
    quint16 priority = 10;
};

// Answers SRV questions on a loopback address, port 53: names it knows get
// their records (possibly none); any other name gets "no such name".
class DnsResponder : public QObject {
public:
    QMap<QString, QList<SrvRecord>> records;
    int delayMs = 0;

    bool listen(const QHostAddress& address)
    {
        connect(&m_socket, &QUdpSocket::readyRead, this, &DnsResponder::answer);
        return m_socket.bind(address, 53);
    }

private:
    static void appendName(QByteArray& out, const QString& name)
    {
        for (const QString& label : name.split('.', Qt::SkipEmptyParts)) {
            out.append(char(label.size()));
            out.append(label.toLatin1());
        }
        out.append('\0');
    }
    static void append16(QByteArray& out, quint16 value)
    {
        out.append(char(value >> 8));
        out.append(char(value & 0xff));
    }

    void answer()
    {
        while (m_socket.hasPendingDatagrams()) {
            QHostAddress sender;
            quint16 senderPort = 0;
            QByteArray query(int(m_socket.pendingDatagramSize()), '\0');
            m_socket.readDatagram(query.data(), query.size(), &sender, &senderPort);
            if (query.size() < 12)
                continue;
            int at = 12;
            QStringList labels;
            while (at < query.size() && query[at] != 0) {
                const int length = quint8(query[at]);
                labels << QString::fromLatin1(query.mid(at + 1, length));
                at += length + 1;
            }
            const QByteArray question = query.mid(12, at + 1 + 4 - 12);
            const QString name = labels.join('.');
            const bool known = records.contains(name);
            const QList<SrvRecord> found = records.value(name);

            QByteArray reply = query.left(2);
            append16(reply, known ? 0x8180 : 0x8183);
            append16(reply, 1);
            append16(reply, quint16(found.size()));
            append16(reply, 0);
            append16(reply, 0);
            reply.append(question);
            for (const SrvRecord& record : found) {
                append16(reply, 0xC00C);
                append16(reply, 33);
                append16(reply, 1);
                append16(reply, 0);
                append16(reply, 60);
                QByteArray data;
                append16(data, record.priority);
                append16(data, 5);
                append16(data, record.port);
                appendName(data, record.target);
                append16(reply, quint16(data.size()));
                reply.append(data);
            }
            m_socket.writeDatagram(reply, sender, senderPort);
        }
    }

    QUdpSocket m_socket;
};

struct Lookup {
    World world;
    DnsResponder dns;
    std::unique_ptr<LaunchTask> task = LaunchTask::create(world.instance.get());
    MinecraftTargetPtr target = std::make_shared<MinecraftTarget>(MinecraftTarget::parse("play.example.test", false));
    LookupServerAddress* step = new LookupServerAddress(task.get());

    bool ready()
    {
        if (!dns.listen(QHostAddress(m_address))) {
            m_address = "127.0.0.1";
            if (!dns.listen(QHostAddress(m_address)))
                return false;
        }
        step->setLookupAddress(target->address);
        step->setOutputAddressPtr(target);
        step->setNameserver(QHostAddress(dnsAddress()));
        task->appendStep(shared_qobject_ptr<LaunchStep>(step));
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
        QTest::newRow("record") << "record" << "mc.example.test" << 25566 << int(MessageLevel::Launcher)
                                << "Resolved server address _minecraft._tcp.play.example.test to mc.example.test with port 25566";
        QTest::newRow("first of several") << "several" << "first.example.test" << 25570 << int(MessageLevel::Launcher)
                                          << "Resolved server address _minecraft._tcp.play.example.test to first.example.test";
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
            lookup.dns.records[name] = { { "mc.example.test", 25566 } };
        if (scenario == "several")
            // The resolver orders records by priority (weights shuffle equal ones).
            lookup.dns.records[name] = { { "second.example.test", 25571, 20 }, { "first.example.test", 25570, 10 } };
        if (scenario == "empty")
            lookup.dns.records[name] = {};
        if (!lookup.ready())
            QSKIP("cannot listen on a loopback address, port 53 (needs root)");
        QSignalSpy succeeded(lookup.task.get(), &Task::succeeded);
        lookup.task->start();
        QTRY_COMPARE_WITH_TIMEOUT(succeeded.size(), 1, 15000);
        QTEST(lookup.target->address, "host");
        QTEST(int(lookup.target->port), "port");
        const QStringList lines = lookup.lines();
        QCOMPARE(lines.size(), 1);
        QFETCH(QString, linePrefix);
        QVERIFY2(lines.first().startsWith(linePrefix), qPrintable(lines.first()));
        auto model = lookup.task->getLogModel();
        QTEST(model->data(model->index(0), LogModel::LevelRole).toInt(), "level");
    }

    void resultAfterAbortChangesNothing()
    {
        Lookup lookup;
        lookup.dns.records["_minecraft._tcp.play.example.test"] = { { "mc.example.test", 25566 } };
        if (!lookup.ready())
            QSKIP("cannot listen on a loopback address, port 53 (needs root)");
        QSignalSpy finished(lookup.task.get(), &Task::finished);
        lookup.task->start();
        QVERIFY(lookup.task->abort());
        QCOMPARE(finished.size(), 1);
        QTest::qWait(200);
        QCOMPARE(lookup.target->address, QString("play.example.test"));
        QCOMPARE(lookup.target->port, quint16(25565));
    }
};

QTEST_GUILESS_MAIN(LookupServerAddressTest)
#include "LookupServerAddressTest.moc"
