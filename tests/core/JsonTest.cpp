/*
 * Pins down the JSON helpers: parsing, typed reads of values and object keys, conversion back to
 * JSON, and files. The parse, read and require functions hand back a value or an error text, and
 * the tests compare that text word for word, so rewording a message breaks them. Slots ending in
 * _data fill a table, and QtTest runs the slot of the same name once per row. The file tests share
 * one temporary directory that lasts as long as the test object, so they keep to different file
 * names.
 */
#include "core/Json.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

// Passed as the label of whatever is being read. The messages put it first, which is why the
// expected texts begin with Thing.
const QString kLabel = QStringLiteral("Thing");

// Makes success comparable too: an unexpected value becomes a marker that matches no expected
// message, so the test fails with a readable difference. Calling error() on a result that holds a
// value would be undefined.
template <typename T>
QString jsonErrorOf(const std::expected<T, QString>& result)
{
    return result ? QStringLiteral("<no error>") : result.error();
}

}  // namespace

class JsonTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // QtTest runs this before the other slots and skips them if it fails, so the file tests can
    // rely on the directory.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void parseJsonDocumentErrors_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");

        // Input that starts with these four bytes gets a message of its own instead of a parser
        // error, even when nothing follows them.
        QTest::newRow("binary tag") << QByteArray("qbjs{\"a\":1}") << "Thing: Invalid JSON. Binary JSON unsupported";
        QTest::newRow("binary tag alone") << QByteArray("qbjs") << "Thing: Invalid JSON. Binary JSON unsupported";
        // One byte short of the tag, so it reaches the parser, which gives up on the first
        // character and reports offset 1.
        QTest::newRow("short input is parsed") << QByteArray("qbj")
                                               << "Thing: Error parsing JSON at: 1 reason: illegal value";
        QTest::newRow("empty") << QByteArray() << "Thing: Error parsing JSON at: 0 reason: illegal value";
        // The input is seven bytes long, so offset 7 is its end: a number inside an object needs a
        // comma or brace after it.
        QTest::newRow("number cut off")
            << QByteArray("{\"a\": 1") << "Thing: Error parsing JSON at: 7 reason: invalid termination by number";
        // Offset 3 is the x. The blank after the closing brace is skipped, and what follows it is
        // refused.
        QTest::newRow("garbage at end")
            << QByteArray("{} x") << "Thing: Error parsing JSON at: 3 reason: garbage at the end of the document";
    }

    void parseJsonDocumentErrors()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QCOMPARE(jsonErrorOf(parseJsonDocument(bytes, kLabel)), error);
    }

    void parseTopLevelKinds()
    {
        QCOMPARE(parseJsonObject("{\"a\":1}", kLabel)->value("a").toInt(), 1);
        // Valid JSON of the wrong kind fails after the parse, so the message has no offset.
        QCOMPARE(jsonErrorOf(parseJsonObject("[1]", kLabel)), QStringLiteral("Thing is not an object"));
        QCOMPARE(parseJsonArray("[1,2]", kLabel)->size(), 2);
        QCOMPARE(jsonErrorOf(parseJsonArray("{}", kLabel)), QStringLiteral("Thing is not an array"));
        // The parse failure comes first and unchanged.
        QCOMPARE(jsonErrorOf(parseJsonArray("qbjs", kLabel)), QStringLiteral("Thing: Invalid JSON. Binary JSON unsupported"));
    }

    void readFiles()
    {
        const QString objectPath = m_dir.filePath(QStringLiteral("object.json"));
        const QString arrayPath = m_dir.filePath(QStringLiteral("array.json"));
        const QString brokenPath = m_dir.filePath(QStringLiteral("broken.json"));
        // The QFile closes at the end of each pass, which flushes the content before the readers
        // below open the same path.
        for (const auto& [path, content] : {std::pair{objectPath, QByteArray("{\"k\": \"v\"}")},
                                            std::pair{arrayPath, QByteArray("[]")},
                                            std::pair{brokenPath, QByteArray("{")}}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }

        QCOMPARE(readJsonObjectFile(objectPath, kLabel)->value("k").toString(), QStringLiteral("v"));
        QVERIFY(readJsonDocumentFile(arrayPath, kLabel)->isArray());
        QCOMPARE(jsonErrorOf(readJsonObjectFile(arrayPath, kLabel)), QStringLiteral("Thing is not an object"));
        // The file holds a single brace, so the parser stops at offset 1, right behind it. The
        // reason after that is the parser's own wording and is left open.
        QVERIFY(jsonErrorOf(readJsonObjectFile(brokenPath, kLabel)).startsWith("Thing: Error parsing JSON at: 1 reason: "));

        const QString missing = m_dir.filePath(QStringLiteral("missing.json"));
        const QString error = jsonErrorOf(readJsonDocumentFile(missing, kLabel));
        // Only the fixed start and the path are checked, because the rest of the text comes from
        // the system and can differ between platforms.
        QVERIFY2(error.startsWith(QStringLiteral("Thing: Error reading file: ")), qPrintable(error));
        QVERIFY2(error.contains(missing), qPrintable(error));
    }

    void trailingGarbage()
    {
        QJsonParseError error;
        // Filled beforehand to show that the call replaces the text and does not append to it.
        QString tail = QStringLiteral("stale");
        // The object ends after seven characters. The rest moves to the tail, and the error reads
        // NoError as if the garbage had not been there.
        const QJsonDocument document = parseJsonIgnoringTrailingGarbage("{\"a\":1}abc", &error, &tail);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QVERIFY(document.isObject());
        QCOMPARE(document.object().value("a").toInt(), 1);
        QCOMPARE(tail, QStringLiteral("abc"));

        // Without garbage the tail comes back empty; the error argument may be left out.
        QCOMPARE(parseJsonIgnoringTrailingGarbage("[1]", nullptr, &tail).array().size(), 1);
        // The tail still held abc from the first call, so an empty one proves that it was cleared.
        QVERIFY(tail.isEmpty());

        // Input that breaks off inside the object is not garbage after a complete document, so the
        // parser's error stays and the document is null. The tail argument can be left out as
        // well.
        const QJsonDocument broken = parseJsonIgnoringTrailingGarbage("{\"a\":", &error);
        QVERIFY(broken.isNull());
        QVERIFY(error.error != QJsonParseError::NoError);
    }

    // The first column names the reader that typedValues calls, and an empty error column means
    // that the reader has to succeed. A new reader needs rows here and a branch there.
    void typedValues_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("error");

        const QJsonValue null(QJsonValue::Null);
        // Undefined is what QJsonObject gives for an absent key, whereas null is a value that
        // really stands in the JSON. The readers have to refuse both.
        const QJsonValue undefined(QJsonValue::Undefined);
        QTest::newRow("value null") << "value" << null << "Thing is null or undefined";
        QTest::newRow("value undefined") << "value" << undefined << "Thing is null or undefined";
        // Guards against a test for truth in place of a test for presence: false is a proper
        // value.
        QTest::newRow("value false") << "value" << QJsonValue(false) << "";
        QTest::newRow("variant null") << "variant" << null << "Thing is null or undefined";
        QTest::newRow("variant string") << "variant" << QJsonValue("x") << "";
        QTest::newRow("bool") << "bool" << QJsonValue(true) << "";
        // Types are not converted into one another: 1 does not count as true, nor the text 2.5 as
        // a number.
        QTest::newRow("bool from number") << "bool" << QJsonValue(1) << "Thing is not a bool";
        QTest::newRow("double") << "double" << QJsonValue(2.5) << "";
        QTest::newRow("double from string") << "double" << QJsonValue("2.5") << "Thing is not a double";
        // JSON has a single number type, held here as a double, so an integer is a number without
        // a fraction: 2.0 passes and 2.5 does not.
        QTest::newRow("integer 2.0") << "integer" << QJsonValue(2.0) << "";
        QTest::newRow("integer 2.5") << "integer" << QJsonValue(2.5) << "Thing is not an integer";
        // The message says double because the integer reader first asks for a number and only then
        // looks for a fraction.
        QTest::newRow("integer from string") << "integer" << QJsonValue("2") << "Thing is not a double";
        // NaN and infinity are doubles without an integer value. They are refused as non-integers,
        // not as out of range.
        QTest::newRow("integer NaN") << "integer" << QJsonValue(std::nan("")) << "Thing is not an integer";
        QTest::newRow("integer infinity") << "integer" << QJsonValue(std::numeric_limits<double>::infinity())
                                          << "Thing is not an integer";
        // Whole numbers outside int: this one is 2 to the power of 32, and the next row is one
        // below the smallest int. Converting such a double to int would be undefined, so the range
        // has to be checked first.
        QTest::newRow("integer too large") << "integer" << QJsonValue(4294967296.0)
                                           << "Thing is out of the 32-bit integer range";
        QTest::newRow("integer too small") << "integer" << QJsonValue(-2147483649.0)
                                           << "Thing is out of the 32-bit integer range";
        QTest::newRow("string") << "string" << QJsonValue("x") << "";
        QTest::newRow("string from null") << "string" << null << "Thing is not a string";
        QTest::newRow("array") << "array" << QJsonValue(QJsonArray{1}) << "";
        QTest::newRow("array from object") << "array" << QJsonValue(QJsonObject{}) << "Thing is not an array";
        QTest::newRow("object") << "object" << QJsonValue(QJsonObject{}) << "";
        QTest::newRow("object from undefined") << "object" << undefined << "Thing is not an object";
        QTest::newRow("date") << "dateTime" << QJsonValue("2024-03-01T12:30:00Z") << "";
        QTest::newRow("date garbage") << "dateTime" << QJsonValue("yesterday")
                                      << "Thing is not a ISO formatted date/time value";
        // Readers built on text report the missing string first, so the date message is kept for
        // strings that do not parse.
        QTest::newRow("date from number") << "dateTime" << QJsonValue(5) << "Thing is not a string";
        QTest::newRow("url") << "url" << QJsonValue("https://example.com/a?b=c") << "";
        // An empty text is accepted as an empty URL, although QUrl does not call an empty URL
        // valid.
        QTest::newRow("url empty") << "url" << QJsonValue("") << "";
        // The blank sits in the host name, where it cannot be percent-encoded away as it could in
        // a path.
        QTest::newRow("url malformed") << "url" << QJsonValue("http://exa mple.com/")
                                       << "Thing is not a correctly formatted URL";
        QTest::newRow("url from bool") << "url" << QJsonValue(true) << "Thing is not a string";
        // Only the form with braces and lower-case digits is accepted. QUuid itself also parses
        // the two forms refused below, so its parser alone would not be strict enough.
        QTest::newRow("uuid braced lower case") << "uuid" << QJsonValue("{6ba7b810-9dad-11d1-80b4-00c04fd430c8}") << "";
        QTest::newRow("uuid without braces") << "uuid" << QJsonValue("6ba7b810-9dad-11d1-80b4-00c04fd430c8")
                                             << "Thing is not a valid UUID";
        QTest::newRow("uuid upper case") << "uuid" << QJsonValue("{6BA7B810-9DAD-11D1-80B4-00C04FD430C8}")
                                         << "Thing is not a valid UUID";
        QTest::newRow("uuid garbage") << "uuid" << QJsonValue("{nope}") << "Thing is not a valid UUID";
        // Any string will do: the test creates no such folder, and the reader still succeeds.
        QTest::newRow("dir") << "dir" << QJsonValue("some/folder") << "";
        QTest::newRow("dir from array") << "dir" << QJsonValue(QJsonArray{}) << "Thing is not a string";
        QTest::newRow("hex") << "hexBytes" << QJsonValue("00ff10") << "";
        // The second character, the euro sign, lies above 0xFF and has no Latin-1 byte. It has to
        // cause an error instead of being dropped or replaced.
        QTest::newRow("hex beyond Latin-1") << "hexBytes" << QJsonValue(QString::fromUtf8("00\u20ac")) << "Thing is not encodable as Latin1";
        QTest::newRow("hex from number") << "hexBytes" << QJsonValue(12) << "Thing is not a string";
    }

    // Every reader fails with the label and its fixed text, or succeeds.
    void typedValues()
    {
        QFETCH(QString, function);
        QFETCH(QJsonValue, value);
        QFETCH(QString, error);

        QString actual;
        // Generic because the readers return std::expected with different value types. Success
        // becomes a null QString, which compares equal to the empty text in the table.
        const auto take = [&](const auto& result) { actual = result ? QString() : result.error(); };
        // The chain ends in QFAIL so that a misspelt name in a row cannot pass: actual would
        // otherwise stay empty and look like success.
        if (function == "value") take(requireValue(value, kLabel));
        else if (function == "variant") take(requireVariant(value, kLabel));
        else if (function == "bool") take(requireBool(value, kLabel));
        else if (function == "double") take(requireDouble(value, kLabel));
        else if (function == "integer") take(requireInteger(value, kLabel));
        else if (function == "string") take(requireString(value, kLabel));
        else if (function == "array") take(requireArray(value, kLabel));
        else if (function == "object") take(requireObject(value, kLabel));
        else if (function == "dateTime") take(requireDateTime(value, kLabel));
        else if (function == "url") take(requireUrl(value, kLabel));
        else if (function == "uuid") take(requireUuid(value, kLabel));
        else if (function == "dir") take(requireDir(value, kLabel));
        else if (function == "hexBytes") take(requireHexBytes(value, kLabel));
        else QFAIL("unknown function in table");
        QCOMPARE(actual, error);
    }

    // Checks the values behind the successes, which the table above leaves out.
    void typedValueResults()
    {
        QCOMPARE(*requireInteger(QJsonValue(2.0), kLabel), 2);
        QCOMPARE(*requireInteger(QJsonValue(-7.0), kLabel), -7);
        // Negative zero has no fraction and becomes plain 0.
        QCOMPARE(*requireInteger(QJsonValue(-0.0), kLabel), 0);
        // Both ends of int are still allowed. At the lower end the limit is exact: -2147483648
        // passes here, and -2147483649 fails in the table.
        QCOMPARE(*requireInteger(QJsonValue(2147483647.0), kLabel), std::numeric_limits<int>::max());
        QCOMPARE(*requireInteger(QJsonValue(-2147483648.0), kLabel), std::numeric_limits<int>::min());
        QVERIFY(requireUrl(QJsonValue(""), kLabel)->isEmpty());
        // Upper-case digits are read as well. The length 3 is spelled out because the first byte
        // is zero and would otherwise end the literal at once.
        QCOMPARE(*requireHexBytes(QJsonValue("00FF10"), kLabel), QByteArray("\x00\xff\x10", 3));
        QCOMPARE(*requireVariant(QJsonValue(3.0), kLabel), QVariant(3.0));
        // The Z at the end means UTC, so the result must not depend on the time zone of the
        // machine.
        QCOMPARE(*requireDateTime(QJsonValue("2024-03-01T12:30:00Z"), kLabel),
                 QDateTime(QDate(2024, 3, 1), QTime(12, 30), Qt::UTC));
    }

    void converterRoundTrips()
    {
        const QUuid uuid = QUuid::createUuid();
        const QJsonValue uuidValue = toJsonValue(uuid);
        // Braces and lower case are what requireUuid insists on, so a change to the written form
        // would make the written values unreadable.
        QVERIFY(uuidValue.toString().startsWith(u'{'));
        QCOMPARE(uuidValue.toString(), uuidValue.toString().toLower());
        QCOMPARE(*requireUuid(uuidValue, kLabel), uuid);

        // Starts with a zero byte, hence the explicit length. Each byte becomes two digits, so
        // 0x01 is written as 01 and keeps its leading zero.
        const QByteArray bytes("\x00\x01\xab\xff", 4);
        QCOMPARE(toJsonValue(bytes).toString(), QStringLiteral("0001abff"));
        QCOMPARE(*requireHexBytes(toJsonValue(bytes), kLabel), bytes);

        const QUrl url(QStringLiteral("https://example.com/a b?q=ä"));
        // Written fully encoded: the blank becomes %20, and ä becomes its two UTF-8 bytes, %C3%A4.
        QCOMPARE(toJsonValue(url).toString(), QStringLiteral("https://example.com/a%20b?q=%C3%A4"));
        QCOMPARE(*requireUrl(toJsonValue(url), kLabel), url);

        const QDateTime when(QDate(2023, 12, 31), QTime(23, 59, 58), Qt::UTC);
        QCOMPARE(*requireDateTime(toJsonValue(when), kLabel), when);

        // A folder below the working directory is written relative to it. Reading it back gives
        // the same folder only while the working directory stays the same.
        const QDir inside(QDir(QDir::currentPath()).absoluteFilePath(QStringLiteral("sub/dir")));
        QCOMPARE(toJsonValue(inside).toString(), QStringLiteral("sub/dir"));
        QCOMPARE(requireDir(toJsonValue(inside), kLabel)->absolutePath(), inside.absolutePath());
        // The path of the temporary directory changes from run to run, so only the round trip is
        // compared and not the text.
        const QDir outside(m_dir.path());
        QCOMPARE(requireDir(toJsonValue(outside), kLabel)->absolutePath(), outside.absolutePath());

        const QVariant variant(QVariantList{1, "two"});
        QCOMPARE(toJsonValue(variant), QJsonValue(QJsonArray{1, "two"}));
    }

    void documents()
    {
        const QJsonDocument object(QJsonObject{{"a", 1}});
        const QJsonDocument array(QJsonArray{"x", "y"});
        QVERIFY(requireDocumentObject(object, kLabel));
        QCOMPARE(errorOf(requireDocumentObject(array, kLabel)), QStringLiteral("Thing is not an object"));
        QVERIFY(requireDocumentArray(array, kLabel));
        QCOMPARE(errorOf(requireDocumentArray(object, kLabel)), QStringLiteral("Thing is not an array"));

        // Takes no label: its messages name the Document instead.
        QCOMPARE(*requireDocumentStringList(array), (QStringList{"x", "y"}));
        QCOMPARE(errorOf(requireDocumentStringList(object)), QStringLiteral("Document is not an array"));
        // One item of the wrong type fails the whole list; the x before it is not handed back.
        QCOMPARE(errorOf(requireDocumentStringList(QJsonDocument(QJsonArray{"x", 1}))),
                 QStringLiteral("Document is not a string"));
    }

    void keyErrors_data()
    {
        QTest::addColumn<QJsonObject>("parent");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("error");

        // requireKey puts the quoted key in place of this marker, so one label can serve many
        // keys.
        const QString placeholder = QStringLiteral("__placeholder__");
        QTest::newRow("missing") << QJsonObject{} << placeholder << "'name' is missing from its parent object";
        QTest::newRow("number") << QJsonObject{{"name", 5}} << placeholder << "'name' is not a string";
        // A key that holds null counts as present, so the type check refuses it and the message is
        // not the one for a missing key.
        QTest::newRow("null is present") << QJsonObject{{"name", QJsonValue::Null}} << placeholder
                                         << "'name' is not a string";
        QTest::newRow("marker twice") << QJsonObject{{"name", 5}} << "__placeholder__ in __placeholder__"
                                      << "'name' in 'name' is not a string";
        // Without the marker the label is used as it stands, and the message does not mention the
        // key.
        QTest::newRow("label without marker") << QJsonObject{} << "modrinth.index.json"
                                              << "modrinth.index.json is missing from its parent object";
        QTest::newRow("marker is case-sensitive") << QJsonObject{} << "__PLACEHOLDER__"
                                                  << "__PLACEHOLDER__ is missing from its parent object";
        // The blank at the start is what remains when the label in front of it is empty.
        QTest::newRow("empty label") << QJsonObject{} << "" << " is missing from its parent object";
    }

    void keyErrors()
    {
        QFETCH(QJsonObject, parent);
        QFETCH(QString, label);
        QFETCH(QString, error);
        QCOMPARE(errorOf(requireKey<QString>(parent, QStringLiteral("name"), label)), error);
    }

    // The template argument picks the reader, and the wording matches the table of typed values.
    // With no label given, the message begins with the quoted key.
    void keyTypes()
    {
        const QJsonObject parent{{"flag", true},   {"count", 3},          {"half", 2.5},
                                 {"name", "x"},    {"list", QJsonArray{}}, {"child", QJsonObject{{"a", 1}}}};
        QCOMPARE(*requireKey<bool>(parent, "flag"), true);
        QCOMPARE(*requireKey<int>(parent, "count"), 3);
        QCOMPARE(*requireKey<QString>(parent, "name"), QStringLiteral("x"));
        QCOMPARE(*requireKey<QJsonArray>(parent, "list"), QJsonArray{});
        QCOMPARE(requireKey<QJsonObject>(parent, "child")->value("a").toInt(), 1);

        QCOMPARE(errorOf(requireKey<bool>(parent, "count")), QStringLiteral("'count' is not a bool"));
        QCOMPARE(errorOf(requireKey<int>(parent, "half")), QStringLiteral("'half' is not an integer"));
        // As with requireInteger, the number check comes before the fraction check, so a string is
        // reported as not a double.
        QCOMPARE(errorOf(requireKey<int>(parent, "name")), QStringLiteral("'name' is not a double"));
        QCOMPARE(errorOf(requireKey<QJsonArray>(parent, "child")), QStringLiteral("'child' is not an array"));
        QCOMPARE(errorOf(requireKey<QJsonObject>(parent, "list")), QStringLiteral("'list' is not an object"));
    }

    void keyList()
    {
        const QJsonObject a{{"n", 1}};
        const QJsonObject b{{"n", 2}};
        const QJsonObject parent{{"files", QJsonArray{a, b}},
                                 {"notArray", QJsonObject{{"x", 1}}},
                                 {"mixed", QJsonArray{a, 5}}};

        QCOMPARE(*requireKeyList<QJsonObject>(parent, "files"), (QList<QJsonObject>{a, b}));
        // A key that is present but holds no array gives an empty list and no error. A missing key
        // and an item of the wrong type are errors, as the next checks show.
        QVERIFY(requireKeyList<QJsonObject>(parent, "notArray")->isEmpty());
        // The second item is the wrong one, yet the message names only the key and not the
        // position.
        QCOMPARE(errorOf(requireKeyList<QJsonObject>(parent, "mixed")), QStringLiteral("'mixed' is not an object"));
        QCOMPARE(errorOf(requireKeyList<QJsonObject>(parent, "absent", "list __placeholder__")),
                 QStringLiteral("list 'absent' is missing from its parent object"));
    }

    void compactBytes()
    {
        QCOMPARE(toJsonBytes(QJsonObject{}), QByteArray("{}"));
        QCOMPARE(toJsonBytes(QJsonArray{}), QByteArray("[]"));
        // QJsonObject keeps its keys sorted, so the bytes do not depend on the order of insertion.
        QCOMPARE(toJsonBytes(QJsonObject{{"a", 1}, {"b", QJsonArray{"x", true}}}),
                 QByteArray("{\"a\":1,\"b\":[\"x\",true]}"));
    }

    void writeIndentedFile()
    {
        // Nothing has created the nested folder, so the writer has to make it.
        const QString path = m_dir.filePath(QStringLiteral("nested/out.json"));
        QVERIFY(writeJsonFile(QJsonObject{{"first", 1}, {"second", "two"}}, path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        // Not an exact count, because a newline at the end of the file adds an empty fifth piece
        // to the split.
        QVERIFY(lines.size() >= 4);
        QCOMPARE(lines.at(0), QByteArray("{"));
        QCOMPARE(lines.at(1), QByteArray("    \"first\": 1,"));
        QCOMPARE(lines.at(2), QByteArray("    \"second\": \"two\""));
        QCOMPARE(lines.at(3), QByteArray("}"));

        // The second document is shorter than the first. Had the old content not been replaced
        // completely, its rest would follow the array and the read would fail.
        QVERIFY(writeJsonFile(QJsonArray{1, 2}, path));
        QCOMPARE(*readJsonDocumentFile(path, kLabel), QJsonDocument(QJsonArray{1, 2}));
    }

    void writeFileFailureKeepsOldFile()
    {
        const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a folder");
        // Flushes the text and frees the object, which is opened again below to read the file
        // back.
        file.close();
        // A regular file stands where the folder would have to be.
        const auto result = writeJsonFile(QJsonDocument(QJsonObject{}), blocker + QStringLiteral("/x.json"));
        QVERIFY(!result);
        // Only asks for some message, since its wording can come from the system.
        QVERIFY(!result.error().isEmpty());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("not a folder"));
    }

    void writeIfNotEmpty()
    {
        QJsonObject object{{"kept", "old"}};
        // An empty value means leave the object alone: the old entry is neither cleared nor
        // removed, and no new key appears.
        writeStringIfNotEmpty(object, "kept", QString());
        writeStringIfNotEmpty(object, "absent", QString());
        writeStringListIfNotEmpty(object, "list", {});
        QCOMPARE(object, (QJsonObject{{"kept", "old"}}));

        writeStringIfNotEmpty(object, "kept", "new");
        writeStringListIfNotEmpty(object, "list", {"b", "a"});
        // The new text replaces the old one, and the list keeps the order given, b before a.
        QCOMPARE(object, (QJsonObject{{"kept", "new"}, {"list", QJsonArray{"b", "a"}}}));
    }

    void jsonInStrings()
    {
        const QVariantMap map{{"JAVA_HOME", "/opt/java"}, {"n", 2}};
        QCOMPARE(variantMapToJsonString(map), QStringLiteral("{\"JAVA_HOME\":\"/opt/java\",\"n\":2}"));
        // The 2 need not come back as an int, because QVariant compares numbers by their value.
        QCOMPARE(variantMapFromJsonString(variantMapToJsonString(map)), map);
        QCOMPARE(stringListToJsonString({"a", "ü"}), QString::fromUtf8("[\"a\",\"ü\"]"));
        QCOMPARE(stringListFromJsonString(QString::fromUtf8("[\"a\",\"ü\"]")), (QStringList{"a", "ü"}));

        // These readers have no way to report an error. The wrong kind of document, broken JSON
        // and empty text all give an empty result, so a caller cannot tell them from an empty map
        // or list.
        QVERIFY(variantMapFromJsonString(QStringLiteral("[]")).isEmpty());
        QVERIFY(variantMapFromJsonString(QStringLiteral("{broken")).isEmpty());
        QVERIFY(variantMapFromJsonString(QString()).isEmpty());
        // One item that is not a string empties the whole result; the a is not kept.
        QVERIFY(stringListFromJsonString(QStringLiteral("[\"a\", 1]")).isEmpty());
        QVERIFY(stringListFromJsonString(QStringLiteral("{}")).isEmpty());
        QVERIFY(stringListFromJsonString(QStringLiteral("nope")).isEmpty());
    }
};

// Supplies a main() that runs the slots under a QCoreApplication, so no display is needed. The
// .moc include has to follow because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(JsonTest)
#include "JsonTest.moc"
