#include "application/Application.h"

#include "application/ApplicationAuthEnvironment.h"
#include "application/ApplicationContentOpener.h"
#include "application/ApplicationGameServices.h"
#include "application/ApplicationInstanceLaunchHook.h"
#include "application/ApplicationInstanceServices.h"
#include "application/ApplicationMessage.h"
#include "application/ApplicationJavaEnvironment.h"
#include "application/ApplicationInstanceWindowServices.h"
#include "application/ApplicationLaunchServices.h"
#include "application/ApplicationLaunchStepServices.h"
#include "application/ApplicationMetaEnvironment.h"
#include "application/ApplicationNetEnvironment.h"
#include "application/DataFolder.h"
#include "application/DataMigration.h"
#include "application/DesktopServices.h"
#include "application/FlatpakTrashPortal.h"
#include "application/GlobalSettings.h"
#include "application/ImportUrl.h"
#include "net/Redaction.h"
#include "application/KelvoExternalUpdater.h"
#include "application/LaunchRegistry.h"
#include "application/LocalPeer.h"
#include "application/PlatformInfo.h"
#include "application/ProgramLogSink.h"
#include "application/Logging.h"
#include "application/SetupCheck.h"
#include "application/StartupProbes.h"
#include "application/TranslationsModel.h"
#include "application/UpdateLockFile.h"
#include "application/UpdateMarkerDialogs.h"
#include "buildconfig/BuildConfig.h"
#include "content/PixmapCache.h"
#include "core/FileSystem.h"
#include "core/Sandbox.h"
#include "core/settings/INISettingsObject.h"
#include "core/settings/SettingsStores.h"
#include "game/auth/AccountList.h"
#include "game/ContentNotices.h"
#include "quorvale/shell/Notices.h"
#include "quorvale/studio/FeatureStudio.h"
#include "quorvale/shell/WatchService.h"
#include "quorvale/tools/ContentTools.h"
#include "quorvale/tools/DownloadCenter.h"
#include "quorvale/tools/GraphicsPresets.h"
#include "quorvale/tools/InstanceStudio.h"
#include "game/GameInstanceFactory.h"
#include "game/launch/Fabric12111.h"
#include "game/MinecraftInstance.h"
#include "game/auth/MinecraftAccount.h"
#include "game/launch/GenericProfiler.h"
#include "game/launch/JProfiler.h"
#include "game/launch/JVisualVM.h"
#include "game/launch/LogModel.h"
#include "game/launch/MinecraftTarget.h"
#include "instances/BaseInstance.h"
#include "instances/IconList.h"
#include "instances/InstanceList.h"
#include "instances/StagingPolicy.h"
#include "java/install/JavaInstallList.h"
#include "meta/MetaIndex.h"
#include "net/HttpMetaCache.h"
#include "net/PasteUpload.h"
#include "quorvale/appearance/AmbientFilter.h"
#include "quorvale/appearance/StarLayer.h"
#include "quorvale/appearance/Appearance.h"
#include "ui/dialogs/LaunchControllerPrompts.h"
#include "ui/dialogs/ContentDownloadOpener.h"
#include "ui/dialogs/NetworkJobFailedPrompt.h"
#include "ui/ToolTipFilter.h"
#include "ui/WindowOpeners.h"
#include "ui/instance/InstanceWindow.h"
#include "ui/instance/ViewLogWindow.h"
#include "ui/dialogs/CopyInstanceDialog.h"
#include "ui/dialogs/CreateShortcutDialog.h"
#include "ui/dialogs/DialogOpeners.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "quorvale/shell/MainWindow.h"
#include "instances/InstanceCopyTask.h"
#include "instances/InstanceFolderRename.h"
#include "instances/InstanceTask.h"
#include "ui/themes/ThemeManager.h"
#include "ui/AccessibleButton.h"
#include "ui/instanceview/AccessibleInstanceView.h"
#include "ui/themes/ThemeServices.h"
#include "application/ApplicationSettingsServices.h"
#include "ui/setupwizard/SetupWizard.h"
#include "application/GlobalSettingsWindow.h"
#include "ui/pages/GenericPageProvider.h"

#include <QAccessible>
#include <QCommandLineParser>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QFont>
#include <QFontInfo>
#include <QHostInfo>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QStandardPaths>
#include <QPalette>
#include <QStyle>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

QString updaterLogPath(const QString& dataPath)
{
    return FS::combinePath(dataPath, QStringLiteral("logs"), QStringLiteral("kelvo_launcher_update.log"));
}

QString readTextOrEmpty(const QString& path)
{
    auto contents = FS::read(path);
    return contents ? QString::fromUtf8(*contents) : QString();
}

void printError(const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

// Whether a person can see a window: not on the offscreen or minimal
// platforms, nor without any screen. Without one, a modal box or question
// would wait for an answer nobody can give.
bool hasVisibleScreen()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return false;
    return QGuiApplication::primaryScreen() != nullptr;
}

