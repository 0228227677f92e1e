/*
 * Takes packs from the pages of the new instance dialog to finished instances and checks the
 * files, components and settings written to disk. Each test serves a service's answers, selects a
 * pack or version, and passes the dialog to create(), which accepts it, runs its task through the
 * instance list's staging and returns either the instance folder or a failure reason. The tests
 * look at the reason first and then read the folder through Created. init() connects settings,
 * list, policy and prompts through raw pointers and scopes, and cleanup() takes them down in the
 * reverse order.
 */
#include "InstalledUiServices.h"
#include "ui/pages/modplatform/atlauncher/AtlPage.h"
#include "ui/pages/modplatform/custom/CustomPage.h"
#include "ui/pages/modplatform/flame/FlamePage.h"
#include "ui/pages/modplatform/modrinth/ModrinthPage.h"

#include "InstalledUiServices.h"
#include "DialogAnswers.h"
#include "NewInstancePagesFixture.h"
#include "game/GameFixtures.h"
#include "modpacks/PackFixtures.h"
#include "support/NewInstanceSettings.h"
#include "support/TestFiles.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/pages/PageContainer.h"
#include "ui/pages/modplatform/atlauncher/AtlOptionalModDialog.h"
#include "ui/widgets/VersionListView.h"
#include "ui/widgets/VersionSelectWidget.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QToolButton>
#include <QTreeView>

using pack_fixtures::FakeInstancePrompts;
using pack_fixtures::FakeModpackPrompts;
using Response = TestHttpServer::Response;

namespace {

// Lower-case hex digest. The manifests take their hashes from the same bytes the server hands out,
// so the downloads match what the pack declares.
QString sha(const QByteArray& bytes, QCryptographicHash::Algorithm algorithm)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, algorithm).toHex());
}

// The committed instance's settings and components, as the instance list reads them.
struct Created {
    // Set only after a creation that succeeded; the readers below build their paths from it.
    QString root;
    // Empty after a success. Tests check it before using any of the readers, so a failed creation
    // shows its cause and not a missing file.
    QString reason;

    // Opens the file anew on each call, so it sees what is on disk and not the list's settings in
    // memory. An absent key reads as an empty string.
    QString setting(const QString& key) const
    {
        return QSettings(root + "/instance.cfg", QSettings::IniFormat).value(key).toString();
    }
    // Gives entries such as "net.minecraft=1.21.11" in file order, so comparing the list checks
    // the order too. Content that is not a JSON object gives an empty list.
    QStringList components() const
    {
        QStringList result;
        const QJsonObject pack = QJsonDocument::fromJson(TestFiles::read(root + "/vrk-pack.json")).object();
        for (const QJsonValue& component : pack.value("components").toArray())
            result << component["uid"].toString() + "=" + component["version"].toString();
        return result;
    }
    // Relative to the instance folder and not the game folder, so game files are asked for as
    // "minecraft/mods/a.jar".
    QByteArray file(const QString& relative) const { return TestFiles::read(root + "/" + relative); }
};

}  // namespace

// From a page of the new instance dialog to an instance on disk: the page's
// suggestion, the dialog's choices and the instance list's staging, with every
// service on the tests' own server.
class NewInstancePagesEndToEndTest : public QObject {
    Q_OBJECT

    std::unique_ptr<NewInstancePagesFixture> m_f;
    // Built on a raw pointer to the fixture's global settings, so it has to be destroyed before
    // m_f.
    std::unique_ptr<InstanceList> m_list;
    // Kept as a member because a scope below holds its address for the length of a test.
    TestStagingPolicy m_policy;
    ModpackRegistry m_registry;
    // Made anew for each test, so nothing set on it carries over to the next one.
    std::unique_ptr<FakeModpackPrompts> m_prompts;
    FakeInstancePrompts m_instancePrompts;
    // This scope and the three after it each point at one of the objects above, and are reset
    // before those objects go away.
    std::unique_ptr<StagingPolicy::Scoped> m_policyScoped;
    std::unique_ptr<ModpackCreationRegistry::Scoped> m_registryScoped;
    std::unique_ptr<ModpackPrompts::Scoped> m_promptsScoped;
    std::unique_ptr<InstancePrompts::Scoped> m_instancePromptsScoped;
    // Counts up over the whole run, so no two archives get the same name: scratch-1.zip,
    // scratch-2.zip and so on.
    int m_scratch = 0;

