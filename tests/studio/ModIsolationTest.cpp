/*
 * Checks the search for a faulty mod by halving, and the renames that switch mods on and off in a
 * temporary game folder. A jar is switched off by adding ".disabled" to its name, so a sorted
 * listing of the mods folder shows the whole result. The halving functions work on name lists
 * alone, while disableMods and applyCollection change files and report problems as text. Those two
 * have to run before the folder is listed.
 */
#include "studio/ModIsolation.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Quorvale::Studio;

namespace {

QStringList modsOf(const QString& game)
{
    // Sorting by name makes the result independent of the order on disk. Disabled jars and other
    // files are listed too, but folders are not.
    return QDir(game + "/mods").entryList(QDir::Files, QDir::Name);
}

bool writeFiles(const QString& game, const QStringList& names)
{
    // Each file holds its own name as text instead of an archive, so the expected results rest on
    // file names alone.
    for (const QString& name : names)
        if (!TestFiles::write(game + "/mods/" + name, name.toUtf8()))
            return false;
    return true;
}

}  // namespace

class ModIsolationTest : public QObject {
    Q_OBJECT
private slots:
    void halving_data()
    {
        // With half of the candidates disabled, a passed run puts the culprit among the disabled
        // ones, and the same failure puts it among the rest.
        QTest::addColumn<QStringList>("candidates");
        QTest::addColumn<QStringList>("disabled");
        QTest::addColumn<QStringList>("afterPassed");
        QTest::addColumn<QStringList>("afterSameFailure");
        const QStringList five{ "a.jar", "b.jar", "c.jar", "d.jar", "e.jar" };
        // Half of five rounds down to two: a and b are disabled. A pass narrows the search to
        // those two, a repeated failure to c, d and e.
        QTest::newRow("five") << five << QStringList{ "a.jar", "b.jar" } << QStringList{ "a.jar", "b.jar" }
                              << QStringList{ "c.jar", "d.jar", "e.jar" };
        QTest::newRow("three") << five.mid(0, 3) << QStringList{ "a.jar" } << QStringList{ "a.jar" }
                               << QStringList{ "b.jar", "c.jar" };
        // Half of one would round down to zero, but the last candidate is still disabled. If the
        // failure stays, no candidate is left.
        QTest::newRow("one") << QStringList{ "a.jar" } << QStringList{ "a.jar" } << QStringList{ "a.jar" } << QStringList();
        QTest::newRow("none") << QStringList() << QStringList() << QStringList() << QStringList();
    }
    void halving()
    {
        QFETCH(QStringList, candidates);
        QFETCH(QStringList, disabled);
        QCOMPARE(halfToDisable(candidates), disabled);
        QTEST(narrowedCandidates(candidates, disabled, true), "afterPassed");
        QTEST(narrowedCandidates(candidates, disabled, false), "afterSameFailure");
    }

    void jarNames()
    {
        QTemporaryDir game;
        QVERIFY(writeFiles(game.path(), { "b.jar", "a.jar", "c.jar.disabled", "notes.txt" }));
        // A folder whose name ends in .jar must not be taken for a mod.
        QDir().mkpath(game.path() + "/mods/folder.jar");
        QCOMPARE(modJarNames(game.path()), (QStringList{ "a.jar", "b.jar" }));
        // A game folder that does not exist gives an empty list.
        QCOMPARE(modJarNames(game.path() + "/none"), QStringList());
    }

    void disabling_data()
    {
        QTest::addColumn<QStringList>("names");
        // Holds the name that could not be disabled, or an empty string when all of them were.
        QTest::addColumn<QString>("failed");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("all present") << QStringList{ "a.jar", "b.jar" } << QString()
                                     << QStringList{ "a.jar.disabled", "b.jar.disabled", "c.jar" };
        // Work stops at the first failure without undoing earlier renames: a.jar stays disabled,
        // and b.jar, which comes after gone.jar, is not reached.
        QTest::newRow("vanished candidate") << QStringList{ "a.jar", "gone.jar", "b.jar" } << "gone.jar"
                                            << QStringList{ "a.jar.disabled", "b.jar", "c.jar" };
        // A name that leads out of the mods folder comes back as the failed one, and the files in
        // mods stay as they were.
        QTest::newRow("path in a name") << QStringList{ "../c.jar" } << "../c.jar" << QStringList{ "a.jar", "b.jar", "c.jar" };
        QTest::newRow("dot-dot") << QStringList{ ".." } << ".." << QStringList{ "a.jar", "b.jar", "c.jar" };
    }
    void disabling()
    {
        QFETCH(QStringList, names);
        QTemporaryDir game;
        QVERIFY(writeFiles(game.path(), { "a.jar", "b.jar", "c.jar" }));
        QTEST(disableMods(game.path(), names), "failed");
        QTEST(modsOf(game.path()), "after");
    }

    void collection_data()
    {
        QTest::addColumn<QStringList>("files");
        // Wanted names are given without ".disabled", even for a jar that is currently disabled.
        QTest::addColumn<QStringList>("wanted");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("warnings");
        QTest::newRow("enable, keep, disable") << QStringList{ "a.jar", "b.jar.disabled", "c.jar" }
                                               << QStringList{ "a.jar", "b.jar" }
                                               << QStringList{ "a.jar", "b.jar", "c.jar.disabled" } << QString();
        // Enabling the disabled twin would need the name x.jar, which is taken. Both files stay,
        // and the warning names the one that could not be renamed.
        QTest::newRow("twins, wanted") << QStringList{ "x.jar", "x.jar.disabled" } << QStringList{ "x.jar" }
                                       << QStringList{ "x.jar", "x.jar.disabled" } << "Cannot rename x.jar.disabled\n";
        // The reverse clash: x.jar cannot become x.jar.disabled because that file exists, so it
        // stays enabled.
        QTest::newRow("twins, not wanted") << QStringList{ "x.jar", "x.jar.disabled" } << QStringList()
                                           << QStringList{ "x.jar", "x.jar.disabled" } << "Cannot rename x.jar\n";
        QTest::newRow("empty collection") << QStringList{ "a.jar", "b.jar" } << QStringList()
                                          << QStringList{ "a.jar.disabled", "b.jar.disabled" } << QString();
        // The .jar suffix is matched without regard to case, and the rename keeps the original
        // spelling.
        QTest::newRow("upper-case suffix") << QStringList{ "Mod.JAR" } << QStringList()
                                           << QStringList{ "Mod.JAR.disabled" } << QString();
        // A wanted jar that is in the folder under neither name gives no warning, whereas
        // disableMods reports a missing file.
        QTest::newRow("wanted file absent") << QStringList{ "a.jar" } << QStringList{ "a.jar", "gone.jar" }
                                            << QStringList{ "a.jar" } << QString();
        QTest::newRow("other files untouched") << QStringList{ "notes.txt", "a.zip" } << QStringList()
                                               << QStringList{ "a.zip", "notes.txt" } << QString();
    }
    void collection()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, wanted);
        QTemporaryDir game;
        QVERIFY(writeFiles(game.path(), files));
        QTEST(applyCollection(game.path(), wanted), "warnings");
        QTEST(modsOf(game.path()), "after");
    }
};

QTEST_GUILESS_MAIN(ModIsolationTest)
#include "ModIsolationTest.moc"