QString detectConsoleFont()
{
    QFont font(QStringLiteral("Monospace"));
    font.setStyleHint(QFont::Monospace, QFont::PreferDefault);
    font.setFixedPitch(true);
    return QFontInfo(font).family();
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    // 1. Whether standard error may carry colour.
    const bool terminal = isatty(fileno(stdout)) != 0;

    // 2. Identity.
    setOrganizationName(BuildConfig.launcherName);
    setOrganizationDomain(BuildConfig.organizationDomain);
    setApplicationName(BuildConfig.launcherName);
    setApplicationDisplayName(QStringLiteral("%1 %2").arg(BuildConfig.displayName, BuildConfig.printableVersionString()));
    setApplicationVersion(BuildConfig.printableVersionString() + QLatin1Char('\n') + BuildConfig.gitCommit);
    setDesktopFileName(BuildConfig.desktopFileName);
    setQuitOnLastWindowClosed(false);
    setQuitLockEnabled(false);

    // 3-4. Command line.
    if (!parseCommandLine())
        return;

    // 5. Application root; the working folder for the log header.
    m_rootPath = QDir(FS::combinePath(applicationDirPath(), QStringLiteral(".."))).absolutePath();
    m_workingDirBefore = QDir::currentPath();

    // 6-7. Data folder.
    if (!enterDataFolder())
        return;

    // 8. A copy already serving this data folder gets the request.
    if (!handOverToRunningCopy())
        return;

    // 9. Logging.
    Logging::setTerminal(terminal);
    if (!initLogging())
        return;

    // 10. Live check.
    if (m_liveCheck)
        writeLiveCheck();

    // Files written from here on (the settings first) are registered.
    SavingPaths::install(&m_savingPaths);
    if (isFlatpak()) {
        m_trashPortal = std::make_unique<FlatpakTrashPortal>();
        TrashPortal::install(m_trashPortal.get());
    }

    // 11. Settings.
    initSettings();

    // 12. Services and start-up checks.

    // The icon cache of the content lists; it lives on this (the main) thread.
    PixmapCache::install(new PixmapCache(this));
    // The global settings page provider is created here once that subsystem exists.

    qInfo() << "<> Settings loaded.";
    m_playtimeSettings = std::make_unique<INISettingsObject>(QStringLiteral("playtime.cfg"));
    GlobalSettings::registerPlaytime(*m_playtimeSettings);
    m_settingsStores = std::make_unique<SettingsStores>(SettingsStores::defaultFolder());
    SettingsStores::install(m_settingsStores.get());
    m_instanceServices = std::make_unique<ApplicationInstanceServices>(ApplicationInstanceServices::Sources{
        [this] { return m_settings.get(); },
        [this] { return m_playtimeSettings.get(); },
        [this] { return m_icons.get(); },
    });
    InstanceServices::install(m_instanceServices.get());
    // Before any window exists, so the first query for the grid finds it.
    QAccessible::installFactory(accessibleInstanceViewFactory);
    QAccessible::installFactory(accessibleButtonFactory);
    m_gameServices = std::make_unique<ApplicationGameServices>(this);
    GameServices::install(m_gameServices.get());
    // Content downloads announce themselves through the shell's tray notices.
    static struct : ContentNotices {
        void notify(const QString& category, const QString& title, const QString& message) override
        {
            Quorvale::Features::notify(category, title, message);
        }
    } contentNotices;
    ContentNotices::install(&contentNotices);
    // A staged instance is committed only when it holds the launch pin.
    static struct : StagingPolicy {
        QString validate(const QString& stagedFolder) const override { return Fabric12111::validateComponentFile(stagedFolder); }
    } stagingPolicy;
    StagingPolicy::install(&stagingPolicy);
    m_metaEnvironment = std::make_unique<ApplicationMetaEnvironment>([this] { return m_settings.get(); }, [this] { return metadataIndex(); });
    Meta::MetaEnvironment::install(m_metaEnvironment.get());
    m_javaEnvironment = std::make_unique<ApplicationJavaEnvironment>([this] { return m_settings.get(); },
                                                                      [this] { return jarFolders(); });
    JavaEnvironment::install(m_javaEnvironment.get());

    // The instance view's accessibility factory is installed here once the
    // main window subsystem exists.

    m_network = std::make_unique<QNetworkAccessManager>();
    updateProxySettings(m_settings->get("ProxyType").toString(), m_settings->get("ProxyAddr").toString(),
                        GlobalSettings::proxyPort(*m_settings), m_settings->get("ProxyUser").toString(),
                        m_settings->get("ProxyPass").toString());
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
    if (hasVisibleScreen()) {
        m_jobFailurePrompt = std::make_unique<NetworkJobFailedPrompt>();
        Net::JobFailurePrompt::install(m_jobFailurePrompt.get());
    }
    m_contentOpener = std::make_unique<ApplicationContentOpener>();
    ContentDownloadOpener::install(m_contentOpener.get());
    installWindowOpeners();
    m_authEnvironment = std::make_unique<ApplicationAuthEnvironment>([this] { return getMSAClientID(); });
    AuthEnvironment::install(m_authEnvironment.get());
    connect(this, &Application::oauthReplyRecieved, m_authEnvironment.get(), &AuthEnvironment::oauthReplyReceived);
    qInfo() << "<> Network done.";

    m_icons = std::make_unique<IconList>(QStringList{ QStringLiteral(":/icons/zentrik/32x32/instances/"),
                                                      QStringLiteral(":/icons/zentrik/50x50/instances/"),
                                                      QStringLiteral(":/icons/zentrik/128x128/instances/"),
                                                      QStringLiteral(":/icons/zentrik/scalable/instances/") },
                                         m_settings->get("IconsDir").toString());
    connect(m_settings->getSetting("IconsDir").get(), &Setting::SettingChanged, m_icons.get(),
            [this](const Setting&, const QVariant& value) { m_icons->directoryChanged(value.toString()); });
    qInfo() << "<> Instance icons initialized.";

    m_themeManager = std::make_unique<ThemeManager>();
    m_themeServices = std::make_unique<ThemeServices>(m_themeManager.get());
    ThemeServices::install(m_themeServices.get());

    {
        const QString instanceDir = m_settings->get("InstanceDir").toString();
        qInfo() << "Instance path              :" << instanceDir;
        if (FS::combinePath(QDir::currentPath(), instanceDir).contains(QLatin1Char('!')))
            qWarning() << "Your instance path contains '!' and this is known to cause java problems!";
        QStringList roots{ instanceDir };
        for (const QString& extra : m_settings->get("AdditionalInstanceDirs").toStringList()) {
            if (!extra.isEmpty() && !roots.contains(extra))
                roots.append(extra);
        }
        m_instances = std::make_unique<InstanceList>(m_settings.get(), roots, this);
        m_instances->setInstanceFactory(gameInstanceFactory());
        for (const char* id : { "InstanceDir", "AdditionalInstanceDirs" })
            connect(m_settings->getSetting(QString::fromLatin1(id)).get(), &Setting::SettingChanged, m_instances.get(),
                    &InstanceList::on_InstFolderChanged);
        qInfo() << "Loading Instances...";
        m_instances->loadList();
        qInfo() << "<> Instances loaded.";
    }

    m_accounts = std::make_unique<AccountList>();
    qInfo() << "Loading accounts...";
    m_accounts->setListFilePath(QStringLiteral("accounts.json"), true);
    m_accounts->loadList();
    m_accounts->fillQueue();
    qInfo() << "<> Accounts loaded.";

    m_metacache = std::make_unique<HttpMetaCache>(QStringLiteral("metacache"));
    {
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
        for (const auto& [base, folder] : bases)
            m_metacache->addBase(QString::fromLatin1(base), QDir(QString::fromLatin1(folder)).absolutePath());
    }
    m_metacache->Load();
    qInfo() << "<> Cache initialized.";


    m_translations = std::make_unique<TranslationsModel>(QStringLiteral("translations"), m_settings.get());
    m_translations->downloadIndex();
    qInfo() << "Your language is" << m_translations->selectedLanguage();
    qInfo() << "<> Translations loaded.";
    m_settingsServices = std::make_unique<ApplicationSettingsServices>(this);
    SettingsServices::install(m_settingsServices.get());

    m_profilers.insert(QStringLiteral("jprofiler"), std::make_shared<JProfilerFactory>());
    m_profilers.insert(QStringLiteral("jvisualvm"), std::make_shared<JVisualVMFactory>());
    m_profilers.insert(QStringLiteral("generic"), std::make_shared<GenericProfilerFactory>());
    for (const auto& factory : std::as_const(m_profilers))
        factory->registerSettings(m_settings.get());

    // Every opening of the settings window builds its pages anew.
    m_globalSettingsProvider = GlobalSettingsWindow::makeProvider();
    if (!m_settings->contains(QStringLiteral("LastOfflinePlayerName")))
        m_settings->registerSetting(QStringLiteral("LastOfflinePlayerName"), QString());

    m_launchServices = std::make_unique<ApplicationLaunchServices>(this);
    LaunchServices::install(m_launchServices.get());
    m_launchStepServices = std::make_unique<ApplicationLaunchStepServices>(this);
    LaunchStepServices::install(m_launchStepServices.get());
    m_launchPrompts = std::make_unique<LaunchControllerPrompts>();
    LaunchPrompts::install(m_launchPrompts.get());
    static ApplicationInstanceLaunchHook instanceLaunchHook;
    InstanceLaunchHook::install(&instanceLaunchHook);
    static Quorvale::DownloadCenterWindowOpener downloadCenterOpener;
    DownloadCenterOpener::install(&downloadCenterOpener);
    // The main window's TOOLS and Ctrl+K and the instance studio open the tools through it.
    static Quorvale::Studio::FeatureStudio featureStudio;
    Quorvale::FeatureStudioOpener::install(&featureStudio);
    m_launchRegistry = std::make_unique<LaunchRegistry>();
    m_launchRegistry->setProfilers(&m_profilers);
    m_instanceWindowServices = std::make_unique<ApplicationInstanceWindowServices>(this);
    InstanceWindowServices::install(m_instanceWindowServices.get());
    // The openers exist since installWindowOpeners(); the instance and log windows join them here.
    m_windowOpeners->instanceWindow = [this](BaseInstance* instance, const QString& page) {
        showInstanceWindow(instance, page);
    };
    m_windowOpeners->logWindow = [this] { showLogWindow(); };
    m_launchRegistry->setHooks({ .showInstanceWindow = [this](BaseInstance* instance,
                                                              const QString& page) -> QWidget* {
                                     return showInstanceWindow(instance, page);
                                 },
                                 .mainWindow = [this]() -> QWidget* { return m_mainWindow.data(); },
                                 .saveWindow =
                                     [](QWidget* window) {
                                         auto* instanceWindow = qobject_cast<InstanceWindow*>(window);
                                         return !instanceWindow || instanceWindow->saveAll();
                                     },
                                 .exit =
                                     [this](int code) {
                                         m_status = code == 0 ? Succeeded : Failed;
                                         QCoreApplication::exit(code);
                                     } });
    connect(m_launchRegistry.get(), &LaunchRegistry::updateAllowedChanged, this, &Application::updateAllowedChanged);
    // The stars stand still while a game runs: it needs the cores more.
    connect(m_launchRegistry.get(), &LaunchRegistry::updateAllowedChanged, this,
            [](bool nothingRuns) { Quorvale::StarLayer::setGameRunning(!nothingRuns); });

    connect(this, &QCoreApplication::aboutToQuit, this, &Application::onAboutToQuit);

    probeCapabilities();
    probeNativeLibraries();

    if (!checkUpdaterMarkers())
        return;
    checkTmpNoexec();

    // Tool tips stay off for the whole run under the gamescope session.
    if (qEnvironmentVariable("XDG_CURRENT_DESKTOP") == QLatin1String("gamescope"))
        installEventFilter(new ToolTipFilter(this));

    if (!runSetupWizardIfNeeded())
        m_themeManager->applyCurrentlySelectedTheme(true);

    // The window filter that install() adds goes after this one, so the
    // toolkit calls it first for the same event.
    installEventFilter(new Quorvale::AmbientFilter(this));
    Quorvale::Features::startWatchService();
    applyAppearanceStore();
    Quorvale::Appearance::install();

    finishStartup();
    // Requests other copies handed over while start-up ran (the setup wizard
    // waits for the user, for example), once the event loop runs.
    if (m_status == Initialized && !m_heldMessages.isEmpty()) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                for (const QByteArray& message : std::exchange(m_heldMessages, {}))
                    messageReceived(message);
            },
            Qt::QueuedConnection);
    }
}

