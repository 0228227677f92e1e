/*
 * Builds world folders and zips on disk, runs World over them, and checks both the object's
 * getters and the files left behind. Constructing a World settles validity and the icon, while
 * load() reads the level data and can still turn a folder invalid. Qt Test calls init() before
 * each test function and each data row, so m_saves names a different folder each time inside the
 * shared m_dir. Files that must lie outside the saves folder go straight into m_dir or other
 * folders below it. The file operation tests then read the disk again, because a correct return
 * value alone would not show what was moved, copied or kept.
 */
#include "WorldFixtures.h"

#include "content/ContentArchive.h"
#include "content/worlds/World.h"

#include <QTemporaryDir>
#include <QTest>

using namespace WorldFixtures;

namespace {
// Gives tests a World whose level data has been read. Tests about the state before load(), or
// about operations on an unloaded world, construct World themselves.
World loadedWorld(const QString& path)
{
    // The braces matter: World world(QFileInfo(path)); would declare a function with a parameter
    // named path.
    World world{ QFileInfo(path) };
    world.load();
    return world;
}

// Wraps the given tags in a root compound under "Data", then serializes and gzips it. The root
// name is empty by default; invalidWorlds_data() passes "named" to get a file that load() must
// reject.
QByteArray levelWithData(nbt::tag_compound data, const std::string& rootName = "")
{
    return gzipped(nbtBytes(nbt::tag_compound{ { "Data", nbt::value(std::move(data)) } }, rootName));
}
} // namespace

