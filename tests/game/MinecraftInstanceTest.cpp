/*
 * Checks MinecraftInstance as a whole: the folders it derives, the content models it creates on
 * demand, its class path, its settings and how the instance list builds it. The tests write files
 * into an instance folder, make the instance from it and compare its answers with the disk. Much
 * here depends on order, because models are made on first request and instance settings are
 * registered on first use. What a test changes before or after that moment decides the result.
 */
#include "GameFixtures.h"
#include "MetaFixture.h"
#include "support/FolderModelWait.h"
#include "support/WorldFixtures.h"

#include "content/DataPackFolderModel.h"
#include "content/ModFolderModel.h"
#include "content/ResourcePackFolderModel.h"
#include "content/ShaderPackFolderModel.h"
#include "content/TexturePackFolderModel.h"
#include "content/worlds/WorldList.h"
#include "core/settings/INISettingsObject.h"
#include "game/GameInstanceFactory.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "instances/InstanceList.h"
#include "platforms/Packwiz.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace game_fixtures;

namespace {

// Counts log lines that contain a text, for the lifetime of the guard.
class MessageCounter {
public:
    // The text and the count are static because a message handler is a plain function without an
    // object. Only one counter can therefore be in use at a time, and a new one starts again from
    // zero.
    explicit MessageCounter(const QString& text)
    {
        s_text = text;
        s_count = 0;
        m_previous = qInstallMessageHandler(&MessageCounter::handler);
    }
    // Puts back the handler that was active before, so later messages reach the test log again.
    ~MessageCounter() { qInstallMessageHandler(m_previous); }
    int count() const { return s_count; }

private:
    // Matching lines are counted and the rest dropped. Nothing is passed on to the previous
    // handler, so warnings are silent while a counter lives.
    static void handler(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        if (message.contains(s_text))
            ++s_count;
    }
    static inline QString s_text;
    static inline int s_count = 0;
    QtMessageHandler m_previous = nullptr;
};

}  // namespace

class MinecraftInstanceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<MetaServiceFixture> env;
    std::unique_ptr<INISettingsObject> global;
    QString folder;

    // The instance points to the global settings without owning them. Tests keep it in a local
    // variable, so it is gone before cleanup() destroys them.
    std::unique_ptr<MinecraftInstance> makeGameInstance(SettingsObject* globalSettings)
    {
        return makeInstance(globalSettings, folder);
    }

