/*
 * Builds the process-wide services, keeps them alive in members of the application object or in
 * function-local statics, and registers each one's address with the interface that other layers
 * ask. composeServices() runs the steps once and in a fixed order, because later steps use members
 * that earlier ones fill. Many services receive callables instead of pointers, so they can be
 * built before the object they will ask for exists. The context functions go the other way: they
 * collect the registered services into nested structs, from the window services through the shell
 * and the tools to the studio.
 */
#include "application/Application.h"

#include "application/ApplicationAuthEnvironment.h"
#include "application/ApplicationContentOpener.h"
#include "application/ApplicationGameServices.h"
#include "application/ApplicationInstanceLaunchHook.h"
#include "application/ApplicationInstanceServices.h"
#include "application/ApplicationInstanceWindowServices.h"
#include "application/ApplicationJavaEnvironment.h"
#include "application/ApplicationLaunchServices.h"
#include "application/ApplicationLaunchStepServices.h"
#include "application/ApplicationMetaEnvironment.h"
#include "application/ApplicationNetEnvironment.h"
#include "application/ApplicationSettingsServices.h"
#include "application/ApplicationStudioServices.h"
#include "application/GlobalSettings.h"
#include "application/GlobalSettingsWindow.h"
#include "application/LaunchRegistry.h"
#include "application/StartupProbes.h"
#include "application/UnseenLaunchPrompts.h"
#include "application/TranslationsModel.h"
#include "content/PixmapCache.h"
#include "core/FileSystem.h"
#include "core/UnsavedFiles.h"
#include "core/settings/INISettingsObject.h"
#include "core/settings/SettingsStores.h"
#include "game/ContentNotices.h"
#include "game/GameInstanceFactory.h"
#include "auth/AccountList.h"
#include "launch/Fabric12111.h"
#include "launch/GenericProfiler.h"
#include "launch/JProfiler.h"
#include "launch/JVisualVM.h"
#include "instances/BaseInstance.h"
#include "instances/IconList.h"
#include "instances/InstanceList.h"
#include "instances/StagingPolicy.h"
#include "net/HttpMetaCache.h"
#include "appearance/StarLayer.h"
#include "appearance/StudioChoosers.h"
#include "shell/MainWindow.h"
#include "shell/FeatureStudioOpener.h"
#include "shell/Notices.h"
#include "shell/ShellContext.h"
#include "shell/ShellServices.h"
#include "shell/UnsavedChangesQuit.h"
#include "shell/WatchService.h"
#include "studio/FeatureStudio.h"
#include "studio/StudioContext.h"
#include "studio/StudioPrompts.h"
#include "tools/DownloadCenter.h"
#include "tools/ModDownloadDialogs.h"
#include "tools/ToolContext.h"
#include "ui/AccessibleReadings.h"
#include "ui/FileChooser.h"
#include "ui/InstanceLaunchHook.h"
#include "ui/SettingsServices.h"
#include "ui/UiServices.h"
#include "ui/dialogs/AccountSignIn.h"
#include "ui/dialogs/NewInstancePageMakers.h"
#include "auth/AuthEnvironment.h"
#include "game/GameServices.h"
#include "game/controller/LaunchServices.h"
#include "game/steps/LaunchStepServices.h"
#include "instances/InstanceServices.h"
#include "instances/ShortcutServices.h"
#include "javainstall/JavaEnvironment.h"
#include "meta/MetaEnvironment.h"
#include "net/Environment.h"
#include "platforms/DownloadList.h"
#include "ui/WindowOpeners.h"
#include "ui/dialogs/ContentDownloadOpener.h"
#include "ui/dialogs/DownloadCenterOpener.h"
#include "ui/dialogs/LaunchControllerPrompts.h"
#include "ui/dialogs/NetworkJobFailedPrompt.h"
#include "ui/dialogs/NewInstanceFlow.h"
#include "ui/instance/InstanceWindow.h"
#include "ui/pages/GenericPageProvider.h"
#include "ui/themes/ThemeManager.h"
#include "ui/themes/ThemeServices.h"

#include <QDir>
#include <QNetworkAccessManager>

#include <cstdlib>