Application::~Application()
{
    qInstallMessageHandler(nullptr);
    Logging::setLogFile(nullptr);
    Logging::setLineSink(nullptr);
    ProgramLogSink::setModel(nullptr);
    // The window goes before the lists it shows, also one closed while the
    // event loop ended before its deferred deletion.
    delete m_mainWindow.data();
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* closed = qobject_cast<MainWindow*>(window))
            delete closed;
    // Controllers still held end before the instances they launch.
    m_launchRegistry.reset();
    // Installed services uninstall themselves as they go.
    m_jobFailurePrompt.reset();
    m_netEnvironment.reset();
    if (m_logFile)
        m_logFile->close();
    m_logFile.reset();
    m_settingsServices.reset();
    m_translations.reset();
    m_javaInstallList.reset();
    m_icons.reset();
    m_instances.reset();
    m_instanceServices.reset();
    m_gameServices.reset();
    m_playtimeSettings.reset();
    m_settingsStores.reset();
    m_settings.reset();
    m_javaEnvironment.reset();
    m_metaEnvironment.reset();
    m_metadataIndex.reset();
    m_metacache.reset();
    m_accounts.reset();
    m_authEnvironment.reset();
    m_updater.reset();
    m_network.reset();
    m_trashPortal.reset();
}

bool Application::parseCommandLine()
{
    QCommandLineParser parser;
    parser.setApplicationDescription(BuildConfig.displayName);
    parser.addOptions({
        { { "d", "dir" }, "Use a custom path as application root (use '.' for current directory)", "directory" },
        { { "l", "launch" }, "Launch the specified instance (by instance ID)", "instance" },
        { { "s", "server" }, "Join the specified server on launch (only valid in combination with --launch)", "address" },
        { { "w", "world" }, "Join the specified world on launch (only valid in combination with --launch)", "world" },
        { { "a", "profile" }, "Use the account specified by its profile name (only valid in combination with --launch)", "profile" },
        { { "o", "offline" }, "Launch offline, with given player name (only valid in combination with --launch)", "offline" },
        { "alive", "Write a small 'live.check' file after the launcher starts" },
        { "show-window", "Show the main launcher window (useful in combination with --launch)" },
        { { "I", "import" }, "Import instance or resource from specified local path or URL", "url" },
        { "show", "Opens the window for the specified instance (by instance ID)", "show" },
    });
    parser.addPositionalArgument("URL", "Import the resource(s) at the given URL(s) (same as -I / --import)", "[URL...]");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.process(arguments());

    m_instanceIdToLaunch = parser.value("launch");
    m_serverToJoin = parser.value("server");
    m_worldToJoin = parser.value("world");
    m_profileToUse = parser.value("profile");
    m_offline = parser.isSet("offline");
    m_offlineName = parser.value("offline");
    m_liveCheck = parser.isSet("alive");
    m_showWindow = parser.isSet("show-window");
    m_instanceIdToShowWindowOf = parser.value("show");
    // Relative paths are made absolute here, before the working folder changes.
    for (const QString& url : parser.values("import"))
        m_urlsToImport.append(importUrlFromArgument(url));
    for (const QString& url : parser.positionalArguments())
        m_urlsToImport.append(importUrlFromArgument(url));
    m_dataPath = parser.value("dir");

    if ((!m_serverToJoin.isEmpty() || !m_worldToJoin.isEmpty() || !m_profileToUse.isEmpty() || m_offline) &&
        m_instanceIdToLaunch.isEmpty()) {
        printError(QStringLiteral("--server, --profile and --offline can only be used in combination with --launch!"));
        m_status = Failed;
        return false;
    }
    return true;
}

