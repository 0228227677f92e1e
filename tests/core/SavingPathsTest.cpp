/*
 * Checks that a registered path prefix marks paths beginning with it as being written, and that
 * registrations are counted, so a prefix stays known until it has been removed as often as it was
 * added. The static calls go to the table that install() was last given, or to a default when that
 * was null, so the installed table is state shared by the whole process.
 */
#include "core/SavingPaths.h"

#include <QTest>

class SavingPathsTest : public QObject {
    Q_OBJECT

private slots:
    void countsNestedRegistrations()
    {
        SavingPaths table;
        table.add(QStringLiteral("/data/a.cfg."));
        table.add(QStringLiteral("/data/a.cfg."));
        QVERIFY(table.contains(QStringLiteral("/data/a.cfg.tmp123")));
        // Two adds less one remove leave one registration, so the prefix still matches.
        table.remove(QStringLiteral("/data/a.cfg."));
        QVERIFY(table.contains(QStringLiteral("/data/a.cfg.tmp123")));
        table.remove(QStringLiteral("/data/a.cfg."));
        QVERIFY(!table.contains(QStringLiteral("/data/a.cfg.tmp123")));
        table.remove(QStringLiteral("/data/absent"));
        QVERIFY(!table.contains(QStringLiteral("/data/absent")));
    }

    void prefixMatchIsCaseSensitive()
    {
        SavingPaths table;
        table.add(QStringLiteral("/data/Mods/x.jar."));
        QVERIFY(!table.contains(QStringLiteral("/data/mods/x.jar.part")));
        QVERIFY(table.contains(QStringLiteral("/data/Mods/x.jar.part")));
    }

    // Without an installed table (tests, tools) a write under way is still
    // known, so nothing sweeps it away.
    void staticCallsWithoutTableUseADefault()
    {
        SavingPaths::install(nullptr);
        SavingPaths::addSavingPath(QStringLiteral("/x."));
        QVERIFY(SavingPaths::isSavingPath(QStringLiteral("/x.y")));
        SavingPaths::removeSavingPath(QStringLiteral("/x."));
        QVERIFY(!SavingPaths::isSavingPath(QStringLiteral("/x.y")));
        SavingPaths table;
        SavingPaths::install(&table);
        SavingPaths::addSavingPath(QStringLiteral("/x."));
        QVERIFY(SavingPaths::isSavingPath(QStringLiteral("/x.y")));
        SavingPaths::removeSavingPath(QStringLiteral("/x."));
        QVERIFY(!SavingPaths::isSavingPath(QStringLiteral("/x.y")));
        // The table lives on this stack frame, so it is uninstalled before it is destroyed.
        SavingPaths::install(nullptr);
    }
};

QTEST_GUILESS_MAIN(SavingPathsTest)
#include "SavingPathsTest.moc"
