/*
 * Plays modpack imports from a page of the new instance dialog to an instance on disk, with
 * loopback servers answering for the platforms. A case first lays down responses or files, then
 * opens a page in the dialog or in a bare container, makes its choice there and passes the dialog
 * to install(). That takes the creation task out, runs it through the instance list's staging and
 * reports the outcome, after which the case looks at the instance and its files. init() builds a
 * new environment for each case; cleanup() takes it apart in a fixed order, because parts of it
 * are lent out as plain pointers.
 */
#include "InstalledUiServices.h"
#include "modpacks/PackFixtures.h"

#include "InstalledUiServices.h"
#include "DialogAnswers.h"
#include "support/TestFiles.h"

#include "game/MinecraftInstance.h"
#include "instances/IconList.h"
#include "modpacks/ftb_app/FTBAppReaders.h"
#include "net/HttpMetaCache.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/dialogs/NewInstancePageMakers.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/pages/PageContainer.h"
#include "ui/pages/modplatform/ftb/FtbPage.h"
#include "ui/pages/modplatform/import/ImportPage.h"
#include "ui/pages/modplatform/import_ftb/ImportFTBPage.h"
#include "ui/pages/modplatform/legacy_ftb/Page.h"
#include "ui/pages/modplatform/technic/TechnicPage.h"

#include <QComboBox>
#include <QListView>
#include <QTreeView>

#include <functional>
#include <optional>

using namespace pack_fixtures;

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace importendtoendtest {

// A page without behaviour: it meets the page interface with an id, a name and a null icon. It
// sets no creation task, so a task taken from the dialog cannot have come from here.
class ImportEndToEndOtherPage : public QWidget, public BasePage {
public:
    QString id() const override { return "vanilla"; }
    QString displayName() const override { return "Custom"; }
    QIcon icon() const override { return {}; }
};

// The dialog's own list: a plain first page and the real import page.
struct DialogMakers : NewInstancePageMakers {
    QList<NewInstancePageMaker> makers() const override
    {
        // installedUiServices() is read inside the lambda, so at the moment a page is built and
        // not when this list is made. The services have to be in place before that.
        return { { "vanilla", [](NewInstanceDialog*) -> BasePage* { return new ImportEndToEndOtherPage; } },
                 { "import", [](NewInstanceDialog* d) -> BasePage* { return new ImportPage({ .files = installedUiServices().files }, d); } } };
    }
};

// With no pages in the dialog, nothing but the page in the host's container can set or clear the
// task that install() takes.
struct ImportEndToEndNoPages : NewInstancePageMakers {
    QList<NewInstancePageMaker> makers() const override { return {}; }
};

// A page the dialog does not list, in a plain container, handing its task
// to a dialog without pages of its own.
struct ImportEndToEndPageHost : BasePageProvider {
    // The member order matters. Members are destroyed from last to first, so the container goes
    // while the dialog that its page was given is still alive.
    NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
    std::function<BasePage*(NewInstanceDialog*)> make;
    std::unique_ptr<PageContainer> container;

    // The maker is stored before the body runs and the container is built in the body: the
    // container gets its page through getPages(), which needs both the maker and the dialog in
    // place.
    ImportEndToEndPageHost(const QString& id, std::function<BasePage*(NewInstanceDialog*)> maker) : make(std::move(maker))
    {
        container = std::make_unique<PageContainer>(this, id);
    }
    // Builds a new page on each call and keeps no pointer to it, so two calls give two pages
    // working on the same dialog.
    QList<BasePage*> getPages() override { return { make(&dialog) }; }
    QString dialogTitle() override { return "Pack"; }
    // Searches below the container by type and object name together. The result is null when
    // nothing has both, so the names used in the cases must follow those of the pages' widgets.
    template <class T>
    T* find(const char* name) const
    {
        return container->findChild<T*>(name);
    }
};

// Picks a top-level row by the text shown in column 0. The loop does not stop at a hit, so of two
// rows with the same text the later one ends up current; without a hit the current index stays as
// it was. The rows must be loaded already, which is why callers wait for the row count first.
void select(QAbstractItemView* view, const QString& name)
{
    for (int row = 0; row < view->model()->rowCount(); ++row)
        if (view->model()->index(row, 0).data().toString() == name)
            view->setCurrentIndex(view->model()->index(row, 0));
}

QByteArray json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson();
}