bool Application::enterDataFolder()
{
    const DataFolderChoice choice = chooseDataFolder({
        .dirOption = m_dataPath,
        .environmentValue = qEnvironmentVariable(dataDirEnvironmentName().toLocal8Bit().constData()),
        .perUserDefault = perUserDataFolder(),
        .rootPath = m_rootPath,
    });
    m_dataPath = choice.path;
    m_dataPathSource = choice.source;
    m_portable = choice.portable;

    if (!FS::ensureFolderPathExists(m_dataPath)) {
        reportStartupFailure(tr("The launcher data folder could not be created."),
                             tr("The launcher data folder could not be created.\n\nMake sure you have the right permissions to the "
                                "launcher data folder and any folder needed to access it.\n(%1)\n\nThe launcher cannot continue "
                                "until you fix this problem.")
                                 .arg(m_dataPath));
        return false;
    }
    if (!QDir::setCurrent(m_dataPath)) {
        reportStartupFailure(tr("The launcher data folder could not be opened."),
                             tr("The launcher data folder could not be opened.\n\nMake sure you have the right permissions to the "
                                "launcher data folder.\n(%1)\n\nThe launcher cannot continue until you fix this problem.")
                                 .arg(m_dataPath));
        return false;
    }
    return true;
}

bool Application::handOverToRunningCopy()
{
    m_peer = new LocalPeer(this, ApplicationId::forDataFolder(QDir::currentPath(), BuildConfig.printableVersionString()));
    connect(m_peer, &LocalPeer::messageReceived, this, &Application::messageReceived);
    if (!m_peer->isClient())
        return true;

    QList<ApplicationMessage> messages;
    if (!m_instanceIdToLaunch.isEmpty()) {
        ApplicationMessage launch{ QStringLiteral("launch"), {} };
        launch.args.insert(QStringLiteral("id"), m_instanceIdToLaunch);
        if (!m_serverToJoin.isEmpty())
            launch.args.insert(QStringLiteral("server"), m_serverToJoin);
        else if (!m_worldToJoin.isEmpty())
            launch.args.insert(QStringLiteral("world"), m_worldToJoin);
        if (!m_profileToUse.isEmpty())
            launch.args.insert(QStringLiteral("profile"), m_profileToUse);
        if (m_offline) {
            launch.args.insert(QStringLiteral("offline_enabled"), QStringLiteral("true"));
            launch.args.insert(QStringLiteral("offline_name"), m_offlineName);
        }
        messages.append(launch);
    } else {
        messages.append(ApplicationMessage{ QStringLiteral("activate"), {} });
        for (const QUrl& url : std::as_const(m_urlsToImport))
            messages.append(ApplicationMessage{ QStringLiteral("import"), { { QStringLiteral("url"), url.toString() } } });
    }

    bool delivered = false;
    for (const ApplicationMessage& message : std::as_const(messages))
        delivered = m_peer->sendMessage(message.serialize(), 2000);
    if (!delivered) {
        printError(QStringLiteral("Unable to redirect command to already running instance"));
        std::exit(1);
    }
    m_status = Succeeded;
    return false;
}

bool Application::initLogging()
{
    Logging::rotateLogs(QDir::currentPath());
    m_logFile = std::make_unique<QFile>(Logging::logFilePath(0));
    if (!m_logFile->open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate)) {
        const QString error = m_logFile->errorString();
        m_logFile.reset();
        reportStartupFailure(tr("The launcher data folder is not writable!"),
                             tr("The launcher couldn't create a log file - %1.\n\nMake sure you have write permissions to the data "
                                "folder.\n(%2)\n\nThe launcher cannot continue until you fix this problem.")
                                 .arg(error, m_dataPath));
        return false;
    }
    Logging::setLogFile(m_logFile.get());
    qInstallMessageHandler(Logging::logMessageHandler);
    qSetMessagePattern(QString::fromLatin1(Logging::plainLogPattern));

    m_logModel = new LogModel(this);
    ProgramLogSink::setModel(m_logModel);
    Logging::setLineSink(&ProgramLogSink::append);

    QStringList candidates;
    QString rulesFile;
    {
        const QString inData = FS::combinePath(m_dataPath, QStringLiteral("qtlogging.ini"));
        qInfo() << "Testing" << inData << "...";
        if (QFileInfo::exists(inData))
            rulesFile = inData;
    }
    if (rulesFile.isEmpty() && !m_portable && m_dataPathSource == QLatin1String("Persistent data path")) {
        const QString found =
            QStandardPaths::locate(QStandardPaths::AppDataLocation, FS::combinePath(QStringLiteral(".."), QStringLiteral("qtlogging.ini")));
        if (!found.isEmpty()) {
            qInfo() << "Found" << found << "...";
            rulesFile = found;
        }
    }
    if (rulesFile.isEmpty()) {
        const QString inShare = FS::combinePath(m_rootPath, QStringLiteral("share"), BuildConfig.launcherName, QStringLiteral("qtlogging.ini"));
        qInfo() << "Testing" << inShare << "...";
        if (QFileInfo::exists(inShare))
            rulesFile = inShare;
    }
    if (!rulesFile.isEmpty()) {
        qInfo() << "Loading logging rules from:" << rulesFile;
        const QStringList rules = Logging::readLoggingRules(rulesFile);
        qInfo() << "Setting log rules:";
        for (const QString& rule : rules)
            qInfo().noquote() << "    " + rule;
        QLoggingCategory::setFilterRules(rules.join(QLatin1Char('\n')));
    }

    qInfo() << "<> Log initialized.";
    logHeader();
    qInfo() << "<> Paths set.";
    return true;
}

void Application::logHeader()
{
    QString notice = BuildConfig.legalNotice;
    notice.replace(QLatin1Char('\n'), QStringLiteral(", "));
    qInfo().noquote() << BuildConfig.displayName + QStringLiteral(", ") + notice;
    qInfo() << "Version                    :" << BuildConfig.printableVersionString();
    qInfo() << "Platform                   :" << BuildConfig.buildPlatform;
    qInfo() << "Git commit                 :" << BuildConfig.gitCommit;
    qInfo() << "Git refspec                :" << BuildConfig.gitRefspec;
    qInfo() << "Compiled for               :" << BuildConfig.systemId();
    qInfo() << "Compiled by                :" << BuildConfig.compilerId();
    qInfo() << "Build Artifact             :" << BuildConfig.buildArtifact;
    qInfo().noquote() << "Updates Enabled            :" << (updaterAvailable() ? "Yes" : "No");
    qInfo() << "Work dir before adjustment :" << m_workingDirBefore;
    qInfo() << "Work dir after adjustment  :" << QDir::currentPath();
    qInfo() << "Adjusted by                :" << m_dataPathSource;
    qInfo() << "Binary path                :" << applicationDirPath();
    qInfo() << "Application root path      :" << m_rootPath;
    if (!m_instanceIdToLaunch.isEmpty())
        qInfo() << "ID of instance to launch   :" << m_instanceIdToLaunch;
    if (!m_serverToJoin.isEmpty())
        qInfo() << "Address of server to join  :" << m_serverToJoin;
    else if (!m_worldToJoin.isEmpty())
        qInfo() << "Name of the world to join  :" << m_worldToJoin;
}