    // The same server that answers for m_f->services, so its request counts also cover files
    // entered in the service tables.
    TestHttpServer& server() { return m_f->meta.net.server; }
    QString path(const QString& relative) const { return QDir::current().absoluteFilePath(relative); }
    QString scratch() { return path(QStringLiteral("scratch-%1.zip").arg(++m_scratch)); }

    static QPushButton* ok(NewInstanceDialog& dialog)
    {
        return dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    }
    static QString name(NewInstanceDialog& dialog) { return dialog.findChild<QLineEdit*>("instNameTextBox")->text(); }
    // The cache key changes when another icon is set, so two readings show whether the icon
    // changed without comparing pixels.
    static qint64 iconShown(NewInstanceDialog& dialog)
    {
        return dialog.findChild<QToolButton*>("iconButton")->icon().cacheKey();
    }

    // OK as the user presses it, then the program's own path: the dialog's
    // task wrapped in the instance list's staging.
    Created create(NewInstanceDialog& dialog)
    {
        // Failures come back as text because QVERIFY returns without a value and so cannot be used
        // in a function that returns one. The caller passes the text to QVERIFY2.
        Created created;
        dialog.accept();
        if (dialog.result() != QDialog::Accepted) {
            created.reason = "the dialog was not accepted";
            return created;
        }
        InstanceTask* task = dialog.takeCreationTask();
        if (!task) {
            created.reason = "no creation task";
            return created;
        }
        // Holding the wrapper here frees it on each of the return paths below.
        std::unique_ptr<Task> staging(m_list->wrapInstanceTask(task));
        // Attached before the start, so a task that ends inside start() is recorded as well.
        QSignalSpy finished(staging.get(), &Task::finished);
        staging->start();
        // Asks for the finished state first: if the task had already ended, wait() would sit out
        // its 30 seconds for a signal that does not come again.
        if (!staging->isFinished() && !finished.wait(30000)) {
            created.reason = "the creation never ended";
            return created;
        }
        if (!staging->wasSuccessful()) {
            created.reason = staging->failReason();
            return created;
        }
        // Each test makes one instance in an empty list. Any other count would leave it unclear
        // whether entry 0 is the new one.
        if (m_list->count() != 1) {
            created.reason = QStringLiteral("%1 instances after the creation").arg(m_list->count());
            return created;
        }
        created.root = m_list->at(0)->instanceRoot();
        return created;
    }