// A Technic "bin/modpack.jar" naming the game and the Fabric loader.
QByteArray technicPack(const QString& scratch)
{
    // The game version stands in inheritsFrom, the loader in a library name of the form
    // group:artifact:version, so net.fabricmc:fabric-loader:0.18.1 means loader 0.18.1.
    const QByteArray version = json({ { "inheritsFrom", "1.21.11" },
                                      { "libraries", QJsonArray{ QJsonObject{ { "name", "net.fabricmc:fabric-loader:0.18.1" } } } } });
    // The jar is an archive inside the pack archive and gets a scratch path of its own: with a
    // scratch of sky.zip the inner one uses sky.zip.jar, so the two zipBytes() calls do not work
    // on the same path.
    const QByteArray jar = zipBytes(scratch + ".jar", { Fixture::file("version.json", version) });
    return zipBytes(scratch, { Fixture::file("bin/modpack.jar", jar), Fixture::file("mods/t.jar", "t"),
                               Fixture::file("config/t.cfg", "t=1") });
}

}  // namespace importendtoendtest

using namespace importendtoendtest;

// Each platform's page hands its task to the new instance dialog; the task
// taken from the dialog runs through the instance list's staging with the
// launch gate as its check, against loopback fakes of the platforms.
class ImportEndToEndTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PackEnvironment> m_env;
    // The icon list and the cache are owned here and lent to m_env as plain pointers. cleanup()
    // sets those pointers to null before it destroys the objects.
    std::unique_ptr<IconList> m_icons;
    std::unique_ptr<HttpMetaCache> m_cache;
    DialogMakers m_dialogMakers;
    ImportEndToEndNoPages m_noPages;
    // The page makers in force. init() puts the empty list here; a case that works with the
    // dialog's own import page emplaces m_dialogMakers instead, which ends the earlier scope
    // before the new one begins. It has to do so before it constructs its dialog.
    std::optional<NewInstancePageMakers::Scoped> m_makers;
    // The working directory belongs to the whole process, so the one found at the start of a case
    // is kept here and put back at its end.
    QString m_previousFolder;

    void registerSetting(const QString& key, const QVariant& value)
    {
        // Registering fixes a default and is skipped for a key that is already there. The set()
        // after it runs either way, so the value holds whether or not the environment had
        // registered the key.
        if (!m_env->global->contains(key))
            m_env->global->registerSetting(key, value);
        m_env->global->set(key, value);
    }

    // Runs the dialog's task through staging, as the main window does.
    PackEnvironment::Run install(NewInstanceDialog& dialog)
    {
        // The task leaves the dialog here and belongs to the caller from now on. If the page
        // handed over nothing, the run counts as failed with the reason "no task", which the
        // callers print.
        InstanceTask* task = dialog.takeCreationTask();
        if (!task)
            return { false, false, "no task" };
        std::unique_ptr<Task> staging(m_env->list->wrapInstanceTask(task));
        // The spies are connected before start(), because a task may end inside start() and its
        // signals would then be missed.
        QSignalSpy finished(staging.get(), &Task::finished);
        QSignalSpy aborted(staging.get(), &Task::aborted);
        staging->start();
        // QSignalSpy::wait() waits for a further emission, so calling it after the task has
        // finished would sit out the full 30 seconds. Its result is not read: if the time runs
        // out, the values returned below describe the task as it stands at that point.
        if (finished.isEmpty())
            finished.wait(30000);
        return { staging->wasSuccessful(), !aborted.isEmpty(), staging->failReason() };
    }

    // The one committed instance, or null.
    MinecraftInstance* instance() const
    {
        // List and disk have to agree on one entry and one folder. A second folder without a list
        // entry gives null just as a failed import does, and qobject_cast gives null for an
        // instance of another class. Callers must check the pointer before passing it on, since
        // components() dereferences it.
        if (m_env->list->count() != 1 || m_env->instanceFolders().size() != 1)
            return nullptr;
        return qobject_cast<MinecraftInstance*>(m_env->list->at(0));
    }

    // Reads the uids from the pack file on disk and not from the loaded instance, so the result is
    // what was really written, in the order of the file. JSON that cannot be parsed gives an empty
    // list, and a component without a uid gives an empty string.
    static QStringList components(MinecraftInstance* instance)
    {
        QStringList uids;
        const QJsonObject file = QJsonDocument::fromJson(TestFiles::read(instance->instanceRoot() + "/vrk-pack.json")).object();
        for (const QJsonValue& component : file.value("components").toArray())
            uids << component["uid"].toString();
        return uids;
    }

    // Looks for presence alone: loader versions and further components do not matter, so packs
    // naming Fabric 0.18.1, 0.16.10 and 0.16.9 can share it. On a failure QVERIFY2 returns from
    // this helper, not from the case, which goes on with its next line.
    static void checkFabric(MinecraftInstance* instance)
    {
        const QStringList uids = components(instance);
        QVERIFY2(uids.contains("net.minecraft") && uids.contains("net.fabricmc.fabric-loader"), qPrintable(uids.join(',')));
    }

