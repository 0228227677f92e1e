/*
 * Builds the main window's fixed form and gives it its texts. setupUi runs the steps in a strict
 * order: the actions are made first, then the bars and menus, then the two are joined, and last
 * come the texts and the connections to the window's slots. The steps hand their results on
 * through the member pointers, so each relies on the ones before it. One QAction can sit on a tool
 * bar, in a menu and on the window at once, so a change of its text or enabled state shows in each
 * place. retranslateUi creates nothing and can run again.
 */
#include "shell/MainWindowUi.h"

#include "ui/widgets/WideBar.h"

#include <QAction>
#include <QCoreApplication>
#include <QHash>
#include <QIcon>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace Ui {

namespace {

// Hides QObject's usual tr, since Ui::MainWindow is a plain struct without one. It also keeps the
// lookup in one place for the whole form.
QString tr(const char* text)
{
    // The context must equal the one used in the translation files. When no translation matches,
    // Qt returns the source text, so a wrong context shows as English words and not as an error.
    return QCoreApplication::translate("MainWindow", text);
}

}  // namespace

// Call it once for a window: a second call would create another set of actions and bars and
// overwrite the pointers to the first. For a change of language retranslateUi is enough.
void MainWindow::setupUi(QMainWindow* window)
{
    // A name the caller gave before set-up is kept.
    if (window->objectName().isEmpty())
        window->setObjectName(QStringLiteral("MainWindow"));
    window->resize(800, 600);

    // Must come first, because fillBarsAndMenus and retranslateUi use the action pointers without
    // a null check.
    createActions(window);
    createBars(window);
    fillBarsAndMenus();

    // Needs the actions, bars and menus to exist, as it writes to them all.
    retranslateUi(window);
    // Runs last because it searches the window's children by object name, so they must exist and
    // be named by now. A slot on_actionAbout_triggered(), for example, is connected to the
    // triggered signal of the child named actionAbout. It also means that these slots do not hear
    // the signals sent during set-up.
    QMetaObject::connectSlotsByName(window);
}

