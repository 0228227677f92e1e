/*
 * Installs the build once into a temporary prefix and then examines the result from outside: it
 * runs the program, looks for the jars at the place relative to the program, and checks the
 * desktop entry and icons. All tests read that one prefix, which initTestCase fills before they
 * run. Programs are run through a shared helper that turns a failure into readable text.
 */
#include "support/ProgramEnvironment.h"

// `cmake --install` into a fresh prefix gives a program that runs from there,
// finds its jars where it looks for them, and shows in the desktop's menu.
#include "buildconfig/BuildConfig.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class InstallTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_prefix;

    // Turns a path relative to the prefix into a full one.
    QString installed(const QString& relative) const { return QDir(m_prefix.path()).filePath(relative); }

    // Runs a program to its end; its standard output, or a failure text.
    static bool run(const QString& program, const QStringList& arguments, QString* out,
                    const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
    {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(program, arguments);
        // Four minutes at most. A program that cannot be started ends up here too, with the same
        // text.
        if (!process.waitForFinished(240000)) {
            *out = program + " did not finish";
            return false;
        }
        *out = QString::fromUtf8(process.readAllStandardOutput());
        const QString errors = QString::fromUtf8(process.readAllStandardError());
        // A crash and a non-zero exit code both count as failure. The text then holds both output
        // streams, whereas on success it holds standard output alone.
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            *out = program + " failed: " + *out + errors;
            return false;
        }
        return true;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_prefix.isValid());
        QString out;
        // --prefix takes the place of the configured install folder, so nothing is written to the
        // system. If this fails, Qt Test does not run the tests that follow.
        QVERIFY2(run(QStringLiteral(QUORVALE_CMAKE), { "--install", QUORVALE_BUILD_DIR, "--prefix", m_prefix.path() }, &out),
                 qPrintable(out));
    }

    void programAnswers_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("expected");
        QTest::newRow("--version") << "--version" << BuildConfig.printableVersionString();
        QTest::newRow("--help") << "--help" << "--launch <instance>";
    }
    void programAnswers()
    {
        QFETCH(QString, option);
        QFETCH(QString, expected);
        const QString program = installed("bin/" + BuildConfig.binaryName);
        QVERIFY(QFileInfo(program).isExecutable());
        QTemporaryDir home;
        QVERIFY(ProgramEnvironment::prepare(home.path()));
        QProcessEnvironment env = ProgramEnvironment::make(home.path());
        // Without LD_LIBRARY_PATH the installed program has to find its libraries by itself, not
        // through a path set for the test run.
        for (const char* name : { "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "LD_LIBRARY_PATH" })
            env.remove(name);
        QString out;
        QVERIFY2(run(program, { option }, &out, env), qPrintable(out));
        QVERIFY2(out.contains(expected), qPrintable(out));
    }

    // The program's first jar folder is share/<launcher name> under the
    // parent of its own folder: there the installed jars must lie.
    void jarsBesideTheProgram_data()
    {
        QTest::addColumn<QString>("jar");
        for (const char* jar : { "Ignite.jar", "IgniteLegacy.jar", "RuntimeProbe.jar" })
            QTest::newRow(jar) << jar;
    }
    void jarsBesideTheProgram()
    {
        QFETCH(QString, jar);
        const QDir programFolder = QFileInfo(installed("bin/" + BuildConfig.binaryName)).dir();
        // The ".." is resolved in the text: "bin/../share" becomes "share" under the prefix.
        const QString expected = QDir::cleanPath(programFolder.filePath("../share/" + BuildConfig.launcherName + "/" + jar));
        QVERIFY2(QFileInfo(expected).isFile(), qPrintable(expected));
    }

    void desktopEntryAndIcon()
    {
        const QString entry = installed("share/applications/" + BuildConfig.desktopFileName + ".desktop");
        QVERIFY(QFileInfo(entry).isFile());
        const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        // A missing validator fails the test instead of skipping it, so the entry cannot go
        // unchecked unnoticed.
        QVERIFY2(!validator.isEmpty(), "desktop-file-validate is missing: scripts/deps.sh installs desktop-file-utils");
        QString out;
        QVERIFY2(run(validator, { entry }, &out), qPrintable(out));
        // The sign-in reply comes back through the launcher's own link scheme.
        QFile file(entry);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // %U lets the desktop pass URLs to the program, which is how a link reaches it.
        QVERIFY(text.contains("Exec=" + BuildConfig.binaryName + " %U"));
        QVERIFY(text.contains("x-scheme-handler/" + BuildConfig.binaryName + ";"));
        // The line break ends the value, so a longer icon name does not match.
        QVERIFY(text.contains("Icon=" + BuildConfig.desktopFileName + "\n"));
        for (const char* size : { "16x16", "32x32", "48x48", "64x64", "128x128", "256x256" }) {
            const QString icon = installed(QStringLiteral("share/icons/hicolor/%1/apps/%2.png").arg(size, BuildConfig.desktopFileName));
            // "48x48" gives 48 from the part before the x, so a 48 by 48 image is expected. A
            // missing or unreadable file gives an empty image of size 0 by 0 and fails here as
            // well.
            QVERIFY2(QImage(icon).size() == QSize(QString(size).section('x', 0, 0).toInt(), QString(size).section('x', 0, 0).toInt()),
                     qPrintable(icon));
        }
        // The scalable icon has no fixed size to compare, so it is enough that the file is there.
        QVERIFY(QFileInfo(installed("share/icons/hicolor/scalable/apps/" + BuildConfig.iconFileName)).isFile());
    }
};

QTEST_GUILESS_MAIN(InstallTest)
#include "InstallTest.moc"
