/*
 * Checks how a set of copy choices turns into one regular expression of paths to leave out, and
 * how that expression then judges single paths. The first tests compare the text exactly, so the
 * order of the alternatives counts as much as their content. The last one hands the text to
 * InstanceCopyTask::makeFilter() and asks the resulting filter about relative paths. No file is
 * copied here.
 */
#include "instances/InstanceCopyOptions.h"
#include "instances/InstanceCopyTask.h"

#include <QTest>

namespace {
// The dot is in brackets to be taken literally and is optional, so one pattern covers "minecraft/"
// and ".minecraft/".
const QString prefix = QStringLiteral("[.]?minecraft/");

// { "saves", "mods" } gives "[.]?minecraft/saves|[.]?minecraft/mods". The prefix is repeated
// because "|" separates whole alternatives.
QString alternatives(const QStringList& names)
{
    QStringList parts;
    for (const QString& name : names)
        parts << prefix + name;
    return parts.join('|');
}

InstanceCopyOptions allOff()
{
    InstanceCopyOptions options;
    options.setCopySaves(false);
    options.setKeepPlaytime(false);
    options.setCopyGameOptions(false);
    options.setCopyResourcePacks(false);
    options.setCopyShaderPacks(false);
    options.setCopyServers(false);
    options.setCopyMods(false);
    options.setCopyScreenshots(false);
    return options;
}
}  // namespace

class InstanceCopyOptionsTest : public QObject {
    Q_OBJECT

private slots:
    void defaults()
    {
        const InstanceCopyOptions options;
        QVERIFY(options.copySaves() && options.keepPlaytime() && options.copyGameOptions()
                && options.copyResourcePacks() && options.copyShaderPacks() && options.copyServers()
                && options.copyMods() && options.copyScreenshots());
        QVERIFY(!options.linkFiles() && !options.linkRecursively() && !options.useHardLinks()
                && !options.dontLinkSaves() && !options.useClone());
        QVERIFY(options.allTrue());
        // Null, not merely empty: with nothing to leave out there is no expression at all.
        QVERIFY(options.filterExpression().isNull());
    }

    void filterText()
    {
        InstanceCopyOptions options;
        // Play time is a value in the settings, not a file, so switching it off ends allTrue() but
        // adds nothing to the expression.
        options.setKeepPlaytime(false);
        QVERIFY(options.filterExpression().isNull());
        QVERIFY(!options.allTrue());

        InstanceCopyOptions gameOptions;
        gameOptions.setCopyGameOptions(false);
        QCOMPARE(gameOptions.filterExpression(), prefix + "options.txt");

        InstanceCopyOptions savesAndMods;
        savesAndMods.setCopySaves(false);
        // The one switch for mods stands for three folders: coremods, mods and config.
        savesAndMods.setCopyMods(false);
        QCOMPARE(savesAndMods.filterExpression(), alternatives({ "saves", "coremods", "mods", "config" }));

        QCOMPARE(allOff().filterExpression(),
                 alternatives({ "saves", "options.txt", "resourcepacks", "texturepacks", "shaderpacks", "servers.dat",
                                "servers.dat_old", "server-resource-packs", "coremods", "mods", "config",
                                "screenshots" }));
        QCOMPARE(InstanceCopyOptions().filterExpression({ "logs", "crash-reports" }),
                 alternatives({ "logs", "crash-reports" }));
        // Names passed in come after those of the options and get the same prefix.
        QCOMPARE(gameOptions.filterExpression({ "logs" }), alternatives({ "options.txt", "logs" }));

        InstanceCopyOptions linking;
        linking.setLinkFiles(true);
        QVERIFY(linking.allTrue());
    }

    void filterApplied_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("leftOut");
        QTest::newRow("saves below minecraft") << "minecraft/saves/world/level.dat" << true;
        QTest::newRow("saves below .minecraft") << ".minecraft/saves/world/level.dat" << true;
        QTest::newRow("the saves folder itself") << "minecraft/saves" << true;
        QTest::newRow("upper case") << "MINECRAFT/Saves/x" << true;
        QTest::newRow("mods") << "minecraft/mods/a.jar" << true;
        QTest::newRow("config") << "minecraft/config/a.toml" << true;
        // A name has to end at a slash or at the end of the path, so "mods" does not take
        // "mods-extra" with it.
        QTest::newRow("similar folder") << "minecraft/mods-extra/a.jar" << false;
        // The match starts at the beginning of the path; a "minecraft" further down does not
        // count.
        QTest::newRow("deeper game folder") << "x/minecraft/mods/a.jar" << false;
        QTest::newRow("other folder") << "minecraft/resourcepacks/a.zip" << false;
        QTest::newRow("instance settings") << "instance.cfg" << false;
        QTest::newRow("saved file elsewhere") << "minecraft/savesbackup" << false;
    }

    void filterApplied()
    {
        QFETCH(QString, path);
        QFETCH(bool, leftOut);
        InstanceCopyOptions options;
        options.setCopySaves(false);
        options.setCopyMods(false);
        // The filter answers true for a path that is left out, not for one that is copied.
        const auto filter = InstanceCopyTask::makeFilter(options.filterExpression());
        QCOMPARE(filter(path), leftOut);
    }
};

QTEST_GUILESS_MAIN(InstanceCopyOptionsTest)
#include "InstanceCopyOptionsTest.moc"