    // A ".mrpack" in the public form: one mod from the tests' server and an override.
    QByteArray mrpack(const QString& name, const QByteArray& mod)
    {
        // The path is relative to the game folder, so this mod ends up as minecraft/mods/a.jar in
        // the instance.
        const QJsonObject entry{ { "path", "mods/a.jar" },
                                 { "hashes", QJsonObject{ { "sha1", sha(mod, QCryptographicHash::Sha1) },
                                                          { "sha512", sha(mod, QCryptographicHash::Sha512) } } },
                                 { "downloads", QJsonArray{ m_f->services.url("/files/mods/a.jar") } },
                                 { "fileSize", mod.size() } };
        // The name given here differs from the one on the page, so a test can tell which of the
        // two the instance took. The dependencies are the source of the component list.
        const QJsonObject index{ { "formatVersion", 1 },
                                 { "game", "minecraft" },
                                 { "versionId", "1.0" },
                                 { "name", name },
                                 { "files", QJsonArray{ entry } },
                                 { "dependencies", QJsonObject{ { "minecraft", "1.21.11" }, { "fabric-loader", "0.18.1" } } } };
        // The "overrides" prefix is dropped on install: overrides/config/pack.txt becomes
        // minecraft/config/pack.txt.
        return pack_fixtures::zipBytes(scratch(), { Fixture::file("modrinth.index.json", QJsonDocument(index).toJson()),
                                                    Fixture::file("overrides/config/pack.txt", "from the pack") });
    }

private slots:
    void init()
    {
        m_f = std::make_unique<NewInstancePagesFixture>();
        QVERIFY(m_f->ok());
        // Downloaded pack archives go to the cache's general base.
        m_f->meta.cache->addBase("general", path("cache"));
        // The instance layer's settings with what a game instance and the
        // pack installs read, beside the dialog's own.
        m_f->global = game_fixtures::makeGlobalSettings(path("global.cfg"));
        // The instance folder has to be the one the list is given below, or the dialog's settings
        // and the list would refer to different places.
        registerNewInstanceSettings(*m_f->global, path("instances"));
        m_f->global->registerSetting("SkipModpackUpdatePrompt", false);
        m_f->global->registerSetting("DownloadGameFilesDuringInstanceCreation", false);
        m_f->global->registerSetting("NumberOfConcurrentTasks", 4);
        m_f->global->registerSetting("FallbackMRBlockedMods", true);
        // A raw pointer, so it is set after the settings object has been replaced above.
        m_f->instanceServices.global = m_f->global.get();
        m_list = std::make_unique<InstanceList>(m_f->global.get(), QStringList{ path("instances") });
        // The factory and the group file are set before loadList(), so that loading already uses
        // them.
        m_list->setInstanceFactory(gameInstanceFactory());
        m_list->setGroupFilePathForTests(path("instgroups.json"));
        m_list->loadList();
        // The dialog works with the same list that create() stages into, which is how the group
        // chosen there can be read back from it.
        m_f->instanceServices.list = m_list.get();
        // Puts the component file of a staged folder through the shared Fabric 1.21.11 check,
        // besides what the tests compare themselves.
        m_policy.validator = [](const QString& folder) { return Fabric12111::validateComponentFile(folder); };
        // The scopes come last, each after the object it points to has been set up.
        m_policyScoped = std::make_unique<StagingPolicy::Scoped>(&m_policy);
        m_registryScoped = std::make_unique<ModpackCreationRegistry::Scoped>(&m_registry);
        m_prompts = std::make_unique<FakeModpackPrompts>();
        m_promptsScoped = std::make_unique<ModpackPrompts::Scoped>(m_prompts.get());
        m_instancePromptsScoped = std::make_unique<InstancePrompts::Scoped>(&m_instancePrompts);
    }
    void cleanup()
    {
        // The reverse of init(): each scope ends before its target, and the prompts object is
        // freed only after its scope is gone.
        m_instancePromptsScoped.reset();
        m_promptsScoped.reset();
        m_prompts.reset();
        m_registryScoped.reset();
        m_policyScoped.reset();
        // Cleared before the list is destroyed, so the services do not keep a pointer to a dead
        // list.
        m_f->instanceServices.list = nullptr;
        // Goes before the fixture, which owns the settings the list points to.
        m_list.reset();
        m_f.reset();
    }

    void customPageCreatesTheChosenLoader()
    {
        // Three loader versions: two the Fabric service lists, one it does not.
        MetaTree tree = MetaTree::gameWithLoaders();
        tree.addVersion(MetaTree::plainVersion("net.fabricmc.fabric-loader", "0.18.0", "2025-11-01", "release"));
        // The newest and the recommended one, but left out of the Fabric service's answer below. A
        // page that took its choices from the metadata alone would show three rows.
        tree.addVersion(MetaTree::plainVersion("net.fabricmc.fabric-loader", "0.19.0", "2025-12-01", "release"),
                        { { "recommended", true } });
        tree.serve(server());
        m_f->serveFabricList({ "0.18.1", "0.18.0" });
        CustomPage* page = nullptr;
        m_f->usePage("vanilla", [&page](NewInstanceDialog* d) -> BasePage* { return page = new CustomPage({ .net = installedUiServices().net }, d); });
        // The second argument is the group offered at the start, and it has to come out as the
        // group of the finished instance.
        NewInstanceDialog dialog(NewInstanceDialog::Services{ installedUiServices() }, "Survival");
        QTRY_COMPARE_WITH_TIMEOUT(name(dialog), QString("1.21.11 Fabric"), 10000);
        auto* loaders = page->findChild<VersionSelectWidget*>("loaderVersionList");
        auto* model = loaders->view()->model();
        QCOMPARE(model->rowCount(), 2);
        // The row is found by its text and not by an assumed position. If 0.18.0 is not offered,
        // this stays -1 and the check after the loop fails.
        int older = -1;
        for (int row = 0; row < model->rowCount(); ++row)
            older = model->index(row, 0).data().toString() == "0.18.0" ? row : older;
        QVERIFY(older >= 0);
        loaders->view()->setCurrentIndex(model->index(older, 0));
        // Confirms that the click in the list reached the page, before the slower creation starts.
        QCOMPARE(page->selectedLoaderVersionForTests()->descriptor(), QString("0.18.0"));
        QVERIFY(ok(dialog)->isEnabled());

        const Created created = create(dialog);
        QVERIFY2(created.reason.isEmpty(), qPrintable(created.reason));
        // The loader is the older one picked by hand. The newer 0.18.1 here would mean that the
        // choice was lost on the way.
        QCOMPARE(created.components(), (QStringList{ "net.minecraft=1.21.11", "net.fabricmc.fabric-loader=0.18.0" }));
        QCOMPARE(created.setting("name"), QString("1.21.11 Fabric"));
        QCOMPARE(created.setting("iconKey"), QString("default"));
        QCOMPARE(m_list->getInstanceGroup(m_list->at(0)->id()), QString("Survival"));
        // One request serves both the list and the creation; neither the selection nor the install
        // asks again.
        QCOMPARE(server().requestCount("/fabric/v2/versions/loader/1.21.11"), 1);
    }