// The fixed actions, each added to the window as well.
void MainWindow::createActions(QMainWindow* window)
{
    // One icon per name, shared by every action that shows it.
    QHash<QString, QIcon> icons;
    // Takes the member pointer by reference and fills it in, then returns the same action so that
    // a call can go on to set a property. The name has to match the window's on_<name>_<signal>
    // slots; a misspelt one still compiles but leaves its slot unconnected. A null icon means that
    // the action has none.
    const auto make = [&](QAction*& field, const char* name, const char* icon) {
        field = new QAction(window);
        field->setObjectName(QString::fromLatin1(name));
        if (icon) {
            const QString key = QString::fromLatin1(icon);
            // The theme is asked only the first time a name turns up. "viewfolder", for example,
            // is looked up for actionViewSelectedInstFolder and then taken from the hash for the
            // other folder actions.
            if (!icons.contains(key))
                icons.insert(key, QIcon::fromTheme(key));
            field->setIcon(icons.value(key));
        }
        // On the window too, so the shortcuts work while the menu bar is hidden.
        window->addAction(field);
        return field;
    };
    make(actionMoreNews, "actionMoreNews", "news");
    // Checkable actions keep an on or off state and send toggled when it changes. They start
    // unchecked here.
    make(actionCAT, "actionCAT", "cat")->setCheckable(true);
    make(actionToggleStatusBar, "actionToggleStatusBar", nullptr)->setCheckable(true);
    make(actionLockToolbars, "actionLockToolbars", nullptr)->setCheckable(true);
    // Starts disabled, as there is no deletion to undo in a fresh window; the form itself does not
    // enable it later.
    make(actionUndoTrashInstance, "actionUndoTrashInstance", nullptr)->setEnabled(false);
    make(actionAddInstance, "actionAddInstance", "new");
    // Menu roles matter on macOS, where Qt moves such actions from their menu into the application
    // menu. Other platforms leave them where fillBarsAndMenus puts them.
    make(actionCheckUpdate, "actionCheckUpdate", "checkupdate")->setMenuRole(QAction::ApplicationSpecificRole);
    make(actionSettings, "actionSettings", "settings")->setMenuRole(QAction::PreferencesRole);
    make(actionManageSkins, "actionManageSkins", "settings");
    make(actionManageAccounts, "actionManageAccounts", "accounts");
    make(actionLaunchInstance, "actionLaunchInstance", "launch");
    make(actionKillInstance, "actionKillInstance", "status-bad");
    make(actionRenameInstance, "actionRenameInstance", "rename");
    make(actionChangeInstGroup, "actionChangeInstGroup", "tag");
    make(actionChangeInstIcon, "actionChangeInstIcon", nullptr);
    make(actionEditInstance, "actionEditInstance", "settings");
    make(actionViewSelectedInstFolder, "actionViewSelectedInstFolder", "viewfolder");
    // Without auto-repeat, holding down a key bound to this action triggers it once and not again
    // and again.
    make(actionDeleteInstance, "actionDeleteInstance", "delete")->setAutoRepeat(false);
    make(actionCopyInstance, "actionCopyInstance", "copy");
    make(actionExportInstance, "actionExportInstance", "export");
    make(actionExportInstanceZip, "actionExportInstanceZip", "launcher");
    make(actionExportInstanceMrPack, "actionExportInstanceMrPack", "modrinth");
    make(actionExportInstanceFlamePack, "actionExportInstanceFlamePack", "flame");
    make(actionCreateInstanceShortcut, "actionCreateInstanceShortcut", "shortcut");
    make(actionNoAccountsAdded, "actionNoAccountsAdded", "noaccount");
    make(actionNoDefaultAccount, "actionNoDefaultAccount", "noaccount")->setCheckable(true);
    // NoRole keeps the action in the File menu on macOS, where Qt otherwise guesses from an
    // action's text whether to move it.
    make(actionCloseWindow, "actionCloseWindow", "status-bad")->setMenuRole(QAction::NoRole);
    make(actionViewInstanceFolder, "actionViewInstanceFolder", "viewfolder");
    make(actionViewLauncherRootFolder, "actionViewLauncherRootFolder", "viewfolder");
    make(actionViewCentralModsFolder, "actionViewCentralModsFolder", "centralmods");
    make(actionViewSkinsFolder, "actionViewSkinsFolder", "viewfolder");
    make(actionViewIconsFolder, "actionViewIconsFolder", "viewfolder");
    make(actionViewLogsFolder, "actionViewLogsFolder", "viewfolder");
    make(actionChangeTheme, "actionChangeTheme", nullptr);
    make(actionReportBug, "actionReportBug", "bug");
    make(actionDISCORD, "actionDISCORD", "discord");
    make(actionMATRIX, "actionMATRIX", "matrix");
    make(actionREDDIT, "actionREDDIT", "reddit-alien");
    make(actionAbout, "actionAbout", "about")->setMenuRole(QAction::AboutRole);
    make(actionClearMetadata, "actionClearMetadata", "refresh");
    make(actionViewLog, "actionViewLog", "log");
    make(actionAddToPATH, "actionAddToPATH", "custom-commands");
    make(actionFoldersButton, "actionFoldersButton", "viewfolder");
    make(actionHelpButton, "actionHelpButton", "help");
    make(actionAccountsButton, "actionAccountsButton", "noaccount");
    make(actionOpenWiki, "actionOpenWiki", "help");
    make(actionViewWidgetThemeFolder, "actionViewWidgetThemeFolder", "viewfolder");
    make(actionViewIconThemeFolder, "actionViewIconThemeFolder", "viewfolder");
    make(actionViewCatPackFolder, "actionViewCatPackFolder", "viewfolder");
    make(actionViewJavaFolder, "actionViewJavaFolder", "viewfolder");
}

