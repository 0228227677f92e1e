#pragma once

#include "application/DataMigration.h"
#include "core/SavingPaths.h"
#include "tasks/QObjectPtr.h"
#include "auth/LaunchMode.h"
#include "tasks/Task.h"

#include <QApplication>
#include <QByteArray>
#include <QIcon>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>

class AccountList;
class ApplicationLaunchServices;
class ApplicationStudioServices;
class ApplicationInstanceWindowServices;
class InstanceWindow;
class ViewLogWindow;
class WindowOpeners;
class ThemeManager;
class ThemeServices;
class ApplicationSettingsServices;
class GenericPageProvider;
class ApplicationLaunchStepServices;
class BaseInstance;
class BaseProfilerFactory;
class LaunchControllerPrompts;
class LaunchRegistry;
class LogModel;
class MainWindow;
class MinecraftAccount;
class MinecraftInstance;
struct MinecraftTarget;
class ApplicationAuthEnvironment;
class ApplicationInstanceServices;
class ApplicationGameServices;
class ApplicationJavaEnvironment;
class ApplicationMetaEnvironment;
class ApplicationNetEnvironment;
class ExternalUpdater;
class FlatpakTrashPortal;
class IconList;
class InstanceList;
class JavaInstallList;
class NetworkJobFailedPrompt;
class NewInstanceFlow;
class UnsavedChangesQuit;
class ContentLibraryOpener;
class HttpMetaCache;
class LocalPeer;
class QFile;
class QNetworkAccessManager;
class SettingsObject;
class SettingsStores;
class TranslationsModel;
struct UiServices;
namespace Quorvale {
struct ShellContext;
struct ToolContext;
namespace Studio {
class FeatureStudio;
struct StudioContext;
}
}
namespace Meta {
class Index;
}

// The one application object: runs the whole start-up in its constructor, owns
// every process-wide service and ties the windows and launches together. Any
// code reaches it through `APPLICATION`.
class Application : public QApplication {
    Q_OBJECT
public:
    enum Status : quint8 { Starting = 0, Failed = 1, Succeeded = 2, Initialized = 3 };
    enum Capability : quint32 { SupportsMSA = 1, SupportsFlame = 2, SupportsGameMode = 4, SupportsMangoHud = 8 };

    Application(int& argc, char** argv);
    ~Application() override;

    bool event(QEvent* event) override;

    Status status() const { return m_status; }

    SettingsObject* settings() const { return m_settings.get(); }
    // Also called globalSettingsObject where the log pages read their limits.
    SettingsObject* globalSettingsObject() const { return settings(); }
    SettingsObject* playtimeSettings() const { return m_playtimeSettings.get(); }
    QNetworkAccessManager* network() const { return m_network.get(); }
    HttpMetaCache* metacache() const { return m_metacache.get(); }
    // Created on the first call.
    Meta::Index* metadataIndex();
    InstanceList* instances() const { return m_instances.get(); }
    AccountList* accounts() const { return m_accounts.get(); }
    IconList* icons() const { return m_icons.get(); }
    ThemeManager* themeManager() const { return m_themeManager.get(); }
    TranslationsModel* translations() const { return m_translations.get(); }
    quint32 capabilities() const { return m_capabilities; }
    // Also called supportedFeatures and featureFlags where the launch and the
    // settings widget read them.
    quint32 supportedFeatures() const { return capabilities(); }
    quint32 featureFlags() const { return capabilities(); }
    // Where the dynamic loader found these libraries at start-up; empty when not.
    QString detectedGLFWPath() const { return m_detectedGLFWPath; }
    QString detectedOpenALPath() const { return m_detectedOpenALPath; }
    QString detectedSDLPath() const { return m_detectedSDLPath; }
    // Also called detectedGlfwFolder, detectedOpenAlFolder and
    // detectedSdlFolder where the settings widget shows them.
    QString detectedGlfwFolder() const { return detectedGLFWPath(); }
    QString detectedOpenAlFolder() const { return detectedOpenALPath(); }
    QString detectedSdlFolder() const { return detectedSDLPath(); }
    QString dataRoot() const { return m_dataPath; }
    QString rootPath() const { return m_rootPath; }
    QString javaPath() const;

    // Paths being written right now; folder watchers skip them.
    void addSavingPath(const QString& path);
    void removeSavingPath(const QString& path);
    bool isSavingPath(const QString& path) const;

