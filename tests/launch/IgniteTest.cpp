#include "support/TestFiles.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#ifndef QUORVALE_IGNITE_JAR
#define QUORVALE_IGNITE_JAR ""
#endif

namespace {

// A stand-in game: writes its arguments, one per line, to "args.txt" in the working folder.
const QByteArray standInGame = R"(
public class StandIn {
    public static void main(String[] args) throws Exception {
        java.nio.file.Files.write(java.nio.file.Paths.get("args.txt"), String.join("\n", args).getBytes("UTF-8"));
        System.out.println("game ran");
    }
}
)";

struct Run {
    int exitCode = -1;
    QString output;
    QStringList gameArguments;
    bool gameRan = false;
};

}  // namespace

class IgniteTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_java;

    Run run(const QByteArray& input)
    {
        QFile::remove(m_dir.path() + "/args.txt");
        QProcess java;
        java.setWorkingDirectory(m_dir.path());
        java.setProcessChannelMode(QProcess::MergedChannels);
        java.start(m_java, { "-cp", QString(QUORVALE_IGNITE_JAR) + ":" + m_dir.path(), "org.dadidazarizer.EntryPoint" });
        if (!java.waitForStarted(10000))
            return {};
        java.write(input);
        java.closeWriteChannel();
        java.waitForFinished(60000);
        Run result;
        result.exitCode = java.exitCode();
        result.output = QString::fromUtf8(java.readAll());
        result.gameRan = QFile::exists(m_dir.path() + "/args.txt");
        if (result.gameRan)
            result.gameArguments = QString::fromUtf8(TestFiles::read(m_dir.path() + "/args.txt")).split('\n');
        return result;
    }

private slots:
    void initTestCase()
    {
        const QString javac = QStandardPaths::findExecutable("javac");
        m_java = QStandardPaths::findExecutable("java");
        if (javac.isEmpty() || m_java.isEmpty() || !QFile::exists(QUORVALE_IGNITE_JAR))
            QSKIP("needs a JDK and the built Ignite.jar");
        QVERIFY(TestFiles::write(m_dir.path() + "/StandIn.java", standInGame));
        QProcess compile;
        compile.start(javac, { "-d", m_dir.path(), m_dir.path() + "/StandIn.java" });
        QVERIFY(compile.waitForFinished(120000));
        QCOMPARE(compile.exitCode(), 0);
    }

    void launches()
    {
        const Run result = run("mainClass StandIn\nparam --username\nparam Steve\nparam --accessToken\nparam secret-token\n"
                               "sessionId token:secret-token:abc\nserverAddress mc.example.org\nserverPort 25570\n"
                               "windowParams 854x480\nuserName Steve\ntraits FirstThreadOnMacOS\nlaunch\n");
        QCOMPARE(result.exitCode, 0);
        QVERIFY(result.gameRan);
        QCOMPARE(result.gameArguments, (QStringList{ "--username", "Steve", "--accessToken", "secret-token", "--quickPlayMultiplayer",
                                                     "mc.example.org:25570", "--width", "854", "--height", "480" }));
        QVERIFY(!result.output.contains("secret-token"));
    }

    void legacyEntryRefuses()
    {
        const QString legacy = QString(QUORVALE_IGNITE_JAR).replace("Ignite.jar", "IgniteLegacy.jar");
        if (!QFile::exists(legacy))
            QSKIP("needs the built IgniteLegacy.jar");
        QProcess java;
        java.setProcessChannelMode(QProcess::MergedChannels);
        java.start(m_java, { "-cp", legacy + ":" + QString(QUORVALE_IGNITE_JAR) + ":" + m_dir.path(), "org.dadidazarizer.EntryPoint" });
        QVERIFY(java.waitForStarted(10000));
        java.write("mainClass StandIn\nlaunch\n");
        java.closeWriteChannel();
        QVERIFY(java.waitForFinished(60000));
        QCOMPARE(java.exitCode(), 1);
        QVERIFY(QString::fromUtf8(java.readAll()).startsWith("!![FATAL]!Legacy launches"));
    }

    void world()
    {
        const Run result = run("mainClass StandIn\nworldName My World\nwindowParams maximized\nlaunch\n");
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.gameArguments, (QStringList{ "--quickPlaySingleplayer", "My World" }));
    }

    void refused_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("fatalLine");
        QTest::newRow("abort") << QByteArray("mainClass StandIn\nabort\n") << false;
        QTest::newRow("end of input") << QByteArray("mainClass StandIn\n") << false;
        QTest::newRow("unknown key") << QByteArray("mainClass StandIn\nsessionId token:x\nbogus secret-value\nlaunch\n") << true;
        QTest::newRow("repeated key") << QByteArray("mainClass StandIn\nmainClass Other\nlaunch\n") << true;
        QTest::newRow("no main class") << QByteArray("param x\nlaunch\n") << true;
    }
    void refused()
    {
        QFETCH(QByteArray, input);
        QFETCH(bool, fatalLine);
        const Run result = run(input);
        QCOMPARE(result.exitCode, 1);
        QVERIFY(!result.gameRan);
        QCOMPARE(result.output.contains("!![FATAL]!"), fatalLine);
        QVERIFY(!result.output.contains("secret-value"));
        QVERIFY(!result.output.contains("token:x"));
    }
};

QTEST_GUILESS_MAIN(IgniteTest)
#include "IgniteTest.moc"
