/*
 * Pins how JavaVersion reads a version text, which traits it derives from the numbers, and how two
 * versions compare. Text that cannot be read still gives a usable object, with zero numbers, that
 * sorts before the parsed versions.
 */
#include "java/JavaVersion.h"

#include <QTest>

class JavaVersionTest : public QObject {
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("parsed");
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("security");
        QTest::addColumn<QString>("prerelease");
        QTest::addColumn<bool>("permGen");
        QTest::addColumn<bool>("modular");
        QTest::addColumn<bool>("utf8");

        // In the old scheme the leading 1 is skipped and the number after the underscore counts as
        // security: "1.8.0_402" gives 8, 0 and 402. Between this row and the next lies the PermGen
        // limit, needed by 7 and no longer by 8.
        QTest::newRow("legacy 8") << "1.8.0_402" << true << 8 << 0 << 402 << "" << false << false << false;
        QTest::newRow("legacy 7") << "1.7.0_80" << true << 7 << 0 << 80 << "" << true << false << false;
        QTest::newRow("modern 17") << "17.0.15" << true << 17 << 0 << 15 << "" << false << true << false;
        // Numbers that are absent read as 0, and the text after the dash is the prerelease.
        QTest::newRow("early access") << "21-ea" << true << 21 << 0 << 0 << "ea" << false << true << true;
        // The third number is the security number; a fourth is ignored.
        QTest::newRow("four numbers") << "17.0.8.1" << true << 17 << 0 << 8 << "" << false << true << false;
        QTest::newRow("build suffix") << "17.0.2+8" << true << 17 << 0 << 2 << "" << false << true << false;
        QTest::newRow("18 defaults to utf8") << "18.0.2" << true << 18 << 0 << 2 << "" << false << true << true;
        QTest::newRow("major only") << "11" << true << 11 << 0 << 0 << "" << false << true << false;
        // With a major of 0, unreadable text is treated like a very old Java: PermGen needed, no
        // modules, no UTF-8 default.
        QTest::newRow("empty") << "" << false << 0 << 0 << 0 << "" << true << false << false;
        QTest::newRow("letters") << "abc" << false << 0 << 0 << 0 << "" << true << false << false;
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, parsed);
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(int, security);
        QFETCH(QString, prerelease);
        QFETCH(bool, permGen);
        QFETCH(bool, modular);
        QFETCH(bool, utf8);

        const JavaVersion version(text);
        QCOMPARE(version.isParsed(), parsed);
        QCOMPARE(version.major(), major);
        QCOMPARE(version.minor(), minor);
        QCOMPARE(version.security(), security);
        QCOMPARE(version.prerelease(), prerelease);
        QCOMPARE(version.requiresPermGen(), permGen);
        QCOMPARE(version.isModular(), modular);
        QCOMPARE(version.defaultsToUtf8(), utf8);
        // The original text comes back unchanged, build suffix and unreadable input included.
        QCOMPARE(version.toString(), text);
    }

    void defaultIsUnparsed()
    {
        const JavaVersion version;
        QVERIFY(!version.isParsed());
        QCOMPARE(version.major(), 0);
        QVERIFY(version.requiresPermGen());
        QVERIFY(version.toString().isEmpty());
    }

    void order_data()
    {
        QTest::addColumn<QString>("older");
        QTest::addColumn<QString>("newer");
        QTest::newRow("legacy before modern") << "1.8.0_402" << "11.0.20.1";
        QTest::newRow("security number") << "17.0.8" << "17.0.15";
        // Compared as text, "9" would sort after "10"; the next row has the same trap with 60 and
        // 402.
        QTest::newRow("numbers, not text") << "9.0.4" << "10.0.1";
        QTest::newRow("update number") << "1.8.0_60" << "1.8.0_402";
        QTest::newRow("prerelease before release") << "21-ea" << "21";
        QTest::newRow("unparsed before parsed") << "abc" << "1.7.0_80";
        // Both sides have only zeros for numbers, so the text has to decide.
        QTest::newRow("empty before unparsed text") << "" << "abc";
    }

    // Checks each pair from both sides, so the operators have to agree with each other.
    void order()
    {
        QFETCH(QString, older);
        QFETCH(QString, newer);
        const JavaVersion a(older), b(newer);
        QVERIFY(a < b);
        QVERIFY(b > a);
        QVERIFY(a != b);
    }

    void equalWhenNumbersMatch()
    {
        // Build suffixes are not compared; the text still tells them apart.
        QVERIFY(JavaVersion(QStringLiteral("17.0.2+8")) == JavaVersion(QStringLiteral("17.0.2")));
        // Unreadable versions with the same text are equal, not incomparable.
        QVERIFY(JavaVersion(QStringLiteral("abc")) == JavaVersion(QStringLiteral("abc")));
    }
};

QTEST_GUILESS_MAIN(JavaVersionTest)
#include "JavaVersionTest.moc"