private slots:
    void init()
    {
        env = std::make_unique<MetaServiceFixture>();
        QVERIFY(env->ok());
        global = makeGlobalSettings(env->path() + "/global.cfg");
        // The folder starts with an empty component list. Tests that need a game version write
        // their own vrk-pack.json over it before they load.
        folder = makeInstanceFolder(env->path() + "/instances", "inst", componentFile({}));
    }

    // The global settings use a file in the environment's folder, so they go first.
    void cleanup()
    {
        global.reset();
        env.reset();
    }

    // The dotted folder is chosen only when it exists and the plain one does not. With neither or
    // both, the plain name wins.
    void gameRootFollowsExistingFolders_data()
    {
        QTest::addColumn<bool>("plain");
        QTest::addColumn<bool>("dotted");
        QTest::addColumn<QString>("expected");
        QTest::newRow("neither") << false << false << "minecraft";
        QTest::newRow("only .minecraft") << false << true << ".minecraft";
        QTest::newRow("only minecraft") << true << false << "minecraft";
        QTest::newRow("both") << true << true << "minecraft";
    }

    // The folders are created before the instance, then each derived path is compared with the
    // same root.
    void gameRootFollowsExistingFolders()
    {
        QFETCH(bool, plain);
        QFETCH(bool, dotted);
        QFETCH(QString, expected);
        if (plain)
            QVERIFY(QDir().mkpath(folder + "/minecraft"));
        if (dotted)
            QVERIFY(QDir().mkpath(folder + "/.minecraft"));
        auto instance = makeGameInstance(global.get());
        // With only .minecraft present, for example, the mods are expected in .minecraft/mods
        // inside the instance folder.
        const QString root = folder + "/" + expected;
        QCOMPARE(instance->gameRoot(), root);
        QCOMPARE(instance->modsRoot(), root + "/mods");
        QCOMPARE(instance->binRoot(), root + "/bin");
        QCOMPARE(instance->coreModsDir(), root + "/coremods");
        QCOMPARE(instance->nilModsDir(), root + "/nilmods");
        QCOMPARE(instance->resourcePacksDir(), root + "/resourcepacks");
        QCOMPARE(instance->texturePacksDir(), root + "/texturepacks");
        QCOMPARE(instance->shaderPacksDir(), root + "/shaderpacks");
        QCOMPARE(instance->configFolder(), root + "/config");
        QCOMPARE(instance->libDir(), root + "/lib");
        QCOMPARE(instance->savesDir(), root + "/saves");
        QCOMPARE(instance->resourcesDir(), root + "/resources");
        // The order counts here too: crash reports, then logs, then the game root itself.
        QCOMPARE(instance->logSearchPaths(), QStringList({ root + "/crash-reports", root + "/logs", root }));
        // Folders under the instance root are absolute and have no trailing separator.
        const QString absoluteRoot = QDir(folder).absolutePath();
        QCOMPARE(instance->getNativePath(), absoluteRoot + "/natives");
        QCOMPARE(instance->getLocalLibraryPath(), absoluteRoot + "/libraries");
        QCOMPARE(instance->jarModsDir(), absoluteRoot + "/jarmods");
        QCOMPARE(instance->jarModsFolder().absolutePath(), absoluteRoot + "/jarmods");
        QVERIFY(instance->canEdit());
        QVERIFY(instance->canExport());
    }

    // The game root is worked out again on each call, while a model keeps the folder it was made
    // with. After the plain folder appears, modsRoot() and the existing model therefore disagree.
    void gameRootSwitchesWhileModelsKeepTheirFolder()
    {
        QVERIFY(QDir().mkpath(folder + "/.minecraft"));
        auto instance = makeGameInstance(global.get());
        ModFolderModel* mods = instance->loaderModList();
        QCOMPARE(mods->dir().absolutePath(), folder + "/.minecraft/mods");

        QVERIFY(QDir().mkpath(folder + "/minecraft"));
        QCOMPARE(instance->modsRoot(), folder + "/minecraft/mods");
        // Asking again gives back the same model, not a new one for the new root.
        QCOMPARE(instance->loaderModList(), mods);
        QCOMPARE(mods->dir().absolutePath(), folder + "/.minecraft/mods");
    }

    // An empty setting falls back to datapacks in the game root, a relative one is joined to the
    // game root, and an absolute one is used as it is.
    void dataPackFolder_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << "" << "minecraft/datapacks";
        QTest::newRow("relative") << "shared/packs" << "minecraft/shared/packs";
        QTest::newRow("absolute") << "/srv/datapacks" << "/srv/datapacks";
    }

    void dataPackFolder()
    {
        QFETCH(QString, setting);
        QFETCH(QString, expected);
        auto instance = makeGameInstance(global.get());
        instance->settings()->set("GlobalDataPacksPath", setting);
        // A relative expectation is completed with the instance folder, so
        // "minecraft/shared/packs" becomes a full path, while "/srv/datapacks" is left alone.
        const QString wanted = expected.startsWith('/') ? expected : folder + "/" + expected;
        QCOMPARE(instance->dataPacksDir(), wanted);
    }

    void modelsAreMadeOnceWithTheirFolders()
    {
        auto instance = makeGameInstance(global.get());
        // Has to be on before the lists are requested; otherwise the last entry would be null.
        instance->settings()->set("GlobalDataPacksEnabled", true);
        const QList<ResourceFolderModel*> lists = instance->resourceLists();
        QCOMPARE(lists.size(), 7);
        for (ResourceFolderModel* model : lists)
            QVERIFY(model);
        // Callers may rely on the positions in this list, so the order is fixed here one by one.
        QCOMPARE(lists.at(0), instance->loaderModList());
        QCOMPARE(lists.at(1), instance->coreModList());
        QCOMPARE(lists.at(2), instance->nilModList());
        QCOMPARE(lists.at(3), instance->resourcePackList());
        QCOMPARE(lists.at(4), instance->texturePackList());
        QCOMPARE(lists.at(5), instance->shaderPackList());
        QCOMPARE(lists.at(6), instance->dataPackList());
        // The second call returns the same seven pointers, so the models are kept and not made
        // anew.
        QCOMPARE(instance->resourceLists(), lists);
        QCOMPARE(instance->worldList(), instance->worldList());
        QCOMPARE(instance->worldList()->dir().absolutePath(), folder + "/minecraft/saves");

        // Making a model creates its folder. The nilmods folder is the exception checked below:
        // its model exists, but the folder does not.
        for (const char* made : { "mods", "coremods", "resourcepacks", "texturepacks", "shaderpacks", "datapacks" })
            QVERIFY2(QFileInfo(folder + "/minecraft/" + made).isDir(), made);
        QVERIFY(!QFileInfo::exists(folder + "/minecraft/nilmods"));
        QCOMPARE(instance->loaderModList()->instance(), instance.get());
    }

    // The list keeps its seven places when data packs are off; the last one is a null pointer.
    // Code that walks through the list has to test for that.
    void dataPacksOffGiveNoModel()
    {
        auto instance = makeGameInstance(global.get());
        QVERIFY(!instance->dataPackList());
        const auto lists = instance->resourceLists();
        QCOMPARE(lists.size(), 7);
        QVERIFY(!lists.last());
        QVERIFY(!QFileInfo::exists(folder + "/minecraft/datapacks"));
    }

    // Both settings drop the current model. Afterwards a new one is made for an edited path, but
    // none while data packs are switched off.
    void dataPackModelIsDroppedOnSettingChange_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("remade");
        QTest::newRow("switched off") << "GlobalDataPacksEnabled" << QVariant(false) << false;
        QTest::newRow("path edited") << "GlobalDataPacksPath" << QVariant("elsewhere") << true;
    }

    void dataPackModelIsDroppedOnSettingChange()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(bool, remade);
        auto instance = makeGameInstance(global.get());
        instance->settings()->set("GlobalDataPacksEnabled", true);
        // A QPointer turns null when its object is deleted, which lets the test see the moment of
        // deletion without touching freed memory.
        QPointer<DataPackFolderModel> first = instance->dataPackList();
        QVERIFY(first);

        instance->settings()->set(key, value);
        // Released later, not at once: a view may still be using it.
        QVERIFY(first);
        // Deferred deletes are not run by ordinary event processing outside an event loop, so they
        // are sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);

        DataPackFolderModel* next = instance->dataPackList();
        // The next request decides anew: null after switching off, a new model after a path
        // change.
        QCOMPARE(bool(next), remade);
        if (remade)
            QCOMPARE(next->dir().absolutePath(), folder + "/minecraft/elsewhere");
    }

    // Content items are checked against the game version of the component list.
    void contentIsCheckedAgainstTheGameVersion_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("file");  // suffix of the items' names
        QTest::newRow("mods") << "mods" << ".jar";
        QTest::newRow("resource packs") << "resourcepacks" << ".zip";
        QTest::newRow("texture packs") << "texturepacks" << ".zip";
        QTest::newRow("shader packs") << "shaderpacks" << ".zip";
        QTest::newRow("data packs") << "datapacks" << ".zip";
    }

    // For each kind of content, two items are written with an index entry: one for 1.20.1 and one
    // for 1.21.11, the version in the component list. Only the first may be reported as having
    // issues.
    void contentIsCheckedAgainstTheGameVersion()
    {
        QFETCH(QString, list);
        QFETCH(QString, file);
        TestFiles::write(folder + "/vrk-pack.json",
                         componentFile({ component("net.minecraft", "1.21.11", { { "cachedVersion", "1.21.11" } }) }));
        auto instance = makeGameInstance(global.get());
        instance->settings()->set("GlobalDataPacksEnabled", true);
        // The game version comes from the component list, so the list has to be loaded before the
        // models judge their items.
        QVERIFY(bool(instance->getPackProfile()->load()));
        // Making the table requests all five models, which also creates the folders the items are
        // written to.
        const QHash<QString, ResourceFolderModel*> models{
            { "mods", instance->loaderModList() },           { "resourcepacks", instance->resourcePackList() },
            { "texturepacks", instance->texturePackList() }, { "shaderpacks", instance->shaderPackList() },
            { "datapacks", instance->dataPackList() },
        };
        ResourceFolderModel* model = models.value(list);
        QVERIFY(model);

        // One item made for another game version, one for this list's.
        const auto index = [&](const QString& name, const QString& gameVersion) {
            Packwiz::V1::Mod indexed;
            indexed.slug = name;
            indexed.name = name;
            indexed.filename = name + file;
            indexed.provider = ModPlatform::ResourceProvider::Modrinth;
            indexed.projectId = "P-" + name;
            indexed.fileId = "F-" + name;
            indexed.hashFormat = "sha1";
            indexed.hash = "00";
            indexed.url = QUrl("https://cdn.example/" + name + file);
            // The one field that differs in meaning between the two items; the rest is filler
            // derived from the name.
            indexed.mcVersions = { gameVersion };
            // A real pack of every kind, so that each item stays listed once parsed.
            const QString path = model->dir().filePath(name + file);
            if (list == "mods")
                TestFiles::write(path, "x");
            else if (!WorldFixtures::makeZip(path, { { "pack.mcmeta", R"({"pack":{"pack_format":75,"description":"x"}})" },
                                                     { "pack.txt", "x" },
                                                     { "shaders/final.fsh", "void main() {}" } }))
                return false;
            return Packwiz::V1::writeModMetadata(QDir(model->dir().filePath(".index")), indexed);
        };
        QVERIFY(index("old", "1.20.1"));
        QVERIFY(index("current", "1.21.11"));

        // Parsed as well: a pack that does not parse leaves the list.
        QVERIFY(FolderModelWait::settle(*model));
        QVERIFY(model->find("old" + file));
        // 1.20.1 is not 1.21.11, so this item is flagged; its counterpart below must not be.
        QVERIFY(model->find("old" + file)->hasIssues());
        QVERIFY(model->find("current" + file));
        QVERIFY(!model->find("current" + file)->hasIssues());
    }

    // Whether a model uses the metadata index is settled when the model is made. The mod list made
    // before the change keeps its index, and the core mod list, first requested after it, has
    // none.
    void modMetadataSettingAffectsLaterModels()
    {
        auto instance = makeGameInstance(global.get());
        QVERIFY(instance->loaderModList()->usesIndexForTests());
        global->set("ModMetadataDisabled", true);
        QVERIFY(instance->loaderModList()->usesIndexForTests());
        QVERIFY(!instance->coreModList()->usesIndexForTests());
    }

    void classPathAndNativeJars_data()
    {
        QTest::addColumn<bool>("withJarMod");
        QTest::newRow("plain") << false;
        QTest::newRow("jar mod") << true;
    }

    // Loads a patched game version with one ordinary library and one native library, then checks
    // which jar goes to which list, with and without a jar mod.
    void classPathAndNativeJars()
    {
        QFETCH(bool, withJarMod);
        QJsonObject game = MetaTree::minecraftVersion();
        // value() returns a copy, so the array is changed here and has to be inserted back into
        // the object below.
        QJsonArray libraries = game.value("libraries").toArray();
        // The "natives" entry maps the linux system to a classifier, so the expected jar name ends
        // in natives-linux.jar. The comparison at the end holds when the tests run on that
        // platform.
        libraries.append(QJsonObject{ { "name", "org.lwjgl:lwjgl-natives:3.3.3" },
                                      { "natives", QJsonObject{ { "linux", "natives-linux" } } } });
        game.insert("libraries", libraries);
        TestFiles::write(folder + "/patches/net.minecraft.json", QJsonDocument(game).toJson());
        TestFiles::write(folder + "/vrk-pack.json",
                         componentFile({ component("net.minecraft", "1.21.11", { { "cachedVersion", "1.21.11" } }) }));

        auto instance = makeGameInstance(global.get());
        // Native libraries are picked by the Java architecture of the settings.
        instance->registerInstanceSettings();
        PackProfile* components = instance->getPackProfile();
        QVERIFY(components->reload(Net::Mode::Offline));
        if (withJarMod) {
            TestFiles::write(env->path() + "/picked/extra.jar", "jar");
            // Installed after the reload, because a reload reads the component list from disk
            // again.
            components->installJarMods({ env->path() + "/picked/extra.jar" });
        }
        QCOMPARE(instance->mainClass(), QStringLiteral("net.minecraft.client.main.Main"));

        // The library cache is expected below the current working directory, not inside the
        // instance.
        const QString libs = QDir::current().absoluteFilePath("libraries");
        // With a jar mod the game is started from a combined minecraft.jar in the bin folder;
        // without one, the client jar is used straight from the cache.
        const QString mainJar = withJarMod ? QDir(instance->binRoot()).absoluteFilePath("minecraft.jar")
                                           : libs + "/com/mojang/minecraft/1.21.11/minecraft-1.21.11-client.jar";
        // The main jar comes last, and the native library is absent: it is reported by
        // nativeJars() instead.
        QCOMPARE(instance->classPath(),
                 QStringList({ libs + "/com/mojang/brigadier/1.3.10/brigadier-1.3.10.jar", mainJar }));
        QCOMPARE(instance->nativeJars(),
                 QStringList({ libs + "/org/lwjgl/lwjgl-natives/3.3.3/lwjgl-natives-3.3.3-natives-linux.jar" }));
    }

    // Follows single values through the override settings, which show the global value until their
    // gate is set, and the passthrough settings, which write to the global one.
    void settingsWithGlobalSettings()
    {
        auto instance = makeGameInstance(global.get());
        auto settings = instance->settings();
        // An override reads the global value until its gate is on.
        TestFiles::write(folder + "/instance.cfg", "name=inst\nMaxMemAlloc=1024\n");
        settings->reload();
        // The file holds 1024, but its gate is off, so the global 4096 is returned.
        QCOMPARE(settings->get("MaxMemAlloc").toInt(), 4096);
        settings->set("OverrideMemory", true);
        settings->set("MaxMemAlloc", 2048);
        QCOMPARE(settings->get("MaxMemAlloc").toInt(), 2048);
        // Writing with the gate on stays in the instance and leaves the global value alone.
        QCOMPARE(global->get("MaxMemAlloc").toInt(), 4096);
        settings->set("OverrideMemory", false);
        // Switching the gate off brings back the global value.
        QCOMPARE(settings->get("MaxMemAlloc").toInt(), 4096);

        // A passthrough write reaches the global setting.
        settings->set("JavaVersion", "17.0.2");
        QCOMPARE(global->get("JavaVersion").toString(), QStringLiteral("17.0.2"));

        // The Java group has two gates.
        settings->set("OverrideJavaArgs", true);
        settings->set("JvmArgs", "-Xss2m");
        QCOMPARE(settings->get("JvmArgs").toString(), QStringLiteral("-Xss2m"));
        // Opening the gate for the arguments must not open the one for the location, so the path
        // still shows the global "java".
        QCOMPARE(settings->get("JavaPath").toString(), QStringLiteral("java"));

        // This setting has no default, so an invalid value means that nothing was chosen. The ones
        // below do have defaults.
        QVERIFY(!settings->get("ExportRecommendedRAM").isValid());
        QCOMPARE(settings->get("ExportOptionalFiles").toBool(), true);
        QCOMPARE(settings->get("ExportVersion").toString(), QStringLiteral("1.0.0"));
        QCOMPARE(settings->get("ModDownloadLoaders").toString(), QStringLiteral("[]"));
        QCOMPARE(settings->get("UseLatestMinecraftVersionType").toString(), QStringLiteral("release"));

        // Parsed from the "17.0.2" written above, so the instance reads its version through the
        // same passthrough setting.
        QCOMPARE(instance->javaVersion().major(), 17);

        // The runtime context follows the Java settings.
        QCOMPARE(instance->runtimeContext().javaArchitecture, QStringLiteral("64"));
        QCOMPARE(instance->runtimeContext().javaRealArchitecture, QStringLiteral("amd64"));
    }

    // Without global settings there is nothing to override, so the settings that depend on them
    // are left out, and the others must still be registered.
    void settingsWithoutGlobalSettings()
    {
        auto instance = makeGameInstance(nullptr);
        // Started after the instance is made and before its settings are used. A count of 1 then
        // proves that registration runs on that first use.
        MessageCounter loaded("Instance-type specific settings were loaded!");
        auto settings = instance->settings();
        QCOMPARE(loaded.count(), 1);
        // These exist solely as overrides or passthroughs of global settings, so looking them up
        // gives null.
        for (const char* absent : { "JavaPath", "OverrideMemory", "MaxMemAlloc", "OverrideWindow", "Env" })
            QVERIFY2(!settings->getSetting(absent), absent);
        for (const char* present : { "OverrideJavaLocation", "AutomaticJava", "JoinServerOnLaunch",
                                     "GlobalDataPacksPath", "ModDownloadLoaders" })
            QVERIFY2(settings->getSetting(present), present);
        // The type is not written in this mode, and its default is empty.
        QCOMPARE(settings->get("InstanceType").toString(), QString());
        QVERIFY(instance->runtimeContext().javaArchitecture.isEmpty());
    }

    // The comparison is exact: "onesix" is rewritten to "OneSix", and a missing value is filled
    // in, but a matching one causes no write.
    void instanceTypeIsRewritten_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("written");
        QTest::newRow("missing") << QByteArray() << true;
        QTest::newRow("other letter case") << QByteArray("InstanceType=onesix\n") << true;
        QTest::newRow("already") << QByteArray("InstanceType=OneSix\n") << false;
    }

    void instanceTypeIsRewritten()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, written);
        // A stored uuid, so that nothing but the type is written.
        TestFiles::write(folder + "/instance.cfg", "name=inst\nuuid=0123456789abcdef0123456789abcdef\n" + stored);
        // Opened by the test itself so that the spy below is connected before the instance can
        // change anything.
        auto settings = std::make_shared<INISettingsObject>(folder + "/instance.cfg");
        QSignalSpy changed(settings.get(), &SettingsObject::SettingChanged);
        MinecraftInstance instance(global.get(), settings, folder);
        instance.registerInstanceSettings();
        QCOMPARE(settings->get("InstanceType").toString(), QStringLiteral("OneSix"));
        // One change signal when the type was missing or spelled differently, none when it was
        // already right.
        QCOMPARE(changed.count(), written ? 1 : 0);
        // Read from the file, so the value has to be stored at once and not just held in memory.
        QVERIFY(TestFiles::read(folder + "/instance.cfg").contains("InstanceType=OneSix"));
    }

    // Calling registration again must be harmless. The architecture is changed in between, so a
    // repeated run would show as "32" in the runtime context.
    void secondRegistrationDoesNothing()
    {
        auto instance = makeGameInstance(global.get());
        instance->registerInstanceSettings();
        global->set("JavaArchitecture", "32");
        // Created after the first registration, so that one is not counted.
        MessageCounter loaded("Instance-type specific settings were loaded!");
        instance->registerInstanceSettings();
        instance->settings();
        QCOMPARE(loaded.count(), 0);
        // No second runtime context update either.
        QCOMPARE(instance->runtimeContext().javaArchitecture, QStringLiteral("64"));
    }

    // init() has already made one instance folder, so together with "second" the list finds two.
    void factoryBuildsGameInstances()
    {
        const QString root = env->path() + "/instances";
        makeInstanceFolder(root, "second", componentFile({ component("net.minecraft", "1.21.11") }));
        InstanceList list(global.get(), { root });
        // Set before loadList(), which uses the factory to build the objects.
        list.setInstanceFactory(gameInstanceFactory());
        list.loadList();
        QCOMPARE(list.count(), 2);
        for (int row = 0; row < list.count(); ++row) {
            // The list hands out a general instance type; the cast gives null if something other
            // than a game instance was built.
            auto* instance = qobject_cast<MinecraftInstance*>(list.at(row));
            QVERIFY(instance);
            QVERIFY(instance->getPackProfile());
        }
    }

    // Listing instances reads their settings files and writes none: a file
    // without the type keeps it missing until the instance's own settings
    // are first used.
    void listingLeavesSettingsFilesAlone_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("typed") << QByteArray("InstanceType=OneSix\n");
        QTest::newRow("untyped") << QByteArray();
    }

    void listingLeavesSettingsFilesAlone()
    {
        QFETCH(QByteArray, stored);
        const QString path = folder + "/instance.cfg";
        const QByteArray content = "name=inst\nuuid=0123456789abcdef0123456789abcdef\n" + stored;
        TestFiles::write(path, content);
        // An hour in the past, so that even a rewrite with identical content would show as a newer
        // modification time.
        const QDateTime written = QDateTime::currentDateTime().addSecs(-3600);
        {
            QFile file(path);
            // The file has to be open for its time to be set. The enclosing block closes it before
            // the list starts reading.
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(written, QFileDevice::FileModificationTime));
        }
        InstanceList list(global.get(), { env->path() + "/instances" });
        list.setInstanceFactory(gameInstanceFactory());
        list.loadList();
        QCOMPARE(list.count(), 1);
        // What loading queued for the next turn of the event loop runs here.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(TestFiles::read(path), content);
        // Compared in whole seconds, because a file system may not keep the fraction.
        QCOMPARE(QFileInfo(path).lastModified().toSecsSinceEpoch(), written.toSecsSinceEpoch());

        // The first use still registers them, and the type is stored then.
        list.at(0)->settings();
        // Holds in both rows: the typed file had the value from the start, and the untyped one
        // gets it now.
        QVERIFY(TestFiles::read(path).contains("InstanceType=OneSix"));
    }
};

QTEST_GUILESS_MAIN(MinecraftInstanceTest)
#include "MinecraftInstanceTest.moc"
