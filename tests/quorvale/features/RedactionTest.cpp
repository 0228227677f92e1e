/*
 * Runs sample log lines through the redaction function and compares the whole result, so both what
 * is replaced and what must survive are pinned down. A separate test checks that a notification
 * leaves no tray icon behind on a desktop without a tray.
 */
#include "game/controller/QuorvaleFeatures.h"

#include <QApplication>
#include <QDir>
#include <QSystemTrayIcon>
#include <QTest>

class QuorvaleFeaturesTest : public QObject {
    Q_OBJECT
private slots:
    void redact_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("redacted");
        // Read at run time, since the path differs by machine and user.
        const QString home = QDir::homePath();
        QTest::newRow("home first") << home + "/.local/x 1.2.3.4" << "[HOME]/.local/x [IP]";
        QTest::newRow("password colon") << "password: hunter2, next" << "password=[REDACTED], next";
        // The quote before the key and the one after the value stay; those between them go.
        QTest::newRow("access token quoted") << R"("access_token": "abc.def")" << R"("access_token=[REDACTED]")";
        QTest::newRow("bearer") << "Authorization: Bearer abcdef" << "Authorization=[REDACTED]";
        // No colon is needed: the word after "password" is taken as its value, so "is" goes and
        // "here" stays.
        QTest::newRow("prose") << "the password is here" << "the password=[REDACTED] here";
        QTest::newRow("jwt") << "token eyJhbGc.eyJzdWI.c2ln end" << "token [JWT] end";
        QTest::newRow("email") << "mail me@example.org now" << "mail [EMAIL] now";
        // Four dotted numbers count as an address, even in a version.
        QTest::newRow("version as ip") << "java 21.0.5.1" << "java [IP]";
        QTest::newRow("ipv6") << "at [2001:db8::1]:25565" << "at [IPV6]:25565";
        QTest::newRow("ipv6 loopback") << "bound to [::1]" << "bound to [IPV6]";
        QTest::newRow("ipv6 with zone") << "via [fe80::1%eth0]:25565" << "via [IPV6]:25565";
        QTest::newRow("ipv6 with ipv4 tail") << "from [::ffff:10.0.0.7]" << "from [IPV6]";
        QTest::newRow("game line time") << "[15:43:37] [main/INFO]: Loading" << "[15:43:37] [main/INFO]: Loading";
        QTest::newRow("short time") << "[12:05] done" << "[12:05] done";
        QTest::newRow("time beside an address") << "[09:01:02] [Server thread/INFO]: [fd00::2] joined"
                                                 << "[09:01:02] [Server thread/INFO]: [IPV6] joined";
        // Colons in brackets are not enough, even between letters that are hex digits.
        QTest::newRow("other bracketed colons") << "[main:render] [a:b:c]" << "[main:render] [a:b:c]";
        QTest::newRow("uuid") << "id 123e4567-e89b-12d3-a456-426614174000" << "id [UUID]";
        QTest::newRow("hex id") << "id 123e4567e89b12d3a456426614174000" << "id [IDENTIFIER]";
        QTest::newRow("plain") << "nothing to hide" << "nothing to hide";
    }
    void redact()
    {
        QFETCH(QString, text);
        QTEST(Quorvale::Features::redact(text), "redacted");
    }

    void notifyWithoutTrayShowsNothing()
    {
        if (QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("this desktop has a system tray");
        Quorvale::Features::notify("failures", "Minecraft launch failed", "reason");
        // Icons owned by the application would be found here.
        QVERIFY(qApp->findChildren<QSystemTrayIcon*>().isEmpty());
    }
};

QTEST_MAIN(QuorvaleFeaturesTest)
#include "QuorvaleFeaturesTest.moc"
