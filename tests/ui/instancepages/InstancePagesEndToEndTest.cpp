#include "InstalledUiServices.h"
#include "DialogAnswers.h"
#include "RecordingWindowServices.h"
#include "TestHttpServer.h"
#include "TestServices.h"
#include "WorldFixtures.h"
#include "game/GameFixtures.h"
#include "support/FakeFileChooser.h"

#include "buildconfig/BuildConfigOverride.h"
#include "content/ModFolderModel.h"
#include "launch/MinecraftTarget.h"
#include "ui/InstanceLaunchHook.h"
#include "ui/instance/InstanceWindow.h"
#include "ui/pages/BasePage.h"
#include "ui/pages/instance/ExternalResourcesPage.h"
#include "ui/widgets/InfoFrame.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>

using namespace game_fixtures;

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace instancepagesendtoendtest {

// Served as a trait of the game version in init() and then looked for among the instance's traits,
// so both places must share one spelling.
const QString quickPlay = QStringLiteral("feature:is_quick_play_singleplayer");

// Takes the place of a launch: it notes the target world and reports success, so joining a world
// can be checked without starting a game.
class RecordingLaunchHook : public InstanceLaunchHook {
public:
    QStringList worlds;
    bool launch(MinecraftInstance*, LaunchMode, std::shared_ptr<MinecraftTarget> target,
                shared_qobject_ptr<MinecraftAccount>, const QString&) override
    {
        // A launch without a target is recorded too, as a null string, so the list holds one entry
        // per launch since init() cleared it.
        worlds << (target ? target->world : QString());
        return true;
    }
};

// Collects the texts of the labels that share one object name, at any depth below the parent.
// Callers compare whole lists, so the order in which findChildren() meets the labels matters as
// well as their number.
QStringList labelTexts(QWidget* parent, const char* name)
{
    QStringList texts;
    for (auto* label : parent->findChildren<QLabel*>(QString::fromLatin1(name)))
        texts << label->text();
    return texts;
}

}  // namespace instancepagesendtoendtest

using namespace instancepagesendtoendtest;

// One real Fabric instance, its window and its pages, driven as a user would:
// the metadata, the image host and the launch all stay on this machine.
class InstancePagesEndToEndTest : public QObject {
    Q_OBJECT

    std::unique_ptr<GameInstanceFixture> f;
    TestServices m_services;
    // Held in an optional, like the other installations, so that it begins with emplace() in
    // init() and ends with reset() in cleanup() rather than living as long as the test object.
    std::optional<InstanceServices::Scoped> m_servicesInstalled;
    RecordingWindowServices m_window;
    std::optional<InstanceWindowServices::Scoped> m_windowInstalled;
    RecordingLaunchHook m_hook;
    std::optional<InstanceLaunchHook::Scoped> m_hookInstalled;
    FakeFileChooser m_chooser;
    std::optional<FileChooser::Scoped> m_chooserInstalled;
    std::unique_ptr<TestHttpServer> m_imageHost;
    std::optional<BuildConfigOverride> m_config;
    // Becomes null by itself when the window is destroyed, which is how cleanup() learns that
    // closing has finished.
    QPointer<InstanceWindow> m_instanceWindow;

    // Switches to the page with this id and returns it, or null when the window refuses. Callers
    // put the result through dynamic_cast, which keeps a null pointer null, so one QVERIFY after
    // the cast covers both a refused page and one of the wrong type.
    BasePage* open(const QString& id)
    {
        if (!m_instanceWindow->selectPage(id))
            return nullptr;
        return m_instanceWindow->selectedPage();
    }

private slots:
    void initTestCase()
    {
        // Icon lookup is process-wide and goes to the built-in resources, so setting it once
        // before the first test is enough.
        QIcon::setThemeSearchPaths({ QStringLiteral(":/icons") });
        QIcon::setThemeName(QStringLiteral("zentrik"));
    }

