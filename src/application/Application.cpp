#include "application/Application.h"

#include "application/ApplicationAuthEnvironment.h"
#include "application/ApplicationContentOpener.h"
#include "application/ApplicationGameServices.h"
#include "application/ApplicationInstanceServices.h"
#include "application/ApplicationInstanceWindowServices.h"
#include "application/ApplicationJavaEnvironment.h"
#include "application/ApplicationLaunchServices.h"
#include "application/ApplicationLaunchStepServices.h"
#include "application/ApplicationMessage.h"
#include "application/ApplicationMetaEnvironment.h"
#include "application/ApplicationNetEnvironment.h"
#include "application/ApplicationSettingsServices.h"
#include "application/ApplicationStudioServices.h"
#include "studio/FeatureStudio.h"
#include "application/DataMigration.h"
#include "application/DesktopServices.h"
#include "application/FlatpakTrashPortal.h"
#include "application/GlobalSettingsWindow.h"
#include "application/ImportUrl.h"
#include "application/KelvoExternalUpdater.h"
#include "application/LaunchRegistry.h"
#include "application/Logging.h"
#include "application/ProgramLogSink.h"
#include "application/SetupCheck.h"
#include "application/StartupProbes.h"
#include "application/TranslationsModel.h"
#include "buildconfig/BuildConfig.h"
#include "core/FileSystem.h"
#include "core/WorkerPool.h"
#include "core/Sandbox.h"
#include "core/settings/SettingsStores.h"
#include "game/MinecraftInstance.h"
#include "auth/AccountList.h"
#include "auth/MinecraftAccount.h"
#include "launch/MinecraftTarget.h"
#include "instances/BaseInstance.h"
#include "instances/IconList.h"
#include "instances/InstanceList.h"
#include "javainstall/JavaInstallList.h"
#include "meta/MetaIndex.h"
#include "net/HttpMetaCache.h"
#include "net/Redaction.h"
#include "appearance/AmbientFilter.h"
#include "appearance/Appearance.h"
#include "shell/MainWindow.h"
#include "shell/Notices.h"
#include "shell/ShellServices.h"
#include "shell/UnsavedChangesQuit.h"
#include "shell/WatchService.h"
#include "ui/ToolTipFilter.h"
#include "ui/WindowOpeners.h"
#include "ui/dialogs/LaunchControllerPrompts.h"
#include "ui/dialogs/NetworkJobFailedPrompt.h"
#include "ui/dialogs/NewInstanceFlow.h"
#include "ui/instance/InstanceWindow.h"
#include "ui/instance/ViewLogWindow.h"
#include "ui/pages/GenericPageProvider.h"
#include "ui/themes/ThemeManager.h"
#include "ui/themes/ThemeServices.h"

#include <QDir>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QMetaObject>

#include <cstdio>
#include <unistd.h>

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
    for (int i = 1; i < argc; ++i)
        m_rawArguments.append(QByteArray(argv[i]));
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
    composeServices();

    connect(this, &QCoreApplication::aboutToQuit, this, &Application::onAboutToQuit);

    probeCapabilities();
    probeNativeLibraries();

    if (!checkUpdaterMarkers())
        return;
    checkTmpNoexec();

    // Tool tips stay off for the whole run under the gamescope session.
    if (qEnvironmentVariable("XDG_CURRENT_DESKTOP") == QLatin1String("gamescope"))
        installEventFilter(new ToolTipFilter(this));

    if (!createSetupWizard())
        m_themeManager->applyCurrentlySelectedTheme(true);

    // The window filter that install() adds goes after this one, so the
    // toolkit calls it first for the same event.
    installEventFilter(new Quorvale::AmbientFilter(this));
    Quorvale::Features::startWatchService(Quorvale::ShellServices::get());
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
    // The windows go before the lists they show, also one closed while the
    // event loop ended before its deferred deletion, and instance and log
    // windows still open: a window never deleted kept its pages' work (the
    // screenshot thumbnails) running past the application's end.
    delete m_mainWindow.data();
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets())
        windows.append(window);
    // Deleting one window also deletes the windows it parents.
    for (const QPointer<QWidget>& window : windows)
        if (window && !window->parentWidget() &&
            (qobject_cast<MainWindow*>(window) || qobject_cast<InstanceWindow*>(window) || qobject_cast<ViewLogWindow*>(window)))
            delete window.data();
    // Controllers still held end before the instances they launch, and
    // creations still running before the list they commit to.
    m_launchRegistry.reset();
    m_newInstanceFlow.reset();
    // Installed services uninstall themselves as they go.
    m_jobFailurePrompt.reset();
    m_unsavedQuit.reset();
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
    // Work let go of by the windows and services (pools deleted on a worker
    // once their running jobs end) ends while the application still stands:
    // a thumbnail made after it found no application to make its picture in.
    workerPool()->waitForDone();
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
    // Every quit (the Quit key, the desktop session ending, the quit step
    // after a game) comes as this event. While a game runs it closes the
    // windows instead, and the launch ends and records its end first.
    // A change not saved yet is asked about first; the quit comes again once let go.
    if (event->type() == QEvent::Quit && m_unsavedQuit &&
        m_unsavedQuit->hold([] { QCoreApplication::quit(); })) {
        event->ignore();
        return true;
    }
    if (event->type() == QEvent::Quit && m_launchRegistry && m_launchRegistry->holdQuitForLaunches()) {
        event->ignore();
        return true;
    }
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

bool Application::openJsonEditor(const QString& fileName)
{
    const QString path = QDir::current().absoluteFilePath(fileName);
    const QString editor = m_settings->get("JsonEditor").toString();
    if (editor.isEmpty())
        return DesktopServices::openUrl(QUrl::fromLocalFile(path));
    return DesktopServices::runProgram(editor, { path }, QString());
}

QIcon Application::logo() const
{
    return QIcon(QStringLiteral(":/") + BuildConfig.iconFileName);
}

DataMigration::Offer Application::offerDataMigration(const QString& currentData, const QString& oldData,
                                                     const QString& oldName, const QString& oldConfigFileName)
{
    return DataMigration::offerDataMigration(currentData, oldData, oldName, oldConfigFileName);
}

void Application::updateProxySettings(const QString& proxyType, const QString& host, quint16 port, const QString& user,
                                      const QString& password)
{
    StartupProbes::applyProxySettings(m_network.get(), proxyType, host, port, user, password);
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

bool Application::kill(BaseInstance* instance, std::function<void(bool)> answered)
{
    return m_launchRegistry && instance && m_launchRegistry->kill(instance, std::move(answered));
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