// Builds the program's services in the order they depend on each other and
// installs each behind its interface for the lower layers.
void Application::composeServices()
{
    // m_settings must already be set, since later steps dereference it without a check. The
    // tightest links are m_windowOpeners, made during installNetworkServices(), and m_instances,
    // made in loadInstances(): installLaunchServices() uses both directly.
    installCoreServices();
    installNetworkServices();
    loadIconsAndThemes();
    loadInstances();
    loadAccounts();
    initMetaCache();
    installSettingsServices();
    installLaunchServices();
}

// Every field is looked up when this is called, and the result is a snapshot: a service installed
// afterwards does not appear in a struct already taken. Code that outlives the call is therefore
// better given a callable that returns uiServices(), as m_contentOpener and the new-instance flow
// are.
UiServices Application::uiServices() const
{
    // The composition root: the one place the window layers' services are looked up.
    return {
        .settings = SettingsServices::get(),
        .instances = InstanceServices::get(),
        .instanceWindow = InstanceWindowServices::get(),
        .files = FileChooser::get(),
        .net = Net::Environment::get(),
        .contentDownloads = ContentDownloadOpener::get(),
        .themes = ThemeServices::get(),
        .game = GameServices::get(),
        .launch = LaunchServices::get(),
        .launchSteps = LaunchStepServices::get(),
        .auth = AuthEnvironment::get(),
        .signIn = AccountSignIn::get(),
        .java = JavaEnvironment::get(),
        .meta = Meta::MetaEnvironment::get(),
        .launchHook = InstanceLaunchHook::get(),
        .newInstancePages = NewInstancePageMakers::get(),
        .openers = WindowOpeners::installed(),
        .shortcuts = ShortcutServices::get(),
        .downloads = Quorvale::DownloadList::get(),
        .downloadCenter = DownloadCenterOpener::installed(),
        .stores = SettingsStores::installed(),
        .appearanceChoosers = Quorvale::Appearance::StudioChoosers::get(),
    };
}

Quorvale::ShellContext Application::shellContext() const
{
    // Nests the whole UiServices snapshot, so shell windows reach the window services through .ui
    // without a second lookup.
    return {
        .ui = uiServices(),
        .shell = Quorvale::ShellServices::get(),
        .featureStudio = Quorvale::FeatureStudioOpener::installed(),
    };
}

Quorvale::ToolContext Application::toolContext() const
{
    // The shell context fills the leading part of the struct; the tools' own field is assigned
    // after it.
    Quorvale::ToolContext tools{ shellContext() };
    tools.modDownloads = Quorvale::ModDownloadDialogs::get();
    return tools;
}

Quorvale::Studio::StudioContext Application::studioContext() const
{
    // Same layering one level up: the complete tool context goes in first, then the two studio
    // fields. FeatureStudio receives this function as a callable and not its result.
    Quorvale::Studio::StudioContext studio{ toolContext() };
    studio.studio = Quorvale::Studio::StudioServices::get();
    studio.prompts = Quorvale::Studio::StudioPrompts::get();
    return studio;
}

