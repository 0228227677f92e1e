/*
 * Builds the launcher's main window and keeps its controls in step with one selected instance. A
 * single proxy model feeds the card view and the profile picker; a change of the view's current
 * row runs instanceChanged, which sets m_selectedInstance and refreshes actions, labels and the
 * stored id. The instance commands are QActions shared by buttons, menus and shortcuts, and the
 * slots behind them check the selection again before handing the work to a callback in m_services,
 * the instance list or WindowOpeners. Construction order matters, because widgets and pages rely
 * on actions and models made before them.
 */
#include "quorvale/shell/MainWindow.h"

#include "core/Durations.h"
#include "core/settings/SettingsObject.h"
#include "core/settings/SettingsStores.h"
#include "game/MinecraftInstance.h"
#include "instances/BaseInstance.h"
#include "instances/InstanceList.h"
#include "quorvale/appearance/Appearance.h"
#include "quorvale/appearance/Motion.h"
#include "quorvale/shell/FeatureStudioOpener.h"
#include "quorvale/shell/LaunchHero.h"
#include "quorvale/shell/VeskMenu.h"
#include "ui/LinkImport.h"
#include "ui/WindowOpeners.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/ProgressDialog.h"
#include "core/tasks/Task.h"
#include "ui/instanceview/InstanceProxyModel.h"
#include "ui/instanceview/InstanceView.h"
#include "ui/instanceview/ListViewDelegate.h"
#include "ui/news/NewsChecker.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QStyle>
#include <QWidgetAction>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// The parts are built in the order they depend on each other: actions, masthead, tool bars, proxy
// model, pages, status bar. The stored selection is restored near the end, since selecting an
// instance touches the picker, the hero, the hint label and the status label, which must all exist
// by then. Settings, network and instances are tested before use, so the window can come up
// without them.
MainWindow::MainWindow(Services services, QWidget* parent) : QMainWindow(parent), ui(new Ui::MainWindow), m_services(std::move(services))
{
    setObjectName(QStringLiteral("MainWindow"));
    createActions();
    if (!m_services.logo.isNull())
        setWindowIcon(m_services.logo);
    setWindowTitle(Quorvale::Appearance::displayName());
    setMinimumSize(1060, 700);
    setAccessibleName(QStringLiteral("Quorvale Launcher"));

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    auto* contentLayout = new QVBoxLayout(central);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    auto* shell = new QWidget(central);
    auto* shellLayout = new QHBoxLayout(shell);
    shellLayout->setContentsMargins(0, 0, 0, 0);
    shellLayout->setSpacing(8);
    auto* mainColumn = new QVBoxLayout;
    mainColumn->setContentsMargins(0, 0, 0, 0);
    mainColumn->setSpacing(12);
    shellLayout->addLayout(mainColumn, 1);
    contentLayout->addWidget(shell, 1);
    setCentralWidget(central);

    mainColumn->addWidget(buildMasthead(central));
    m_contentStack = new QStackedWidget(central);
    m_contentStack->setObjectName(QStringLiteral("quorvaleContentStack"));
    mainColumn->addWidget(m_contentStack, 1);

    // The instance tool bar holds the instance commands but is not shown at
    // start; the View menu may bring it back, docked at the bottom.
    ui->instanceToolBar = new QToolBar(tr("Instance Toolbar"), this);
    // saveState() in closeEvent identifies tool bars by object name, so each name has to stay
    // unique and unchanged.
    ui->instanceToolBar->setObjectName(QStringLiteral("instanceToolBar"));
    ui->instanceToolBar->setAllowedAreas(Qt::BottomToolBarArea);
    ui->instanceToolBar->setMovable(false);
    ui->instanceToolBar->setFloatable(false);
    ui->instanceToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (QAction* action : { ui->actionEditInstance, ui->actionKillInstance, ui->actionLaunchInstance })
        ui->instanceToolBar->addAction(action);
    addToolBar(Qt::BottomToolBarArea, ui->instanceToolBar);
    // Removing takes the bar out of the layout but does not delete it, so later calls on it, as in
    // setInstanceActionsEnabled, still have an object to work on.
    removeToolBar(ui->instanceToolBar);
    ui->instanceToolBar->hide();

    ui->newsToolBar = new QToolBar(tr("News Toolbar"), this);
    ui->newsToolBar->setObjectName(QStringLiteral("newsToolBar"));
    ui->newsToolBar->setFloatable(false);
    addToolBar(Qt::BottomToolBarArea, ui->newsToolBar);
    ui->actionMoreNews = new QAction(QIcon::fromTheme(QStringLiteral("news")), tr("More news..."), this);
    ui->actionMoreNews->setObjectName(QStringLiteral("actionMoreNews"));
    ui->actionMoreNews->setToolTip(tr("Open the development blog to read more news about %1.").arg(Quorvale::Appearance::displayName()));
    ui->newsToolBar->addAction(ui->actionMoreNews);
    connect(ui->actionMoreNews, &QAction::triggered, this, &MainWindow::newsButtonClicked);
    m_newsButton = new QToolButton;
    m_newsButton->setObjectName(QStringLiteral("newsButton"));
    m_newsButton->setIcon(QIcon::fromTheme(QStringLiteral("news")));
    m_newsButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_newsButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_newsButton->setFocusPolicy(Qt::NoFocus);
    ui->newsToolBar->insertWidget(ui->actionMoreNews, m_newsButton);
    connect(m_newsButton, &QToolButton::clicked, this, &MainWindow::newsButtonClicked);
    ui->newsToolBar->hide();
    if (m_services.network) {
        m_newsChecker = new NewsChecker(m_services.network, m_services.newsFeedUrl);
        connect(m_newsChecker, &NewsChecker::newsLoaded, this, &MainWindow::updateNewsLabel);
        // A failed load must not leave "Loading news..." for good.
        connect(m_newsChecker, &NewsChecker::newsLoadingFailed, this, &MainWindow::updateNewsLabel);
    }
    updateNewsLabel();

    proxymodel = new InstanceProxyModel(this);
    if (m_services.instances)
        proxymodel->setSourceModel(m_services.instances);
    proxymodel->sort(0, Qt::AscendingOrder);

    // The stack's order is a contract with buildNavigation, which addresses pages by number: home
    // is 0, the four titled pages are 1 to 4 in this order, and the library added after the loop
    // is 5. A page put in between shifts the later numbers and must be matched there.
    m_contentStack->addWidget(buildHome());
    for (const char* title : { "DISCOVER", "FABRIC CONTENT", "PLAYER IDENTITY", "PERFORMANCE" }) {
        auto* page = new QFrame(m_contentStack);
        auto* layout = new QVBoxLayout(page);
        auto* heading = new QLabel(tr(title), page);
        heading->setObjectName(QStringLiteral("quorvaleHubTitle"));
        layout->addWidget(heading);
        // The comparison uses the untranslated title, so the hint label is created whatever the
        // language. updateInstanceState and selectionBad write to that label without testing it.
        if (qstrcmp(title, "FABRIC CONTENT") == 0) {
            m_hintLabel = new QLabel(tr("Select an instance on Home or Instances"), page);
            m_hintLabel->setTextFormat(Qt::PlainText);
            layout->addWidget(m_hintLabel);
        }
        layout->addStretch(1);
        m_contentStack->addWidget(page);
    }
    m_contentStack->addWidget(buildLibrary());
    m_contentStack->setCurrentIndex(0);

    m_statusLabel = new QLabel(tr("No instance selected"), this);
    m_statusLabel->setTextFormat(Qt::PlainText);
    m_playtimeLabel = new QLabel(tr("Total playtime: 0s"), this);
    statusBar()->addPermanentWidget(m_statusLabel, 1);
    statusBar()->addPermanentWidget(m_playtimeLabel, 0);

    m_linkImport = new LinkImport(this,
                                  LinkImport::Services{ m_services.instances,
                                                        [this](const QString& url, const QMap<QString, QString>& extra) {
                                                            addInstance(url, extra);
                                                        },
                                                        m_services.signInReply },
                                  this);

    if (m_services.instances) {
        connect(m_services.instances, &InstanceList::instanceTrashed, this, [this](const QString& id, bool success) {
            // A folder that cannot go to the trash goes for good: the
            // confirmation already said deletion may be permanent.
            if (!success)
                m_services.instances->deleteInstance(id);
            ui->actionUndoTrashInstance->setEnabled(m_services.instances->hasTrashedInstance());
        });
    }

    setInstanceActionsEnabled(false);
    ui->actionLaunchInstance->setEnabled(false);
    ui->actionKillInstance->setEnabled(false);
    // A combo box given a filled model selects a row by itself, which would show a profile
    // although nothing is selected yet.
    m_profilePicker->setCurrentIndex(-1);
    updatePlaytime();
    if (m_newsChecker) {
        m_newsChecker->reloadNews();
        updateNewsLabel();
    }
    // setSelectedInstanceById ignores an id that the list does not know, so a stale setting leaves
    // the window without a selection.
    if (m_services.settings) {
        const QString selected = m_services.settings->get(QStringLiteral("SelectedInstance")).toString();
        if (!selected.isEmpty())
            setSelectedInstanceById(selected);
    }
    view->setFocus(Qt::OtherFocusReason);
}

