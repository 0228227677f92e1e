/*
 * Runs single steps of the ATLauncher install task, each on a task that is started but does
 * nothing by itself. startedTask() gives it a staging folder, parent settings and a manifest built
 * in the test; instanceFor() adds a game instance with an empty component list on the same folder.
 * A test then calls one step and reads the result from the patch files, the component list, the
 * failed signal or the game folder. A fresh fixture with a served metadata tree is made for every
 * row.
 */
#include "AtlInstallFixtures.h"

#include "core/settings/INISettingsObject.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "meta/MetaIndex.h"

#include <QSettings>

using namespace atl_fixtures;
using namespace ATLauncher;

namespace {

// The install task held running without doing anything, so each step can be run alone.
class SteppedTask : public PackInstallTask {
public:
    using PackInstallTask::PackInstallTask;

protected:
    // start() still puts the task into its running state, so a step can report failure through the
    // failed signal without a whole install going on around it.
    void executeTask() override {}
};

// The requirement is passed in whole because the rows depend on its form: "equals" and "suggests"
// for a game version are treated differently.
QJsonObject forgeVersion(const QString& version, const QString& time, const QJsonObject& requirement)
{
    return { { "formatVersion", 1 }, { "uid", "net.minecraftforge" }, { "version", version }, { "name", "Forge" },
             { "type", "release" }, { "releaseTime", time }, { "requires", QJsonArray{ requirement } } };
}

// The Forge versions are chosen so that each rule picks a different one. For 1.12.2 the newest,
// 14.23.5.2860, is not recommended and the older 14.23.5.2847 is. 14.23.4.2705 only suggests
// 1.7.10, and 13.20.1.2588 is the single version for 1.11.2.
MetaTree loaderTree()
{
    MetaTree tree = MetaTree::game();
    tree.addVersion(forgeVersion("14.23.5.2860", "2021-01-04T00:00:00Z", { { "uid", "net.minecraft" }, { "equals", "1.12.2" } }),
                    { { "recommended", false } });
    tree.addVersion(forgeVersion("14.23.5.2847", "2021-01-03T00:00:00Z", { { "uid", "net.minecraft" }, { "equals", "1.12.2" } }),
                    { { "recommended", true } });
    tree.addVersion(forgeVersion("14.23.4.2705", "2021-01-02T00:00:00Z", { { "uid", "net.minecraft" }, { "suggests", "1.7.10" } }),
                    { { "recommended", true } });
    tree.addVersion(forgeVersion("13.20.1.2588", "2021-01-01T00:00:00Z", { { "uid", "net.minecraft" }, { "equals", "1.11.2" } }),
                    { { "recommended", true } });
    tree.addVersion({ { "formatVersion", 1 }, { "uid", "com.mumfrey.liteloader" }, { "version", "1.8" },
                      { "name", "LiteLoader" }, { "releaseTime", "2015-01-01T00:00:00Z" } });
    return tree;
}

// Builds the game version in memory with its data already set, so a step can read its libraries
// without a metadata download.
Meta::Version::Ptr gameWithLibraries(const QStringList& names)
{
    auto version = std::make_shared<Meta::Version>("net.minecraft", "1.21.11");
    auto file = VersionFile::Ptr::create();
    for (const QString& name : names)
        file->libraries.append(Library::Ptr::create(name));
    version->setData(file);
    return version;
}

// The download type is kept twice, parsed and as text, because the failure message quotes the text
// as the manifest wrote it. The default checksum has the 32 hexadecimal digits that the library
// step demands.
ManifestLibrary library(const QString& file, const QString& md5 = "0123456789abcdef0123456789abcdef",
                        const QString& download = "server", const QString& server = {})
{
    return { "libs/" + file, file, server, md5, parseDownloadType(download), download };
}

}  // namespace

class PackInstallStepsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AtlInstallFixture> m_f;
    // Lives in the test object and not in the fixture, so it keeps counting across rows and no two
    // tasks share a staging folder name.
    int m_counter = 0;

    // The staging path and the parent settings are set before start(). The manifest is put in
    // directly afterwards, in place of the download and parsing that a full install would do.
    std::unique_ptr<SteppedTask> startedTask(const PackManifest& manifest)
    {
        auto task = std::make_unique<SteppedTask>(new ForwardingUser(&m_f->user), "My Pack", "2.0");
        const QString staging = m_f->path("staging-" + QString::number(++m_counter));
        QDir().mkpath(staging + "/minecraft");
        task->setStagingPath(staging);
        task->setParentSettings(m_f->global.get());
        task->start();
        PackInstallTask& base = *task;
        base.packManifest = manifest;
        return task;
    }

    // The QVERIFY returns only from this helper; the calling test goes on, although it is then
    // marked as failed.
    void loadList(const QString& uid)
    {
        Task::Ptr load = Meta::MetaEnvironment::get()->metadataIndex()->get(uid)->getLoadTask();
        QSignalSpy finished(load.get(), &Task::finished);
        load->start();
        QVERIFY(load->isFinished() || finished.wait(10000));
    }

    // A game instance on the task's staging folder.
    std::unique_ptr<MinecraftInstance> instanceFor(PackInstallTask& task)
    {
        // The settings file is instance.cfg inside the staging folder, the same file that
        // patchFailures looks for.
        auto settings = std::make_shared<INISettingsObject>(task.stagingPath() + "/instance.cfg");
        auto instance = std::make_unique<MinecraftInstance>(m_f->global.get(), settings, task.stagingPath());
        // Starts with no components, so a later rowCount() is exactly the number that the step
        // added.
        instance->getPackProfile()->startFromScratch();
        return instance;
    }

    // Gives an empty object for no patch as well as for more than one. A filled object therefore
    // proves that there was exactly one patch file.
    static QJsonObject onlyPatch(const QString& root)
    {
        const QStringList patches = QDir(root + "/patches").entryList({ "*.json" }, QDir::Files);
        if (patches.size() != 1)
            return {};
        return QJsonDocument::fromJson(fixtures::readFile(root + "/patches/" + patches[0])).object();
    }