void Application::installCoreServices()
{
    // The icon cache of the content lists; it lives on this (the main) thread.
    PixmapCache::install(new PixmapCache(this));

    qInfo() << "<> Settings loaded.";
    // Playtime has its own settings object, separate from m_settings, and its settings are
    // registered before the instance services that hand it out are built.
    m_playtimeSettings = std::make_unique<INISettingsObject>(QStringLiteral("playtime.cfg"));
    GlobalSettings::registerPlaytime(*m_playtimeSettings);
    // Runs before the SettingsStores object is constructed, so that the stores do not open a file
    // that is about to be set aside.
    SettingsStores::setAsideUnusableFiles(SettingsStores::defaultFolder(),
                                          { QStringLiteral("Appearance"), QStringLiteral("Notifications"),
                                            QStringLiteral("Servers") });
    m_settingsStores = std::make_unique<SettingsStores>(SettingsStores::defaultFolder());
    SettingsStores::install(m_settingsStores.get());
    // The lambdas read the members when called. m_icons is still null at this point and is filled
    // by loadIconsAndThemes(); passing m_icons.get() itself would fix the null for good.
    m_instanceServices = std::make_unique<ApplicationInstanceServices>(ApplicationInstanceServices::Sources{
        [this] { return m_settings.get(); },
        [this] { return m_playtimeSettings.get(); },
        [this] { return m_icons.get(); },
    });
    InstanceServices::install(m_instanceServices.get());
    // Before any window exists, so the first query for the grid finds it.
    Quorvale::installAccessibleReadings();
    m_gameServices = std::make_unique<ApplicationGameServices>(this);
    GameServices::install(m_gameServices.get());
    // Content downloads announce themselves through the shell's tray notices.
    static struct : ContentNotices {
        // ShellServices::get() is looked up for each notice and not stored, so this object does
        // not depend on the shell services being there when it is installed.
        void notify(const QString& category, const QString& title, const QString& message) override
        {
            Quorvale::Features::notify(Quorvale::ShellServices::get(), category, title, message);
        }
    } contentNotices;
    // Only the address is registered, so the object must outlive this function; static storage
    // provides that. The staging policy below relies on the same.
    ContentNotices::install(&contentNotices);
    // A staged instance is committed only when it holds the launch pin.
    static struct : StagingPolicy {
        QString validate(const QString& stagedFolder) const override { return Fabric12111::validateComponentFile(stagedFolder); }
    } stagingPolicy;
    StagingPolicy::install(&stagingPolicy);
    // metadataIndex() creates the index on its first call. Wrapping it in a lambda delays that
    // until something asks the environment for the index.
    m_metaEnvironment = std::make_unique<ApplicationMetaEnvironment>([this] { return m_settings.get(); }, [this] { return metadataIndex(); });
    Meta::MetaEnvironment::install(m_metaEnvironment.get());
    m_javaEnvironment = std::make_unique<ApplicationJavaEnvironment>([this] { return m_settings.get(); },
                                                                      [this] { return jarFolders(); });
    JavaEnvironment::install(m_javaEnvironment.get());
}

void Application::installNetworkServices()
{
    // No Qt parent is given, because the unique_ptr is the one owner; a parent would delete the
    // manager a second time.
    m_network = std::make_unique<QNetworkAccessManager>();
    updateProxySettings(m_settings->get("ProxyType").toString(), m_settings->get("ProxyAddr").toString(),
                        GlobalSettings::proxyPort(*m_settings), m_settings->get("ProxyUser").toString(),
                        m_settings->get("ProxyPass").toString());
    // Settings, user agent and keys are given as functions and not as values, so a value is worked
    // out when the environment asks for it and not frozen at start-up.
    m_netEnvironment = std::make_unique<ApplicationNetEnvironment>(ApplicationNetEnvironment::Sources{
        [this] { return m_network.get(); },
        [this] { return m_metacache.get(); },
        [this] { return m_settings.get(); },
        [this] { return getUserAgent(); },
        [this] { return getFlameAPIKey(); },
        [this] { return getModrinthAPIToken(); },
    });
    // The download cache joins the environment once it exists below.
    Net::Environment::install(m_netEnvironment.get());
    // Without a screen nobody could answer the retry question: a failed job
    // then fails at once instead of waiting on an invisible dialog.
    if (StartupProbes::hasVisibleScreen()) {
        // Without a visible screen both members stay null, so any use of m_unsavedQuit needs a
        // null check, as in the exit hook of installLaunchServices().
        m_jobFailurePrompt = std::make_unique<NetworkJobFailedPrompt>();
        m_unsavedQuit = std::make_unique<UnsavedChangesQuit>(UnsavedFiles::get());
        Net::JobFailurePrompt::install(m_jobFailurePrompt.get());
    }
    m_contentOpener = std::make_unique<ApplicationContentOpener>([this] { return uiServices(); });
    ContentDownloadOpener::install(m_contentOpener.get());
    // Has to run before installLaunchServices(), which writes further callbacks through
    // m_windowOpeners without testing it for null.
    installWindowOpeners();
    m_authEnvironment = std::make_unique<ApplicationAuthEnvironment>([this] { return getMSAClientID(); });
    AuthEnvironment::install(m_authEnvironment.get());
    // Passes a sign-in reply that reaches the application on to the auth environment, signal to
    // signal. Qt drops the connection when either object is destroyed.
    connect(this, &Application::oauthReplyRecieved, m_authEnvironment.get(), &AuthEnvironment::oauthReplyReceived);
    qInfo() << "<> Network done.";
}