// deleteLater lets a signal of the checker that is still being delivered finish before the object
// goes. The actions and tool bars that ui points to were made with the window as parent, so Qt
// deletes them along with it.
MainWindow::~MainWindow()
{
    if (m_newsChecker)
        m_newsChecker->deleteLater();
    delete ui;
}

// Creates the commands and connects them to their slots before the widgets that use them are
// built. Each is a child of the window under a fixed object name, which lets buildNavigation find
// the studio action by name without a member for it.
void MainWindow::createActions()
{
    const auto make = [this](const char* name, const QString& text, const QString& toolTip, const QString& icon) {
        auto* action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(toolTip);
        if (!icon.isEmpty())
            action->setIcon(QIcon::fromTheme(icon));
        // Added to the window so the shortcuts work with no menu bar shown.
        addAction(action);
        return action;
    };
    ui->actionUndoTrashInstance = make("actionUndoTrashInstance", tr("&Undo Last Instance Deletion"), QString(), QString());
    ui->actionUndoTrashInstance->setEnabled(false);
    ui->actionUndoTrashInstance->setShortcut(QKeySequence::Undo);
    ui->actionAddInstance = make("actionAddInstance", tr("Add Instanc&e..."), tr("Add a new instance."), QStringLiteral("new"));
    ui->actionAddInstance->setShortcut(QKeySequence::New);
    ui->actionLaunchInstance = make("actionLaunchInstance", tr("PLAY"), tr("Launch the selected instance."), QStringLiteral("launch"));
    ui->actionLaunchInstance->setProperty("quorvaleDirectLaunch", true);
    // Ctrl+K belongs to the window's palette shortcut alone.
    const auto openStudio = [this](bool palette) {
        Quorvale::FeatureStudioOpener* studio = Quorvale::FeatureStudioOpener::installed();
        if (!studio)
            return;
        // The cast gives null when nothing is selected or the instance is of another kind, so the
        // studio can be opened without an instance.
        studio->showFeatureStudio(this, dynamic_cast<MinecraftInstance*>(m_selectedInstance.data()), palette);
        if (!proxymodel || !view)
            return;
        // Tools change favourites, tags and covers: show them at once.
        proxymodel->invalidate();
        proxymodel->sort(0, Qt::AscendingOrder);
        view->viewport()->update();
        // Running the handler for the unchanged current row reads the name and state into the
        // labels and the picker again.
        instanceChanged(view->currentIndex(), QModelIndex());
    };
    QAction* featureStudio = make("actionFeatureStudio", tr("TOOLS"), tr("Open the feature studio's tools."), QString());
    // Availability is read once here, so an opener has to be installed before the window is built
    // for this entry and the palette entry to start enabled.
    featureStudio->setEnabled(Quorvale::FeatureStudioOpener::available());
    connect(featureStudio, &QAction::triggered, this, [openStudio] { openStudio(false); });
    QAction* commandPalette = make("actionCommandPalette", tr("Command palette"), tr("Search the tools and open one."), QString());
    commandPalette->setShortcut(QKeySequence(QStringLiteral("Ctrl+K")));
    commandPalette->setEnabled(Quorvale::FeatureStudioOpener::available());
    connect(commandPalette, &QAction::triggered, this, [openStudio] { openStudio(true); });
    ui->actionKillInstance = make("actionKillInstance", tr("&Kill"), tr("Kill the running instance."), QStringLiteral("status-bad"));
    ui->actionRenameInstance = make("actionRenameInstance", tr("Rename"), tr("Rename the selected instance."), QStringLiteral("rename"));
    ui->actionChangeInstGroup =
        make("actionChangeInstGroup", tr("&Change Group..."), tr("Change the selected instance's group."), QStringLiteral("tag"));
    ui->actionChangeInstGroup->setShortcut(QKeySequence(QStringLiteral("Ctrl+G")));
    ui->actionChangeInstIcon = make("actionChangeInstIcon", tr("Change Icon"), tr("Change the selected instance's icon."), QString());
    ui->actionEditInstance =
        make("actionEditInstance", tr("&Edit..."), tr("Change the instance settings, mods and versions."), QStringLiteral("settings"));
    ui->actionEditInstance->setShortcut(QKeySequence(QStringLiteral("Ctrl+I")));
    ui->actionViewSelectedInstFolder = make("actionViewSelectedInstFolder", tr("&Folder"),
                                            tr("Open the selected instance's root folder in a file browser."), QStringLiteral("viewfolder"));
    ui->actionDeleteInstance = make("actionDeleteInstance", tr("Dele&te"), tr("Delete the selected instance."), QStringLiteral("delete"));
    // Holding the key down must not trigger the deletion again and again.
    ui->actionDeleteInstance->setAutoRepeat(false);
    ui->actionDeleteInstance->setShortcuts({ QKeySequence(tr("Backspace")), QKeySequence(QKeySequence::Delete) });
    ui->actionCopyInstance = make("actionCopyInstance", tr("Cop&y..."), tr("Copy the selected instance."), QStringLiteral("copy"));
    ui->actionCopyInstance->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    ui->actionExportInstance =
        make("actionExportInstance", tr("E&xport..."), tr("Export the selected instance to supported formats."), QStringLiteral("export"));
    ui->actionCreateInstanceShortcut =
        make("actionCreateInstanceShortcut", tr("Create Shortcut"),
             tr("Creates a shortcut on a selected folder to launch the selected instance."), QStringLiteral("shortcut"));
    ui->actionCloseWindow = make("actionCloseWindow", tr("Close &Window"), tr("Close the current window"), QString());
    ui->actionCloseWindow->setShortcut(QKeySequence::Close);

    connect(ui->actionAddInstance, &QAction::triggered, this, &MainWindow::on_actionAddInstance_triggered);
    connect(ui->actionLaunchInstance, &QAction::triggered, this, &MainWindow::on_actionLaunchInstance_triggered);
    connect(ui->actionKillInstance, &QAction::triggered, this, &MainWindow::on_actionKillInstance_triggered);
    connect(ui->actionEditInstance, &QAction::triggered, this, &MainWindow::on_actionEditInstance_triggered);
    connect(ui->actionDeleteInstance, &QAction::triggered, this, &MainWindow::on_actionDeleteInstance_triggered);
    connect(ui->actionUndoTrashInstance, &QAction::triggered, this, &MainWindow::undoTrashInstance);
    connect(ui->actionCopyInstance, &QAction::triggered, this, &MainWindow::on_actionCopyInstance_triggered);
    connect(ui->actionExportInstance, &QAction::triggered, this, &MainWindow::on_actionExportInstance_triggered);
    connect(ui->actionCreateInstanceShortcut, &QAction::triggered, this, &MainWindow::on_actionCreateInstanceShortcut_triggered);
    connect(ui->actionViewSelectedInstFolder, &QAction::triggered, this, &MainWindow::on_actionViewSelectedInstFolder_triggered);
    connect(ui->actionCloseWindow, &QAction::triggered, this, [this] {
        if (m_services.closeCurrentWindow)
            m_services.closeCurrentWindow();
        else
            close();
    });
}

