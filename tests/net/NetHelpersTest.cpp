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
        // An address carried inside a query value, as an import link carries the pack's.
        QTest::newRow("nested encoded password")
            << "quorvale-launcher://import?url=https%3A%2F%2Fcarol%3AS3cretPw%40host%2Fa.zip" << "S3cretPw" << "carol";
        QTest::newRow("nested password written plainly")
            << "quorvale-launcher://import?url=https://carol:S3cretPw@host/a.zip" << "S3cretPw" << "host";
        QTest::newRow("nested secret query item")
            << "quorvale-launcher://import?url=https%3A%2F%2Fhost%2Fa.zip%3Faccess_token%3Dt0k3n99%26v%3D1" << "t0k3n99"
            << "import?url=";
        QTest::newRow("nested twice")
            << "quorvale-launcher://import?url=https%3A%2F%2Fh%2Fr%3Fnext%3Dhttps%253A%252F%252Fdan%253Ahunter22%2540m%252Fp"
            << "hunter22" << "dan";
        // A sign-in answer in the fragment, as an implicit grant gives it.
        QTest::newRow("token in the fragment")
            << "https://h/cb#access_token=fr4gT0k&token_type=bearer&state=s1" << "fr4gT0k" << "https://h/cb#";
        // A fragment never goes to a server: whatever it holds goes whole.
        QTest::newRow("bare fragment") << "https://h/doc#SEKRIT42" << "SEKRIT42" << "https://h/doc#";
        QTest::newRow("fragment item of an ordinary name") << "https://h/doc#frag=v4lue" << "v4lue" << "https://h/doc#";
        QTest::newRow("nested bare fragment")
            << "quorvale-launcher://import?url=https%3A%2F%2Fhost%2Fa.zip%23SEKRIT77" << "SEKRIT77" << "import?url=";
        // A user name with no password is the credential.
        QTest::newRow("token as the user name") << "https://ghp_us3rT0ken@git.example/r.zip" << "ghp_us3rT0ken" << "@git.example/r.zip";
        QTest::newRow("pw parameter") << "https://h/x?pw=pwS3cret&v=1" << "pwS3cret" << "v=1";
        QTest::newRow("pass parameter") << "https://h/x?pass=p4ssS3cret" << "p4ssS3cret" << "pass=";
        QTest::newRow("pwd parameter") << "https://h/x?PWD=pwdS3cret" << "pwdS3cret" << "PWD=";
        QTest::newRow("passwd parameter") << "https://h/x?passwd=pwdS3cret" << "pwdS3cret" << "passwd=";
        QTest::newRow("passphrase parameter") << "https://h/x?passphrase=phr4se" << "phr4se" << "passphrase=";
        QTest::newRow("secret parameter") << "https://h/x?client_secret=cl13nt" << "cl13nt" << "client_secret=";
        QTest::newRow("token parameter") << "https://h/x?token=t0k" << "t0k" << "token=";
        QTest::newRow("apikey parameter") << "https://h/x?apikey=k3y" << "k3y" << "apikey=";
        QTest::newRow("nested without secrets stays as written")
            << "quorvale-launcher://import?url=https%3A%2F%2Fhost%2Fa.zip" << "<redacted>"
            << "quorvale-launcher://import?url=https%3A%2F%2Fhost%2Fa.zip";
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
        QTest::newRow("address password in a json field")
            << R"({"command":"import","args":{"url":"https://alice:hunter2@127.0.0.1:9/pack.zip"}})" << "hunter2";
        QTest::newRow("address password in a sentence") << "Fetching ftp://bob:pa:ss@mirror.example/x now" << "pa:ss";
        QTest::newRow("encoded address password in a link")
            << "import quorvale-launcher://import?url=https%3A%2F%2Fcarol%3AS3cretPw%40host%2Fa.zip now" << "S3cretPw";
        QTest::newRow("encoded address password in a json field")
            << R"({"command":"import","args":{"url":"quorvale-launcher://import?url=https%3a%2f%2fcarol%3aS3cretPw%40h%2fa"}})"
            << "S3cretPw";
        QTest::newRow("encoded twice") << "x?u=https%253A%252F%252Fdan%253Ahunter22%2540m%252Fp" << "hunter22";
        QTest::newRow("token in a fragment of a logged address")
            << "Opening https://h/cb#access_token=fr4gT0k&expires_in=3600" << "fr4gT0k";
        QTest::newRow("token as the user name of a logged address") << "GET https://ghp_us3rT0ken@git.example/r.zip" << "ghp_us3rT0ken";
        QTest::newRow("bare fragment of a handed-over address")
            << R"({"command":"import","args":{"url":"https://127.0.0.1:9/pack.zip#SEKRIT99"}})" << "SEKRIT99";
        QTest::newRow("fragment item of a logged address") << "Importing https://h/p.zip#frag=abc123 now" << "abc123";
        QTest::newRow("encoded bare fragment in a link")
            << "import quorvale-launcher://import?url=https%3A%2F%2Fh%2Fp.zip%23SEKRIT77 now" << "SEKRIT77";
        QTest::newRow("encoded user name alone") << "import?url=https%3A%2F%2Fghp_us3rT0ken%40git.example%2Fr.zip" << "ghp_us3rT0ken";
        QTest::newRow("pw form field") << "login pw=pwS3cret&user=al" << "pwS3cret";
        QTest::newRow("pass form field") << "?user=al&pass=p4ssS3cret" << "p4ssS3cret";
        // Past the depth the masks follow, the whole nested value goes.
        QString deep = "https://eve:deepSecret1@h/x";
        for (int level = 0; level < 7; ++level)
            deep = "https://h/?u=" + QString::fromLatin1(QUrl::toPercentEncoding(deep));
        QTest::newRow("nested seven deep") << deep << "deepSecret1";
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

    // Logs leave the machine masked: each row is one rule's case, or a text
    // that must come through unchanged.
    void anonymizeLog_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("windows backslashes")
            << R"(Loading C:\Users\Alice\AppData\game.jar)" << R"(Loading C:\Users\********\AppData\game.jar)";
        QTest::newRow("windows forward slashes, lower case")
            << "loading c:/users/alice/appdata/game.jar" << "loading C:/Users/********/appdata/game.jar";
        QTest::newRow("linux home") << "at /home/alice/.local/share/x.log" << "at /home/********/.local/share/x.log";
        QTest::newRow("linux home, upper case") << "at /HOME/alice/x" << "at /home/********/x";
        QTest::newRow("macos user") << "at /Users/alice/Library/x" << "at /Users/********/Library/x";
        QTest::newRow("home after backslash-w kept") << R"(\w/home/alice/x)" << R"(\w/home/alice/x)";
        QTest::newRow("home after a word character masked") << "x/home/alice/y" << "x/home/********/y";
        QTest::newRow("home folder itself, no trailing slash") << "cd /home/alice" << "cd /home/alice";
        QTest::newRow("session id") << "Setting user: Bob (Session ID is token:abc:def)"
                                    << "Setting user: Bob (Session ID is <SESSION_TOKEN>)";
        QTest::newRow("session id, unclosed, reaches the next parenthesis")
            << "(Session ID is abc\nnext line) rest" << "(Session ID is <SESSION_TOKEN>) rest";
        QTest::newRow("session id, unclosed, nothing follows") << "(Session ID is abc\nrest" << "(Session ID is abc\nrest";
        QTest::newRow("refresh token") << R"(new refresh token: "M.R3_abc" ok)" << R"(new refresh token: "<TOKEN>" ok)";
        QTest::newRow("refresh token, unclosed quote, reaches the next quote")
            << "new refresh token: \"abc\nline \"x\" end" << "new refresh token: \"<TOKEN>\"x\" end";
        QTest::newRow("refresh token, unclosed quote, nothing follows")
            << "new refresh token: \"abc\nline" << "new refresh token: \"abc\nline";
        QTest::newRow("device code") << R"({ "device_code" :  "DAQABAAEAAA", "x" : 1 })"
                                     << R"({ "device_code" :  "<DEVICE_CODE>", "x" : 1 })";
        QTest::newRow("device code, one space, kept") << R"("device_code" : "DAQ")" << R"("device_code" : "DAQ")";
        QTest::newRow("device code, unclosed quote") << "\"device_code\" :  \"DAQ\nmore\"" << "\"device_code\" :  \"<DEVICE_CODE>\"";
        QTest::newRow("access token argument") << "--username Bob --accessToken eyJhbGci.x.y --userType msa"
                                               << "--username Bob --accessToken ******** --userType msa";
        QTest::newRow("access token in a printed argument list")
            << "[--accessToken, eyJhbGci.x.y, --version, 1.21.11]" << "[--accessToken, ********, --version, 1.21.11]";
        QTest::newRow("access token with equals") << "--accessToken=eyJ.x" << "--accessToken=********";
        QTest::newRow("several matches")
            << "/home/a/x /home/b/y (Session ID is s1) (Session ID is s2)"
            << "/home/********/x /home/********/y (Session ID is <SESSION_TOKEN>) (Session ID is <SESSION_TOKEN>)";
        QTest::newRow("nothing to mask") << "[12:00] Loaded 42 mods from mods/" << "[12:00] Loaded 42 mods from mods/";
    }
    void anonymizeLog()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        Net::anonymizeLog(text);
        QCOMPARE(text, expected);
    }

    void redactTextKeepsOrdinaryFields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("json fields") << R"({"error":"not found","id":"abc"})";
        QTest::newRow("address with a port") << "https://127.0.0.1:9/pack.zip and http://host:8080/a@b";
        QTest::newRow("a hash sign outside an address") << "see a#b=c and issue #12";
        QTest::newRow("words that only begin like pass") << "passenger=3&passive=yes&compass=n";
        QTest::newRow("encoded address without secrets") << "import?url=https%3A%2F%2Fhost%2Fa%20b.zip&v=1";
    }
    void redactTextKeepsOrdinaryFields()
    {
        QFETCH(QString, text);
        QCOMPARE(Net::redactText(text), text);
    }

    // The user name stays, so a log still tells which account was used.
    void redactTextKeepsTheUserOfAnAddress()
    {
        QCOMPARE(Net::redactText("get https://alice:hunter2@127.0.0.1:9/pack.zip"), QString("get https://alice:<redacted>@127.0.0.1:9/pack.zip"));
    }
};

QTEST_GUILESS_MAIN(NetHelpersTest)
#include "NetHelpersTest.moc"
