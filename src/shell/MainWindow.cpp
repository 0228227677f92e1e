/*
 * Assembles the launcher's main window and routes its window-wide actions. The constructor sets up
 * the form, creates five parts, lets them build the masthead, pages and tool bar content, then
 * connects the services and restores the stored selection. Instance and account actions are
 * forwarded to the parts, while folder, link and update actions go to callbacks in m_services,
 * which are tested before they are called. View preferences are read from and written to the
 * settings object, which may be null. The parts exist from early in the constructor until the
 * destructor, so the slots use their pointers without a check.
 */
#include "shell/MainWindow.h"

#include "core/settings/SettingsObject.h"
#include "instances/InstanceList.h"
#include "instances/InstanceServices.h"
#include "appearance/Appearance.h"
#include "appearance/ScreenFit.h"
#include "shell/KeptFilesNotice.h"
#include "shell/UnsavedFilesNotice.h"
#include "shell/MainWindowAccounts.h"
#include "shell/MainWindowCommands.h"
#include "shell/MainWindowHome.h"
#include "shell/MainWindowHubs.h"
#include "shell/MainWindowLibrary.h"
#include "ui/LinkImport.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "tasks/Task.h"
#include "ui/instanceview/InstanceView.h"
#include "auth/AccountList.h"
#include "instances/IconList.h"
#include "ui/KonamiCode.h"
#include "ui/themes/ThemeManager.h"
#include "ui/widgets/WideBar.h"
#include "ui/dialogs/GuardedDialog.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMenuBar>
#include <QShortcut>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// The argument is moved into m_services, so the body must read m_services and never services. The
// order of the body matters: form, parts, pages, view toggles, service connections, selection,
// texts.
MainWindow::MainWindow(Services services, QWidget* parent) : QMainWindow(parent), ui(new Ui::MainWindow), m_services(std::move(services))
{
    ui->setupUi(this);
    // The parts first: their commands are wired before anything is built.
    m_home = new MainWindowHome(this, MainWindowHome::servicesFrom(m_services));
    m_library = new MainWindowLibrary(this, MainWindowLibrary::servicesFrom(m_services));
    m_hubs = new MainWindowHubs(this, MainWindowHubs::servicesFrom(m_services));
    m_accounts = new MainWindowAccounts(this, MainWindowAccounts::servicesFrom(m_services));
    m_commands = new MainWindowCommands(this, MainWindowCommands::servicesFrom(m_services));
    if (!m_services.logo.isNull())
        setWindowIcon(m_services.logo);
    setWindowTitle(Quorvale::Appearance::displayName());
    setMinimumSize(1060, 700);
    // On a smaller screen the window fits it and its pages scroll.
    Quorvale::Appearance::fitToScreen(this);
    setAccessibleName(m_services.displayName);
    ui->mainToolBar->hide();
    ui->newsToolBar->hide();

    // The masthead and the stack are created with the central widget as parent, but adding them to
    // a layout that belongs to shell makes them children of shell. The stretch of 1 on the stack
    // gives it the height the masthead leaves.
    auto* shell = new QWidget(ui->centralWidget);
    auto* shellLayout = new QHBoxLayout(shell);
    shellLayout->setContentsMargins(0, 0, 0, 0);
    shellLayout->setSpacing(8);
    auto* mainColumn = new QVBoxLayout;
    mainColumn->setContentsMargins(0, 0, 0, 0);
    mainColumn->setSpacing(12);
    shellLayout->addLayout(mainColumn, 1);
    ui->contentLayout->addWidget(shell, 1);

    mainColumn->addWidget(m_home->buildMasthead(ui->centralWidget));
    m_contentStack = new QStackedWidget(ui->centralWidget);
    m_contentStack->setObjectName(QStringLiteral("quorvaleContentStack"));
    // On a screen too small for the window the pages scroll, not the masthead.
    m_contentStack->setProperty("quorvaleScrollsWhenCramped", true);
    mainColumn->addWidget(m_contentStack, 1);

    m_library->buildInstanceToolBar();
    buildMainToolBarMenus();
    setUpWindowKeys();

    new KeptFilesNotice(m_services.keptFiles, this);
    new UnsavedFilesNotice(m_services.unsavedFiles, this);
    m_konami = new KonamiCode(this);
    connect(m_konami, &KonamiCode::triggered, this, &MainWindow::konamiTriggered);
    m_home->buildNewsBar();

    m_library->buildProxyModel();

    // Home goes in first so that it has index 0, which is the page made current once the stack is
    // filled.
    m_contentStack->addWidget(m_home->buildHome());
    QWidget* library = m_library->buildLibrary();
    m_hubs->buildHubPages();
    // Picks up pages that are already children of the stack and carry the quorvaleProfilesPage
    // mark. The hub pages must therefore be built before this loop runs.
    for (QObject* child : m_contentStack->children()) {
        auto* page = qobject_cast<QWidget*>(child);
        if (page && page->property("quorvaleProfilesPage").toBool())
            m_contentStack->addWidget(page);
    }
    // The library may itself carry the mark and have been added by the loop, so it is appended
    // when the stack does not hold it yet. It ends up in the stack once either way.
    if (m_contentStack->indexOf(library) < 0)
        m_contentStack->addWidget(library);
    m_contentStack->setCurrentIndex(0);
    m_contentStack->currentWidget()->setProperty("quorvaleShown", true);
    // This dereferences instanceView(), so it has to stay below the code that builds the library.
    setUpViewToggles();

    statusBar()->addPermanentWidget(m_library->buildStatusLabel(), 1);
    statusBar()->addPermanentWidget(m_home->buildPlaytimeLabel(), 0);

    // An expanding blank widget in front of the accounts button takes the free width and pushes
    // that button to the far end of the tool bar.
    auto* spacer = new QWidget(ui->mainToolBar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    ui->mainToolBar->insertWidget(ui->actionAccountsButton, spacer);
    ui->accountsMenu->setStyleSheet(QStringLiteral("QMenu { menu-scrollable: 1; }"));
    connectServices();

    // Start from the state with nothing selected: instance actions off, launch and kill off,
    // picker on no row. The stored selection is applied after this, so that these lines do not
    // overwrite what selecting an instance sets up.
    m_library->setInstanceActionsEnabled(false);
    ui->actionLaunchInstance->setEnabled(false);
    ui->actionKillInstance->setEnabled(false);
    m_home->setPickerRow(-1);
    m_home->updatePlaytime();
    m_home->reloadNews();
    if (m_services.settings) {
        // An empty or absent SelectedInstance leaves the window with no selection.
        const QString selected = m_services.settings->get(QStringLiteral("SelectedInstance")).toString();
        if (!selected.isEmpty())
            setSelectedInstanceById(selected);
    }
    instanceView()->setFocus(Qt::OtherFocusReason);
    // Runs last because it touches texts on the library, the accounts button and the help button,
    // which must all exist by then.
    retranslateUi();
}

void MainWindow::setUpWindowKeys()
{
    // Standard keys; the actions sit on the window, so they work with the menu bar hidden.
    ui->actionAddInstance->setShortcut(QKeySequence::New);
    // Linux desktops often bind no Preferences key, so Ctrl+, always works too.
    QList<QKeySequence> settingsKeys = QKeySequence::keyBindings(QKeySequence::Preferences);
    // On platforms whose Preferences binding already is this key, the test keeps it from being
    // listed twice.
    if (!settingsKeys.contains(QKeySequence(tr("Ctrl+,"))))
        settingsKeys.append(QKeySequence(tr("Ctrl+,")));
    ui->actionSettings->setShortcuts(settingsKeys);
    // Every command with a button in the window has a key. LAUNCH GAME has
    // the launch menu's own (Open), active on the window through that menu; a
    // second binding here would make the key ambiguous and do nothing.
    ui->actionManageAccounts->setShortcut(QKeySequence(tr("Ctrl+Shift+A")));
    ui->actionUndoTrashInstance->setShortcut(QKeySequence::Undo);
    ui->actionDeleteInstance->setShortcuts({ QKeySequence(tr("Backspace")), QKeySequence(QKeySequence::Delete) });
    ui->actionCloseWindow->setShortcut(QKeySequence::Close);
    // The application's own way of closing windows wins when it is supplied; otherwise the window
    // closes itself and passes through closeEvent.
    connect(ui->actionCloseWindow, &QAction::triggered, this, [this] {
        if (m_services.closeCurrentWindow)
            m_services.closeCurrentWindow();
        else
            close();
    });
    auto* quit = new QShortcut(QKeySequence::Quit, this);
    quit->setContext(Qt::WindowShortcut);
    connect(quit, &QShortcut::activated, qApp, &QCoreApplication::quit);
}

void MainWindow::setUpViewToggles()
{
    // The cat stays off unless toggled by other means.
    ui->actionCAT->setPriority(QAction::LowPriority);
    // The cat's action is reset before its toggled signal is connected further down, so this
    // start-up reset does not reach onCatToggled and leaves the stored TheCat value alone.
    ui->actionCAT->setVisible(false);
    ui->actionCAT->setChecked(false);
    instanceView()->setPaintCat(false);
    instanceView()->viewport()->update();
    connect(ui->actionCAT, &QAction::toggled, this, &MainWindow::onCatToggled);
    // A null settings object counts as a visible status bar here, while the lock below defaults to
    // unlocked. Both handlers are called directly because their signals are connected afterwards,
    // and because setChecked emits nothing when the state does not change.
    const bool statusVisible = !m_services.settings || m_services.settings->get(QStringLiteral("StatusBarVisible")).toBool();
    ui->actionToggleStatusBar->setChecked(statusVisible);
    setStatusBarVisibility(statusVisible);
    connect(ui->actionToggleStatusBar, &QAction::toggled, this, &MainWindow::setStatusBarVisibility);
    const bool locked = m_services.settings && m_services.settings->get(QStringLiteral("ToolbarsLocked")).toBool();
    ui->actionLockToolbars->setChecked(locked);
    lockToolbars(locked);
    connect(ui->actionLockToolbars, &QAction::toggled, this, &MainWindow::lockToolbars);
}

void MainWindow::connectServices()
{
    if (m_services.accounts) {
        // The three signals share one signature, which is what lets them sit in a single
        // initializer list and be connected in a loop to the same slot.
        for (auto signal : { &AccountList::defaultAccountChanged, &AccountList::listActivityChanged, &AccountList::listChanged })
            connect(m_services.accounts, signal, m_accounts, &MainWindowAccounts::defaultAccountChanged);
    }
    // Called once by hand to show the present account state, since no signal has fired yet. It
    // also runs when there is no account list, so the slot has to cope with that.
    m_accounts->defaultAccountChanged();

    // processURLs uses this object without a null check, so links can be handed to the window only
    // once the constructor has got this far. The callback passes no page, which makes addInstance
    // open at the first one.
    m_linkImport = new LinkImport(this,
                                  LinkImport::Services{ m_services.instances,
                                                        [this](const QString& url, const QMap<QString, QString>& extra) {
                                                            addInstance(url, extra);
                                                        },
                                                        m_services.signInReply,
                                                        m_services.ui },
                                  this);

    if (m_services.instances) {
        connect(m_services.instances, &InstanceList::instanceSelectRequest, m_library, &MainWindowLibrary::instanceSelectRequest);
        connect(m_services.instances, &InstanceList::instanceTrashed, this, [this](const QString& id, bool success) {
            // A folder that cannot go to the trash goes for good: the
            // confirmation already said deletion may be permanent.
            if (!success)
                m_services.instances->deleteInstance(id);
            // Asked again after success and failure alike: a deleted instance cannot be undone,
            // but one trashed earlier may still be.
            ui->actionUndoTrashInstance->setEnabled(m_services.instances->hasTrashedInstance());
        });
    }
    if (m_services.icons)
        connect(m_services.icons, &IconList::iconUpdated, m_library, &MainWindowLibrary::iconUpdated);
    connect(ui->actionUndoTrashInstance, &QAction::triggered, m_commands, &MainWindowCommands::undoTrashInstance);
    // Without an updater the action stays unconnected, and buildMainToolBarMenus has already
    // hidden it. An empty updatesAllowed callback counts as permission.
    if (m_services.updaterAvailable) {
        updatesAllowedChanged(!m_services.updatesAllowed || m_services.updatesAllowed());
        connect(ui->actionCheckUpdate, &QAction::triggered, this, &MainWindow::checkForUpdates);
    }
}

MainWindow::~MainWindow()
{
    // The parts go before the form they point into; the widgets they built stay children of the window.
    delete m_commands;
    // The parts go in the reverse of the order in which the constructor created them, so a later
    // part can still reach an earlier one while it is being destroyed.
    delete m_accounts;
    delete m_hubs;
    delete m_library;
    delete m_home;
    delete ui;
}

// The fallback applies when there is no settings object or the value is invalid. A stored empty
// string is valid and comes back empty: setting("SkinsDir", "skins") gives "skins" without
// settings, but "" if "" was stored.
QString MainWindow::setting(const char* key, const QString& fallback) const
{
    if (!m_services.settings)
        return fallback;
    const QVariant value = m_services.settings->get(QString::fromLatin1(key));
    return value.isValid() ? value.toString() : fallback;
}

void MainWindow::buildMainToolBarMenus()
{
    // widgetForAction gives null for an action that is not on the bar, and the cast passes that
    // null on, so the menu is attached only when a tool button exists. InstantPopup opens the menu
    // on a plain click.
    if (auto* folders = qobject_cast<QToolButton*>(ui->mainToolBar->widgetForAction(ui->actionFoldersButton))) {
        ui->actionFoldersButton->setMenu(ui->foldersMenu);
        folders->setPopupMode(QToolButton::InstantPopup);
    }
    m_helpButton = qobject_cast<QToolButton*>(ui->mainToolBar->widgetForAction(ui->actionHelpButton));
    // A second menu for the button that shares the action objects of the form's help menu.
    // Removing the update check here leaves it in the form's menu, and later text or visibility
    // changes to the shared actions show in both.
    auto* helpMenu = new QMenu(this);
    helpMenu->addActions(ui->helpMenu->actions());
    helpMenu->removeAction(ui->actionCheckUpdate);
    ui->actionHelpButton->setMenu(helpMenu);
    if (m_helpButton)
        m_helpButton->setPopupMode(QToolButton::InstantPopup);
    if (auto* accounts = qobject_cast<QToolButton*>(ui->mainToolBar->widgetForAction(ui->actionAccountsButton)))
        accounts->setPopupMode(QToolButton::InstantPopup);
    auto* exportMenu = new QMenu(this);
    exportMenu->addActions({ ui->actionExportInstanceZip, ui->actionExportInstanceMrPack, ui->actionExportInstanceFlamePack });
    ui->actionExportInstance->setMenu(exportMenu);

    ui->actionReportBug->setVisible(!m_services.bugTrackerUrl.isEmpty());
    ui->actionMATRIX->setVisible(!m_services.matrixUrl.isEmpty());
    ui->actionDISCORD->setVisible(!m_services.discordUrl.isEmpty());
    ui->actionREDDIT->setVisible(!m_services.subredditUrl.isEmpty());
    ui->actionCheckUpdate->setVisible(m_services.updaterAvailable);
    ui->actionAddToPATH->setVisible(false);
    m_library->setInstanceActionsEnabled(false);
    if (qgetenv("XDG_CURRENT_DESKTOP") == "gamescope")
        ui->mainToolBar->addAction(ui->actionCloseWindow);
    ui->actionViewJavaFolder->setEnabled(m_services.javaDownloader);

    // Shown from the View menu, the instance tool bar docks at the bottom
    // instead of floating over the window.
    QAction* instanceBar = ui->instanceToolBar->toggleViewAction();
    // NoToolBarArea means the bar has not been docked yet. The first showing docks it at the
    // bottom, and the explicit show makes it appear there; later toggles find an area set and
    // leave the bar where it is.
    connect(instanceBar, &QAction::toggled, this, [this](bool shown) {
        if (shown && toolBarArea(ui->instanceToolBar) == Qt::NoToolBarArea) {
            addToolBar(Qt::BottomToolBarArea, ui->instanceToolBar);
            ui->instanceToolBar->show();
        }
    });
    ui->viewMenu->addAction(instanceBar);
    ui->viewMenu->addAction(ui->newsToolBar->toggleViewAction());
    m_accounts->updateThemeMenu();
    updateMainToolBar();
}

void MainWindow::processURLs(QList<QUrl> urls)
{
    m_linkImport->processURLs(std::move(urls));
}

// Both the flag and the callback are needed; with either one absent, the request ends in a logged
// warning.
void MainWindow::checkForUpdates()
{
    if (m_services.updaterAvailable && m_services.checkForUpdates)
        m_services.checkForUpdates();
    else
        qWarning() << "Updater not set up. Cannot check for updates.";
}

void MainWindow::updatesAllowedChanged(bool allowed)
{
    if (m_services.updaterAvailable)
        ui->actionCheckUpdate->setEnabled(allowed);
}

// The viewport is updated explicitly so the change is painted at once. The choice is stored under
// TheCat, also when the action is unchecked from code, as globalSettingsClosed does.
void MainWindow::onCatToggled(bool on)
{
    instanceView()->setPaintCat(on);
    instanceView()->viewport()->update();
    if (m_services.settings)
        m_services.settings->set(QStringLiteral("TheCat"), on);
}

// The index is ignored: whichever cat is chosen, painting is switched off. The action's check mark
// and the stored setting are not touched.
void MainWindow::onCatChanged(int)
{
    instanceView()->setPaintCat(false);
    instanceView()->viewport()->update();
}

// The connections come before start so that a task finishing inside start is still noticed. The
// window takes over the task's lifetime: taskEnd disposes of it on success and on failure, so the
// caller must not delete it.
void MainWindow::startTask(Task* task)
{
    connect(task, &Task::succeeded, this, &MainWindow::taskEnd);
    connect(task, &Task::failed, this, &MainWindow::taskEnd);
    task->start();
}

void MainWindow::taskEnd()
{
    // sender() is set only while a signal is being delivered, so a direct call to this slot does
    // nothing. deleteLater is needed because the task is still inside its own signal at this
    // point.
    if (QObject* task = sender())
        task->deleteLater();
}

void MainWindow::konamiTriggered()
{
    // The text ends by closing the gradient's bracket, so a prefix put before it must leave that
    // bracket open and end with a comma.
    const QString stops = QStringLiteral(
        " stop:0 rgba(125, 0, 0, 255), stop:0.166 rgba(125, 125, 0, 255), stop:0.333 rgba(0, 125, 0, 255), stop:0.5 rgba(0, 125, 125, 255), stop:0.666 rgba(0, 0, 125, 255), stop:0.833 rgba(125, 0, 125, 255), stop:1 rgba(125, 0, 0, 255));");
    const QString horizontal = QStringLiteral("background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:1, y2:0,") + stops;
    // The main tool bar's style sheet doubles as the on/off state. The first trigger finds another
    // sheet and paints five widgets; the second finds exactly this string and clears all five.
    // Changing the string in one branch alone would break the switch back, and clearing drops any
    // other sheet set on these widgets.
    if (ui->mainToolBar->styleSheet() == horizontal) {
        for (QWidget* widget : std::initializer_list<QWidget*>{ ui->mainToolBar, ui->instanceToolBar, ui->centralWidget, ui->newsToolBar,
                                                                 ui->statusBar })
            widget->setStyleSheet(QString());
        qDebug() << "Super Secret Mode DEACTIVATED!";
        return;
    }
    ui->mainToolBar->setStyleSheet(horizontal);
    ui->newsToolBar->setStyleSheet(horizontal);
    ui->statusBar->setStyleSheet(horizontal);
    // The instance tool bar's gradient runs from top to bottom and the central widget's runs
    // diagonally, unlike the left-to-right one on the other bars.
    ui->instanceToolBar->setStyleSheet(QStringLiteral("background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1,") + stops);
    ui->centralWidget->setStyleSheet(QStringLiteral("background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:1, y2:1,") + stops);
    qDebug() << "Super Secret Mode ACTIVATED!";
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_services.settings) {
        // saveState and saveGeometry return binary data, so it is stored as Base64 text. This
        // happens before isClosing is emitted, so listeners run after the layout has been
        // recorded.
        m_services.settings->set(QStringLiteral("MainWindowState"), QString::fromUtf8(saveState().toBase64()));
        m_services.settings->set(QStringLiteral("MainWindowGeometry"), QString::fromUtf8(saveGeometry().toBase64()));
    }
    emit isClosing();
    event->accept();
}