    void modrinthPageInstallsThePack()
    {
        // The same bytes are served as the download, hashed into the pack index and compared with
        // the installed file at the end.
        const QByteArray mod = pack_fixtures::jar(scratch(), "a");
        m_f->services.files.insert("/files/mods/a.jar", mod);
        m_f->services.files.insert("/files/a1.mrpack", mrpack("Index Name", mod));
        // The lookups after the downloads find nothing more.
        server().setResponse("/modrinth/version_files", Response::ok("{}", "application/json"));
        server().setResponse("/modrinth/projects", Response::ok("[]", "application/json"));
        m_f->services.modrinthHits = { FakeModpackServices::modrinthHit("a", "Pack A", "First", m_f->services.url("/logos/a.png")) };
        m_f->services.modrinthProjects.insert(
            "a", FakeModpackServices::modrinthProject("a", "Pack A", "Body", "approved", m_f->services.url("/logos/a.png")));
        m_f->services.modrinthVersions.insert(
            "a", QJsonArray{ FakeModpackServices::modrinthVersion("a", "a1", "A One", { "1.21.11" }, { "fabric" },
                                                                  m_f->services.url("/files/a1.mrpack")) });
        QWidget* page = nullptr;
        m_f->usePage("modrinth", [&page](NewInstanceDialog* d) -> BasePage* { auto* p = new ModrinthPage({ .net = installedUiServices().net, .meta = installedUiServices().meta }, d); page = p; return p; });
        NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
        // The icon before any selection, kept for the comparison further down.
        const qint64 plainIcon = iconShown(dialog);
        auto* packs = page->findChild<QListView*>("packView");
        // Watched from the start: on a busy machine the logo asked for by the
        // list may land before the rows are seen here.
        QSignalSpy logoLoaded(packs->model(), &QAbstractItemModel::dataChanged);
        QTRY_VERIFY_WITH_TIMEOUT(packs->model()->rowCount() > 0, 10000);
        // The row's logo, loaded as the shown list paints it.
        const QModelIndex row = packs->model()->index(0, 0);
        // The value is not used. Asking for the decoration makes the model fetch the logo even if
        // the view has not painted the row yet.
        row.data(Qt::DecorationRole);
        QTRY_VERIFY_WITH_TIMEOUT(!logoLoaded.isEmpty(), 10000);
        // The view and the line above may both ask for the logo, yet it must be downloaded once.
        QTRY_COMPARE_WITH_TIMEOUT(m_f->services.count("/logos/a.png"), 1, 10000);
        // Selected only after the logo is in, so that the page has it ready to pass to the dialog
        // along with the name.
        packs->setCurrentIndex(row);
        QTRY_COMPARE_WITH_TIMEOUT(name(dialog), QString("Pack A"), 10000);
        QVERIFY(iconShown(dialog) != plainIcon);

        const Created created = create(dialog);
        QVERIFY2(created.reason.isEmpty(), qPrintable(created.reason));
        // The name from the page wins over "Index Name" in the pack's own index.
        QCOMPARE(created.setting("name"), QString("Pack A"));
        QVERIFY(dialog.iconKey().startsWith("modrinth_"));
        QCOMPARE(created.setting("iconKey"), dialog.iconKey());
        // The key in the settings is of use only if the icon itself was stored, so the image file
        // is checked as well.
        QVERIFY(QFileInfo::exists(path("icons/" + dialog.iconKey() + ".png")));
        QCOMPARE(created.setting("ManagedPackType"), QString("modrinth"));
        QCOMPARE(created.setting("ManagedPackID"), QString("a"));
        QCOMPARE(created.setting("ManagedPackVersionID"), QString("a1"));
        QCOMPARE(created.file("minecraft/mods/a.jar"), mod);
        QCOMPARE(created.file("minecraft/config/pack.txt"), QByteArray("from the pack"));
        // The index names "minecraft" and "fabric-loader"; the instance holds them under their
        // component ids.
        QCOMPARE(created.components(), (QStringList{ "net.minecraft=1.21.11", "net.fabricmc.fabric-loader=0.18.1" }));
        QCOMPARE(server().requestCount("/files/a1.mrpack"), 1);
    }

