/*
 * Drives the Minecraft settings form through real widgets and an INI file on disk, both for the
 * launcher's own values and for an instance that overrides them. Qt Test calls init() before a
 * test to install fresh global settings behind a fake service set; tests about an instance then
 * call makeInstance() to write its folder and open it. Widgets are found by object name, changed
 * as a user would and saved, and the result is read back from the settings object or from the raw
 * instance.cfg. Those two differ: the settings object answers with the launcher's value where the
 * instance has none, so the file text is what shows that a key was dropped.
 */
#include "InstalledUiServices.h"
#include "FakeFileChooser.h"
#include "InstalledUiServices.h"
#include "SettingsFixtures.h"
#include "TestFiles.h"

#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "auth/AccountList.h"
#include "auth/MinecraftAccount.h"
#include "ui/WindowOpeners.h"
#include "ui/instance/InstanceWindowServices.h"
#include "ui/pages/global/MinecraftPage.h"
#include "ui/pages/instance/InstanceSettingsPage.h"
#include "ui/widgets/MinecraftSettingsWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QDir>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

using namespace settings_fixtures;

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace minecraftsettingswidgettest {
// An instance whose launch traits a test sets.
class TraitsInstance : public MinecraftInstance {
public:
    using MinecraftInstance::MinecraftInstance;
    // Handed back unchanged by traits(), so the components written to disk have no say in them.
    // makeInstance() fills it before a widget is built on the instance.
    QSet<QString> fixedTraits;
    QSet<QString> traits() const override { return fixedTraits; }
};

// With this trait the form offers joining a world as well as a server address;
// noQuickPlayOffersTheAddressOnly() leaves it out and expects the world choice to be hidden.
const QString quickPlay = QStringLiteral("feature:is_quick_play_singleplayer");

// Builds the pack file makeInstance() writes. Every uid becomes a component of version "1", in the
// order given; an empty list still gives a valid document with an empty components array.
QByteArray componentFile(const QStringList& uids)
{
    // For { "net.minecraft" } the array becomes [{"uid":"net.minecraft","version":"1"}].
    QJsonArray components;
    for (const QString& uid : uids)
        components.append(QJsonObject{ { "uid", uid }, { "version", "1" } });
    return QJsonDocument(QJsonObject{ { "formatVersion", 1 }, { "components", components } }).toJson();
}
}  // namespace minecraftsettingswidgettest

using namespace minecraftsettingswidgettest;

// Members are declared in order of dependence: the instance uses the global settings, and the
// installed scope points at the fake, which points at those settings. Destruction runs in reverse
// and so agrees with cleanup(). The temporary directory is shared by the whole run.
class MinecraftSettingsWidgetTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<INISettingsObject> m_global;
    std::unique_ptr<FakeSettingsServices> m_fake;
    std::optional<SettingsServices::Scoped> m_installed;
    QString m_folder;
    std::unique_ptr<TraitsInstance> m_instance;

    // Searches the whole tree below the widget, so a page that wraps the settings form is searched
    // the same way as the form itself. Callers use the result unchecked; the logged name is what
    // tells which lookup failed.
    template <class T>
    static T* child(QWidget& widget, const char* name)
    {
        T* found = widget.findChild<T*>(QLatin1String(name));
        if (!found)
            qWarning() << "no child" << name;
        return found;
    }

    // Writes the instance's files first and opens them second, since the settings object is built
    // from the path of an existing instance.cfg. The cfg text is appended after the name line, so
    // it has to be whole "key=value" lines. The returned pointer is owned by m_instance and dies
    // with the next call or with cleanup().
    TraitsInstance* makeInstance(const QSet<QString>& traits = {}, const QByteArray& cfg = {}, const QStringList& components = {})
    {
        // The folder is named after the test function, not the data row, so the rows of one test
        // reuse it and rewrite its files.
        m_folder = m_dir.filePath(QStringLiteral("instances/%1").arg(QTest::currentTestFunction()));
        // Making the saves folder also creates the instance folder above it, which the two writes
        // below need.
        QDir().mkpath(m_folder + QStringLiteral("/minecraft/saves"));
        TestFiles::write(m_folder + QStringLiteral("/instance.cfg"), "name=test\n" + cfg);
        TestFiles::write(m_folder + QStringLiteral("/vrk-pack.json"), componentFile(components));
        m_instance = std::make_unique<TraitsInstance>(m_global.get(), std::make_shared<INISettingsObject>(m_folder + "/instance.cfg"),
                                                      m_folder);
        m_instance->fixedTraits = traits;
        // The pack is loaded just for tests that name components; the others work with a profile
        // this helper has not loaded.
        if (!components.isEmpty())
            m_instance->getPackProfile()->load();
        return m_instance.get();
    }

    // Reads the file itself, bypassing the settings object and its fallback to the launcher's
    // values. A test that a key is gone has to look here.
    QString instanceCfg() const { return QString::fromUtf8(TestFiles::read(m_folder + QStringLiteral("/instance.cfg"))); }