private slots:
    void init()
    {
        m_f = std::make_unique<AtlInstallFixture>();
        QVERIFY(m_f->ok());
        // Every row gets a new server, so the tree has to be served again each time.
        loaderTree().serve(m_f->server());
    }

    void cleanup() { m_f.reset(); }

    void libraryMavenName_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("name");
        // The folders of the server path are read from the end: the file name is dropped,
        // 1.12.2-14.23.5.2847 is the version, forge the artifact, and net/minecraftforge becomes
        // the group net.minecraftforge. The file "forge.jar" plays no part here.
        QTest::newRow("forge from server path")
            << "forge.jar" << "net/minecraftforge/forge/1.12.2-14.23.5.2847/forge-1.12.2-14.23.5.2847.jar"
            << "net.minecraftforge:forge:1.12.2-14.23.5.2847";
        QTest::newRow("asm from server path") << "x.jar" << "org/ow2/asm/asm-all/5.0.3/asm-all-5.0.3.jar"
                                              << "org.ow2.asm:asm-all:5.0.3";
        // In a/b/c.jar, b is the version and only a is left, so it serves as both group and
        // artifact.
        QTest::newRow("one segment is group and artifact") << "x.jar" << "a/b/c.jar" << "a:a:b";
        // a/b.jar has a single folder, too few for a version and an artifact, so the name is taken
        // from the file instead.
        QTest::newRow("short server path uses the file") << "guava-17.0.jar" << "a/b.jar" << "com.google.guava:guava:17.0";
        QTest::newRow("guava") << "guava-17.0.jar" << "" << "com.google.guava:guava:17.0";
        QTest::newRow("commons-lang3") << "commons-lang3-3.5.jar" << "" << "org.apache.commons:commons-lang3:3.5";
        // A file name that is not recognised gets the checksum as its artifact and the fixed
        // version 1. The 1.0 in the file name is not used.
        QTest::newRow("other") << "other-1.0.jar" << "" << "org.zentrik.atlauncher:0123456789abcdef0123456789abcdef:1";
        QTest::newRow("no dash") << "plain.jar" << "" << "org.zentrik.atlauncher:0123456789abcdef0123456789abcdef:1";
    }

    void libraryMavenName()
    {
        QFETCH(QString, file);
        QFETCH(QString, server);
        QTEST(PackInstallTask::libraryMavenName(library(file, "0123456789abcdef0123456789abcdef", "server", server)),
              "name");
    }

    void resolveLoaderVersion_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QString>("minecraft");
        QTest::addColumn<QString>("fixedVersion");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("reason");

        // Both 1.12.2 versions qualify and 14.23.5.2860 has the later release time; that it is not
        // recommended does not matter for this flag.
        QTest::newRow("forge latest") << "forge" << "latest" << "1.12.2" << "" << "14.23.5.2860" << "";
        QTest::newRow("forge recommended") << "forge" << "recommended" << "1.12.2" << "" << "14.23.5.2847" << "";
        QTest::newRow("recommended wins over latest") << "forge" << "latest recommended" << "1.12.2" << ""
                                                      << "14.23.5.2847" << "";
        // 14.23.4.2705 names 1.7.10 only under "suggests", which is not enough, so no version is
        // left and the step fails.
        QTest::newRow("suggests does not match") << "forge" << "latest" << "1.7.10" << "" << ""
                                                 << "Failed to find version for forge loader";
        // A recommended version settles the matter without asking the user, even with "choose"
        // set.
        QTest::newRow("recommended over choose") << "forge" << "recommended choose" << "1.11.2" << "" << "13.20.1.2588"
                                                 << "";
        // The fabric loader is found for 1.12.2 although none of the versions added above is a
        // fabric one; 0.18.1 comes from the basic game tree.
        QTest::newRow("fabric skips the game test") << "fabric" << "latest" << "1.12.2" << "" << "0.18.1" << "";
        // With no flag set the manifest's own version is handed on.
        QTest::newRow("fixed version") << "forge" << "" << "1.12.2" << "14.23.5.2847" << "14.23.5.2847" << "";
        QTest::newRow("nothing set") << "forge" << "" << "1.12.2" << "" << "" << "No loader version set for modpack!";
        // "picked" is not a version in the tree: the user's answer is passed on as it is given.
        QTest::newRow("choose asks") << "forge" << "choose" << "1.12.2" << "" << "picked" << "";
    }

    void resolveLoaderVersion()
    {
        QFETCH(QString, type);
        QFETCH(QString, flags);
        QFETCH(QString, minecraft);
        QFETCH(QString, fixedVersion);
        QFETCH(QString, reason);
        PackManifest manifest;
        manifest.minecraft = minecraft;
        manifest.loader.type = ModPlatform::modLoaderFromName(type);
        // The flags are looked up as substrings, so "latest recommended" switches on both.
        manifest.loader.latest = flags.contains("latest");
        manifest.loader.recommended = flags.contains("recommended");
        manifest.loader.choose = flags.contains("choose");
        manifest.loader.version = fixedVersion;
        const QString uid = type == "fabric" ? "net.fabricmc.fabric-loader" : "net.minecraftforge";
        // The step is expected to answer within the call, so the version list has to be loaded
        // before it.
        loadList(uid);
        m_f->user.versionAnswer = "picked";

        auto task = startedTask(manifest);
        QSignalSpy failed(task.get(), &Task::failed);
        QStringList results;
        task->resolveLoaderVersion(uid, [&results](const QString& version) { results << version; });
        // Answered once, here at once since the recorder answers at once.
        QCOMPARE(results.size(), 1);
        QTEST(results.first(), "result");
        // A failure shows in two ways: the callback still runs once, with an empty version, and
        // the task fails with the reason.
        QCOMPARE(failed.isEmpty() ? QString() : failed.at(0).at(0).toString(), reason);
        // Compares the whole flag text, so the row "recommended choose" expects that nobody was
        // asked.
        QCOMPARE(m_f->user.calls, flags == "choose" ? QStringList{ "version:net.minecraftforge:1.12.2" } : QStringList{});
    }

    void providedLibraries_data()
    {
        QTest::addColumn<QString>("provided");
        QTest::addColumn<bool>("kept");
        // The pack's library is guava 17.0. It is left out when the game lists the same library at
        // 17.0 or lower, here 15.0, and written when the game lists a higher one such as 21.0.
        QTest::newRow("older provided") << "com.google.guava:guava:15.0" << false;
        QTest::newRow("same provided") << "com.google.guava:guava:17.0" << false;
        QTest::newRow("newer provided") << "com.google.guava:guava:21.0" << true;
        // Only the same group, artifact and classifier count as the same library, so a provided
        // "sources" jar does not replace the plain one.
        QTest::newRow("other classifier") << "com.google.guava:guava:15.0:sources" << true;
        QTest::newRow("other artifact") << "com.google.guava:failureaccess:99" << true;
    }

    void providedLibraries()
    {
        QFETCH(QString, provided);
        QFETCH(bool, kept);
        PackManifest manifest;
        manifest.minecraft = "1.21.11";
        manifest.libraries = { library("guava-17.0.jar") };
        auto task = startedTask(manifest);
        PackInstallTask& base = *task;
        // Set before createLibrariesComponent(), which compares the pack's libraries with those of
        // this game version.
        base.minecraftVersion = gameWithLibraries({ provided });
        auto instance = instanceFor(*task);

        QVERIFY(task->createLibrariesComponent(task->stagingPath(), instance->getPackProfile()));
        const QJsonObject patch = onlyPatch(task->stagingPath());
        // With the single library left out there is nothing to write: no empty patch file appears
        // and no component is added.
        QCOMPARE(!patch.isEmpty(), kept);
        QCOMPARE(instance->getPackProfile()->rowCount(), kept ? 1 : 0);
        if (!kept)
            return;
        QCOMPARE(patch["name"].toString(), QStringLiteral("My Pack 2.0 (libraries)"));
        const QJsonObject entry = patch["libraries"].toArray().at(0).toObject();
        QCOMPARE(entry["name"].toString(), QStringLiteral("com.google.guava:guava:17.0"));
        // A library of type "server" gets its address from the download base and its own path,
        // here libs/guava-17.0.jar.
        QCOMPARE(entry["VRK-absoluteUrl"].toString(), m_f->url("libs/guava-17.0.jar").toString());
        // The checksum stays out of the patch, although the manifest has one for this library.
        QVERIFY(!entry.contains("md5"));
        QVERIFY(instance->getPackProfile()->getComponentAt(0)->getID().startsWith("org.zentrik.atlauncher."));
    }

    // Two libraries that take different ways: LiteLoader becomes a component to install, and the
    // direct download stays a library entry in the patch.
    void liteLoaderAndDownloadKinds()
    {
        PackManifest manifest;
        manifest.minecraft = "1.21.11";
        manifest.libraries = { library("liteloader-1.8.jar", "6e9028816027f53957bd8fcdfabae064"),
                               library("direct-1.0.jar", "11111111111111111111111111111111", "direct") };
        // For a direct download this address is written unchanged; the "libs/" path that the
        // helper made is replaced.
        manifest.libraries[1].url = "https://example.invalid/direct.jar";
        auto task = startedTask(manifest);
        auto instance = instanceFor(*task);
        QVERIFY(task->createLibrariesComponent(task->stagingPath(), instance->getPackProfile()));
        PackInstallTask& base = *task;
        QCOMPARE(base.componentsToInstall.keys(), QStringList{ "com.mumfrey.liteloader" });
        // 1.8 is the LiteLoader version that loaderTree() serves, so the component is a real entry
        // of the metadata and not just a name.
        QCOMPARE(base.componentsToInstall.value("com.mumfrey.liteloader")->descriptor(), QStringLiteral("1.8"));
        const QJsonArray libraries = onlyPatch(task->stagingPath())["libraries"].toArray();
        // Only the direct library is left, since LiteLoader must not be listed both as a component
        // and as a library.
        QCOMPARE(libraries.size(), 1);
        QCOMPARE(libraries[0]["name"].toString(),
                 QStringLiteral("org.zentrik.atlauncher:11111111111111111111111111111111:1"));
        QCOMPARE(libraries[0]["VRK-absoluteUrl"].toString(), QStringLiteral("https://example.invalid/direct.jar"));
    }

    void refusedLibraryFailsBeforeWriting_data()
    {
        QTest::addColumn<QString>("md5");
        QTest::addColumn<QString>("download");
        QTest::addColumn<QString>("reason");
        QTest::newRow("browser download") << "22222222222222222222222222222222" << "browser"
                                          << "Unknown or unsupported download type: browser";
        // The download types are case-sensitive: "server" is accepted, "Server" is not.
        QTest::newRow("unknown download") << "22222222222222222222222222222222" << "Server"
                                          << "Unknown or unsupported download type: Server";
        // The checksum can become the artifact part of a library's name, as libraryMavenName
        // shows, so anything but 32 hexadecimal digits is refused.
        QTest::newRow("md5 not a digest") << "../../../x" << "server"
                                          << "The MD5 checksum of b-1.0.jar is not 32 hexadecimal digits";
    }

    void refusedLibraryFailsBeforeWriting()
    {
        QFETCH(QString, md5);
        QFETCH(QString, download);
        PackManifest manifest;
        // The acceptable library comes first, so the test shows that a refusal of the second also
        // keeps the first from being written.
        manifest.libraries = { library("a-1.0.jar"), library("b-1.0.jar", md5, download) };
        auto task = startedTask(manifest);
        auto instance = instanceFor(*task);
        QSignalSpy failed(task.get(), &Task::failed);
        QVERIFY(!task->createLibrariesComponent(task->stagingPath(), instance->getPackProfile()));
        QTEST(failed.at(0).at(0).toString(), "reason");
        // Neither a patch file nor a component may remain, so a failed step leaves the instance as
        // it was.
        QVERIFY(QDir(task->stagingPath() + "/patches").isEmpty());
        QCOMPARE(instance->getPackProfile()->rowCount(), 0);
    }

    void packComponent_data()
    {
        QTest::addColumn<QString>("mainClass");
        QTest::addColumn<QString>("mainDepends");
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<QString>("providedTweaker");
        QTest::addColumn<QString>("patchMain");
        QTest::addColumn<QStringList>("tweakers");  // empty with no main class: no patch

        // Both spellings are read, the value after a space and after an equals sign, and the order
        // is kept. "--width 800" is not a tweaker and goes nowhere.
        QTest::newRow("tweak classes") << "" << "" << "--tweakClass p.One --tweakClass=p.Two --width 800" << ""
                                       << "" << QStringList{ "p.One", "p.Two" };
        // p.Two already comes with a component to install, so only p.One is written and the
        // tweaker is not loaded twice.
        QTest::newRow("provided tweaker skipped") << "" << "" << "--tweakClass p.One --tweakClass=p.Two --width 800"
                                                  << "p.Two" << "" << QStringList{ "p.One" };
        QTest::newRow("main class") << "a.Main" << "" << "" << "" << "a.Main" << QStringList{};
        // The main class counts only if the mod it depends on is in the manifest. The test lists
        // just "Core", so "Foo" drops it and no patch is written.
        QTest::newRow("main class depends on a missing mod") << "a.Main" << "Foo" << "" << "" << "" << QStringList{};
        QTest::newRow("main class depends on a listed mod") << "a.Main" << "Core" << "" << "" << "a.Main" << QStringList{};
        // Arguments without a tweak class leave nothing for the patch, so no file is made.
        QTest::newRow("other arguments dropped") << "" << "" << "--width 800" << "" << "" << QStringList{};
    }

    void packComponent()
    {
        QFETCH(QString, mainClass);
        QFETCH(QString, mainDepends);
        QFETCH(QString, arguments);
        QFETCH(QString, providedTweaker);
        QFETCH(QString, patchMain);
        QFETCH(QStringList, tweakers);
        PackManifest manifest;
        manifest.mainClass = { mainClass, mainDepends };
        manifest.extraArguments = { arguments, {} };
        VersionMod core;
        core.name = "Core";
        manifest.mods = { core };
        auto task = startedTask(manifest);
        // Stands for a loader chosen earlier in the install: tweakers are compared with those of
        // the versions in componentsToInstall, so it has to be there before the step runs.
        if (!providedTweaker.isEmpty()) {
            auto loader = std::make_shared<Meta::Version>("net.fabricmc.fabric-loader", "0.18.1");
            auto file = VersionFile::Ptr::create();
            file->addedTweakers = { providedTweaker };
            loader->setData(file);
            PackInstallTask& base = *task;
            base.componentsToInstall.insert("net.fabricmc.fabric-loader", loader);
        }
        auto instance = instanceFor(*task);
        QVERIFY(task->createPackComponent(task->stagingPath(), instance->getPackProfile()));
        const QJsonObject patch = onlyPatch(task->stagingPath());
        if (patchMain.isEmpty() && tweakers.isEmpty()) {
            QVERIFY(patch.isEmpty());
            return;
        }
        QCOMPARE(patch["name"].toString(), QStringLiteral("My Pack 2.0"));
        // In the tweaker rows the expected value is empty, which also fits a patch without the
        // key, because a missing JSON value reads as an empty string.
        QCOMPARE(patch["mainClass"].toString(), patchMain);
        QStringList written;
        for (const QJsonValue& value : patch["+tweakers"].toArray())
            written << value.toString();
        QCOMPARE(written, tweakers);
    }

    // Each row makes a different step the first to need the patch folder, so the reason tells
    // which step failed.
    void patchFailures_data()
    {
        QTest::addColumn<bool>("libraries");
        QTest::addColumn<QString>("reason");
        QTest::newRow("libraries patch") << true << "Failed to create libraries component";
        QTest::newRow("pack patch") << false << "Failed to create pack component";
    }

    void patchFailures()
    {
        QFETCH(bool, libraries);
        PackManifest manifest;
        manifest.minecraft = "1.21.11";
        // Set in both rows. When libraries are present as well, their step runs first and fails
        // before the pack component is tried.
        manifest.mainClass.mainClass = "a.Main";
        // Without a library that step has nothing to write and passes, so the blocked folder is
        // first met by the pack component.
        if (libraries)
            manifest.libraries = { library("other-1.0.jar") };
        auto task = startedTask(manifest);
        // A file where the patch folder belongs.
        fixtures::writeFile(task->stagingPath() + "/patches", "in the way");
        QSignalSpy failed(task.get(), &Task::failed);
        task->assemble();
        // A single failure means that assemble() stops at the first step that fails.
        QCOMPARE(failed.size(), 1);
        QTEST(failed.at(0).at(0).toString(), "reason");
        QSettings config(task->stagingPath() + "/instance.cfg", QSettings::IniFormat);
        // The instance settings are on disk by now, even though the assembly failed.
        QVERIFY(config.contains("InstanceType") || QFileInfo::exists(task->stagingPath() + "/instance.cfg"));
    }

    void folderForModType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("folder");
        QTest::newRow("root") << int(ModType::Root) << "";
        // Forge and plain jar mods share the jarmods folder.
        QTest::newRow("forge") << int(ModType::Forge) << "jarmods";
        QTest::newRow("jar") << int(ModType::Jar) << "jarmods";
        QTest::newRow("mods") << int(ModType::Mods) << "mods";
        QTest::newRow("flan") << int(ModType::Flan) << "Flan";
        // The folder carries the manifest's game version, which the test sets to 1.7.10.
        QTest::newRow("dependency") << int(ModType::Dependency) << "mods/1.7.10";
        QTest::newRow("ic2lib") << int(ModType::Ic2Lib) << "mods/ic2";
        QTest::newRow("denlib") << int(ModType::DenLib) << "mods/denlib";
        QTest::newRow("coremods") << int(ModType::Coremods) << "coremods";
        QTest::newRow("mcpc") << int(ModType::MCPC) << "";
        QTest::newRow("plugins") << int(ModType::Plugins) << "plugins";
        // An empty name means that the type has no folder of its own; the extract types and
        // Unknown get the same result as Root.
        QTest::newRow("extract") << int(ModType::Extract) << "";
        QTest::newRow("decomp") << int(ModType::Decomp) << "";
        QTest::newRow("texturepack") << int(ModType::TexturePack) << "texturepacks";
        QTest::newRow("resourcepack") << int(ModType::ResourcePack) << "resourcepacks";
        QTest::newRow("shaderpack") << int(ModType::ShaderPack) << "shaderpacks";
        QTest::newRow("texturepackextract") << int(ModType::TexturePackExtract) << "";
        QTest::newRow("resourcepackextract") << int(ModType::ResourcePackExtract) << "";
        QTest::newRow("millenaire") << int(ModType::Millenaire) << "";
        QTest::newRow("unknown") << int(ModType::Unknown) << "";
    }

    void folderForModType()
    {
        QFETCH(int, type);
        PackManifest manifest;
        manifest.minecraft = "1.7.10";
        auto task = startedTask(manifest);
        QTEST(task->folderForModType(static_cast<ModType>(type), "raw"), "folder");
    }

    // The expected trees list folders too, with a slash at the end, so a row also shows whether an
    // emptied folder is removed or stays.
    void removeExistingFiles_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QJsonObject>("rules");  // "keeps" and "deletes" as in the manifest
        QTest::addColumn<QStringList>("after");

        // Covers the cases of the built-in rules: files to delete directly in a folder and deeper
        // down, files to keep by name or by folder, a hidden file, and files outside the cleared
        // folders.
        const QStringList game{ "mods/a.jar", "mods/PortalGunSounds.pak", "mods/rei_minimap/map.dat",
                                "mods/VoxelMods/v.dat", "mods/VoxelModsExtra/x.dat", "mods/sub/deep/b.jar",
                                "mods/.hidden", "configs/c.cfg", "bin/old.jar", "config/NEI.cfg", "options.txt",
                                "servers.dat", "saves/world/level.dat" };
        // With no pack rules, a.jar, the deep b.jar, c.cfg and old.jar go. The top folders bin,
        // configs and mods stay even when empty, while the emptied mods/sub is removed.
        // VoxelModsExtra stays along with VoxelMods, and the hidden file is left alone.
        QTest::newRow("built-in rules")
            << game << QJsonObject{}
            << QStringList{ "bin/", "config/", "config/NEI.cfg", "configs/", "mods/", "mods/.hidden",
                            "mods/PortalGunSounds.pak", "mods/VoxelMods/", "mods/VoxelMods/v.dat", "mods/VoxelModsExtra/",
                            "mods/VoxelModsExtra/x.dat", "mods/rei_minimap/", "mods/rei_minimap/map.dat", "options.txt",
                            "saves/", "saves/world/", "saves/world/level.dat", "servers.dat" };
        // "%s%" stands for the path separator, so the target reads mods/sub/deep/keep.jar. Its
        // sibling goes, its parent folders stay because they still hold it, and the emptied
        // mods/sub/other is removed.
        QTest::newRow("kept file in a deleted subfolder")
            << QStringList{ "mods/sub/deep/keep.jar", "mods/sub/deep/gone.jar", "mods/sub/other/gone.jar" }
            << QJsonObject{ { "keeps", QJsonObject{ { "files", QJsonArray{ QJsonObject{ { "base", "root" },
                                                                                     { "target", "mods%s%sub%s%deep%s%keep.jar" } } } } } } }
            << QStringList{ "mods/", "mods/sub/", "mods/sub/deep/", "mods/sub/deep/keep.jar" };
        // config/a.cfg is named twice, once from the config base and once from the root, and the
        // second mention must not disturb the removal. For scripts the content goes and the folder
        // itself stays.
        QTest::newRow("pack rules, config base and duplicates")
            << QStringList{ "config/a.cfg", "config/b.cfg", "scripts/s.zs", "resources/r.png" }
            << QJsonObject{ { "deletes",
                              QJsonObject{ { "files", QJsonArray{ QJsonObject{ { "base", "config" }, { "target", "a.cfg" } },
                                                                  QJsonObject{ { "base", "root" }, { "target", "config%s%a.cfg" } } } },
                                           { "folders", QJsonArray{ QJsonObject{ { "base", "root" }, { "target", "scripts%s%" } } } } } } }
            << QStringList{ "config/", "config/b.cfg", "resources/", "resources/r.png", "scripts/" };
        // Bases are compared with their case. "Config" is not the config folder, so the rule works
        // from the root: a.cfg there is deleted and config/a.cfg stays.
        QTest::newRow("Config is not config")
            << QStringList{ "a.cfg", "config/a.cfg" }
            << QJsonObject{ { "deletes", QJsonObject{ { "files", QJsonArray{ QJsonObject{ { "base", "Config" },
                                                                                         { "target", "a.cfg" } } } } } } }
            << QStringList{ "config/", "config/a.cfg" };
        // From the game folder, the folder rule leads to the staging folder, where the canary file
        // lies. Rules that leave the game folder are skipped without an error.
        QTest::newRow("climbing rules are passed over")
            << QStringList{ "a.txt" }
            << QJsonObject{ { "deletes",
                              QJsonObject{ { "files", QJsonArray{ QJsonObject{ { "base", "root" }, { "target", "..%s%..%s%canary.txt" } } } },
                                           { "folders", QJsonArray{ QJsonObject{ { "base", "root" }, { "target", "..%s%" } } } } } } }
            << QStringList{ "a.txt" };
    }

    void removeExistingFiles()
    {
        QFETCH(QStringList, before);
        QFETCH(QJsonObject, rules);
        PackManifest manifest;
        // The version and the game version are the same for all rows; the row's "keeps" and
        // "deletes" are added beside them, so the rules pass through the real manifest parser.
        QJsonObject document{ { "version", "1" }, { "minecraft", "1.21.11" } };
        for (auto it = rules.begin(); it != rules.end(); ++it)
            document.insert(it.key(), it.value());
        QVERIFY(loadPackManifest(manifest, document));
        auto task = startedTask(manifest);
        const QString game = task->stagingPath() + "/minecraft";
        for (const QString& file : before)
            fixtures::writeFile(game + "/" + file, "x");
        // Lies next to the game folder, not in it, so it is lost only if the removal climbs out.
        const QString canary = task->stagingPath() + "/canary.txt";
        fixtures::writeFile(canary, "alive");

        task->removeExistingFiles();
        QTEST(TestFiles::tree(game), "after");
        QCOMPARE(fixtures::readFile(canary), QByteArray("alive"));
        QCOMPARE(task->getStatus(), QStringLiteral("Deleting existing files..."));
    }

    // Three links into another instance: the mods folder itself, a file in bin and a folder in
    // configs. The removal may take away a link but must never reach the files behind it.
    void removalLeavesLinkedFoldersWhole()
    {
        PackManifest manifest;
        auto task = startedTask(manifest);
        const QString game = task->stagingPath() + "/minecraft";
        const QString other = m_f->path("other-instance");
        fixtures::writeFile(other + "/mods/theirs.jar", "theirs");
        fixtures::writeFile(other + "/bin/theirs.jar", "theirs");
        fixtures::writeFile(game + "/configs/c.cfg", "x");
        // Here the folder to be cleared is itself a link. It is expected to stay in place with its
        // target's files untouched.
        QVERIFY(QFile::link(other + "/mods", game + "/mods"));
        QDir().mkpath(game + "/bin");
        QVERIFY(QFile::link(other + "/bin/theirs.jar", game + "/bin/link.jar"));
        // A linked folder inside a cleared one: it is removed as a link and not entered.
        QVERIFY(QFile::link(other + "/mods", game + "/configs/linked"));

        task->removeExistingFiles();
        QCOMPARE(fixtures::readFile(other + "/mods/theirs.jar"), QByteArray("theirs"));
        QCOMPARE(fixtures::readFile(other + "/bin/theirs.jar"), QByteArray("theirs"));
        QVERIFY(QFileInfo(game + "/mods").isSymLink());
        // Asks about the link itself, since exists() would follow it and tell about the file in
        // the other instance.
        QVERIFY(!QFileInfo(game + "/bin/link.jar").isSymLink());  // the link went, as a link
        QVERIFY(!QFileInfo(game + "/configs/linked").isSymLink());
        // An ordinary file beside the links still goes, so the removal did run in this folder.
        QVERIFY(!QFileInfo::exists(game + "/configs/c.cfg"));
    }
};

QTEST_GUILESS_MAIN(PackInstallStepsTest)
#include "PackInstallStepsTest.moc"
