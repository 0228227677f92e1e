/*
 * Drives real windows to check that the main window and the instance studio pass their requests to
 * the installed FeatureStudioOpener, with the right instance and parent widget. Two cases install
 * a RecordingOpener and compare what it logged; the last two install the real FeatureStudio and
 * watch the dialogs that appear. GameLibrary::window() reads the installed opener while it fills
 * in the window's services, so a test has to install its opener before it builds the window.
 * Nothing may be installed for the disabled controls to be seen, which is why each Scoped lives no
 * longer than its test.
 */
#include "shell/FeatureStudioOpener.h"
#include "shell/MainWindow.h"
#include "shell/ShellServices.h"
#include "studio/FeatureStudio.h"
#include "tools/InstanceStudio.h"

#include "StudioFixtures.h"
#include "support/InstalledUiServices.h"
#include "support/InstalledToolContext.h"
#include "support/MetaFixture.h"
#include "instances/InstanceList.h"
#include "support/InstalledStudioContext.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Records how the studio was asked to open.
struct RecordingOpener : Quorvale::FeatureStudioOpener {
    // One entry per call, in call order. showFeatureStudio for instance "a" with palette true logs
    // "studio a palette"; a missing instance is logged as "null".
    QStringList calls;
    // Runs in step with calls: both overrides append to each list, so parents[i] belongs to
    // calls[i]. The pointers are only compared and are not owned here.
    QList<QWidget*> parents;

    void showFeatureStudio(QWidget* parent, MinecraftInstance* instance, bool palette) override
    {
        calls << QStringLiteral("studio %1 %2").arg(instance ? instance->id() : "null", palette ? "palette" : "window");
        parents << parent;
    }
    void runFeature(int tool, QWidget* parent, MinecraftInstance* instance) override
    {
        calls << QStringLiteral("tool %1 %2").arg(tool).arg(instance ? instance->id() : "null");
        parents << parent;
    }
};

