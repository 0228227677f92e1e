#pragma once

#include "instances/BaseInstance.h"
#include "shell/MainWindowUi.h"
#include "ui/UiServices.h"
#include "ui/WindowOpeners.h"
#include "ui/news/NewsEntry.h"

#include <QColor>
#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QUrl>

#include <functional>
#include <memory>

class AccountList;
class DownloadCenterOpener;
class IconList;
class InstanceList;
class InstanceView;
class KeptFiles;
class KonamiCode;
class LinkImport;
class MainWindowAccounts;
class MainWindowCommands;
class MainWindowHome;
class MainWindowHubs;
class MainWindowLibrary;
class ProgressDialog;
class QDockWidget;
class QKeyEvent;
class QMenu;
class QNetworkAccessManager;
class QStackedWidget;
class QToolButton;
class SettingsObject;
class Task;
class ThemeManager;
class UnsavedFiles;

namespace Quorvale {
class ShellServices;
class FeatureStudioOpener;
}

// The launcher's one main window: the frame that builds its parts (home and
// launch panel, library, hub pages, account and theme menus, instance
// commands), wires them and keeps the window-wide commands. It takes the
// services it needs from the application and hands them to the parts.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    struct Services {
        SettingsObject* settings = nullptr;
        SettingsObject* playtimeSettings = nullptr;
        InstanceList* instances = nullptr;
        IconList* icons = nullptr;
        QNetworkAccessManager* network = nullptr;
        QString newsFeedUrl;
        QIcon logo;
        std::function<bool(BaseInstance*)> launch;
        std::function<bool(BaseInstance*)> kill;
        std::function<bool(const QString& path, bool create)> openPath;
        std::function<void()> closeCurrentWindow;
        // Hands a sign-in reply's query items to the sign-in flow.
        std::function<void(const QVariantMap& reply)> signInReply;
        // Asked before an instance that others link to is removed; empty: go on.
        std::function<void(const QString& id, QWidget* parent, const QString& verb, QObject* context,
                           std::function<void(bool proceed)> answer)>
            confirmLinkedInstances;
        AccountList* accounts = nullptr;
        ThemeManager* themes = nullptr;
        // Set when a CurseForge API key is configured.
        bool curseForge = false;
        bool updaterAvailable = false;
        bool javaDownloader = false;
        QString displayName = QStringLiteral("Quorvale Launcher");
        // Community addresses of the build; an empty one hides its action.
        QString wikiUrl, bugTrackerUrl, matrixUrl, discordUrl, subredditUrl;
        QString javaPath;
        std::function<bool(const QUrl& url)> openUrl;
        std::function<bool()> updatesAllowed;
        std::function<void()> checkForUpdates;
        // Empties the download cache index; false when that failed.
        std::function<bool()> clearMetadata;
        // Writes graphics preset 0, 1 or 2 into a game folder; false with a reason.
        std::function<bool(const QString& gameRoot, int preset, QString* error)> applyGraphicsPreset;
        // The instance studio for an instance (may be null) at a section.
        std::function<void(QWidget* parent, BaseInstance* instance, const QString& section)> instanceTools;
        // The content and optimisation tools for an instance (may be null).
        std::function<void(QWidget* parent, BaseInstance* instance, const QString& source, const QString& search)> addContent;
        std::function<void(QWidget* parent, BaseInstance* instance)> installOptimization;
        // The colour dialog; empty: the toolkit's.
        std::function<QColor(const QColor& initial, QWidget* parent, const QString& title)> pickColor;
        // The window services the application hands down (openers, stores, download centre).
        UiServices ui;
        // The tool list behind TOOLS and Ctrl+K; null: those controls are off.
        Quorvale::FeatureStudioOpener* featureStudio = nullptr;
        // Skins and faces of the accounts.
        Quorvale::ShellServices* shell = nullptr;
        // Files the loaders kept aside, told in a notice over the window; null: none told.
        KeptFiles* keptFiles = nullptr;
        // Files whose changes are not saved yet, told in a notice over the window; null: none told.
        UnsavedFiles* unsavedFiles = nullptr;

    };

    explicit MainWindow(Services services, QWidget* parent = nullptr);
    ~MainWindow() override;

    Ui::MainWindow* ui = nullptr;

    // Opens the new-instance dialog at page (empty: the first).
    void addInstance(const QString& url = QString(), const QMap<QString, QString>& extraInfo = {}, const QString& page = QString());
    void setSelectedInstanceById(const QString& id);
    // Follows task in a progress window over parent without waiting: a
    // failure shows "Error", a success with warnings "Warnings". The task is
    // deleted with the window, which offers the download centre through
    // downloads (null: disabled). Returns the window, whose ended() a caller
    // may follow; null without a task.
    static ProgressDialog* runModalTask(std::unique_ptr<Task> task, QWidget* parent, DownloadCenterOpener* downloads);
    BaseInstance* selectedInstance() const;
    InstanceView* instanceView() const;
    QList<NewsEntryPtr> newsEntries() const;
    QStackedWidget* contentStack() const { return m_contentStack; }
    QDockWidget* homeDock() const;
    void retranslateUi();
    // Warns about an instance folder the game or the system may break.
    static void checkInstancePathForProblems(QWidget* parent, const QString& instanceDir, const QString& displayName);

    // The parts, for one another.
    MainWindowHome* home() const { return m_home; }
    MainWindowLibrary* library() const { return m_library; }
    MainWindowHubs* hubs() const { return m_hubs; }
    MainWindowAccounts* accounts() const { return m_accounts; }
    MainWindowCommands* commands() const { return m_commands; }