private slots:
    void init()
    {
        // The order follows the pointers: the fake takes a raw pointer to the settings, and the
        // scope takes one to the fake. Tests call installedUiServices() after this, so the fake
        // must be complete by then.
        m_global = makeGlobalSettings(settingsPath(m_dir));
        m_fake = std::make_unique<FakeSettingsServices>();
        m_fake->settings = m_global.get();
        m_installed.emplace(m_fake.get());
    }

    void cleanup()
    {
        // Taken down in the reverse order of init(): the instance still refers to the global
        // settings, and the scope must end before the fake it has installed is freed.
        m_instance.reset();
        m_installed.reset();
        m_fake.reset();
        m_global.reset();
    }

    void tabsPerMode()
    {
        // A null instance selects the launcher's form, an instance pointer the overriding one. The
        // latter has one more tab, Java, inserted at index 1, so later tabs move up by one.
        MinecraftSettingsWidget global(installedUiServices(), nullptr);
        auto* tabs = child<QTabWidget>(global, "settingsTabs");
        QStringList names;
        for (int i = 0; i < tabs->count(); ++i)
            names << tabs->tabText(i);
        QCOMPARE(names, (QStringList{ "General", "Tweaks", "Custom Commands", "Environment Variables" }));
        // Asks isHidden() and not isVisible(), because neither form is ever shown here:
        // isVisible() would be false for both and could not tell them apart.
        QVERIFY(child<QCommandLinkButton>(global, "openGlobalSettingsButton")->isHidden());

        MinecraftSettingsWidget instance(installedUiServices(), makeInstance());
        tabs = child<QTabWidget>(instance, "settingsTabs");
        QCOMPARE(tabs->count(), 5);
        QCOMPARE(tabs->tabText(1), QStringLiteral("Java"));
        QCOMPARE(tabs->widget(1)->objectName(), QStringLiteral("javaPage"));
        QVERIFY(!child<QCommandLinkButton>(instance, "openGlobalSettingsButton")->isHidden());
    }

    // An unchecked group drops the instance's values and leaves the launcher's.
    void uncheckedConsoleGroupResets()
    {
        // The launcher's value is set opposite to the instance's false, so reading true after the
        // reset can only mean the instance's own value is gone.
        m_global->set(QStringLiteral("ShowConsole"), true);
        makeInstance({}, "OverrideConsole=true\nShowConsole=false\nAutoCloseConsole=true\nShowConsoleOnError=false\n");
        MinecraftSettingsWidget widget(installedUiServices(), m_instance.get());
        auto* group = child<QGroupBox>(widget, "consoleSettingsBox");
        QVERIFY(group->isCheckable() && group->isChecked());
        QVERIFY(!child<QCheckBox>(widget, "showConsoleCheck")->isChecked());
        group->setChecked(false);
        widget.saveSettings();
        const QString cfg = instanceCfg();
        QVERIFY(cfg.contains(QStringLiteral("OverrideConsole=false")));
        // The trailing "=" keeps the keys apart: without it "ShowConsole" would also match a
        // "ShowConsoleOnError" line. The values must vanish from the file, while the override flag
        // stays there as false.
        for (const char* key : { "ShowConsole=", "AutoCloseConsole=", "ShowConsoleOnError=" })
            QVERIFY2(!cfg.contains(QLatin1String(key)), key);
        QCOMPARE(m_instance->settings()->get(QStringLiteral("ShowConsole")).toBool(), true);
        QCOMPARE(m_global->get(QStringLiteral("ShowConsole")).toBool(), true);
        // The instance had true here, so false shows that saving did not write the instance's
        // value into the launcher's settings.
        QCOMPARE(m_global->get(QStringLiteral("AutoCloseConsole")).toBool(), false);
    }

    void windowGroupFromMiscellaneousAlone()
    {
        // One checkable group stands for two override flags. Either being set is enough to tick
        // it, and saving then writes both: false and true go in, true and true come out, with
        // CloseAfterLaunch kept.
        makeInstance({}, "OverrideWindow=false\nOverrideMiscellaneous=true\nCloseAfterLaunch=true\n");
        MinecraftSettingsWidget widget(installedUiServices(), m_instance.get());
        QVERIFY(child<QGroupBox>(widget, "windowSizeGroupBox")->isChecked());
        widget.saveSettings();
        QCOMPARE(m_instance->settings()->get(QStringLiteral("OverrideWindow")).toBool(), true);
        QCOMPARE(m_instance->settings()->get(QStringLiteral("OverrideMiscellaneous")).toBool(), true);
        QCOMPARE(m_instance->settings()->get(QStringLiteral("CloseAfterLaunch")).toBool(), true);
    }

    void gameTimeResetsCountGameTime()
    {
        makeInstance({}, "OverrideGameTime=true\nCountGameTime=false\n");
        MinecraftSettingsWidget widget(installedUiServices(), m_instance.get());
        QVERIFY(!child<QCheckBox>(widget, "countGameTime")->isChecked());
        child<QGroupBox>(widget, "gameTimeGroupBox")->setChecked(false);
        widget.saveSettings();
        // The stored false is dropped and not overwritten, so the next read falls through to the
        // launcher's value, which is true.
        QVERIFY(!instanceCfg().contains(QStringLiteral("CountGameTime")));
        QCOMPARE(m_instance->settings()->get(QStringLiteral("CountGameTime")).toBool(), true);
    }

    void libraryPathShownTrimmed()
    {
        // Set before the page is built, because the fields are filled at construction. The spaces
        // around the path are gone in the field, and apply() then stores the trimmed text too.
        m_global->set(QStringLiteral("CustomGLFWPath"), QStringLiteral("  /opt/glfw/libglfw.so  "));
        m_fake->glfw = QStringLiteral("/usr/lib/libglfw.so");
        MinecraftPage page(installedUiServices());
        auto* edit = child<QLineEdit>(page, "lineEditGLFWPath");
        QCOMPARE(edit->text(), QStringLiteral("/opt/glfw/libglfw.so"));
        // The library path the services report serves as a hint in the field. It does not replace
        // the stored path, and the field stays disabled until the native library box is ticked.
        QCOMPARE(edit->placeholderText(), QStringLiteral("/usr/lib/libglfw.so"));
        QVERIFY(!edit->isEnabled());
        child<QCheckBox>(page, "useNativeGLFWCheck")->setChecked(true);
        QVERIFY(edit->isEnabled());
        QVERIFY(page.apply());
        QCOMPARE(m_global->get(QStringLiteral("CustomGLFWPath")).toString(), QStringLiteral("/opt/glfw/libglfw.so"));
    }

    void missingGameModeKeepsStoredValue()
    {
        // No capability flag is set, so the services report neither GameMode nor MangoHud. The box
        // is greyed out yet keeps its tick, and apply() must store true again: a tool missing
        // today must not cost the user the setting.
        m_fake->flags = 0;
        m_global->set(QStringLiteral("EnableFeralGamemode"), true);
        MinecraftPage page(installedUiServices());
        auto* box = child<QCheckBox>(page, "enableFeralGamemodeCheck");
        QVERIFY(!box->isEnabled());
        QVERIFY(box->isChecked());
        QCOMPARE(box->toolTip(), QStringLiteral("Feral Interactive's GameMode could not be found on your system."));
        QCOMPARE(child<QCheckBox>(page, "enableMangoHud")->toolTip(), QStringLiteral("MangoHud could not be found on your system."));
        page.apply();
        QCOMPARE(m_global->get(QStringLiteral("EnableFeralGamemode")).toBool(), true);
    }

    // The mode column selects the form and, for the legacy row, is also the very trait name given
    // to the instance.
    void maximizedWarning_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("shown");
        QTest::newRow("global") << "global" << true;
        QTest::newRow("legacy instance") << "legacyLaunch" << false;
        QTest::newRow("current instance") << "current" << true;
    }

    void maximizedWarning()
    {
        QFETCH(QString, mode);
        QFETCH(bool, shown);
        std::unique_ptr<MinecraftSettingsWidget> widget;
        if (mode == QLatin1String("global")) {
            widget = std::make_unique<MinecraftSettingsWidget>(installedUiServices(), nullptr);
        } else {
            // "current" becomes an empty trait set, while "legacyLaunch" becomes a set holding
            // that string. The warning about a maximized window is expected to stay hidden for the
            // legacy one.
            makeInstance(mode == QLatin1String("current") ? QSet<QString>{} : QSet<QString>{ mode }, "OverrideWindow=true\n");
            widget = std::make_unique<MinecraftSettingsWidget>(installedUiServices(), m_instance.get());
        }
        // A label counts as visible only while its ancestors are shown, so without this the checks
        // for true below could never pass.
        widget->show();
        auto* warning = child<QLabel>(*widget, "maximizedWarning");
        QVERIFY(!warning->isVisible());
        child<QCheckBox>(*widget, "maximizedCheckBox")->setChecked(true);
        QCOMPARE(warning->isVisible(), shown);
        // Unticking has to hide the warning again, in the rows that showed it as in the one that
        // did not.
        child<QCheckBox>(*widget, "maximizedCheckBox")->setChecked(false);
        QVERIFY(!warning->isVisible());
    }

    void environmentAsCompactJson()
    {
        // The spaces inside the stored JSON are lost on apply(), since the table is written out
        // anew and not copied as text: { "PATH_EXTRA" : "1" } returns as {"PATH_EXTRA":"1"}.
        m_global->set(QStringLiteral("Env"), QStringLiteral("{ \"PATH_EXTRA\" : \"1\" }"));
        MinecraftPage page(installedUiServices());
        page.apply();
        QCOMPARE(m_global->get(QStringLiteral("Env")).toString(), QStringLiteral("{\"PATH_EXTRA\":\"1\"}"));

        // No variables must be stored as an empty object, not as an empty string.
        m_global->set(QStringLiteral("Env"), QStringLiteral("{}"));
        MinecraftPage empty(installedUiServices());
        empty.apply();
        QCOMPARE(m_global->get(QStringLiteral("Env")).toString(), QStringLiteral("{}"));

        // Text that does not parse yields an empty table, so saving replaces it with {} even
        // though nothing was edited.
        makeInstance({}, "OverrideEnv=true\nEnv=not json\n");
        MinecraftSettingsWidget widget(installedUiServices(), m_instance.get());
        widget.saveSettings();
        QCOMPARE(m_instance->settings()->get(QStringLiteral("Env")).toString(), QStringLiteral("{}"));
    }

    // The spin box limits the width to 1 through 65536, so 0 is shown as 1 and 70000 as 65536.
    void windowSizesAreClamped_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("shown");
        QTest::newRow("zero") << 0 << 1;
        QTest::newRow("too wide") << 70000 << 65536;
    }

    void windowSizesAreClamped()
    {
        QFETCH(int, stored);
        QFETCH(int, shown);
        m_global->set(QStringLiteral("MinecraftWinWidth"), stored);
        MinecraftPage page(installedUiServices());
        QCOMPARE(child<QSpinBox>(page, "windowWidthSpinBox")->value(), shown);
        // Nothing was edited, yet apply() writes what the spin box holds. An out-of-range stored
        // width is thereby replaced by the limit it was clamped to.
        page.apply();
        QCOMPARE(m_global->get(QStringLiteral("MinecraftWinWidth")).toInt(), shown);
    }

    void secondPageSeesTheFirstsSave()
    {
        {
            // The scope destroys the first page before the second is built, so the ticks can reach
            // the second one only by way of the stored settings.
            MinecraftPage first(installedUiServices());
            child<QCheckBox>(first, "showConsoleCheck")->setChecked(true);
            child<QCheckBox>(first, "showGameTimeWithoutDays")->setChecked(true);
            first.apply();
        }
        MinecraftPage second(installedUiServices());
        QVERIFY(child<QCheckBox>(second, "showConsoleCheck")->isChecked());
        QVERIFY(child<QCheckBox>(second, "showGameTimeWithoutDays")->isChecked());
    }

    // Pending instance edits are written before the launcher settings open;
    // the page shows the launcher's new values after they were applied.
    void instancePageFollowsTheLauncherSettings()
    {
        // Installed before the page is built and destroyed after it, because the page reacts to
        // the signals this object emits below.
        InstanceWindowServices windowServices;
        InstanceWindowServices::Scoped scoped(&windowServices);
        makeInstance();
        InstanceSettingsPage page(m_instance.get(), installedUiServices());
        auto* console = child<QGroupBox>(page, "consoleSettingsBox");
        QVERIFY(!console->isChecked());
        // These two edits stay in the widgets, as nothing here calls apply(). The signal alone
        // must bring them to the file.
        child<QCheckBox>(page, "quitAfterGameStopCheck")->setChecked(true);
        child<QGroupBox>(page, "windowSizeGroupBox")->setChecked(true);
        emit windowServices.globalSettingsAboutToOpen();
        QVERIFY(instanceCfg().contains(QStringLiteral("QuitAfterGameStop=true")));

        // Changing the setting does not touch an open page: the box still shows the old value
        // until globalSettingsApplied arrives. The console group is unticked, so the instance has
        // no value of its own and the box follows the launcher's.
        m_global->set(QStringLiteral("ShowConsole"), true);
        QVERIFY(!child<QCheckBox>(page, "showConsoleCheck")->isChecked());
        emit windowServices.globalSettingsApplied();
        QVERIFY(child<QCheckBox>(page, "showConsoleCheck")->isChecked());
    }

    // The container lists, finds and opens help for the two wrappers by these.
    void wrapperIdentities_data()
    {
        QTest::addColumn<bool>("forInstance");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("help");
        QTest::newRow("instance settings") << true << "settings" << "Settings" << "Instance-settings";
        QTest::newRow("launcher settings") << false << "minecraft-settings" << "Minecraft" << "Minecraft-settings";
    }

    void wrapperIdentities()
    {
        QFETCH(bool, forInstance);
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(QString, help);
        // The instance page works with these window services; the launcher page is built without
        // them in other tests, and having them installed does it no harm.
        InstanceWindowServices windowServices;
        InstanceWindowServices::Scoped scoped(&windowServices);
        std::unique_ptr<BasePage> page;
        if (forInstance) {
            makeInstance();
            page = std::make_unique<InstanceSettingsPage>(
                m_instance.get(), installedUiServices());
        } else {
            page = std::make_unique<MinecraftPage>(installedUiServices());
        }
        QCOMPARE(page->id(), id);
        QCOMPARE(page->displayName(), name);
        QCOMPARE(page->helpPage(), help);
        QVERIFY(page->shouldDisplay());
        // Applying an untouched page must report success, for the instance page as for the
        // launcher page.
        QVERIFY(page->apply());
    }

    void unchangedApplyKeepsTheFileContent()
    {
        InstanceWindowServices windowServices;
        InstanceWindowServices::Scoped scoped(&windowServices);
        makeInstance();
        InstanceSettingsPage page(m_instance.get(), installedUiServices());
        // The first apply() may rewrite the handmade file in the writer's own form. The comparison
        // therefore starts from its result and asks that a second apply() leaves every byte as it
        // was.
        page.apply();
        const QByteArray once = TestFiles::read(m_folder + QStringLiteral("/instance.cfg"));
        page.apply();
        QCOMPARE(TestFiles::read(m_folder + QStringLiteral("/instance.cfg")), once);
    }

    // --- the instance's own options ---

    void noQuickPlayOffersTheAddressOnly()
    {
        // The instance lacks the quick play trait but its file names a world, as if it had once
        // been set up for one. Saving must drop that world, because the form no longer offers it.
        makeInstance({}, "JoinServerOnLaunch=true\nJoinWorldOnLaunch=Old World\n");
        MinecraftSettingsWidget widget(installedUiServices(), m_instance.get());
        widget.show();
        QVERIFY(!child<QComboBox>(widget, "worldsCb")->isVisible());
        QVERIFY(!child<QRadioButton>(widget, "worldJoinButton")->isVisible());
        auto* address = child<QRadioButton>(widget, "serverJoinAddressButton");
        QVERIFY(address->isChecked());
        // With the world choice hidden the address is the sole option, so the radio indicator is
        // shrunk to nothing and the button reads as a plain label. It still has to be checked for
        // the address to be saved.
        QVERIFY(address->styleSheet().contains(QStringLiteral("width: 0px")));
        child<QLineEdit>(widget, "serverJoinAddress")->setText(QStringLiteral("play.example.test"));
        widget.saveSettings();
        QCOMPARE(m_instance->settings()->get(QStringLiteral("JoinServerOnLaunchAddress")).toString(),
                 QStringLiteral("play.example.test"));
        QVERIFY(!instanceCfg().contains(QStringLiteral("JoinWorldOnLaunch")));
    }

    // Rows cover which choice is taken from the file. An address beats a world when both are
    // stored; a stored world is selected if it exists; one that is gone falls back to the first in
    // the list, Alpha, and saving then stores Alpha.
    void autoJoinChoice_data()
    {
        QTest::addColumn<QByteArray>("cfg");
        QTest::addColumn<bool>("worldChosen");
        QTest::addColumn<QString>("world");
        QTest::addColumn<QString>("storedWorld");
        QTest::newRow("address wins") << QByteArray("JoinServerOnLaunchAddress=srv.test\nJoinWorldOnLaunch=Beta\n") << false
                                      << "Alpha" << "";
        QTest::newRow("stored world") << QByteArray("JoinWorldOnLaunch=Beta\n") << true << "Beta" << "Beta";
        QTest::newRow("world gone") << QByteArray("JoinWorldOnLaunch=Gone\n") << true << "Alpha" << "Alpha";
    }

    void autoJoinChoice()
    {
        QFETCH(QByteArray, cfg);
        QFETCH(bool, worldChosen);
        QFETCH(QString, world);
        QFETCH(QString, storedWorld);
        makeInstance({ quickPlay }, "JoinServerOnLaunch=true\n" + cfg);
        // The form lists a folder under saves as a world when it holds a level.dat; its content
        // does not matter here, one byte will do.
        for (const char* name : { "Alpha", "Beta" })
            TestFiles::write(m_folder + QStringLiteral("/minecraft/saves/%1/level.dat").arg(QLatin1String(name)), "x");
        // Made and removed again, so the world named in the last row is certain not to exist and
        // the list holds just Alpha and Beta.
        QDir().mkpath(m_folder + QStringLiteral("/minecraft/saves/Gone"));
        QDir(m_folder + QStringLiteral("/minecraft/saves/Gone")).removeRecursively();
        MinecraftSettingsWidget widget(installedUiServices(), m_instance.get());
        auto* worlds = child<QComboBox>(widget, "worldsCb");
        QCOMPARE(worlds->count(), 2);
        QCOMPARE(child<QRadioButton>(widget, "worldJoinButton")->isChecked(), worldChosen);
        QCOMPARE(worlds->isEnabled(), worldChosen);
        QCOMPARE(worlds->currentText(), world);
        widget.saveSettings();
        QCOMPARE(m_instance->settings()->get(QStringLiteral("JoinWorldOnLaunch")).toString(), storedWorld);
        // Saving keeps one of the two targets: the address key is in the file when the address was
        // chosen and absent when the world was.
        QCOMPARE(instanceCfg().contains(QStringLiteral("JoinServerOnLaunchAddress")), !worldChosen);
    }

    // Unlike most of the form, this group stores its state on the click; saveSettings() is never
    // called here.
    void loaderGroupWritesAtOnce()
    {
        makeInstance();
        MinecraftSettingsWidget widget(installedUiServices(), m_instance.get());
        auto* group = child<QGroupBox>(widget, "loaderGroup");
        QVERIFY(!group->isChecked());
        // Opening the form must not write anything. The text searched for is also part of
        // "OverrideModDownloadLoaders", so this one check covers both keys.
        QVERIFY(!instanceCfg().contains(QStringLiteral("ModDownloadLoaders")));
        group->setChecked(true);
        QCOMPARE(m_instance->settings()->get(QStringLiteral("OverrideModDownloadLoaders")).toBool(), true);
        QCOMPARE(m_instance->settings()->get(QStringLiteral("ModDownloadLoaders")).toString(), QStringLiteral("[\"fabric\"]"));
        // Clearing the box leaves the stored list at ["fabric"]. Clearing the group is what
        // empties it to [] and turns the override off.
        child<QCheckBox>(widget, "fabric")->setChecked(false);
        QCOMPARE(m_instance->settings()->get(QStringLiteral("ModDownloadLoaders")).toString(), QStringLiteral("[\"fabric\"]"));
        group->setChecked(false);
        QCOMPARE(m_instance->settings()->get(QStringLiteral("OverrideModDownloadLoaders")).toBool(), false);
        QCOMPARE(m_instance->settings()->get(QStringLiteral("ModDownloadLoaders")).toString(), QStringLiteral("[]"));
    }

    void loaderBoxesFollowTheComponents_data()
    {
        QTest::addColumn<QStringList>("components");
        QTest::addColumn<bool>("fabric");
        QTest::newRow("fabric") << QStringList{ "net.minecraft", "net.fabricmc.fabric-loader" } << true;
        // Quilt ticks the fabric box as well, while a plain game without a loader leaves it clear.
        QTest::newRow("quilt") << QStringList{ "net.minecraft", "org.quiltmc.quilt-loader" } << true;
        QTest::newRow("vanilla") << QStringList{ "net.minecraft" } << false;
    }

    void loaderBoxesFollowTheComponents()
    {
        QFETCH(QStringList, components);
        QFETCH(bool, fabric);
        makeInstance({}, {}, components);
        MinecraftSettingsWidget widget(installedUiServices(), m_instance.get());
        QCOMPARE(child<QCheckBox>(widget, "fabric")->isChecked(), fabric);
        // The ticks are derived from the components for display; showing them must not store a
        // loader list in the instance.
        QVERIFY(!instanceCfg().contains(QStringLiteral("ModDownloadLoaders")));
    }

    // Paths are stored relative to the game folder, which is "minecraft" inside the instance. So
    // <instance>/minecraft/datapacks becomes "datapacks" and <instance>/shared/packs becomes
    // "../shared/packs", while a folder outside the instance stays absolute.
    void dataPackFolder_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("stored");
        QTest::newRow("in the game folder") << "minecraft/datapacks" << "datapacks";
        QTest::newRow("in the instance") << "shared/packs" << "../shared/packs";
        QTest::newRow("elsewhere") << "<outside>" << "<outside>";
    }

    void dataPackFolder()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, stored);
        makeInstance({}, "GlobalDataPacksEnabled=true\n");
        const QString outside = m_dir.filePath(QStringLiteral("elsewhere/packs"));
        // The placeholder is swapped for a path beside the instances folder; any other row's value
        // is taken as lying below the instance folder.
        chosen = chosen == QLatin1String("<outside>") ? outside : m_folder + QLatin1Char('/') + chosen;
        stored.replace(QStringLiteral("<outside>"), outside);
        FakeFileChooser chooser;
        FileChooser::Scoped scopedChooser(&chooser);
        chooser.files = { chosen };
        MinecraftSettingsWidget widget(installedUiServices(), m_instance.get());
        child<QPushButton>(widget, "dataPacksPathBrowse")->click();
        // Retries until the text matches, so the test also passes when the chosen folder arrives
        // after click() has returned.
        QTRY_COMPARE(child<QLineEdit>(widget, "dataPacksPathEdit")->text(), stored);
        QCOMPARE(chooser.titles, QStringList{ QStringLiteral("Select Global Data Packs Folder") });
        // The path is stored as soon as it is chosen, again without saveSettings().
        QCOMPARE(m_instance->settings()->get(QStringLiteral("GlobalDataPacksPath")).toString(), stored);
    }

    void uncheckingDataPacksResetsAtOnce()
    {
        makeInstance({}, "GlobalDataPacksEnabled=true\nGlobalDataPacksPath= mine \n");
        MinecraftSettingsWidget widget(installedUiServices(), m_instance.get());
        auto* edit = child<QLineEdit>(widget, "dataPacksPathEdit");
        QCOMPARE(edit->text(), QStringLiteral("mine"));
        // Unticking removes the path from the file at once but leaves it readable in the field.
        // Ticking again does not bring it back to the file, so the field and the file may differ
        // at that point.
        child<QGroupBox>(widget, "globalDataPacksGroupBox")->setChecked(false);
        QCOMPARE(m_instance->settings()->get(QStringLiteral("GlobalDataPacksEnabled")).toBool(), false);
        QVERIFY(!instanceCfg().contains(QStringLiteral("GlobalDataPacksPath")));
        QCOMPARE(edit->text(), QStringLiteral("mine"));
        child<QGroupBox>(widget, "globalDataPacksGroupBox")->setChecked(true);
        QVERIFY(!instanceCfg().contains(QStringLiteral("GlobalDataPacksPath")));
    }

    // Saving stores the account shown, whatever happened to the list meanwhile.
    void accountShownIsStored_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("stored");
        QTest::newRow("unchanged") << "none" << "Bea";
        QTest::newRow("reordered") << "reorder" << "Bea";
        QTest::newRow("shown one removed") << "removeShown" << "Ann";
        QTest::newRow("all removed") << "removeAll" << "Ann";
    }

    void accountShownIsStored()
    {
        QFETCH(QString, change);
        QFETCH(QString, stored);
        // Declared before the widget, so the list outlives the form that shows it.
        AccountList accounts;
        const MinecraftAccountPtr ann = MinecraftAccount::createOffline(QStringLiteral("Ann"));
        const MinecraftAccountPtr bea = MinecraftAccount::createOffline(QStringLiteral("Bea"));
        accounts.addAccount(ann);
        accounts.addAccount(bea);
        accounts.addAccount(MinecraftAccount::createBlankMSA());
        m_fake->accountList = &accounts;
        // The file starts with Ann's id, and the selector must open on her. Picking index 1 then
        // shows Bea, which makes the stored and the shown account differ before the list changes.
        makeInstance({}, "UseAccountForInstance=true\nInstanceAccountId=" + ann->profileId().toUtf8() + "\n");
        MinecraftSettingsWidget widget(installedUiServices(), m_instance.get());
        auto* selector = child<QComboBox>(widget, "instanceAccountSelector");
        QCOMPARE(selector->count(), 3);
        QCOMPARE(selector->currentText(), QStringLiteral("Ann"));
        selector->setCurrentIndex(1);
        // Bea moves from index 1 to 0. Saving by a remembered row number would now store Ann, so
        // the form has to follow the account itself.
        if (change == QLatin1String("reorder"))
            accounts.moveAccount(accounts.index(1), -1);
        else if (change == QLatin1String("removeShown"))
            accounts.removeAccount(accounts.index(1));
        else if (change == QLatin1String("removeAll"))
            while (accounts.count() > 0)
                accounts.removeAccount(accounts.index(0));
        // With Bea removed, Ann's id is stored. With the list emptied there is nothing to show,
        // and the id the file started with must survive instead of being blanked.
        widget.saveSettings();
        const QString expected = stored == QLatin1String("Ann") ? ann->profileId() : bea->profileId();
        QCOMPARE(m_instance->settings()->get(QStringLiteral("InstanceAccountId")).toString(), expected);
    }

    // Tab numbers are those of the instance form, where Java sits at index 1. That tab leads to
    // the launcher's Java page, the tabs on either side to its Minecraft page.
    void openGlobalSettingsPerTab_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("page");
        QTest::newRow("general") << 0 << "minecraft-settings";
        QTest::newRow("java") << 1 << "java-settings";
        QTest::newRow("tweaks") << 2 << "minecraft-settings";
    }

    void openGlobalSettingsPerTab()
    {
        QFETCH(int, tab);
        QFETCH(QString, page);
        QStringList opened;
        WindowOpeners openers;
        // Records the page id in place of opening a window. Comparing the whole list below also
        // proves that one click opens one page.
        openers.settings = [&opened](QWidget*, const QString& id) { opened << id; };
        WindowOpeners::Scoped scoped(&openers);
        makeInstance();
        MinecraftSettingsWidget widget(installedUiServices(), m_instance.get());
        auto* button = child<QCommandLinkButton>(widget, "openGlobalSettingsButton");
        QVERIFY(button->isEnabled());
        child<QTabWidget>(widget, "settingsTabs")->setCurrentIndex(tab);
        button->click();
        QCOMPARE(opened, QStringList{ page });
    }
};

// The test class is declared in a source file, not a header, so its meta-object code has to be
// included after this.
QTEST_MAIN(MinecraftSettingsWidgetTest)
#include "MinecraftSettingsWidgetTest.moc"
