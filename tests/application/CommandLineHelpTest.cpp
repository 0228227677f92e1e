/*
 * Starts the built launcher as a process of its own, with a temporary home and no display named in
 * its environment, and checks what it prints and how it ends. Rows pair an option with a piece of
 * text its output must contain.
 */
#include "support/ProgramEnvironment.h"

// --help and --version of the real program on a machine without a display:
// they print and end, where building the GUI application would abort.
#include "buildconfig/BuildConfig.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class CommandLineHelpTest : public QObject {
    Q_OBJECT

private slots:
    void answersWithoutDisplay_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("expected");
        QTest::newRow("--help") << "--help" << "--launch <instance>";
        QTest::newRow("-h") << "-h" << "--launch <instance>";
        QTest::newRow("--version") << "--version" << BuildConfig.printableVersionString();
        QTest::newRow("-v") << "-v" << BuildConfig.printableVersionString();
    }
    void answersWithoutDisplay()
    {
        QFETCH(QString, option);
        QFETCH(QString, expected);
        QTemporaryDir home;
        QVERIFY(ProgramEnvironment::prepare(home.path()));
        QProcessEnvironment env = ProgramEnvironment::make(home.path());
        // Taken out after make(), so that neither it nor the calling session can name a display.
        for (const char* name : { "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY" })
            env.remove(name);

        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(QUORVALE_LAUNCHER_BINARY), { option });
        // Two minutes at most; this is also false when the program could not be started.
        QVERIFY(process.waitForFinished(120000));
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        // Checked first, since an exit code means something only after a normal exit.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        // Standard error is added to the message but does not count as the answer.
        QVERIFY2(out.contains(expected), qPrintable(out + process.readAllStandardError()));
    }
};

QTEST_GUILESS_MAIN(CommandLineHelpTest)
#include "CommandLineHelpTest.moc"