// Builds the top bar with the menu button, brand and profile display. The picker and edit button
// are created here too but not put into the bar's layout: buildHome hands them to the launch hero.
// The edit action must exist before this runs.
QWidget* MainWindow::buildMasthead(QWidget* parent)
{
    auto* masthead = new QFrame(parent);
    masthead->setObjectName(QStringLiteral("quorvaleMasthead"));
    masthead->setFixedHeight(68);
    auto* layout = new QHBoxLayout(masthead);
    layout->setContentsMargins(18, 6, 14, 6);
    layout->setSpacing(14);

    auto* toggle = new QToolButton(masthead);
    toggle->setObjectName(QStringLiteral("quorvaleMenuToggle"));
    toggle->setFixedSize(46, 46);
    toggle->setToolTip(tr("Navigation"));
    toggle->setAccessibleName(tr("Navigation"));
    toggle->setIcon(Quorvale::navIcon(QStringLiteral("application-menu"), Quorvale::Appearance::color(QStringLiteral("text"))));
    toggle->setProperty("quorvaleNavIcon", QStringLiteral("application-menu"));
    buildNavigation(toggle);
    layout->addWidget(toggle);

    auto* brand = new QLabel(Quorvale::Appearance::displayName().toUpper(), masthead);
    brand->setObjectName(QStringLiteral("quorvaleBrand"));
    brand->setTextFormat(Qt::PlainText);
    brand->setMaximumWidth(270);
    brand->setProperty("quorvaleBrand", true);
    layout->addWidget(brand);
    layout->addStretch(0);

    m_profileFace = new QLabel(masthead);
    m_profileFace->setObjectName(QStringLiteral("quorvaleProfileFace"));
    m_profileFace->setFixedSize(32, 32);
    m_profileFace->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_profileFace);
    auto* nameColumn = new QVBoxLayout;
    nameColumn->setSpacing(1);
    m_profileName = new QLabel(tr("WELCOME BACK"), masthead);
    m_profileName->setObjectName(QStringLiteral("quorvaleProfileName"));
    m_profileName->setMaximumWidth(170);
    m_profileName->setTextFormat(Qt::PlainText);
    m_profileStatus = new QLabel(tr("SELECT AN ACCOUNT  •  FABRIC 1.21.11"), masthead);
    m_profileStatus->setObjectName(QStringLiteral("quorvaleProfileStatus"));
    m_profileStatus->setTextFormat(Qt::PlainText);
    nameColumn->addWidget(m_profileName);
    nameColumn->addWidget(m_profileStatus);
    layout->addLayout(nameColumn);

    m_profilePicker = new QComboBox(masthead);
    m_profilePicker->setObjectName(QStringLiteral("quorvaleProfilePicker"));
    m_profilePicker->setMinimumWidth(170);
    m_profilePicker->setMaximumWidth(240);
    m_profilePicker->setToolTip(tr("Selected Fabric 1.21.11 profile"));
    m_profilePicker->setAccessibleName(tr("Selected Fabric 1.21.11 profile"));
    m_editButton = new QPushButton(tr("EDIT"), masthead);
    m_editButton->setToolTip(tr("Edit selected profile"));
    // The button carries no logic: a click triggers the edit action, and the action's changed
    // signal copies its enabled state back.
    connect(m_editButton, &QPushButton::clicked, ui->actionEditInstance, &QAction::trigger);
    connect(ui->actionEditInstance, &QAction::changed, m_editButton,
            [this] { m_editButton->setEnabled(ui->actionEditInstance->isEnabled()); });
    return masthead;
}