void MainWindow::retranslateUi()
{
    // The form's own retranslation has to come before the overrides below, or it would put its
    // default texts back over PLAY and the filled-in names.
    m_library->retranslate();
    ui->retranslateUi(this);
    ui->actionLaunchInstance->setText(tr("PLAY"));
    m_accounts->retranslateAccountsButton();
    m_library->retranslateIconButton();
    const QString name = m_services.displayName;
    // The form's texts carry %1 where the launcher's name belongs. With displayName "Quorvale
    // Launcher", "About %1" becomes "About Quorvale Launcher". The test skips texts without the
    // marker, for which arg would log a warning.
    if (m_helpButton && m_helpButton->toolTip().contains(QLatin1String("%1")))
        m_helpButton->setToolTip(m_helpButton->toolTip().arg(name));
    for (QAction* action : ui->helpMenu->actions()) {
        if (action->text().contains(QLatin1String("%1")))
            action->setText(action->text().arg(name));
        if (action->toolTip().contains(QLatin1String("%1")))
            action->setToolTip(action->toolTip().arg(name));
    }
}

void MainWindow::changeEvent(QEvent* event)
{
    // The event still goes to the base class afterwards, so Qt's own handling of a language change
    // is kept.
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QMainWindow::changeEvent(event);
}

// Reapplies whatever the settings dialog may have changed: sorting, the menu bar, the launch
// button, the theme menu and the playtime text.
void MainWindow::globalSettingsClosed()
{
    m_library->resort();
    updateMainToolBar();
    m_library->updateLaunchButton();
    m_accounts->updateThemeMenu();
    m_home->updatePlaytime();
    ui->actionCAT->setVisible(false);
    // If the cat was on, this emits toggled and onCatToggled stores false. If it was off already
    // no signal fires, so the view is reset directly as well.
    ui->actionCAT->setChecked(false);
    instanceView()->setPaintCat(false);
    instanceView()->viewport()->update();
    if (m_services.settings)
        m_services.settings->set(QStringLiteral("MainWindowState"), QString::fromUtf8(saveState(0).toBase64()));
    update();
}

