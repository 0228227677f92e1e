#pragma once

#include "instances/BaseInstance.h"
#include "shell/MainWindowUi.h"
#include "ui/news/NewsEntry.h"

#include <QActionGroup>
#include <QColor>
#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QUrl>

#include <functional>

class AccountList;
class AccountSkinWidget;
class DownloadCenterOpener;
class EditableLabel;
class KonamiCode;
class QDockWidget;
class QMenu;
class QVBoxLayout;
class ThemeManager;
class IconList;
class InstanceList;
class InstanceProxyModel;
class InstanceView;
class LaunchHero;
class LinkImport;
class NewsChecker;
class QAction;

class QComboBox;
class QGridLayout;
class QKeyEvent;
class QLabel;
class QNetworkAccessManager;
class QPushButton;
class QStackedWidget;
class QToolBar;
class QToolButton;
class SettingsObject;
class Task;


// The launcher's one main window: a masthead, the home page with the launch
// panel, and the instance library. It takes the services it needs from the
// application and reaches other windows through the window openers.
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
        std::function<bool(const QString& id, QWidget* parent, const QString& verb)> confirmLinkedInstances;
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
    };

    explicit MainWindow(Services services, QWidget* parent = nullptr);
    ~MainWindow() override;

    Ui::MainWindow* ui = nullptr;

    // Opens the new-instance dialog at page (empty: the first).
    void addInstance(const QString& url = QString(), const QMap<QString, QString>& extraInfo = {}, const QString& page = QString());
    void setSelectedInstanceById(const QString& id);
    // Runs task in a progress dialog over parent; a failure shows "Error", a
    // success with warnings "Warnings". The caller keeps the task. The
    // dialog offers the download centre through downloads (null: disabled).
    static void runModalTask(Task* task, QWidget* parent, DownloadCenterOpener* downloads);
    BaseInstance* selectedInstance() const { return m_selectedInstance; }
    InstanceView* instanceView() const { return view; }
    QList<NewsEntryPtr> newsEntries() const;
    QStackedWidget* contentStack() const { return m_contentStack; }
    QDockWidget* homeDock() const { return m_homeDock; }
    void retranslateUi();
    // Warns about an instance folder the game or the system may break.
    static void checkInstancePathForProblems(QWidget* parent, const QString& instanceDir, const QString& displayName);
    // The label of an account in the account menus.
    static QString accountMenuLabel(const QString& name, bool inUse);

public slots:
    void processURLs(QList<QUrl> urls);
    void updateNewsLabel();
    void newsButtonClicked();
    void on_actionAddInstance_triggered();
    void on_actionLaunchInstance_triggered();
    void on_actionKillInstance_triggered();
    void on_actionEditInstance_triggered();
    void on_actionDeleteInstance_triggered();
    void undoTrashInstance();
    void on_actionCopyInstance_triggered();
    void on_actionExportInstance_triggered();
    void on_actionCreateInstanceShortcut_triggered();
    void on_actionViewSelectedInstFolder_triggered();
    void on_actionExportInstanceZip_triggered();
    void on_actionExportInstanceMrPack_triggered();
    void on_actionExportInstanceFlamePack_triggered();
    void on_actionChangeInstIcon_triggered();
    void on_actionAbout_triggered();
    void on_actionMoreNews_triggered();
    void on_actionSettings_triggered();
    void on_actionManageAccounts_triggered();
    void on_actionManageSkins_triggered();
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
    void on_actionRenameInstance_triggered();
    void on_actionChangeInstGroup_triggered();
    void renameGroup(const QString& group);
    void deleteGroup(const QString& group);
    void checkForUpdates();
    void konamiTriggered();
    void instanceActivated(const QModelIndex& index);
    void showInstanceContextMenu(const QPoint& pos);
    void instanceToolBarOrientationChanged(Qt::Orientation orientation);
    void instanceRenamed(const QString& oldName, const QString& newName);
    void updatesAllowedChanged(bool allowed);
    void onCatToggled(bool on);
    void onCatChanged(int index);
    void refreshCurrentInstance();
    void iconUpdated(const QString& key);
    void instanceSelectRequest(const QString& id);
    void startTask(Task* task);
    void taskEnd();
    void repopulateAccountsMenu();
    void defaultAccountChanged();
    void changeActiveAccount();
    void updateThemeMenu();
    void globalSettingsClosed();
    void updateMainToolBar();
    void updateLaunchButton();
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