// Fills the popup under the menu button with a grid of icon buttons, four to a row. Page buttons
// switch the stack, others trigger an action or open a window, and applyRailOrder then lays them
// out again by the stored order. A widget action carries the grid, because a menu takes actions
// and not plain widgets.
void MainWindow::buildNavigation(QToolButton* toggle)
{
    auto* popup = new VeskMenu(toggle);
    auto* grid = new QFrame;
    grid->setObjectName(QStringLiteral("quorvaleCommandGrid"));
    auto* gridLayout = new QGridLayout(grid);
    gridLayout->setContentsMargins(12, 12, 12, 12);
    gridLayout->setSpacing(8);
    auto* holder = new QWidgetAction(popup);
    holder->setDefaultWidget(grid);
    popup->addAction(holder);
    toggle->setMenu(popup);
    toggle->setPopupMode(QToolButton::InstantPopup);

    const auto addRailButton = [&](const QString& text, const QString& icon, QAction* action) {
        auto* button = new QToolButton(grid);
        button->setObjectName(QStringLiteral("quorvaleRailButton"));
        button->setText(text);
        button->setIcon(Quorvale::navIcon(icon, Quorvale::Appearance::color(QStringLiteral("text"))));
        button->setProperty("quorvaleNavIcon", icon);
        button->setIconSize(QSize(22, 22));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setToolTip(text);
        button->setAccessibleName(text);
        button->setFixedSize(48, 48);
        button->setCursor(Qt::PointingHandCursor);
        // A button with an action mirrors its enabled state from the start and on each change; one
        // without is wired or disabled by the code that adds it.
        if (action) {
            connect(button, &QToolButton::clicked, action, &QAction::trigger);
            button->setEnabled(action->isEnabled());
            connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
        }
        // The count before appending gives the new cell: the sixth button has n = 5 and lands in
        // row 1, column 1.
        const int n = int(m_railButtons.size());
        gridLayout->addWidget(button, n / 4, n % 4);
        // A click on a button inside a widget action does not close the menu by itself.
        connect(button, &QToolButton::clicked, popup, &QMenu::close);
        m_railButtons.append(button);
        return button;
    };
    // Page buttons and the page each shows.
    const QList<std::tuple<QString, QString, int>> pages = {
        { tr("PLAY"), QStringLiteral("media-playback-start"), 0 }, { tr("PROFILES"), QStringLiteral("view-grid"), 5 },
        { tr("EXPLORE"), QStringLiteral("system-search"), 1 },     { tr("MODS"), QStringLiteral("applications-graphics"), 2 },
        { tr("SKINS"), QStringLiteral("user-identity"), 3 },       { tr("BOOST"), QStringLiteral("speedometer"), 4 },
    };
    QList<QToolButton*> pageButtons;
    for (const auto& [text, icon, page] : pages) {
        QToolButton* button = addRailButton(text, icon, nullptr);
        pageButtons.append(button);
        connect(button, &QToolButton::clicked, this, [this, button, page] { showPage(page, button); });
    }
    // Entries whose windows are not part of this launcher yet stay disabled.
    for (const auto& [text, icon] : { std::pair{ tr("SERVERS"), QStringLiteral("network-server") },
                                      std::pair{ tr("DOWNLOADS"), QStringLiteral("download") } })
        addRailButton(text, icon, nullptr)->setEnabled(false);
    addRailButton(tr("TOOLS"), QStringLiteral("applications-utilities"), findChild<QAction*>(QStringLiteral("actionFeatureStudio")));
    addRailButton(tr("NEW INSTANCE"), QStringLiteral("list-add"), ui->actionAddInstance);
    addRailButton(tr("ACCOUNTS"), QStringLiteral("user-accounts"), nullptr)->setEnabled(false);
    QToolButton* settings = addRailButton(tr("SETTINGS"), QStringLiteral("configure"), nullptr);
    settings->setEnabled(WindowOpeners::available(&WindowOpeners::settings));
    connect(settings, &QToolButton::clicked, this, [this] {
        if (WindowOpeners::available(&WindowOpeners::settings))
            WindowOpeners::installed()->settings(this, QString());
    });
    addRailButton(tr("MORE"), QStringLiteral("more"), nullptr)->setEnabled(false);

    // This has to follow the last addRailButton call, since a button added later would miss the
    // stored order and hiding.
    applyRailOrder(gridLayout);
    for (QToolButton* button : pageButtons)
        button->setProperty("active", button == pageButtons.first());
    m_pageButtons = pageButtons;
}