    void init()
    {
        f = std::make_unique<GameInstanceFixture>();
        QVERIFY(f->ok());
        // The game's version file, as served, carries the quick-play trait.
        MetaTree::game(QJsonObject{ { "+traits", QJsonArray{ quickPlay } } }).serve(f->env.net.server);
        const QJsonObject important{ { "important", true } };
        // The versions 1.21.11 and 0.18.1 come back as expected texts in
        // opensOnTheVersionSummary(); change them together.
        QVERIFY(f->reloadOnline({ component("net.minecraft", "1.21.11", important),
                                  component("net.fabricmc.intermediary", "1.21.11"),
                                  component("net.fabricmc.fabric-loader", "0.18.1") }));
        // Trait metadata that did not reach the instance fails here, during set-up, and not later
        // in a page test.
        QVERIFY(f->instance->traits().contains(quickPlay));

        for (const char* key : { "ConsoleWindowState", "ConsoleWindowGeometry", "DataPackDownloadGeometry" })
            f->global->registerSetting(key, QString());
        // An empty JSON object, since an empty string would not parse as JSON.
        f->global->registerSetting("WorldTools", QStringLiteral("{}"));
        f->global->registerSetting("ModDependenciesDisabled", false);
        // This pointer and the one given to m_window lead to settings held by the fixture, so both
        // installations have to end before f is reset.
        m_services.global = f->global.get();
        m_services.trashFolder = f->env.path() + "/trash";
        m_servicesInstalled.emplace(&m_services);
        m_window.settings = f->global.get();
        m_windowInstalled.emplace(&m_window);
        // The hook object outlives a single test, so worlds noted earlier must be dropped here.
        m_hook.worlds.clear();
        m_hookInstalled.emplace(&m_hook);
        m_chooserInstalled.emplace(&m_chooser);

        m_imageHost = std::make_unique<TestHttpServer>();
        QVERIFY(m_imageHost->listen());
        m_config.emplace();
        // Both image host addresses are turned to the local server, so an upload shows up in
        // m_imageHost->requests().
        m_config->setAddress("IMGUR_BASE", m_imageHost->url("/3/").toString());
        m_config->setAddress("IMGUR_SITE", m_imageHost->url("/site").toString());
        m_config->set(&Config::imgurClientId, QStringLiteral("client"));
        // The clipboard is shared by the whole process; text left by an earlier test could be
        // taken for a freshly copied link.
        QGuiApplication::clipboard()->clear();

        // Built last, so that settings, services and hooks are in place when the constructor runs.
        m_instanceWindow = new InstanceWindow(f->instance.get(), installedUiServices());
        m_instanceWindow->show();
        QVERIFY(waitForUpdate(f->list()));
    }

    void cleanup()
    {
        if (m_instanceWindow)
            m_instanceWindow->close();
        // Runs the event loop until the window is really gone. Otherwise the services below would
        // be removed while the window could still use them.
        QTRY_VERIFY(!m_instanceWindow);
        m_config.reset();
        m_imageHost.reset();
        m_chooserInstalled.reset();
        m_hookInstalled.reset();
        m_windowInstalled.reset();
        m_servicesInstalled.reset();
        f.reset();
    }

    // Looks at the page the window shows by itself, before anything has been selected.
    void opensOnTheVersionSummary()
    {
        BasePage* page = m_instanceWindow->selectedPage();
        QVERIFY(page);
        QCOMPARE(page->id(), QString("version"));
        // A cross-cast from the page interface to the widget side of the same object, needed for
        // the visibility check and the label search.
        auto* widget = dynamic_cast<QWidget*>(page);
        QVERIFY(widget->isVisible());
        // The comparison is exact, so the double spaces around the slash, and around the bullet
        // further down, count too.
        QCOMPARE(labelTexts(widget, "quorvaleSummaryEyebrow"),
                 (QStringList{ "INSTANCE SETUP  /  FABRIC ONLY", "MINECRAFT JAVA", "FABRIC LOADER" }));
        QCOMPARE(labelTexts(widget, "quorvaleSummaryTitle"), QStringList{ "Ready for Minecraft 1.21.11" });
        QCOMPARE(labelTexts(widget, "quorvaleVersionValue"), (QStringList{ "1.21.11", "0.18.1" }));
        QCOMPARE(labelTexts(widget, "quorvaleSummaryDetail"),
                 (QStringList{ "Your game version is locked. Choose any compatible Fabric Loader release below.",
                               "Release channel  •  fixed", "Official compatible releases" }));
    }

