/*
 * Table tests for turning log text, level names and Qt message types into a MessageLevel. The two
 * line parsers change the string they are given: they return the level and cut off the part they
 * consumed. Their tests therefore call the parser first and compare the same variable with the
 * expected rest afterwards. The remaining tests pin the numeric values, the mapping from Qt types
 * and the registration with the meta-type system.
 */
#include "launch/MessageLevel.h"

#include <QTest>

// Lets QtMsgType serve as a column type in the test data below.
Q_DECLARE_METATYPE(QtMsgType)

class MessageLevelTest : public QObject {
    Q_OBJECT
private slots:
    void marker_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<MessageLevel>("level");
        QTest::addColumn<QString>("rest");
        // The whole marker from "!![" to "]!" is removed, leaving "careful".
        QTest::newRow("warn") << "!![WARN]!careful" << MessageLevel::Warning << "careful";
        QTest::newRow("lower case") << "!![warn]!careful" << MessageLevel::Warning << "careful";
        QTest::newRow("critical") << "!![CRITICAL]!x" << MessageLevel::Error << "x";
        // A well-formed marker is stripped even when its name gives no level, so Unknown does not
        // mean that the line is unchanged.
        QTest::newRow("unknown name stripped") << "!![STDOUT]!text" << MessageLevel::Unknown << "text";
        // Without the closing "]!" there is no marker, and the text must come back untouched.
        QTest::newRow("no end mark") << "!![WARN text" << MessageLevel::Unknown << "!![WARN text";
        // A marker counts only at the very start of the line; one blank before it turns it into
        // ordinary text.
        QTest::newRow("leading blank") << " !![WARN]!text" << MessageLevel::Unknown << " !![WARN]!text";
        QTest::newRow("blank kept") << "!![INFO]! text" << MessageLevel::Info << " text";
        QTest::newRow("empty name") << "!![]!text" << MessageLevel::Unknown << "text";
        // The first "]!" closes the marker, so a later one stays in the message.
        QTest::newRow("first end mark") << "!![ERROR]!a]!b" << MessageLevel::Error << "a]!b";
    }
    void marker()
    {
        QFETCH(QString, line);
        QFETCH(MessageLevel, level);
        QFETCH(QString, rest);
        QCOMPARE(messageLevelFromMarker(line), level);
        QCOMPARE(line, rest);
    }

    void prefix_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<MessageLevel>("level");
        QTest::addColumn<QString>("rest");
        QTest::newRow("info") << "INFO: hello" << MessageLevel::Info << "hello";
        // Blanks, digits and dots in front of the level name are skipped, here "  12.5 ".
        QTest::newRow("numbered warning") << "  12.5 WARNING: hello" << MessageLevel::Warning << "hello";
        // The character after the colon is removed along with it, whatever it is, so "hello" loses
        // its h.
        QTest::newRow("no blank") << "FATAL:hello" << MessageLevel::Fatal << "ello";
        QTest::newRow("no colon") << "just text" << MessageLevel::Unknown << "just text";
        // The text up to the colon is removed even if it names no level.
        QTest::newRow("not a level") << "Hello: there" << MessageLevel::Unknown << "there";
        // The first colon decides: "12:" and the 0 after it go, which leaves "0:01 INFO: x" and no
        // level.
        QTest::newRow("time of day") << "12:00:01 INFO: x" << MessageLevel::Unknown << "0:01 INFO: x";
        QTest::newRow("only digits") << "12 .3 4" << MessageLevel::Unknown << "12 .3 4";
        QTest::newRow("lower case") << "debug: d" << MessageLevel::Debug << "d";
        QTest::newRow("colon at end") << "ERROR:" << MessageLevel::Error << "";
    }
    void prefix()
    {
        QFETCH(QString, line);
        QFETCH(MessageLevel, level);
        QFETCH(QString, rest);
        QCOMPARE(messageLevelFromLine(line), level);
        QCOMPARE(line, rest);
    }

    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("level");
        // The expected numbers are the enum's own values, so inserting or reordering enumerators
        // makes these rows fail.
        QTest::newRow("UNKNOWN") << "UNKNOWN" << 0;
        QTest::newRow("LAUNCHER") << "LAUNCHER" << 3;
        QTest::newRow("TRACE") << "TRACE" << 4;
        QTest::newRow("DEBUG") << "DEBUG" << 5;
        QTest::newRow("INFO") << "INFO" << 6;
        QTest::newRow("MESSAGE") << "MESSAGE" << 7;
        QTest::newRow("WARNING") << "WARNING" << 8;
        QTest::newRow("WARN") << "WARN" << 8;
        QTest::newRow("ERROR") << "ERROR" << 9;
        QTest::newRow("CRITICAL") << "CRITICAL" << 9;
        QTest::newRow("FATAL") << "FATAL" << 10;
        // Name lookup is case-sensitive, unlike the two line parsers, which accept "warn" and
        // "debug".
        QTest::newRow("case counts") << "Info" << 0;
        QTest::newRow("no name for output") << "STDOUT" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void names()
    {
        QFETCH(QString, name);
        QFETCH(int, level);
        QCOMPARE(int(messageLevelFromName(name)), level);
    }

    void qtTypes_data()
    {
        QTest::addColumn<QtMsgType>("type");
        QTest::addColumn<MessageLevel>("level");
        QTest::newRow("debug") << QtDebugMsg << MessageLevel::Debug;
        QTest::newRow("info") << QtInfoMsg << MessageLevel::Info;
        QTest::newRow("warning") << QtWarningMsg << MessageLevel::Warning;
        QTest::newRow("critical") << QtCriticalMsg << MessageLevel::Error;
        QTest::newRow("fatal") << QtFatalMsg << MessageLevel::Fatal;
    }
    void qtTypes()
    {
        QFETCH(QtMsgType, type);
        QFETCH(MessageLevel, level);
        QCOMPARE(messageLevelFromQtMsgType(type), level);
    }

    void registeredName()
    {
        // Has to run before the lookup, since QMetaType::fromName() finds a type only once its
        // name is registered.
        registerMessageLevelType();
        QCOMPARE(QMetaType::fromName("MessageLevel"), QMetaType::fromType<MessageLevel>());
        QCOMPARE(sizeof(MessageLevel), size_t(1));
    }
};

QTEST_GUILESS_MAIN(MessageLevelTest)
#include "MessageLevelTest.moc"