private slots:
    void init()
    {
        m_previousFolder = QDir::currentPath();
        m_env = std::make_unique<PackEnvironment>();
        // From here on relative paths resolve inside the environment's own folder instead of
        // wherever the test was started.
        QVERIFY(QDir::setCurrent(m_env->dir.path()));
        registerSetting("InstanceDir", m_env->root());
        registerSetting("AdditionalInstanceDirs", QStringList());
        registerSetting("LastUsedInstDirForNewInstance", QString());
        registerSetting("NewInstanceGeometry", QString());
        registerSetting("FTBAppInstancesPath", QString());
        registerSetting("TechnicClientID", QString());
        m_icons = std::make_unique<IconList>(QStringList{}, m_env->path("icons"));
        m_env->services.iconList = m_icons.get();
        m_cache = std::make_unique<HttpMetaCache>(m_env->path("metacache"));
        // Each base name is tied to a folder inside the environment, which keeps the cached
        // downloads of a case away from other cases and from the user's own cache.
        m_cache->addBase("FTBPacks", m_env->path("cache/FTBPacks"));
        m_cache->addBase("TechnicPacks", m_env->path("cache/TechnicPacks"));
        m_cache->addBase("general", m_env->path("cache/general"));
        m_env->net.cache = m_cache.get();
        // The cases register their responses under these prefixes: /ftb leads to /ftb/modpack/all,
        // /ftb2/ to /ftb2/static/modpacks.xml and /technic/ to /technic/trending. Only the first
        // is set without a trailing slash. A change here has to be matched in the setResponse()
        // calls.
        m_env->config.setAddress("FTB_API_BASE", m_env->cdn.url("/ftb").toString());
        m_env->config.setAddress("LEGACY_FTB_CDN_BASE", m_env->cdn.url("/ftb2/").toString());
        m_env->config.setAddress("TECHNIC_API_BASE", m_env->cdn.url("/technic/").toString());
        m_makers.emplace(&m_noPages);
        // homeFolder() gives access to a replaceable function, so this assignment outlasts the
        // case. The lambda reads m_env on each call, which is why cleanup() puts another one in
        // its place before m_env is destroyed.
        FTBImportAPP::homeFolder() = [this] { return m_env->path("home"); };
    }

    void cleanup()
    {
        // The case's frame is gone: no answer of it may run in this wait.
        // Jobs of pages already gone end on the servers' answers.
        QTest::qWait(50);
        // Objects handed to deleteLater() are deleted by these events. Sending them by hand ends
        // such objects now, while the environment, the cache and the icon list that they may refer
        // to still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FTBImportAPP::homeFolder() = [] { return QDir::homePath(); };
        m_makers.reset();
        m_env->net.cache = nullptr;
        m_env->services.iconList = nullptr;
        // The cache saves its index as it goes: before the folder goes.
        m_cache.reset();
        m_env.reset();
        m_icons.reset();
        QDir::setCurrent(m_previousFolder);
    }

    void mrpackFromTheImportPage()
    {
        m_makers.emplace(&m_dialogMakers);
        const PackJar mod{ "mods/a.jar", jar(m_env->path("a.zip"), "a") };
        m_env->serve({ mod });
        // The mod is not part of the pack archive: fileEntry() lists a.jar for download, while
        // o.cfg lies inside. The two comparisons at the end therefore cover both ways a file
        // reaches the game folder. An override loses its first folder on the way, so
        // overrides/config/o.cfg becomes config/o.cfg.
        const QString file = m_env->mrpack("Sky", "1.0", QJsonArray{ m_env->fileEntry(mod) },
                                           { Fixture::file("overrides/config/o.cfg", "o=1") });

        NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
        dialog.selectPage("import");
        // For a local file the task is in the dialog by the time setUrl() returns, so install()
        // can follow at once. A CurseForge link needs a wait in between.
        dialog.findChild<ImportPage*>()->setUrl(file);
        const auto run = install(dialog);
        QVERIFY2(run.succeeded, qPrintable(run.reason));
        MinecraftInstance* made = instance();
        QVERIFY(made);
        checkFabric(made);
        QCOMPARE(TestFiles::read(made->gameRoot() + "/mods/a.jar"), mod.bytes);
        QCOMPARE(TestFiles::read(made->gameRoot() + "/config/o.cfg"), QByteArray("o=1"));
    }

    // Two pairs of ids are in play. The link's 11 and 22 lead to the archive cf-pack.zip; the
    // manifest inside it names project 5 and file 55, which lead to c.jar. The api server answers
    // the lookups, the cdn server hands out the bytes of both files.
    void curseForgeLinkThroughTheApi()
    {
        m_makers.emplace(&m_dialogMakers);
        const QByteArray modBytes = jar(m_env->path("c.zip"), "c");
        const QJsonObject manifest{
            { "manifestType", "minecraftModpack" }, { "manifestVersion", 1 }, { "name", "Forge Free" }, { "version", "2.0" },
            { "author", "someone" },
            { "minecraft", QJsonObject{ { "version", "1.21.11" },
                                        { "modLoaders", QJsonArray{ QJsonObject{ { "id", "fabric-0.16.10" }, { "primary", true } } } } } },
            { "files", QJsonArray{ QJsonObject{ { "projectID", 5 }, { "fileID", 55 }, { "required", true } } } },
            { "overrides", "overrides" }
        };
        m_env->cdn.setResponse("/packs/cf-pack.zip",
                               Response::ok(zipBytes(m_env->path("cf.zip"), { Fixture::file("manifest.json", json(manifest)),
                                                                              Fixture::file("overrides/config/cf.cfg", "cf") })));
        m_env->cdn.setResponse("/cf/55", Response::ok(modBytes));
        const QString packUrl = m_env->cdn.url("/packs/cf-pack.zip").toString();
        const QString modUrl = m_env->cdn.url("/cf/55").toString();
        // The captures are copies. The handler stays with the server after this function has
        // returned and may still be called while cleanup() waits, when references to locals would
        // dangle.
        m_env->api.setHandler([packUrl, modUrl, modBytes](const TestHttpServer::Request& request) {
            // The hash is computed from the same bytes that /cf/55 serves, so the file entry and
            // the download keep agreeing if the jar's content is changed.
            const QJsonObject modFile{ { "id", 55 }, { "modId", 5 }, { "fileDate", "2025-01-01T00:00:00Z" },
                                       { "displayName", "c.jar" }, { "fileName", "c.jar" }, { "releaseType", 1 },
                                       { "gameVersions", QJsonArray{ "1.21.11", "Fabric" } },
                                       { "hashes", QJsonArray{ QJsonObject{ { "algo", 1 }, { "value", hex(modBytes, QCryptographicHash::Sha1) } } } },
                                       { "downloadUrl", modUrl } };
            if (request.path == "/v1/mods/11/files/22")
                return Response::ok(json({ { "data", QJsonObject{ { "id", 22 }, { "modId", 11 }, { "fileName", "cf-pack.zip" },
                                                                  { "displayName", "CF Pack" }, { "downloadUrl", packUrl } } } }));
            if (request.path == "/v1/mods/files")
                return Response::ok(json({ { "data", QJsonArray{ modFile } } }));
            if (request.path == "/v1/mods")
                return Response::ok(json({ { "data", QJsonArray{ QJsonObject{ { "id", 5 }, { "name", "C" }, { "slug", "c" }, { "classId", 6 },
                                                                            { "links", QJsonObject{ { "websiteUrl", "https://cf.example/c" } } } } } } }));
            // The lookup by hash finds nothing here, which leaves the address in modFile as the
            // one source of c.jar.
            if (request.path == "/v2/version_files")
                return Response::ok("{}");
            return Response::withStatus(404);
        });

        NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
        dialog.selectPage("import");
        // Set up before the link is entered, so that no lookup window is missed. The wait below
        // also asks for an opened window, because having none open would otherwise say nothing
        // about whether the lookup has run.
        DialogAnswers answers;
        dialog.findChild<ImportPage*>()->setUrl("curseforge://install?addonId=11&fileId=22");
        // The lookups' windows close as they end; the pack is then handed over.
        QTRY_VERIFY(!answers.openedDialogs.isEmpty() && answers.allClosed());
        const auto run = install(dialog);
        QVERIFY2(run.succeeded, qPrintable(run.reason));
        MinecraftInstance* made = instance();
        QVERIFY(made);
        checkFabric(made);
        // Three names are on offer: cf-pack.zip as the file name, Forge Free in the manifest and
        // CF Pack from the lookup. The lookup's display name wins.
        QCOMPARE(made->name(), QStringLiteral("CF Pack"));
        QCOMPARE(TestFiles::read(made->gameRoot() + "/mods/c.jar"), modBytes);
        QCOMPARE(TestFiles::read(made->gameRoot() + "/config/cf.cfg"), QByteArray("cf"));
    }

    // The API is walked in three steps: the list gives pack id 95, /modpack/95 gives its name and
    // versions, and /modpack/95/100 gives the targets and files of version 100.
    void ftbVersion()
    {
        const QByteArray modBytes = jar(m_env->path("f.zip"), "f");
        m_env->cdn.setResponse("/files/f.jar", Response::ok(modBytes));
        m_env->cdn.setResponse("/ftb/modpack/all", Response::ok(json({ { "packs", QJsonArray{ 95 } } })));
        const QJsonObject specs{ { "id", 1 }, { "minimum", 2048 }, { "recommended", 4096 } };
        m_env->cdn.setResponse(
            "/ftb/modpack/95",
            Response::ok(json({ { "id", 95 }, { "name", "FtbPack" }, { "synopsis", "s" }, { "description", "d" }, { "type", "modpack" },
                                { "featured", false }, { "installs", 1 }, { "plays", 1 }, { "updated", 0 }, { "art", QJsonArray{} },
                                { "authors", QJsonArray{} }, { "tags", QJsonArray{} },
                                { "versions", QJsonArray{ QJsonObject{ { "id", 100 }, { "name", "1.0" }, { "type", "release" },
                                                                       { "updated", 0 }, { "specs", specs } } } } })));
        // Folder and file name are joined to the target, so ./mods/ and f.jar give mods/f.jar in
        // the game folder. Hash and size are taken from the served bytes and follow any change to
        // them.
        const QJsonObject file{ { "id", 1 }, { "type", "mod" }, { "path", "./mods/" }, { "name", "f.jar" }, { "version", "1" },
                                { "sha1", hex(modBytes, QCryptographicHash::Sha1) }, { "size", int(modBytes.size()) },
                                { "clientonly", false }, { "serveronly", false }, { "optional", false }, { "updated", 1 },
                                { "url", m_env->cdn.url("/files/f.jar").toString() } };
        // The targets say what the pack runs on: the game entry carries 1.21.11 and the modloader
        // entry Fabric 0.18.1. The two components that checkFabric() looks for come from these.
        m_env->cdn.setResponse(
            "/ftb/modpack/95/100",
            Response::ok(json({ { "id", 100 }, { "parent", 95 }, { "name", "1.0" }, { "type", "release" }, { "installs", 1 },
                                { "plays", 1 }, { "updated", 1 }, { "specs", specs },
                                { "targets", QJsonArray{ QJsonObject{ { "id", 1 }, { "name", "minecraft" }, { "type", "game" },
                                                                      { "version", "1.21.11" }, { "updated", 1 } },
                                                         QJsonObject{ { "id", 2 }, { "name", "fabric" }, { "type", "modloader" },
                                                                      { "version", "0.18.1" }, { "updated", 1 } } } },
                                { "files", QJsonArray{ file } } })));
        m_env->serve({});

        // The responses have to be registered before the page exists, because it loads its list by
        // itself. The rows arrive through the event loop, hence the wait for the row count below.
        ImportEndToEndPageHost host("ftb", [](NewInstanceDialog* d) -> BasePage* { return new FtbPage({ .net = installedUiServices().net }, d); });
        auto* view = host.find<QTreeView>("packView");
        QTRY_COMPARE(view->model()->rowCount(), 1);
        select(view, "FtbPack");
        // Read without a wait: the version box is filled by the time select() returns.
        QCOMPARE(host.find<QComboBox>("versionSelectionBox")->currentText(), "1.0");
        const auto run = install(host.dialog);
        QVERIFY2(run.succeeded, qPrintable(run.reason));
        MinecraftInstance* made = instance();
        QVERIFY(made);
        checkFabric(made);
        QCOMPARE(TestFiles::read(made->gameRoot() + "/mods/f.jar"), modBytes);
    }

    void ftbAppFolder()
    {
        // The page finds this folder in two hops: homeFolder() leads to
        // home/.ftba/storage/settings.json, whose instanceLocation names ftbapp/instances, and the
        // pack folder in there is described by its instance.json. The files must be on disk before
        // the page is built.
        const QString folder = m_env->path("ftbapp/instances/pack");
        QVERIFY(TestFiles::write(folder + "/instance.json",
                                 json({ { "uuid", "u-1" }, { "id", 42 }, { "versionId", 1 }, { "name", "App Pack" },
                                        { "version", "1.0" }, { "mcVersion", "1.21.11" }, { "totalPlayTime", 0 },
                                        { "modLoader", "fabric-0.16.9" } })));
        QVERIFY(TestFiles::write(folder + "/mods/a.jar", "a"));
        QVERIFY(TestFiles::write(folder + "/config/c.cfg", "c=1"));
        QVERIFY(TestFiles::write(m_env->path("home/.ftba/storage/settings.json"),
                                 json({ { "instanceLocation", m_env->path("ftbapp/instances") } })));

        ImportEndToEndPageHost host("import_ftb", [](NewInstanceDialog* d) -> BasePage* { return new FTBImportAPP::ImportFTBPage({ .instances = installedUiServices().instances }, d); });
        auto* view = host.find<QTreeView>("modpackList");
        QTRY_COMPARE(view->model()->rowCount(), 1);
        select(view, "App Pack");
        const auto run = install(host.dialog);
        QVERIFY2(run.succeeded, qPrintable(run.reason));
        MinecraftInstance* made = instance();
        QVERIFY(made);
        checkFabric(made);
        QCOMPARE(TestFiles::read(made->gameRoot() + "/mods/a.jar"), QByteArray("a"));
        QCOMPARE(TestFiles::read(made->gameRoot() + "/config/c.cfg"), QByteArray("c=1"));
        // The FTB App's own folder is only read.
        QVERIFY(QFile::exists(folder + "/mods/a.jar"));
    }

    void technicSolderBuild()
    {
        // The query is part of what the server matches, so the path here has to repeat the request
        // of the page to the letter.
        m_env->cdn.setResponse("/technic/trending?build=zentrik",
                               Response::ok(json({ { "modpacks", QJsonArray{ QJsonObject{ { "name", "Sky Tech" }, { "slug", "sky" } } } } })));
        // The null url together with a solder address says that the pack has no single archive;
        // its builds are looked up at that address instead.
        m_env->cdn.setResponse("/technic/modpack/sky?build=zentrik",
                               Response::ok(json({ { "url", QJsonValue::Null }, { "solder", m_env->cdn.url("/solder/api/").toString() },
                                                   { "minecraft", "1.21.11" }, { "version", "1.1" }, { "name", "sky" },
                                                   { "displayName", "Sky Tech" } })));
        // Recommended is 1.1, latest is 1.2, and 1.1 stands in the middle of the list. The box
        // must start on 1.1, which taking the first, the last or the latest build would not give.
        m_env->cdn.setResponse("/solder/api/modpack/sky",
                               Response::ok(json({ { "recommended", "1.1" }, { "latest", "1.2" },
                                                   { "builds", QJsonArray{ "1.0", "1.1", "1.2" } } })));
        m_env->cdn.setResponse("/packs/sky.zip", Response::ok(technicPack(m_env->path("sky.zip"))));
        // The build names the game version but no loader. Fabric is stated only in the
        // version.json of the bin/modpack.jar inside sky.zip, so checkFabric() passes only if that
        // nested jar was read.
        m_env->cdn.setResponse(
            "/solder/api/modpack/sky/1.1",
            Response::ok(json({ { "minecraft", "1.21.11" },
                                { "mods", QJsonArray{ QJsonObject{ { "name", "pack" }, { "md5", "" },
                                                                   { "url", m_env->cdn.url("/packs/sky.zip").toString() } } } } })));

        ImportEndToEndPageHost host("technic", [](NewInstanceDialog* d) -> BasePage* { return new TechnicPage({ .net = installedUiServices().net, .instances = installedUiServices().instances }, d); });
        auto* view = host.find<QListView>("packView");
        QTRY_COMPARE(view->model()->rowCount(), 1);
        view->setCurrentIndex(view->model()->index(0, 0));
        auto* builds = host.find<QComboBox>("versionSelectionBox");
        // The builds are asked for after the row has been selected, so they need a wait of their
        // own.
        QTRY_COMPARE(builds->count(), 3);
        QCOMPARE(builds->currentText(), "1.1");
        const auto run = install(host.dialog);
        QVERIFY2(run.succeeded, qPrintable(run.reason));
        MinecraftInstance* made = instance();
        QVERIFY(made);
        checkFabric(made);
        QCOMPARE(TestFiles::read(made->gameRoot() + "/mods/t.jar"), QByteArray("t"));
        QCOMPARE(TestFiles::read(made->gameRoot() + "/config/t.cfg"), QByteArray("t=1"));
        // The build's details may be fetched once over the whole case; a second request for them,
        // by the page or by the task, fails here.
        QCOMPARE(m_env->cdn.requestCount("/solder/api/modpack/sky/1.1"), 1);
    }

    // A legacy FTB pack carries its mods as a jar mod and no Fabric loader:
    // the staging check refuses it and nothing of it stays in the instance
    // folder.
    void legacyFtbPackFailsTheCheck()
    {
        // The archive's address is put together from the attributes: dir D, version 1.2 with its
        // dot turned into an underscore, and url U.zip give modpacks/D/1_2/U.zip, the path
        // registered below.
        m_env->cdn.setResponse("/ftb2/static/modpacks.xml", Response::ok(R"(<modpacks>
            <modpack name="Old Pack" author="A" version="1.2" oldVersions="1.2" logo="p.png" mcVersion="1.21.11" mods="a" dir="D" url="U.zip"/>
        </modpacks>)"));
        m_env->cdn.setResponse("/ftb2/static/thirdparty.xml", Response::ok("<modpacks/>"));
        m_env->cdn.setResponse("/ftb2/modpacks/D/1_2/U.zip",
                               Response::ok(zipBytes(m_env->path("legacy.zip"), { Fixture::file("instMods/a.jar", "jar"),
                                                                                  Fixture::file("minecraft/options.txt", "o") })));

        ImportEndToEndPageHost host("legacy_ftb", [](NewInstanceDialog* d) -> BasePage* { return new LegacyFTB::Page({ .net = installedUiServices().net }, d); });
        auto* view = host.find<QTreeView>("publicPackList");
        QTRY_COMPARE(view->model()->rowCount(), 1);
        select(view, "Old Pack");
        const auto run = install(host.dialog);
        QVERIFY(!run.succeeded);
        // The uid goes on after the last dot, so only the start of the reason is compared.
        QVERIFY2(run.reason.startsWith("Unsupported component: custom.jarmod."), qPrintable(run.reason));
        // The pack was requested before it was refused, so the checks that follow look for the
        // remains of an import that had really begun.
        QCOMPARE(m_env->cdn.requestCount("/ftb2/modpacks/D/1_2/U.zip"), 1);
        QCOMPARE(m_env->list->count(), 0);
        QVERIFY(m_env->instanceFolders().isEmpty());
        // The working folder of the refused pack has to be gone as well. A .tmp folder that does
        // not exist passes too.
        QVERIFY(QDir(m_env->root() + "/.tmp").isEmpty());
    }
};

// The class with Q_OBJECT is declared in this source file, so its moc output has to be included
// here, after the class.
QTEST_MAIN(ImportEndToEndTest)
#include "ImportEndToEndTest.moc"
