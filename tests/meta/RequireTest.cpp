/*
 * Tests how format versions and requirement lists are read from JSON and written back, and how a
 * ProblemContainer gathers problems. The two parse functions return a result that is either good
 * or carries an error text, and the table-driven slots compare that text word for word, so
 * rewording a message breaks them. Parsed requirements land in a set owned by the caller, which
 * requiresFirstEntryWins then passes to serializeRequires to check the way back.
 */
#include "meta/ProblemContainer.h"
#include "meta/Require.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

class RequireTest : public QObject {
    Q_OBJECT

private slots:
    void formatVersion_data()
    {
        // A bare string literal is streamed into a test table as a QString, so the values of this
        // column have to be wrapped in QByteArray.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("required");
        QTest::addColumn<QString>("error"); // empty: accepted as format 1
        QTest::newRow("0") << QByteArray(R"({"formatVersion":0})") << true << QString();
        QTest::newRow("1") << QByteArray(R"({"formatVersion":1})") << true << QString();
        QTest::newRow("2") << QByteArray(R"({"formatVersion":2})") << true << "format version is not supported";
        QTest::newRow("-1") << QByteArray(R"({"formatVersion":-1})") << true << "format version is not supported";
        QTest::newRow("text") << QByteArray(R"({"formatVersion":"1"})") << true << "format version is not a number";
        // QJsonValue::toInt() gives 0 for a number that is not whole or does not fit an int, and 0
        // is accepted as format 1. So 1.5 and 1e12 pass, while 2 and -1 are rejected.
        QTest::newRow("fraction reads as 0") << QByteArray(R"({"formatVersion":1.5})") << true << QString();
        QTest::newRow("too large reads as 0") << QByteArray(R"({"formatVersion":1e12})") << true << QString();
        QTest::newRow("missing, required") << QByteArray("{}") << true << "format version is missing";
        QTest::newRow("missing, optional") << QByteArray("{}") << false << QString();
    }

    void formatVersion()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, required);
        QFETCH(QString, error);
        auto result = Meta::parseFormatVersion(QJsonDocument::fromJson(json).object(), required);
        if (error.isEmpty()) {
            // QVERIFY leaves the slot on failure, so the result is not dereferenced when it holds
            // an error.
            QVERIFY(result);
            QCOMPARE(*result, 1);
        } else {
            QVERIFY(!result);
            QCOMPARE(result.error(), error);
        }
    }

    void requiresFirstEntryWins()
    {
        const QJsonObject obj = QJsonDocument::fromJson(
            R"({"requires":[{"uid":"b","equals":"1","suggests":"2"},{"uid":"b","equals":"9"},{"uid":"a"}]})").object();
        Meta::RequireSet set;
        QVERIFY(Meta::parseRequires(obj, &set, QStringLiteral("requires")));
        // Three entries give two elements: the second "b" is dropped with its "9", and the first
        // keeps "1" and "2". The set is ordered by uid, so "a" comes first although it was read
        // last.
        QCOMPARE(set.size(), size_t(2));
        QCOMPARE(set.begin()->uid, QStringLiteral("a"));
        QCOMPARE(std::next(set.begin())->equalsVersion, QStringLiteral("1"));
        QCOMPARE(std::next(set.begin())->suggests, QStringLiteral("2"));

        QJsonObject out;
        Meta::serializeRequires(out, &set, QStringLiteral("requires"));
        // Output follows the order of the set, not of the input, and empty equals or suggests
        // values are left out instead of being written as empty strings.
        QCOMPARE(out.value(u"requires").toArray().at(0).toObject(), QJsonObject({{"uid", "a"}}));
        QCOMPARE(out.value(u"requires").toArray().at(1).toObject(),
                 QJsonObject({{"uid", "b"}, {"equals", "1"}, {"suggests", "2"}}));

        QJsonObject empty;
        Meta::RequireSet none;
        Meta::serializeRequires(empty, &none, QStringLiteral("conflicts"));
        // An empty set and a null pointer are both accepted, and neither adds the key, not even
        // with an empty array.
        Meta::serializeRequires(empty, nullptr, QStringLiteral("conflicts"));
        QVERIFY(empty.isEmpty());
    }

    void requireErrors_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        // The key passed to parseRequires appears in this message, so the table must use the same
        // "conflicts" as the call in requireErrors.
        QTest::newRow("not array") << QByteArray(R"({"conflicts":"a"})") << "'conflicts' is not an array";
        QTest::newRow("element") << QByteArray(R"({"conflicts":[1]})") << "Value is not an object";
        QTest::newRow("uid missing") << QByteArray(R"({"conflicts":[{}]})") << "'uid' is missing from its parent object";
        QTest::newRow("uid number") << QByteArray(R"({"conflicts":[{"uid":1}]})") << "'uid' is not a string";
    }

    void requireErrors()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        Meta::RequireSet set;
        auto result = Meta::parseRequires(QJsonDocument::fromJson(json).object(), &set, QStringLiteral("conflicts"));
        QVERIFY(!result);
        QCOMPARE(result.error(), error);
    }

    void metaTypeName()
    {
        // The name is the spelled-out container, not the alias RequireSet, so changing the
        // container or its element type changes it.
        QCOMPARE(QByteArray(QMetaType::fromType<Meta::RequireSet>().name()), QByteArray("std::set<Meta::Require>"));
    }

    void problemSeverityOnlyRises()
    {
        ProblemContainer container;
        QVERIFY(container.getProblems().isEmpty());
        QCOMPARE(container.getProblemSeverity(), ProblemSeverity::None);
        container.addProblem(ProblemSeverity::None, QStringLiteral("n"));
        QCOMPARE(container.getProblemSeverity(), ProblemSeverity::None);
        // auto makes a copy here, so the size checked later stays 1 while the container grows to
        // 4.
        const auto before = container.getProblems();
        container.addProblem(ProblemSeverity::Warning, QStringLiteral("w"));
        container.addProblem(ProblemSeverity::Error, QStringLiteral("e"));
        container.addProblem(ProblemSeverity::Warning, QStringLiteral("w2"));
        QCOMPARE(before.size(), 1);
        QCOMPARE(container.getProblems().size(), 4);
        QCOMPARE(container.getProblems().at(3).description, QStringLiteral("w2"));
        // The severity is the highest one added so far: the last Warning is stored as the fourth
        // problem but does not lower Error.
        QCOMPARE(container.getProblemSeverity(), ProblemSeverity::Error);
    }
};

QTEST_GUILESS_MAIN(RequireTest)
#include "RequireTest.moc"