// A slot ending in _data fills the table for the slot of the same name without the suffix, which
// then runs once per row and reads the columns with QFETCH.
class WorldTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // When a check fails in init(), Qt Test skips the test function, so nothing runs against
        // an unusable directory.
        QVERIFY(m_dir.isValid());
        // The data tag is null in tests without a table. The folder for the "missing" row is
        // "saves-gameTypes-missing", and for equality() it is "saves-equality-".
        m_saves = m_dir.path() + "/saves-" + QTest::currentTestFunction() + "-" + (QTest::currentDataTag() ? QTest::currentDataTag() : "");
        QDir().mkpath(m_saves);
    }

    void levelDatFields()
    {
        const QString path = makeWorldFolder(m_saves, "Alpha", levelDat("Alpha World", 1, 1700000000000, -5));
        TestFiles::write(path + "/icon.png", "png");
        World world{ QFileInfo(path) };
        // Before load() the world is already valid and knows its icon, but the name is null and
        // the game type reads "Undefined".
        QVERIFY(world.isValid());
        QVERIFY(!world.loaded());
        QCOMPARE(world.levelName(), QString());
        QCOMPARE(world.gameType().toTranslatedString(), QString("Undefined"));
        QCOMPARE(world.iconPath(), QFileInfo(path + "/icon.png").absoluteFilePath());
        world.load();
        QVERIFY(world.loaded());
        QVERIFY(world.isValid());
        QCOMPARE(world.levelName(), QString("Alpha World"));
        QCOMPARE(world.folderName(), QString("Alpha"));
        QCOMPARE(world.gameType().toTranslatedString(), QString("Creative"));
        // The stored time counts milliseconds since the epoch, not seconds.
        QCOMPARE(world.lastPlayed(), QDateTime::fromMSecsSinceEpoch(1700000000000));
        QCOMPARE(world.seed(), qint64(-5));
    }

    void gameTypes_data()
    {
        // kind picks how GameType is stored: 0 as an int, 1 as a byte, 2 not at all.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("type");
        QTest::newRow("creative") << 0 << 1 << "Creative" << int(GameType::Creative);
        QTest::newRow("spectator") << 0 << 3 << "Spectator" << int(GameType::Spectator);
        // An unlisted number survives in the text but maps to GameType::Unknown, so type alone
        // cannot tell 7 from -1.
        QTest::newRow("seven") << 0 << 7 << "Unknown (7)" << int(GameType::Unknown);
        QTest::newRow("minus one") << 0 << -1 << "Unknown (-1)" << int(GameType::Unknown);
        // The value 1 would mean Creative as an int. Stored as a byte it counts as absent, hence
        // "Undefined" without a number.
        QTest::newRow("byte tag") << 1 << 1 << "Undefined" << int(GameType::Unknown);
        QTest::newRow("missing") << 2 << 0 << "Undefined" << int(GameType::Unknown);
    }
    void gameTypes()
    {
        QFETCH(int, kind);
        QFETCH(int, number);
        QFETCH(QString, text);
        QFETCH(int, type);
        nbt::tag_compound data{ { "LevelName", "W" } };
        // Kind 2 matches neither branch and leaves the key out.
        if (kind == 0)
            data.put("GameType", nbt::value(std::int32_t(number)));
        else if (kind == 1)
            data.put("GameType", nbt::value(std::int8_t(number)));
        const World world = loadedWorld(makeWorldFolder(m_saves, "W", levelWithData(std::move(data))));
        QCOMPARE(world.gameType().toTranslatedString(), text);
        QCOMPARE(world.gameType().toLogString(), text);
        QCOMPARE(int(world.gameType().type), type);
    }

    void seeds_data()
    {
        // layout selects where the seed is put. The two places in level.dat hold different
        // numbers, 111 and 222, so the result shows which one was read.
        QTest::addColumn<int>("layout");
        QTest::addColumn<qint64>("seed");
        QTest::newRow("world gen settings wins") << 0 << qint64(111);
        QTest::newRow("settings without seed fall back") << 1 << qint64(222);
        // Only a 64-bit tag counts as a seed here: the int 222 is ignored and the seed stays 0.
        QTest::newRow("random seed as int") << 2 << qint64(0);
        QTest::newRow("file in data folder") << 3 << qint64(333);
    }
    void seeds()
    {
        QFETCH(int, layout);
        QFETCH(qint64, seed);
        nbt::tag_compound data{ { "LevelName", "W" } };
        if (layout == 0) {
            data.put("WorldGenSettings", nbt::value(nbt::tag_compound{ { "seed", std::int64_t(111) } }));
            data.put("RandomSeed", nbt::value(std::int64_t(222)));
        } else if (layout == 1) {
            data.put("WorldGenSettings", nbt::value(nbt::tag_compound{ { "other", std::int64_t(1) } }));
            data.put("RandomSeed", nbt::value(std::int64_t(222)));
        } else if (layout == 2) {
            data.put("RandomSeed", nbt::value(std::int32_t(222)));
        }
        const QString path = makeWorldFolder(m_saves, "W", levelWithData(std::move(data)));
        // In this layout level.dat holds no seed, so 333 can only come from the separate file,
        // where it sits one level down under "data".
        if (layout == 3) {
            nbt::tag_compound settings{ { "data", nbt::value(nbt::tag_compound{ { "seed", std::int64_t(333) } }) } };
            TestFiles::write(path + "/data/minecraft/world_gen_settings.dat", gzipped(nbtBytes(settings)));
        }
        QCOMPARE(loadedWorld(path).seed(), seed);
    }

    void fallbacks()
    {
        // A LevelName of the wrong type counts as missing, so the folder name takes its place.
        nbt::tag_compound data{ { "LevelName", std::int32_t(5) } };
        const QString path = makeWorldFolder(m_saves, "Folder", levelWithData(std::move(data)));
        const World world = loadedWorld(path);
        QVERIFY(world.isValid());
        QCOMPARE(world.levelName(), QString("Folder"));
        // With no time in level.dat, both times are expected to match the modification time of the
        // folder.
        QCOMPARE(world.lastPlayed(), QFileInfo(path).lastModified());
        QCOMPARE(world.levelDatTime(), QFileInfo(path).lastModified());

        // An empty string is a proper LevelName and stays empty; it does not fall back to "Empty".
        const World empty = loadedWorld(makeWorldFolder(m_saves, "Empty", levelWithData(nbt::tag_compound{ { "LevelName", "" } })));
        QCOMPARE(empty.levelName(), QString());
    }

    void invalidWorlds_data()
    {
        QTest::addColumn<QByteArray>("level");
        QTest::newRow("empty level.dat") << QByteArray();
        QTest::newRow("not gzip") << QByteArray("garbage");
        // The content is well formed; the root's name is the only thing that makes it invalid.
        QTest::newRow("named root") << levelWithData(nbt::tag_compound{ { "LevelName", "x" } }, "named");
        QTest::newRow("data not a compound") << gzipped(nbtBytes(nbt::tag_compound{ { "Data", std::int32_t(1) } }));
        QTest::newRow("no data") << gzipped(nbtBytes(nbt::tag_compound{ { "Other", std::int32_t(1) } }));
        // The cut is made before compression, so the gzip stream is whole and it is the NBT parser
        // that runs out of data.
        QTest::newRow("cut nbt") << gzipped(nbtBytes(levelTree("x")).left(30));
        // Inflates past the bound: refused before any tree is built.
        QTest::newRow("gzip bomb") << gzipped(QByteArray(kMaxLevelDatSize + 1, '\0'));
    }
    void invalidWorlds()
    {
        QFETCH(QByteArray, level);
        const QString path = makeWorldFolder(m_saves, "Bad", level);
        World world{ QFileInfo(path) };
        // Even an empty level.dat passes at this point, since construction does not judge the
        // content. Only load() finds the fault, so callers need to ask isValid() again afterwards.
        QVERIFY(world.isValid());
        world.load();
        QVERIFY(!world.isValid());
    }

    // Without a level.dat the folder is invalid from construction on, and load() does not change
    // that.
    void folderWithoutLevelDat()
    {
        QDir().mkpath(m_saves + "/B");
        World world{ QFileInfo(m_saves + "/B") };
        QVERIFY(!world.isValid());
        world.load();
        QVERIFY(!world.isValid());
    }

    void zipPrefixes_data()
    {
        // The prefix is the path inside the archive that leads to level.dat, with its trailing
        // slash, or empty when the file lies at the root.
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("name");
        QTest::newRow("top folder") << QStringList{ "MyWorld/region/r.mca", "MyWorld/level.dat" } << "MyWorld/" << "Zipped";
        QTest::newRow("root") << QStringList{ "level.dat", "region/r.mca" } << "" << "Zipped";
        // Archive order decides, and the name matches in any case: "data/LEVEL.DAT" comes first,
        // so the prefix is "data/" and not "MyWorld/".
        QTest::newRow("first wins, any case") << QStringList{ "data/LEVEL.DAT", "MyWorld/level.dat" } << "data/" << "Zipped";
    }
    void zipPrefixes()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, prefix);
        QFETCH(QString, name);
        QList<QPair<QString, QByteArray>> files;
        // The list keeps the order of the entries, which the row about the first match depends on.
        // Each name ending in "dat", in any case, gets real level data.
        for (const QString& entry : entries)
            files.append({ entry, entry.endsWith("dat", Qt::CaseInsensitive) ? levelDat("Zipped") : QByteArray("r") });
        const QString zip = m_saves + "/w.zip";
        QVERIFY(makeZip(zip, files));
        const World world = loadedWorld(zip);
        QVERIFY(world.isValid());
        QCOMPARE(world.zipPrefix(), prefix);
        QCOMPARE(world.levelName(), name);
        QVERIFY(world.iconPath().isEmpty());
    }

    // Zips are judged more leniently than folders: the same garbage makes a folder invalid in
    // invalidWorlds(). Here the world stays valid, levelDataRead() reports the failure and the
    // name stays empty.
    void zipWithGarbageLevelDatIsValid()
    {
        const QString zip = m_saves + "/g.zip";
        QVERIFY(makeZip(zip, { { "level.dat", "garbage" } }));
        const World world = loadedWorld(zip);
        QVERIFY(world.isValid());
        QVERIFY(!world.levelDataRead());
        QCOMPARE(world.levelName(), QString());
    }

    void zipLevelDatPastTheReadBoundIsNoWorld()
    {
        const QString zip = m_saves + "/big.zip";
        // One byte over the bound is enough. Unlike unreadable content, an entry too large to read
        // makes the zip invalid.
        QVERIFY(makeZip(zip, { { "level.dat", QByteArray(ContentArchive::kMaxEntryBytes + 1, '\0') } }));
        QVERIFY(!loadedWorld(zip).isValid());
    }

    // The archive holds good level data, so the upper case suffix alone makes it invalid.
    void upperCaseZipIsNoWorld()
    {
        const QString zip = m_saves + "/w.ZIP";
        QVERIFY(makeZip(zip, { { "level.dat", levelDat("x") } }));
        const World world = loadedWorld(zip);
        QVERIFY(!world.isValid());
    }

    // Worlds with the same folder name are equal even with different parents and level names. The
    // third folder shares the name but has no level.dat, so the name alone does not decide.
    void equality()
    {
        const QString a = makeWorldFolder(m_saves, "Same", levelDat("x"));
        const QString b = makeWorldFolder(m_saves + "/other", "Same", levelDat("y"));
        QVERIFY(World(QFileInfo(a)) == World(QFileInfo(b)));
        QDir().mkpath(m_saves + "/third/Same");
        QVERIFY(!(World(QFileInfo(a)) == World(QFileInfo(m_saves + "/third/Same"))));
    }

    // File operations

    void renameRewritesOnlyTheName()
    {
        // A rename changes both LevelName and the folder, so the checks look for the old path to
        // be gone and read everything from the new one.
        const QString path = makeWorldFolder(m_saves, "Alpha", levelDat("Alpha"));
        World world = loadedWorld(path);
        QVERIFY(world.rename("Beta"));
        QCOMPARE(world.levelName(), QString("Beta"));
        QVERIFY(!QFileInfo::exists(path));
        const QString moved = m_saves + "/Beta";
        auto tree = parseLevelDat(TestFiles::read(moved + "/level.dat"));
        QVERIFY(tree);
        QCOMPARE(tree->valueAt("Data").at("LevelName").asString(), std::string("Beta"));
        auto expected = levelTree("Beta");
        // Comparing whole trees shows that no tag besides LevelName was changed, added or lost.
        QVERIFY(*tree == expected);
        QCOMPARE(TestFiles::read(moved + "/region/r.0.0.mca"), QByteArray(3000, 'r'));
    }

    void renameFolderNames_data()
    {
        // LevelName keeps the text exactly as given, while the folder name is cleaned and numbered
        // until it is free.
        QTest::addColumn<QString>("newName");
        QTest::addColumn<QString>("occupied");
        QTest::addColumn<QString>("folder");
        QTest::newRow("taken") << "Beta" << "Beta" << "Beta(1)";
        QTest::newRow("slash") << "a/b" << "" << "a-b";
        // The world's own folder counts as taken, so renaming Alpha to "Alpha" moves it to
        // "Alpha(1)".
        QTest::newRow("own folder name") << "Alpha" << "" << "Alpha(1)";
    }
    void renameFolderNames()
    {
        QFETCH(QString, newName);
        QFETCH(QString, occupied);
        QFETCH(QString, folder);
        makeWorldFolder(m_saves, "Alpha", levelDat("Alpha"));
        // An empty folder is enough to occupy a name.
        if (!occupied.isEmpty())
            QDir().mkpath(m_saves + "/" + occupied);
        World world = loadedWorld(m_saves + "/Alpha");
        QVERIFY(world.rename(newName));
        QVERIFY(QFileInfo::exists(m_saves + "/" + folder + "/level.dat"));
        auto tree = parseLevelDat(TestFiles::read(m_saves + "/" + folder + "/level.dat"));
        QCOMPARE(QString::fromStdString(tree->valueAt("Data").at("LevelName").asString()), newName);
    }

    // The int tag is replaced by a string tag, so the new name also changes the type.
    void renameReplacesNonStringName()
    {
        const QString path = makeWorldFolder(m_saves, "W", levelWithData(nbt::tag_compound{ { "LevelName", std::int32_t(3) } }));
        World world = loadedWorld(path);
        QVERIFY(world.rename("Named"));
        auto tree = parseLevelDat(TestFiles::read(m_saves + "/Named/level.dat"));
        QCOMPARE(tree->valueAt("Data").at("LevelName").getType(), nbt::tag_type::String);
    }

    void failedRenameChangesNothing()
    {
        // 40000 raw NULs (as another tool may write them) grow to 80000 bytes in
        // the game's string form, which the format cannot hold: the save fails.
        nbt::tag_compound data{ { "LevelName", "Alpha" }, { "Huge", std::string(40000, 'h') } };
        nbt::tag_compound root{ { "Data", nbt::value(std::move(data)) } };
        // The swap happens on the serialized bytes, because writing NULs through the library would
        // already use their longer form. Both runs are 40000 bytes long, so the string's stored
        // length still fits.
        const QByteArray level = gzipped(nbtBytes(root).replace(QByteArray(40000, 'h'), QByteArray(40000, '\0')));
        const QString path = makeWorldFolder(m_saves, "Alpha", level);
        World world = loadedWorld(path);
        // This has to come before the rename, and the test fails if the warning never appears.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Unable to serialize level.dat:.*String is too long"));
        QVERIFY(!world.rename("Beta"));
        QCOMPARE(world.levelName(), QString("Alpha"));
        QCOMPARE(TestFiles::read(path + "/level.dat"), level);
        QVERIFY(!QFileInfo::exists(m_saves + "/Beta"));
    }

    // A zip cannot be renamed: the call returns false and the archive stays the same byte for
    // byte.
    void renameRefusesZips()
    {
        const QString zip = m_saves + "/w.zip";
        QVERIFY(makeZip(zip, { { "level.dat", levelDat("x") } }));
        const QByteArray before = TestFiles::read(zip);
        World world = loadedWorld(zip);
        QVERIFY(!world.rename("y"));
        QCOMPARE(TestFiles::read(zip), before);
    }

    void installZip()
    {
        const QString zip = m_dir.path() + "/import-" + QString::number(m_counter++) + ".zip";
        QVERIFY(makeZip(zip, { { "MyWorld/level.dat", levelDat("Alpha") }, { "MyWorld/region/r.mca", "r" } }));
        // Occupies the level name, so the install must go to "Alpha(1)". The world was not loaded
        // by the test, yet install() uses its level name, not the zip's name or the inner folder
        // "MyWorld".
        QDir().mkpath(m_saves + "/Alpha");
        World world{ QFileInfo(zip) };
        QVERIFY(world.install(m_saves));
        // The prefix "MyWorld/" is stripped, so level.dat lies directly in the new folder.
        QCOMPARE(TestFiles::tree(m_saves + "/Alpha(1)"), (QStringList{ "level.dat", "region/", "region/r.mca" }));
    }

    // Without a LevelName the folder is named after the archive, suffix included.
    void installZipWithoutLevelName()
    {
        const QString zip = m_dir.path() + "/Nameless.zip";
        QVERIFY(makeZip(zip, { { "level.dat", levelWithData(nbt::tag_compound{ { "GameType", std::int32_t(0) } }) } }));
        World world{ QFileInfo(zip) };
        QVERIFY(world.install(m_saves));
        QVERIFY(QFileInfo::exists(m_saves + "/Nameless.zip/level.dat"));
    }

    void installFolderUnderFreeNameAndRename()
    {
        const QString source = makeWorldFolder(m_dir.path() + "/src" + QString::number(m_counter++), "X", levelDat("New World"));
        QDir().mkpath(m_saves + "/New World");
        World world{ QFileInfo(source) };
        QVERIFY(world.install(m_saves));
        QVERIFY(QFileInfo::exists(m_saves + "/New World(1)/level.dat"));
        const QByteArray original = TestFiles::read(source + "/level.dat");
        // Without a name argument level.dat is copied unchanged, even though the folder had to
        // become "New World(1)".
        QCOMPARE(TestFiles::read(m_saves + "/New World(1)/level.dat"), original);

        // With a name argument the copy's LevelName changes too, while the source must keep its
        // original bytes.
        QVERIFY(world.install(m_saves, "Other"));
        QVERIFY(QFileInfo::exists(m_saves + "/Other/level.dat"));
        QCOMPARE(loadedWorld(m_saves + "/Other").levelName(), QString("Other"));
        QCOMPARE(TestFiles::read(source + "/level.dat"), original);
    }

    void failedInstallLeavesNothing()
    {
        const QString zip = m_dir.path() + "/evil" + QString::number(m_counter++) + ".zip";
        // The second entry starts with the prefix but climbs out of the target folder. It follows
        // a good level.dat, so whatever was unpacked before the failure has to be gone as well.
        QVERIFY(makeZip(zip, { { "W/level.dat", levelDat("Evil") }, { "W/../../outside", "x" } }));
        World world{ QFileInfo(zip) };
        QVERIFY(!world.install(m_saves));
        QCOMPARE(TestFiles::tree(m_saves), QStringList());
        QVERIFY(QFileInfo::exists(zip));
    }

    void installWithoutFreeNameFails()
    {
        const QString source = makeWorldFolder(m_dir.path() + "/src" + QString::number(m_counter++), "X", levelDat("N"));
        QDir().mkpath(m_saves + "/N");
        // Takes N and N(1) to N(9000), so the search for a free name has to give up instead of
        // counting on.
        for (int i = 1; i <= 9000; ++i)
            QDir().mkdir(m_saves + QString("/N(%1)").arg(i));
        World world{ QFileInfo(source) };
        QVERIFY(!world.install(m_saves));
        // Fills the existing empty N(7) with a world. Renaming it to "N" meets the same full range
        // and must leave its name and file alone.
        const QString inside = makeWorldFolder(m_saves, "N(7)", levelDat("Seven"));
        const QByteArray before = TestFiles::read(inside + "/level.dat");
        World listed = loadedWorld(inside);
        QVERIFY(!listed.rename("N"));
        QCOMPARE(listed.levelName(), QString("Seven"));
        QCOMPARE(TestFiles::read(inside + "/level.dat"), before);
    }

    void destroy()
    {
        // Points the trash into the temporary directory, so it has to be set before destroy()
        // runs. The variable lasts for the whole process, and the next destroy test sets its own.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.path() + "/xdg"));
        QVERIFY(!World(QFileInfo(m_saves + "/missing")).destroy());
        const QString path = makeWorldFolder(m_saves, "Gone", levelDat("x"));
        World world{ QFileInfo(path) };
        QVERIFY(world.destroy());
        QVERIFY(!QFileInfo::exists(path));
        // This folder existed when the World was made and vanished later. destroy() then succeeds,
        // unlike for the path above that was missing from the start.
        World vanished{ QFileInfo(makeWorldFolder(m_saves, "Vanished", levelDat("x"))) };
        QDir(m_saves + "/Vanished").removeRecursively();
        QVERIFY(vanished.destroy());
    }

    void destroyThroughLinkKeepsTheOriginal()
    {
        // The trash cannot be made: a file stands where its folder would be.
        TestFiles::write(m_dir.path() + "/notafolder", "x");
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.path() + "/notafolder/xdg"));
        // With no trash available, the fallback must remove the link itself and not walk through
        // it into the world it points to.
        const QString original = makeWorldFolder(m_dir.path() + "/elsewhere", "Real", levelDat("x"));
        QVERIFY(QFile::link(original, m_saves + "/Linked"));
        World world{ QFileInfo(m_saves + "/Linked") };
        QVERIFY(world.isValid());
        QVERIFY(world.isSymbolicLink(m_dir.path()));
        QVERIFY(world.destroy());
        QVERIFY(!QFileInfo(m_saves + "/Linked").isSymLink());
        QVERIFY(QFileInfo::exists(original + "/level.dat"));
        QVERIFY(QFileInfo::exists(original + "/region/r.0.0.mca"));
    }

    void links()
    {
        const QString path = makeWorldFolder(m_saves, "Plain", levelDat("x"));
        World plain{ QFileInfo(path) };
        QVERIFY(!plain.isSymbolicLink(m_dir.path()));
        QVERIFY(!plain.hasExtraHardLinks());
        // A hard link needs a new name on the same file system. The check after it uses the same
        // World object, so the link count has to be looked up at the time of the call.
        QVERIFY(::link(QFile::encodeName(path + "/level.dat").constData(),
                       QFile::encodeName(m_dir.path() + "/hard-" + QString::number(m_counter++)).constData()) == 0);
        QVERIFY(plain.hasExtraHardLinks());
    }

    void resetIcon()
    {
        const QString path = makeWorldFolder(m_saves, "Icon", levelDat("x"));
        TestFiles::write(path + "/icon.png", "png");
        World world{ QFileInfo(path) };
        QVERIFY(world.resetIcon());
        QVERIFY(world.iconPath().isEmpty());
        QVERIFY(!QFileInfo::exists(path + "/icon.png"));
        // The icon is already gone, so a second reset reports false.
        QVERIFY(!world.resetIcon());
    }

private:
    // Deleted with everything in it when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_saves;
    // Makes unique names for items placed outside m_saves, in m_dir, which all tests share.
    int m_counter = 0;
};

QTEST_GUILESS_MAIN(WorldTest)
#include "WorldTest.moc"
