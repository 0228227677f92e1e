/*
 * Photographs the settings window, the tabs of the Minecraft page and the settings of a single
 * instance. One shared set of fixtures, created on first use and kept for the rest of the run,
 * supplies the settings, accounts, instances and page creators. Each shot asks for those fixtures
 * before it builds a page, because that call also installs the services the pages read. The
 * settings window is built once per size and then turned from page to page, while tabs and
 * instances get a new widget per shot.
 */
#include "InstalledUiServices.h"
#include "Gallery.h"
#include "InstalledUiServices.h"
#include "game/GameFixtures.h"

#include "auth/AccountList.h"
#include "auth/MinecraftAccount.h"
#include "shell/AccountListPage.h"
#include "support/InstalledShellContext.h"
#include "ui/SettingsServices.h"
#include "ui/dialogs/PageDialog.h"
#include "ui/pages/GenericPageProvider.h"
#include "ui/pages/PageContainer.h"
#include "ui/pages/global/APIPage.h"
#include "ui/pages/global/AppearancePage.h"
#include "ui/pages/global/ExternalToolsPage.h"
#include "ui/pages/global/JavaPage.h"
#include "ui/pages/global/LanguagePage.h"
#include "ui/pages/global/LauncherPage.h"
#include "ui/pages/global/MinecraftPage.h"
#include "ui/pages/global/ProxyPage.h"
#include "ui/pages/instance/InstanceSettingsPage.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>

#include <list>
#include <memory>

// A namespace of its own: the gallery's files compile in batches.
namespace settingsshots {

// What the pages read of the running program, for the gallery's run.
class ShotSettingsServices : public SettingsServices {
public:
    // Borrowed from Fixtures::global and null until the Fixtures constructor sets it, so no page
    // may be built before that.
    SettingsObject* settings = nullptr;
    AccountList accountList;
    SettingsObject* globalSettings() override { return settings; }
    // Fixed answers here and for the two library paths below keep the pictures the same whatever
    // is installed on the machine.
    quint32 capabilities() override { return MangoHudAvailable; }
    QString detectedGLFWPath() override { return QStringLiteral("/usr/lib/x86_64-linux-gnu/libglfw.so.3"); }
    QString detectedOpenALPath() override { return QStringLiteral("/usr/lib/x86_64-linux-gnu/libopenal.so.1"); }
    AccountList* accounts() override { return &accountList; }
};

// An instance whose launch traits the shot sets.
class TraitsInstance : public MinecraftInstance {
public:
    using MinecraftInstance::MinecraftInstance;
    // Assigned after construction by Fixtures::instance(). It replaces whatever the base class
    // would report, so a shot can switch a feature on without real version files.
    QSet<QString> fixedTraits;
    QSet<QString> traits() const override { return fixedTraits; }
};

// The order of the members matters, because they are destroyed from last to first. The instances
// hold a raw pointer to the global settings and must go before them, and the temporary directory
// goes last, after everything with files in it.
struct Fixtures {
    QTemporaryDir dir;
    std::unique_ptr<INISettingsObject> global;
    std::list<std::unique_ptr<MinecraftInstance>> instances;
    ShotSettingsServices services;
    GenericPageProvider provider{ QStringLiteral("Settings") };

