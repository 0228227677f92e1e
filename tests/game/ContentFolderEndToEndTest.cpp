#include "game/GameFixtures.h"

#include "content/Mod.h"
#include "content/ModFolderModel.h"
#include "core/archives/ArchiveWriter.h"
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
        qputenv("XDG_DATA_HOME", m_dir.filePath("xdg").toUtf8());
    }

    void copiedJarListsTogglesAndTrashes()
    {
        auto global = game_fixtures::makeGlobalSettings(m_dir.filePath("global.cfg"));
        const QString folder = game_fixtures::makeInstanceFolder(m_dir.filePath("instances"), "inst",
                                                                 game_fixtures::componentFile({}));
        auto instance = game_fixtures::makeInstance(global.get(), folder);
        ModFolderModel* mods = instance->loaderModList();
        QVERIFY(mods);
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
        QCOMPARE(mod->details().dependencies, QStringList{"fabric-api"});
        QVERIFY(mod->enabled());
        QCOMPARE(mods->data(mods->index(0, 1)).toString(), QStringLiteral("Example Mod"));

        QVERIFY(mods->setResourceEnabled({mods->index(0, 0)}, EnableAction::DISABLE));
        QVERIFY(!QFileInfo::exists(installed));
        QVERIFY(QFileInfo::exists(installed + ".disabled"));
        QCOMPARE(mods->data(mods->index(0, 0), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

        QVERIFY(FolderModelWait::deleted(*mods, {mods->index(0, 0)}));
        QVERIFY(!QFileInfo::exists(installed + ".disabled"));
        QDirIterator trash(m_dir.filePath("xdg/Trash/files"), QDir::Files);
        QVERIFY(trash.hasNext());
        QCOMPARE(QFileInfo(trash.next()).fileName(), QStringLiteral("example.jar.disabled"));
        QVERIFY(QTest::qWaitFor([&] { return mods->rowCount() == 0; }, 20000));
        mods->stopWatching();
    }
};

QTEST_MAIN(ContentFolderEndToEndTest)
#include "ContentFolderEndToEndTest.moc"
