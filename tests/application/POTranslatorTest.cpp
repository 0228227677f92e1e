/*
 * Writes small PO catalogues to a temporary folder, loads them with POTranslator and checks the
 * texts it returns. Slots ending in _data fill tables, and Qt Test runs the slot of the same base
 * name once for each row. isEmpty() tells a refused file from a loaded one, so the tests check it
 * apart from the lookups: a null translation alone could mean either. The remaining slots cover
 * broken lines that are skipped, absent files and the log message for fuzzy entries.
 */
#include "application/POTranslator.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class POTranslatorTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Numbers the files, so a test that builds two translators, as escapes() does, never
    // overwrites the first catalogue.
    int m_counter = 0;

    // Returns an empty path when the file can't be opened. The local QFile closes on return, which
    // flushes the content before a translator reads it.
    QString write(const QByteArray& content)
    {
        const QString path = m_dir.filePath(QStringLiteral("t%1.po").arg(++m_counter));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(content);
        return path;
    }

    // Hides QObject::tr() inside this class, so the tests' calls reach the given translator and
    // not the installed ones. A null disambiguation means that none was given.
    static QString tr(const POTranslator& t, const char* context, const char* source, const char* disambiguation = nullptr)
    {
        return t.translate(context, source, disambiguation);
    }

private slots:
    void lookups_data()
    {
        QTest::addColumn<QByteArray>("po");
        QTest::addColumn<QByteArray>("context");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QByteArray>("disambiguation");  // "-" for none
        QTest::addColumn<QString>("expected");           // "<null>" for none

        const QByteArray header = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
        QTest::newRow("plain") << header + "msgid \"Hello\"\nmsgstr \"Hallo\"\n" << QByteArray() << QByteArray("Hello")
                               << QByteArray("-") << "Hallo";
        // Quoted lines extend the keyword before them: the id becomes "a" + "b" = "ab" and its
        // text "x" + "y" = "xy".
        QTest::newRow("continuations") << QByteArray("msgid \"a\"\n\"b\"\nmsgstr \"\"\n\"x\"\n\"y\"\n") << QByteArray()
                                       << QByteArray("ab") << QByteArray("-") << "xy";
        QTest::newRow("crlf line ends") << QByteArray("msgid \"a\"\r\nmsgstr \"b\"\r\n") << QByteArray()
                                        << QByteArray("a") << QByteArray("-") << "b";
        QTest::newRow("utf-8") << QByteArray("msgid \"Cat\"\nmsgstr \"Kätzchen\"\n") << QByteArray()
                               << QByteArray("Cat") << QByteArray("-") << QString::fromUtf8("Kätzchen");
        QTest::newRow("context") << QByteArray("msgctxt \"Dialog\"\nmsgid \"Ok\"\nmsgstr \"Gut\"\n")
                                 << QByteArray("Dialog") << QByteArray("Ok") << QByteArray("-") << "Gut";
        QTest::newRow("wrong context") << QByteArray("msgctxt \"Dialog\"\nmsgid \"Ok\"\nmsgstr \"Gut\"\n")
                                       << QByteArray("Other") << QByteArray("Ok") << QByteArray("-") << "<null>";
        // A bar in msgctxt separates the context from the disambiguation, so "Dialog|title"
        // answers for context "Dialog" with "title".
        QTest::newRow("disambiguation") << QByteArray("msgctxt \"Dialog|title\"\nmsgid \"Ok\"\nmsgstr \"Titel\"\n")
                                        << QByteArray("Dialog") << QByteArray("Ok") << QByteArray("title") << "Titel";
        QTest::newRow("disambiguated entry without disambiguation")
            << QByteArray("msgctxt \"Dialog|title\"\nmsgid \"Ok\"\nmsgstr \"Titel\"\n") << QByteArray("Dialog")
            << QByteArray("Ok") << QByteArray("-") << "Titel";
        // No entry has the disambiguation "button", so the one for the bare context "Dialog"
        // answers.
        QTest::newRow("disambiguation falls back")
            << QByteArray("msgctxt \"Dialog\"\nmsgid \"Ok\"\nmsgstr \"Gut\"\n") << QByteArray("Dialog")
            << QByteArray("Ok") << QByteArray("button") << "Gut";
        QTest::newRow("empty disambiguation after bar")
            << QByteArray("msgctxt \"Dialog|\"\nmsgid \"Ok\"\nmsgstr \"Gut\"\n") << QByteArray("Dialog")
            << QByteArray("Ok") << QByteArray("-") << "Gut";
        QTest::newRow("empty translation is null") << QByteArray("msgid \"a\"\nmsgstr \"\"\n") << QByteArray()
                                                   << QByteArray("a") << QByteArray("-") << "<null>";
        QTest::newRow("later entry wins") << QByteArray("msgid \"a\"\nmsgstr \"1\"\nmsgid \"a\"\nmsgstr \"2\"\n")
                                          << QByteArray() << QByteArray("a") << QByteArray("-") << "2";
        QTest::newRow("fuzzy entry is used") << QByteArray("#, fuzzy, c-format\nmsgid \"a\"\nmsgstr \"b\"\n")
                                             << QByteArray() << QByteArray("a") << QByteArray("-") << "b";
        QTest::newRow("header is not an entry") << header << QByteArray() << QByteArray() << QByteArray("-")
                                                << "<null>";
        // If the indented msgid were read, two msgids would follow each other and the whole file
        // would be refused, as the "two msgids" row of refusedFiles_data() shows.
        QTest::newRow("indented line skipped") << QByteArray("  msgid \"a\"\nmsgid \"c\"\nmsgstr \"d\"\n")
                                               << QByteArray() << QByteArray("c") << QByteArray("-") << "d";
        // A plural entry is tolerated only in last place, where the entries before it still load.
        // With another entry after it the file is refused, see refusedFiles_data().
        QTest::newRow("plural entry at the end") << QByteArray("msgid \"a\"\nmsgstr \"b\"\nmsgid \"one\"\nmsgid_plural \"many\"\nmsgstr[0] \"x\"\n")
                                                 << QByteArray() << QByteArray("a") << QByteArray("-") << "b";
    }

    void lookups()
    {
        QFETCH(QByteArray, po);
        QFETCH(QByteArray, context);
        QFETCH(QByteArray, source);
        QFETCH(QByteArray, disambiguation);
        QFETCH(QString, expected);

        POTranslator translator(write(po));
        // Rows that expect no translation must get it from a loaded file, not from a refused one.
        QVERIFY(!translator.isEmpty());
        const QString result =
            tr(translator, context.constData(), source.constData(), disambiguation == "-" ? nullptr : disambiguation.constData());
        // QCOMPARE treats a null and an empty QString as equal, so a missing translation needs its
        // own isNull() check.
        if (expected == QLatin1String("<null>"))
            QVERIFY2(result.isNull(), qPrintable(result));
        else
            QCOMPARE(result, expected);
    }

    void escapes_data()
    {
        QTest::addColumn<QByteArray>("escaped");
        QTest::addColumn<QByteArray>("bytes");

        QTest::newRow("simple") << QByteArray("\\\"\\\\\\a\\b\\f\\n\\r\\t\\v") << QByteArray("\"\\\a\b\f\n\r\t\v");
        // Hex 41 is 65, the letter A; z is no hex digit and ends the escape.
        QTest::newRow("hex then letter") << QByteArray("\\x41z") << QByteArray("Az");
        QTest::newRow("octal then letter") << QByteArray("\\101z") << QByteArray("Az");
        // All three hex digits belong to the escape: 0x41B is cut to its low 8 bits, 0x1B.
        QTest::newRow("hex swallows hex digits") << QByteArray("\\x41B") << QByteArray("\x1b");
        QTest::newRow("hex before quote") << QByteArray("\\x41") << QByteArray("A");
        QTest::newRow("octal before quote") << QByteArray("\\101") << QByteArray("A");
        // 8 is no octal digit, so the escape is just \1. The expected literal is split because C++
        // would otherwise read \x018 as one escape.
        QTest::newRow("octal stops at 8") << QByteArray("\\18") << QByteArray("\x01" "8");
        // The length is given because the expected bytes start with a null character, where a
        // plain C string would end.
        QTest::newRow("hex without digits") << QByteArray("\\xg") << QByteArray("\0g", 2);
        // The escape takes more than three octal digits: 1101 is 577, and 577 - 512 leaves 65, the
        // letter A.
        QTest::newRow("long octal cut to 8 bits") << QByteArray("\\1101") << QByteArray("A");
    }

    void escapes()
    {
        QFETCH(QByteArray, escaped);
        QFETCH(QByteArray, bytes);
        POTranslator translator(write("msgid \"k\"\nmsgstr \"" + escaped + "\"\n"));
        QCOMPARE(tr(translator, "", "k").toUtf8(), bytes);
        // The same escapes in an id must match the UTF-8 text Qt looks up.
        POTranslator reverse(write("msgid \"" + escaped + "\"\nmsgstr \"v\"\n"));
        // Ids are passed as C strings, which end at the first null character, so such a row can't
        // be looked up in reverse.
        if (!bytes.contains('\0'))
            QCOMPARE(tr(reverse, "", bytes.constData()), QStringLiteral("v"));
    }

    // Files that are not used at all: the translator stays empty.
    void refusedFiles_data()
    {
        QTest::addColumn<QByteArray>("po");
        QTest::newRow("continuation first") << QByteArray("\"x\"\nmsgid \"a\"\nmsgstr \"b\"\n");
        QTest::newRow("msgstr without msgid") << QByteArray("msgstr \"b\"\n");
        QTest::newRow("msgctxt after msgid") << QByteArray("msgid \"a\"\nmsgctxt \"c\"\n");
        QTest::newRow("two msgids") << QByteArray("msgid \"a\"\nmsgid \"b\"\n");
        QTest::newRow("plural entry before the last")
            << QByteArray("msgid \"one\"\nmsgid_plural \"many\"\nmsgstr[0] \"x\"\nmsgid \"a\"\nmsgstr \"b\"\n");
        // A bad escape in a continuation line refuses the whole file, while one on a keyword's own
        // line only drops that line, see malformedKeywordStringIsSkipped().
        QTest::newRow("bad continuation") << QByteArray("msgid \"a\"\nmsgstr \"b\"\n\"\\q\"\n");
        // The last quote is escaped, so the string never closes.
        QTest::newRow("unterminated escape") << QByteArray("msgid \"a\"\nmsgstr \"\"\n\"ab\\\"\n");
    }

    void refusedFiles()
    {
        QFETCH(QByteArray, po);
        POTranslator translator(write(po));
        QVERIFY(translator.isEmpty());
        // Some rows hold a complete entry for "a"; nothing of a refused file may remain usable.
        QVERIFY(tr(translator, "", "a").isNull());
    }

    void malformedKeywordStringIsSkipped()
    {
        // The bad msgstr is skipped; reading goes on and later entries load.
        POTranslator translator(write("msgid \"a\"\nmsgstr \"b\\q\"\nmsgstr \"c\"\nmsgid \"d\"\nmsgstr \"e\"\n"));
        QVERIFY(!translator.isEmpty());
        // The skipped line leaves "a" still waiting for its text, so the second msgstr supplies
        // it.
        QCOMPARE(tr(translator, "", "a"), QStringLiteral("c"));
        QCOMPARE(tr(translator, "", "d"), QStringLiteral("e"));
    }

    void emptyAndMissingFiles()
    {
        POTranslator empty(write(QByteArray()));
        // A readable file without content counts as loaded; only the missing one leaves the
        // translator empty.
        QVERIFY(!empty.isEmpty());
        POTranslator missing(m_dir.filePath(QStringLiteral("none.po")));
        QVERIFY(missing.isEmpty());
    }

    void fuzzyFlags_data()
    {
        QTest::addColumn<QByteArray>("po");
        QTest::addColumn<bool>("fuzzy");
        QTest::newRow("marked first entry") << QByteArray("#, fuzzy, c-format\nmsgid \"a\"\nmsgstr \"b\"\n") << true;
        QTest::newRow("no space") << QByteArray("#,fuzzy\nmsgid \"a\"\nmsgstr \"b\"\n") << false;
        // The flag belongs to "q" alone and must not carry over to the following "a".
        QTest::newRow("marks only the next entry")
            << QByteArray("msgid \"z\"\nmsgstr \"y\"\n#, fuzzy\nmsgid \"q\"\nmsgstr \"r\"\nmsgid \"a\"\nmsgstr \"b\"\n") << false;
        QTest::newRow("after header") << QByteArray("msgid \"\"\nmsgstr \"h\"\n#, fuzzy\nmsgid \"a\"\nmsgstr \"b\"\n") << true;
    }

    void fuzzyFlags()
    {
        QFETCH(QByteArray, po);
        QFETCH(bool, fuzzy);
        POTranslator translator(write(po));
        // A fuzzy entry is still returned, but its lookup is logged. The message is expected only
        // after the file was loaded, so it must come from the lookup; Qt Test fails the row if it
        // doesn't.
        if (fuzzy)
            QTest::ignoreMessage(QtDebugMsg, "Translation entry is fuzzy: \"|a\" -> \"b\"");
        QCOMPARE(tr(translator, "", "a"), QStringLiteral("b"));
    }
};

QTEST_GUILESS_MAIN(POTranslatorTest)
#include "POTranslatorTest.moc"
