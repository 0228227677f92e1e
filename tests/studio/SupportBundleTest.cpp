/*
 * Pins down three steps of preparing a support text: the warnings derived from a JVM argument
 * string, the assembled bundle text, and its export to disk. Warnings are compared as one joined
 * string, so their wording, number and order all matter. The cases share one temporary folder,
 * which also becomes the process's current folder before the first of them runs; the relative
 * agent path and the exported file both depend on it. The bundle case builds its own game folder
 * instead.
 */
#include "studio/SupportBundle.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Quorvale::Studio;

namespace {
// Returns -1 when stat fails, a value no masked mode can equal, so a missing file never passes a
// mode check. The mask drops the file type and the set-id bits.
int modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// Stands as the sole list entry in rows without a warning, because the report is this sentence and
// not an empty text.
const QString kSupportBundleAllClear = "No duplicate GC choices, memory overrides, missing agents or unbalanced quotes were "
                          "detected. Java still validates arguments at launch.";
}

class SupportBundleTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_tmp;

private slots:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        QVERIFY(TestFiles::write(m_tmp.filePath("agent.jar")));
        // Relative agent paths are taken from the current folder.
        QVERIFY(QDir::setCurrent(m_tmp.path()));
    }

    void jvmArguments_data()
    {
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<QStringList>("warnings");
        QTest::newRow("empty") << "" << QStringList{ kSupportBundleAllClear };
        QTest::newRow("only blanks") << "  \t " << QStringList{ kSupportBundleAllClear };
        QTest::newRow("two collectors") << "-XX:+UseG1GC -XX:+UseZGC"
                                        << QStringList{ "Repeated/conflicting setting: GC" };
        // The sign is not part of the setting's name: +UseG1GC and -UseG1GC count as two uses of
        // UseG1GC, and also as two collector choices, hence two warnings.
        QTest::newRow("one collector twice, both ways")
            << "-XX:+UseG1GC -XX:-UseG1GC"
            << QStringList{ "Repeated/conflicting setting: GC", "Repeated/conflicting setting: UseG1GC" };
        // What repeats is the name before the equals sign; the differing values 50 and 100 do not
        // make them separate settings.
        QTest::newRow("value repeated") << "-XX:MaxGCPauseMillis=50 -XX:MaxGCPauseMillis=100"
                                        << QStringList{ "Repeated/conflicting setting: MaxGCPauseMillis" };
        // Warnings of one kind follow the order of the arguments. Sorted by text, -Xms2G would
        // come first.
        QTest::newRow("memory flags") << "-Xmx4G -Xms2G"
                                      << QStringList{ "Memory flags override launcher allocation: -Xmx4G",
                                                      "Memory flags override launcher allocation: -Xms2G" };
        QTest::newRow("missing agent with options")
            << "-javaagent:missing/agent.jar=debug,port=1" << QStringList{ "Missing Java agent: -javaagent:missing/agent.jar=debug,port=1" };
        // The file looked up is agent.jar, without the "=x" options. The missing-agent warning
        // above still quotes the whole argument, options included.
        QTest::newRow("present agent, relative") << "-javaagent:agent.jar=x" << QStringList{ kSupportBundleAllClear };
        QTest::newRow("one stray quote") << "-Dname=\"a b" << QStringList{ "Unbalanced quote in JVM arguments." };
        QTest::newRow("two quotes") << "-Dname=\"a b\"" << QStringList{ kSupportBundleAllClear };
        // None of these three spellings is recognised, so the upper-case and lower-case forms must
        // not be folded together when matching.
        QTest::newRow("case-sensitive") << "-xmx4G -xx:+UseG1GC -XX:+useg1gc" << QStringList{ kSupportBundleAllClear };
        // The kinds come in a fixed order: memory, agents, repeated settings, then the quote.
        // UseZGC given twice with the same sign still raises both the GC warning and the one for
        // its own name.
        QTest::newRow("warnings in order")
            << "-Xmx2G -XX:+UseZGC -XX:+UseZGC -javaagent:nope.jar \""
            << QStringList{ "Memory flags override launcher allocation: -Xmx2G", "Missing Java agent: -javaagent:nope.jar",
                            "Repeated/conflicting setting: GC", "Repeated/conflicting setting: UseZGC",
                            "Unbalanced quote in JVM arguments." };
    }
    void jvmArguments()
    {
        QFETCH(QString, arguments);
        QFETCH(QStringList, warnings);
        QCOMPARE(jvmArgumentText(arguments), warnings.join('\n'));
    }

    // The log is about 600 KiB, more than the bundle keeps, with the private details in its last
    // line so that they survive the cut and must be masked. The home path is also put in the
    // instance name, since both places have to show [HOME].
    void bundleText()
    {
        QTemporaryDir game;
        const QString home = QDir::homePath();
        QByteArray log = "start of a very long log\n";
        log.append(QByteArray(600 * 1024, 'z'));
        log.append("\nuser path " + home.toUtf8() + "/.minecraft/x and password: hunter2\n");
        QVERIFY(TestFiles::write(game.path() + "/logs/latest.log", log));
        const QString text = supportBundleText("Pack of " + home, "No warnings", game.path());
        QVERIFY(text.startsWith("Quorvale / Minecraft 1.21.11 / Fabric\nInstance: Pack of [HOME]\n\nNo warnings\n\n"));
        // Only the tail: the first line of the log is gone.
        QVERIFY(!text.contains("start of a very long log"));
        QVERIFY(!text.contains(home));
        QVERIFY(!text.contains("hunter2"));
        QVERIFY(text.contains("[HOME]/.minecraft/x"));
        // Measured so that the size checks below count the log part alone.
        const qsizetype heading = QString("Quorvale / Minecraft 1.21.11 / Fabric\nInstance: Pack of [HOME]\n\nNo warnings\n\n").size();
        // The markers may be a little longer or shorter than what they replace.
        QVERIFY2(text.size() - heading <= kSupportLogBytes + 100, qPrintable(QString::number(text.size() - heading)));
        // The lower bound matters as much as the upper one: without it, a tail cut far too short
        // would pass.
        QVERIFY2(text.size() - heading > kSupportLogBytes - 100, qPrintable(QString::number(text.size() - heading)));

        // No log: the heading and the report alone.
        QCOMPARE(supportBundleText("P", "R", game.path() + "/none"),
                 QString("Quorvale / Minecraft 1.21.11 / Fabric\nInstance: P\n\nR\n\n"));
    }

    void exportText()
    {
        const QString path = m_tmp.filePath("quorvale-support.txt");
        // An empty string means success; otherwise the result is the reason for the failure. The
        // check mark makes the read-back prove UTF-8 output.
        QCOMPARE(exportSupportText(path, "edited by the user ✓"), QString());
        QCOMPARE(TestFiles::read(path), QString("edited by the user ✓").toUtf8());
        QCOMPARE(modeOf(path), 0600);

        // A second export replaces it, still owner-only.
        QCOMPARE(exportSupportText(path, "again"), QString());
        // The new text is shorter than the old one, so leftover bytes from the first export would
        // show up here.
        QCOMPARE(TestFiles::read(path), QByteArray("again"));
        QCOMPARE(modeOf(path), 0600);

        // A file that cannot be opened is a reason to show, and nothing is written.
        const QString unopenable = m_tmp.filePath("no-such-folder/support.txt");
        QVERIFY(!exportSupportText(unopenable, "x").isEmpty());
        QVERIFY(!QFileInfo::exists(unopenable));
    }
};

// Runs with a QCoreApplication, so no display is needed. The .moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(SupportBundleTest)
#include "SupportBundleTest.moc"