// Lays out the buttons by two stored lists of button texts, the hidden ones and the order. Names
// that match no button are ignored, and buttons missing from the order follow at the end as they
// were created. With only "MODS" in the order and "EXPLORE" hidden, MODS takes cell 0, PLAY 1,
// PROFILES 2, SKINS 3 and BOOST 4, which is row 1, column 0.
void MainWindow::applyRailOrder(QGridLayout* gridLayout)
{
    const QString area = QStringLiteral("Appearance");
    // The stored lists may hold HOME and INSTANCES, which no button shows; without this mapping to
    // PLAY and PROFILES they would have no effect.
    const auto renamed = [](QStringList names) {
        for (QString& name : names) {
            if (name == QLatin1String("HOME"))
                name = QStringLiteral("PLAY");
            else if (name == QLatin1String("INSTANCES"))
                name = QStringLiteral("PROFILES");
        }
        return names;
    };
    const QStringList hidden = renamed(SettingsStores::value(area, QStringLiteral("sidebarHidden"), QStringList()).toStringList());
    QStringList order = renamed(SettingsStores::value(area, QStringLiteral("sidebarOrder"), QStringList()).toStringList());
    for (QToolButton* button : std::as_const(m_railButtons)) {
        button->setVisible(!hidden.contains(button->text()));
        if (!order.contains(button->text()))
            order.append(button->text());
    }
    int cell = 0;
    for (const QString& name : std::as_const(order)) {
        for (QToolButton* button : std::as_const(m_railButtons)) {
            if (button->text() != name)
                continue;
            // The button leaves its old cell first. A hidden one is not added again and cell does
            // not advance, so it leaves no gap.
            gridLayout->removeWidget(button);
            if (!hidden.contains(name)) {
                gridLayout->addWidget(button, cell / 4, cell % 4);
                ++cell;
            }
        }
    }
}

// Marks one page button as active and brings up its page; page is an index into the stack filled
// by the constructor.
void MainWindow::showPage(int page, QToolButton* active)
{
    for (QToolButton* button : std::as_const(m_pageButtons)) {
        button->setProperty("active", button == active);
        // A style sheet rule on a property is not evaluated again when the property changes, so
        // the style is taken off and put on anew.
        button->style()->unpolish(button);
        button->style()->polish(button);
    }
    m_contentStack->setCurrentIndex(page);
    Quorvale::fadeIn(m_contentStack->currentWidget(), 190);
}

// Builds page 0 and joins the picker to the same proxy model as the card view, so a row number
// means the same instance in both. The masthead must be built already, for the picker and edit
// button, and so must the proxy model.
QWidget* MainWindow::buildHome()
{
    auto* workspace = new QMainWindow(m_contentStack);
    workspace->setObjectName(QStringLiteral("quorvaleWorkspace"));
    // A main window is a top-level window unless told otherwise.
    workspace->setWindowFlags(Qt::Widget);
    m_launchHero = new LaunchHero(workspace);
    workspace->setCentralWidget(m_launchHero);
    m_profilePicker->setModel(proxymodel);
    m_profilePicker->setModelColumn(0);
    m_launchHero->addControls(m_profilePicker, m_editButton);
    m_launchHero->setLaunchEnabled(false);
    if (m_launchHero->launchButton)
        connect(m_launchHero->launchButton, &QPushButton::clicked, ui->actionLaunchInstance, &QAction::trigger);
    // activated fires on a user's choice and not on setCurrentIndex, so the picker update in
    // instanceChanged does not loop back here. The view is made later than this page, but the
    // lambda reads it only when a choice is made.
    connect(m_profilePicker, &QComboBox::activated, this, [this](int row) {
        const QModelIndex index = proxymodel->index(row, 0);
        if (index.isValid() && view)
            view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    });
    return workspace;
}

// Builds the page with the instance cards and makes view, whose selection model decides which
// instance is current. The picker, the context menu, the restored id and a play request all select
// by calling setCurrentIndex on it.
QWidget* MainWindow::buildLibrary()
{
    auto* library = new QFrame(m_contentStack);
    library->setObjectName(QStringLiteral("quorvaleLibraryPanel"));
    library->setProperty("quorvaleProfilesPage", true);
    auto* layout = new QVBoxLayout(library);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(16);
    auto* row = new QHBoxLayout;
    auto* heading = new QLabel(tr("YOUR INSTANCES  /  FABRIC 1.21.11"), library);
    heading->setObjectName(QStringLiteral("quorvaleSectionHeading"));
    row->addWidget(heading);
    auto* search = new QLineEdit(library);
    search->setPlaceholderText(tr("Search profiles and tags…"));
    search->setClearButtonEnabled(true);
    search->setAccessibleName(tr("Search profiles and tags…"));
    row->addWidget(search, 1);
    auto* create = new QPushButton(tr("＋ CREATE"), library);
    create->setProperty("primary", true);
    connect(create, &QPushButton::clicked, ui->actionAddInstance, &QAction::trigger);
    row->addWidget(create);
    auto* import = new QPushButton(tr("IMPORT"), library);
    connect(import, &QPushButton::clicked, this, [this] { addInstance(QString(), {}, QStringLiteral("import")); });
    row->addWidget(import);
    layout->addLayout(row, 0);

    view = new InstanceView(library);
    view->setObjectName(QStringLiteral("quorvaleInstanceView"));
    view->setPaintCat(false);
    view->setListMode(false);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* delegate = new ListViewDelegate(this);
    delegate->cardMode = true;
    view->setItemDelegate(delegate);
    view->setFrameShape(QFrame::NoFrame);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    if (m_services.instances) {
        InstanceList* instances = m_services.instances;
        view->groupCollapsedCallback = [instances](const QString& group) { return instances->isGroupCollapsed(group); };
    }
    view->setModel(proxymodel);
    layout->addWidget(view, 1);

    connect(search, &QLineEdit::textChanged, proxymodel, &QSortFilterProxyModel::setFilterFixedString);
    // setModel gives the view a new selection model, so this connection has to come after it.
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this, &MainWindow::instanceChanged);
    connect(view, &QWidget::customContextMenuRequested, this, &MainWindow::showGridMenu);
    connect(view, &InstanceView::playRequested, this, [this](const QModelIndex& index) {
        // Changing the current row runs instanceChanged before the call returns, so the launch
        // action already belongs to the requested card when it is triggered. If that instance
        // cannot launch, the action is disabled and trigger() does nothing.
        if (view->currentIndex() != index)
            view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        ui->actionLaunchInstance->trigger();
    });
    // Queued, so that the links are handled from the event loop after the view has finished its
    // drop event.
    connect(view, &InstanceView::droppedURLs, this, &MainWindow::processURLs, Qt::QueuedConnection);
    connect(proxymodel, &QAbstractItemModel::dataChanged, this, &MainWindow::instanceDataChanged);
    return library;
}

