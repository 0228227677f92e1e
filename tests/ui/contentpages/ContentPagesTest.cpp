/*
 * Drives the mod and pack pages of an instance by triggering their actions, answering their
 * message boxes and sending mouse events to their headers. For each data row init makes a new
 * instance folder, settings and services, and cleanup takes them down in the opposite order. A
 * page is built over one of the instance's folder models, and that model has to settle before rows
 * can be selected or counted. RecordingOpener takes the place of the download and update dialogs,
 * so a test reads from its lists what a page asked for. The sizing tests at the end also count the
 * writes to the instance's settings file.
 */
#include "InstalledUiServices.h"
#include "ContentPageServices.h"
#include "DialogAnswers.h"
#include "NestedLoop.h"
#include "ui/contentlibrary/ContentFixture.h"
#include "RecordingWindowServices.h"
#include "content/ContentFixtures.h"
#include "game/GameFixtures.h"
#include "support/FileWriteCount.h"
#include "support/FolderModelWait.h"
#include "support/TestFiles.h"

#include "content/DataPackFolderModel.h"
#include "content/ContentPrompts.h"
#include "content/ModFolderModel.h"
#include "content/ResourcePackFolderModel.h"
#include "content/ShaderPackFolderModel.h"
#include "content/TexturePackFolderModel.h"
#include "core/Json.h"
#include "core/settings/INISettingsObject.h"
#include "ui/dialogs/ContentDownloadOpener.h"
#include "ui/dialogs/ExportToModListDialog.h"
#include "ui/pages/BasePageContainer.h"
#include "ui/pages/instance/DataPackPage.h"
#include "ui/pages/instance/GlobalDataPackPage.h"
#include "ui/pages/instance/ModFolderPage.h"
#include "ui/pages/instance/ResourcePackPage.h"
#include "ui/pages/instance/ShaderPackPage.h"
#include "ui/pages/instance/TexturePackPage.h"
#include "ui/widgets/WideBar.h"
#include "platforms/Packwiz.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <QTreeView>

using Fixture::file;

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace contentpagestest {

// The launch profile's traits, as the game's version file would give them.
class TraitsInstance : public MinecraftInstance {
public:
    using MinecraftInstance::MinecraftInstance;
    // Reads the field on every call, so a test can change the traits while pages are already
    // built.
    QSet<QString> traits() const override { return shownTraits; }
    QSet<QString> shownTraits;
};

// Answers nothing; records what the pages open.
class RecordingOpener : public ContentDownloadOpener {
public:
    // Grows by one per dialog and never shrinks by itself: a deleted dialog leaves a null entry,
    // so the size still counts how many were opened.
    QList<QPointer<QDialog>> dialogs;
    // Read when the dialog is answered and not when it is created.
    int dialogAnswer = QDialog::Rejected;
    // No test here fills it, so collecting hands back an empty list and only the call is counted.
    QList<Task::Ptr> tasks;
    int collected = 0;
    // One line per update check: "deps" or "none", then the release type codes.
    QStringList checks;

    // The answer waits for the next turn of the event loop. The dialog is the timer's context, so
    // one that is deleted earlier is not answered.
    QDialog* createDownloadDialog(ContentKind, QWidget* parent, ResourceFolderModel*, BaseInstance*, bool) override
    {
        auto* dialog = new QDialog(parent);
        dialogs.append(dialog);
        // The change of version opens the dialog; answer it once it is up.
        QTimer::singleShot(0, dialog, [this, dialog] { dialog->done(dialogAnswer); });
        return dialog;
    }
    void setResourceMetadata(QDialog*, const std::shared_ptr<Packwiz::V1::Mod>&) override {}
    QList<Task::Ptr> collectDownloadTasks(QDialog*) override
    {
        ++collected;
        return tasks;
    }
    // Writes down the request and returns no dialog, so a test can trigger several checks in a row
    // without a window to close.
    std::unique_ptr<ContentUpdateDialog> createUpdateDialog(ContentKind, QWidget*, BaseInstance*, ResourceFolderModel*,
                                                            const QList<Resource*>&, bool withDependencies,
                                                            const QList<ModPlatform::ModLoaderType>&,
                                                            const QList<ModPlatform::IndexedVersionType>& types) override
    {
        // Types 1 and 2 without dependencies give "none12"; a check with dependencies and no types
        // gives "deps".
        QString line = withDependencies ? "deps" : "none";
        for (auto type : types)
            line += QString::number(int(type));
        checks << line;
        return nullptr;
    }
    // Reports success before returning, so whatever waits for the backup goes on at once.
    void backupInstance(QWidget*, MinecraftInstance*, std::function<void(bool)> done) override { done(true); }
};

// A container that only records refreshes.
class RecordingContainer : public BasePageContainer {
public:
    BasePage* selected = nullptr;
    int refreshes = 0;
    bool selectPage(const QString&) override { return true; }
    BasePage* selectedPage() const override { return selected; }
    BasePage* getPage(const QString&) override { return nullptr; }
    void refreshContainer() override { ++refreshes; }
    bool requestClose() override { return true; }
};

// Builds the metadata of a Fabric mod. Depending on "corelib" adds ,"corelib":"*" after the
// minecraft entry, which is always there, so the leading comma is right for each one added.
QByteArray fabricJson(const QString& id, const QString& name, const QStringList& depends = {})
{
    QString needs;
    for (const QString& other : depends)
        needs += QStringLiteral(R"(,"%1":"*")").arg(other);
    // All three values are filled in by one call, so a percent sign and digit inside a name is not
    // replaced again. They go in unescaped, so a name must not hold a double quote.
    return QStringLiteral(R"({"schemaVersion":1,"id":"%1","version":"1.0","name":"%2","depends":{"minecraft":"*"%3}})")
        .arg(id, name, needs)
        .toUtf8();
}

// A stored record derived from the slug: "bound" gets the project id "P-bound" and the file id
// "F-bound". The hash is a fixed text and not computed from any file.
Packwiz::V1::Mod record(const QString& slug, const QString& fileName)
{
    Packwiz::V1::Mod mod;
    mod.slug = slug;
    mod.name = slug;
    mod.filename = fileName;
    mod.provider = ModPlatform::ResourceProvider::Modrinth;
    mod.projectId = "P-" + slug;
    mod.fileId = "F-" + slug;
    mod.versionNumber = "1.0";
    mod.url = QUrl("http://127.0.0.1:1/" + fileName);
    mod.hashFormat = "sha1";
    mod.hash = "00";
    return mod;
}

// Lists the bar from left to right: actions by object name, which does not change with the
// language, spacers as "spacer" and any other entry as "|".
QStringList barOrder(ExternalResourcesPage* page)
{
    QStringList names;
    for (const auto& entry : page->findChild<WideBar*>("actionsToolbar")->barEntries()) {
        if (entry.type == WideBar::BarEntry::Action)
            names << entry.sourceAction->objectName();
        else
            names << (entry.type == WideBar::BarEntry::Spacer ? "spacer" : "|");
    }
    return names;
}

// Mod n's version grows with n: every parsed row is wider than the one before.
QString sizerVersionOf(int n)
{
    // Mod 0 gets "1.0", mod 2 gets "1.000", and mod 59 gets "1." followed by sixty zeros.
    return QStringLiteral("1.") + QString(n + 1, QLatin1Char('0'));
}

// Sends one mouse event to the header's viewport, as a pointer on it would.
void headerMouse(QHeaderView* header, QEvent::Type type, int x, Qt::MouseButtons held)
{
    // Half the header's height, so only the horizontal position decides which section or handle is
    // hit.
    const QPointF at(x, header->height() / 2);
    // The left button is the cause of each event, while held lists the buttons down afterwards. A
    // release therefore passes NoButton.
    QMouseEvent event(type, at, header->viewport()->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &event);
}

}  // namespace contentpagestest