public slots:
    void processURLs(QList<QUrl> urls);
    // The instance commands; the commands part does the work.
    void on_actionAddInstance_triggered();
    void on_actionEditInstance_triggered();
    void on_actionRenameInstance_triggered();
    void on_actionChangeInstGroup_triggered();
    void on_actionChangeInstIcon_triggered();
    void on_actionDeleteInstance_triggered();
    void on_actionCopyInstance_triggered();
    void on_actionCreateInstanceShortcut_triggered();
    void on_actionExportInstance_triggered();
    void on_actionExportInstanceZip_triggered();
    void on_actionExportInstanceMrPack_triggered();
    void on_actionExportInstanceFlamePack_triggered();
    void on_actionViewSelectedInstFolder_triggered();
    void on_actionLaunchInstance_triggered();
    void on_actionKillInstance_triggered();
    void on_actionManageAccounts_triggered();
    void on_actionAbout_triggered();
    void on_actionMoreNews_triggered();
    void on_actionSettings_triggered();
    void on_actionViewLog_triggered();
    void on_actionClearMetadata_triggered();
    void on_actionViewInstanceFolder_triggered();
    void on_actionViewLauncherRootFolder_triggered();
    void on_actionViewCentralModsFolder_triggered();
    void on_actionViewSkinsFolder_triggered();
    void on_actionViewIconsFolder_triggered();
    void on_actionViewLogsFolder_triggered();
    void on_actionViewJavaFolder_triggered();
    void on_actionViewWidgetThemeFolder_triggered();
    void on_actionViewIconThemeFolder_triggered();
    void on_actionViewCatPackFolder_triggered();
    void on_actionOpenWiki_triggered();
    void on_actionReportBug_triggered();
    void on_actionMATRIX_triggered();
    void on_actionDISCORD_triggered();
    void on_actionREDDIT_triggered();
    void renameGroup(const QString& group);
    void deleteGroup(const QString& group);
    // Rescans the instance folders.
    void refreshInstances();
    void checkForUpdates();
    void konamiTriggered();
    void updatesAllowedChanged(bool allowed);
    void onCatToggled(bool on);
    void onCatChanged(int index);
    void startTask(Task* task);
    void taskEnd();
    void globalSettingsClosed();
    void updateMainToolBar();
    void setStatusBarVisibility(bool visible);
    void lockToolbars(bool locked);
    void keyReleaseEvent(QKeyEvent* event) override;

signals:
    void isClosing();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QMenu* createPopupMenu() override;
    void changeEvent(QEvent* event) override;

private:
    void setUpWindowKeys();
    void setUpViewToggles();
    void connectServices();
    void buildMainToolBarMenus();
    void openFolder(const QString& path, bool create);
    void openCommunityLink(const QString& address);
    QString setting(const char* key, const QString& fallback = QString()) const;

    Services m_services;
    MainWindowHome* m_home = nullptr;
    MainWindowLibrary* m_library = nullptr;
    MainWindowHubs* m_hubs = nullptr;
    MainWindowAccounts* m_accounts = nullptr;
    MainWindowCommands* m_commands = nullptr;
    QStackedWidget* m_contentStack = nullptr;
    QToolButton* m_helpButton = nullptr;
    KonamiCode* m_konami = nullptr;
    LinkImport* m_linkImport = nullptr;
};
