/*
 * Pins the exact results of the free text helpers: natural ordering, splitting at a separator,
 * file sizes, escaping, a list fix for HTML, shortened URLs and random hex. Most tests are pairs,
 * where a _data slot fills a table and the slot of the same name runs once per row. The helpers
 * share their names with these slots, so calls are written with a leading :: to reach the free
 * function instead of the member. No state passes between the tests.
 */
#include "core/StringUtils.h"

#include <QRegularExpression>
#include <QTest>

#include <algorithm>

namespace {

// Only the sign of a comparison matters to the rows, so any int is folded to -1, 0 or 1: 7 gives 1
// - 0 = 1, and -7 gives 0 - 1 = -1.
int sign(int value)
{
    return (value > 0) - (value < 0);
}

}  // namespace

class StringUtilsTest : public QObject {
    Q_OBJECT

private slots:
    void naturalCompare_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("caseInsensitive");
        QTest::addColumn<int>("expected");

        QTest::newRow("2 before 10") << "file2" << "file10" << false << -1;
        QTest::newRow("10 after 2") << "file10" << "file2" << false << 1;
        QTest::newRow("9 before 10, by digit count") << "x9" << "x10" << false << -1;
        QTest::newRow("versions") << "17.0.2" << "17.0.10" << false << -1;
        // Both numbers are 2, so the texts are compared plainly: at the first difference '0' sorts
        // before '2', which puts file02 first. Without this tie-break two different names would
        // compare equal.
        QTest::newRow("equal numbers, zeros decide by plain order") << "file02" << "file2" << false << -1;
        QTest::newRow("same, reversed") << "file2" << "file02" << false << 1;
        // Both numbers are zero and "v0" is a prefix of "v000", so the shorter text comes first.
        QTest::newRow("all-zero numbers equal, longer text last") << "v000" << "v0" << false << 1;
        QTest::newRow("white space between letters falls to plain order") << "a b" << "ab" << false << -1;
        QTest::newRow("white space, reversed") << "ab" << "a b" << false << 1;
        QTest::newRow("white space before a number") << "file 2" << "file2" << false << -1;
        // The digits on either side of the space are not joined: 1 is compared with 10, not 10
        // with 10.
        QTest::newRow("space ends a number") << "v1 0" << "v10" << false << -1;
        QTest::newRow("case folded") << "ABC" << "abc" << true << 0;
        // Folding case makes the letters equal and both numbers are 12, so plain order decides
        // again: '1' sorts after the '0' of 012.
        QTest::newRow("case folded with numbers") << "Mod12" << "mod012" << true << 1;
        QTest::newRow("digit against letter") << "a1" << "ab" << false << -1;
        QTest::newRow("identical") << "same 10 text" << "same 10 text" << false << 0;
        QTest::newRow("prefix sorts first") << "java" << "java8" << false << -1;
        // These are the Arabic-Indic digits for 2 and for 10. Plain code point order would put the
        // second text first, so -1 shows that their numeric values are used.
        QTest::newRow("other scripts' digits count")
            << QString::fromUtf8("v\u0662") << QString::fromUtf8("v\u0661\u0660") << false << -1;
        QTest::newRow("empty texts") << "" << "" << false << 0;
    }

    void naturalCompare()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, caseInsensitive);
        QFETCH(int, expected);
        const auto cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
        QCOMPARE(sign(::naturalCompare(a, b, cs)), expected);
    }

    void naturalCompareCaseSensitiveTellsCasesApart()
    {
        QVERIFY(::naturalCompare(QStringLiteral("ABC"), QStringLiteral("abc"), Qt::CaseSensitive) != 0);
    }

    void naturalCompareSortsAList()
    {
        QStringList names{"mod10.jar", "mod2.jar", "mod1.jar", "Mod3.jar", "mod20b.jar", "mod20a.jar"};
        // No two names in the list compare equal, so it does not matter that std::sort is
        // unstable. Folding case is what places Mod3 between mod2 and mod10; a capital M would
        // otherwise sort ahead of them all.
        std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
            return ::naturalCompare(a, b, Qt::CaseInsensitive) < 0;
        });
        const QStringList expected{"mod1.jar", "mod2.jar", "Mod3.jar", "mod10.jar", "mod20a.jar", "mod20b.jar"};
        QCOMPARE(names, expected);
    }

    void splitFirst_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");

        QTest::newRow("two-character separator") << "key: value" << ": " << "key" << "value";
        // Without a separator the whole text is the first part and the second is empty, the same
        // result as for a separator at the very end.
        QTest::newRow("absent") << "novalue" << ":" << "novalue" << "";
        QTest::newRow("only the first occurrence") << "a=b=c" << "=" << "a" << "b=c";
        QTest::newRow("at the start") << "=x" << "=" << "" << "x";
        QTest::newRow("at the end") << "x=" << "=" << "x" << "";
        QTest::newRow("empty text") << "" << "=" << "" << "";
    }

    // The three overloads agree wherever the separator can be written in each form.
    void splitFirst()
    {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        QFETCH(QString, first);
        QFETCH(QString, second);
        const QPair<QString, QString> expected{first, second};

        QCOMPARE(::splitFirst(text, separator, Qt::CaseSensitive), expected);
        // Escaping makes the pattern match the separator literally, so this overload can be held
        // to the same expected pair.
        QCOMPARE(::splitFirst(text, QRegularExpression(QRegularExpression::escape(separator))), expected);
        // The QChar overload takes a single character, so the ": " row skips it.
        if (separator.size() == 1) {
            QCOMPARE(::splitFirst(text, separator.at(0), Qt::CaseSensitive), expected);
        }
    }

    void splitFirstCaseSensitivity()
    {
        using Pair = QPair<QString, QString>;
        QCOMPARE(::splitFirst(QStringLiteral("fooXbar"), QStringLiteral("x"), Qt::CaseInsensitive),
                 Pair("foo", "bar"));
        QCOMPARE(::splitFirst(QStringLiteral("fooXbar"), QStringLiteral("x"), Qt::CaseSensitive), Pair("fooXbar", ""));
        QCOMPARE(::splitFirst(QStringLiteral("fooXbar"), QChar(u'x'), Qt::CaseInsensitive), Pair("foo", "bar"));
        QCOMPARE(::splitFirst(QStringLiteral("fooXbar"), QChar(u'x'), Qt::CaseSensitive), Pair("fooXbar", ""));
    }

    void splitFirstSpecialSeparators()
    {
        using Pair = QPair<QString, QString>;
        // An empty separator is found at position 0, so nothing stands before it and the whole
        // text follows.
        QCOMPARE(::splitFirst(QStringLiteral("abc"), QString(), Qt::CaseSensitive), Pair("", "abc"));
        // The whole match is the separator.
        QCOMPARE(::splitFirst(QStringLiteral("a1b22c"), QRegularExpression(QStringLiteral("\\d+"))), Pair("a", "b22c"));
        // The run of two spaces, a tab and a space is one match; the later space stays in the
        // second part.
        QCOMPARE(::splitFirst(QStringLiteral("a  \t b c"), QRegularExpression(QStringLiteral("\\s+"))),
                 Pair("a", "b c"));
    }

    void humanReadableFileSize_data()
    {
        QTest::addColumn<double>("bytes");
        QTest::addColumn<bool>("si");
        QTest::addColumn<QString>("expected");

        // The smallest unit is the kilo one, so even small counts are shown as fractions of it:
        // 500 / 1024 = 0.488 gives 0.49 KiB.
        QTest::newRow("zero") << 0.0 << false << "0.00 KiB";
        QTest::newRow("500 IEC") << 500.0 << false << "0.49 KiB";
        QTest::newRow("500 SI") << 500.0 << true << "0.50 KB";
        QTest::newRow("one and a half KiB") << 1536.0 << false << "1.50 KiB";
        // 1048525 / 1024 is about 1023.95, which is 1024.0 at one decimal, so the size moves up to
        // MiB instead of showing a full 1024 of the lower unit.
        QTest::newRow("rounds up into the next unit") << 1024.0 * 1024 - 51 << false << "1.00 MiB";
        // 999949 / 1000 = 999.949 is 999.9 at one decimal, still below 1000, so the unit stays KB
        // and two decimals print 999.95.
        QTest::newRow("stays below the next unit") << 1000.0 * 1000 - 51 << true << "999.95 KB";
        QTest::newRow("gibibytes") << 3.0 * 1024 * 1024 * 1024 << false << "3.00 GiB";
        // With no larger unit to move to, the number itself grows: 1e15 / 1e12 = 1000.
        QTest::newRow("tera is the last unit") << 1e15 << true << "1000.00 TB";
    }

    void humanReadableFileSize()
    {
        QFETCH(double, bytes);
        QFETCH(bool, si);
        QFETCH(QString, expected);
        QCOMPARE(::humanReadableFileSize(bytes, si, 1), expected);
    }

    // Text from outside stands in a sentence: control characters escaped, all else as written.
    void escapeControlCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "mods/a.jar" << "mods/a.jar";
        // The NUL is appended as a QChar because a C string literal would end at it.
        QTest::newRow("NUL") << QString("mods/a") + QChar(0) + ".jar" << "mods/a\\x00.jar";
        QTest::newRow("line break and tab") << "a\nb\tc" << "a\\x0ab\\x09c";
        QTest::newRow("escape sequence") << "qvl-\x1b[31m" << "qvl-\\x1b[31m";
        QTest::newRow("delete and C1") << QString("a\x7f") + QChar(0x85) << "a\\x7f\\x85";
        QTest::newRow("letters outside the basic plane") << QString::fromUtf8("\xF0\x9F\x9A\x80 \xC3\xA9")
                                                        << QString::fromUtf8("\xF0\x9F\x9A\x80 \xC3\xA9");
    }

    void escapeControlCharacters()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(::escapeControlCharacters(text), shown);
        // The two helpers must agree: a text holds control characters exactly when escaping
        // changes it.
        QCOMPARE(::holdsControlCharacters(text), text != shown);
    }

    void htmlListPatch_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");

        // The <br> goes directly behind the closing tag, before the white space, and only when
        // nothing but white space stands between the list and the image.
        QTest::newRow("image after a list") << "<ul><li>x</li></ul>\n  <img src=a>"
                                            << "<ul><li>x</li></ul><br>\n  <img src=a>";
        QTest::newRow("text between") << "</ul>text<img src=a>" << "</ul>text<img src=a>";
        QTest::newRow("no image") << "</ul> <p>none</p>" << "</ul> <p>none</p>";
        QTest::newRow("spaces inside the tag") << "< /ul >\n<img src=a>" << "< /ul ><br>\n<img src=a>";
        QTest::newRow("upper-case tag untouched") << "</UL><img src=a>" << "</UL><img src=a>";
        QTest::newRow("upper-case image untouched") << "</ul><IMG src=a>" << "</ul><IMG src=a>";
        QTest::newRow("every list") << "</ul><img a><ul></ul> <img b>" << "</ul><br><img a><ul></ul><br> <img b>";
        // The x rules out only the first closing tag; the search goes on and patches the second.
        QTest::newRow("later image after text") << "</ul>x</ul><img a>" << "</ul>x</ul><br><img a>";
    }

    void htmlListPatch()
    {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        QCOMPARE(::htmlListPatch(html), expected);
    }

    void truncateUrlHumanFriendly_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<bool>("hardLimit");
        QTest::addColumn<QString>("expected");

        // User info and fragment are dropped even when the length is no concern, while the query
        // stays.
        QTest::newRow("fits, user info and fragment dropped")
            << "https://user:pw@example.com/a/b?x=1#frag" << 80 << false << "https://example.com/a/b?x=1";
        // Display form "https://h/a/b/c/d/f?q=1" is 23 long.
        QTest::newRow("display fits exactly") << "https://h/a/b/c/d/f?q=1" << 23 << false << "https://h/a/b/c/d/f?q=1";
        // Keeping a and b would give 23 characters, still over 22; keeping only a gives 21 and
        // fits.
        QTest::newRow("two segments dropped") << "https://h/a/b/c/d/f?q=1" << 22 << false << "https://h/a/.../f?q=1";
        QTest::newRow("all segments dropped") << "https://h/a/b/c/d/f?q=1" << 20 << false << "https://h/.../f?q=1";
        // The shortest form has 19 characters, above the limit of 10, and is returned all the
        // same: without the hard limit, maxLength is only a goal.
        QTest::newRow("last form when none fits") << "https://h/a/b/c/d/f?q=1" << 10 << false << "https://h/.../f?q=1";
        QTest::newRow("hard limit, compact fits") << "https://h/a/b/c/d/f?q=1" << 22 << true << "https://h/a/.../f?q=1";
        // The compact form is 21 long, equal to the limit, yet the cut form is expected: the first
        // 18 characters of the display form plus three dots, 21 in all.
        QTest::newRow("hard limit cuts the display form")
            << "https://h/a/b/c/d/f?q=1" << 21 << true << "https://h/a/b/c/d/...";
        QTest::newRow("port and user never shown")
            << "http://me@h:8080/x/y/z/file" << 12 << false << "http://h/.../file";
        // The path ends in a slash, so the last segment is empty and the result ends in a slash
        // too.
        QTest::newRow("folder URL keeps an empty file name") << "https://h/a/b/" << 5 << false << "https://h/.../";
        QTest::newRow("decoded path") << "https://h/a%20b/c/d/f%20g" << 20 << false << "https://h/.../f g";
        // A long host is not shortened, and the placeholder is added even without a path, so the
        // result is longer than the input.
        QTest::newRow("no path") << "https://a-very-long-host-name.example" << 10 << false
                                 << "https://a-very-long-host-name.example/.../";
    }

    void truncateUrlHumanFriendly()
    {
        QFETCH(QString, url);
        QFETCH(int, maxLength);
        QFETCH(bool, hardLimit);
        QFETCH(QString, expected);
        QCOMPARE(::truncateUrlHumanFriendly(QUrl(url), maxLength, hardLimit), expected);
    }

    void randomHexString()
    {
        static const QRegularExpression form(QStringLiteral("^[0-9a-f]{32}$"));
        const QString first = ::randomHexString();
        const QString second = ::randomHexString();
        QVERIFY2(form.match(first).hasMatch(), qPrintable(first));
        QVERIFY2(form.match(second).hasMatch(), qPrintable(second));
        // Two equal values of 32 random hex digits, 128 bits, are too unlikely to make this check
        // flaky.
        QVERIFY(first != second);
    }
};

QTEST_GUILESS_MAIN(StringUtilsTest)
#include "StringUtilsTest.moc"
