#include "TestEnv.h"

#include "net/Environment.h"
#include "net/HttpDate.h"
#include "net/Redaction.h"

#include <QTest>

// Date parsing feeds cache lifetimes and rate-limit waits; redaction guards
// the log against leaking secrets.
class NetHelpersTest : public QObject {
    Q_OBJECT

    struct Keys : TestEnv {
        Keys()
        {
            key = "cf-secret-key";
            token = "mrp_tokenvalue";
        }
    };

private slots:
    void httpDate_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime when(QDate(1994, 11, 6), QTime(8, 49, 37), Qt::UTC);
        QTest::newRow("imf-fixdate") << QByteArray("Sun, 06 Nov 1994 08:49:37 GMT") << when;
        QTest::newRow("rfc850") << QByteArray("Sunday, 06-Nov-94 08:49:37 GMT") << when;
        QTest::newRow("asctime") << QByteArray("Sun Nov  6 08:49:37 1994") << when;
        QTest::newRow("numeric zone") << QByteArray("Sun, 06 Nov 1994 09:49:37 +0100") << when;
        QTest::newRow("garbage") << QByteArray("soon") << QDateTime();
        QTest::newRow("bad month") << QByteArray("Sun, 06 Foo 1994 08:49:37 GMT") << QDateTime();
        QTest::newRow("number") << QByteArray("120") << QDateTime();
        QTest::newRow("empty") << QByteArray() << QDateTime();
    }
    void httpDate()
    {
        QFETCH(QByteArray, text);
        QFETCH(QDateTime, expected);
        const auto parsed = Net::parseHttpDate(text);
        QCOMPARE(parsed.has_value(), expected.isValid());
        if (parsed)
            QCOMPARE(parsed->toUTC(), expected);
    }

    void redactUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("mustNotContain");
        QTest::addColumn<QString>("mustContain");
        QTest::newRow("access_token") << "https://h/x?access_token=abc123&page=2" << "abc123" << "page=2";
        QTest::newRow("api key") << "https://h/x?api_key=zzz999" << "zzz999" << "https://h/x";
        QTest::newRow("password") << "https://user:hunter22@h/x" << "hunter22" << "user";
        QTest::newRow("configured key") << "https://h/x/cf-secret-key/y" << "cf-secret-key" << "/y";
        QTest::newRow("plain") << "https://h/file.jar?v=1" << "<redacted>" << "v=1";
    }
    void redactUrl()
    {
        QFETCH(QString, url);
        QFETCH(QString, mustNotContain);
        QFETCH(QString, mustContain);
        Keys keys;
        Net::Environment::Scoped scoped(&keys);
        const QString out = Net::redactUrl(QUrl(url));
        QVERIFY2(!out.contains(mustNotContain), qPrintable(out));
        QVERIFY2(out.contains(mustContain), qPrintable(out));
    }

    void redactText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("secret");
        QTest::newRow("json token") << R"({"error":"bad","access_token":"s3cr3t"})" << "s3cr3t";
        QTest::newRow("json password") << R"({"Password" : "p@ss"})" << "p@ss";
        QTest::newRow("form") << "grant_type=x&refresh_token=r3fr3sh&x=1" << "r3fr3sh";
        QTest::newRow("bearer") << "Authorization: Bearer eyJhbGciOi.abc" << "eyJhbGciOi";
        QTest::newRow("client id") << "Client-ID 0123456789abcd" << "0123456789abcd";
        QTest::newRow("configured token") << "echo mrp_tokenvalue back" << "mrp_tokenvalue";
    }
    void redactText()
    {
        QFETCH(QString, text);
        QFETCH(QString, secret);
        Keys keys;
        Net::Environment::Scoped scoped(&keys);
        const QString out = Net::redactText(text);
        QVERIFY2(!out.contains(secret), qPrintable(out));
        QVERIFY2(out.contains("<redacted>"), qPrintable(out));
    }

    void redactTextKeepsOrdinaryFields()
    {
        const QString text = R"({"error":"not found","id":"abc"})";
        QCOMPARE(Net::redactText(text), text);
    }
};

QTEST_GUILESS_MAIN(NetHelpersTest)
#include "NetHelpersTest.moc"
