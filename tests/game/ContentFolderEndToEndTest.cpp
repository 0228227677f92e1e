/*
 * Drives a mods folder on disk and checks what its model shows once the file watcher has caught
 * up. Both tests build an instance, start watching, write a small Fabric jar and wait until the
 * model has parsed it. One then writes a metadata record and expects the provider column to
 * change, and the other disables the mod and deletes it. All files, the trash included, lie under
 * one temporary directory shared by the whole run, so each case uses its own instance folder and
 * settings file or name.
 */
#include "game/GameFixtures.h"

#include "content/Mod.h"
#include "content/ModFolderModel.h"
#include "core/archives/ArchiveWriter.h"
#include "platforms/Packwiz.h"
#include "support/FolderModelWait.h"

#include <QAbstractItemModelTester>
#include <QDirIterator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// A game instance's mods folder seen through its model: a Fabric jar copied
// into the watched folder lists with its details, disabling renames it and
// deleting moves it to the trash.
class ContentFolderEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // The && chain stops at the first failure, so close() is reached only when every entry was
    // added, and true means a finished archive. The manifest declares two dependencies,
    // fabricloader and fabric-api, which matters for the dependency check in
    // copiedJarListsTogglesAndTrashes().
    static bool writeFabricJar(const QString& path)
    {
        VRKZip::ArchiveWriter writer(path);
        return writer.open()
            && writer.addFile("META-INF/MANIFEST.MF", QByteArray("Manifest-Version: 1.0\n"))
            && writer.addFile("com/example/Example.class", QByteArray(64, 'c'))
            && writer.addFile("fabric.mod.json",
                              QByteArray(R"({"schemaVersion":1,"id":"example","version":"1.2.3","name":"Example Mod",)"
                              R"("authors":["Alex"],"depends":{"fabricloader":">=0.15","fabric-api":"*"}})"))
            && writer.close();
    }

    // Waits until the model lists only the jar and has read its metadata.
    static Mod* waitForParsedMod(ModFolderModel* model, const QString& fileName)
    {
        // A row can appear before its details are read, so being listed is not enough: no parse
        // may be outstanding and the item must be valid. After 20 seconds without that the result
        // is null, which callers have to check. The returned bare pointer does not keep the mod
        // alive, so it must not be used after its row is removed.
        const bool listed = QTest::qWaitFor(
            [&] {
                auto item = model->find(fileName);
                return item && model->rowCount() == 1 && !model->hasOutstandingParseTasks() && item->valid();
            },
            20000);
        return listed ? static_cast<Mod*>(model->find(fileName).get()) : nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // On Linux the trash lies under XDG_DATA_HOME, so this must be set before anything is
        // deleted. The trash check later looks in this same xdg folder.
        qputenv("XDG_DATA_HOME", m_dir.filePath("xdg").toUtf8());
    }

    // As the content library installs: the jar lands first, its record in
    // the index folder after the scan the jar caused. The row then shows the
    // record's provider without a restart, whether the index folder was there
    // before watching began or is made by this install.
    void recordWrittenAfterTheJarShowsItsProvider_data()
    {
        QTest::addColumn<bool>("indexBefore");
        QTest::newRow("index folder there") << true;
        QTest::newRow("index folder made later") << false;
    }

    void recordWrittenAfterTheJarShowsItsProvider()
    {
        QFETCH(bool, indexBefore);
        // The settings are declared before the instance and so are destroyed after it, which
        // matters because the instance is given only a bare pointer to them.
        auto global = game_fixtures::makeGlobalSettings(m_dir.filePath("global-records.cfg"));
        // The flag becomes part of the name, giving records-1 and records-0. Both rows share
        // m_dir, and without separate folders the second would find the jar and index left by the
        // first.
        const QString folder = game_fixtures::makeInstanceFolder(m_dir.filePath("instances"),
                                                                 QStringLiteral("records-%1").arg(indexBefore),
                                                                 game_fixtures::componentFile({}));
        auto instance = game_fixtures::makeInstance(global.get(), folder);
        ModFolderModel* mods = instance->loaderModList();
        QVERIFY(QDir().mkpath(instance->modsRoot()));
        if (indexBefore)
            QVERIFY(QDir().mkpath(mods->indexDir().absolutePath()));
        QVERIFY(mods->startWatching());

        QVERIFY(writeFabricJar(instance->modsRoot() + "/example.jar"));
        Mod* mod = waitForParsedMod(mods, "example.jar");
        QVERIFY(mod);
        // The header is compared first, so that reordered columns fail here with a clear message
        // instead of in the value checks. "Unknown" is the starting state that makes the later
        // change to "Modrinth" meaningful.
        const int providerColumn = 4;
        QCOMPARE(mods->headerData(providerColumn, Qt::Horizontal).toString(), QStringLiteral("Provider"));
        QCOMPARE(mods->data(mods->index(0, providerColumn)).toString(), QStringLiteral("Unknown"));
        if (!indexBefore) {
            // The folder appears first and is scanned on its own.
            QSignalSpy scanned(mods, &ResourceFolderModel::updateFinished);
            // The spy exists before the folder is made, so the scan it triggers cannot be missed.
            // Waiting for that scan to end ensures the record is written into a folder the model
            // has already seen.
            QVERIFY(QDir().mkpath(mods->indexDir().absolutePath()));
            QVERIFY(scanned.wait(20000));
        }

        Packwiz::V1::Mod record;
        record.slug = "example";
        record.name = "Example Mod";
        // This is the name of the jar already in the mods folder, so the record describes the row
        // on show.
        record.filename = "example.jar";
        record.mode = "url";
        record.url = QUrl("https://cdn.modrinth.com/data/AbCd1234/versions/v1/example.jar");
        record.hashFormat = "sha512";
        // 128 hex digits is the length of a SHA-512 digest. It is written out, not computed from
        // the jar.
        record.hash = QString(128, 'a');
        record.provider = ModPlatform::ResourceProvider::Modrinth;
        record.projectId = "AbCd1234";
        record.fileId = "v1";
        QVERIFY(Packwiz::V1::writeModMetadata(mods->indexDir(), record));
        // The macro keeps processing events while it polls, which lets the watcher's notice and
        // the rescan arrive. Nothing here asks the model to refresh.
        QTRY_COMPARE_WITH_TIMEOUT(mods->data(mods->index(0, providerColumn)).toString(), QStringLiteral("Modrinth"), 20000);
        mods->stopWatching();
    }

    void copiedJarListsTogglesAndTrashes()
    {
        auto global = game_fixtures::makeGlobalSettings(m_dir.filePath("global.cfg"));
        const QString folder = game_fixtures::makeInstanceFolder(m_dir.filePath("instances"), "inst",
                                                                 game_fixtures::componentFile({}));
        auto instance = game_fixtures::makeInstance(global.get(), folder);
        ModFolderModel* mods = instance->loaderModList();
        QVERIFY(mods);
        // The tester checks the model's signals and indexes as rows come and go, and reports a
        // breach as a test failure. Being declared after the instance, it is destroyed before the
        // model it observes.
        QAbstractItemModelTester tester(mods, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(mods->startWatching());

        const QString source = m_dir.filePath("download/example.jar");
        QVERIFY(QDir().mkpath(QFileInfo(source).path()));
        QVERIFY(writeFabricJar(source));
        QVERIFY(QDir().mkpath(instance->modsRoot()));
        const QString installed = instance->modsRoot() + "/example.jar";
        QVERIFY(QFile::copy(source, installed));

        Mod* mod = waitForParsedMod(mods, "example.jar");
        QVERIFY(mod);
        QCOMPARE(mod->name(), QStringLiteral("Example Mod"));
        QCOMPARE(mod->version(), QStringLiteral("1.2.3"));
        QCOMPARE(mod->authors(), QStringList{"Alex"});
        // The jar also depends on fabricloader, yet only fabric-api is expected: the loader itself
        // does not count as a mod dependency.
        QCOMPARE(mod->details().dependencies, QStringList{"fabric-api"});
        QVERIFY(mod->enabled());
        QCOMPARE(mods->data(mods->index(0, 1)).toString(), QStringLiteral("Example Mod"));

        // The rename is checked straight after the call with no wait, so it must be complete when
        // setResourceEnabled() returns. Indexes are fetched anew for each step, since a plain
        // QModelIndex may go stale when the model changes.
        QVERIFY(mods->setResourceEnabled({mods->index(0, 0)}, EnableAction::DISABLE));
        QVERIFY(!QFileInfo::exists(installed));
        QVERIFY(QFileInfo::exists(installed + ".disabled"));
        QCOMPARE(mods->data(mods->index(0, 0), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

        QVERIFY(FolderModelWait::deleted(*mods, {mods->index(0, 0)}));
        QVERIFY(!QFileInfo::exists(installed + ".disabled"));
        // The mod was disabled before deletion, so the trash must hold it under its .disabled
        // name. hasNext() is checked first because next() has no entry to give in an empty folder.
        QDirIterator trash(m_dir.filePath("xdg/Trash/files"), QDir::Files);
        QVERIFY(trash.hasNext());
        QCOMPARE(QFileInfo(trash.next()).fileName(), QStringLiteral("example.jar.disabled"));
        // The file is gone by now, but the row may go only with a later scan, hence the wait.
        QVERIFY(QTest::qWaitFor([&] { return mods->rowCount() == 0; }, 20000));
        mods->stopWatching();
    }
};

QTEST_MAIN(ContentFolderEndToEndTest)
#include "ContentFolderEndToEndTest.moc"