    QString getJarPath(const QString& jarFile) const;
    // Where the program's jars may be, in search order.
    QStringList jarFolders() const;
    // Every Java installation found; created on the first call.
    JavaInstallList* javaInstallList();
    QString getMSAClientID() const;
    QString getFlameAPIKey() const;
    QString getModrinthAPIToken() const;
    QString getUserAgent() const;

    // The services every window is handed, looked up once here.
    UiServices uiServices() const;
    // The same for the shell's windows, with the shell's own services.
    Quorvale::ShellContext shellContext() const;
    // And for the instance tools, with the tools' own.
    Quorvale::ToolContext toolContext() const;
    // And for the feature studio's tool pages.
    Quorvale::Studio::StudioContext studioContext() const;

    bool updaterAvailable() const;
    // Null when the build has no updater or the updater program is missing.
    ExternalUpdater* updater() const { return m_updater.get(); }
    void triggerUpdateCheck();

    // Opens the file in the "JsonEditor" program, or with the desktop's choice when none is set.
    bool openJsonEditor(const QString& fileName);
    QIcon logo() const;

    void reportStartupFailure(const QString& title, const QString& content);

    // Offers to carry an older program's data folder over; see DataMigration.
    static DataMigration::Offer offerDataMigration(const QString& currentData, const QString& oldData, const QString& oldName,
                                                   const QString& oldConfigFileName);

    void updateProxySettings(const QString& proxyType, const QString& host, quint16 port, const QString& user, const QString& password);
    void probeCapabilities();
    void probeNativeLibraries();

    bool runSetupWizardIfNeeded();
    // Also called createSetupWizard where the first-run wizard is decided.
    bool createSetupWizard() { return runSetupWizardIfNeeded(); }
    void finishStartup();

    // Profiler factories by key: "jprofiler", "jvisualvm", "generic".
    const QMap<QString, std::shared_ptr<BaseProfilerFactory>>& profilers() const { return m_profilers; }
    // The program's own log, filled by the message handler.
    LogModel* logModel() const { return m_logModel; }
    // Launches in progress and the instance entries.
    LaunchRegistry* launches() const { return m_launchRegistry.get(); }
    bool updatesAreAllowed() const;
    // Creates the main window once, restoring its geometry, and shows it.
    MainWindow* showMainWindow(bool minimized = false);
    // Closes the active window: the main window's close command.
    void closeCurrentWindow();
    // The modal launcher settings window at a page id (no such page: the
    // first one); saves the settings file once when it closes.
    // Opens the settings window and returns; closed runs once it has gone.
    void showGlobalSettings(QWidget* parent, QString openPage = QString(), std::function<void()> closed = {});

signals:
    void updateAllowedChanged(bool status);
    void globalSettingsAboutToOpen();
    void globalSettingsApplied();
    int currentCatChanged(int index);
    void oauthReplyRecieved(QVariantMap reply);

public slots:
    void messageReceived(const QByteArray& message);
    // The one launch entry; see LaunchRegistry::launch.
    bool launch(MinecraftInstance* instance, LaunchMode mode = LaunchMode::Online, std::shared_ptr<MinecraftTarget> targetToJoin = nullptr,
                shared_qobject_ptr<MinecraftAccount> accountToUse = nullptr, const QString& offlineName = QString());
    bool kill(BaseInstance* instance, std::function<void(bool killed)> answered = {});
    // The instance's one window, created when needed, raised, and turned to the page when one is given.
    InstanceWindow* showInstanceWindow(BaseInstance* instance, QString page = QString());
    // The launcher's one log window.
    ViewLogWindow* showLogWindow();

private slots:
    void on_windowClose();

private:
    bool parseCommandLine();
    bool enterDataFolder();
    bool handOverToRunningCopy();
    bool initLogging();
    void logHeader();
    void writeLiveCheck();
    void initSettings();
    void configureLogModel();
    // False when the user refused to go on past an updater marker.
    bool checkUpdaterMarkers();
    void checkTmpNoexec();
    void applyAppearanceStore();
    void onAboutToQuit();
    void installWindowOpeners();
    void composeServices();
    void installCoreServices();
    void installNetworkServices();
    void loadIconsAndThemes();
    void loadInstances();
    void loadAccounts();
    void initMetaCache();
    void installSettingsServices();
    void installLaunchServices();