    void modsDisablesAJar()
    {
        const QString mods = f->instance->gameRoot() + "/mods";
        // The long description wraps over several lines, which gives the check for a panel without
        // scrolling something to measure.
        const QByteArray metadata = "{\"schemaVersion\":1,\"id\":\"alpha\",\"version\":\"1.0\",\"name\":\"Alpha\","
                                    "\"description\":\"Adds a mod list with settings buttons, so every installed mod can be "
                                    "looked at, configured and turned off from one screen inside the game, with its "
                                    "authors, its licence and the links to its pages.\",\"authors\":[\"Someone\"],"
                                    "\"license\":\"MIT\",\"contact\":{\"homepage\":\"https://example.org/alpha\"}}";
        QVERIFY(WorldFixtures::makeZip(mods + "/alpha.jar", { { "fabric.mod.json", metadata } }));
        auto* page = dynamic_cast<ExternalResourcesPage*>(open("mods"));
        QVERIFY(page);
        QTreeView* view = page->form()->treeView;
        QTRY_COMPARE(view->model()->rowCount(), 1);

        // The side panel shows every line of the mod's details without scrolling.
        ResourceFolderModel* model = f->instance->loaderModList();
        // A row can appear before its metadata has been read. Waiting for the name makes sure the
        // panel is filled from the parsed details.
        QTRY_VERIFY(model->at(0) && model->at(0)->name() == "Alpha");
        view->setCurrentIndex(view->model()->index(0, 0));
        auto* inspector = page->findChild<InfoFrame*>("quorvaleContentInspector");
        QVERIFY(inspector);
        auto* license = inspector->findChild<QLabel*>("licenseLabel");
        QTRY_VERIFY(license->isVisible());
        auto* area = inspector->findChild<QScrollArea*>("scrollArea");
        // Laid out: the lines have the height their wrapping needs.
        QWidget* lines = area->widget();
        // A label still at y 0 has not been placed below the others, and a widget lower than
        // heightForWidth() has not settled; measuring the scroll bar then would be too early.
        QTRY_VERIFY(license->y() > 0 && lines->height() >= lines->heightForWidth(lines->width()));
        // Under load the last layout pass may still be queued.
        QTRY_COMPARE(area->verticalScrollBar()->maximum(), 0);
        // The corner is translated into viewport coordinates, so a label that sticks out sideways
        // is caught as well as one cut off below.
        QTRY_VERIFY(area->viewport()->rect().contains(license->mapTo(area->viewport(), license->rect().bottomRight())));
        // Makes the selection exactly one whole row before the action is triggered.
        view->selectionModel()->select(view->model()->index(0, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        page->form()->actionDisableItem->trigger();
        QTRY_VERIFY(QFileInfo::exists(mods + "/alpha.jar.disabled"));
        QVERIFY(!QFileInfo::exists(mods + "/alpha.jar"));
        // A disabled mod stays listed under its new file name, so the count remains 1 instead of
        // dropping to 0 or growing to 2.
        QTRY_COMPARE(view->model()->rowCount(), 1);
    }

    // Follows a zipped world from the file chooser through the unpacked save folder to the launch
    // hook.
    void worldZipAddedAndJoined()
    {
        const QString zip = f->env.path() + "/Island.zip";
        QVERIFY(WorldFixtures::makeZip(zip, { { "Island/level.dat", WorldFixtures::levelDat("Island") } }));
        // Set before actionAdd is triggered, because the action takes its files from the chooser.
        m_chooser.files = { zip };
        auto* page = dynamic_cast<QWidget*>(open("worlds"));
        QVERIFY(page);
        auto* view = page->findChild<QTreeView*>("worldTreeView");
        // Starting from zero rows shows that the row awaited below comes from the import.
        QCOMPARE(view->model()->rowCount(), 0);
        page->findChild<QAction*>("actionAdd")->trigger();
        QTRY_COMPARE(view->model()->rowCount(), 1);
        QVERIFY(QFileInfo::exists(f->instance->gameRoot() + "/saves/Island/level.dat"));
        view->selectionModel()->select(view->model()->index(0, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        auto* join = page->findChild<QAction*>("actionJoin");
        QTRY_VERIFY(join->isEnabled());
        join->trigger();
        // Compared without waiting: the hook must have been called, exactly once, by the time
        // trigger() returns.
        QCOMPARE(m_hook.worlds, QStringList{ "Island" });
    }

    // Follows one picture through the page: a name typed in the grid must reach the file, the
    // upload must carry that name, and the link in the reply must end on the clipboard.
    void screenshotRenamedAndUploaded()
    {
        const QString folder = f->instance->gameRoot() + "/screenshots";
        QDir().mkpath(folder);
        QImage shot(QSize(64, 36), QImage::Format_RGB32);
        shot.fill(Qt::darkGreen);
        QVERIFY(shot.save(folder + "/2026-01-01_10.00.00.png", "PNG"));
        const QString link = m_imageHost->url("/i/harbour.png").toString();
        // The link is captured by value because the handler is kept by m_imageHost, which outlives
        // this function's locals.
        m_imageHost->setHandler([link](const TestHttpServer::Request&) {
            const QJsonObject data{ { "id", "i1" }, { "deletehash", "d1" }, { "link", link } };
            return TestHttpServer::Response::ok(
                QJsonDocument(QJsonObject{ { "success", true }, { "data", data } }).toJson(QJsonDocument::Compact),
                "application/json");
        });

        auto* page = dynamic_cast<QWidget*>(open("screenshots"));
        QVERIFY(page);
        auto* view = page->findChild<QListView*>("listView");
        // The view shows a folder inside its model, so rows are counted and indexed below
        // rootIndex(), not at the model's top.
        QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), 1);
        view->setCurrentIndex(view->model()->index(0, 0, view->rootIndex()));
        QTest::keyClick(view, Qt::Key_F2);
        // An item view creates its editor as a child of the viewport, so the search starts there.
        auto* editor = view->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        // Entered without a suffix: the file must still end in .png, while the grid shows the bare
        // name.
        editor->setText("Harbour at dawn");
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(QFileInfo::exists(folder + "/Harbour at dawn.png"));
        QVERIFY(!QFileInfo::exists(folder + "/2026-01-01_10.00.00.png"));
        QTRY_COMPARE(view->model()->index(0, 0, view->rootIndex()).data().toString(), QString("Harbour at dawn"));

        // The index is fetched anew, since the rename may have replaced or moved the row.
        view->selectionModel()->select(view->model()->index(0, 0, view->rootIndex()),
                                       QItemSelectionModel::ClearAndSelect);
        DialogAnswers boxes;
        // The answers are in place before the upload is triggered, because the boxes come up while
        // it runs.
        boxes.answers = { { "Confirm Upload", QMessageBox::Yes }, { "Upload finished", QMessageBox::Ok } };
        page->findChild<QAction*>("actionUpload")->trigger();
        // The second box announces the end of the upload, so the requests and the clipboard can
        // then be read without further waiting.
        QTRY_COMPARE(boxes.boxes().size(), 2);
        QCOMPARE(boxes.boxes().first().title, QString("Confirm Upload"));
        QCOMPARE(boxes.boxes().last().title, QString("Upload finished"));
        const auto requests = m_imageHost->requests();
        // One picture must cause exactly one request; the link in the reply is only copied, not
        // fetched.
        QCOMPARE(requests.size(), 1);
        QVERIFY(requests.first().path.endsWith("/image"));
        QVERIFY(requests.first().body.contains("Harbour at dawn.png"));
        QCOMPARE(QGuiApplication::clipboard()->text(), link);
    }
};

// The Q_OBJECT class is defined in this source file, so the moc output has to be included after
// it.
QTEST_MAIN(InstancePagesEndToEndTest)
#include "InstancePagesEndToEndTest.moc"