// Finds a button by its visible text anywhere below the window, since findChildren searches all
// descendants. The first match wins, and null means no button carries that text.
QToolButton* railButton(QWidget* window, const QString& text)
{
    for (QToolButton* button : window->findChildren<QToolButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

QByteArray studioOpenersPinnedComponents()
{
    return game_fixtures::componentFile({ game_fixtures::component("net.minecraft", "1.21.11"),
                                          game_fixtures::component("net.fabricmc.fabric-loader", "0.16.14") });
}

// Game instances "a" and "b" in an instance list, and a main window over it.
struct GameLibrary {
    // Declared first so that it is destroyed last: the list goes, then the settings it was given a
    // raw pointer to, and only then the folder on disk.
    QTemporaryDir root;
    std::unique_ptr<INISettingsObject> global;
    std::unique_ptr<InstanceList> list;

    GameLibrary()
    {
        // The settings exist, with these keys registered, before the list and the window receive
        // them.
        global = game_fixtures::makeGlobalSettings(root.filePath("global.cfg"));
        for (const char* key : { "SelectedInstance", "MainWindowGeometry", "MainWindowState", "LastUsedGroupForNewInstance",
                                 "InstSortMode" })
            global->registerSetting(key, QString());
        game_fixtures::makeInstanceFolder(root.filePath("instances"), "a", studioOpenersPinnedComponents());
        game_fixtures::makeInstanceFolder(root.filePath("instances"), "b", studioOpenersPinnedComponents());
        list = std::make_unique<InstanceList>(global.get(), QStringList{ root.filePath("instances") });
        // The group file path and the factory are set before loadList(), so that they are already
        // in force when the two instance folders are read.
        list->setGroupFilePathForTests(root.filePath("instgroups.json"));
        // Builds a MinecraftInstance for whatever folder it is given, without looking at the
        // settings first.
        list->setInstanceFactory([](SettingsObject* g, SettingsObjectPtr s, const QString& folder) -> std::unique_ptr<BaseInstance> {
            return std::make_unique<MinecraftInstance>(g, std::move(s), folder);
        });
        list->loadList();
    }

    // The window receives raw pointers to this library's settings and list, so it must be
    // destroyed before the library. The tests get this by declaring the library first.
    std::unique_ptr<MainWindow> window()
    {
        MainWindow::Services services;
        services.settings = global.get();
        services.instances = list.get();
        // A loopback address, so a request for the news stays on this machine.
        services.newsFeedUrl = QStringLiteral("http://127.0.0.1:9/feed.xml");
        services.ui = installedUiServices();
        // Looked up at this moment: an opener installed after this call is not the one handed to
        // the window.
        services.featureStudio = Quorvale::FeatureStudioOpener::installed();
        services.shell = Quorvale::ShellServices::get();
        return std::make_unique<MainWindow>(std::move(services));
    }
};

}  // namespace

// The main window and the instance studio open the feature studio through
// the installed opener; without one their controls are disabled.
class StudioOpenersTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        // Runs once before the other cases, so settings and data go to the temporary folder
        // instead of the user's own. QSettings::setPath has no effect on objects that already
        // exist.
        qputenv("XDG_DATA_HOME", m_home.filePath("share").toUtf8());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_home.filePath("config"));
    }

    void mainWindowOpensTheStudio_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("call");
        // The trigger picks the branch in the test and the call is the expected log entry. The
        // button asks with palette false, hence "window"; the Ctrl+K action asks with palette
        // true.
        QTest::newRow("TOOLS") << "TOOLS" << "studio a window";
        QTest::newRow("Ctrl+K") << "Ctrl+K" << "studio a palette";
    }
    void mainWindowOpensTheStudio()
    {
        QFETCH(QString, trigger);
        QFETCH(QString, call);
        RecordingOpener opener;
        // Locals are destroyed in reverse order, so the window and the library are gone before the
        // opener is uninstalled, and the opener itself goes last.
        Quorvale::FeatureStudioOpener::Scoped installed(&opener);
        GameLibrary library;
        std::unique_ptr<MainWindow> window = library.window();
        window->setSelectedInstanceById("a");
        if (trigger == "TOOLS") {
            QToolButton* tools = railButton(window.get(), "TOOLS");
            QVERIFY(tools);
            QVERIFY(tools->isEnabled());
            tools->click();
        } else {
            // Checks the key binding and triggers the action directly, so the window need not be
            // shown or active. paletteRepairEndToEnd presses the real keys.
            QAction* palette = window->findChild<QAction*>("actionCommandPalette");
            QCOMPARE(palette->shortcut(), QKeySequence("Ctrl+K"));
            palette->trigger();
        }
        // Comparing whole lists also proves that one trigger made exactly one call.
        QCOMPARE(opener.calls, QStringList{ call });
        QCOMPARE(opener.parents, QList<QWidget*>{ window.get() });
        // The selection is announced again afterwards.
        QCOMPARE(window->selectedInstance()->id(), QString("a"));
    }

    void mainWindowWithoutStudio()
    {
        // Counts on no opener being installed here; the Scoped of the case before ended with that
        // case.
        GameLibrary library;
        std::unique_ptr<MainWindow> window = library.window();
        QVERIFY(!railButton(window.get(), "TOOLS")->isEnabled());
        QVERIFY(!window->findChild<QAction*>("actionCommandPalette")->isEnabled());
    }

    void instanceStudioOpensAllTools()
    {
        QTemporaryDir root;
        studiofixtures::Instance fixture(root.path());
        {
            // Built while no opener is installed, and closed before one is. The enabled button is
            // then checked on a second dialog built afterwards, so the test makes no demand that
            // an open dialog notice a new opener.
            std::unique_ptr<QDialog> studio(Quorvale::buildInstanceTools(installedToolContext(), nullptr, fixture.instance.get(), QString()));
            QVERIFY(!studio->findChild<QPushButton*>("quorvaleOpenAllTools")->isEnabled());
        }
        RecordingOpener opener;
        Quorvale::FeatureStudioOpener::Scoped installed(&opener);
        std::unique_ptr<QDialog> studio(Quorvale::buildInstanceTools(installedToolContext(), nullptr, fixture.instance.get(), QString()));
        auto* button = studio->findChild<QPushButton*>("quorvaleOpenAllTools");
        QVERIFY(button->isEnabled());
        button->click();
        QCOMPARE(opener.calls, QStringList{ "studio inst window" });
        // The parent is the instance studio dialog itself, although that dialog was built without
        // one.
        QCOMPARE(opener.parents, QList<QWidget*>{ studio.get() });
    }

    // The studio's own opener is what the application installs: through it
    // "OPEN ALL 50 TOOLS" shows the studio window over the instance studio.
    void studioOpenerShowsTheStudio()
    {
        // Declared before the fixture so that the folder outlives the instance that lives in it.
        QTemporaryDir root;
        studiofixtures::Instance fixture(root.path());
        Quorvale::Studio::FeatureStudio opener([] { return installedStudioContext(); });
        Quorvale::FeatureStudioOpener::Scoped installed(&opener);
        std::unique_ptr<QDialog> studio(Quorvale::buildInstanceTools(installedToolContext(), nullptr, fixture.instance.get(), QString()));
        studiofixtures::DialogRecorder recorder;
        QWidget* parent = nullptr;
        // The parent is read here, while the dialog is still open, because the comparisons come
        // after it has closed.
        recorder.handler = [&](QDialog* dialog) {
            parent = dialog->parentWidget();
            dialog->reject();
            return true;
        };
        studio->findChild<QPushButton*>("quorvaleOpenAllTools")->click();
        QVERIFY(dialogsClosed());
        QCOMPARE(recorder.titles(), QStringList{ "Quorvale / Quorvale tools" });
        QCOMPARE(parent, studio.get());
    }

    // End to end: Ctrl+K over the main window, "repair" and Enter open tool 28
    // for the selected instance, over the main window, after the palette closed.
    void paletteRepairEndToEnd()
    {
        MetaServiceFixture meta;
        QVERIFY(meta.ok());
        GameLibrary library;
        Quorvale::Studio::FeatureStudio opener([] { return installedStudioContext(); });
        Quorvale::FeatureStudioOpener::Scoped installed(&opener);
        std::unique_ptr<MainWindow> owned = library.window();
        MainWindow& window = *owned;
        window.setSelectedInstanceById("b");
        window.show();
        // Qt delivers a shortcut only to an active window, so the key press below would do nothing
        // before this.
        QVERIFY(QTest::qWaitForWindowActive(&window));

        studiofixtures::DialogRecorder recorder;
        recorder.rejectTitles << "Quorvale / Repair game dependencies";
        QList<QWidget*> parents;
        recorder.handler = [&](QDialog* dialog) {
            parents << dialog->parentWidget();
            // The repair dialog gets false, as its title is already listed in rejectTitles. Only
            // the palette is driven by hand.
            if (dialog->objectName() != "quorvaleCommandPalette")
                return false;
            auto* search = dialog->findChild<QLineEdit*>("quorvaleToolSearch");
            QTest::keyClicks(search, "repair");
            QTest::keyClick(search, Qt::Key_Return);
            return true;
        };
        QTest::keyClick(&window, Qt::Key_K, Qt::ControlModifier);
        // Polls, because the repair dialog may open some time after the key press has returned.
        // The list is compared in full, so the order counts: palette first, then repair.
        QTRY_COMPARE(recorder.titles(), (QStringList{ "Quorvale / Command palette", "Quorvale / Repair game dependencies" }));
        QVERIFY(dialogsClosed());
        // Two entries, one per dialog. The second shows that the repair dialog hangs from the main
        // window and not from the palette that started it.
        QCOMPARE(parents, (QList<QWidget*>{ &window, &window }));
        // Tool 28 checked the selected instance's components, then asked.
        QCOMPARE(recorder.shown[1].text, QString("Verify the selected instance's game files and download missing or damaged "
                                                 "dependencies. Worlds, mods and configuration are preserved."));
        QCOMPARE(window.selectedInstance()->id(), QString("b"));
        // The repair question was rejected, so nothing may have been fetched, not even before
        // asking.
        QVERIFY(meta.net.server.requests().isEmpty());
    }
};

QTEST_MAIN(StudioOpenersTest)
#include "StudioOpenersTest.moc"
