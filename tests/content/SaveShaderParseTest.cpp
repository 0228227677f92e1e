/*
 * Builds small archives and folders in a temporary directory and checks whether they are taken for
 * shader packs or world saves. The slots ending in _data fill rows that Qt Test hands to the slot
 * of the same name, which writes the input, runs a parse task or a utility call on it and compares
 * the outcome. Archive rows go through both the task and the matching validate(), so the two paths
 * have to agree. The temporary directory is shared by the whole class, so inputs are kept apart by
 * their names.
 */
#include "ContentFixtures.h"

#include "content/LocalShaderPackParseTask.h"
#include "content/LocalWorldSaveParseTask.h"
#include "content/ShaderPack.h"
#include "content/ShaderPackUtils.h"
#include "content/WorldSave.h"
#include "content/WorldSaveUtils.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using Fixture::file;
using Entries = ContentFixtures::Entries;

class SaveShaderParseTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;

    QString path(const QString& name) const { return m_tmp.filePath(name); }
    // Makes a tree from paths relative to its root and returns that root. Parent folders are made
    // before a file is written; for a bare level.dat the parent is ".", the root itself.
    QString makeFolder(const QString& name, const QStringList& files, const QStringList& folders = {})
    {
        const QString root = path(name);
        QDir().mkpath(root);
        for (const QString& folder : folders)
            QDir(root).mkpath(folder);
        for (const QString& f : files) {
            QDir(root).mkpath(QFileInfo(f).path());
            Fixture::writeFile(QDir(root).filePath(f), "x");
        }
        return root;
    }