void Application::loadIconsAndThemes()
{
    // The four resource folders hold the built-in icons by size; the last argument is the user's
    // own folder, taken from the settings.
    m_icons = std::make_unique<IconList>(QStringList{ QStringLiteral(":/icons/zentrik/32x32/instances/"),
                                                      QStringLiteral(":/icons/zentrik/50x50/instances/"),
                                                      QStringLiteral(":/icons/zentrik/128x128/instances/"),
                                                      QStringLiteral(":/icons/zentrik/scalable/instances/") },
                                         m_settings->get("IconsDir").toString());
    // m_icons is the context object of the connection, so the lambda can no longer run once the
    // icon list is destroyed, even if the setting still changes.
    connect(m_settings->getSetting("IconsDir").get(), &Setting::SettingChanged, m_icons.get(),
            [this](const Setting&, const QVariant& value) { m_icons->directoryChanged(value.toString()); });
    qInfo() << "<> Instance icons initialized.";

    // The manager comes first because ThemeServices is handed its raw pointer. The members are
    // declared in the same order, so the services are released before the manager they point to.
    m_themeManager = std::make_unique<ThemeManager>(m_settings.get());
    m_themeServices = std::make_unique<ThemeServices>(m_themeManager.get());
    ThemeServices::install(m_themeServices.get());
}

void Application::loadInstances()
{
    const QString instanceDir = m_settings->get("InstanceDir").toString();
    qInfo() << "Instance path              :" << instanceDir;
    // Joining with the current folder catches a '!' in a parent folder too: "instances" inside
    // "/games!/data" triggers the warning. Java uses '!' in jar URLs to separate the archive from
    // the entry. Start-up goes on regardless, and the additional roots are not checked.
    if (FS::combinePath(QDir::currentPath(), instanceDir).contains(QLatin1Char('!')))
        qWarning() << "Your instance path contains '!' and this is known to cause java problems!";
    // The main instance folder is always the first root. Extra roots keep their order.
    QStringList roots{ instanceDir };
    for (const QString& extra : m_settings->get("AdditionalInstanceDirs").toStringList()) {
        // Drops empty entries and exact repeats: with "instances" as the main folder, the extras
        // "", "instances", "/mnt/a", "/mnt/a" leave "instances", "/mnt/a". The comparison is by
        // text, so "instances/" would count as another root.
        if (!extra.isEmpty() && !roots.contains(extra))
            roots.append(extra);
    }
    m_instances = std::make_unique<InstanceList>(m_settings.get(), roots, this);
    // Set before loadList() below, so that the list has its factory when it starts loading
    // instances.
    m_instances->setInstanceFactory(gameInstanceFactory());
    // Either folder setting leads to the same slot. With the list as receiver, the connections end
    // when it is destroyed.
    for (const char* id : { "InstanceDir", "AdditionalInstanceDirs" })
        connect(m_settings->getSetting(QString::fromLatin1(id)).get(), &Setting::SettingChanged, m_instances.get(),
                &InstanceList::on_InstFolderChanged);
    qInfo() << "Loading Instances...";
    m_instances->loadList();
    qInfo() << "<> Instances loaded.";
}

void Application::loadAccounts()
{
    m_accounts = std::make_unique<AccountList>();
    qInfo() << "Loading accounts...";
    // The path comes first, as loadList() takes no argument that could name the file. fillQueue()
    // follows once the list has been loaded.
    m_accounts->setListFilePath(QStringLiteral("accounts.json"), true);
    m_accounts->loadList();
    m_accounts->fillQueue();
    qInfo() << "<> Accounts loaded.";
}

