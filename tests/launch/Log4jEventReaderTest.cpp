/*
 * Feeds lines to a Log4jEventReader and compares what comes out with short text forms of the
 * items. Input goes in through feedLine(), finished items are drained with readAll(), and
 * lastError() tells whether an event was rejected. The reader keeps an open event between calls,
 * so an event may span lines and the order of calls on one reader matters. For that reason each
 * test and each data row starts with a new reader.
 */
#include "launch/Log4jEventReader.h"

#include <QTest>

namespace {

// Builds a whole event on one line. The two-argument arg() fills both markers in a single pass, so
// a percent marker inside the attributes would not be filled with the body.
QString xmlEvent(const QString& attributes, const QString& body = "<log4j:Message>hello</log4j:Message>")
{
    return QString("<log4j:Event %1>%2</log4j:Event>").arg(attributes, body);
}

// describe() leaves the timestamp out, so the rows using this do not check it; timestamp() does.
const QString fullAttributes = R"(logger="net.minecraft.Main" timestamp="1700000000000" level="WARN" thread="main")";

// One item per entry: "E:<logger>|<level>|<levelName>|<thread>|<message>" or "T:<text>".
QStringList describe(const QList<Log4jReadItem>& items)
{
    QStringList out;
    for (const auto& item : items) {
        // The level is written as its enum number, for instance 8 for WARN, so renumbering that
        // enum changes the expected strings. The last arg() fills three markers at once, which
        // keeps a percent sign in a thread or message from being taken for a marker. An item of
        // any other kind becomes HOLD, which no row expects.
        if (const auto* e = std::get_if<Log4jEvent>(&item))
            out << QString("E:%1|%2|%3|%4|%5").arg(e->logger).arg(int(e->level)).arg(e->levelName, e->thread, e->message);
        else if (const auto* t = std::get_if<Log4jTextRun>(&item))
            out << "T:" + t->text;
        else
            out << "HOLD";
    }
    return out;
}

// Drains after every line, so the result shows just what this line released, including text held
// back from earlier lines.
QStringList feed(Log4jEventReader& reader, const QString& line)
{
    reader.feedLine(line);
    return describe(reader.readAll());
}

}  // namespace