private slots:
    void shaderArchive_data()
    {
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<bool>("isShaderPack");
        QTest::newRow("capital Shaders") << Entries{file("Shaders/final.fsh", "x")} << true;
        QTest::newRow("inside own folder") << Entries{file("MyPack/shaders/final.fsh", "x")} << true;
        QTest::newRow("folder entry only") << Entries{Fixture::folder("shaders/")} << true;
        QTest::newRow("shadersX") << Entries{file("shadersX/final.fsh", "x")} << false;
        QTest::newRow("nothing") << Entries{file("readme.txt", "x")} << false;
    }
    void shaderArchive()
    {
        QFETCH(Entries, entries);
        QFETCH(bool, isShaderPack);
        const QString zip = path(QStringLiteral("shader-%1.zip").arg(QTest::currentDataTag()));
        QVERIFY(Fixture::write(zip, entries));
        ShaderPack pack{QFileInfo(zip)};
        LocalShaderPackParseTask task(2, pack);
        QSignalSpy succeeded(&task, &Task::succeeded);
        QSignalSpy failed(&task, &Task::failed);
        // The spies are connected first, and the result is read straight after start() with no
        // event loop in between, so the task has to finish inside start().
        task.start();
        QCOMPARE(succeeded.size(), isShaderPack ? 1 : 0);
        // value(0) gives an empty list when the spy is empty, so a missing failure shows as a text
        // mismatch instead of an access past the end.
        if (!isShaderPack)
            QCOMPARE(failed.value(0).value(0).toString(), QStringLiteral("this is not a shader pack"));
        QCOMPARE(pack.valid(), isShaderPack);
        QCOMPARE(ShaderPackUtils::validate(QFileInfo(zip)), isShaderPack);
    }

    void shaderFolder()
    {
        // The first folder holds a directory called shaders, the second a plain file of that name;
        // the directory is what counts.
        QVERIFY(ShaderPackUtils::validate(QFileInfo(makeFolder("shader-dir", {}, {"shaders"}))));
        QVERIFY(!ShaderPackUtils::validate(QFileInfo(makeFolder("shader-file", {"shaders"}))));
    }

    void worldArchive_data()
    {
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("name");
        const int invalid = int(WorldSaveFormat::INVALID);
        QTest::newRow("single") << Entries{file("World/level.dat", "x"), file("World/region/r.mca", "x")}
                                << int(WorldSaveFormat::SINGLE) << "World";
        QTest::newRow("multi") << Entries{file("saves/World/level.dat", "x")} << int(WorldSaveFormat::MULTI) << "World";
        QTest::newRow("level.dat at top") << Entries{file("level.dat", "x")} << invalid << "";
        QTest::newRow("two deep") << Entries{file("World/region/level.dat", "x")} << invalid << "";
        QTest::newRow("capital name") << Entries{file("World/LEVEL.DAT", "x")} << invalid << "";
        // World/level.dat alone would be a SINGLE save, as in the first row. The saves folder
        // takes precedence even though it holds no world, so the result is INVALID.
        QTest::newRow("saves hides the top") << Entries{file("World/level.dat", "x"), file("saves/readme.txt", "x")} << invalid
                                             << "";
    }
    void worldArchive()
    {
        QFETCH(Entries, entries);
        QFETCH(int, format);
        QFETCH(QString, name);
        const QString zip = path(QStringLiteral("world-%1.zip").arg(QTest::currentDataTag()));
        QVERIFY(Fixture::write(zip, entries));
        WorldSave save{QFileInfo(zip)};
        LocalWorldSaveParseTask task(4, save);
        QSignalSpy failed(&task, &Task::failed);
        task.start();
        QCOMPARE(int(save.saveFormatForTests()), format);
        QCOMPARE(save.saveDirNameForTests(), name);
        QCOMPARE(failed.size(), format == int(WorldSaveFormat::INVALID) ? 1 : 0);
        if (!failed.isEmpty())
            QCOMPARE(failed.first().first().toString(), QStringLiteral("this is not a world"));
        QCOMPARE(WorldSaveUtils::validate(QFileInfo(zip)), format != int(WorldSaveFormat::INVALID));
    }

    void worldFolder_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("name");
        // A folder, unlike an archive, may hold level.dat at its top; the name is then ".", the
        // folder itself.
        QTest::newRow("level.dat directly") << QStringList{"level.dat"} << int(WorldSaveFormat::SINGLE) << ".";
        QTest::newRow("saves") << QStringList{"saves/World/level.dat"} << int(WorldSaveFormat::MULTI) << "World";
        // zworld holds a level.dat just as Alpha does in the next row, but the saves folder ends
        // the search although no world is in it.
        QTest::newRow("empty saves stops the search") << QStringList{"saves/readme.txt", "zworld/level.dat"}
                                                       << int(WorldSaveFormat::INVALID) << "";
        QTest::newRow("world folder") << QStringList{"Alpha/level.dat", "Beta/level.dat"} << int(WorldSaveFormat::SINGLE)
                                      << "Alpha";
    }
    void worldFolder()
    {
        QFETCH(QStringList, files);
        QFETCH(int, format);
        QFETCH(QString, name);
        const QString root = makeFolder(QStringLiteral("wf-%1").arg(QTest::currentDataTag()), files);
        WorldSave save{QFileInfo(root)};
        QCOMPARE(WorldSaveUtils::process(save), format != int(WorldSaveFormat::INVALID));
        QCOMPARE(int(save.saveFormatForTests()), format);
        QCOMPARE(save.saveDirNameForTests(), name);
    }

    // The searched folder's parent holds a level.dat: it is not part of the save.
    void parentIsNeverASave()
    {
        const QString parent = makeFolder("parent", {"level.dat"}, {"child/sub"});
        // child holds just the empty folder sub, so the nearest level.dat is one level up. A
        // search that followed ".." would take the parent's file for a hit.
        WorldSave save{QFileInfo(QDir(parent).filePath("child"))};
        QVERIFY(!WorldSaveUtils::process(save));
        QVERIFY(!WorldSaveUtils::findLevelDat(QDir(QDir(parent).filePath("child")), false).has_value());
    }

    void wrongLayout()
    {
        const QString single = path("world.ZIP");
        Fixture::writeFile(single, "x");
        // ignoreMessage must come before the call that logs, and the test also fails if the
        // warning does not turn up.
        QTest::ignoreMessage(QtWarningMsg, "Invalid type for world save parse task!");
        QVERIFY(!WorldSaveUtils::validate(QFileInfo(single)));
        QTest::ignoreMessage(QtWarningMsg, "Invalid type for shader pack parse task!");
        QVERIFY(!ShaderPackUtils::validate(QFileInfo(single)));
    }

    void abortAfterSuccess()
    {
        const QString zip = path("abort-world.zip");
        QVERIFY(Fixture::write(zip, {file("W/level.dat", "x")}));
        WorldSave save{QFileInfo(zip)};
        LocalWorldSaveParseTask task(0, save);
        QVERIFY(task.canAbort());
        // The abort comes before start(), yet start() still parses: save ends up valid while the
        // task reports aborted. The spy is made after abort(), so its count of 1 comes from
        // start().
        QVERIFY(task.abort());
        QSignalSpy aborted(&task, &Task::aborted);
        task.start();
        QCOMPARE(aborted.size(), 1);
        QVERIFY(save.valid());
    }
};

QTEST_MAIN(SaveShaderParseTest)
#include "SaveShaderParseTest.moc"
