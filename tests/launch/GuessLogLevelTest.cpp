#include "launch/GuessLogLevel.h"

#include <QTest>

class GuessLogLevelTest : public QObject {
    Q_OBJECT
private slots:
    void guess_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<MessageLevel>("fallback");
        QTest::addColumn<MessageLevel>("level");
        const auto u = MessageLevel::Unknown;
        QTest::newRow("header warn") << "[12:00:00] [Render thread/WARN]: x" << u << MessageLevel::Warning;
        QTest::newRow("header lower case") << "[12:00:00] [main/info]: x" << u << MessageLevel::Info;
        QTest::newRow("header critical") << "[t] [a/CRITICAL]: x" << u << MessageLevel::Error;
        QTest::newRow("header stdout wins") << "[12:00:00] [main/STDOUT]: java.io.IOException: x" << MessageLevel::Error << u;
        QTest::newRow("no time field") << "[main/INFO]: x" << MessageLevel::Error << u;
        QTest::newRow("dated info tag") << "2026-01-01 10:00:00 [INFO] hello" << u << MessageLevel::Info;
        QTest::newRow("config") << "x [CONFIG] y" << u << MessageLevel::Info;
        QTest::newRow("finest") << "x [FINEST] y" << u << MessageLevel::Info;
        QTest::newRow("lower tag") << "x [info] y" << u << u;
        QTest::newRow("severe") << "[SEVERE] y" << u << MessageLevel::Error;
        QTest::newRow("stderr tag") << "[STDERR] y" << u << MessageLevel::Error;
        QTest::newRow("warning tag") << "a [WARNING] y" << u << MessageLevel::Warning;
        QTest::newRow("debug tag") << "a [DEBUG] y" << u << MessageLevel::Debug;
        QTest::newRow("exception") << "java.lang.IllegalStateException: bad" << u << MessageLevel::Error;
        QTest::newRow("throwable") << "x.Throwable: bad" << u << MessageLevel::Error;
        QTest::newRow("caused by") << "Caused by: something" << u << MessageLevel::Error;
        QTest::newRow("exception in thread") << "Exception in thread \"main\"" << u << MessageLevel::Error;
        QTest::newRow("indented exception in thread") << " Exception in thread \"main\"" << MessageLevel::Warning << MessageLevel::Warning;
        QTest::newRow("overwriting") << "Mod overwriting existing file" << u << MessageLevel::Fatal;
        QTest::newRow("tab frame keeps error") << "\tat a.b.C(C.java:1)" << MessageLevel::Error << MessageLevel::Error;
        QTest::newRow("blank frame keeps unknown") << "    at a.b.C(C.java:1)" << u << u;
        QTest::newRow("indented info tag") << " [INFO] x" << MessageLevel::Error << MessageLevel::Info;
        QTest::newRow("plain drops fallback") << "plain text" << MessageLevel::Error << u;
        QTest::newRow("empty") << "" << MessageLevel::Error << u;
    }
    void guess()
    {
        QFETCH(QString, line);
        QFETCH(MessageLevel, fallback);
        QFETCH(MessageLevel, level);
        QCOMPARE(guessLogLevel(line, fallback), level);
    }
};

QTEST_GUILESS_MAIN(GuessLogLevelTest)
#include "GuessLogLevelTest.moc"