void Application::initMetaCache()
{
    m_metacache = std::make_unique<HttpMetaCache>(QStringLiteral("metacache"));
    {
        // Pairs a cache base name with its folder. The two need not match: "fmllibs" lies in
        // "mods/minecraftforge/libs" and "general" in "cache". Code that asks the cache for a file
        // uses the name on the left, so renaming one means changing its users as well.
        static const std::pair<const char*, const char*> bases[] = {
            { "asset_indexes", "assets/indexes" },
            { "libraries", "libraries" },
            { "fmllibs", "mods/minecraftforge/libs" },
            { "general", "cache" },
            { "ATLauncherPacks", "cache/ATLauncherPacks" },
            { "FTBPacks", "cache/FTBPacks" },
            { "TechnicPacks", "cache/TechnicPacks" },
            { "FlamePacks", "cache/FlamePacks" },
            { "FlameMods", "cache/FlameMods" },
            { "ModrinthPacks", "cache/ModrinthPacks" },
            { "ModrinthModpacks", "cache/ModrinthModpacks" },
            { "translations", "translations" },
            { "meta", "meta" },
            { "java", "cache/java" },
            { "feed", "cache/feed" },
        };
        // The folders are made absolute against the current folder at this moment: with "/data" as
        // current folder, "feed" becomes "/data/cache/feed". A later change of the working folder
        // does not move the bases.
        for (const auto& [base, folder] : bases)
            m_metacache->addBase(QString::fromLatin1(base), QDir(QString::fromLatin1(folder)).absolutePath());
    }
    // Comes after all bases are added, so that entries read from the index belong to a base the
    // cache already knows.
    m_metacache->Load();
    qInfo() << "<> Cache initialized.";
}

void Application::installSettingsServices()
{
    m_translations = std::make_unique<TranslationsModel>(QStringLiteral("translations"), m_settings.get());
    // By now the network environment is installed and the "translations" base is registered in the
    // cache.
    m_translations->downloadIndex();
    qInfo() << "Your language is" << m_translations->selectedLanguage();
    qInfo() << "<> Translations loaded.";
    m_settingsServices = std::make_unique<ApplicationSettingsServices>(this);
    SettingsServices::install(m_settingsServices.get());

    m_profilers.insert(QStringLiteral("jprofiler"), std::make_shared<JProfilerFactory>());
    m_profilers.insert(QStringLiteral("jvisualvm"), std::make_shared<JVisualVMFactory>());
    m_profilers.insert(QStringLiteral("generic"), std::make_shared<GenericProfilerFactory>());
    // Each factory registers its own settings, so a new profiler needs only an insert above this
    // loop. std::as_const keeps the range loop from detaching the QMap, which would copy it if it
    // were shared.
    for (const auto& factory : std::as_const(m_profilers))
        factory->registerSettings(m_settings.get());

    // Every opening of the settings window builds its pages anew.
    m_globalSettingsProvider = GlobalSettingsWindow::makeProvider([this] { return shellContext(); });
    // Registers the setting with an empty default only if it is not there yet, so that the same id
    // is not registered twice.
    if (!m_settings->contains(QStringLiteral("LastOfflinePlayerName")))
        m_settings->registerSetting(QStringLiteral("LastOfflinePlayerName"), QString());
}