void Application::writeLiveCheck()
{
    const QByteArray id = m_peer->applicationId().toUtf8();
    QFile check(QStringLiteral("live.check"));
    if (!check.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qWarning() << "Could not open" << check.fileName() << "for writing:" << check.errorString();
        return;
    }
    if (check.write(id) != id.size()) {
        qWarning() << "Could not write into" << check.fileName() << "error:" << check.errorString();
        check.remove();
    }
}

void Application::initSettings()
{
    auto settings = std::make_unique<INISettingsObject>(BuildConfig.configFileName);
    // The file holds the proxy password and API tokens.
    settings->setOwnerOnly(true);
    m_settings = std::move(settings);

    GlobalSettingsDefaults defaults;
    defaults.consoleFont = detectConsoleFont();
    qDebug().nospace().noquote() << "Detected default console font: " << defaults.consoleFont
                                 << ", substitutions: " << QFont::substitutions().join(QLatin1Char(','));
    defaults.maxMemAlloc = PlatformInfo::suggestedMaxMemoryMiB();
    defaults.downloadsDir = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    defaults.firstPasteKindDefault = PasteUpload::Type(0).defaultBase();

    GlobalSettings::registerAppearanceAndFolders(*m_settings, defaults);
    GlobalSettings::registerNetwork(*m_settings, defaults);
    GlobalSettings::registerJava(*m_settings, defaults);
    GlobalSettings::registerGameLaunch(*m_settings);
    configureLogModel();
    GlobalSettings::registerContentAndTools(*m_settings);
}

void Application::configureLogModel()
{
    if (!m_logModel)
        return;
    m_logModel->setMaxLines(getConsoleMaxLines(m_settings.get()));
    m_logModel->setStopOnOverflow(shouldStopOnConsoleOverflow(m_settings.get()));
    m_logModel->setOverflowMessage(tr("Cannot display this log since the log length surpassed %1 lines.").arg(m_logModel->getMaxLines()));
}

