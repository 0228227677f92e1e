/*
 * Exercises log rotation, the reading of logging rules and the message handler on real files in
 * temporary folders. The rotation cases go through simulateRun(), so each run shifts the older
 * logs before it writes its own. The handler case changes state shared by the whole process
 * (message handler, pattern, sink, terminal flag and log file) and puts it back before it checks
 * what was written.
 */
#include "support/TestFiles.h"

#include "application/Logging.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One run's log as the program leaves it: rotate, then write file 0.
void simulateRun(const QDir& data, const QByteArray& contents)
{
    Logging::rotateLogs(data.path());
    QVERIFY(TestFiles::write(data.filePath(Logging::logFilePath(0)), contents));
}

Q_LOGGING_CATEGORY(testCategory, "launcher.test")

}  // namespace

class LoggingTest : public QObject {
    Q_OBJECT
private slots:
    void names()
    {
        QCOMPARE(Logging::logFilePath(0), "logs/QuorvaleLauncher-0.log");
        QCOMPARE(Logging::logFilePath(4), "logs/QuorvaleLauncher-4.log");
        // Pins the pattern's length in characters, so an edit that changes it has to change this
        // number too.
        QCOMPARE(qstrlen(Logging::plainLogPattern), 218u);
        QCOMPARE(qstrlen(Logging::colourLogPattern), 295u);
    }

    // Nothing to move yet: no warning either.
    void firstRunLeavesOnlyFileZero()
    {
        // Matches a warning with any text at all, and has to be set before the run that might give
        // one.
        QTest::failOnWarning(QRegularExpression("."));
        QTemporaryDir dir;
        const QDir data(dir.path());
        simulateRun(data, "run 1");
        QCOMPARE(QDir(data.filePath("logs")).entryList(QDir::Files), QStringList{ "QuorvaleLauncher-0.log" });
    }

    void sixRunsKeepTheLastFive()
    {
        QTemporaryDir dir;
        const QDir data(dir.path());
        for (int run = 1; run <= 6; ++run)
            simulateRun(data, "run " + QByteArray::number(run));
        // File n holds run 6 - n: file 0 has run 6, file 4 has run 2, and run 1 is gone.
        for (int n = 0; n <= 4; ++n)
            QCOMPARE(TestFiles::read(data.filePath(Logging::logFilePath(n))), "run " + QByteArray::number(6 - n));
        QCOMPARE(QDir(data.filePath("logs")).entryList(QDir::Files).size(), 5);
    }

    void oldFilesInTheDataFolderMoveIntoLogs()
    {
        QTemporaryDir dir;
        const QDir data(dir.path());
        QVERIFY(TestFiles::write(data.filePath("QuorvaleLauncher-2.log"), "old two"));
        QVERIFY(TestFiles::write(data.filePath("QuorvaleLauncher-0.log"), "old zero"));
        // One rotation both moves the old files and raises their numbers by one, so 2 becomes 3, 0
        // becomes 1, and 0 is free for the new log.
        simulateRun(data, "new");
        QVERIFY(!QFileInfo::exists(data.filePath("QuorvaleLauncher-2.log")));
        QCOMPARE(TestFiles::read(data.filePath(Logging::logFilePath(3))), "old two");
        QCOMPARE(TestFiles::read(data.filePath(Logging::logFilePath(1))), "old zero");
        QCOMPARE(TestFiles::read(data.filePath(Logging::logFilePath(0))), "new");
    }

    void loggingRules()
    {
        QTemporaryDir dir;
        QVERIFY(TestFiles::write(dir.filePath("qtlogging.ini"), "[Rules]\nlauncher.test.debug=false\nlauncher.other=true\n[Other]\nignored=1\n"));
        QStringList rules = Logging::readLoggingRules(dir.filePath("qtlogging.ini"));
        // Sorted so the comparison does not depend on the order the rules come back in.
        rules.sort();
        QCOMPARE(rules, (QStringList{ "launcher.other=true", "launcher.test.debug=false" }));
        QVERIFY(Logging::readLoggingRules(dir.filePath("missing.ini")).isEmpty());
    }

    void handlerWritesPlainLinesToTheFile()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath("log.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Text));
        Logging::setLogFile(&file);
        Logging::setTerminal(true);  // standard error coloured, the file still plain
        // Static because the sink's lambda captures nothing and could not reach a local list.
        static QStringList sunk;
        Logging::setLineSink([](QtMsgType, const QString& line) { sunk << line; });
        qSetMessagePattern(QString::fromLatin1(Logging::plainLogPattern));
        const QtMessageHandler previous = qInstallMessageHandler(Logging::logMessageHandler);

        qInfo() << "hello";
        qWarning(testCategory) << "careful";
        qDebug("plain %d", 3);

        // The handler goes first, so no later message can reach the file once it is closed.
        qInstallMessageHandler(previous);
        Logging::setLineSink(nullptr);
        Logging::setTerminal(false);
        Logging::setLogFile(nullptr);
        qSetMessagePattern(QString());
        // Closing flushes the buffered lines, which are read back by file name below.
        file.close();

        const QStringList lines = QString::fromUtf8(TestFiles::read(file.fileName())).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        // The time varies, so only its form is checked, such as 0.012. A message without a
        // category of its own shows no bracketed name, unlike the next line.
        QVERIFY2(lines[0].contains(QRegularExpression(R"(^\s*\d+\.\d{3} Info: hello \()")), qPrintable(lines[0]));
        QVERIFY2(lines[1].contains(" Warning: [launcher.test] careful ("), qPrintable(lines[1]));
        QVERIFY2(lines[2].contains(" Debug: plain 3 ("), qPrintable(lines[2]));
        for (const QString& line : lines)
            QVERIFY2(!line.contains(QChar(27)), "escape codes reached the file");
        QCOMPARE(sunk.size(), 3);
        QVERIFY(!sunk[0].endsWith('\n'));
    }
};

QTEST_GUILESS_MAIN(LoggingTest)
#include "LoggingTest.moc"