    Fixtures()
    {
        // On Linux this sends the user's native settings into the temporary directory. It affects
        // only QSettings objects created later, so it has to come before the next line, which
        // would otherwise write to the real user's configuration.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath("native"));
        QSettings(QStringLiteral("Quorvale"), QStringLiteral("Appearance")).setValue("reducedMotion", true);
        global = game_fixtures::makeGlobalSettings(dir.filePath("global.cfg"));
        // Each value becomes the default its key is registered with. World tools are JSON text
        // mapping a name to a command, and one command has a quoted path because the path contains
        // a space.
        const QList<std::pair<const char*, QVariant>> keys = {
            { "MenuBarInsteadOfToolBar", false }, { "NumberOfConcurrentTasks", 10 }, { "NumberOfConcurrentDownloads", 6 },
            { "NetworkRetryLimit", 2 }, { "RequestTimeout", 15 }, { "InstanceDir", "instances" },
            { "AdditionalInstanceDirs", QStringList{ "/srv/games/modded" } }, { "CentralModsDir", "mods" },
            { "IconsDir", "icons" }, { "DownloadsDir", "/home/alex/Downloads" }, { "DownloadsDirWatchRecursive", false },
            { "MoveModsFromDownloadsDir", false }, { "SkinsDir", "skins" }, { "JavaDir", "java" },
            { "ModDependenciesDisabled", false }, { "SkipModpackUpdatePrompt", false }, { "ShowModIncompat", false },
            { "DownloadGameFilesDuringInstanceCreation", true }, { "ModUpdateReleaseTypes", "[\"release\"]" },
            { "InstSortMode", "Name" }, { "InstRenamingMode", "AskEverytime" }, { "EditInstanceOnDoubleClick", false },
            { "ShowGlobalGameTime", true }, { "ProxyType", "HTTP" }, { "ProxyAddr", "127.0.0.1" }, { "ProxyPort", 3128 },
            { "ProxyUser", "alex" }, { "ProxyPass", "hunter2" }, { "PastebinType", 3 }, { "PastebinCustomAPIBase", "" },
            { "MetaURLOverride", "" }, { "ResourceURLOverride", "" }, { "LegacyFMLLibsURLOverride", "" },
            { "MetaRefreshOnLaunch", true }, { "MSAClientIDOverride", "" }, { "FlameKeyOverride", "" },
            { "FallbackMRBlockedMods", true }, { "ModrinthToken", "" }, { "UserAgentOverride", "" }, { "TechnicClientID", "" },
            { "JsonEditor", "/usr/bin/gedit" }, { "JProfilerPath", "" }, { "JVisualVMPath", "/usr/bin/jvisualvm" },
            { "WorldTools", "{\"Amulet\":\"/opt/amulet/amulet_map_editor ${WORLD_PATH}\",\"Chunky\":\"chunky ${WORLD_PATH}\","
                            "\"MCA Selector\":\"\\\"/opt/mca selector/mcaselector\\\" ${WORLD_PATH}\"}" },
            { "Language", "en_US" }, { "UseSystemLocale", false }, { "ConsoleFont", "DejaVu Sans Mono" },
            { "ConsoleFontSize", 11 }, { "EnableCat", true }, { "TheCat", false }, { "IgnoreJavaWizard", false },
            { "AutomaticJavaSwitch", true }, { "AutomaticJavaDownload", true }, { "PinnedJavaPaths", "{}" },
        };
        // Keys already registered by makeGlobalSettings() are skipped and keep their own defaults,
        // so changing such a key in the table has no effect. To force a value, call set() after
        // this loop, as is done for ShowConsoleOnError.
        for (const auto& [key, value] : keys) {
            if (!global->contains(QLatin1String(key)))
                global->registerSetting(QLatin1String(key), value);
        }
        global->set("ShowConsoleOnError", true);
        services.settings = global.get();
        services.accountList.addAccount(MinecraftAccount::createOffline("Alex"));
        services.accountList.addAccount(MinecraftAccount::createOffline("Sam"));
        // The creators call installedUiServices() when they run, not when they are added. This
        // matters because fixtures() installs the services only after this constructor has
        // finished.
        provider.addPageCreator([] { return new LauncherPage({ .settings = installedUiServices().settings, .files = installedUiServices().files }); });
        provider.addPageCreator([] { return new LanguagePage({ .settings = installedUiServices().settings }); });
        provider.addPageCreator([] { return new AppearancePage({ .settings = installedUiServices().settings }); });
        provider.addPageCreator([] { return new MinecraftPage(installedUiServices()); });
        provider.addPageCreator([] { return new JavaPage(installedUiServices()); });
        provider.addPageCreator([] { return new AccountListPage(installedShellContext()); });
        provider.addPageCreator([] { return new APIPage({ .settings = installedUiServices().settings }); });
        provider.addPageCreator([] { return new ExternalToolsPage({ .settings = installedUiServices().settings, .files = installedUiServices().files }); });
        provider.addPageCreator([] { return new ProxyPage({ .settings = installedUiServices().settings }); });
    }