    // Declaration order is release order reversed.
    SavingPaths m_savingPaths;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<ExternalUpdater> m_updater;
    Task::Ptr m_clearStaging;
    std::unique_ptr<AccountList> m_accounts;
    std::unique_ptr<HttpMetaCache> m_metacache;
    std::unique_ptr<Meta::Index> m_metadataIndex;
    std::unique_ptr<SettingsObject> m_settings;
    std::unique_ptr<SettingsObject> m_playtimeSettings;
    // The "Appearance" and "Notifications" stores beside the global settings.
    std::unique_ptr<SettingsStores> m_settingsStores;
    std::unique_ptr<InstanceList> m_instances;
    std::unique_ptr<IconList> m_icons;
    std::unique_ptr<JavaInstallList> m_javaInstallList;
    std::unique_ptr<TranslationsModel> m_translations;
    std::unique_ptr<GenericPageProvider> m_globalSettingsProvider;
    std::unique_ptr<ThemeManager> m_themeManager;
    std::unique_ptr<ThemeServices> m_themeServices;
    std::unique_ptr<ApplicationSettingsServices> m_settingsServices;
    QMap<QString, std::shared_ptr<BaseProfilerFactory>> m_profilers;
    QString m_rootPath;
    QString m_dataPath;
    // The arguments as the system gave them, before they became text.
    QList<QByteArray> m_rawArguments;
    Status m_status = Starting;
    quint32 m_capabilities = 0;
    bool m_portable = false;
    // instanceEntries, openWindows, runningInstances, updateRunning,
    // mainWindow, logWindow: the launch bookkeeping and window registry.
    LocalPeer* m_peer = nullptr;
    // Requests from other copies that came before start-up was done.
    QList<QByteArray> m_heldMessages;
    QPointer<MainWindow> m_mainWindow;
    std::unique_ptr<WindowOpeners> m_windowOpeners;
    QString m_detectedGLFWPath;
    QString m_detectedOpenALPath;
    QString m_detectedSDLPath;
    QString m_instanceIdToLaunch;
    QString m_serverToJoin;
    QString m_worldToJoin;
    QString m_profileToUse;
    bool m_offline = false;
    QString m_offlineName;
    bool m_liveCheck = false;
    QList<QUrl> m_urlsToImport;
    QString m_instanceIdToShowWindowOf;
    bool m_showWindow = false;
    std::unique_ptr<QFile> m_logFile;
    LogModel* m_logModel = nullptr;
    std::unique_ptr<LaunchRegistry> m_launchRegistry;
    std::unique_ptr<ApplicationLaunchServices> m_launchServices;
    std::unique_ptr<ApplicationStudioServices> m_studioServices;
    std::unique_ptr<Quorvale::Studio::FeatureStudio> m_featureStudio;
    std::unique_ptr<ApplicationInstanceWindowServices> m_instanceWindowServices;
    QPointer<ViewLogWindow> m_logWindow;
    std::unique_ptr<ApplicationLaunchStepServices> m_launchStepServices;
    std::unique_ptr<LaunchControllerPrompts> m_launchPrompts;
    std::unique_ptr<NewInstanceFlow> m_newInstanceFlow;

    std::unique_ptr<ApplicationNetEnvironment> m_netEnvironment;
    std::unique_ptr<ApplicationInstanceServices> m_instanceServices;
    std::unique_ptr<ApplicationGameServices> m_gameServices;
    std::unique_ptr<ApplicationMetaEnvironment> m_metaEnvironment;
    std::unique_ptr<ApplicationJavaEnvironment> m_javaEnvironment;
    std::unique_ptr<NetworkJobFailedPrompt> m_jobFailurePrompt;
    // Holds a quit while a change is not saved yet, and asks.
    std::unique_ptr<UnsavedChangesQuit> m_unsavedQuit;
    std::unique_ptr<ContentLibraryOpener> m_contentOpener;
    std::unique_ptr<FlatpakTrashPortal> m_trashPortal;
    std::unique_ptr<ApplicationAuthEnvironment> m_authEnvironment;

    // Only during the constructor: for the log header.
    QString m_workingDirBefore;
    QString m_dataPathSource;
};

#define APPLICATION (static_cast<Application*>(QCoreApplication::instance()))
