/*
 * Compares the exact text that exportToModList gives for a list of mods, in its built-in formats
 * and from a caller's line template, and checks the Markdown escaping by itself too. Qt Test calls
 * init() before each test function and each data row, so the two example mods shared through
 * m_example are made anew every time. A function ending in _data fills a table, and its namesake
 * without the suffix runs once per row, fetching the columns by name. Outputs are compared whole,
 * so one changed space, tab or final newline fails a row.
 */
#include "ui/dialogs/ExportToModList.h"

#include "support/ModListFixture.h"

#include <QTemporaryDir>
#include <QTest>

using namespace ExportToModList;

namespace {

// Turns on all four optional fields used here. OptionalData() is the opposite end, the empty set,
// under which only the name is written.
const OptionalData allExtras = OptionalData(Authors | Url | Version | FileName);

}  // namespace

class ExportToModListTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Replaced by init(), which refills m_example from the new fixture straight away, so the bare
    // pointers there and the fixture belong to the same run. The tests never delete a Mod they get
    // from add().
    std::unique_ptr<ModListFixture> m_fixture;
    QList<Mod*> m_example;

private slots:
    // A failed check in here makes Qt Test skip the test function, so the tests can use m_example
    // without checking it again.
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_fixture = std::make_unique<ModListFixture>(m_dir.path());
        // alpha has every field and beta just a name and a file name, so one export shows both the
        // filled and the missing case. The underscore in beta_mod is there for Markdown, which has
        // to escape it.
        Mod* alpha = m_fixture->add({ "alpha", "Alpha Mod", "1.2.3", { "Ann", "Bob" }, "https://example.org/alpha", "alpha-1.2.3.jar" });
        Mod* beta = m_fixture->add({ "beta", "beta_mod", {}, {}, {}, "beta.jar" });
        QVERIFY(alpha && beta);
        // These checks pin the input itself, so a later mismatch points to the exporter and not to
        // how the mods were built.
        QCOMPARE(alpha->authors(), QStringList({ "Ann", "Bob" }));
        QVERIFY(beta->version().isEmpty());
        m_example = { alpha, beta };
    }

    void workedExample_data()
    {
        // The format travels as an int, which is already a type Qt's table can hold, and is cast
        // back with Format(format) in the test.
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("extras");
        QTest::addColumn<QString>("expected");
        QTest::newRow("html bare") << int(HTML) << false
                                   << "<html><body><ul>\n\t<li>Alpha Mod</li>\n\t<li>beta_mod</li>\n</ul></body></html>";
        QTest::newRow("markdown bare") << int(Markdown) << false << "- Alpha Mod\n- beta\\_mod";
        QTest::newRow("plain bare") << int(Plaintext) << false << "Alpha Mod\nbeta_mod";
        QTest::newRow("csv bare") << int(CSV) << false << "Alpha Mod\nbeta_mod";
        // JSON is the one format that ends with a newline; the others put newlines only between
        // mods or tags.
        QTest::newRow("json bare") << int(JSON) << false
                                   << "[\n    {\n        \"name\": \"Alpha Mod\"\n    },\n    {\n        \"name\": \"beta_mod\"\n    }\n]\n";
        QTest::newRow("html all") << int(HTML) << true
                                  << "<html><body><ul>\n\t<li><a href=\"https://example.org/alpha\">Alpha Mod</a> [1.2.3] by Ann, Bob "
                                     "(alpha-1.2.3.jar)</li>\n\t<li>beta_mod (beta.jar)</li>\n</ul></body></html>";
        // Text is escaped but the markup around it and the link target are not: version 1.2.3
        // becomes 1\.2\.3 inside plain square brackets, while the dots in the address stay bare.
        QTest::newRow("markdown all") << int(Markdown) << true
                                      << "- [Alpha Mod](https://example.org/alpha) [1\\.2\\.3] by Ann, Bob (alpha\\-1\\.2\\.3\\.jar)\n"
                                         "- beta\\_mod (beta\\.jar)";
        QTest::newRow("plain all") << int(Plaintext) << true
                                   << "Alpha Mod (https://example.org/alpha) [1.2.3] by Ann, Bob (alpha-1.2.3.jar)\nbeta_mod (beta.jar)";
        // CSV keeps a place for each requested field, in the order name, url, version, authors,
        // file name. beta lacks the middle three, so its line has four commas in a row and still
        // five columns.
        QTest::newRow("csv all") << int(CSV) << true
                                 << "Alpha Mod,https://example.org/alpha,1.2.3,\"Ann,Bob\",alpha-1.2.3.jar\nbeta_mod,,,,beta.jar";
        // Keys come out in alphabetical order, whatever order they were set in. A missing value
        // drops its key, so beta's object has only filename and name.
        QTest::newRow("json all") << int(JSON) << true
                                  << "[\n    {\n        \"authors\": [\n            \"Ann\",\n            \"Bob\"\n        ],\n"
                                     "        \"filename\": \"alpha-1.2.3.jar\",\n        \"name\": \"Alpha Mod\",\n"
                                     "        \"url\": \"https://example.org/alpha\",\n        \"version\": \"1.2.3\"\n    },\n"
                                     "    {\n        \"filename\": \"beta.jar\",\n        \"name\": \"beta_mod\"\n    }\n]\n";
    }
    void workedExample()
    {
        QFETCH(int, format);
        QFETCH(bool, extras);
        QFETCH(QString, expected);
        QCOMPARE(exportToModList(m_example, Format(format), extras ? allExtras : OptionalData()), expected);
    }

    void templateExample()
    {
        // In a template a missing value becomes nothing while the text around its token stays,
        // hence the three bars in beta's line. Authors are joined with a comma and a space here,
        // unlike in CSV.
        QCOMPARE(exportToModList(m_example, QStringLiteral("{name}|{version}|{authors}|{filename}")),
                 QStringLiteral("Alpha Mod|1.2.3|Ann, Bob|alpha-1.2.3.jar\nbeta_mod|||beta.jar"));
    }

    void emptyList_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("expected");
        // The tab before the first item is written even when there are no items, so a line holding
        // a lone tab remains.
        QTest::newRow("html") << int(HTML) << "<html><body><ul>\n\t\n</ul></body></html>";
        QTest::newRow("markdown") << int(Markdown) << "";
        QTest::newRow("plain") << int(Plaintext) << "";
        QTest::newRow("json") << int(JSON) << "[\n]\n";
        QTest::newRow("csv") << int(CSV) << "";
    }
    void emptyList()
    {
        QFETCH(int, format);
        QFETCH(QString, expected);
        QCOMPARE(exportToModList({}, Format(format), allExtras), expected);
        QCOMPARE(exportToModList({}, QStringLiteral("{name}")), QString());
    }

    void metadataVersionFallback_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("withId");
        QTest::addColumn<QString>("withoutId");
        QTest::newRow("html") << int(HTML) << "<html><body><ul>\n\t<li>Gamma [5123456]</li>\n</ul></body></html>"
                              << "<html><body><ul>\n\t<li>Gamma</li>\n</ul></body></html>";
        QTest::newRow("markdown") << int(Markdown) << "- Gamma [5123456]" << "- Gamma";
        QTest::newRow("plain") << int(Plaintext) << "Gamma [5123456]" << "Gamma";
        QTest::newRow("csv") << int(CSV) << "Gamma,5123456" << "Gamma,";
        QTest::newRow("json") << int(JSON) << "[\n    {\n        \"name\": \"Gamma\",\n        \"version\": \"5123456\"\n    }\n]\n"
                              << "[\n    {\n        \"name\": \"Gamma\"\n    }\n]\n";
    }
    void metadataVersionFallback()
    {
        QFETCH(int, format);
        QFETCH(QString, withId);
        QFETCH(QString, withoutId);
        Mod* gamma = m_fixture->add({ "gamma", "Gamma", {}, {}, {}, "gamma.jar" });
        // This has to come before bindMetadata(), which changes the same mod in place. With
        // neither a version nor metadata, CSV still writes the empty column and JSON leaves the
        // key out.
        QCOMPARE(exportToModList({ gamma }, Format(format), Version), withoutId);
        ModListFixture::bindMetadata(gamma, 5123456, "gamma");
        // The mod still has no version of its own, so the number bound above is shown in its
        // place, in the template as well.
        QCOMPARE(exportToModList({ gamma }, Format(format), Version), withId);
        QCOMPARE(exportToModList({ gamma }, QStringLiteral("{version}")), QStringLiteral("5123456"));
    }

    void urlWithoutUrl_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("html") << int(HTML) << "<html><body><ul>\n\t<li>beta_mod</li>\n</ul></body></html>";
        QTest::newRow("markdown") << int(Markdown) << "- beta\\_mod";
        QTest::newRow("plain") << int(Plaintext) << "beta_mod";
        QTest::newRow("csv") << int(CSV) << "beta_mod,";
        QTest::newRow("json") << int(JSON) << "[\n    {\n        \"name\": \"beta_mod\"\n    }\n]\n";
    }
    void urlWithoutUrl()
    {
        // Asking for a url that the mod lacks must give the bare name, without empty link markup
        // or brackets; CSV alone shows the gap, as a trailing comma.
        QFETCH(int, format);
        QFETCH(QString, expected);
        QCOMPARE(exportToModList({ m_example.at(1) }, Format(format), Url), expected);
    }

    void markdownEscapes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("underscore, parentheses, dot, hyphen") << "a_b(c).d-e" << "a\\_b\\(c\\)\\.d\\-e";
        QTest::newRow("backslash doubles") << "a\\b" << "a\\\\b";
        // Each of the 18 characters gets one backslash in front, so the result is 36 characters
        // long.
        QTest::newRow("every special") << "\\`*_{}[]<>()#+-.!|"
                                       << "\\\\\\`\\*\\_\\{\\}\\[\\]\\<\\>\\(\\)\\#\\+\\-\\.\\!\\|";
        QTest::newRow("plain letters") << "Sodium 5" << "Sodium 5";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("specials first and last") << "#Tag!" << "\\#Tag\\!";
        // The emoji takes two UTF-16 units in a QString, and a backslash put between them would
        // break it.
        QTest::newRow("beyond Latin-1 kept") << QStringLiteral("Zwölf_✓ 🙂.") << QStringLiteral("Zwölf\\_✓ 🙂\\.");
        // Escaping is not idempotent: the backslash and the underscore are each escaped again,
        // giving three backslashes. Text must therefore pass through it once only.
        QTest::newRow("escaped already") << "a\\_b" << "a\\\\\\_b";
    }
    void markdownEscapes()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(toMarkdownEscaped(text), expected);
    }

    void markdownLinkKeepsUrl()
    {
        Mod* mod = m_fixture->add({ "d", "D", {}, {}, "https://example.org/a_b.c", "d.jar" });
        // An escaped underscore or dot would alter the address, so the target goes in as it is.
        QCOMPARE(exportToModList({ mod }, Markdown, Url), QStringLiteral("- [D](https://example.org/a_b.c)"));
    }

    void htmlEntities()
    {
        Mod* mod = m_fixture->add({ "e", "Tom & <Jerry>", {}, {}, "https://example.org/?a=1&b=2", "e.jar" });
        // The ampersand is replaced in the href as well as in the name, since both are HTML text
        // to a parser.
        QCOMPARE(exportToModList({ mod }, HTML, Url),
                 QStringLiteral("<html><body><ul>\n\t<li><a href=\"https://example.org/?a=1&amp;b=2\">Tom &amp; "
                                "&lt;Jerry&gt;</a></li>\n</ul></body></html>"));
    }

    void csvFields_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("authors");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one author unquoted") << "Plain" << QStringList{ "Ann" } << "Plain,Ann";
        // Authors are joined with a bare comma into one field, so two or more always force quotes.
        QTest::newRow("two authors one field") << "Plain" << QStringList{ "Ann", "Bob" } << "Plain,\"Ann,Bob\"";
        QTest::newRow("no author empty field") << "Plain" << QStringList{} << "Plain,";
        // Quoted so the name cannot shift the columns.
        QTest::newRow("comma in name quoted") << "Foo, Bar" << QStringList{ "Ann" } << "\"Foo, Bar\",Ann";
        QTest::newRow("quote in name doubled") << "Say \"hi\"" << QStringList{} << "\"Say \"\"hi\"\"\",";
        // Joining comes first and quoting second: A"n and Bob become A"n,Bob, then the inner quote
        // is doubled and one pair of quotes goes round the whole field.
        QTest::newRow("quote in an author of several") << "Plain" << QStringList{ "A\"n", "Bob" } << "Plain,\"A\"\"n,Bob\"";
        QTest::newRow("comma in single author") << "Plain" << QStringList{ "Ann, Inc" } << "Plain,\"Ann, Inc\"";
    }
    void csvFields()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, authors);
        QFETCH(QString, expected);
        Mod* mod = m_fixture->add({ "c", name, {}, authors, {}, "c.jar" });
        QCOMPARE(exportToModList({ mod }, CSV, Authors), expected);
    }

    void templateTokens_data()
    {
        QTest::addColumn<QString>("lineTemplate");
        QTest::addColumn<QString>("expected");
        QTest::newRow("token twice") << "{name}/{name}" << "Alpha Mod/Alpha Mod\nbeta_mod/beta_mod";
        QTest::newRow("mod id") << "{mod_id}" << "alpha\nbeta";
        QTest::newRow("empty url") << "{name} ({url})" << "Alpha Mod (https://example.org/alpha)\nbeta_mod ()";
        // The template is applied once per mod even if it holds no token, so two mods give two
        // equal lines.
        QTest::newRow("no tokens") << "line" << "line\nline";
        QTest::newRow("several lines") << "{name}\n-" << "Alpha Mod\n-\nbeta_mod\n-";
    }
    void templateTokens()
    {
        QFETCH(QString, lineTemplate);
        QFETCH(QString, expected);
        QCOMPARE(exportToModList(m_example, lineTemplate), expected);
    }

    void modIdFallsBackToResourceName()
    {
        // A jar without any metadata file has no id of its own.
        const QString path = m_dir.filePath("bare-thing.jar");
        VRKZip::ArchiveWriter jar(path);
        // The && chain stops at the first failure and closes the archive before process() reads
        // it.
        QVERIFY(jar.open() && jar.addFile("readme.txt", QByteArray("x")) && jar.close());
        Mod mod{ QFileInfo(path) };
        ModUtils::process(mod, ModUtils::ProcessingLevel::Full);
        // The qualified call picks Resource's own name() even if Mod has one too.
        QCOMPARE(exportToModList({ &mod }, QStringLiteral("{mod_id}")), mod.Resource::name());
        ModListFixture::bindMetadata(&mod, 7, "bare-slug");
        QCOMPARE(exportToModList({ &mod }, QStringLiteral("{mod_id}")), QStringLiteral("bare-slug"));
    }

    void valueHoldingLaterToken()
    {
        Mod* mod = m_fixture->add({ "f", "F {version}", "9", {}, {}, "f.jar" });
        // A token inside a filled-in value is filled too when its turn comes later: the name gives
        // "F {version}", and the version 9 then turns that into "F 9".
        QCOMPARE(exportToModList({ mod }, QStringLiteral("{name}")), QStringLiteral("F 9"));
    }

    void unknownFormat()
    {
        // A format without a built-in layout gives a message with its number as the returned text.
        // Custom is 5 and takes this path in the overload that receives a format.
        QCOMPARE(exportToModList(m_example, Custom, allExtras), QStringLiteral("unknown format:5"));
        QCOMPARE(exportToModList(m_example, Format(9), {}), QStringLiteral("unknown format:9"));
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(ExportToModListTest)
#include "ExportToModListTest.moc"