void Application::installLaunchServices()
{
    // These service objects receive the application itself and not single members, so they are
    // built with a pointer to an object whose set-up is still going on.
    m_launchServices = std::make_unique<ApplicationLaunchServices>(this);
    LaunchServices::install(m_launchServices.get());
    m_launchStepServices = std::make_unique<ApplicationLaunchStepServices>(this);
    LaunchStepServices::install(m_launchStepServices.get());
    static ApplicationInstanceLaunchHook instanceLaunchHook;
    InstanceLaunchHook::install(&instanceLaunchHook);
    // Built on the first pass through this line and given the download list that exists then;
    // being static, it stays valid for the installed pointer.
    static Quorvale::DownloadCenterWindowOpener downloadCenterOpener(Quorvale::DownloadList::get());
    DownloadCenterOpener::install(&downloadCenterOpener);
    // Without a screen nobody could answer a launch's question: each is told
    // and refused, so a command-line launch ends instead of waiting.
    m_launchPrompts = StartupProbes::hasVisibleScreen() ? std::make_unique<LaunchControllerPrompts>(uiServices())
                                                        : std::make_unique<UnseenLaunchPrompts>(uiServices());
    // Both branches end up in the same base-class pointer, so callers of the installed prompts
    // need not know whether a screen was found.
    LaunchPrompts::install(m_launchPrompts.get());
    // The main window's TOOLS and Ctrl+K and the instance studio open the tools through it.
    m_featureStudio = std::make_unique<Quorvale::Studio::FeatureStudio>([this] { return studioContext(); });
    // StudioServices is installed only after this. That works because the studio holds a callable,
    // and studioContext() looks the services up when it is invoked.
    Quorvale::FeatureStudioOpener::install(m_featureStudio.get());
    m_studioServices = std::make_unique<ApplicationStudioServices>(this);
    Quorvale::Studio::StudioServices::install(m_studioServices.get());
    // The content tools' mod download dialog, handed the window services.
    static Quorvale::ModDownloadDialogs modDownloadDialogs([this] { return uiServices(); });
    Quorvale::ModDownloadDialogs::install(&modDownloadDialogs);
    m_launchRegistry = std::make_unique<LaunchRegistry>();
    // The registry gets the address of the map and not a copy, so profilers are shared with
    // profilers(). m_profilers is declared before m_launchRegistry and thus outlives it.
    m_launchRegistry->setProfilers(&m_profilers);
    m_instanceWindowServices = std::make_unique<ApplicationInstanceWindowServices>(this);
    InstanceWindowServices::install(m_instanceWindowServices.get());
    // The openers exist since installWindowOpeners(); the instance and log windows join them here.
    m_windowOpeners->instanceWindow = [this](BaseInstance* instance, const QString& page) {
        // The opener has no use for the returned window, so the pointer is dropped here; the
        // registry's hook below returns it.
        showInstanceWindow(instance, page);
    };
    m_windowOpeners->logWindow = [this] { showLogWindow(); };
    // And the new-instance flow, handed the list it commits to.
    m_newInstanceFlow = std::make_unique<NewInstanceFlow>(NewInstanceFlow::Services{
        .ui = [this] { return uiServices(); },
        .instances = m_instances.get(),
        .select = [this](const QString& id) {
            // m_mainWindow is a QPointer and turns null when the window is deleted or was never
            // made; selecting the new instance is then skipped.
            if (m_mainWindow)
                m_mainWindow->setSelectedInstanceById(id);
        },
    });
    // Arguments given to the opener are passed on to NewInstanceFlow::start. The bound flow is a
    // raw pointer, so the callback may be used only while m_newInstanceFlow lives.
    m_windowOpeners->newInstance = std::bind_front(&NewInstanceFlow::start, m_newInstanceFlow.get());
    m_launchRegistry->setHooks({ .showInstanceWindow = [this](BaseInstance* instance,
                                                              const QString& page) -> QWidget* {
                                     // The hooks deal in QWidget pointers, so the registry needs
                                     // no knowledge of the concrete window classes.
                                     return showInstanceWindow(instance, page);
                                 },
                                 .mainWindow = [this]() -> QWidget* { return m_mainWindow.data(); },
                                 .saveWindow =
                                     [](QWidget* window) {
                                         // The cast gives null for any other widget, and for a
                                         // null window too; both count as saved. For an instance
                                         // window, the result of saveAll() decides.
                                         auto* instanceWindow = qobject_cast<InstanceWindow*>(window);
                                         return !instanceWindow || instanceWindow->saveAll();
                                     },
                                 .exit =
                                     [this](int code) {
                                         // Captures the code by value, because the quit may run
                                         // long after this hook has returned. If hold() returns
                                         // true, it has taken over the closure and nothing more
                                         // happens here; if it returns false, or there is no
                                         // m_unsavedQuit, the closure runs at once.
                                         const auto exit = [this, code] {
                                             // Set before the event loop is told to end, so
                                             // status() already matches the exit code: 0 gives
                                             // Succeeded, any other value, such as 1 or -1, gives
                                             // Failed.
                                             m_status = code == 0 ? Succeeded : Failed;
                                             QCoreApplication::exit(code);
                                         };
                                         // The last window closed on an unsaved change: asked, and
                                         // while waiting the main window is back to tell it.
                                         if (!m_unsavedQuit || !m_unsavedQuit->hold(exit, [this] { showMainWindow(); }))
                                             exit();
                                     },
                                 .closeWindows = [] { QApplication::closeAllWindows(); },
                                 .windowsCanBeSeen = &StartupProbes::hasVisibleScreen });
    // Repeats the registry's signal as the application's own, so listeners can connect to the
    // application without knowing the registry.
    connect(m_launchRegistry.get(), &LaunchRegistry::updateAllowedChanged, this, &Application::updateAllowedChanged);
    // The stars stand still while a game runs: it needs the cores more.
    connect(m_launchRegistry.get(), &LaunchRegistry::updateAllowedChanged, this,
            [](bool nothingRuns) { Quorvale::StarLayer::setGameRunning(!nothingRuns); });
}