    void curseForgePageInstallsThePackWithAKey()
    {
        // Set before the dialog is built, so the page's first search already carries it.
        m_f->meta.net.env.key = "secret-key";
        const QByteArray mod = pack_fixtures::jar(scratch(), "b");
        // The manifest names its mod only by project 5 and file 55. The download address and the
        // hash have to come from the lookups served below. "fabric-0.18.1" must turn into the
        // Fabric loader component at 0.18.1.
        const QJsonObject manifest{
            { "manifestType", "minecraftModpack" }, { "manifestVersion", 1 }, { "name", "Flame Index Name" },
            { "version", "1.0" }, { "author", "someone" },
            { "minecraft", QJsonObject{ { "version", "1.21.11" },
                                        { "modLoaders", QJsonArray{ QJsonObject{ { "id", "fabric-0.18.1" }, { "primary", true } } } } } },
            { "files", QJsonArray{ QJsonObject{ { "projectID", 5 }, { "fileID", 55 }, { "required", true } } } },
            { "overrides", "overrides" } };
        m_f->services.files.insert("/files/f1.zip", pack_fixtures::zipBytes(scratch(), {
            Fixture::file("manifest.json", QJsonDocument(manifest).toJson()),
            Fixture::file("overrides/config/flame.txt", "flame") }));
        m_f->services.files.insert("/files/cf/b.jar", mod);
        // The pack's file and its project, as CurseForge resolves them.
        const QJsonObject file{ { "id", 55 }, { "modId", 5 }, { "fileDate", "2025-12-01T00:00:00Z" },
                                { "displayName", "b.jar" }, { "fileName", "b.jar" }, { "releaseType", 1 },
                                { "gameVersions", QJsonArray{ "1.21.11", "Fabric" } },
                                { "hashes", QJsonArray{ QJsonObject{ { "algo", 1 }, { "value", sha(mod, QCryptographicHash::Sha1) } } } },
                                { "downloadUrl", m_f->services.url("/files/cf/b.jar") } };
        // Answers the lookup of file 55. Its SHA-1 is taken from the served bytes, and the address
        // points back at the tests' server.
        server().setResponse("/curseforge/mods/files",
                             Response::ok(QJsonDocument(QJsonObject{ { "data", QJsonArray{ file } } }).toJson(), "application/json"));
        const QJsonObject project{ { "id", 5 }, { "name", "Project 5" }, { "slug", "p5" }, { "classId", 6 },
                                   { "links", QJsonObject{ { "websiteUrl", "https://www.curseforge.com/p/5" } } } };
        server().setResponse("/curseforge/mods",
                             Response::ok(QJsonDocument(QJsonObject{ { "data", QJsonArray{ project } } }).toJson(), "application/json"));
        server().setResponse("/modrinth/version_files", Response::ok("{}", "application/json"));
        m_f->services.flameHits = { FakeModpackServices::flameHit(11, "Flame A", "First", "fa.png", m_f->services.url("/logos/fa.png")) };
        // The file offered on the page is the pack archive itself, and its id 102 is recorded as
        // the managed version. It is separate from file 55, the mod inside the pack.
        m_f->services.flameFiles.insert(
            "11", QJsonArray{ FakeModpackServices::flameFile(11, 102, "F One", { "1.21.11", "Fabric" }, m_f->services.url("/files/f1.zip")) });
        QWidget* page = nullptr;
        m_f->usePage("flame", [&page](NewInstanceDialog* d) -> BasePage* { auto* p = new FlamePage({ .net = installedUiServices().net, .meta = installedUiServices().meta }, d); page = p; return p; });
        NewInstanceDialog dialog(NewInstanceDialog::Services{ installedUiServices() }, "Modded");
        auto* packs = page->findChild<QListView*>("packView");
        QTRY_VERIFY_WITH_TIMEOUT(packs->model()->rowCount() > 0, 10000);
        packs->setCurrentIndex(packs->model()->index(0, 0));
        QTRY_COMPARE_WITH_TIMEOUT(name(dialog), QString("Flame A"), 10000);

        const Created created = create(dialog);
        QVERIFY2(created.reason.isEmpty(), qPrintable(created.reason));
        // Here too the page's name wins, over "Flame Index Name" in the manifest.
        QCOMPARE(created.setting("name"), QString("Flame A"));
        QCOMPARE(created.setting("ManagedPackType"), QString("flame"));
        QCOMPARE(created.setting("ManagedPackID"), QString("11"));
        QCOMPARE(created.setting("ManagedPackVersionID"), QString("102"));
        QCOMPARE(created.file("minecraft/mods/b.jar"), mod);
        QCOMPARE(created.file("minecraft/config/flame.txt"), QByteArray("flame"));
        QCOMPARE(created.components(), (QStringList{ "net.minecraft=1.21.11", "net.fabricmc.fabric-loader=0.18.1" }));
        QCOMPARE(m_list->getInstanceGroup(m_list->at(0)->id()), QString("Modded"));
        // Every CurseForge call carried the key; the files did not.
        int apiCalls = 0;
        for (const auto& request : server().requests()) {
            // Sorts by path, since pack files, logos and other services' answers come from the
            // same server.
            if (request.path.startsWith("/curseforge/")) {
                ++apiCalls;
                QCOMPARE(request.header("x-api-key"), QByteArray("secret-key"));
            }
        }
        // Keeps the loop from passing on nothing: had no such call been made, no header would have
        // been compared.
        QVERIFY(apiCalls >= 3);
        QCOMPARE(server().requestCount("/curseforge/mods/files"), 1);
    }