QList<NewsEntryPtr> MainWindow::newsEntries() const
{
    return m_newsChecker ? m_newsChecker->getNewsEntries() : QList<NewsEntryPtr>();
}

// Picks one of three states: loading, no entries, or the first entry's title. Loading is tested
// first, so entries from an earlier load are not shown during a reload.
void MainWindow::updateNewsLabel()
{
    const QList<NewsEntryPtr> entries = newsEntries();
    if (m_newsChecker && m_newsChecker->isLoadingNews()) {
        m_newsButton->setText(tr("Loading news..."));
        m_newsButton->setEnabled(false);
        ui->actionMoreNews->setVisible(false);
    } else if (entries.isEmpty()) {
        m_newsButton->setText(tr("No news available."));
        m_newsButton->setEnabled(false);
        ui->actionMoreNews->setVisible(false);
    } else {
        QString title = entries.first()->title;
        // A single & in button text marks a shortcut letter and would vanish, so it is doubled:
        // "Q&A" becomes "Q&&A".
        m_newsButton->setText(title.replace(QLatin1Char('&'), QStringLiteral("&&")));
        m_newsButton->setEnabled(true);
        ui->actionMoreNews->setVisible(true);
    }
}

void MainWindow::newsButtonClicked()
{
    if (WindowOpeners::available(&WindowOpeners::news))
        WindowOpeners::installed()->news(this);
}

void MainWindow::processURLs(QList<QUrl> urls)
{
    m_linkImport->processURLs(std::move(urls));
}

// Common end of the ways to add an instance: the add command, the library's buttons, the grid menu
// and link imports all arrive here. Without an opener it does nothing.
void MainWindow::addInstance(const QString& url, const QMap<QString, QString>& extraInfo, const QString& page)
{
    if (!WindowOpeners::available(&WindowOpeners::newInstance))
        return;
    // A group chosen where the command came from travels as "group"; the
    // opener takes it out before the pack sees the rest.
    QMap<QString, QString> extra = extraInfo;
    // sender() is the object whose signal led here, also when on_actionAddInstance_triggered calls
    // this in between. An action without map data yields an empty group, and a sender that is not
    // an action is passed over. A group from the action replaces one given in extraInfo.
    if (auto* action = qobject_cast<QAction*>(sender())) {
        const QString group = action->data().toMap().value(QStringLiteral("group")).toString();
        if (!group.isEmpty())
            extra.insert(QStringLiteral("group"), group);
    }
    WindowOpeners::installed()->newInstance(this, url, extra, page);
}

// Runs a task behind a progress dialog with an abort button and reports its outcome in message
// boxes. The signals are connected before runTask, so that a task failing at once is still
// reported. With parent as their context, the connections end when parent is deleted.
void MainWindow::runModalTask(Task* task, QWidget* parent)
{
    if (!task)
        return;
    QPointer<QWidget> owner(parent);
    QObject::connect(task, &Task::failed, parent, [owner](const QString& reason) {
        QMessageBox* box = makeSelectableMessageBox(owner, tr("Error"), reason, QMessageBox::Critical, QMessageBox::Ok);
        // Plain text stops angle brackets in the reason from being read as markup.
        box->setTextFormat(Qt::PlainText);
        // show() returns at once, so the box has to delete itself when it is closed.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->show();
    });
    QObject::connect(task, &Task::succeeded, parent, [owner, task] {
        const QStringList warnings = task->warnings();
        if (warnings.isEmpty())
            return;
        QMessageBox* box =
            makeSelectableMessageBox(owner, tr("Warnings"), warnings.join(QLatin1Char('\n')), QMessageBox::Warning, QMessageBox::Ok);
        box->setTextFormat(Qt::PlainText);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->show();
    });
    ProgressDialog dialog(parent);
    dialog.setSkipButton(true, tr("Abort"));
    dialog.runTask(task);
}

void MainWindow::on_actionAddInstance_triggered()
{
    addInstance();
}

// Switches the commands that need a selection. The launch and kill actions are left alone, because
// they also depend on the running state; the callers set them separately. The instance tool bar
// and the edit button must exist by now.
void MainWindow::setInstanceActionsEnabled(bool enabled)
{
    for (QAction* action : { ui->actionEditInstance, ui->actionChangeInstGroup, ui->actionViewSelectedInstFolder, ui->actionExportInstance,
                             ui->actionDeleteInstance, ui->actionCopyInstance, ui->actionCreateInstanceShortcut, ui->actionRenameInstance,
                             ui->actionChangeInstIcon })
        action->setEnabled(enabled);
    // An entry with no window behind it stays off.
    ui->actionEditInstance->setEnabled(enabled && WindowOpeners::available(&WindowOpeners::instanceWindow));
    ui->actionCopyInstance->setEnabled(enabled && WindowOpeners::available(&WindowOpeners::copyInstance));
    ui->actionExportInstance->setEnabled(enabled && WindowOpeners::available(&WindowOpeners::exportInstance));
    ui->actionCreateInstanceShortcut->setEnabled(enabled && WindowOpeners::available(&WindowOpeners::createShortcut));
    ui->actionAddInstance->setEnabled(WindowOpeners::available(&WindowOpeners::newInstance));
    m_editButton->setEnabled(ui->actionEditInstance->isEnabled());
    ui->instanceToolBar->setEnabled(enabled);
}

void MainWindow::storeSelected(const QString& id)
{
    if (m_services.settings)
        m_services.settings->set(QStringLiteral("SelectedInstance"), id);
}