// Three results have to be told apart: items, no items and no error while text is held, and no
// items with lastError() set once a complete event lacks something required.
class Log4jEventReaderTest : public QObject {
    Q_OBJECT
private slots:
    // Where a row holds an event, an empty list means that no item came out; singleLine() checks
    // that no error was set either.
    void singleLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("one event") << xmlEvent(fullAttributes) << QStringList{ "E:net.minecraft.Main|8|WARN|main|hello" };
        QTest::newRow("plain text") << "hello world" << QStringList{ "T:hello world" };
        // Blank text alone is kept as it is, but blanks directly before an event are dropped, as
        // the "blank before" row shows.
        QTest::newRow("blank line") << "   " << QStringList{ "T:   " };
        QTest::newRow("empty line") << "" << QStringList{};
        QTest::newRow("html fragment") << "see <b>bold</b> here" << QStringList{ "T:see <b>bold</b> here" };
        // The element name has to end after Event; a longer name makes the line plain text.
        QTest::newRow("longer element name") << "<log4j:Events x=\"1\"/>" << QStringList{ "T:<log4j:Events x=\"1\"/>" };
        QTest::newRow("text before") << "before " + xmlEvent(fullAttributes)
                                     << QStringList{ "T:before ", "E:net.minecraft.Main|8|WARN|main|hello" };
        QTest::newRow("blank before") << "   " + xmlEvent(fullAttributes) << QStringList{ "E:net.minecraft.Main|8|WARN|main|hello" };
        QTest::newRow("text after") << xmlEvent(fullAttributes) + " after"
                                    << QStringList{ "E:net.minecraft.Main|8|WARN|main|hello", "T: after" };
        QTest::newRow("two events") << xmlEvent(R"(logger="a")") + xmlEvent(R"(logger="b")", "<log4j:Message>m2</log4j:Message>")
                                    << QStringList{ "E:a|6|||hello", "E:b|6|||m2" };
        // Element names match in any case. Attribute names do not: see "capital attribute" in
        // errors_data().
        QTest::newRow("capital names") << R"(<LOG4J:EVENT logger="x"><LOG4J:MESSAGE>up</LOG4J:MESSAGE></LOG4J:EVENT>)"
                                       << QStringList{ "E:x|6|||up" };
        // A missing level counts as 6, the number INFO has in threeLines(), and leaves the level
        // name empty.
        QTest::newRow("no level") << xmlEvent(R"(logger="x")") << QStringList{ "E:x|6|||hello" };
        // The level is matched in any case, but its name is kept as spelled.
        QTest::newRow("lower level") << xmlEvent(R"(logger="x" level="error")") << QStringList{ "E:x|9|error||hello" };
        // An unknown level gives 0, not the 6 of a missing one, and its name is kept.
        QTest::newRow("unknown level") << xmlEvent(R"(logger="x" level="NOTICE")") << QStringList{ "E:x|0|NOTICE||hello" };
        // Attribute values lose their outer blanks; message text keeps them, as in the "blank
        // message text" row.
        QTest::newRow("trimmed") << xmlEvent(R"(logger="  x  " thread=" t ")") << QStringList{ "E:x|6||t|hello" };
        QTest::newRow("other child") << xmlEvent(R"(logger="x")", "<log4j:Throwable>trace</log4j:Throwable><log4j:Message>m</log4j:Message>")
                                     << QStringList{ "E:x|6|||m" };
        QTest::newRow("cdata") << xmlEvent(R"(logger="x")", "<log4j:Message><![CDATA[a <b> & c]]></log4j:Message>")
                               << QStringList{ "E:x|6|||a <b> & c" };
        // Text from elements inside the message is joined in order and the tags are dropped.
        QTest::newRow("nested in message") << xmlEvent(R"(logger="x")", "<log4j:Message>a<i>b</i>c</log4j:Message>")
                                           << QStringList{ "E:x|6|||abc" };
        QTest::newRow("later message wins") << xmlEvent(R"(logger="x")", "<log4j:Message>a</log4j:Message><log4j:Message>b</log4j:Message>")
                                            << QStringList{ "E:x|6|||b" };
        // Checks that the end of the event is found in QChar units. "héllo ✓" is 7 of them but 10
        // bytes in UTF-8, so an end counted in bytes would fall 3 too far and leave only "l" of
        // the tail.
        QTest::newRow("non ascii then text") << xmlEvent(R"(logger="x")", "<log4j:Message>héllo ✓</log4j:Message>") + "tail"
                                             << QStringList{ "E:x|6|||héllo ✓", "T:tail" };
        // Shapes beside the usual one, read as XML reads them.
        QTest::newRow("entity in message") << xmlEvent(R"(logger="x")", "<log4j:Message>a &amp; b &#65;</log4j:Message>")
                                           << QStringList{ "E:x|6|||a & b A" };
        QTest::newRow("entity in attribute") << xmlEvent(R"(logger="a&amp;b")") << QStringList{ "E:a&b|6|||hello" };
        // XML turns a literal tab in an attribute value into a space.
        QTest::newRow("tab in attribute") << xmlEvent("logger=\"a\tb\"") << QStringList{ "E:a b|6|||hello" };
        QTest::newRow("single quotes") << xmlEvent("logger='x' thread='t'") << QStringList{ "E:x|6||t|hello" };
        QTest::newRow("spaces around equals") << xmlEvent(R"(logger = "x")") << QStringList{ "E:x|6|||hello" };
        QTest::newRow("tab before attribute") << "<log4j:Event\tlogger=\"x\"><log4j:Message>m</log4j:Message></log4j:Event>"
                                              << QStringList{ "E:x|6|||m" };
        // A ">" inside quotes must not be taken for the end of the start tag.
        QTest::newRow("gt in attribute") << xmlEvent(R"(logger="a>b")") << QStringList{ "E:a>b|6|||hello" };
        QTest::newRow("empty message") << xmlEvent(R"(logger="x")", "<log4j:Message></log4j:Message>") << QStringList{ "E:x|6|||" };
        QTest::newRow("self closing message") << xmlEvent(R"(logger="x")", "<log4j:Message/>") << QStringList{ "E:x|6|||" };
        QTest::newRow("empty cdata") << xmlEvent(R"(logger="x")", "<log4j:Message><![CDATA[]]></log4j:Message>")
                                     << QStringList{ "E:x|6|||" };
        QTest::newRow("two cdata sections") << xmlEvent(R"(logger="x")", "<log4j:Message><![CDATA[a]]><![CDATA[b]]></log4j:Message>")
                                            << QStringList{ "E:x|6|||ab" };
        QTest::newRow("cdata then text") << xmlEvent(R"(logger="x")", "<log4j:Message><![CDATA[a]]> b</log4j:Message>")
                                         << QStringList{ "E:x|6|||a b" };
        QTest::newRow("brackets in text") << xmlEvent(R"(logger="x")", "<log4j:Message>[a] ]] b > c</log4j:Message>")
                                          << QStringList{ "E:x|6|||[a] ]] b > c" };
        // The closing tag inside CDATA is message text, so a plain search for that tag would end
        // the event too early. Entities are not expanded there either.
        QTest::newRow("cdata holds markup") << xmlEvent(R"(logger="x")", "<log4j:Message><![CDATA[</log4j:Event> ]] &amp;]]></log4j:Message>")
                                            << QStringList{ "E:x|6|||</log4j:Event> ]] &amp;" };
        // XML reads both "\r\n" and a lone "\r" as "\n", inside CDATA too.
        QTest::newRow("carriage return in cdata") << xmlEvent(R"(logger="x")", "<log4j:Message><![CDATA[a\r\nb\rc]]></log4j:Message>")
                                                  << QStringList{ "E:x|6|||a\nb\nc" };
        QTest::newRow("line breaks between") << "<log4j:Event logger=\"x\">\n  <log4j:Message><![CDATA[m]]></log4j:Message>\n</log4j:Event>"
                                             << QStringList{ "E:x|6|||m" };
        QTest::newRow("blank message text") << xmlEvent(R"(logger="x")", "<log4j:Message>  </log4j:Message>") << QStringList{ "E:x|6|||  " };
        // Text directly under the event belongs to no message and is ignored.
        QTest::newRow("text beside message") << xmlEvent(R"(logger="x")", "a<log4j:Message>m</log4j:Message>b")
                                             << QStringList{ "E:x|6|||m" };
        QTest::newRow("message in message") << xmlEvent(R"(logger="x")", "<log4j:Message>a<log4j:Message>b</log4j:Message>c</log4j:Message>")
                                            << QStringList{};
        // An end tag must repeat the spelling of its start tag. "capital names" passes because its
        // tags agree with each other.
        QTest::newRow("mixed case end tag") << R"(<log4j:Event logger="x"><log4j:Message>m</LOG4J:MESSAGE></log4j:Event>)"
                                            << QStringList{};
        // The emoji is one code point but two QChars. An end counted in code points would fall one
        // short and put a ">" in front of the tail.
        QTest::newRow("non bmp message") << xmlEvent(R"(logger="x")", "<log4j:Message>a 😀 b</log4j:Message>") + "tail"
                                         << QStringList{ "E:x|6|||a 😀 b", "T:tail" };
        // From here on the rows are not well-formed XML. They yield no item, and lastError() stays
        // unset.
        QTest::newRow("duplicate attribute") << xmlEvent(R"(logger="x" logger="y")") << QStringList{};
        QTest::newRow("lt in attribute") << xmlEvent(R"(logger="a<b")") << QStringList{};
        QTest::newRow("control character") << xmlEvent(R"(logger="x")", QString("<log4j:Message>a") + QChar(1) + "b</log4j:Message>")
                                           << QStringList{};
        QTest::newRow("unclosed cdata") << xmlEvent(R"(logger="x")", "<log4j:Message><![CDATA[a</log4j:Message>") << QStringList{};
        QTest::newRow("cdata end in text") << xmlEvent(R"(logger="x")", "<log4j:Message>a]]>b</log4j:Message>") << QStringList{};
    }
    void singleLine()
    {
        QFETCH(QString, line);
        Log4jEventReader reader;
        QFETCH(QStringList, items);
        QCOMPARE(feed(reader, line), items);
        QVERIFY(!reader.lastError());
    }

    // The event comes out only with the line that closes it, and an unfinished event is not an
    // error. The last line shows that nothing of the event is left behind.
    void threeLines()
    {
        Log4jEventReader reader;
        QCOMPARE(feed(reader, R"(<log4j:Event logger="x" level="INFO">)"), QStringList());
        QVERIFY(!reader.lastError());
        QCOMPARE(feed(reader, "  <log4j:Message><![CDATA[multi]]></log4j:Message>"), QStringList());
        QVERIFY(!reader.lastError());
        QCOMPARE(feed(reader, "</log4j:Event>"), QStringList{ "E:x|6|INFO||multi" });
        QCOMPARE(feed(reader, "next"), QStringList{ "T:next" });
    }

    // The attribute counts milliseconds since the epoch. Local time changes only how the stamp is
    // shown, not the instant it stands for.
    void timestamp()
    {
        Log4jEventReader reader;
        reader.feedLine(xmlEvent(R"(logger="x" timestamp="1700000000123")"));
        const auto items = reader.readAll();
        QCOMPARE(items.size(), 1);
        const QDateTime stamp = std::get<Log4jEvent>(items.first()).timestamp;
        QCOMPARE(stamp.toMSecsSinceEpoch(), qint64(1700000000123));
        QCOMPARE(stamp.timeSpec(), Qt::LocalTime);

        // Text that is no number is read as 0 and gives the epoch, whereas a missing attribute
        // gives an invalid QDateTime.
        reader.feedLine(xmlEvent(R"(logger="x" timestamp="soon")"));
        QCOMPARE(std::get<Log4jEvent>(reader.readAll().first()).timestamp.toMSecsSinceEpoch(), qint64(0));

        reader.feedLine(xmlEvent(R"(logger="x")"));
        QVERIFY(!std::get<Log4jEvent>(reader.readAll().first()).timestamp.isValid());
    }

    // These events are complete and well formed but lack a required value. The message is a child
    // element, yet its absence is reported in the same words as a missing attribute.
    void errors_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("message");
        // A value of blanks only counts as missing.
        QTest::newRow("blank logger") << xmlEvent(R"(logger="  ")") << "log4j:Event Missing required attribute: logger";
        QTest::newRow("no logger") << xmlEvent(R"(thread="t")") << "log4j:Event Missing required attribute: logger";
        QTest::newRow("capital attribute") << xmlEvent(R"(Logger="x")") << "log4j:Event Missing required attribute: logger";
        // The timestamp may be left out altogether, but if it is there it must not be blank.
        QTest::newRow("blank timestamp") << xmlEvent(R"(logger="x" timestamp=" ")") << "log4j:Event Missing required attribute: timestamp";
        QTest::newRow("no message") << xmlEvent(R"(logger="x")", "<log4j:Throwable>t</log4j:Throwable>")
                                    << "log4j:Event Missing required attribute: message";
    }
    void errors()
    {
        QFETCH(QString, line);
        QFETCH(QString, message);
        Log4jEventReader reader;
        // The text in front shows that a rejected event also keeps back what came before it on the
        // line.
        reader.feedLine("text " + line);
        QVERIFY(reader.readAll().isEmpty());
        QVERIFY(reader.lastError().has_value());
        QCOMPARE(reader.lastError()->message, message);
        // CustomError sets a missing value apart from the XML reader's own syntax errors.
        QCOMPARE(reader.lastError()->code, QXmlStreamReader::CustomError);
    }

    // The logger is already missing in the first line; the error is looked for once the second
    // line has closed the event.
    void recoversAfterError()
    {
        Log4jEventReader reader;
        reader.feedLine(R"(<log4j:Event thread="t">)");
        QVERIFY(reader.readAll().isEmpty());
        reader.feedLine("<log4j:Message>m</log4j:Message></log4j:Event>");
        QVERIFY(reader.readAll().isEmpty());
        QVERIFY(reader.lastError().has_value());
        // The failed event is gone: later lines are read afresh.
        QCOMPARE(feed(reader, "plain"), QStringList{ "T:plain" });
        // The error belongs to the event before and is cleared once a later line has been read.
        QVERIFY(!reader.lastError());
        QCOMPARE(feed(reader, xmlEvent(R"(logger="ok")")), QStringList{ "E:ok|6|||hello" });
    }

    void malformedStartIsHeldNotError()
    {
        Log4jEventReader reader;
        QCOMPARE(feed(reader, R"(<log4j:Event logger="x" <<broken)"), QStringList());
        QVERIFY(!reader.lastError());
    }

    // An event that never closes must not hold text without limit: past some cap the held lines
    // come out as plain text, one item per line and in order. The cap itself is not fixed here,
    // only that 20 lines of 64 Ki characters, 1.25 Mi in all, go beyond it.
    void heldTextIsCapped()
    {
        Log4jEventReader reader;
        QCOMPARE(feed(reader, R"(<log4j:Event logger="x">)"), QStringList());
        const QString filler(64 * 1024, QChar('a'));
        int released = 0;
        QStringList lastItems;
        for (int i = 0; i < 20 && released == 0; ++i) {
            reader.feedLine(filler);
            const auto items = reader.readAll();
            released = items.size();
            lastItems = describe(items);
        }
        // Three or more items are the start line and at least two fillers, so a single filler must
        // still have been held.
        QVERIFY(released > 2);
        QCOMPARE(lastItems.first(), QString(R"(T:<log4j:Event logger="x">)"));
        QCOMPARE(lastItems.last(), "T:" + filler);
        // Reading starts afresh.
        QCOMPARE(feed(reader, "after"), QStringList{ "T:after" });
        QCOMPARE(feed(reader, xmlEvent(R"(logger="y")")), QStringList{ "E:y|6|||hello" });
    }

    // The test looks at the very beginning of the text: the name in any case, followed by the end
    // of the text, a blank, ">" or "/".
    void eventStart_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("start");
        QTest::newRow("exact") << "<log4j:event" << true;
        QTest::newRow("capital E") << "<log4j:Event logger=\"x\">" << true;
        QTest::newRow("close") << "<log4j:Event>" << true;
        QTest::newRow("self closing") << "<log4j:Event/>" << true;
        QTest::newRow("tab") << "<log4j:Event\tx" << true;
        QTest::newRow("longer name") << "<log4j:EventX" << false;
        QTest::newRow("other") << "<log4j:Message>" << false;
        // Leading blanks are not skipped, so a caller has to pass text that begins at the "<".
        QTest::newRow("leading blank") << " <log4j:Event>" << false;
    }
    void eventStart()
    {
        QFETCH(QString, text);
        QFETCH(bool, start);
        QCOMPARE(isLog4jEventStart(text), start);
    }
};

QTEST_GUILESS_MAIN(Log4jEventReaderTest)
#include "Log4jEventReaderTest.moc"