    void atlauncherPageInstallsWithChosenOptionalMods()
    {
        MetaTree::game().serve(server());
        // The display name has a space and a "!", while the served folder is "MyPack2". The
        // manifest is found only if the page and the installer drop those characters.
        const QJsonObject indexed{ { "id", 42 }, { "position", 1 }, { "name", "My Pack 2!" }, { "type", "public" },
                                   { "versions", QJsonArray{ QJsonObject{ { "version", "1.0" }, { "minecraft", "1.21.11" } } } },
                                   { "description", "A pack" } };
        m_f->services.atlIndex = QJsonDocument(QJsonArray{ indexed }).toJson();
        // Builds one manifest entry. The relative address "mods/core.jar" is resolved against the
        // download root and requested as /atl/mods/core.jar.
        auto mod = [](const QString& name, const QString& file, bool optional) {
            return QJsonObject{ { "name", name }, { "version", "1" }, { "url", "mods/" + file }, { "file", file },
                                { "download", "server" }, { "type", "mods" }, { "client", true },
                                { "optional", optional }, { "description", name + " mod" } };
        };
        const QJsonObject manifest{
            { "version", "1.0" }, { "minecraft", "1.21.11" }, { "noConfigs", true },
            { "loader", QJsonObject{ { "type", "fabric" }, { "metadata", QJsonObject{ { "loader", "0.18.1" } } } } },
            { "messages", QJsonObject{ { "install", "Welcome aboard" } } },
            { "mods", QJsonArray{ mod("Core", "core.jar", false), mod("Picked", "picked.jar", true),
                                  mod("Shared", "shared.jar", true), mod("Skipped", "skipped.jar", true) } } };
        m_f->services.files.insert("/atl/packs/MyPack2/versions/1.0/Configs.json", QJsonDocument(manifest).toJson());
        // Each file has its own content, such as "picked mod", so a mix-up between the downloads
        // would show in the comparisons below.
        for (const char* file : { "core", "picked", "shared", "skipped" })
            m_f->services.files.insert(QStringLiteral("/atl/mods/%1.jar").arg(file), QByteArray(file) + " mod");
        // The code selects "Shared" alone, for the same pack and version as the manifest. "Picked"
        // is left for the test to tick.
        m_f->services.shareCodes.insert(
            "TEAM", R"({"error":false,"code":200,"data":{"pack":"MyPack2","version":"1.0","mods":{"optional":[{"name":"Shared","selected":true}]}}})");

        // The dialog makes no pages of its own here. The test builds the page and shows it through
        // its own container.
        m_f->makers.list = {};
        NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
        auto* page = new AtlPage({ .net = installedUiServices().net }, &dialog);
        // Declared before the container that points to it, so it is destroyed after it.
        OnePage provider(page);
        PageContainer container(&provider);
        auto* packs = page->findChild<QTreeView*>("packView");
        QTRY_COMPARE_WITH_TIMEOUT(packs->model()->rowCount(), 1, 10000);
        packs->setCurrentIndex(packs->model()->index(0, 0));
        // Compared without polling: the name has to be set during the selection itself.
        QCOMPARE(name(dialog), QString("My Pack 2!"));

        // The pack's message first, then the optional mods: one by hand, one
        // from a share code.
        QString message;
        QStringList offered;
        QStringList chosen;
        // Set up before create(), since the dialogs open while the task runs and create() does not
        // return until it ends.
        DialogAnswers answers;
        // Answers are given in the order they are queued, so the message box has to come before
        // the mod list. The lambdas write to the locals above, which are read after create().
        answers.next<QMessageBox>([&](QMessageBox* box) {
            message = box->text();
            box->accept();
        });
        answers.next<AtlOptionalModDialog>([&](AtlOptionalModDialog* mods) {
            auto* view = mods->findChild<QTreeView*>("treeView");
            auto* model = view->model();
            // Column 1 holds the mod's name and column 0 its check box.
            for (int row = 0; row < model->rowCount(); ++row)
                offered << model->index(row, 1).data().toString();
            // Queued before the click below, because the click is what opens the input dialog.
            answers.next<QInputDialog>([](QInputDialog* input) {
                input->setTextValue("TEAM");
                input->accept();
            });
            mods->findChild<QPushButton*>("shareCodeButton")->click();
            // The selection follows once the server has answered the code. "Picked" is ticked
            // after that, as an earlier tick would spoil this comparison.
            QTRY_COMPARE_WITH_TIMEOUT(mods->selectedModNames(), QStringList{ "Shared" }, 10000);
            for (int row = 0; row < model->rowCount(); ++row) {
                // Writes the check state through the model, as ticking the box in the view does.
                if (model->index(row, 1).data().toString() == "Picked")
                    model->setData(model->index(row, 0), Qt::Checked, Qt::CheckStateRole);
            }
            // Read before the install button is pressed, while the dialog still stands open.
            chosen = mods->selectedModNames();
            mods->findChild<QPushButton*>("installButton")->click();
        });
        const Created created = create(dialog);
        QVERIFY2(created.reason.isEmpty(), qPrintable(created.reason));
        QCOMPARE(message, QString("Welcome aboard"));
        // "Core" is not optional, so it is installed without being offered.
        QCOMPARE(offered, (QStringList{ "Picked", "Shared", "Skipped" }));
        // In the pack's order and not the order of choosing: "Shared" was selected first, yet it
        // comes second.
        QCOMPARE(chosen, (QStringList{ "Picked", "Shared" }));
        QCOMPARE(m_f->services.paths("/atlapi/v1/share-codes/"), QList<QByteArray>{ "/atlapi/v1/share-codes/TEAM" });
        QCOMPARE(created.file("minecraft/mods/core.jar"), QByteArray("core mod"));
        QCOMPARE(created.file("minecraft/mods/picked.jar"), QByteArray("picked mod"));
        QCOMPARE(created.file("minecraft/mods/shared.jar"), QByteArray("shared mod"));
        QVERIFY(!QFileInfo::exists(created.root + "/minecraft/mods/skipped.jar"));
        // A mod left out must not be downloaded at all, which the absent file on its own would not
        // show.
        QCOMPARE(m_f->services.count("/atl/mods/skipped.jar"), 0);
        QCOMPARE(created.setting("ManagedPackType"), QString("atlauncher"));
        // The name recorded keeps its space and "!", unlike the folder name used for the
        // downloads.
        QCOMPARE(created.setting("ManagedPackName"), QString("My Pack 2!"));
        QCOMPARE(created.setting("iconKey"), dialog.iconKey());
        // The loader version comes from the "metadata" part of the manifest's loader entry.
        QCOMPARE(created.components(), (QStringList{ "net.minecraft=1.21.11", "net.fabricmc.fabric-loader=0.18.1" }));
    }
};

// Supplies main() with an application object, which the widgets need. The moc output is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(NewInstancePagesEndToEndTest)
#include "NewInstancePagesEndToEndTest.moc"