// Handles a new current row, whichever control changed it. An invalid row or an id the list does
// not know ends in selectionBad; otherwise the instance becomes the selected one. The studio
// command also calls it directly as a refresh, so it has to give the same result for an unchanged
// row.
void MainWindow::instanceChanged(const QModelIndex& current, const QModelIndex&)
{
    if (!current.isValid()) {
        // The id is cleared first, because selectionBad selects whatever id is still stored.
        storeSelected(QString());
        selectionBad();
        return;
    }
    const QString id = current.data(InstanceList::InstanceIdRole).toString();
    BaseInstance* instance = m_services.instances ? m_services.instances->getInstanceById(id) : nullptr;
    if (!instance) {
        storeSelected(QString());
        selectionBad();
        return;
    }
    // Drops the signals of the instance selected before. When the instance is the same, this keeps
    // the connection below from being made twice.
    if (m_selectedInstance)
        disconnect(m_selectedInstance, nullptr, this, nullptr);
    m_selectedInstance = instance;
    connect(instance, &BaseInstance::runningStatusChanged, this, [this] { updateInstanceState(); });
    setInstanceActionsEnabled(true);
    updateInstanceState();
    if (m_profilePicker->currentIndex() != current.row())
        m_profilePicker->setCurrentIndex(current.row());
    storeSelected(id);
}

// Shows the selected instance's state; with none selected it leaves everything as it is. Play and
// kill exclude each other: a running instance can be killed but not launched, and an idle one can
// be launched if canLaunch() agrees.
void MainWindow::updateInstanceState()
{
    BaseInstance* instance = m_selectedInstance;
    if (!instance)
        return;
    const bool running = instance->isRunning();
    ui->actionLaunchInstance->setEnabled(instance->canLaunch() && !running);
    ui->actionKillInstance->setEnabled(running);
    m_launchHero->setLaunchEnabled(instance->canLaunch() && !running);
    m_launchHero->setProfileHint(instance->name());
    m_hintLabel->setText(tr("SELECTED INSTANCE  /  %1").arg(instance->name()));
    m_statusLabel->setText(instance->statusText());
}

// Changes of other rows are ignored: with the current row at 3, a change of rows 1 to 4 refreshes
// the display and one of rows 5 to 6 does not.
void MainWindow::instanceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    const QModelIndex current = view->currentIndex();
    if (current.isValid() && QItemSelection(topLeft, bottomRight).contains(current))
        updateInstanceState();
}

// Puts the window into its state without a selection: commands off, hint and status texts back to
// their defaults, the picker empty. A caller that wants it to stay so clears the stored id first,
// since an id still stored is selected again at the end.
void MainWindow::selectionBad()
{
    if (m_selectedInstance)
        disconnect(m_selectedInstance, nullptr, this, nullptr);
    m_selectedInstance = nullptr;
    setInstanceActionsEnabled(false);
    ui->actionLaunchInstance->setEnabled(false);
    ui->actionKillInstance->setEnabled(false);
    m_launchHero->setLaunchEnabled(false);
    m_launchHero->setProfileHint(QString());
    m_hintLabel->setText(tr("Select an instance on Home or Instances"));
    m_profilePicker->setCurrentIndex(-1);
    m_statusLabel->setText(tr("No instance selected"));
    statusBar()->clearMessage();
    const QString stored = m_services.settings ? m_services.settings->get(QStringLiteral("SelectedInstance")).toString() : QString();
    if (!stored.isEmpty())
        setSelectedInstanceById(stored);
}

// Selects an instance by id through the view, so that instanceChanged does the rest. An empty or
// unknown id changes nothing. The list gives an index of the source model, which has to be mapped
// to the proxy's, because sorting and filtering give the rows other numbers.
void MainWindow::setSelectedInstanceById(const QString& id)
{
    if (id.isEmpty() || !m_services.instances)
        return;
    const QModelIndex source = m_services.instances->getInstanceIndexById(id);
    if (!source.isValid())
        return;
    const QModelIndex index = proxymodel->mapFromSource(source);
    view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    updatePlaytime();
}

// Rewrites the total in the status bar. A total of zero or less leaves the text as it stands,
// which is "Total playtime: 0s" after construction.
void MainWindow::updatePlaytime()
{
    if (!m_services.playtimeSettings)
        return;
    const qint64 total = m_services.playtimeSettings->get(QStringLiteral("TotalPlayTime")).toLongLong();
    if (total <= 0)
        return;
    const bool noDays = m_services.settings && m_services.settings->get(QStringLiteral("ShowGameTimeWithoutDays")).toBool();
    m_playtimeLabel->setText(tr("Total playtime: %1").arg(formatDuration(total, noDays)));
}

// Tests again what the action's enabled state already implies, since the instance may have changed
// since the last refresh. Without a launch callback nothing happens.
void MainWindow::on_actionLaunchInstance_triggered()
{
    BaseInstance* instance = m_selectedInstance;
    if (!instance || instance->isRunning() || !m_services.launch)
        return;
    m_services.launch(instance);
}

void MainWindow::on_actionKillInstance_triggered()
{
    BaseInstance* instance = m_selectedInstance;
    if (!instance || !instance->isRunning() || !m_services.kill)
        return;
    m_services.kill(instance);
}

void MainWindow::on_actionEditInstance_triggered()
{
    if (m_selectedInstance && WindowOpeners::available(&WindowOpeners::instanceWindow))
        WindowOpeners::installed()->instanceWindow(m_selectedInstance, QString());
}

