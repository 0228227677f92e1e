#include "features/Redaction.h"

#include <QDir>
#include <QTest>

class RedactionTest : public QObject {
    Q_OBJECT
private slots:
    void redact_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("redacted");
        const QString home = QDir::homePath();
        QTest::newRow("home first") << home + "/.local/x 1.2.3.4" << "[HOME]/.local/x [IP]";
        QTest::newRow("password colon") << "password: hunter2, next" << "password=[REDACTED], next";
        QTest::newRow("access token quoted") << R"("access_token": "abc.def")" << R"("access_token=[REDACTED]")";
        QTest::newRow("bearer") << "Authorization: Bearer abcdef" << "Authorization=[REDACTED]";
        QTest::newRow("prose") << "the password is here" << "the password=[REDACTED] here";
        QTest::newRow("jwt") << "token eyJhbGc.eyJzdWI.c2ln end" << "token [JWT] end";
        QTest::newRow("email") << "mail me@example.org now" << "mail [EMAIL] now";
        QTest::newRow("version as ip") << "java 21.0.5.1" << "java [IP]";
        QTest::newRow("ipv6") << "at [2001:db8::1]:25565" << "at [IPV6]:25565";
        QTest::newRow("ipv6 loopback") << "bound to [::1]" << "bound to [IPV6]";
        QTest::newRow("ipv6 with zone") << "via [fe80::1%eth0]:25565" << "via [IPV6]:25565";
        QTest::newRow("ipv6 with ipv4 tail") << "from [::ffff:10.0.0.7]" << "from [IPV6]";
        QTest::newRow("game line time") << "[15:43:37] [main/INFO]: Loading" << "[15:43:37] [main/INFO]: Loading";
        QTest::newRow("short time") << "[12:05] done" << "[12:05] done";
        QTest::newRow("time beside an address") << "[09:01:02] [Server thread/INFO]: [fd00::2] joined"
                                                 << "[09:01:02] [Server thread/INFO]: [IPV6] joined";
        QTest::newRow("other bracketed colons") << "[main:render] [a:b:c]" << "[main:render] [a:b:c]";
        QTest::newRow("uuid") << "id 123e4567-e89b-12d3-a456-426614174000" << "id [UUID]";
        QTest::newRow("hex id") << "id 123e4567e89b12d3a456426614174000" << "id [IDENTIFIER]";
        QTest::newRow("token in a fragment") << "https://h/cb#access_token=fr4g&state=1" << "https://h/cb#access_token=[REDACTED]&state=1";
        QTest::newRow("token as the user name") << "clone https://ghp_t0ken@git.example/r" << "clone https://[REDACTED]@git.example/r";
        QTest::newRow("address password") << "from ftp://al:hunter2@mirror.example/x" << "from ftp://al:[REDACTED]@mirror.example/x";
        QTest::newRow("pw parameter") << "https://h/x?pw=s3cret&v=1" << "https://h/x?pw=[REDACTED]&v=1";
        QTest::newRow("pass parameter") << "login?user=al&pass=s3cret" << "login?user=al&pass=[REDACTED]";
        QTest::newRow("pwd colon") << "PWD: s3cret" << "PWD=[REDACTED]";
        QTest::newRow("passwd") << "passwd=s3cret" << "passwd=[REDACTED]";
        QTest::newRow("secret") << "secret=s3cret" << "secret=[REDACTED]";
        QTest::newRow("token assignment") << "token: abc" << "token=[REDACTED]";
        QTest::newRow("api key") << "api_key=k3y" << "api_key=[REDACTED]";
        QTest::newRow("pass as a word") << "all tests pass now, compass=north" << "all tests pass now, compass=north";
        QTest::newRow("passcode") << "passcode=4812a next" << "passcode=[REDACTED] next";
        // The program's own import link carries the pack's address encoded.
        QTest::newRow("password nested in the import link")
            << "open quorvale-launcher://import?url=https%3A%2F%2Fcarol%3AS3cretPw%40host%2Fa.zip now"
            << "open quorvale-launcher://import?url=https%3A%2F%2Fcarol%3A[REDACTED]%40host%2Fa.zip now";
        QTest::newRow("token nested in the import link")
            << "quorvale-launcher://import?url=https%3A%2F%2Fhost%2Fa.zip%3Ftoken%3Dt0k3n99%26v%3D1"
            << "quorvale-launcher://import?url=https%3A%2F%2Fhost%2Fa.zip%3Ftoken%3D[REDACTED]%26v%3D1";
        QTest::newRow("passcode nested twice")
            << "quorvale-launcher://import?url=https%3A%2F%2Fh%2Fr%3Fnext%3Dhttps%253A%252F%252Fm%252Fp%253Fpasscode%253D991"
            << "quorvale-launcher://import?url=https%3A%2F%2Fh%2Fr%3Fnext%3Dhttps%253A%252F%252Fm%252Fp%253Fpasscode%253D[REDACTED]";
        QTest::newRow("nested without secrets stays as written")
            << "quorvale-launcher://import?url=https%3A%2F%2Fhost%2Fa.zip" << "quorvale-launcher://import?url=https%3A%2F%2Fhost%2Fa.zip";
        QTest::newRow("plain") << "nothing to hide" << "nothing to hide";
    }
    void redact()
    {
        QFETCH(QString, text);
        QTEST(Quorvale::Features::redact(text), "redacted");
    }

    void tokenInsideCredentialGoesFirst()
    {
        // The assignment rule runs before the web-token rule, so no "[JWT]"
        // marker tells that the value was a token.
        QCOMPARE(Quorvale::Features::redact("access_token=eyJhbGc.eyJzdWI.c2ln next"), QString("access_token=[REDACTED] next"));
    }

    // The home rule only where a path component ends.
    void home_data()
    {
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("redacted");
        QTest::newRow("below") << "/home/al" << "/home/al/.minecraft/x" << "[HOME]/.minecraft/x";
        QTest::newRow("at the end") << "/home/al" << "cd /home/al" << "cd [HOME]";
        QTest::newRow("before a quote") << "/home/al" << "\"/home/al\"" << "\"[HOME]\"";
        QTest::newRow("before a colon") << "/home/al" << "/home/al:/opt" << "[HOME]:/opt";
        QTest::newRow("twice") << "/home/al" << "/home/al /home/al/a" << "[HOME] [HOME]/a";
        QTest::newRow("longer name") << "/home/al" << "/home/alice/x" << "/home/alice/x";
        QTest::newRow("longer name then the home") << "/home/al" << "/home/alice /home/al" << "/home/alice [HOME]";
        QTest::newRow("dotted name") << "/home/al" << "/home/al.bak" << "/home/al.bak";
        QTest::newRow("hyphen") << "/home/al" << "/home/al-old" << "/home/al-old";
        QTest::newRow("empty home") << "" << "/home/al/x" << "/home/al/x";
        QTest::newRow("root home") << "/" << "/usr/lib /x" << "/usr/lib /x";
    }
    void home()
    {
        QFETCH(QString, home);
        QFETCH(QString, text);
        QTEST(Quorvale::Features::redactHome(text, home), "redacted");
    }
};

QTEST_GUILESS_MAIN(RedactionTest)
#include "RedactionTest.moc"
