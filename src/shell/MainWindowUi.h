/*
 * Declares the form that the main window's parts share through plain public pointers. They are
 * null until setupUi has run, and from then on they point to objects owned by Qt's parent tree,
 * not by this struct. Code that holds the form may therefore use the pointers but not after the
 * window is gone.
 */
#pragma once

// Forward declarations are enough for pointers, so including this header stays cheap; code that
// calls into a widget or action has to include its class itself.
class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QStatusBar;
class QToolBar;
class QVBoxLayout;
class QWidget;
class WideBar;

namespace Ui {

// The main window's form: its fixed commands and the bars and menus that
// hold them. Everything is a child of the window it was set up on.
struct MainWindow {
    // Each field has the same name as the object name given in createActions, which is also the
    // name used in the window's slots. Rename both together.
    QAction* actionMoreNews = nullptr;
    QAction* actionCAT = nullptr;
    QAction* actionToggleStatusBar = nullptr;
    QAction* actionLockToolbars = nullptr;
    QAction* actionUndoTrashInstance = nullptr;
    QAction* actionAddInstance = nullptr;
    QAction* actionCheckUpdate = nullptr;
    QAction* actionSettings = nullptr;
    QAction* actionManageSkins = nullptr;
    QAction* actionManageAccounts = nullptr;
    QAction* actionLaunchInstance = nullptr;
    QAction* actionKillInstance = nullptr;
    QAction* actionRenameInstance = nullptr;
    QAction* actionChangeInstGroup = nullptr;
    QAction* actionChangeInstIcon = nullptr;
    QAction* actionEditInstance = nullptr;
    QAction* actionViewSelectedInstFolder = nullptr;
    QAction* actionDeleteInstance = nullptr;
    QAction* actionCopyInstance = nullptr;
    QAction* actionExportInstance = nullptr;
    QAction* actionExportInstanceZip = nullptr;
    QAction* actionExportInstanceMrPack = nullptr;
    QAction* actionExportInstanceFlamePack = nullptr;
    QAction* actionCreateInstanceShortcut = nullptr;
    QAction* actionNoAccountsAdded = nullptr;
    // Checkable, unlike actionNoAccountsAdded.
    QAction* actionNoDefaultAccount = nullptr;
    QAction* actionCloseWindow = nullptr;
    QAction* actionViewInstanceFolder = nullptr;
    QAction* actionViewLauncherRootFolder = nullptr;
    QAction* actionViewCentralModsFolder = nullptr;
    QAction* actionViewSkinsFolder = nullptr;
    QAction* actionViewIconsFolder = nullptr;
    QAction* actionViewLogsFolder = nullptr;
    QAction* actionChangeTheme = nullptr;
    QAction* actionReportBug = nullptr;
    QAction* actionDISCORD = nullptr;
    QAction* actionMATRIX = nullptr;
    QAction* actionREDDIT = nullptr;
    QAction* actionAbout = nullptr;
    QAction* actionClearMetadata = nullptr;
    QAction* actionViewLog = nullptr;
    QAction* actionAddToPATH = nullptr;
    QAction* actionFoldersButton = nullptr;
    QAction* actionHelpButton = nullptr;
    QAction* actionAccountsButton = nullptr;
    QAction* actionOpenWiki = nullptr;
    QAction* actionViewWidgetThemeFolder = nullptr;
    QAction* actionViewIconThemeFolder = nullptr;
    QAction* actionViewCatPackFolder = nullptr;
    QAction* actionViewJavaFolder = nullptr;
    QWidget* centralWidget = nullptr;
    // The layout of centralWidget, still empty after setupUi; its rows come from whoever fills the
    // window.
    QVBoxLayout* contentLayout = nullptr;
    QStatusBar* statusBar = nullptr;
    QToolBar* mainToolBar = nullptr;
    QToolBar* newsToolBar = nullptr;
    // Kept as a WideBar pointer, so callers reach that class's own methods without a cast.
    WideBar* instanceToolBar = nullptr;
    QMenuBar* menuBar = nullptr;
    // The menus belong to menuBar and so only indirectly to the window.
    QMenu* fileMenu = nullptr;
    QMenu* editMenu = nullptr;
    QMenu* viewMenu = nullptr;
    QMenu* foldersMenu = nullptr;
    QMenu* accountsMenu = nullptr;
    QMenu* helpMenu = nullptr;

    // Builds the form on window and connects its on_<name>_<signal> slots.
    void setupUi(QMainWindow* window);
    // Sets every text, tool tip and shortcut of the form again.
    void retranslateUi(QMainWindow* window);

private:
    // The three steps of setupUi, declared in the order they must run: the last one joins what the
    // first two create.
    void createActions(QMainWindow* window);
    void createBars(QMainWindow* window);
    void fillBarsAndMenus();
};

}  // namespace Ui