// Asks a yes or no question and waits for the answer. No is the default button, and a result other
// than Yes counts as a refusal. The const_cast is there because this method is const while the box
// gets the window as a non-const parent.
bool MainWindow::ask(const QString& title, const QString& text) const
{
    QMessageBox* box = makeSelectableMessageBox(const_cast<MainWindow*>(this), title, text, QMessageBox::Warning,
                                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    box->setTextFormat(Qt::PlainText);
    const int answer = box->exec();
    box->deleteLater();
    return answer == QMessageBox::Yes;
}

// Deletes the selected instance after three checks in order: it is not running, the user confirms,
// and the check for linked instances agrees if one is set. Each check returns before anything has
// been changed.
void MainWindow::on_actionDeleteInstance_triggered()
{
    BaseInstance* instance = m_selectedInstance;
    if (!instance || !m_services.instances)
        return;
    if (instance->isRunning()) {
        QMessageBox* box = makeSelectableMessageBox(this, tr("Cannot Delete Running Instance"),
                                                    tr("The selected instance is currently running and cannot be deleted. Please stop the "
                                                       "instance before attempting to delete it."),
                                                    QMessageBox::Warning, QMessageBox::Ok);
        box->exec();
        box->deleteLater();
        return;
    }
    // Copied now, because the id is still needed when the instance object may be gone.
    const QString id = instance->id();
    const int shortcuts = int(instance->shortcuts().size());
    const QString suffix = shortcuts > 0 ? tr(" and its %n registered shortcut(s)", nullptr, shortcuts) : QString();
    // Name and suffix go in with one arg() call, so a %2 inside an instance's name is not taken
    // for a placeholder.
    if (!ask(tr("Confirm Deletion"),
             tr("You are about to delete \"%1\"%2.\nThis may be permanent and will completely delete the instance.\n\nAre you sure?")
                 .arg(instance->name(), suffix)))
        return;
    if (m_services.confirmLinkedInstances && !m_services.confirmLinkedInstances(id, this, tr("Deleting")))
        return;
    // Deletion for good follows here when the trash call itself reports failure; a failure
    // signalled through instanceTrashed is handled by the lambda in the constructor.
    if (!m_services.instances->trashInstance(id))
        m_services.instances->deleteInstance(id);
    // The id is cleared before selectionBad runs, or it would try to select the deleted instance
    // again. Clearing the current index already leads there through instanceChanged; the direct
    // call covers a view that had no current row and so emitted nothing.
    storeSelected(QString());
    view->selectionModel()->clearCurrentIndex();
    selectionBad();
}

// Restores from the trash and reports a failure. The command stays enabled afterwards as long as
// the list still has a trashed instance.
void MainWindow::undoTrashInstance()
{
    if (!m_services.instances)
        return;
    if (!m_services.instances->undoTrashInstance()) {
        QMessageBox* box = makeSelectableMessageBox(
            this, tr("Failed to undo trashing instance"),
            tr("Some instances and shortcuts could not be restored.\nPlease check your trashbin to manually restore them."),
            QMessageBox::Warning, QMessageBox::Ok);
        box->exec();
        box->deleteLater();
    }
    ui->actionUndoTrashInstance->setEnabled(m_services.instances->hasTrashedInstance());
}

void MainWindow::on_actionCopyInstance_triggered()
{
    if (m_selectedInstance && WindowOpeners::available(&WindowOpeners::copyInstance))
        WindowOpeners::installed()->copyInstance(m_selectedInstance, this);
}

void MainWindow::on_actionExportInstance_triggered()
{
    if (m_selectedInstance && WindowOpeners::available(&WindowOpeners::exportInstance))
        WindowOpeners::installed()->exportInstance(m_selectedInstance, this);
}

void MainWindow::on_actionCreateInstanceShortcut_triggered()
{
    if (m_selectedInstance && WindowOpeners::available(&WindowOpeners::createShortcut))
        WindowOpeners::installed()->createShortcut(m_selectedInstance, this);
}

void MainWindow::on_actionViewSelectedInstFolder_triggered()
{
    if (m_selectedInstance && m_services.openPath)
        m_services.openPath(m_selectedInstance->instanceRoot(), false);
}

// Builds a fresh menu on each request, with the instance commands over a card and the add commands
// elsewhere. popup() returns at once, so the menu deletes itself when it closes.
void MainWindow::showGridMenu(const QPoint& pos)
{
    auto* menu = new VeskMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QModelIndex index = view->indexAt(pos);
    if (index.isValid()) {
        // The shared actions work on the selected instance, so the card under the cursor is made
        // current first.
        view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        menu->addAction(ui->actionLaunchInstance);
        menu->addAction(ui->actionEditInstance);
        menu->addSeparator();
        menu->addAction(ui->actionRenameInstance);
        menu->addAction(ui->actionCopyInstance);
        menu->addAction(ui->actionViewSelectedInstFolder);
        menu->addSeparator();
        menu->addAction(ui->actionDeleteInstance);
    } else {
        const QString group = view->groupNameAt(pos);
        QAction* create = menu->addAction(tr("NEW FABRIC INSTANCE"));
        create->setToolTip(ui->actionAddInstance->toolTip());
        create->setEnabled(WindowOpeners::available(&WindowOpeners::newInstance));
        // The group under the cursor travels in the action's data, where addInstance finds it
        // through sender(). The other two entries carry no data and so add no group.
        if (!group.isEmpty())
            create->setData(QVariantMap{ { QStringLiteral("group"), group } });
        connect(create, &QAction::triggered, this, &MainWindow::on_actionAddInstance_triggered);
        QAction* explore = menu->addAction(tr("EXPLORE MODPACKS"));
        connect(explore, &QAction::triggered, this, [this] { addInstance(QString(), {}, QStringLiteral("modrinth")); });
        QAction* import = menu->addAction(tr("IMPORT A MODPACK"));
        connect(import, &QAction::triggered, this, [this] { addInstance(QString(), {}, QStringLiteral("import")); });
        explore->setEnabled(create->isEnabled());
        import->setEnabled(create->isEnabled());
    }
    // pos is in the viewport's coordinates, as indexAt() expects, so the viewport and not the view
    // does the conversion.
    menu->popup(view->viewport()->mapToGlobal(pos));
}

// Saves layout and geometry as Base64, because both are binary data and are stored here as
// strings. isClosing goes out after saving, so its listeners find the settings up to date.
void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_services.settings) {
        m_services.settings->set(QStringLiteral("MainWindowState"), QString::fromUtf8(saveState().toBase64()));
        m_services.settings->set(QStringLiteral("MainWindowGeometry"), QString::fromUtf8(saveGeometry().toBase64()));
    }
    emit isClosing();
    event->accept();
}