// The central widget, status bar, the three tool bars and the six menus.
void MainWindow::createBars(QMainWindow* window)
{
    // Object names are given to the bars and widgets too, so that they can be found by name.
    // QMainWindow's saveState and restoreState also tell tool bars apart by these names, so
    // renaming one loses its stored position.
    centralWidget = new QWidget(window);
    centralWidget->setObjectName(QStringLiteral("centralWidget"));
    contentLayout = new QVBoxLayout(centralWidget);
    contentLayout->setObjectName(QStringLiteral("contentLayout"));
    contentLayout->setSpacing(12);
    // The order is left, top, right, bottom: 18 at both sides, 16 above and 12 below, the last
    // equal to the spacing between the rows.
    contentLayout->setContentsMargins(18, 16, 18, 12);
    window->setCentralWidget(centralWidget);

    statusBar = new QStatusBar(window);
    statusBar->setObjectName(QStringLiteral("statusBar"));
    window->setStatusBar(statusBar);

    mainToolBar = new QToolBar(window);
    mainToolBar->setObjectName(QStringLiteral("mainToolBar"));
    // Limited to the top and bottom edges, so this bar stays horizontal wherever the user drags
    // it.
    mainToolBar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    mainToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    mainToolBar->setFloatable(false);
    window->addToolBar(Qt::TopToolBarArea, mainToolBar);

    newsToolBar = new QToolBar(window);
    newsToolBar->setObjectName(QStringLiteral("newsToolBar"));
    newsToolBar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    newsToolBar->setIconSize(QSize(16, 16));
    newsToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    newsToolBar->setFloatable(false);
    window->addToolBar(Qt::BottomToolBarArea, newsToolBar);

    // No allowed areas are set, so this bar can be docked at any edge. It starts at the right,
    // where it stands vertical, and turns horizontal when moved to the top or bottom.
    instanceToolBar = new WideBar(window);
    instanceToolBar->setObjectName(QStringLiteral("instanceToolBar"));
    instanceToolBar->setIconSize(QSize(16, 16));
    instanceToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    instanceToolBar->setFloatable(false);
    // Set by name, so the compiler does not check the spelling: setProperty accepts an unknown
    // name and merely stores it as a dynamic property.
    instanceToolBar->setProperty("useDefaultAction", true);
    window->addToolBar(Qt::RightToolBarArea, instanceToolBar);

    menuBar = new QMenuBar(window);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    menuBar->setGeometry(QRect(0, 0, 800, 30));
    // Menus are children of the menu bar and are deleted with it. They have no title until
    // retranslateUi sets one. Qt menus do not show the tool tips of their actions by default, so
    // each call states whether this one does.
    const auto makeMenu = [&](QMenu*& field, const char* name, bool toolTips) {
        field = new QMenu(menuBar);
        field->setObjectName(QString::fromLatin1(name));
        field->setToolTipsVisible(toolTips);
    };
    makeMenu(fileMenu, "fileMenu", true);
    makeMenu(editMenu, "editMenu", true);
    makeMenu(viewMenu, "viewMenu", true);
    makeMenu(foldersMenu, "foldersMenu", true);
    makeMenu(accountsMenu, "accountsMenu", false);
    makeMenu(helpMenu, "helpMenu", true);
    window->setMenuBar(menuBar);
}

// Puts the actions on the tool bars and in the menus.
void MainWindow::fillBarsAndMenus()
{
    // The order of the calls is the order on the bar, from the first entry to the last.
    mainToolBar->addAction(actionAddInstance);
    mainToolBar->addSeparator();
    mainToolBar->addAction(actionFoldersButton);
    mainToolBar->addAction(actionSettings);
    mainToolBar->addAction(actionHelpButton);
    mainToolBar->addAction(actionCheckUpdate);
    mainToolBar->addSeparator();
    mainToolBar->addAction(actionAccountsButton);

    newsToolBar->addAction(actionMoreNews);

    instanceToolBar->addAction(actionLaunchInstance);
    instanceToolBar->addAction(actionKillInstance);
    instanceToolBar->addSeparator();
    // The same seven actions, in the same order, appear in the File menu below. The two lists are
    // separate, so an action added to one does not turn up in the other.
    for (QAction* action : { actionEditInstance, actionChangeInstGroup, actionViewSelectedInstFolder, actionExportInstance,
                             actionCopyInstance, actionDeleteInstance, actionCreateInstanceShortcut })
        instanceToolBar->addAction(action);

    // A menu goes on the bar through its menuAction, whose text follows the menu's title.
    // accountsMenu gets its place here but no entries from this method.
    for (QMenu* menu : { fileMenu, editMenu, viewMenu, foldersMenu, accountsMenu, helpMenu })
        menuBar->addAction(menu->menuAction());

    fileMenu->addAction(actionAddInstance);
    fileMenu->addSeparator();
    // These are the same objects as on the instance tool bar, so disabling Launch once greys out
    // both places.
    fileMenu->addAction(actionLaunchInstance);
    fileMenu->addAction(actionKillInstance);
    fileMenu->addSeparator();
    for (QAction* action : { actionEditInstance, actionChangeInstGroup, actionViewSelectedInstFolder, actionExportInstance,
                             actionCopyInstance, actionDeleteInstance, actionCreateInstanceShortcut })
        fileMenu->addAction(action);
    fileMenu->addSeparator();
    fileMenu->addAction(actionSettings);
    fileMenu->addAction(actionCloseWindow);

    editMenu->addAction(actionUndoTrashInstance);

    viewMenu->addAction(actionChangeTheme);
    viewMenu->addSeparator();
    viewMenu->addAction(actionToggleStatusBar);
    viewMenu->addAction(actionLockToolbars);
    // QMenu by default hides a separator with nothing after it, so this one shows only when
    // further entries follow.
    viewMenu->addSeparator();

    foldersMenu->addAction(actionViewLauncherRootFolder);
    foldersMenu->addAction(actionViewLogsFolder);
    foldersMenu->addSeparator();
    for (QAction* action : { actionViewInstanceFolder, actionViewIconsFolder, actionViewCentralModsFolder, actionViewJavaFolder,
                             actionViewSkinsFolder })
        foldersMenu->addAction(action);
    foldersMenu->addSeparator();
    foldersMenu->addAction(actionViewWidgetThemeFolder);
    foldersMenu->addAction(actionViewIconThemeFolder);

    for (QAction* action : { actionClearMetadata, actionReportBug, actionViewLog, actionAddToPATH })
        helpMenu->addAction(action);
    helpMenu->addSeparator();
    for (QAction* action : { actionMATRIX, actionDISCORD, actionREDDIT })
        helpMenu->addAction(action);
    helpMenu->addSeparator();
    // News and updates are on tool bars as well. On macOS the roles set in createActions move the
    // update and About entries out of this menu.
    for (QAction* action : { actionMoreNews, actionCheckUpdate, actionOpenWiki, actionAbout })
        helpMenu->addAction(action);
}

