/*
 * Checks how Version splits a text into sections and how it orders two such texts, each from a
 * table of rows. The ordering rows run compare() both ways and then the six operators, and the
 * parsing rows spell the sections out as one string, so an unexpected order can be traced to the
 * split behind it. Both tables share one picture: runs of digits, runs of text, pre-release marks,
 * and nothing from the plus sign on. A last test pins the debug output.
 */
#include "meta/Version.h"

#include <QDebug>
#include <QTest>

class VersionTest : public QObject {
    Q_OBJECT

private slots:
    void ordering_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("expected");

        QTest::newRow("longer digit run wins") << "1.21.11" << "1.21.9" << 1;
        QTest::newRow("missing section is lower") << "1.21" << "1.21.1" << -1;
        QTest::newRow("1 < 1.0") << "1" << "1.0" << -1;
        QTest::newRow("1.0 < 1.0.0") << "1.0" << "1.0.0" << -1;
        QTest::newRow("leading zeros") << "1.0" << "1.00" << 0;
        QTest::newRow("leading zero in minor") << "1.01" << "1.1" << 0;
        // A text that ends early is the lower one, unless the surplus begins with a pre-release
        // mark: -rc1 puts 1.21.11-rc1 below 1.21.11, while the plain dash in 1.2-3 leaves it above
        // 1.2.
        QTest::newRow("release candidate before release") << "1.21.11-rc1" << "1.21.11" << -1;
        QTest::newRow("pre-release before release candidate") << "1.21.11-pre1" << "1.21.11-rc1" << -1;
        QTest::newRow("pre-release numbers") << "1.21.11-pre2" << "1.21.11-pre10" << -1;
        QTest::newRow("spelled pre-release") << "1.0 Pre-Release 1" << "1.0" << -1;
        QTest::newRow("old snapshot pre-release") << "1.14 Pre-Release 5" << "1.14" << -1;
        QTest::newRow("dash before digit is text") << "1.2-3" << "1.2" << 1;
        QTest::newRow("trailing space") << "1.21.11 " << "1.21.11" << 1;
        QTest::newRow("trailing dash") << "1.21.11-" << "1.21.11" << 1;
        QTest::newRow("build suffix ignored") << "1.0.0+build.5" << "1.0.0" << 0;
        QTest::newRow("build suffixes differ") << "0.16.9+build.1" << "0.16.9+build.2" << 0;
        QTest::newRow("build suffix against newer") << "0.16.9+build.9" << "0.16.10" << -1;
        QTest::newRow("empty equals plus") << "" << "+meta" << 0;
        QTest::newRow("empty equals empty") << "" << "" << 0;
        // After the equal 1, the text section ".a" meets "." and is the higher, so the 0 behind
        // the dot has no say.
        QTest::newRow("letter after dot") << "1.a" << "1.0" << 1;
        // The first sections are the numbers 1 and 11; one digit is fewer than two, which settles
        // it before the letter is looked at.
        QTest::newRow("digit run length first") << "1a" << "11" << -1;
        QTest::newRow("beta against 1.21.11") << "b1.7.3" << "1.21.11" << 1;
        QTest::newRow("alpha against 1.21.11") << "a1.2.6" << "1.21.11" << 1;
        QTest::newRow("alpha before beta") << "a1.2.6" << "b1.7.3" << -1;
        QTest::newRow("classic against 1.21.11") << "c0.30_01c" << "1.21.11" << 1;
        QTest::newRow("pre-classic against 1.21.11") << "rd-132211" << "1.21.11" << 1;
        QTest::newRow("snapshot id against release") << "25w45a" << "1.21.11" << 1;
        QTest::newRow("snapshot letters") << "25w45a" << "25w45b" << -1;
        QTest::newRow("java update suffix") << "2.0_01" << "2.0" << 1;
        QTest::newRow("same text") << "1.21.11" << "1.21.11" << 0;
        // As plain text the first would be lower, since U+0661 comes before U+0669. The expected 1
        // fits digit runs compared by length, two digits against one.
        QTest::newRow("non-ascii digits") << QString::fromUtf8("1.\u0661\u0662") << QString::fromUtf8("1.\u0669") << 1;
    }

    void ordering()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, expected);
        const Version va(a);
        const Version vb(b);
        QCOMPARE(va.compare(vb), expected);
        // Swapping the sides must give the exact negative, which holds compare() to -1, 0 and 1
        // and not just to a sign.
        QCOMPARE(vb.compare(va), -expected);
        QCOMPARE(va < vb, expected < 0);
        QCOMPARE(va <= vb, expected <= 0);
        QCOMPARE(va > vb, expected > 0);
        QCOMPARE(va >= vb, expected >= 0);
        QCOMPARE(va == vb, expected == 0);
        QCOMPARE(va != vb, expected != 0);
    }

    void parsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sections"); // kind letter and text per section

        QTest::newRow("release") << "1.21.11" << "N1 T. N21 T. N11";
        QTest::newRow("rc") << "1.21.11-rc1" << "N1 T. N21 T. N11 P-rc N1";
        QTest::newRow("spelled pre-release") << "1.0 Pre-Release 1" << "N1 T. N P|Pre-Release| N1";
        QTest::newRow("dash before digit") << "1.2-3" << "N1 T. N2 T- N3";
        QTest::newRow("beta") << "b1.7.3" << "Tb N1 T. N7 T. N3";
        QTest::newRow("underscore") << "2.0_01" << "N2 T. N T_ N1";
        // Leading zeros are dropped, so a 0 keeps its kind with an empty text and shows as a bare
        // N. That is why 1.0 and 1.00 are equal.
        QTest::newRow("build metadata") << "1.0.0+build.5" << "N1 T. N T. N";
        QTest::newRow("letter") << "1.a" << "N1 T.a";
        QTest::newRow("lone trailing dash") << "1-" << "N1 T-";
    }

    void parsing()
    {
        QFETCH(QString, text);
        QFETCH(QString, sections);
        QStringList described;
        for (const auto& section : Version(text).sections) {
            QChar kind;
            switch (section.kind) {
            case Version::Section::Kind::Number: kind = u'N'; break;
            case Version::Section::Kind::Text: kind = u'T'; break;
            case Version::Section::Kind::PreRelease: kind = u'P'; break;
            case Version::Section::Kind::Absent: kind = u'A'; break;
            }
            QString sectionText = section.text;
            // Blanks separate the sections in the expected string, so a blank inside a section is
            // shown as a bar.
            sectionText.replace(u' ', u'|');
            described << kind + sectionText;
        }
        QCOMPARE(described.join(u' '), sections);
    }

    void debugOutput()
    {
        QString out;
        // The temporary QDebug ends with this statement, which flushes its text into the string
        // before the comparison.
        QDebug(&out) << Version(QStringLiteral("1.2"));
        QCOMPARE(out, QStringLiteral(R"(Version{ string: "1.2", sections: [ "1", ".", "2" ] } )"));
    }
};

QTEST_GUILESS_MAIN(VersionTest)
#include "VersionTest.moc"
