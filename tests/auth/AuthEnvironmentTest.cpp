/*
 * Checks how AuthEnvironment learns whether this program handles its own URL scheme, and how it
 * recognises, parses and masks reply links. The handler tests start a real child process: a shell
 * script named xdg-mime, in a temporary directory that is briefly the whole PATH, stands in for
 * the desktop's tool. Answers come back through a callback tied to a context object, so the tests
 * wait on the event loop.
 */
#include "buildconfig/BuildConfig.h"
#include "auth/AuthEnvironment.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class AuthEnvironmentTest : public QObject {
    Q_OBJECT

private slots:
    void schemeHandler_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<bool>("registered");
        QTest::newRow("ours") << QByteArray("echo " + BuildConfig.desktopFileName.toUtf8() + ".desktop") << true;
        QTest::newRow("another program") << QByteArray("echo other-launcher.desktop") << false;
        QTest::newRow("none") << QByteArray("exit 0") << false;
        // Prints the right name but exits with 3: a failed query counts as not registered,
        // whatever it printed.
        QTest::newRow("failing") << QByteArray("echo " + BuildConfig.desktopFileName.toUtf8() + ".desktop; exit 3") << false;
        QTest::newRow("no xdg-mime") << QByteArray() << false;
    }
    void schemeHandler()
    {
        QFETCH(QByteArray, script);
        QFETCH(bool, registered);
        QTemporaryDir bin;
        // An empty script writes no file, so PATH leads to an empty directory and the query has no
        // program to start.
        if (!script.isEmpty()) {
            QFile file(bin.filePath("xdg-mime"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The query asked must be the program's URL scheme.
            file.write("#!/bin/sh\n[ \"$*\" = \"query default x-scheme-handler/quorvale-launcher\" ] || exit 9\n" + script + "\n");
            file.close();
            QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        }
        const QByteArray savedPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin.path()));
        AuthEnvironment environment;
        QObject context;
        int answers = 0;
        // Starts as the opposite of the expected value, so the last comparison can't pass on an
        // untouched variable.
        bool answer = !registered;
        environment.querySchemeHandler(&context, [&](bool value) {
            ++answers;
            answer = value;
        });
        // Put back before waiting, so the program has to be looked up during the call itself.
        qputenv("PATH", savedPath);
        QTRY_COMPARE(answers, 1);
        QCOMPARE(answer, registered);
    }

    void noAnswerAfterTheAskerIsGone()
    {
        AuthEnvironment environment;
        int answers = 0;
        {
            QObject context;
            environment.querySchemeHandler(&context, [&](bool) { ++answers; });
            // One live process proves that the query is still pending when the context is
            // destroyed.
            QCOMPARE(environment.findChildren<QProcess*>().size(), 1);
        }
        // The query process is still released; its answer goes nowhere.
        QTRY_VERIFY(environment.findChildren<QProcess*>().isEmpty());
        QCOMPARE(answers, 0);
    }

    void replyLinks()
    {
        const QUrl link("quorvale-launcher://oauth/microsoft?code=M.C1_SECRET&state=abc");
        QVERIFY(AuthEnvironment::isReplyLink(link));
        QVERIFY(!AuthEnvironment::isReplyLink(QUrl("quorvale-launcher://import/x.zip")));
        QVERIFY(!AuthEnvironment::isReplyLink(QUrl("https://oauth/microsoft?code=1")));
        const QVariantMap reply = AuthEnvironment::replyFromLink(link);
        QCOMPARE(reply.value("code").toString(), QString("M.C1_SECRET"));
        QCOMPARE(reply.value("state").toString(), QString("abc"));
        // The text meant for logging drops the code but keeps the state.
        const QString logged = AuthEnvironment::maskedReplyLink(link);
        QVERIFY(!logged.contains("M.C1_SECRET"));
        QVERIFY(logged.contains("state=abc"));
    }
};

// A QCoreApplication is enough for the process and timer work here, so the test needs no display.
QTEST_GUILESS_MAIN(AuthEnvironmentTest)
#include "AuthEnvironmentTest.moc"