// The window is not needed, since everything is reached through the members. Only texts, tool tips
// and shortcuts are overwritten; checked and enabled states stay as they are.
void MainWindow::retranslateUi(QMainWindow*)
{
    struct Texts {
        QAction* action;
        const char* text;
        const char* toolTip;
    };
    // A new action needs a row here besides its field and its make call, or it shows without a
    // text. The table is built on each call because it holds the current pointers.
    const QList<Texts> texts = {
        { actionMoreNews, "More News...", "Open the development blog to read more news about %1." },
        { actionCAT, "&Meow", "It's a fluffy kitty :3" },
        { actionToggleStatusBar, "Status Bar", nullptr },
        { actionLockToolbars, "Lock Toolbars", nullptr },
        { actionUndoTrashInstance, "&Undo Last Instance Deletion", nullptr },
        { actionAddInstance, "Add Instanc&e...", "Add a new instance." },
        { actionCheckUpdate, "&Update...", "Check for new updates for %1." },
        { actionSettings, "Setti&ngs...", "Change settings." },
        { actionManageSkins, "Manage &Skins...", nullptr },
        { actionManageAccounts, "&Manage Accounts...", nullptr },
        { actionLaunchInstance, "&Launch", "Launch the selected instance." },
        { actionKillInstance, "&Kill", "Kill the running instance." },
        { actionRenameInstance, "Rename", "Rename the selected instance." },
        { actionChangeInstGroup, "&Change Group...", "Change the selected instance's group." },
        { actionChangeInstIcon, "Change Icon", "Change the selected instance's icon." },
        { actionEditInstance, "&Edit...", "Change the instance settings, mods and versions." },
        { actionViewSelectedInstFolder, "&Folder", "Open the selected instance's root folder in a file browser." },
        { actionDeleteInstance, "Dele&te", "Delete the selected instance." },
        { actionCopyInstance, "Cop&y...", "Copy the selected instance." },
        { actionExportInstance, "E&xport...", "Export the selected instance to supported formats." },
        { actionExportInstanceZip, "Quorvale Launcher (zip)", nullptr },
        { actionExportInstanceMrPack, "Modrinth (mrpack)", nullptr },
        { actionExportInstanceFlamePack, "CurseForge (zip)", nullptr },
        { actionCreateInstanceShortcut, "Create Shortcut", "Creates a shortcut on a selected folder to launch the selected instance." },
        { actionNoAccountsAdded, "No accounts added!", nullptr },
        { actionNoDefaultAccount, "No Default Account", nullptr },
        { actionCloseWindow, "Close &Window", "Close the current window" },
        { actionViewInstanceFolder, "I&nstances", "Open the instances folder in a file browser." },
        { actionViewLauncherRootFolder, "Launcher &Data", "Open the launcher's root folder in a file browser." },
        { actionViewCentralModsFolder, "&Mods (Quick Access)", "Open the mods folder in a file browser." },
        { actionViewSkinsFolder, "&Skins", "Open the skins folder in a file browser." },
        { actionViewIconsFolder, "Instance &Icons", "Open the instance icons folder in a file browser." },
        { actionViewLogsFolder, "Launcher &Logs", "Open the logs folder in a file browser." },
        { actionChangeTheme, "Themes", nullptr },
        { actionReportBug, "Report a Bug or Suggest a Feature", "Open the bug tracker to report a bug with %1." },
        { actionDISCORD, "&Discord Guild", "Open %1 Discord guild." },
        { actionMATRIX, "&Matrix Space", "Open %1 Matrix space." },
        { actionREDDIT, "Sub&reddit", "Open %1 subreddit." },
        { actionAbout, "&About %1", "View information about %1." },
        { actionClearMetadata, "&Clear Metadata Cache", "Clear cached metadata" },
        { actionViewLog, "View logs", "View current and previous launcher logs" },
        { actionAddToPATH, "Install to &PATH", "Install a %1 symlink to /usr/local/bin" },
        { actionFoldersButton, "Folders", "Open one of the folders shared between instances." },
        { actionHelpButton, "Help", "Get help with %1 or Minecraft." },
        { actionAccountsButton, "Accounts", nullptr },
        { actionOpenWiki, "%1 &Wiki", "Open the %1 wiki" },
        { actionViewWidgetThemeFolder, "&Widget Themes", "Open the widget themes folder in a file browser." },
        { actionViewIconThemeFolder, "I&con Themes", "Open the icon theme folder in a file browser." },
        { actionViewCatPackFolder, "&Cat Packs", "Open the cat packs folder in a file browser." },
        { actionViewJavaFolder, "&Auto Downloaded Java",
          "Open the Java folder in a file browser. Only available if the built-in Java downloader is used." },
    };
    for (const Texts& entry : texts) {
        // No argument is filled in here, so "&About %1" keeps its %1. A caller that puts a name
        // there must do so again after each call, since this line overwrites it.
        entry.action->setText(tr(entry.text));
        // With no tool tip set, Qt derives one from the text without its mnemonic mark and dots:
        // "Manage &Skins..." gives "Manage Skins".
        if (entry.toolTip)
            entry.action->setToolTip(tr(entry.toolTip));
    }
    // Shortcuts come from translatable texts, so a translation may move them.
    actionChangeInstGroup->setShortcut(QKeySequence(tr("Ctrl+G"), QKeySequence::PortableText));
    // PortableText reads the platform-independent spelling, so a translation may choose another
    // key but must keep names such as Ctrl. On macOS, Qt takes Ctrl as the Command key.
    actionEditInstance->setShortcut(QKeySequence(tr("Ctrl+I"), QKeySequence::PortableText));
    actionCopyInstance->setShortcut(QKeySequence(tr("Ctrl+D"), QKeySequence::PortableText));
    // This action is on no bar or menu of the form, so its shortcut works through the window's own
    // action list.
    actionNoDefaultAccount->setShortcut(QKeySequence(tr("Ctrl+0"), QKeySequence::PortableText));
    // Ctrl+K is the window's palette key alone: with two owners it would do nothing.

    mainToolBar->setWindowTitle(tr("Main Toolbar"));
    // Tool bar titles appear in the main window's context menu, where bars are shown and hidden.
    newsToolBar->setWindowTitle(tr("News Toolbar"));
    instanceToolBar->setWindowTitle(tr("Instance Toolbar"));
    fileMenu->setTitle(tr("&File"));
    editMenu->setTitle(tr("&Edit"));
    viewMenu->setTitle(tr("&View"));
    // The mnemonic is o because File already has F; the six menus answer to F, E, V, O, A and H.
    foldersMenu->setTitle(tr("F&olders"));
    accountsMenu->setTitle(tr("&Accounts"));
    helpMenu->setTitle(tr("&Help"));
}

}  // namespace Ui
