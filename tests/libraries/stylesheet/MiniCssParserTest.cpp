/*
 * Feeds short block texts to the parser and checks which dotted names, such as @nilmod.name, get()
 * answers and which it leaves without a value. A table of rows covers selectors, quoting,
 * separators and repeats, and one shared test body builds a parser per row and checks present
 * names before absent ones. Two further tests work at the length limit kMaxTextLength, one just
 * above it and one exactly on it.
 */
#include "libraries/stylesheet/MiniCssParser.h"

#include <QElapsedTimer>
#include <QTest>

using Values = QMap<QString, QString>;
// The alias hides the comma inside QMap<QString, QString>, which this one-argument macro would
// otherwise take as a separator between two arguments.
Q_DECLARE_METATYPE(Values)

class MiniCssParserTest : public QObject {
    Q_OBJECT
private slots:
    void values_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Values>("present");  // name -> value get() answers
        QTest::addColumn<QStringList>("absent");

        QTest::newRow("plain block") << "@nilmod { name: Example; version: 1.0; }"
                                     << Values{{"@nilmod.name", "Example"}, {"@nilmod.version", "1.0"}} << QStringList{};
        QTest::newRow("no at sign") << "nilmod { name: Example; version: 1.0; }"
                                    << Values{{"nilmod.name", "Example"}, {"nilmod.version", "1.0"}}
                                    << QStringList{"@nilmod.name"};
        // A leading dot or hash is dropped from the block's name, while an at sign is kept as part
        // of it.
        QTest::newRow("dot") << ".nilmod { name: Example; }" << Values{{"nilmod.name", "Example"}}
                             << QStringList{"@nilmod.name", ".nilmod.name"};
        QTest::newRow("hash") << "#nilmod { name: Example; }" << Values{{"nilmod.name", "Example"}}
                              << QStringList{"@nilmod.name"};
        // An unquoted value with a space yields no value at all, rather than a cut one such as
        // "Example".
        QTest::newRow("unquoted with space") << "@nilmod { name: Example Mod; }" << Values{}
                                             << QStringList{"@nilmod.name"};
        QTest::newRow("double quoted") << "@nilmod { name: \"Example Mod\"; }"
                                       << Values{{"@nilmod.name", "Example Mod"}} << QStringList{};
        QTest::newRow("single quoted") << "@nilmod { name: 'Example Mod'; }"
                                       << Values{{"@nilmod.name", "Example Mod"}} << QStringList{};
        // The backslash is not resolved: the answer is the four characters a, backslash, quote, b.
        QTest::newRow("escaped quote stays") << "@nilmod { name: \"a\\\"b\"; }"
                                             << Values{{"@nilmod.name", "a\\\"b"}} << QStringList{};
        // The first declaration runs into the next line and is lost; the last one, followed by the
        // closing brace, is still read.
        QTest::newRow("lines without semicolons") << "@nilmod {\n name: a\n version: b\n}"
                                                  << Values{{"@nilmod.version", "b"}} << QStringList{"@nilmod.name"};
        QTest::newRow("later value wins") << "@nilmod { name: a; name: b; } @nilmod { name: c; }"
                                          << Values{{"@nilmod.name", "c"}} << QStringList{};
        QTest::newRow("empty quoted value") << "@nilmod { authors: \"\"; }" << Values{{"@nilmod.authors", ""}}
                                            << QStringList{};
        // The block ends at the brace: the name keeps the opening quote as a bare value.
        QTest::newRow("brace in value cuts block") << "@nilmod { name: \"a}b\"; version: 1; }"
                                                   << Values{{"@nilmod.name", "\"a"}} << QStringList{"@nilmod.version"};
        // The name starts after the hyphen, so my-block is found as block.
        QTest::newRow("hyphenated block name") << "my-block { a: 1; }" << Values{{"block.a", "1"}}
                                               << QStringList{"my-block.a"};
        QTest::newRow("empty text") << "" << Values{} << QStringList{"@nilmod.name"};
        QTest::newRow("no braces") << "name: Example;" << Values{} << QStringList{"@nilmod.name"};
    }
    void values()
    {
        QFETCH(QString, text);
        QFETCH(Values, present);
        QFETCH(QStringList, absent);
        const MiniCssParser parser(text);
        for (auto it = present.begin(); it != present.end(); ++it) {
            const std::optional<QString> value = parser.get(it.key());
            // QVERIFY2 leaves the function on failure, so the dereference below is not reached
            // with an empty optional.
            QVERIFY2(value.has_value(), qPrintable(it.key()));
            QCOMPARE(*value, it.value());
        }
        for (const QString& name : absent)
            QVERIFY2(!parser.get(name).has_value(), qPrintable(name));
    }

    // Lazy matching is quadratic; an over-long text must come back at once, empty.
    void hostileTextReturnsEmpty()
    {
        QString text = QStringLiteral("@nilmod {");
        // Each round adds seven characters, and the loop stops once the limit is passed. The tail
        // added below closes the block with a valid declaration, so the missing answers come from
        // the length and not from an unfinished block.
        while (text.size() <= MiniCssParser::kMaxTextLength)
            text += QStringLiteral("a:'b' x");
        const MiniCssParser parser(text + QStringLiteral("name: x; }"));
        QVERIFY(!parser.get(QStringLiteral("@nilmod.name")).has_value());
        QVERIFY(!parser.get(QStringLiteral("@nilmod.a")).has_value());
    }

    void textAtTheBoundIsRead()
    {
        QString text = QStringLiteral("@nilmod { name: x; }");
        // Spaces fill the 20-character block up to exactly kMaxTextLength, which shows that the
        // limit itself is still accepted.
        text += QString(MiniCssParser::kMaxTextLength - text.size(), QLatin1Char(' '));
        QCOMPARE(MiniCssParser(text).get(QStringLiteral("@nilmod.name")), QStringLiteral("x"));
    }
};

QTEST_GUILESS_MAIN(MiniCssParserTest)
#include "MiniCssParserTest.moc"
