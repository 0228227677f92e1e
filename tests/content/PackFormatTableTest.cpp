/*
 * Pins the contents of the data and resource pack format tables and the lookup that turns a format
 * into its first and last game version. A format is a major and minor number, and both must match
 * an entry: formats outside a table, in a gap or with an unlisted minor number give two empty
 * versions.
 */
#include "content/PackFormatTable.h"

#include <QTest>

class PackFormatTableTest : public QObject {
    Q_OBJECT
private slots:
    void sizes()
    {
        // These counts and the end keys below have to be updated together with the tables.
        QCOMPARE(dataPackFormatTable().size(), 105);
        QCOMPARE(resourcePackFormatTable().size(), 85);
        // The tests for pack items use 0, 0 as the unset format, so it must not have an entry.
        QVERIFY(!dataPackFormatTable().contains({ 0, 0 }));
        QCOMPARE(dataPackFormatTable().firstKey(), PackFormatKey(4, 0));
        QCOMPARE(dataPackFormatTable().lastKey(), PackFormatKey(100, 0));
        QCOMPARE(resourcePackFormatTable().firstKey(), PackFormatKey(1, 0));
        QCOMPARE(resourcePackFormatTable().lastKey(), PackFormatKey(83, 0));
    }

    void lookups_data()
    {
        QTest::addColumn<bool>("resource");
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("data 15") << false << 15 << 0 << "1.20" << "1.20.1";
        QTest::newRow("data 9") << false << 9 << 0 << "1.18.2" << "1.18.2";
        QTest::newRow("data 83") << false << 83 << 0 << "25w32a" << "25w32a";
        // The minor number selects an entry of its own: 83 gives 25w32a and 83.1 gives 25w33a.
        QTest::newRow("data 83.1") << false << 83 << 1 << "25w33a" << "25w33a";
        // There is no falling back to the entry for 88 when only the minor number is unknown.
        QTest::newRow("data 88.1 unlisted") << false << 88 << 1 << "" << "";
        QTest::newRow("data 3 below") << false << 3 << 0 << "" << "";
        QTest::newRow("data 101 after") << false << 101 << 0 << "" << "";
        // The same number means something else in the other table, where resource format 34 is
        // 1.21 to 1.21.1.
        QTest::newRow("data 34") << false << 34 << 0 << "24w10a" << "24w10a";
        QTest::newRow("data 0.5") << false << 0 << 5 << "" << "";
        // A gap inside the table; the neighbouring entries are not used in its place.
        QTest::newRow("resource 10") << true << 10 << 0 << "" << "";
        QTest::newRow("resource 23") << true << 23 << 0 << "" << "";
        QTest::newRow("resource 27") << true << 27 << 0 << "" << "";
        QTest::newRow("resource 11") << true << 11 << 0 << "22w42a" << "22w44a";
        QTest::newRow("resource 3") << true << 3 << 0 << "1.11" << "1.12.2";
        QTest::newRow("resource 84 after") << true << 84 << 0 << "" << "";
        QTest::newRow("resource 34") << true << 34 << 0 << "1.21" << "1.21.1";
        QTest::newRow("resource 81.1") << true << 81 << 1 << "26.1-snap8" << "26.1-snap9";
    }
    void lookups()
    {
        QFETCH(bool, resource);
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(QString, first);
        QFETCH(QString, last);
        const auto range = versionRangeForFormat({ major, minor }, resource ? resourcePackFormatTable() : dataPackFormatTable());
        QCOMPARE(range.first.toString(), first);
        QCOMPARE(range.second.toString(), last);
    }

    void emptyTable()
    {
        // The lookup must cope with a table that has no entries at all.
        QCOMPARE(versionRangeForFormat({ 15, 0 }, PackFormatTable()).first.toString(), QString());
    }
};

// The tables need no pixmaps or windows, so a core application is enough.
QTEST_GUILESS_MAIN(PackFormatTableTest)
#include "PackFormatTableTest.moc"
