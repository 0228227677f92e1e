/*
 * Runs the real launcher binary as a child process, with a temporary home and data folder and with
 * its service addresses pointed at FakeAuthServices. The tests seed the data folder, start the
 * program, wait for a log line or a changed file, and then stop it. They judge it from outside: by
 * the saved accounts, the requests the fake has counted, the log files and the output. Between
 * them they cover the renewal of an account, the choice of an account by name, and reply links
 * given to a running and to a fresh copy.
 */
#include "support/FakeAuthServices.h"
#include "support/ProgramEnvironment.h"
#include "support/TestFiles.h"

// Drives the real program against the fake sign-in services: an account whose
// game token has expired is renewed by the background refresh at start-up.
#include "buildconfig/BuildConfig.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>

#include <sys/stat.h>

namespace {
const QString launcherBinary = QStringLiteral(QUORVALE_LAUNCHER_BINARY);
}

class AccountsStartupTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

    // Gives the child the shared test environment plus one QUORVALELAUNCHER_URL_ variable for each
    // address of the fake. The callers let the fake listen first.
    QProcessEnvironment environment(const FakeAuthServices& fake) const
    {
        QProcessEnvironment env = ProgramEnvironment::make(m_home.path());
        // Every category at every level, so that the log check below sees all.
        env.insert("QT_LOGGING_RULES", "*=true");
        const auto addresses = fake.environment();
        for (auto it = addresses.cbegin(); it != addresses.cend(); ++it)
            env.insert(QStringLiteral("QUORVALELAUNCHER_URL_") + it.key(), it.value());
        return env;
    }

    // The mask drops the file type bits, so a regular file's 0100600 becomes 0600. A failed stat
    // gives 0, which cannot be mistaken for the expected 0600.
    static mode_t fileMode(const QString& path)
    {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QFileInfo(launcherBinary).isExecutable());
        QVERIFY(ProgramEnvironment::prepare(m_home.path()));
    }

    void expiredAccountIsRenewedInTheBackground()
    {
        FakeAuthServices fake;
        QVERIFY(fake.listen());
        // The fake takes over the client id built into the program, and the account below copies
        // it from the fake, so all three carry the same one.
        fake.clientId = BuildConfig.msaClientId;
        // Unlike the made-up access tokens below, this token comes from the fake, which can
        // therefore recognise it when the program sends it.
        const QString oldRefresh = fake.issueRefreshToken();

        QTemporaryDir dir;
        const QString data = dir.filePath("data");
        const QString accounts = QDir(data).filePath("accounts.json");
        // An exp of 1000 lies at the very start of Unix time, so both the Microsoft token and the
        // game token are long expired, while the refresh token can still be used.
        const QJsonObject account{
            { "type", "MSA" },
            { "internalId", "00112233445566778899aabbccddeeff" },
            { "default", true },
            { "msaClientId", fake.clientId },
            { "msa", QJsonObject{ { "token", "stale-msa-access" }, { "refresh_token", oldRefresh }, { "exp", 1000 } } },
            { "ygg", QJsonObject{ { "token", "stale-game-token" }, { "exp", 1000 } } },
            { "profile", QJsonObject{ { "id", fake.profileId }, { "name", fake.profileName } } },
            { "entitlement", QJsonObject{ { "ownsMinecraft", true }, { "canPlayMinecraft", true } } },
        };
        const QJsonObject root{ { "formatVersion", 3 }, { "accounts", QJsonArray{ account } } };
        // The file starts out readable by everyone, so the 0600 found later can only come from the
        // program's own save.
        QVERIFY(TestFiles::write(accounts, QJsonDocument(root).toJson(), 0644));
        QVERIFY(TestFiles::write(QDir(data).filePath("qtlogging.ini"), "[Rules]\n*=true\n"));
        QVERIFY(ProgramEnvironment::seedSettings(data));

        QProcess program;
        program.setProcessEnvironment(environment(fake));
        program.start(launcherBinary, { "--dir", data });
        QVERIFY(program.waitForStarted());
        // A failed check returns from the test function at once. The guard then still ends the
        // child and waits for it, before the temporary folder is removed.
        auto stop = qScopeGuard([&program] {
            program.kill();
            program.waitForFinished();
        });

        // The rotated refresh token reaches the file once the refresh has gone through.
        QTRY_VERIFY_WITH_TIMEOUT(fake.count(FakeAuthServices::Endpoint::Textures) >= 1 &&
                                     TestFiles::read(accounts, {}).contains(fake.currentRefreshToken().toUtf8()),
                                 60000);
        const QByteArray saved = TestFiles::read(accounts, {});
        // Finding the new token does not prove that the old values are gone, so these are looked
        // for separately.
        QVERIFY(!saved.contains(oldRefresh.toUtf8()));
        QVERIFY(!saved.contains("stale-game-token"));
        QCOMPARE(fileMode(accounts), mode_t(0600));
        // The whole list is compared: a second refresh, with the old token or the rotated one,
        // would add an entry and fail here.
        QCOMPARE(fake.refreshTokensUsed(), QStringList{ oldRefresh });
        // The normal path stops the child here instead of leaving it to the guard, because the
        // logs and output are read next and have to be complete.
        stop.dismiss();
        program.kill();
        program.waitForFinished();

        // No log holds a token or code the services issued.
        QStringList logs;
        for (QDirIterator it(QDir(data).filePath("logs"), QDir::Files); it.hasNext();)
            logs.append(QString::fromUtf8(TestFiles::read(it.next(), {})));
        logs.append(QString::fromLocal8Bit(program.readAllStandardError()));
        logs.append(QString::fromLocal8Bit(program.readAllStandardOutput()));
        QVERIFY(logs.join('\n').contains("<> Accounts loaded."));
        // The sign-in's own debug lines were written (so the check below saw them).
        QVERIFY(logs.join('\n').contains("Sign-in step:"));
        QVERIFY(logs.join('\n').contains("Microsoft access token received"));
        // The loop below would pass without checking anything if the fake had recorded no secrets,
        // so a minimum number is required first.
        QVERIFY(fake.issuedSecrets().size() >= 5);
        for (const QString& secret : fake.issuedSecrets())
            for (const QString& log : std::as_const(logs))
                QVERIFY2(!log.contains(secret), qPrintable(secret));
    }

    // Starts an instance with --profile and takes the log line naming the account as proof that
    // the profile name was matched. The game need not get any further: the program is killed as
    // soon as the line appears.
    void profileNamesAnAccount()
    {
        FakeAuthServices fake;
        QVERIFY(fake.listen());
        QTemporaryDir dir;
        const QString data = dir.filePath("data");
        // --launch is given the folder name inst1, not the name Test from the file.
        QVERIFY(TestFiles::write(QDir(data).filePath("instances/inst1/instance.cfg"), "name=Test\n"));
        const QJsonObject offline{ { "type", "Offline" }, { "profile", QJsonObject{ { "id", "a01e3843e5213998958af459800e4d11" }, { "name", "Player" } } } };
        QVERIFY(TestFiles::write(QDir(data).filePath("accounts.json"),
                                 QJsonDocument(QJsonObject{ { "formatVersion", 3 }, { "accounts", QJsonArray{ offline } } }).toJson()));
        QVERIFY(ProgramEnvironment::seedSettings(data));

        QProcess program;
        program.setProcessEnvironment(environment(fake));
        program.start(launcherBinary, { "--dir", data, "--launch", "inst1", "--profile", "Player" });
        QVERIFY(program.waitForStarted());
        const QString log = QDir(data).filePath("logs/QuorvaleLauncher-0.log");
        QTRY_VERIFY_WITH_TIMEOUT(TestFiles::read(log, {}).contains("Launching with account \"Player\""), 60000);
        program.kill();
        program.waitForFinished();
        // Read after the process has ended, so a late complaint about the profile would be seen
        // too.
        QVERIFY(!program.readAllStandardError().contains("does not belong to any account"));
    }

    // A reply link reaches the program through its URL scheme: handed over by a
    // second copy to the running one, or given to a fresh copy. Either way the
    // code never reaches the log.
    void replyLinksAreLoggedMasked()
    {
        FakeAuthServices fake;
        QVERIFY(fake.listen());
        const QProcessEnvironment env = environment(fake);
        QTemporaryDir dir;
        const QString data = dir.filePath("data");
        const QString log = QDir(data).filePath("logs/QuorvaleLauncher-0.log");
        // SECRETCODE is the part of the code that the checks below search for in the logs and the
        // output.
        const QString link = "quorvale-launcher://oauth/microsoft?code=M.C5_SECRETCODE&state=s1";
        QVERIFY(ProgramEnvironment::seedSettings(data));

        QProcess first;
        first.setProcessEnvironment(env);
        first.start(launcherBinary, { "--dir", data });
        QVERIFY(first.waitForStarted());
        auto stop = qScopeGuard([&first] {
            first.kill();
            first.waitForFinished();
        });
        // The link must meet a copy that is already running. This log line serves as the sign that
        // the first copy has come far enough to take it.
        QTRY_VERIFY_WITH_TIMEOUT(TestFiles::read(log, {}).contains("Detected native libraries:"), 60000);

        QProcess second;
        second.setProcessEnvironment(env);
        // The same data folder is what leads the second copy to the first.
        second.start(launcherBinary, { "--dir", data, link });
        // The second copy has to exit by itself after handing over the link, so it is waited for
        // and not killed.
        QVERIFY(second.waitForFinished(60000));
        QTRY_VERIFY_WITH_TIMEOUT(TestFiles::read(log, {}).contains("Received a sign-in reply:"), 30000);
        QVERIFY(!TestFiles::read(log, {}).contains("SECRETCODE"));
        QVERIFY(!second.readAll().contains("SECRETCODE"));
        // The first copy is stopped before the fresh one starts, so that the second half of the
        // test runs with no other copy around.
        stop.dismiss();
        first.kill();
        first.waitForFinished();

        // A fresh copy runs no sign-in: it drops the reply.
        QTemporaryDir other;
        // A data folder of its own means there is no running copy to hand the link to, so this
        // process has to deal with it itself.
        const QString freshData = other.filePath("data");
        QVERIFY(ProgramEnvironment::seedSettings(freshData));
        QProcess fresh;
        fresh.setProcessEnvironment(env);
        fresh.start(launcherBinary, { "--dir", freshData, link });
        QVERIFY(fresh.waitForStarted());
        const QString freshLog = QDir(freshData).filePath("logs/QuorvaleLauncher-0.log");
        QTRY_VERIFY_WITH_TIMEOUT(TestFiles::read(freshLog, {}).contains("Ignoring a sign-in reply"), 60000);
        fresh.kill();
        fresh.waitForFinished();
        // The log is read again after the process has ended, so it includes lines written after
        // the awaited one.
        QVERIFY(!TestFiles::read(freshLog, {}).contains("SECRETCODE"));
        QVERIFY(!fresh.readAll().contains("SECRETCODE"));
    }
};

// The test only starts processes and reads files, so it needs no GUI application object of its
// own.
QTEST_GUILESS_MAIN(AccountsStartupTest)
#include "AccountsStartupTest.moc"
