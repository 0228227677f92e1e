#include "features/ServerAddressCheck.h"

#include <QTest>

class ServerAddressCheckTest : public QObject {
    Q_OBJECT
private slots:
    void addresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("valid");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("localhost") << "localhost" << true;
        QTest::newRow("single letter") << "a" << true;
        QTest::newRow("host and port") << "a.b-c:25565" << true;
        QTest::newRow("leading hyphen") << "-a" << false;
        QTest::newRow("trailing hyphen") << "a-" << false;
        QTest::newRow("underscore") << "host_name" << false;
        QTest::newRow("user at host") << "user@host" << false;
        QTest::newRow("path") << "host/path" << false;
        QTest::newRow("two words") << "two words" << false;
        QTest::newRow("colon without port") << "host:" << false;
        QTest::newRow("port 0") << "host:0" << false;
        QTest::newRow("port 65536") << "host:65536" << false;
        QTest::newRow("port 1") << "host:1" << true;
        QTest::newRow("port 65535") << "host:65535" << true;
        QTest::newRow("port 00080") << "host:00080" << true;
        QTest::newRow("port of six digits") << "host:000080" << false;
        QTest::newRow("bracketed loopback") << "[::1]" << true;
        QTest::newRow("bracketed loopback with port") << "[::1]:25565" << true;
        QTest::newRow("bare loopback") << "::1" << false;
        QTest::newRow("nines") << "999.999.999.999" << true;
        QTest::newRow("double dot") << "a..b" << true;
        QTest::newRow("question mark") << "host?x" << false;
        QTest::newRow("number sign") << "host#x" << false;
        QTest::newRow("tab") << "host\tx" << false;
        QTest::newRow("260 characters") << QString(260, 'a') << true;
        QTest::newRow("261 characters") << QString(261, 'a') << false;
        QTest::newRow("non-ascii letter") << "h\u00e9st" << false;
    }
    void addresses()
    {
        QFETCH(QString, address);
        QTEST(Quorvale::Features::isValidServerAddress(address), "valid");
    }
};

QTEST_GUILESS_MAIN(ServerAddressCheckTest)
#include "ServerAddressCheckTest.moc"
