/*
 * Compares two ways of reading a JSON reply: a plain parse of the whole text, and parseReply(),
 * which can read a long array in slices. Both must give the same document or the same error. Each
 * row holds a generated reply and whether slicing should apply to it, so replies that must not be
 * sliced are checked as well.
 */
#include "core/Json.h"
#include "platforms/LargeJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QThread>

namespace {

// (Plain string literals: moc misreads raw strings holding quotes.)
// A reply of the usual shape: an object with a long array whose elements hold
// text that looks like JSON structure.
QByteArray longReply(int count, const QByteArray& before = "\"offset\": 0, ", const QByteArray& after = ", \"total\": 9")
{
    // The caller's before and after bring their own commas; with both empty the result is just the
    // object with "hits".
    QByteArray text = "{" + before + "\"hits\": [";
    for (int i = 0; i < count; ++i) {
        if (i)
            text += ",\n ";
        // The title ends in an escaped backslash right before its closing quote. A scan that took
        // that quote for an escaped one would run on into the next member.
        text += "{\"id\": \"" + QByteArray::number(i) + "\", \"title\": \"a, [b] {c} \\\"d\\\" \\\\\", \"n\": [1, {\"x\": \",\"}], \"e\": {}}";
    }
    return text + "]" + after + "}";
}

}  // namespace

class LargeJsonTest : public QObject {
    Q_OBJECT

private slots:
    void sameAsPlainParse_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("inSlices");
        QTest::newRow("usual shape") << longReply(5000) << true;
        QTest::newRow("array last") << longReply(5000, "\"offset\": 0, ", "") << true;
        QTest::newRow("array only") << longReply(5000, "", "") << true;
        // With "hits" present twice the reply is not sliced, whichever of the two is the long one.
        QTest::newRow("repeated member") << longReply(5000, "\"hits\": [], ", "") << false;
        QTest::newRow("repeated member after") << longReply(5000, "", ", \"hits\": [1]") << false;
        QTest::newRow("another empty array") << longReply(5000, "\"other\": [], ", "") << false;
        QTest::newRow("short") << longReply(10) << false;
        // Strings longer than a name, with escaped quotes and backslashes on
        // both sides of where a short look through them would stop.
        QByteArray longStrings = longReply(5000);
        longStrings.replace("a, [b] {c} \\\"d\\\" \\\\", "twenty-three characters\\\"], {\\\\\\\"x\\\\\\\\ and a long tail of text, ] ,");
        // Proves the pattern above matched in each element; otherwise this row would quietly
        // repeat the usual shape.
        QVERIFY(longStrings.count("twenty-three characters") == 5000);
        QTest::newRow("long strings") << longStrings << true;
        QByteArray trailing = longReply(5000);
        // Only the end of the long array is followed by "total", so this adds a single comma,
        // after the last element.
        trailing.replace("}], \"total\"", "},], \"total\"");
        QTest::newRow("trailing comma") << trailing << false;
        QByteArray garbage = longReply(5000) + " x";
        QTest::newRow("garbage after") << garbage << false;
        QByteArray broken = longReply(5000);
        broken[broken.size() / 2] = '}';
        QTest::newRow("broken element") << broken << false;
        QTest::newRow("top-level array") << ("[" + longReply(5000) + "]") << false;
        QByteArray unterminated = longReply(5000);
        // Removes just the outer closing brace; the array itself is still complete.
        unterminated.chop(1);
        QTest::newRow("unterminated") << unterminated << false;
    }
    void sameAsPlainParse()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, inSlices);
        // With one thread slicing is not expected for any reply, so the row's flag counts only on
        // machines that have more.
        QCOMPARE(PlatformJson::readsInSlicesForTests(reply), inSlices && QThread::idealThreadCount() > 1);
        const auto plain = parseJsonDocument(reply, QStringLiteral("Label"));
        const auto sliced = PlatformJson::parseReply(reply, QStringLiteral("Label"));
        // Checked first, so that sliced surely holds a value when plain does and can be
        // dereferenced below.
        QCOMPARE(sliced.has_value(), plain.has_value());
        if (plain)
            QVERIFY(*sliced == *plain);
        else
            QCOMPARE(sliced.error(), plain.error());
    }
};

QTEST_GUILESS_MAIN(LargeJsonTest)
#include "LargeJsonTest.moc"