    // Makes a new instance on disk with two worlds and returns a pointer that the list still owns,
    // so callers must not delete it. The list only grows, so its size gives a fresh directory each
    // time: the first call uses instance-0, the second instance-1.
    MinecraftInstance* instance(const QSet<QString>& traits)
    {
        const QString root = dir.filePath(QString("instance-%1").arg(instances.size()));
        for (const char* world : { "Survival Island", "Creative Flat" })
            QDir().mkpath(root + "/minecraft/saves/" + world);
        // Opening for writing creates an empty file, which is enough to give the world folder a
        // level.dat. The folders must be made first, since QFile does not create them.
        QFile level(root + "/minecraft/saves/Survival Island/level.dat");
        level.open(QIODevice::WriteOnly);
        QFile level2(root + "/minecraft/saves/Creative Flat/level.dat");
        level2.open(QIODevice::WriteOnly);
        instances.push_back(std::make_unique<TraitsInstance>(global.get(),
                                                             std::make_shared<INISettingsObject>(root + "/instance.cfg"), root));
        // The cast holds because the element just added was made as a TraitsInstance. The traits
        // must be set before a page is built on the instance, which is why it happens here and not
        // in the callers.
        static_cast<TraitsInstance*>(instances.back().get())->fixedTraits = traits;
        MinecraftInstance* made = instances.back().get();
        made->settings()->set("OverrideConsole", true);
        made->settings()->set("ShowConsole", true);
        made->settings()->set("JoinServerOnLaunch", true);
        made->settings()->set("JoinServerOnLaunchAddress", "play.example.test");
        return made;
    }
};

// The static object is built once, but the services are installed on every call. If something else
// installed its own in between, the next shot gets these back.
Fixtures& fixtures()
{
    static Fixtures f;
    SettingsServices::install(&f.services);
    return f;
}

// Opens the window on the given page id at the given size. The optional adjust step runs last,
// when the dialog has been built and resized.
QWidget* window(const QString& page, QSize screen, void (*adjust)(PageDialog*) = nullptr)
{
    Fixtures& f = fixtures();
    // Must be replaced before the dialog is constructed, so the dialog is measured against this
    // size and not the real screen. It stays in force after this function returns, so the size is
    // captured by value.
    PageDialog::screenSize() = [screen] { return std::optional<QSize>(screen); };
    auto* dialog = new PageDialog(&f.provider, { installedUiServices().instances }, page);
    dialog->resize(screen);
    if (adjust)
        adjust(dialog);
    return dialog;
}

QWidget* minecraftTab(int tab)
{
    // Called for its effect: it installs the services that the next line relies on.
    fixtures();
    auto* page = new MinecraftPage(installedUiServices());
    page->findChild<QTabWidget*>("settingsTabs")->setCurrentIndex(tab);
    page->resize(900, 700);
    return page;
}

// A new instance is made for each call, with the quick-play trait or with no traits at all. Tab 0
// is photographed 1500 high and any other tab 760.
QWidget* instancePage(bool quickPlay, int tab)
{
    Fixtures& f = fixtures();
    MinecraftInstance* instance =
        f.instance(quickPlay ? QSet<QString>{ "feature:is_quick_play_singleplayer" } : QSet<QString>{});
    auto* page = new InstanceSettingsPage(instance, installedUiServices());
    page->findChild<QTabWidget*>("settingsTabs")->setCurrentIndex(tab);
    // Tall enough for the auto-join and account groups below the window group.
    page->resize(900, tab == 0 ? 1500 : 760);
    return page;
}

// Fills in a custom address and picks the paste type at index 2. The fields are found by object
// name inside the dialog, so this fits only a window opened on the "apis" page.
void showNote(PageDialog* dialog)
{
    dialog->findChild<QLineEdit*>("baseURLEntry")->setText("https://paste.example.test/");
    dialog->findChild<QComboBox*>("pasteTypeComboBox")->setCurrentIndex(2);
}

// The first name in each pair goes into the picture's name and the second is the page id to
// select. An id must match its page exactly, while a name may be chosen freely.
const Gallery::AreaRegistrar settingsArea("settings", [] {
    using Gallery::Shot;
    QList<Shot> shots;
    const QList<std::pair<QString, QString>> pages = {
        { "general", "launcher-settings" }, { "language", "language-settings" }, { "appearance", "appearance-settings" },
        { "minecraft", "minecraft-settings" }, { "java", "java-settings" }, { "accounts", "accounts" },
        { "services", "apis" }, { "tools", "external-tools" }, { "proxy", "proxy-settings" },
    };
    // A window a user made larger, the window's own first size and its
    // minimum: one window each, turned to every page.
    for (const QSize size : { QSize(1440, 900), QSize(1160, 800), QSize(980, 650) }) {
        // For 1440 this gives the shot "window-1440" with states such as "window-general-1440".
        // Nine pages at three sizes make 27 states from three windows.
        const QString suffix = QStringLiteral("-%1").arg(size.width());
        const QString first = pages.first().second;
        // The size and page id are captured by value, because the function may run after the
        // loop's variables are gone.
        Shot shot{ "window" + suffix, [first, size](ThemeManager&) { return window(first, size); } };
        for (const auto& [name, id] : pages)
            shot.states.append({ "window-" + name + suffix, [id](QWidget* dialog) {
                                    dialog->findChild<PageContainer*>()->selectPage(id);
                                } });
        // Colours do not change with the size: the first size goes through every look.
        shot.everyLook = size == QSize(1160, 800);
        // append() stores a copy, so the states and everyLook must be filled in before this line.
        shots.append(shot);
    }
    const QStringList tabs = { "general", "tweaks", "custom-commands", "environment" };
    // The position in the list is also the tab index, so "tweaks" opens tab 1. The names must stay
    // in the order of the page's tabs, or pictures would get the wrong names.
    for (int i = 0; i < tabs.size(); ++i)
        shots.append({ "minecraft-tab-" + tabs[i], [i](ThemeManager&) { return minecraftTab(i); } });
    shots.append({ "instance-general-quick-play", [](ThemeManager&) { return instancePage(true, 0); } });
    shots.append({ "instance-general-address-only", [](ThemeManager&) { return instancePage(false, 0); } });
    shots.append({ "instance-java", [](ThemeManager&) { return instancePage(false, 1); } });
    shots.append({ "services-note", [](ThemeManager&) { return window("apis", QSize(1440, 900), showNote); } });
    return shots;
});

}  // namespace settingsshots