private slots:
    void instanceChanged(const QModelIndex& current, const QModelIndex& previous);
    void selectionBad();
    void instanceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);

private:
    void setUpWindowKeys();
    void buildNewsBar();
    void setUpViewToggles();
    void connectServices();
    QAction* createStudioActions();
    QAction* createDownloadsAction();
    void showServersScreen();
    QWidget* buildMasthead(QWidget* parent);
    QWidget* buildHome();
    void buildNavigation(QToolButton* toggle);
    void applyRailOrder(QGridLayout* gridLayout);
    void showPage(int page, QToolButton* active);
    QWidget* buildLibrary();
    void buildInstanceToolBar();
    void buildMainToolBarMenus();
    void buildHubPages();
    QVBoxLayout* addHubPage(const QString& eyebrow, const QString& title, const QString& description);
    QPushButton* addHubActionCard(QVBoxLayout* target, const QString& title, const QString& detail, const QString& button,
                                  std::function<void()> action);
    QPushButton* addHubCard(QWidget* panel, const QString& title, const QString& detail, const QString& button,
                            std::function<void()> action);
    void openInstancePage(const QString& page, const QString& withoutInstance);
    void applyFpsPreset(int preset);
    void resetHomeDock();
    void clickRailButton(const QString& text);
    QWidget* buildSkinStage(QWidget* page);
    void openFolder(const QString& path, bool create);
    void openCommunityLink(const QString& address);
    void setCurrentIcon(const QString& key);
    QString setting(const char* key, const QString& fallback = QString()) const;
    void setInstanceActionsEnabled(bool enabled);
    void updateInstanceState();
    void updatePlaytime();
    void retranslateAccountsButton();
    void editInstance(BaseInstance* instance);
    void storeSelected(const QString& id);
    bool ask(const QString& title, const QString& text) const;

    Services m_services;
    InstanceView* view = nullptr;
    InstanceProxyModel* proxymodel = nullptr;
    QLabel* m_statusLabel = nullptr;
    QLabel* m_playtimeLabel = nullptr;
    QLabel* m_profileName = nullptr;
    QLabel* m_profileFace = nullptr;
    QLabel* m_profileStatus = nullptr;
    LaunchHero* m_launchHero = nullptr;
    QStackedWidget* m_contentStack = nullptr;
    QComboBox* m_profilePicker = nullptr;
    QToolButton* m_newsButton = nullptr;
    QLabel* m_hintLabel = nullptr;
    QPushButton* m_editButton = nullptr;
    QLabel* m_homeAccountLabel = nullptr;
    QLabel* m_playerAccountLabel = nullptr;
    QLabel* m_selectionCaption = nullptr;
    AccountSkinWidget* m_heroSkin = nullptr;
    AccountSkinWidget* m_playerSkin = nullptr;
    QDockWidget* m_homeDock = nullptr;
    QMainWindow* m_workspace = nullptr;
    QToolButton* m_changeIconButton = nullptr;
    QAction* m_namePanelSeparator = nullptr;
    QAction* m_namePanelAction = nullptr;
    EditableLabel* m_nameLabel = nullptr;
    QToolButton* m_helpButton = nullptr;
    QMenu* m_moreMenu = nullptr;
    QPushButton* m_skinFavorites = nullptr;
    QPointer<QActionGroup> m_accountGroup;
    QPointer<QActionGroup> m_themeGroup;
    QList<QAction*> m_presetActions;
    KonamiCode* m_konami = nullptr;
    QString m_currentIconKey;
    LinkImport* m_linkImport = nullptr;
    NewsChecker* m_newsChecker = nullptr;
    QPointer<BaseInstance> m_selectedInstance;
    QList<QToolButton*> m_railButtons;
    QList<QToolButton*> m_pageButtons;
};