using namespace contentpagestest;

class ContentPagesTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The instance is given a raw pointer to these settings. It is declared after them and so
    // destroyed before them, and cleanup drops it before init puts new settings here.
    std::unique_ptr<INISettingsObject> m_global;
    std::unique_ptr<TraitsInstance> m_instance;
    RecordingWindowServices m_services;
    std::unique_ptr<InstanceWindowServices::Scoped> m_installed;
    // A plain member that lives through all rows, so init has to clear its records.
    RecordingOpener m_opener;
    std::unique_ptr<ContentDownloadOpener::Scoped> m_openerInstalled;
    QString m_root;

    QString modsFolder() const { return m_instance->gameRoot() + "/mods"; }

    std::unique_ptr<ExternalResourcesPage> makePage(const QString& kind)
    {
        if (kind == "mods")
            return std::make_unique<ModFolderPage>(m_instance.get(), m_instance->loaderModList(), contentServices());
        if (kind == "resource packs")
            return std::make_unique<ResourcePackPage>(m_instance.get(), m_instance->resourcePackList(), contentServices());
        if (kind == "texture packs")
            return std::make_unique<TexturePackPage>(m_instance.get(), m_instance->texturePackList(), contentServices());
        if (kind == "shader packs")
            return std::make_unique<ShaderPackPage>(m_instance.get(), m_instance->shaderPackList(), contentServices());
        // Any kind not matched above ends here as data packs, so a misspelt kind gives no error.
        // The setting is turned on as a side effect; a test that needs it off has to build its
        // page itself.
        m_instance->settings()->set("GlobalDataPacksEnabled", true);
        return std::make_unique<DataPackPage>(m_instance.get(), m_instance->dataPackList(), contentServices());
    }

    // Replaces the selection with the rows whose file names are listed. Names that are not found
    // are skipped, and an empty list leaves nothing selected.
    static void select(ExternalResourcesPage* page, const QStringList& names)
    {
        auto* view = page->findChild<QTreeView*>("treeView");
        view->selectionModel()->clearSelection();
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            // The view shows the rows sorted and filtered, so its row numbers differ from those of
            // the folder model and have to be mapped before looking up a file.
            const QModelIndex source = page->filterModel()->mapToSource(view->model()->index(row, 0));
            if (names.contains(page->folderModel()->at(source.row())->fileinfo().fileName()))
                view->selectionModel()->select(view->model()->index(row, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    QString settingsFile() const { return m_root + "/instance.cfg"; }

    // Writes the mods from the first number up to, but not including, the second. Calls for 0 to
    // 40 and 40 to 60 therefore join without a gap or overlap.
    bool writeMods(int from, int to)
    {
        QDir().mkpath(modsFolder());
        for (int n = from; n < to; ++n) {
            // Padded to three digits, as in "mod007", so that sorting by name is also sorting by
            // number and the widest version ends up last.
            const QString id = QStringLiteral("mod%1").arg(n, 3, 10, QLatin1Char('0'));
            const QString metadata = QStringLiteral(R"({"schemaVersion":1,"id":"%1","version":"%2","name":"%1"})")
                                         .arg(id, sizerVersionOf(n));
            if (!Fixture::write(modsFolder() + "/" + id + ".jar", { file("fabric.mod.json", metadata.toUtf8()) }))
                return false;
        }
        return true;
    }

    // Scans the folder and runs the event loop until every parse has ended
    // and the turn after the last one (where the fit runs) is over.
    static bool load(ModFolderModel* model)
    {
        if (!FolderModelWait::settle(*model))
            return false;
        // A timer of zero length runs after the work that is already queued. Once it fires,
        // whatever the last parse had posted has been handled.
        bool turned = false;
        QTimer::singleShot(0, model, [&turned] { turned = true; });
        return QTest::qWaitFor([&turned] { return turned; }, 20000);
    }

    // Finds a column by its heading, so the tests do not depend on the column order. Gives -1 when
    // there is none.
    static int column(QTreeView* view, const QString& title)
    {
        for (int i = 0; i < view->model()->columnCount(); ++i)
            if (view->model()->headerData(i, Qt::Horizontal).toString() == title)
                return i;
        return -1;
    }

    QVariantMap savedWidths()
    {
        // A second settings object reads the file afresh, so the result is what reached the disk
        // and not a value still held in memory. Without a saved entry the default gives an empty
        // map.
        INISettingsObject reread(settingsFile());
        reread.registerSetting("UI/mods_Page/ColumnSizes", QStringLiteral("{}"));
        return variantMapFromJsonString(reread.get("UI/mods_Page/ColumnSizes").toString());
    }

private slots:
    void initTestCase()
    {
        // Runs once before all tests. Data and user settings are sent to the temporary folder, so
        // on Unix the run neither reads nor changes those of the person running it.
        qputenv("XDG_DATA_HOME", m_dir.filePath("xdg-data").toUtf8());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath("native"));
    }

    void init()
    {
        // The counter lasts for the whole run, giving inst-1, inst-2 and so on. No row can find
        // files that an earlier one left behind.
        static int cases = 0;
        m_root = m_dir.filePath(QString("inst-%1").arg(++cases));
        QDir().mkpath(m_root);
        // Written before the settings object below is opened on the same file.
        TestFiles::write(m_root + "/instance.cfg", "name=test\n");
        m_global = game_fixtures::makeGlobalSettings(m_root + ".cfg");
        m_global->registerSetting("CentralModsDir", QString());
        m_global->registerSetting("NumberOfConcurrentDownloads", 6);
        m_global->registerSetting("ModDependenciesDisabled", false);
        m_instance = std::make_unique<TraitsInstance>(m_global.get(),
                                                      std::make_shared<INISettingsObject>(m_root + "/instance.cfg"), m_root);
        // The services still point to the settings of the row before, so this has to be renewed
        // before they are installed.
        m_services.settings = m_global.get();
        m_installed = std::make_unique<InstanceWindowServices::Scoped>(&m_services);
        m_opener.dialogs.clear();
        // Back to rejecting, so a test that wants its dialog accepted has to say so itself.
        m_opener.dialogAnswer = QDialog::Rejected;
        m_opener.collected = 0;
        m_opener.checks.clear();
        m_openerInstalled = std::make_unique<ContentDownloadOpener::Scoped>(&m_opener);
    }

    void cleanup()
    {
        // The opener and the services are taken out first, so nothing can reach them through a
        // page service while the instance is being destroyed.
        m_openerInstalled.reset();
        m_installed.reset();
        m_instance.reset();
    }

    void toolBarOrder_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("order");
        // The part that all five pages share. Only what follows the homepage action differs
        // between them.
        const QStringList head = { "actionDownloadItem", "actionUpdateItem", "actionChangeVersion", "actionLockUpdates",
                                   "actionUnlockUpdates", "actionAddItem", "|", "actionRemoveItem", "actionEnableItem",
                                   "actionDisableItem", "|", "actionViewHomepage" };
        QTest::newRow("mods") << "mods"
                              << head + QStringList{ "actionExportMetadata", "spacer", "actionViewFolder", "actionViewConfigs" };
        for (const char* kind : { "resource packs", "texture packs", "shader packs", "data packs" })
            QTest::newRow(kind) << kind << head + QStringList{ "spacer", "actionViewFolder" };
    }

    // The bar is the one list of actions: the context and ACTIONS menus follow it,
    // so the pack pages offer no export, dependency check or configs.
    void toolBarOrder()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, order);
        auto page = makePage(kind);
        QCOMPARE(barOrder(page.get()), order);
        QMenu* context = page->findChild<WideBar*>("actionsToolbar")->createContextMenu(page.get());
        QStringList texts;
        for (QAction* entry : context->actions())
            texts << entry->text();
        // The menu is a child of the page and would live as long as it does; only its texts are
        // still needed.
        delete context;
        // Holds for the mods page too, where the dependency check is an entry of the update
        // button's menu and not of the bar.
        QVERIFY(!texts.contains(page->findChild<QAction*>("actionVerifyItemDependencies")->text()));
        QCOMPARE(texts.contains(page->findChild<QAction*>("actionViewConfigs")->text()), kind == "mods");
        QCOMPARE(texts.contains(page->findChild<QAction*>("actionExportMetadata")->text()), kind == "mods");
        // Nothing has been loaded or selected, and downloading must be possible all the same.
        QVERIFY(page->findChild<QAction*>("actionDownloadItem")->isEnabled());
    }

    void updateMenus_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("checks");
        // The empty list of checks is not compared: the test stops for mods after looking at the
        // entries.
        QTest::newRow("mods") << "mods"
                              << QStringList{ "Check for Updates", "Check for Updates (Release only)",
                                              "Check for Updates (Release and Beta)",
                                              "Check for Updates (Release, Beta and Alpha)", "Verify Dependencies",
                                              "Reset Update Metadata" }
                              << QStringList{};
        // Two checks are expected, one from the button itself and one from the first menu entry.
        // Resetting the metadata starts none.
        QTest::newRow("resource packs") << "resource packs" << QStringList{ "Check for &Updates", "Reset Update Metadata" }
                                        << QStringList{ "none", "none" };
        QTest::newRow("data packs") << "data packs" << QStringList{ "Check for &Updates", "Reset Update Metadata" }
                                    << QStringList{ "none", "none" };
    }

    void updateMenus()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, entries);
        auto page = makePage(kind);
        QMenu* menu = page->findChild<QAction*>("actionUpdateItem")->menu();
        QVERIFY(menu);
        QStringList texts;
        for (QAction* entry : menu->actions())
            texts << entry->text();
        QCOMPARE(texts, entries);

        if (kind == "mods")
            return;  // needs a resolved loader: modsUpdateForms
        // The button, then every menu entry but the metadata reset, starts a check.
        QDir().mkpath(page->folderModel()->dir().absolutePath());
        QVERIFY(Fixture::write(page->folderModel()->dir().absolutePath() + "/one.zip",
                               { file("pack.mcmeta", R"({"pack":{"pack_format":48,"description":"x"}})"),
                                 file("fabric.mod.json", fabricJson("one", "One")) }));
        // The archive has to be in the model before the button is triggered, so that there is
        // something to check.
        QVERIFY(FolderModelWait::settle(*page->folderModel()));
        page->findChild<QAction*>("actionUpdateItem")->trigger();
        for (QAction* entry : menu->actions()) {
            // Picked out by object name, since the visible text is made for the user and may
            // change with the language.
            if (entry->objectName() != "actionResetItemMetadata")
                entry->trigger();
        }
        QTEST(m_opener.checks, "checks");
    }

    // The update button and each menu entry with their dependencies and release types.
    void modsUpdateForms()
    {
        ContentFixture fixture;
        // This test uses the fixture's own game in place of m_instance, as the plain instance has
        // no resolved loader.
        QVERIFY(fixture.start());
        MinecraftInstance* game = fixture.game->instance.get();
        ModFolderModel* model = game->loaderModList();
        QDir().mkpath(model->dir().absolutePath());
        QVERIFY(Fixture::write(model->dir().absolutePath() + "/one.jar", { file("fabric.mod.json", fabricJson("one", "One")) }));
        QVERIFY(FolderModelWait::settle(*model));
        ModFolderPage page(game, model, contentServices());
        DialogAnswers boxes;
        // Keeps the test from hanging if the question does come up. The last check then makes sure
        // that it never did.
        boxes.answers["Missing Mod Loader"] = QMessageBox::No;
        page.findChild<QAction*>("actionUpdateItem")->trigger();
        for (QAction* entry : page.findChild<QAction*>("actionUpdateItem")->menu()->actions()) {
            if (entry->objectName() != "actionResetItemMetadata")
                entry->trigger();
        }
        // In order: the button, the plain check, release only, release and beta, all three types,
        // and the dependency check. The digits are the release type codes passed on.
        QTRY_COMPARE(m_opener.checks, (QStringList{ "none", "none", "none1", "none12", "none123", "deps" }));
        QVERIFY(boxes.seen.isEmpty());
    }

    void verifyDependenciesFollowsSetting()
    {
        // Set before the page is built to test the starting state. The two changes below then have
        // to reach the action while the page is open.
        m_global->set("ModDependenciesDisabled", true);
        auto page = makePage("mods");
        QAction* verify = page->findChild<QAction*>("actionVerifyItemDependencies");
        QVERIFY(!verify->isVisible());
        m_global->set("ModDependenciesDisabled", false);
        QVERIFY(verify->isVisible());
        m_global->set("ModDependenciesDisabled", true);
        QVERIFY(!verify->isVisible());
    }

    void packPagesFollowTraits_data()
    {
        QTest::addColumn<QStringList>("traits");
        QTest::addColumn<bool>("resourcePacks");
        QTest::addColumn<bool>("texturePacks");
        QTest::newRow("none") << QStringList{} << true << false;
        QTest::newRow("texturepacks") << QStringList{ "texturepacks" } << false << true;
        QTest::newRow("no-texturepacks") << QStringList{ "no-texturepacks" } << false << false;
        // With both traits the texture pack page is shown, so "texturepacks" wins over its
        // negation there. Either trait alone is enough to hide the resource packs.
        QTest::newRow("both") << QStringList{ "no-texturepacks", "texturepacks" } << false << true;
    }

    void packPagesFollowTraits()
    {
        QFETCH(QStringList, traits);
        auto resource = makePage("resource packs");
        auto texture = makePage("texture packs");
        auto shader = makePage("shader packs");
        // Changed only after the pages exist, so shouldDisplay must ask the instance again and not
        // keep an answer from construction.
        m_instance->shownTraits = QSet<QString>(traits.begin(), traits.end());
        QTEST(resource->shouldDisplay(), "resourcePacks");
        QTEST(texture->shouldDisplay(), "texturePacks");
        QVERIFY(shader->shouldDisplay());
        QCOMPARE(resource->displayName(), QString("Resource Packs"));
        QCOMPARE(texture->displayName(), QString("Texture packs"));
        QCOMPARE(texture->findChild<QAction*>("actionViewHomepage")->toolTip(),
                 QString("View the homepages of all selected texture packs."));
        QCOMPARE(shader->helpPage(), QString("shader-packs"));
    }

    void removalWithDependants_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<bool>("dependantsEnabled");
        // Disabling renames a jar by adding ".disabled", so the test can tell the outcome from the
        // file names alone.
        QTest::newRow("yes disables them") << "Yes" << true << false;
        QTest::newRow("no keeps them") << "No" << true << true;
        QTest::newRow("cancel removes nothing") << "Cancel" << false << true;
    }

    // One mod that two enabled mods need: the question counts and names both.
    void removalWithDependants()
    {
        QFETCH(QString, answer);
        QDir().mkpath(modsFolder());
        // The markup in this name and in User B's has to reach the box as plain characters, which
        // the format and detail checks below confirm.
        QVERIFY(Fixture::write(modsFolder() + "/core.jar", { file("fabric.mod.json", fabricJson("corelib", "Core <b>Lib</b>")) }));
        QVERIFY(Fixture::write(modsFolder() + "/user-a.jar", { file("fabric.mod.json", fabricJson("usera", "User A", { "corelib" })) }));
        QVERIFY(Fixture::write(modsFolder() + "/user-b.jar", { file("fabric.mod.json", fabricJson("userb", "<i>User B</i>", { "corelib" })) }));
        ModFolderModel* model = m_instance->loaderModList();
        model->update();
        QVERIFY(FolderModelWait::settle(*model));
        auto page = makePage("mods");
        select(page.get(), { "core.jar" });

        DialogAnswers boxes;
        // The answer is stored before the removal starts, because the question opens as part of
        // it.
        boxes.answers["Confirm Disable"] = answer == "Yes" ? QMessageBox::Yes
                                          : answer == "No" ? QMessageBox::No
                                                           : QMessageBox::Cancel;
        page->removeItems(page->sourceSelection());

        QCOMPARE(boxes.titles(), QStringList{ "Confirm Disable" });
        const SeenDialog& box = boxes.seen.first();
        QCOMPARE(box.text, QString("The mods you are trying to delete are required by 2 mods.\nDo you want to disable them?"));
        QCOMPARE(box.format, Qt::PlainText);
        QVERIFY(box.detailedText.startsWith("The following mods depend on the mod(s) you want to remove:\n- "));
        QVERIFY(box.detailedText.contains("\n- User A (user-a.jar)"));
        QVERIFY(box.detailedText.contains("\n- <i>User B</i> (user-b.jar)"));

        QFETCH(bool, removed);
        QFETCH(bool, dependantsEnabled);
        QTRY_VERIFY(boxes.allClosed());
        // Only the removed jar is waited for. The two checks after it look once, so the dependants
        // must already have been renamed by then.
        QTRY_COMPARE(QFileInfo::exists(modsFolder() + "/core.jar"), !removed);
        QCOMPARE(QFileInfo::exists(modsFolder() + "/user-a.jar"), dependantsEnabled);
        QCOMPARE(QFileInfo::exists(modsFolder() + "/user-b.jar.disabled"), !dependantsEnabled);
    }

    // Removing a mod that its dependant also depends on the other way round:
    // Yes disables the dependant without a second question about the mod
    // being removed.
    void removalOfAMutualDependencyAsksOnce()
    {
        QDir().mkpath(modsFolder());
        // Each of the two mods depends on the other, so disabling the dependant could raise the
        // question about related mods for the very jar that is going away.
        QVERIFY(Fixture::write(modsFolder() + "/core.jar", { file("fabric.mod.json", fabricJson("corelib", "Core", { "usera" })) }));
        QVERIFY(Fixture::write(modsFolder() + "/user-a.jar", { file("fabric.mod.json", fabricJson("usera", "User A", { "corelib" })) }));
        ModFolderModel* model = m_instance->loaderModList();
        model->update();
        QVERIFY(FolderModelWait::settle(*model));
        auto page = makePage("mods");
        select(page.get(), { "core.jar" });

        struct RecordingPrompts : ContentPrompts {
            int related = 0;
            // Cancels whatever it is asked. A second question would thus be counted and would also
            // stop the dependant from being disabled.
            void askToggleRelated(const QString&, const QString&, QObject*,
                                  std::function<void(ToggleRelatedChoice)> answer) override
            {
                ++related;
                answer(ToggleRelatedChoice::Cancel);
            }
        } prompts;
        // Declared after the prompts, so it is destroyed first and they are no longer installed
        // when they go.
        ContentPrompts::Scoped scoped(&prompts);
        DialogAnswers boxes;
        boxes.answers["Confirm Disable"] = QMessageBox::Yes;
        page->removeItems(page->sourceSelection());

        QCOMPARE(boxes.titles(), QStringList{ "Confirm Disable" });
        QCOMPARE(prompts.related, 0);
        QTRY_VERIFY(!QFileInfo::exists(modsFolder() + "/core.jar"));
        QVERIFY(QFileInfo::exists(modsFolder() + "/user-a.jar.disabled"));
    }

    void removalWhileRunningAsksFirst()
    {
        QDir().mkpath(modsFolder());
        QVERIFY(Fixture::write(modsFolder() + "/lone.jar", { file("fabric.mod.json", fabricJson("lone", "Lone")) }));
        ModFolderModel* model = m_instance->loaderModList();
        QVERIFY(FolderModelWait::settle(*model));
        auto page = makePage("mods");
        select(page.get(), { "lone.jar" });
        // Marked as running only once the folder is read and the row selected, so the removal is
        // the first step that meets a running game.
        m_instance->setRunning(true);
        DialogAnswers boxes;
        boxes.answers["Confirm Delete"] = QMessageBox::No;
        page->removeItems(page->sourceSelection());
        QCOMPARE(boxes.titles(), QStringList{ "Confirm Delete" });
        QCOMPARE(boxes.seen.first().text,
                 QString("If you remove mods while the game is running it may crash your game.\nAre you sure you want to do this?"));
        QTRY_VERIFY(boxes.allClosed());
        QVERIFY(QFileInfo::exists(modsFolder() + "/lone.jar"));
        // Put back before cleanup destroys the instance.
        m_instance->setRunning(false);
    }

    // Nothing selected: every mod, ordered by character codes.
    void exportOrder()
    {
        QDir().mkpath(modsFolder());
        // Two names differ only in case. The index added to each file name, as in alpha-0.jar and
        // alpha-3.jar, keeps them apart where the file system ignores case.
        const QStringList names = { "alpha", "Zeta", "beta", "Alpha" };
        for (const QString& name : names)
            QVERIFY(Fixture::write(modsFolder() + "/" + name.toLower() + "-" + QString::number(names.indexOf(name)) + ".jar",
                                   { file("fabric.mod.json", fabricJson(name.toLower() + QString::number(names.indexOf(name)), name)) }));
        ModFolderModel* model = m_instance->loaderModList();
        QVERIFY(FolderModelWait::settle(*model));
        auto page = makePage("mods");
        QString preview;
        DialogAnswers answers;
        // Gathers the text of every editor in the dialog and closes it, so the test need not know
        // which of them shows the names.
        answers.next<ExportToModListDialog>([&preview](ExportToModListDialog* dialog) {
            // The preview is the text that names the mods (the template names none).
            for (auto* text : dialog->findChildren<QTextEdit*>())
                preview += text->toPlainText();
            for (auto* plain : dialog->findChildren<QPlainTextEdit*>())
                preview += plain->toPlainText();
            dialog->reject();
        });
        page->findChild<QAction*>("actionExportMetadata")->trigger();
        // The dialog is handled while the event loop turns, so the preview is complete only when
        // no answer is pending.
        QTRY_COMPARE(answers.pending(), 0);
        QVERIFY(!preview.isEmpty());
        QList<qsizetype> at;
        // By character code capitals come before small letters: A is 65, Z is 90, a is 97 and b is
        // 98. An order that ignored case would put both alphas first.
        for (const QString name : { "Alpha", "Zeta", "alpha", "beta" })
            at << preview.indexOf(name);
        // The positions must rise in the expected order. A missing name gives -1, which could
        // still look sorted in first place, so it is ruled out separately.
        QVERIFY2(!at.contains(-1) && std::is_sorted(at.begin(), at.end()), qPrintable(preview));
    }

    // The list exports the mods as they were when it opened: a rescan while
    // it is open (a mod removed on disk) frees the folder's items.
    void exportOutlivesARescan()
    {
        QDir().mkpath(modsFolder());
        for (const QString name : { "Keep", "Gone" })
            QVERIFY(Fixture::write(modsFolder() + "/" + name.toLower() + ".jar",
                                   { file("fabric.mod.json", fabricJson(name.toLower(), name)) }));
        ModFolderModel* model = m_instance->loaderModList();
        QVERIFY(FolderModelWait::settle(*model));
        auto page = makePage("mods");
        QPointer<ExportToModListDialog> opened;
        DialogAnswers answers;
        // Only remembers the dialog and leaves it open, so that the rescan happens behind it.
        answers.next<ExportToModListDialog>([&opened](ExportToModListDialog* dialog) { opened = dialog; });
        page->findChild<QAction*>("actionExportMetadata")->trigger();
        QTRY_VERIFY(opened);
        QVERIFY(QFile::remove(modsFolder() + "/gone.jar"));
        model->update();
        QVERIFY(FolderModelWait::settle(*model));
        // One row left shows that the model has dropped the removed mod before the dialog is used
        // again.
        QTRY_COMPARE(model->rowCount(), 1);
        // Changing an option now makes the dialog work after the rescan. Its listing has to name
        // both mods, the vanished one included, so it cannot rely on the folder's items.
        opened->findChild<QCheckBox*>("versionCheckBox")->setChecked(true);
        const QString listing = opened->findChild<QPlainTextEdit*>("finalText")->toPlainText();
        QVERIFY2(listing.contains("Keep") && listing.contains("Gone"), qPrintable(listing));
        opened->reject();
        // The pointer turns null when the dialog is deleted, so this shows that a rejected dialog
        // does not linger.
        QTRY_VERIFY(!opened);
    }

    void coreAndNilModPages()
    {
        auto core = std::make_unique<CoreModFolderPage>(m_instance.get(), m_instance->coreModList(), contentServices());
        auto nil = std::make_unique<NilModFolderPage>(m_instance.get(), m_instance->nilModList(), contentServices());
        // No Forge among the components: no core mods folder.
        QVERIFY(!core->shouldDisplay());
        QCOMPARE(core->id(), QString("coremods"));
        // Removed first, so that the page is seen without its folder. Creating the folder is then
        // enough to show it, without rebuilding the page.
        QDir(m_instance->nilModList()->dir()).removeRecursively();
        QVERIFY(!nil->shouldDisplay());
        QDir().mkpath(m_instance->nilModList()->dir().absolutePath());
        QVERIFY(nil->shouldDisplay());
    }

    // The inner page is closed before it goes, and rebuilt over the new folder.
    void globalDataPacksFollowSettings()
    {
        m_instance->settings()->set("GlobalDataPacksEnabled", false);
        GlobalDataPackPage page(m_instance.get(), contentServices());
        RecordingContainer container;
        container.selected = &page;
        page.setParentContainer(&container);
        QVERIFY(!page.shouldDisplay());
        // While the setting is off there is no inner page at all, and with it no name to show.
        QVERIFY(!page.innerPageForTests());
        QCOMPARE(page.displayName(), QString());

        m_instance->settings()->set("GlobalDataPacksEnabled", true);
        // Changing the setting alone has to build the inner page and refresh the container once;
        // the test calls nothing on the page itself.
        QCOMPARE(container.refreshes, 1);
        QVERIFY(page.shouldDisplay());
        // Turns null when the page is deleted, which is how the replacement is noticed below.
        QPointer<DataPackPage> first = page.innerPageForTests();
        QVERIFY(first);
        QCOMPARE(page.displayName(), QString("Data Packs"));
        QCOMPARE(first->folderModel(), m_instance->dataPackList());
        QString reported;
        page.headerInfoHandler = [&reported](const QString& id, const QString& text) { reported = id + text; };
        page.opened();

        m_instance->settings()->set("GlobalDataPacksPath", m_root + "/elsewhere");
        // No event loop has run since the path was changed, so the old inner page must be deleted
        // directly and not at some later turn.
        QVERIFY(!first);
        QVERIFY(page.innerPageForTests());
        QCOMPARE(page.innerPageForTests()->folderModel(), m_instance->dataPackList());
        QCOMPARE(page.innerPageForTests()->folderModel()->dir().absolutePath(), QDir(m_root + "/elsewhere").absolutePath());
        // Calls the handler of the new inner page as that page would. It has to lead to the
        // handler set on the outer page, although that one was set before this page existed.
        page.innerPageForTests()->headerInfoHandler("datapacks", " (0 installed)");
        QCOMPARE(reported, QString("datapacks (0 installed)"));

        m_instance->settings()->set("GlobalDataPacksEnabled", false);
        // Two refreshes in all, for switching on and off. The change of path in between replaced
        // the page without asking for another.
        QCOMPARE(container.refreshes, 2);
        QVERIFY(!page.innerPageForTests());
        // Applying has to succeed even with no inner page to hand it on to.
        QVERIFY(page.apply());
    }

    // The pack format column is as wide as its text once the packs are read.
    void packFormatColumnFitsItsText()
    {
        m_instance->settings()->set("GlobalDataPacksEnabled", true);
        DataPackFolderModel* model = m_instance->dataPackList();
        const QString folder = model->dir().absolutePath();
        QVERIFY(Fixture::write(folder + "/pack.zip", { file("pack.mcmeta", R"({"pack":{"pack_format":48,"description":"x"}})") }));
        // The pack is read before the page is built, so the column has to be fitted to rows that
        // are already there.
        QVERIFY(FolderModelWait::settle(*model));
        DataPackPage page(m_instance.get(), model, contentServices());
        page.resize(900, 500);
        page.show();
        auto* view = page.findChild<QTreeView*>("treeView");
        // Stays at -1 if no heading matches, which the check after the loop catches.
        int column = -1;
        for (int i = 0; i < view->model()->columnCount(); ++i)
            if (view->model()->headerData(i, Qt::Horizontal).toString() == QStringLiteral("Pack Format"))
                column = i;
        QVERIFY(column >= 0);
        QTRY_VERIFY(!view->model()->index(0, column).data().toString().isEmpty());
        const QString text = view->model()->index(0, column).data().toString();
        // Compares the column with the width of the text in the view's own font. The fit may come
        // a turn later, so the check is repeated for a while.
        QTRY_VERIFY2(view->header()->sectionSize(column) >= view->fontMetrics().horizontalAdvance(text), qPrintable(text));
    }

    void changeDataPackVersion_data()
    {
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<int>("dialogs");
        QTest::newRow("no row") << QStringList{} << 0;
        QTest::newRow("two rows") << QStringList{ "bound.zip", "loose.zip" } << 0;
        QTest::newRow("unbound row") << QStringList{ "loose.zip" } << 0;
        // A dialog opens only for exactly one row that has a stored record. The other three cases
        // do nothing.
        QTest::newRow("one bound row") << QStringList{ "bound.zip" } << 1;
    }

    void changeDataPackVersion()
    {
        QFETCH(QStringList, selection);
        m_instance->settings()->set("GlobalDataPacksEnabled", true);
        DataPackFolderModel* model = m_instance->dataPackList();
        const QString folder = model->dir().absolutePath();
        const QByteArray meta = R"({"pack":{"pack_format":48,"description":"x"}})";
        QVERIFY(Fixture::write(folder + "/bound.zip", { file("pack.mcmeta", meta) }));
        QVERIFY(Fixture::write(folder + "/loose.zip", { file("pack.mcmeta", meta) }));
        QDir().mkpath(model->indexDir().absolutePath());
        // Only bound.zip gets a record. It has to be written before the scan, which pairs records
        // with files.
        QVERIFY(Packwiz::V1::writeModMetadata(model->indexDir(), record("bound", "bound.zip")));
        QVERIFY(FolderModelWait::settle(*model));
        DataPackPage page(m_instance.get(), model, contentServices());
        select(&page, selection);
        // Accepted, because the downloads are collected only for an accepted dialog.
        m_opener.dialogAnswer = QDialog::Accepted;
        // Changing the version opens a dialog and still has to return at once, without an event
        // loop of its own.
        QVERIFY(!spinsEventLoop([&page] { page.changeDataPackVersion(); }));
        QTEST(int(m_opener.dialogs.size()), "dialogs");
        // An accepted dialog's downloads are collected once it is answered.
        QTRY_COMPARE(m_opener.collected, m_opener.dialogs.size());
    }

    // Loading the rows writes no settings, and fits the columns once, to the
    // rows in view: the widest version, far down the list, is not measured.
    void loadFitsOnceAndWritesNothing_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("arriving");
        QTest::newRow("opened on 60 mods") << 60 << 0;
        // Both rows end with sixty mods, so the last version is equally wide in each; they differ
        // in how many come with a second scan.
        QTest::newRow("rescan after 20 more arrive") << 40 << 20;
    }
    void loadFitsOnceAndWritesNothing()
    {
        QFETCH(int, first);
        QFETCH(int, arriving);
        QVERIFY(writeMods(0, first));
        ModFolderModel* model = m_instance->loaderModList();
        // The instance's own settings load (and are written) once, before any window opens.
        m_instance->settings();
        // Counting starts after the instance's settings were loaded, so their own first write is
        // not blamed on the page.
        FileWriteCount writes(settingsFile());
        QVERIFY(writes.watching());
        ModFolderPage page(m_instance.get(), model, contentServices());
        page.resize(1040, 480);
        // Shown before the first scan, so the rows arrive in a page that is already on screen and
        // has a real size to fit.
        page.show();
        auto* view = page.findChild<QTreeView*>("treeView");
        const int version = column(view, "Version");
        QVERIFY(version >= 0);
        QSignalSpy resized(view->header(), &QHeaderView::sectionResized);
        QVERIFY(load(model));
        if (arriving > 0) {
            // Forgets the sizing of the first load, so that only the effect of the rescan is
            // counted.
            resized.clear();
            QVERIFY(writeMods(first, first + arriving));
            QVERIFY(load(model));
        }
        QCOMPARE(model->rowCount(), first + arriving);
        QCOMPARE(writes.count(), 0);
        // The first argument of the signal is the section, so changes to other columns are left
        // out. One change is allowed and none is fine too.
        QVERIFY2(std::count_if(resized.begin(), resized.end(), [version](const QList<QVariant>& args) {
                     return args.at(0).toInt() == version;
                 }) <= 1,
                 qPrintable(QString::number(resized.size())));
        // The rows in view fit; the last row's version, out of view, does not.
        const QModelIndex top = view->indexAt(QPoint(view->viewport()->width() / 2, 0));
        // The row at the top edge of the viewport stands for the rows in view.
        QVERIFY(top.isValid());
        const int width = view->header()->sectionSize(version);
        QVERIFY(width >= view->sizeHintForIndex(top.siblingAtColumn(version)).width());
        // The last version is "1." with sixty zeros. The column being narrower shows that rows
        // further down were not measured.
        QVERIFY(width < view->fontMetrics().horizontalAdvance(sizerVersionOf(first + arriving - 1)));
    }

    // A drag on a handle or a double click on it is one user action: one
    // write, with the width the user gave; programmatic sizing and later
    // loads write nothing and no longer fit the columns.
    void userSizingSavesOnce_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::newRow("drag") << "drag";
        QTest::newRow("double click") << "double click";
    }
    void userSizingSavesOnce()
    {
        QFETCH(QString, gesture);
        QVERIFY(writeMods(0, 10));
        ModFolderModel* model = m_instance->loaderModList();
        m_instance->settings();
        ModFolderPage page(m_instance.get(), model, contentServices());
        page.resize(1040, 480);
        page.show();
        auto* view = page.findChild<QTreeView*>("treeView");
        QHeaderView* header = view->header();
        const int version = column(view, "Version");
        // The first load and its fit are over before writes are counted and the width is changed.
        QVERIFY(load(model));
        FileWriteCount writes(settingsFile());
        QVERIFY(writes.watching());
        // A width set by code must not be saved. 40 pixels is also narrow enough that either
        // gesture has to widen the column.
        header->resizeSection(version, 40);
        QCOMPARE(writes.count(), 0);

        // The last pixel inside the section, where the header takes a press as grabbing the
        // handle. A column starting at 100 and 40 wide gives 139.
        const int handle = header->sectionViewportPosition(version) + header->sectionSize(version) - 1;
        if (gesture == "drag") {
            // Eight moves of 10 pixels each make a drag of 80. The column changes with every move,
            // but only the finished drag may be saved.
            headerMouse(header, QEvent::MouseButtonPress, handle, Qt::LeftButton);
            for (int step = 1; step <= 8; ++step)
                headerMouse(header, QEvent::MouseMove, handle + 10 * step, Qt::LeftButton);
            headerMouse(header, QEvent::MouseButtonRelease, handle + 80, Qt::NoButton);
        } else {
            // The order in which a real double click arrives. The first press and release move
            // nothing, so they must not cause a write of their own.
            headerMouse(header, QEvent::MouseButtonPress, handle, Qt::LeftButton);
            headerMouse(header, QEvent::MouseButtonRelease, handle, Qt::NoButton);
            headerMouse(header, QEvent::MouseButtonDblClick, handle, Qt::LeftButton);
            headerMouse(header, QEvent::MouseButtonRelease, handle, Qt::NoButton);
        }
        const int chosen = header->sectionSize(version);
        // Wider than the 40 set above, so the gesture really did change the column.
        QVERIFY(chosen > 40);
        QCOMPARE(writes.count(), 1);
        // Compares with the file itself, so the one write must already hold the final width.
        QCOMPARE(savedWidths().value("Version").toInt(), chosen);

        // More rows arrive: the user's width stands, nothing is written.
        QVERIFY(writeMods(10, 30));
        // The new rows have versions of up to thirty zeros. A fit at this point would change the
        // width, so the checks below would notice it.
        QVERIFY(load(model));
        QCOMPARE(model->rowCount(), 30);
        QCOMPARE(header->sectionSize(version), chosen);
        QCOMPARE(writes.count(), 1);
    }
};

QTEST_MAIN(ContentPagesTest)
#include "ContentPagesTest.moc"