void MainWindow::updateMainToolBar()
{
    // Also undoes a menu bar shown for the moment with Alt: unless the setting is on, the bar is
    // hidden again. No settings object counts as off.
    ui->menuBar->setVisible(m_services.settings && m_services.settings->get(QStringLiteral("MenuBarInsteadOfToolBar")).toBool());
    ui->mainToolBar->setVisible(false);
}

void MainWindow::setStatusBarVisibility(bool visible)
{
    // The hub shows the selection; the bar itself stays hidden.
    statusBar()->setVisible(false);
    // The argument affects the stored preference alone, and setUpViewToggles later reads it back
    // for the action's check mark.
    if (m_services.settings)
        m_services.settings->set(QStringLiteral("StatusBarVisible"), visible);
}

void MainWindow::lockToolbars(bool locked)
{
    ui->mainToolBar->setMovable(!locked);
    ui->newsToolBar->setMovable(!locked);
    // The instance tool bar stays fixed whether or not the bars are locked.
    ui->instanceToolBar->setMovable(false);
    if (m_services.settings)
        m_services.settings->set(QStringLiteral("ToolbarsLocked"), locked);
}

void MainWindow::keyReleaseEvent(QKeyEvent* event)
{
    // Alt shows or hides the menu bar while MenuBarInsteadOfToolBar is off or there are no
    // settings. With the setting on, the bar is meant to stay, so the key goes to the base class.
    if (event->key() == Qt::Key_Alt && !(m_services.settings && m_services.settings->get(QStringLiteral("MenuBarInsteadOfToolBar")).toBool())) {
        ui->menuBar->setVisible(!ui->menuBar->isVisible());
        return;
    }
    QMainWindow::keyReleaseEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == instanceView()) {
        // The key sequence detector sees the press first and does not consume it, so typing the
        // sequence still works as normal input. The library then decides whether the event stops
        // here.
        if (event->type() == QEvent::KeyPress)
            m_konami->input(event);
        if (m_library->viewEvent(event))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

QMenu* MainWindow::createPopupMenu()
{
    // Qt returns null when the window has no tool bars or docks to list, so an empty menu stands
    // in. The main tool bar's entry is taken out because updateMainToolBar keeps that bar hidden.
    QMenu* menu = QMainWindow::createPopupMenu();
    if (!menu)
        menu = new QMenu(this);
    menu->removeAction(ui->mainToolBar->toggleViewAction());
    menu->addAction(ui->actionToggleStatusBar);
    menu->addAction(ui->actionLockToolbars);
    return menu;
}

// The path is passed on as it is, relative ones such as "logs" included, and the callback's result
// is not used. Without a callback nothing opens.
void MainWindow::openFolder(const QString& path, bool create)
{
    if (m_services.openPath)
        m_services.openPath(path, create);
}

// This slot and those like it use the on_object_signal naming that Qt's connectSlotsByName matches
// against object names, so renaming a slot or its action can cut the link without a compile error.
void MainWindow::on_actionViewInstanceFolder_triggered()
{
    openFolder(setting("InstanceDir", QStringLiteral("instances")), false);
}

void MainWindow::on_actionViewLauncherRootFolder_triggered()
{
    openFolder(QStringLiteral("."), false);
}

void MainWindow::on_actionViewCentralModsFolder_triggered()
{
    openFolder(setting("CentralModsDir", QStringLiteral("mods")), true);
}

void MainWindow::on_actionViewSkinsFolder_triggered()
{
    openFolder(setting("SkinsDir", QStringLiteral("skins")), true);
}

void MainWindow::on_actionViewIconsFolder_triggered()
{
    // The icon list may report a relative directory; absolutePath resolves it against the current
    // working directory.
    if (m_services.icons)
        openFolder(QDir(m_services.icons->getDirectory()).absolutePath(), true);
}

void MainWindow::on_actionViewLogsFolder_triggered()
{
    openFolder(QStringLiteral("logs"), true);
}

void MainWindow::on_actionViewJavaFolder_triggered()
{
    // A path given by the application wins, then the JavaDir setting, then the folder name "java".
    openFolder(m_services.javaPath.isEmpty() ? setting("JavaDir", QStringLiteral("java")) : m_services.javaPath, true);
}

void MainWindow::on_actionViewWidgetThemeFolder_triggered()
{
    openFolder(m_services.themes ? m_services.themes->getApplicationThemesFolder().path() : QStringLiteral("themes"), true);
}

void MainWindow::on_actionViewIconThemeFolder_triggered()
{
    openFolder(m_services.themes ? m_services.themes->getIconThemesFolder().path() : QStringLiteral("iconthemes"), true);
}

void MainWindow::on_actionViewCatPackFolder_triggered()
{
    openFolder(m_services.themes ? m_services.themes->getCatPacksFolder().path() : QStringLiteral("catpacks"), true);
}

void MainWindow::openCommunityLink(const QString& address)
{
    // Empty addresses are ignored. TolerantMode lets QUrl repair small mistakes such as unescaped
    // spaces.
    if (m_services.openUrl && !address.isEmpty())
        m_services.openUrl(QUrl(address, QUrl::TolerantMode));
}

void MainWindow::on_actionOpenWiki_triggered()
{
    openCommunityLink(m_services.wikiUrl);
}

void MainWindow::on_actionReportBug_triggered()
{
    openCommunityLink(m_services.bugTrackerUrl);
}

void MainWindow::on_actionMATRIX_triggered()
{
    openCommunityLink(m_services.matrixUrl);
}

void MainWindow::on_actionDISCORD_triggered()
{
    openCommunityLink(m_services.discordUrl);
}

void MainWindow::on_actionREDDIT_triggered()
{
    openCommunityLink(m_services.subredditUrl);
}

void MainWindow::on_actionSettings_triggered()
{
    // The guard is asked about the very member called on the next line; when an opener is swapped,
    // both must change together.
    if (WindowOpeners::available(m_services.ui.openers, &WindowOpeners::settings))
        m_services.ui.openers->settings(this, QStringLiteral("global-settings"));
}

void MainWindow::on_actionViewLog_triggered()
{
    if (WindowOpeners::available(m_services.ui.openers, &WindowOpeners::logWindow))
        m_services.ui.openers->logWindow();
}

void MainWindow::on_actionAbout_triggered()
{
    if (WindowOpeners::available(m_services.ui.openers, &WindowOpeners::about))
        m_services.ui.openers->about(this);
}

void MainWindow::on_actionMoreNews_triggered()
{
    if (WindowOpeners::available(m_services.ui.openers, &WindowOpeners::news))
        m_services.ui.openers->news(this);
}

void MainWindow::on_actionClearMetadata_triggered()
{
    // The box appears only when the callback ran and returned false. A missing callback and a
    // success both leave quietly.
    if (!m_services.clearMetadata || m_services.clearMetadata())
        return;
    QMessageBox* box = makeSelectableMessageBox(
        this, tr("Error"),
        tr("Metadata cache clear Failed!\nTo clear the metadata cache manually, press Folders -> View Launcher Root Folder, and after closing the launcher delete the folder named \"meta\"\n"),
        QMessageBox::Warning, QMessageBox::Ok);
    openNotice(box);
}

// What callers and tests reach through the frame.

void MainWindow::addInstance(const QString& url, const QMap<QString, QString>& extraInfo, const QString& page)
{
    m_commands->addInstance(url, extraInfo, page);
}

void MainWindow::setSelectedInstanceById(const QString& id)
{
    m_library->setSelectedInstanceById(id);
}

ProgressDialog* MainWindow::runModalTask(std::unique_ptr<Task> task, QWidget* parent, DownloadCenterOpener* downloads)
{
    // The function is static and so has no window to fall back on: the parent and the download
    // centre opener come from the caller. Ownership of the task moves on with the pointer.
    return MainWindowCommands::runModalTask(std::move(task), parent, downloads);
}

void MainWindow::checkInstancePathForProblems(QWidget* parent, const QString& instanceDir, const QString& displayName)
{
    MainWindowCommands::checkInstancePathForProblems(parent, instanceDir, displayName);
}

BaseInstance* MainWindow::selectedInstance() const
{
    return m_library->selectedInstance();
}

InstanceView* MainWindow::instanceView() const
{
    return m_library->view();
}

QList<NewsEntryPtr> MainWindow::newsEntries() const
{
    return m_home->newsEntries();
}

QDockWidget* MainWindow::homeDock() const
{
    return m_home->homeDock();
}

void MainWindow::on_actionAddInstance_triggered()
{
    m_commands->addInstanceFromAction();
}

void MainWindow::on_actionEditInstance_triggered()
{
    m_commands->editSelected();
}

void MainWindow::on_actionRenameInstance_triggered()
{
    m_commands->renameSelected();
}

void MainWindow::on_actionChangeInstGroup_triggered()
{
    m_commands->changeGroup();
}

void MainWindow::on_actionChangeInstIcon_triggered()
{
    m_commands->changeIcon();
}

void MainWindow::on_actionDeleteInstance_triggered()
{
    m_commands->deleteSelected();
}

void MainWindow::on_actionCopyInstance_triggered()
{
    m_commands->copySelected();
}

void MainWindow::on_actionCreateInstanceShortcut_triggered()
{
    m_commands->createShortcut();
}

void MainWindow::on_actionExportInstance_triggered()
{
    m_commands->exportSelected();
}

void MainWindow::on_actionExportInstanceZip_triggered()
{
    // The plain export action and its zip entry lead to the same command; the two pack formats
    // have commands of their own.
    m_commands->exportSelected();
}

void MainWindow::on_actionExportInstanceMrPack_triggered()
{
    m_commands->exportModrinthPack();
}

void MainWindow::on_actionExportInstanceFlamePack_triggered()
{
    m_commands->exportCurseForgePack();
}

void MainWindow::on_actionViewSelectedInstFolder_triggered()
{
    m_commands->openSelectedFolder();
}

void MainWindow::on_actionLaunchInstance_triggered()
{
    m_commands->launchSelected();
}

void MainWindow::on_actionKillInstance_triggered()
{
    m_commands->killSelected();
}

void MainWindow::on_actionManageAccounts_triggered()
{
    m_accounts->manageAccounts();
}

void MainWindow::renameGroup(const QString& group)
{
    m_commands->renameGroup(group);
}

void MainWindow::deleteGroup(const QString& group)
{
    m_commands->deleteGroup(group);
}

void MainWindow::refreshInstances()
{
    if (m_services.instances)
        m_services.instances->loadList();
}