bool Application::checkUpdaterMarkers()
{
    const QString logPath = updaterLogPath(m_dataPath);
    const QDir data(m_dataPath);

    const QString lockPath = data.absoluteFilePath(QStringLiteral(".kelvo_launcher_update.lock"));
    if (QFileInfo::exists(lockPath)) {
        auto info = readUpdateLockFile(lockPath);
        if (!info)
            qWarning().noquote() << info.error();
        std::unique_ptr<QMessageBox> box(
            UpdateMarkerDialogs::makeLockBox(info.value_or(UpdateLockInfo{}), lockPath, logPath, readTextOrEmpty(logPath)));
        if (box->exec() != QMessageBox::Ignore) {
            qDebug() << "Exiting because update lockfile is present";
            QMetaObject::invokeMethod(this, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
            return false;
        }
        QFile::remove(lockPath);
    }

    const QString failPath = data.absoluteFilePath(QStringLiteral(".kelvo_launcher_update.fail"));
    if (QFileInfo::exists(failPath)) {
        std::unique_ptr<QMessageBox> box(UpdateMarkerDialogs::makeFailedBox(logPath, readTextOrEmpty(logPath)));
        if (box->exec() != QMessageBox::Ignore) {
            qDebug() << "Exiting because update lockfile is present";
            QMetaObject::invokeMethod(this, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
            return false;
        }
        QFile::remove(failPath);
    }

    const QString successPath = data.absoluteFilePath(QStringLiteral(".kelvo_launcher_update.success"));
    if (QFileInfo::exists(successPath)) {
        auto* box = UpdateMarkerDialogs::makeSucceededBox(BuildConfig.printableVersionString(), logPath, readTextOrEmpty(logPath));
        box->open();
        QFile::remove(successPath);
    }
    return true;
}

void Application::checkTmpNoexec()
{
    if (m_settings->get("JvmArgs").toString().contains(QLatin1String("java.io.tmpdir")))
        return;
    struct statvfs info {};
    if (statvfs("/tmp", &info) != 0)
        return;
    if (info.f_flag & ST_NOEXEC)
        UpdateMarkerDialogs::makeNoexecTmpBox()->open();
}

void Application::applyAppearanceStore()
{
    const QString area = QStringLiteral("Appearance");
    const int textScale = SettingsStores::value(area, QStringLiteral("textScale"), 0).toInt();
    if (textScale > 0) {
        const int scale = std::min(textScale, 2);
        QFont appFont = font();
        appFont.setPointSizeF((scale * 0.25 + 1) * 10);
        setFont(appFont);
    }
    if (SettingsStores::value(area, QStringLiteral("highContrast"), false).toBool())
        setStyleSheet(styleSheet() + QStringLiteral(" QLabel {color:white;} QPushButton,QToolButton,QLineEdit {border:2px solid #e3c6ff;} "));
}

void Application::onAboutToQuit()
{
    if (m_instances)
        m_instances->saveNow();
    if (m_logFile) {
        m_logFile->flush();
        m_logFile->close();
    }
}

bool Application::event(QEvent* event)
{
    if (event->type() == QEvent::FileOpen) {
        const QUrl url = static_cast<QFileOpenEvent*>(event)->url();
        qDebug() << "File opened through the desktop:" << url;
        if (m_status == Initialized) {
            if (MainWindow* window = showMainWindow())
                window->processURLs({ url });
        } else {
            m_urlsToImport.append(url);
        }
    }
    return QApplication::event(event);
}

Meta::Index* Application::metadataIndex()
{
    if (!m_metadataIndex)
        m_metadataIndex = std::make_unique<Meta::Index>();
    return m_metadataIndex.get();
}

QString Application::javaPath() const
{
    return m_settings->get("JavaDir").toString();
}

void Application::addSavingPath(const QString& path)
{
    m_savingPaths.add(path);
}

void Application::removeSavingPath(const QString& path)
{
    m_savingPaths.remove(path);
}

bool Application::isSavingPath(const QString& path) const
{
    return m_savingPaths.contains(path);
}

QStringList Application::jarFolders() const
{
    const QString appDir = applicationDirPath();
    return {
        FS::combinePath(m_rootPath, QStringLiteral("share"), BuildConfig.launcherName),
        FS::combinePath(m_rootPath, QStringLiteral("jars")),
        FS::combinePath(appDir, QStringLiteral("jars")),
        FS::combinePath(appDir, QStringLiteral(".."), QStringLiteral("jars")),
    };
}

JavaInstallList* Application::javaInstallList()
{
    if (!m_javaInstallList)
        m_javaInstallList = std::make_unique<JavaInstallList>(nullptr, false);
    return m_javaInstallList.get();
}

QString Application::getJarPath(const QString& jarFile) const
{
    for (const QString& folder : jarFolders()) {
        const QString candidate = FS::combinePath(folder, jarFile);
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}

QString Application::getMSAClientID() const
{
    const QString value = m_settings->get("MSAClientIDOverride").toString();
    return value.isEmpty() ? BuildConfig.msaClientId : value;
}

QString Application::getFlameAPIKey() const
{
    const QString value = m_settings->get("FlameKeyOverride").toString();
    return value.isEmpty() ? BuildConfig.curseForgeApiKey : value;
}

QString Application::getModrinthAPIToken() const
{
    return m_settings->get("ModrinthToken").toString();
}

QString Application::getUserAgent() const
{
    QString value = m_settings->get("UserAgentOverride").toString();
    if (value.isEmpty())
        return BuildConfig.userAgent;
    value.replace(QStringLiteral("$LAUNCHER_VER"), BuildConfig.printableVersionString());
    return value;
}

bool Application::updaterAvailable() const
{
    if (!BuildConfig.updaterEnabled)
        return false;
    return QFileInfo(FS::combinePath(m_rootPath, QStringLiteral("bin/") + QStringLiteral("%1_updater").arg(BuildConfig.binaryName))).isFile();
}

void Application::triggerUpdateCheck()
{
    if (!m_updater) {
        qDebug() << "Updater not available.";
        return;
    }
    qDebug() << "Checking for updates.";
    m_updater->setBetaAllowed(false);
    m_updater->checkForUpdates();
}

QIcon Application::logo() const
{
    return QIcon(QStringLiteral(":/") + BuildConfig.iconFileName);
}

void Application::reportStartupFailure(const QString& title, const QString& content)
{
    m_status = Failed;
    printError(content);
    if (!hasVisibleScreen())
        return;
    QMessageBox box(QMessageBox::Critical, title, content, QMessageBox::Ok);
    box.setTextInteractionFlags(Qt::TextBrowserInteraction);
    box.exec();
}

DataMigration::Offer Application::offerDataMigration(const QString& currentData, const QString& oldData,
                                                     const QString& oldName, const QString& oldConfigFileName)
{
    return DataMigration::offerDataMigration(currentData, oldData, oldName, oldConfigFileName);
}

void Application::showGlobalSettings(QWidget* parent, QString openPage)
{
    GlobalSettingsWindow::run(
        m_globalSettingsProvider.get(), m_settings.get(), parent, openPage, [this] { emit globalSettingsAboutToOpen(); },
        [this] { emit globalSettingsApplied(); });
}

void Application::updateProxySettings(const QString& proxyType, const QString& host, quint16 port, const QString& user,
                                      const QString& password)
{
    StartupProbes::applyProxySettings(m_network.get(), proxyType, host, port, user, password);
}

void Application::probeCapabilities()
{
    m_capabilities = StartupProbes::probeCapabilities(getMSAClientID(), getFlameAPIKey());
}

void Application::probeNativeLibraries()
{
    const StartupProbes::NativeLibraries found = StartupProbes::probeNativeLibraries();
    m_detectedGLFWPath = found.glfw;
    m_detectedOpenALPath = found.openal;
    m_detectedSDLPath = found.sdl;
    qDebug() << "Detected native libraries:" << m_detectedGLFWPath << m_detectedOpenALPath << m_detectedSDLPath;
}

bool Application::runSetupWizardIfNeeded()
{
    SetupFacts facts;
    facts.hostName = QHostInfo::localHostName();
    facts.javaDownloaderEnabled = BuildConfig.javaDownloaderEnabled;
    facts.javaPathResolves = !FS::resolveExecutable(m_settings->get("JavaPath").toString()).isEmpty();
    // The icons are drawn on Quorvale's look, whatever the system's scheme:
    // dark is the look's background taking white text.
    const bool dark = Quorvale::Appearance::contrastText(Quorvale::Appearance::color(QStringLiteral("background")))
                      == QStringLiteral("#ffffff");
    const QString style = QApplication::style() ? QApplication::style()->name() : QString();
    const SetupNeeds needs = prepareSetup(*m_settings, *m_themeManager, facts, style, dark);
    if (!needs.any()) {
        qDebug() << "<> First-run check passed.";
        return false;
    }

    const auto wizard = makeSetupWizard(needs);
    if (wizard->exec() != QDialog::Accepted)
        qWarning() << "Setup wizard was not completed; continuing with the current settings";
    qDebug() << "<> First-run check passed.";
    return true;
}

void Application::finishStartup()
{
    m_status = Initialized;

    QString unknownLaunch;
    if (!m_instanceIdToLaunch.isEmpty() && !(m_instances && m_instances->getInstanceById(m_instanceIdToLaunch))) {
        const QString text =
            QStringLiteral("There is no instance with the id \"%1\"; nothing was launched.").arg(m_instanceIdToLaunch);
        qWarning().noquote() << text;
        printError(text);
        // Without a screen the main window shown instead would keep a
        // process nobody sees running for good.
        if (!hasVisibleScreen()) {
            m_status = Failed;
            return;
        }
        unknownLaunch = text;
    } else if (!m_instanceIdToLaunch.isEmpty()) {
        qDebug() << "<> Instance" << m_instanceIdToLaunch << "launching";
        if (!m_serverToJoin.isEmpty())
            qDebug() << "   Launching with server" << m_serverToJoin;
        else if (!m_worldToJoin.isEmpty())
            qDebug() << "   Launching with world" << m_worldToJoin;

        MinecraftAccountPtr accountToUse;
        if (!m_profileToUse.isEmpty())
            accountToUse = m_accounts->getAccountByProfileName(m_profileToUse);
        if (!m_profileToUse.isEmpty() && !accountToUse) {
            // A launch that cannot start must not leave a process without a window.
            const QString text = QStringLiteral("The profile \"%1\" does not belong to any account; instance \"%2\" was not launched.")
                                     .arg(m_profileToUse, m_instanceIdToLaunch);
            qCritical().noquote() << text;
            printError(text);
            m_status = Failed;
            return;
        }
        if (accountToUse)
            qDebug() << "   Launching with account" << m_profileToUse;

        MinecraftTargetPtr target;
        if (!m_serverToJoin.isEmpty())
            target = std::make_shared<MinecraftTarget>(MinecraftTarget::parse(m_serverToJoin, false));
        else if (!m_worldToJoin.isEmpty())
            target = std::make_shared<MinecraftTarget>(MinecraftTarget::parse(m_worldToJoin, true));
        auto* instance = dynamic_cast<MinecraftInstance*>(m_instances->getInstanceById(m_instanceIdToLaunch));
        if (!instance || !launch(instance, m_offline ? LaunchMode::Offline : LaunchMode::Online, target, accountToUse, m_offlineName)) {
            const QString text = QStringLiteral("Instance \"%1\" could not be launched.").arg(m_instanceIdToLaunch);
            qCritical().noquote() << text;
            printError(text);
            if (!m_showWindow) {
                m_status = Failed;
                return;
            }
        }
        // A command-line launch shows no main window unless asked to.
        if (!m_showWindow)
            return;
    }

    if (!m_instanceIdToShowWindowOf.isEmpty() && m_instances && m_instances->getInstanceById(m_instanceIdToShowWindowOf)) {
        qDebug() << "<> Showing window of instance " << m_instanceIdToShowWindowOf;
        showInstanceWindow(m_instances->getInstanceById(m_instanceIdToShowWindowOf));
        return;
    }

    showMainWindow();
    if (!unknownLaunch.isEmpty() && m_mainWindow) {
        // Told without waiting: start-up goes on behind it.
        auto* box =
            new QMessageBox(QMessageBox::Warning, tr("Instance not found"), unknownLaunch, QMessageBox::Ok, m_mainWindow);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }

    if (updaterAvailable()) {
        qDebug() << "Initializing updater";
        m_updater = std::make_unique<KelvoExternalUpdater>(m_mainWindow.data(), m_rootPath, m_dataPath);
        qInfo() << "<> Updater started.";
    }

    // Left by interrupted instance creations; cleared on a worker thread.
    m_clearStaging = InstanceList::clearStagingLeftovers({ m_settings->get("InstanceDir").toString() });
    m_clearStaging->start();

    // A sign-in reply is for a copy that runs a sign-in; this fresh one runs none.
    m_urlsToImport.removeIf([](const QUrl& url) {
        if (!AuthEnvironment::isReplyLink(url))
            return false;
        qWarning().noquote() << "Ignoring a sign-in reply; no sign-in is running:" << AuthEnvironment::maskedReplyLink(url);
        return true;
    });
    if (!m_urlsToImport.isEmpty()) {
        QStringList logged;
        for (const QUrl& url : std::as_const(m_urlsToImport))
            logged << Net::redactUrl(url);
        qDebug().noquote() << "<> Importing from url:" << logged.join(QStringLiteral(", "));
        if (m_mainWindow)
            m_mainWindow->processURLs(std::exchange(m_urlsToImport, {}));
    }
}

namespace {

// Messages from other copies reach the log redacted (an address to import
// may carry a password), and only this long, so a flood of large ones cannot
// fill it. Cut after the redaction, which would miss a secret cut in half.
QByteArray loggedMessage(const QByteArray& message)
{
    constexpr qsizetype shown = 256;
    const QByteArray redacted = Net::redactBytes(message);
    if (redacted.size() <= shown)
        return redacted;
    return redacted.left(shown) + "... (" + QByteArray::number(message.size()) + " bytes)";
}

// Requests kept while start-up runs; more than this are dropped.
constexpr qsizetype maxHeldMessages = 32;

}  // namespace

bool Application::launch(MinecraftInstance* instance, LaunchMode mode, std::shared_ptr<MinecraftTarget> targetToJoin,
                         shared_qobject_ptr<MinecraftAccount> accountToUse, const QString& offlineName)
{
    return m_launchRegistry && m_launchRegistry->launch(instance, mode, std::move(targetToJoin), std::move(accountToUse), offlineName);
}

InstanceWindow* Application::showInstanceWindow(BaseInstance* instance, QString page)
{
    if (!instance || !m_launchRegistry)
        return nullptr;
    auto* window = qobject_cast<InstanceWindow*>(m_launchRegistry->windowOf(instance->id()));
    if (window) {
        window->raise();
        window->activateWindow();
    } else {
        window = new InstanceWindow(instance);
        m_launchRegistry->windowOpened();
        connect(window, &InstanceWindow::isClosing, this, &Application::on_windowClose);
    }
    m_launchRegistry->setWindow(instance->id(), window);
    if (!page.isEmpty())
        window->selectPage(page);
    return window;
}

ViewLogWindow* Application::showLogWindow()
{
    if (m_logWindow) {
        m_logWindow->setWindowState(m_logWindow->windowState() & ~Qt::WindowMinimized);
        m_logWindow->raise();
        m_logWindow->activateWindow();
        return m_logWindow;
    }
    m_logWindow = new ViewLogWindow();
    connect(m_logWindow, &ViewLogWindow::isClosing, this, &Application::on_windowClose);
    if (m_launchRegistry)
        m_launchRegistry->windowOpened();
    return m_logWindow;
}

void Application::on_windowClose()
{
    if (!m_launchRegistry)
        return;
    QString instanceId;
    if (auto* window = qobject_cast<InstanceWindow*>(sender()))
        instanceId = window->instanceId();
    // A closed main window is gone: the next request builds a new one.
    if (auto* window = qobject_cast<MainWindow*>(sender()); window && window == m_mainWindow) {
        m_mainWindow = nullptr;
        window->deleteLater();
    }
    // Counts the window down and ends the program once nothing is left.
    m_launchRegistry->windowClosed(instanceId);
}

bool Application::kill(BaseInstance* instance, std::function<void(bool)> answered)
{
    return m_launchRegistry && instance && m_launchRegistry->kill(instance, std::move(answered));
}

MainWindow* Application::showMainWindow(bool minimized)
{
    bool created = false;
    if (!m_mainWindow) {
        MainWindow::Services services;
        services.settings = m_settings.get();
        services.playtimeSettings = m_playtimeSettings.get();
        services.instances = m_instances.get();
        services.icons = m_icons.get();
        services.network = m_network.get();
        services.newsFeedUrl = BuildConfig.newsRssUrl;
        services.logo = logo();
        services.launch = [this](BaseInstance* instance) { return launch(dynamic_cast<MinecraftInstance*>(instance)); };
        services.kill = [this](BaseInstance* instance) { return kill(instance); };
        services.openPath = [](const QString& path, bool create) { return DesktopServices::openPath(path, create); };
        services.closeCurrentWindow = [this] { closeCurrentWindow(); };
        services.signInReply = [this](const QVariantMap& reply) { emit oauthReplyRecieved(reply); };
        services.confirmLinkedInstances = &confirmLinkedInstances;
        services.accounts = m_accounts.get();
        services.themes = m_themeManager.get();
        services.curseForge = (m_capabilities & SupportsFlame) != 0;
        services.updaterAvailable = updaterAvailable();
        services.javaDownloader = BuildConfig.javaDownloaderEnabled;
        services.displayName = BuildConfig.displayName;
        services.wikiUrl = BuildConfig.helpUrl;
        services.bugTrackerUrl = BuildConfig.bugTrackerUrl;
        services.matrixUrl = BuildConfig.matrixUrl;
        services.discordUrl = BuildConfig.discordUrl;
        services.subredditUrl = BuildConfig.subredditUrl;
        services.javaPath = javaPath();
        services.openUrl = [](const QUrl& url) { return DesktopServices::openUrl(url); };
        services.updatesAllowed = [this] { return updatesAreAllowed(); };
        services.checkForUpdates = [this] { triggerUpdateCheck(); };
        services.clearMetadata = [this] { return m_metacache && m_metacache->evictAll(); };
        services.applyGraphicsPreset = [](const QString& gameRoot, int preset, QString* error) {
            return Quorvale::applyGraphicsPreset(gameRoot, preset, error);
        };
        services.instanceTools = [](QWidget* parent, BaseInstance* instance, const QString& section) {
            Quorvale::showInstanceTools(parent, dynamic_cast<MinecraftInstance*>(instance), section);
        };
        services.addContent = [](QWidget* parent, BaseInstance* instance, const QString& source, const QString& search) {
            Quorvale::addContent(parent, dynamic_cast<MinecraftInstance*>(instance), source, search);
        };
        services.installOptimization = [](QWidget* parent, BaseInstance* instance) {
            Quorvale::installOptimization(parent, dynamic_cast<MinecraftInstance*>(instance));
        };
        m_mainWindow = new MainWindow(std::move(services));
        m_mainWindow->restoreGeometry(QByteArray::fromBase64(m_settings->get("MainWindowGeometry").toByteArray()));
        // The window counts among the open ones: closing it ends the program
        // only once no other window and no launch is left.
        if (m_launchRegistry)
            m_launchRegistry->windowOpened();
        connect(m_mainWindow, &MainWindow::isClosing, this, &Application::on_windowClose);
        connect(this, &Application::globalSettingsApplied, m_mainWindow, &MainWindow::globalSettingsClosed);
        connect(this, &Application::currentCatChanged, m_mainWindow, &MainWindow::onCatChanged);
        connect(this, &Application::updateAllowedChanged, m_mainWindow, &MainWindow::updatesAllowedChanged);
        created = true;
    }
    if (minimized)
        m_mainWindow->showMinimized();
    else if (m_mainWindow->isMinimized())
        m_mainWindow->showNormal();
    else
        m_mainWindow->show();
    m_mainWindow->raise();
    m_mainWindow->activateWindow();
    if (created)
        MainWindow::checkInstancePathForProblems(m_mainWindow, m_settings->get("InstanceDir").toString(), BuildConfig.displayName);
    return m_mainWindow.data();
}

void Application::closeCurrentWindow()
{
    if (QWidget* window = activeWindow())
        window->close();
}

void Application::installWindowOpeners()
{
    m_windowOpeners = std::make_unique<WindowOpeners>();
    fillDialogOpeners(*m_windowOpeners, [this] { return m_mainWindow ? m_mainWindow->newsEntries() : QList<NewsEntryPtr>(); });
    m_windowOpeners->newInstance = [this](QWidget* parent, const QString& url, const QMap<QString, QString>& extraInfo,
                                          const QString& page) {
        QMap<QString, QString> extra = extraInfo;
        QString group = extra.take(QStringLiteral("group"));
        if (group.isEmpty())
            group = m_settings->get("LastUsedGroupForNewInstance").toString();
        NewInstanceDialog dialog(group, url, extra, parent);
        if (!page.isEmpty())
            dialog.selectPage(page);
        if (dialog.exec() != QDialog::Accepted)
            return;
        m_settings->set("LastUsedGroupForNewInstance", dialog.instGroup());
        m_settings->set("LastUsedInstDirForNewInstance", dialog.instanceDirectory());
        if (InstanceTask* task = dialog.takeCreationTask()) {
            Task* wrapper = m_instances->wrapInstanceTask(task);
            MainWindow::runModalTask(wrapper, parent);
            wrapper->deleteLater();
        }
    };
    m_windowOpeners->copyInstance = [this](BaseInstance* instance, QWidget* parent) {
        CopyInstanceDialog dialog(instance, parent);
        if (dialog.exec() != QDialog::Accepted)
            return;
        auto* task = new InstanceCopyTask(instance, dialog.copyOptions());
        task->setCustomName(dialog.instName());
        task->setGroup(dialog.instGroup());
        task->setIcon(dialog.iconKey());
        Task* wrapper = m_instances->wrapInstanceTask(task);
        MainWindow::runModalTask(wrapper, parent);
        wrapper->deleteLater();
    };
    m_windowOpeners->settings = [this](QWidget* parent, const QString& page) { showGlobalSettings(parent, page); };
    m_windowOpeners->createShortcut = &CreateShortcutDialog::execFor;
    WindowOpeners::install(m_windowOpeners.get());
}

bool Application::updatesAreAllowed() const
{
    return !m_launchRegistry || m_launchRegistry->updatesAreAllowed();
}

void Application::messageReceived(const QByteArray& message)
{
    ApplicationMessage received;
    if (auto parsed = received.parse(message); !parsed) {
        qWarning() << "Received invalid message:" << Net::redactText(parsed.error());
        return;
    }
    const QString command = received.command;
    const auto arg = [&received](const char* key) { return received.args.value(QString::fromLatin1(key)); };

    if (m_status != Initialized) {
        // The launcher's own links also carry sign-in replies, which may come
        // while start-up still waits on the user.
        const bool ownLink =
            command == QLatin1String("import") && importUrlFromArgument(arg("url")).scheme() == BuildConfig.binaryName;
        if (!ownLink) {
            // Held until start-up is done: the sending copy was told it was
            // delivered and has already ended.
            if (m_status == Starting && m_heldMessages.size() < maxHeldMessages) {
                qDebug() << "Received message" << loggedMessage(message)
                         << "while still initializing. It will be handled once start-up is done.";
                m_heldMessages.append(message);
                return;
            }
            qDebug() << "Received message" << loggedMessage(message) << "while still initializing. It will be ignored.";
            return;
        }
    }

    if (command == QLatin1String("activate")) {
        showMainWindow();
        return;
    }
    if (command == QLatin1String("import")) {
        const QString url = arg("url");
        if (url.isEmpty()) {
            qWarning() << "Received" << Net::redactText(command) << "message without a zip path/URL.";
            return;
        }
        if (const QUrl link = importUrlFromArgument(url); AuthEnvironment::isReplyLink(link)) {
            qDebug().noquote() << "Received a sign-in reply:" << AuthEnvironment::maskedReplyLink(link);
            emit oauthReplyRecieved(AuthEnvironment::replyFromLink(link));
            return;
        }
        if (MainWindow* window = showMainWindow())
            window->processURLs({ importUrlFromArgument(url) });
        return;
    }
    if (command == QLatin1String("launch")) {
        const QString id = arg("id");
        if (id.isEmpty()) {
            qWarning() << "Launch command called without an instance ID...";
            return;
        }
        if (!m_instances || !m_instances->getInstanceById(id)) {
            qWarning() << "Launch command requires an valid instance ID. " << Net::redactText(id) << "resolves to nothing.";
            return;
        }
        const QString profile = arg("profile");
        const MinecraftAccountPtr accountToUse = profile.isEmpty() ? nullptr : m_accounts->getAccountByProfileName(profile);
        if (!profile.isEmpty() && !accountToUse) {
            qWarning() << "Launch command requires the specified profile to be valid. " << Net::redactText(profile)
                       << "does not resolve to any account.";
            return;
        }
        MinecraftTargetPtr target;
        if (!arg("server").isEmpty())
            target = std::make_shared<MinecraftTarget>(MinecraftTarget::parse(arg("server"), false));
        else if (!arg("world").isEmpty())
            target = std::make_shared<MinecraftTarget>(MinecraftTarget::parse(arg("world"), true));
        const bool offline = arg("offline_enabled") == QLatin1String("true");
        auto* instance = dynamic_cast<MinecraftInstance*>(m_instances->getInstanceById(id));
        if (instance)
            launch(instance, offline ? LaunchMode::Offline : LaunchMode::Online, target, accountToUse, arg("offline_name"));
        return;
    }
    qWarning() << "Received invalid message" << loggedMessage(message);
}
