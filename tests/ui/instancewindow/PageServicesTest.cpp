/*
 * Builds the instance window's pages from one set of recording services while a second set is
 * installed, then checks which set the pages use. init() prepares a game folder with one server
 * and one world, installs the second set and has the provider build the pages from handed(). One
 * test compares the service pointers held by the content pages; the other triggers an action and
 * turns the recordings into words through Reachable::reached(). The action must appear in the
 * handed set and leave the installed one empty.
 */
#include "FakeServerNameLookup.h"
#include "InstalledUiServices.h"
#include "RecordingLaunchHook.h"
#include "RecordingWindowServices.h"
#include "WorldFixtures.h"
#include "game/GameFixtures.h"

#include "content/worlds/WorldList.h"
#include "ui/dialogs/ContentDownloadOpener.h"
#include "ui/pages/BasePage.h"
#include "ui/pages/instance/DataPackPage.h"
#include "ui/pages/instance/ExternalResourcesPage.h"
#include "ui/pages/instance/GlobalDataPackPage.h"
#include "ui/pages/instance/InstancePageProvider.h"

#include <QAction>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <optional>

// The instance window's pages are built by the provider from the services the
// application hands it: each page must reach those, not the installed ones and
// not none at all (a page left without its launch hook joins nothing).
// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace pageservicestest {

// Records which kinds of content a page asked to download; opens nothing.
class DownloadRequests : public ContentDownloadOpener {
public:
    // Kept in the order of the requests, with repeats, so a download asked for twice shows up as
    // two entries.
    QList<ContentKind> kinds;

    // The null result means no dialog exists to be shown, so the request itself is all that a test
    // can observe.
    QDialog* createDownloadDialog(ContentKind kind, QWidget*, ResourceFolderModel*, BaseInstance*, bool) override
    {
        kinds.append(kind);
        return nullptr;
    }
    void setResourceMetadata(QDialog*, const std::shared_ptr<Packwiz::V1::Mod>&) override {}
    QList<Task::Ptr> collectDownloadTasks(QDialog*) override { return {}; }
    // Not recorded: a page that asks for an update leaves no trace in reached().
    std::unique_ptr<ContentUpdateDialog> createUpdateDialog(ContentKind, QWidget*, BaseInstance*, ResourceFolderModel*,
                                                            const QList<Resource*>&, bool,
                                                            const QList<ModPlatform::ModLoaderType>&,
                                                            const QList<ModPlatform::IndexedVersionType>&) override
    {
        return nullptr;
    }
    // Answers false before returning, so the caller's continuation runs inside this call.
    void backupInstance(QWidget*, MinecraftInstance*, std::function<void(bool)> done) override { done(false); }
};

// One set of the services a page acts through, recording what reached it.
struct Reachable {
    RecordingWindowServices window;
    RecordingLaunchHook hook;
    DownloadRequests downloads;

    // What reached this set, in words: "open <path below the game folder>",
    // "join <address>", "join world <folder>", "download <kind>".
    QStringList reached(const QString& gameRoot) const
    {
        // Grouped by service rather than by time: opened paths come first, then launches, then
        // downloads.
        QStringList out;
        // The game folder itself becomes "open ." and its saves folder "open saves", so expected
        // values don't depend on the temporary path.
        for (const QString& path : window.openedPaths)
            out << "open " + QDir(gameRoot).relativeFilePath(path);
        for (const RecordingLaunchHook::Launch& launch : hook.launches)
            out << (launch.target->world.isEmpty() ? "join " + launch.target->address
                                                   : "join world " + launch.target->world);
        for (ContentKind kind : downloads.kinds)
            out << "download " + QString::number(int(kind));
        return out;
    }
    void clear()
    {
        // Only the recordings are emptied; the settings pointer stays until init() sets it again.
        window.openedPaths.clear();
        hook.launches.clear();
        downloads.kinds.clear();
    }
};

// Must produce the same text as the download branch of Reachable::reached(), since the expected
// values of the test rows are made here.
QString downloadOf(ContentKind kind)
{
    return "download " + QString::number(int(kind));
}

}  // namespace pageservicestest

using namespace pageservicestest;

class PageServicesTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The instance keeps using these settings, so they are declared first and outlive it.
    std::unique_ptr<INISettingsObject> m_global;
    std::unique_ptr<MinecraftInstance> m_instance;
    // Handed to the provider and never installed.
    Reachable m_handed;
    // Installed: a page that looked its services up would reach these instead.
    Reachable m_installed;
    // Optional because each guard exists only between init() and cleanup(), while the recorder it
    // points at lives as long as the test object.
    std::optional<InstanceWindowServices::Scoped> m_windowInstalled;
    std::optional<InstanceLaunchHook::Scoped> m_hookInstalled;
    std::optional<ContentDownloadOpener::Scoped> m_downloadsInstalled;
    // Installed rather than handed, as handed() replaces just the window, launch and download
    // services.
    FakeServerNameLookup m_lookup;
    std::optional<ServerNameLookup::Scoped> m_lookupInstalled;
    // Owned by this class: cleanup() deletes the pages and empties the list.
    QList<BasePage*> m_pages;

    // Starts from the installed services and swaps three of them, so the others, such as files and
    // downloadCenter, are the same in both sets. It is called again in a test to get the pointers
    // to compare with.
    UiServices handed()
    {
        UiServices ui = installedUiServices();
        ui.instanceWindow = &m_handed.window;
        ui.launchHook = &m_handed.hook;
        ui.contentDownloads = &m_handed.downloads;
        return ui;
    }

    // Gives null for an id the provider made no page for. A dynamic_cast of that null is null too,
    // so the tests catch it with their QVERIFY on the cast result.
    BasePage* page(const QString& id) const
    {
        for (BasePage* page : m_pages) {
            if (page->id() == id)
                return page;
        }
        return nullptr;
    }

    // The page's first row selected once its list has loaded.
    static void selectFirstRow(QWidget* page, const char* viewName)
    {
        auto* view = page->findChild<QTreeView*>(viewName);
        QVERIFY(view);
        // Rows may arrive only after the event loop has run, so this polls for up to 20 seconds
        // instead of checking once.
        QTRY_VERIFY_WITH_TIMEOUT(view->model()->rowCount() > 0, 20000);
        // Sets the current index and selects its whole row in one step, so the page finds row 0
        // whichever of the two it reads.
        view->selectionModel()->setCurrentIndex(view->model()->index(0, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

private slots:
    void init()
    {
        // Each data row gets its own folder, so files left by one row don't show up in the next.
        // The row "mods" of the first test uses inst-contentPagesHoldTheHandedServices-mods.
        const QString root = m_dir.filePath(QString("inst-%1-%2").arg(QTest::currentTestFunction(),
                                                                    QString(QTest::currentDataTag()).replace(' ', '_')));
        QDir().mkpath(root);
        m_global = game_fixtures::makeGlobalSettings(m_dir.filePath("global.cfg"));
        m_instance = std::make_unique<game_fixtures::QuickPlayInstance>(
            m_global.get(), std::make_shared<INISettingsObject>(root + "/instance.cfg"), root);
        const QString game = m_instance->gameRoot();
        QDir().mkpath(game);
        // A single server and a single world make the first row of each list the one that the
        // expected values name.
        QVERIFY(TestFiles::write(game + "/servers.dat", WorldFixtures::serversFile({ { "Home", "127.0.0.1:25570" } })));
        WorldFixtures::makeWorldFolder(game + "/saves", "Island", WorldFixtures::levelDat("Island"));
        // Both sets get the same settings, so they differ in what they record and not in what a
        // page can read from them.
        m_handed.window.settings = m_global.get();
        m_installed.window.settings = m_global.get();
        m_windowInstalled.emplace(&m_installed.window);
        m_hookInstalled.emplace(&m_installed.hook);
        m_downloadsInstalled.emplace(&m_installed.downloads);
        m_lookupInstalled.emplace(&m_lookup);
        // Comes last because handed() copies the installed services and the pages read the files
        // written above. The provider is a temporary; the pages outlive it.
        m_pages = InstancePageProvider(m_instance.get(), handed()).getPages();
    }

    void cleanup()
    {
        // The pages go first, while the services and the instance they point to still exist.
        for (BasePage* page : m_pages)
            delete dynamic_cast<QWidget*>(page);
        m_pages.clear();
        m_lookupInstalled.reset();
        m_downloadsInstalled.reset();
        m_hookInstalled.reset();
        m_windowInstalled.reset();
        // Both sets are members reused by the next row, which would otherwise find this row's
        // entries and fail its exact comparison.
        m_installed.clear();
        m_handed.clear();
        m_instance.reset();
    }

    void contentPagesHoldTheHandedServices_data()
    {
        QTest::addColumn<QString>("id");
        for (const char* id : { "mods", "coremods", "nilmods", "resourcepacks", "datapacks", "texturepacks", "shaderpacks" })
            QTest::newRow(id) << QString(id);
    }
    void contentPagesHoldTheHandedServices()
    {
        QFETCH(QString, id);
        ExternalResourcesPage* content = dynamic_cast<ExternalResourcesPage*>(page(id));
        // Covers a page that wraps the real content page, whose services are the ones to check.
        if (auto* global = dynamic_cast<GlobalDataPackPage*>(page(id))) {
            // Its page is made, with what it was handed, once the instance turns the folder on.
            m_instance->settings()->set("GlobalDataPacksEnabled", true);
            // Fetched after the setting is changed, since the inner page does not exist before
            // that.
            content = global->innerPageForTests();
        }
        QVERIFY(content);
        const UiServices ui = handed();
        const ExternalResourcesPage::Services& services = content->services();
        // These are pointer comparisons: an equal but separate service object would not pass.
        QCOMPARE(services.instances, ui.instances);
        QCOMPARE(services.instanceWindow, ui.instanceWindow);
        QCOMPARE(services.contentDownloads, ui.contentDownloads);
        QCOMPARE(services.downloadCenter, ui.downloadCenter);
        QCOMPARE(services.files, ui.files);
    }

    void actionsReachTheHandedServices_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("action");
        // The row to select first, by the name of its view; empty for none.
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("reached");
        // The stored server has a port, but the expected text holds the address alone, as
        // reached() writes it.
        QTest::newRow("servers: join") << "servers" << "actionJoin" << "serversView" << "join 127.0.0.1";
        QTest::newRow("worlds: join") << "worlds" << "actionJoin" << "worldTreeView" << "join world Island";
        QTest::newRow("worlds: folder") << "worlds" << "actionView_Folder" << "" << "open saves";
        QTest::newRow("screenshots: folder") << "screenshots" << "actionView_Folder" << "" << "open screenshots";
        // The game folder relative to itself is ".".
        QTest::newRow("version: game folder") << "version" << "actionMinecraftFolder" << "" << "open .";
        QTest::newRow("mods: folder") << "mods" << "actionViewFolder" << "" << "open mods";
        QTest::newRow("resource packs: folder") << "resourcepacks" << "actionViewFolder" << "" << "open resourcepacks";
        QTest::newRow("resource packs: download") << "resourcepacks" << "actionDownloadItem" << ""
                                                  << downloadOf(ContentKind::ResourcePacks);
        QTest::newRow("texture packs: download") << "texturepacks" << "actionDownloadItem" << ""
                                                 << downloadOf(ContentKind::TexturePacks);
        QTest::newRow("shader packs: download") << "shaderpacks" << "actionDownloadItem" << ""
                                                << downloadOf(ContentKind::ShaderPacks);
    }
    void actionsReachTheHandedServices()
    {
        QFETCH(QString, id);
        QFETCH(QString, action);
        QFETCH(QString, view);
        QFETCH(QString, reached);
        // This check also guards the page(id)->opened() call below, which would otherwise run on a
        // null page for an unknown id.
        auto* widget = dynamic_cast<QWidget*>(page(id));
        QVERIFY(widget);
        widget->show();
        page(id)->opened();
        // The view is looked for only after the page has been shown and opened, so its list has
        // had its cue to load before the wait begins.
        if (!view.isEmpty())
            selectFirstRow(widget, qPrintable(view));
        auto* trigger = widget->findChild<QAction*>(action);
        QVERIFY(trigger);
        // Checked after the selection, so an action left disabled is told apart from one that runs
        // but reaches nothing.
        QVERIFY(trigger->isEnabled());
        trigger->trigger();
        const QString game = m_instance->gameRoot();
        // Compared at once, without waiting, so the service must be reached before trigger()
        // returns. The whole list has to match: a second entry fails as well as a missing one.
        QCOMPARE(m_handed.reached(game), QStringList{ reached });
        // Catches a page that calls the installed services in addition to the handed ones, which
        // the line above would not notice.
        QCOMPARE(m_installed.reached(game), QStringList{});
    }
};

QTEST_MAIN(PageServicesTest)
#include "PageServicesTest.moc"
