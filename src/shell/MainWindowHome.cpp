/*
 * Builds the window's header with its navigation popup, the home page with its dockable side
 * panel, the news bar and the playtime label, then updates them as account, selection and launch
 * state change. buildMasthead() has to run before buildHome(): it makes the profile picker and
 * edit button that the home page takes over, and the MORE menu that it extends. The show and set
 * methods write straight to those widgets, so they need the builders to have run. Navigation
 * buttons are identified by their text, which the stored order, the hidden list and the home
 * page's cards refer to. Optional services may be null, and the matching part is then disabled or
 * left at its default.
 */
#include "shell/MainWindowHome.h"

#include "core/Durations.h"
#include "core/settings/SettingsObject.h"
#include "core/settings/SettingsStores.h"
#include "auth/MinecraftAccount.h"
#include "shell/AccountSkinWidget.h"
#include "shell/MainWindowHubs.h"
#include "shell/MainWindowLibrary.h"
#include "ui/dialogs/GuardedDialog.h"
#include "appearance/Appearance.h"
#include "appearance/Motion.h"
#include "appearance/ScreenFit.h"
#include "shell/CommandGridKeys.h"
#include "shell/FeatureStudioOpener.h"
#include "shell/LaunchHero.h"
#include "shell/ShellServices.h"
#include "shell/VeskMenu.h"
#include "ui/InstanceLaunchHook.h"
#include "ui/WindowOpeners.h"
#include "ui/instance/LaunchMenuActions.h"
#include "ui/dialogs/DownloadCenterOpener.h"
#include "ui/instanceview/InstanceProxyModel.h"
#include "ui/instanceview/InstanceView.h"
#include "ui/news/NewsChecker.h"
#include "ui/pages/instance/ServersPage.h"
#include "game/MinecraftInstance.h"

#include <QAction>
#include <QColorDialog>
#include <QDockWidget>
#include <QJsonObject>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QStyle>
#include <QWidgetAction>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

MainWindowHome::Services MainWindowHome::servicesFrom(const MainWindow::Services& s)
{
    return {
        .settings = s.settings,
        .playtimeSettings = s.playtimeSettings,
        .network = s.network,
        .newsFeedUrl = s.newsFeedUrl,
        .logo = s.logo,
        .pickColor = s.pickColor,
        .featureStudio = s.featureStudio,
        .shell = s.shell,
        .ui = s.ui,
    };
}

MainWindowHome::MainWindowHome(MainWindow* window, Services services)
    : QObject(window), m_window(window), ui(window->ui), m_services(std::move(services))
{
}

// The news checker is made without a parent, so it has to be deleted here. It is null when there
// was no network service.
MainWindowHome::~MainWindowHome()
{
    if (m_newsChecker)
        m_newsChecker->deleteLater();
}

// Also makes the profile picker and the edit button, but does not put them in this layout:
// buildHome() hands them to the launch hero.
QWidget* MainWindowHome::buildMasthead(QWidget* parent)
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
    // The display name, like the account name below, is text to be shown as it stands, not markup.
    brand->setTextFormat(Qt::PlainText);
    brand->setMaximumWidth(270);
    brand->setProperty("quorvaleBrand", true);
    layout->addWidget(brand);
    layout->addStretch(0);

    auto* appearance = new QPushButton(masthead);
    appearance->setIcon(Quorvale::navIcon(QStringLiteral("color-palette"), Quorvale::Appearance::color(QStringLiteral("text"))));
    appearance->setProperty("quorvaleNavIcon", QStringLiteral("color-palette"));
    appearance->setToolTip(tr("Appearance studio"));
    appearance->setAccessibleName(tr("Appearance studio"));
    appearance->setFixedSize(42, 42);
    connect(appearance, &QPushButton::clicked, this,
            [this] { Quorvale::Appearance::showStudio(m_window, m_services.ui.appearanceChoosers); });
    layout->addWidget(appearance);

    m_profileFace = new QLabel(masthead);
    m_profileFace->setObjectName(QStringLiteral("quorvaleProfileFace"));
    m_profileFace->setFixedSize(32, 32);
    m_profileFace->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_profileFace);
    auto* nameColumn = new QVBoxLayout;
    nameColumn->setSpacing(1);
    // The name and status texts are placeholders until showAccount() runs.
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

    auto* switchAccount = new QPushButton(masthead);
    switchAccount->setObjectName(QStringLiteral("quorvaleProfileSwitch"));
    switchAccount->setIcon(Quorvale::navIcon(QStringLiteral("user-accounts"), Quorvale::Appearance::color(QStringLiteral("text"))));
    switchAccount->setProperty("quorvaleNavIcon", QStringLiteral("user-accounts"));
    switchAccount->setToolTip(tr("Accounts"));
    switchAccount->setAccessibleName(tr("Accounts"));
    switchAccount->setFixedSize(42, 42);
    // The click goes through the menu's action, so button and menu entry share one handler.
    connect(switchAccount, &QPushButton::clicked, ui->actionManageAccounts, &QAction::trigger);
    layout->addWidget(switchAccount);

    m_profilePicker = new QComboBox(masthead);
    m_profilePicker->setObjectName(QStringLiteral("quorvaleProfilePicker"));
    m_profilePicker->setMinimumWidth(170);
    m_profilePicker->setMaximumWidth(240);
    // As wide as it may be, whatever the names: sized from those listed when
    // first shown, the first instance's name, made later, stayed cut.
    m_profilePicker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_profilePicker->setMinimumContentsLength(40);
    m_profilePicker->setToolTip(tr("Selected Fabric 1.21.11 profile"));
    m_profilePicker->setAccessibleName(tr("Selected Fabric 1.21.11 profile"));
    m_editButton = new QPushButton(tr("EDIT"), masthead);
    m_editButton->setToolTip(tr("Edit selected profile"));
    connect(m_editButton, &QPushButton::clicked, ui->actionEditInstance, &QAction::trigger);
    // changed() fires for a change to any property of the action, so the handler simply copies the
    // enabled state. With the button as context, the connection ends when the button is deleted.
    connect(ui->actionEditInstance, &QAction::changed, m_editButton,
            [this] { m_editButton->setEnabled(ui->actionEditInstance->isEnabled()); });
    return masthead;
}

// Fills the popup with a grid of buttons, four to a row, and keeps them in m_railButtons in the
// order they are made. applyRailOrder() then rearranges them by the stored settings.
void MainWindowHome::buildNavigation(QToolButton* toggle)
{
    auto* popup = new VeskMenu(toggle);
    // Made without a parent: setDefaultWidget() below passes it to the widget action, which
    // deletes it.
    auto* grid = new QFrame;
    grid->setObjectName(QStringLiteral("quorvaleCommandGrid"));
    auto* gridLayout = new QGridLayout(grid);
    auto* keys = new CommandGridKeys(popup, gridLayout);
    gridLayout->setContentsMargins(12, 12, 12, 12);
    gridLayout->setSpacing(8);
    auto* holder = new QWidgetAction(popup);
    holder->setDefaultWidget(grid);
    popup->addAction(holder);
    // Once it holds the grid, so assistive tools read it as a popup of buttons.
    popup->setAccessibleName(tr("Navigation"));
    toggle->setMenu(popup);
    toggle->setPopupMode(QToolButton::InstantPopup);

    // Makes one grid button. Given an action, the button triggers it and follows its enabled
    // state; given null, the caller connects the button itself.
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
        keys->watch(button);
        if (action) {
            connect(button, &QToolButton::clicked, action, &QAction::trigger);
            // The button is not bound to the action by Qt, so its state is copied once here and
            // again on later changes. Without the first copy, an action that is already disabled
            // would have an enabled button until its next change.
            button->setEnabled(action->isEnabled());
            connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
        }
        // The count before this button is added gives its cell: the sixth button has n = 5 and
        // goes to row 1, column 1.
        const int n = int(m_railButtons.size());
        gridLayout->addWidget(button, n / 4, n % 4);
        // Closes the popup after a choice. Slots run in the order of connection, so an action
        // passed in is triggered before the popup closes, while a handler the caller connects
        // later runs after it.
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
    // The number is an index into the window's content stack, not a place in the grid: PROFILES is
    // the second button but shows page 5. A change to the order of the stack's pages has to be
    // matched here.
    for (const auto& [text, icon, page] : pages) {
        QToolButton* button = addRailButton(text, icon, nullptr);
        // The icon shows no text and its name is a stored key: the
        // description says, in the instances page's own words, where it leads.
        if (page == 5) {
            button->setAccessibleDescription(tr("Your instances"));
            button->setStatusTip(tr("Your instances"));
        }
        pageButtons.append(button);
        // The button goes along so that showPage() can mark it as the active one.
        connect(button, &QToolButton::clicked, this, [this, button, page] { showPage(page, button); });
    }
    connect(addRailButton(tr("SERVERS"), QStringLiteral("network-server"), nullptr), &QToolButton::clicked, this,
            &MainWindowHome::showServersScreen);
    addRailButton(tr("DOWNLOADS"), QStringLiteral("download"), createDownloadsAction());
    addRailButton(tr("TOOLS"), QStringLiteral("applications-utilities"), createStudioActions());
    addRailButton(tr("NEW INSTANCE"), QStringLiteral("list-add"), ui->actionAddInstance);
    // Without a settings window behind them, the settings entries stay off.
    const bool settingsWindow = WindowOpeners::available(m_services.ui.openers, &WindowOpeners::settings);
    // Set on the actions, not on the buttons, so other places that show these actions are switched
    // off as well.
    ui->actionManageAccounts->setEnabled(settingsWindow);
    ui->actionSettings->setEnabled(settingsWindow);
    addRailButton(tr("ACCOUNTS"), QStringLiteral("user-accounts"), ui->actionManageAccounts);
    addRailButton(tr("SETTINGS"), QStringLiteral("configure"), ui->actionSettings);
    QToolButton* more = addRailButton(tr("MORE"), QStringLiteral("more"), nullptr);
    // Kept as a member because buildHome() adds its own entry to this menu later.
    m_moreMenu = new VeskMenu(more);
    m_moreMenu->addMenu(ui->foldersMenu);
    m_moreMenu->addMenu(ui->helpMenu);
    m_moreMenu->addAction(ui->actionCheckUpdate);
    connect(m_moreMenu->addAction(tr("ACCENT COLOR...")), &QAction::triggered, this, [this] {
        const QColor initial = Quorvale::Appearance::color(QStringLiteral("accent"));
        const QString title = tr("Launch animation color");
        // Shared by both ways of picking a colour. A cancelled choice can arrive as an invalid
        // colour, and the theme then stays as it is.
        const auto apply = [](const QColor& colour) {
            if (!colour.isValid())
                return;
            // The whole theme is read, one key is changed and the whole is set again, so the other
            // keys keep their values.
            QJsonObject theme = Quorvale::Appearance::theme();
            // Stored as lower-case #rrggbb without alpha: red 255, green 128, blue 0 becomes
            // "#ff8000".
            theme.insert(QStringLiteral("accent"), colour.name(QColor::HexRgb).toLower());
            Quorvale::Appearance::setTheme(theme);
        };
        // This service returns its colour directly, so apply() runs at once. The dialog below
        // answers later, through its handler.
        if (m_services.pickColor) {
            apply(m_services.pickColor(initial, m_window, title));
            return;
        }
        auto* dialog = new QColorDialog(initial, m_window);
        dialog->setWindowTitle(title);
        openGuardedDialog(dialog, this, [dialog, apply](int result) {
            if (result == QDialog::Accepted)
                apply(dialog->selectedColor());
        }, {});
    });
    more->setMenu(m_moreMenu);
    more->setPopupMode(QToolButton::InstantPopup);

    // Has to follow the last addRailButton(), as it works on the list of buttons made so far.
    applyRailOrder(gridLayout);
    // PLAY, the first page button, starts out marked, without going through showPage().
    for (QToolButton* button : pageButtons)
        button->setProperty("active", button == pageButtons.first());
    m_pageButtons = pageButtons;
}

// Places the buttons by the stored order and leaves out the hidden ones. Buttons that the stored
// order does not mention follow at the end, in the order they were made, so an incomplete list
// loses none.
void MainWindowHome::applyRailOrder(QGridLayout* gridLayout)
{
    // Stored lists may say HOME or INSTANCES for the buttons whose texts are PLAY and PROFILES.
    // Both lists go through this, or such entries would match no button.
    const auto renamed = [](QStringList names) {
        for (QString& name : names) {
            if (name == QLatin1String("HOME"))
                name = QStringLiteral("PLAY");
            else if (name == QLatin1String("INSTANCES"))
                name = QStringLiteral("PROFILES");
        }
        return names;
    };
    const QStringList hidden = renamed(appearanceValue(QStringLiteral("sidebarHidden"), QStringList()).toStringList());
    QStringList order = renamed(appearanceValue(QStringLiteral("sidebarOrder"), QStringList()).toStringList());
    // The order is completed in this loop before the next one uses it to place the buttons.
    for (QToolButton* button : std::as_const(m_railButtons)) {
        button->setVisible(!hidden.contains(button->text()));
        if (!order.contains(button->text()))
            order.append(button->text());
    }
    // Counts the visible buttons alone, so a hidden one leaves no gap. With the order MODS, PLAY,
    // BOOST and PLAY hidden, MODS gets cell 0 and BOOST cell 1. Cell 4 starts the second row.
    int cell = 0;
    for (const QString& name : std::as_const(order)) {
        for (QToolButton* button : std::as_const(m_railButtons)) {
            // A stored name that matches no button passes through here without effect and takes up
            // no cell.
            if (button->text() != name)
                continue;
            // The button already has a cell from addRailButton(). It must leave that one first, or
            // the layout would hold it twice.
            gridLayout->removeWidget(button);
            if (!hidden.contains(name)) {
                gridLayout->addWidget(button, cell / 4, cell % 4);
                ++cell;
            }
        }
    }
}

// Marks the given button as active, the other page buttons as not, and brings the page with that
// stack index to the front.
void MainWindowHome::showPage(int page, QToolButton* active)
{
    for (QToolButton* button : std::as_const(m_pageButtons)) {
        button->setProperty("active", button == active);
        // A style sheet does not look at a changed property by itself; unpolish and polish make it
        // apply its rules for "active" again.
        button->style()->unpolish(button);
        button->style()->polish(button);
    }
    QStackedWidget* stack = m_window->contentStack();
    stack->setCurrentIndex(page);
    // A page's first showing paints at once: the fade would hold back its
    // first paint (nothing is drawn at opacity 0) and draw it off screen.
    QWidget* current = stack->currentWidget();
    // The flag is stored on the page itself, so it lasts as long as the page does; later visits
    // take the fade.
    if (current && !current->property("quorvaleShown").toBool())
        current->setProperty("quorvaleShown", true);
    else
        Quorvale::fadeIn(current, 190);
}

QWidget* MainWindowHome::buildHome()
{
    // A main window nested in the page, because QDockWidget needs one to be docked, moved and
    // restored in.
    auto* workspace = new QMainWindow(ui->centralWidget);
    workspace->setObjectName(QStringLiteral("quorvaleWorkspace"));
    // A main window is a top-level window unless told otherwise.
    workspace->setWindowFlags(Qt::Widget);
    m_workspace = workspace;
    m_launchHero = new LaunchHero({ .shell = m_services.shell }, workspace);
    // May be null; showAccount() tests it before use.
    m_heroSkin = m_launchHero->skinWidget;
    workspace->setCentralWidget(m_launchHero);
    // The picker shows the same proxy model as the instance view, so it follows the view's sorting
    // and filtering, and row numbers mean the same in both.
    m_profilePicker->setModel(m_window->library()->proxyModel());
    m_profilePicker->setModelColumn(0);
    // Every row is one line with an icon: the hidden list lays out a
    // thousand rows from the first one's size, not from each row's.
    if (auto* rows = qobject_cast<QListView*>(m_profilePicker->view()))
        rows->setUniformItemSizes(true);
    // Moves the two widgets made by buildMasthead() into the hero.
    m_launchHero->addControls(m_profilePicker, m_editButton);
    // Stays off until showLaunchState() reports an instance that can be launched.
    m_launchHero->setLaunchEnabled(false);
    if (m_launchHero->launchButton)
        connect(m_launchHero->launchButton, &QPushButton::clicked, ui->actionLaunchInstance, &QAction::trigger);
    // activated() comes from the user's choice and not from setCurrentIndex(). So setPickerRow()
    // can follow the view's selection without starting another change here.
    connect(m_profilePicker, &QComboBox::activated, this, [this](int row) {
        MainWindowLibrary* library = m_window->library();
        const QModelIndex index = library->proxyModel()->index(row, 0);
        if (index.isValid() && library->view())
            library->view()->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    });

    m_homeDock = new QDockWidget(tr("YOUR SPACE  ·  DRAG TO MOVE"), workspace);
    // saveState() and restoreState() find the dock by this name; under another name, a stored
    // layout would no longer apply to it.
    m_homeDock->setObjectName(QStringLiteral("quorvaleSpaceDock"));
    m_homeDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    // Movable and floatable but not closable, so the user can't lose the panel by closing it.
    m_homeDock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    m_homeDock->setMaximumHeight(680);
    // The default place, on the right. A stored state may move the dock from here.
    workspace->addDockWidget(Qt::RightDockWidgetArea, m_homeDock);
    const QByteArray state = appearanceValue(QStringLiteral("homeDockState"), QByteArray()).toByteArray();
    // The 0 is the layout's version and must equal the one given to saveState() below, or the
    // restore is refused. After a failed restore the dock is put back on the right.
    if (!state.isEmpty() && !workspace->restoreState(state, 0))
        workspace->addDockWidget(Qt::RightDockWidgetArea, m_homeDock);
    const auto storeDock = [this] {
        SettingsStores* stores = m_services.ui.stores;
        SettingsObject* store = stores ? stores->store(QStringLiteral("Appearance")) : nullptr;
        if (!store)
            return;
        // Registers the key before the first write to it; without an Appearance store the layout
        // is simply not kept.
        store->getOrRegisterSetting(QStringLiteral("homeDockState"), QByteArray());
        store->set(QStringLiteral("homeDockState"), m_workspace->saveState(0));
    };
    // Connected after the restore, so that placing the dock during start-up does not overwrite the
    // stored state.
    connect(m_homeDock, &QDockWidget::dockLocationChanged, this, storeDock);
    connect(m_homeDock, &QDockWidget::topLevelChanged, this, storeDock);
    // The menu exists once buildNavigation() has run; without it there is no reset entry.
    if (m_moreMenu)
        connect(m_moreMenu->addAction(tr("RESET YOUR SPACE")), &QAction::triggered, this, &MainWindowHome::resetHomeDock);

    auto* panel = new QFrame(workspace);
    panel->setObjectName(QStringLiteral("quorvaleNewsRail"));
    panel->setMinimumWidth(240);
    panel->setMaximumWidth(360);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(16, 18, 16, 18);
    layout->setSpacing(14);
    auto* title = new QLabel(tr("YOUR SPACE"), panel);
    title->setObjectName(QStringLiteral("quorvalePanelTitle"));
    layout->addWidget(title);
    m_homeAccountLabel = new QLabel(tr("No account selected"), panel);
    m_homeAccountLabel->setObjectName(QStringLiteral("quorvalePanelSelected"));
    m_homeAccountLabel->setWordWrap(true);
    m_homeAccountLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(m_homeAccountLabel);
    // The cards trigger the existing action or grid button instead of repeating what it does, so
    // both routes behave alike.
    MainWindowHubs::addHubCard(this, panel, tr("Build your profile"), tr("A dedicated Fabric 1.21.11 setup, with your own mods and worlds."),
               tr("CREATE PROFILE"), [this] { ui->actionAddInstance->trigger(); });
    MainWindowHubs::addHubCard(this, panel, tr("Performance"), tr("Compare presets and install compatible optimization mods."), tr("OPEN BOOST"),
               [this] { clickRailButton(QStringLiteral("BOOST")); });
    MainWindowHubs::addHubCard(this, panel, tr("Player studio"), tr("Skins, poses and lighting. Your launcher preview, your style."), tr("EDIT PLAYER"),
               [this] { clickRailButton(QStringLiteral("SKINS")); });
    // Shows the selected instance's name, kept up to date by showSelection().
    m_selectionCaption = new QLabel(tr("None selected"), panel);
    m_selectionCaption->setObjectName(QStringLiteral("quorvalePanelCaption"));
    m_selectionCaption->setWordWrap(true);
    m_selectionCaption->setTextFormat(Qt::PlainText);
    layout->addWidget(m_selectionCaption);
    layout->addStretch(0);
    // On a short screen the rail gives way, so the page keeps LAUNCH GAME in
    // view: its gaps first, then it scrolls.
    Quorvale::Appearance::giveSpaceWhenShort(layout, 4);
    QScrollArea* rail = Quorvale::Appearance::fittingScrollArea(panel, m_homeDock);
    rail->setObjectName(QStringLiteral("quorvaleNewsRailScroll"));
    // Nothing scrolls sideways, so the width limits below have to leave room for the whole panel.
    rail->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Adds the vertical bar's width to the panel's minimum of 240. Without it, the bar would cover
    // or cut part of the panel as soon as it appears.
    rail->setMinimumWidth(panel->minimumWidth() + rail->verticalScrollBar()->sizeHint().width());
    rail->setMaximumWidth(panel->maximumWidth());
    panel->setAutoFillBackground(false);
    m_homeDock->setWidget(rail);
    return workspace;
}

// Uses click() so that everything connected to the button runs, from the page change to the active
// mark. A disabled button ignores it, and a text that no button has does nothing.
void MainWindowHome::clickRailButton(const QString& text)
{
    for (QToolButton* button : std::as_const(m_railButtons))
        if (button->text() == text)
            button->click();
}

void MainWindowHome::resetHomeDock()
{
    // Docks a floating panel again before it is given its place on the right.
    m_homeDock->setFloating(false);
    m_workspace->addDockWidget(Qt::RightDockWidgetArea, m_homeDock);
    // Brings the panel back if it was hidden, for instance by a restored layout.
    m_homeDock->show();
}

// Empty without a news checker, which updateNewsLabel() then shows as no news.
QList<NewsEntryPtr> MainWindowHome::newsEntries() const
{
    return m_newsChecker ? m_newsChecker->getNewsEntries() : QList<NewsEntryPtr>();
}

void MainWindowHome::updateNewsLabel()
{
    const QList<NewsEntryPtr> entries = newsEntries();
    // Loading is tested before the entries, because a reload can begin while earlier entries are
    // still held.
    if (m_newsChecker && m_newsChecker->isLoadingNews()) {
        m_newsButton->setText(tr("Loading news..."));
        m_newsButton->setEnabled(false);
        ui->actionMoreNews->setVisible(false);
    } else if (entries.isEmpty()) {
        m_newsButton->setText(tr("No news available."));
        m_newsButton->setEnabled(false);
        ui->actionMoreNews->setVisible(false);
    } else {
        // A copy, so doubling the "&" for the button does not alter the news entry itself.
        QString title = entries.first()->title;
        m_newsButton->setText(title.replace(QLatin1Char('&'), QStringLiteral("&&")));
        m_newsButton->setEnabled(true);
        ui->actionMoreNews->setVisible(true);
    }
}

void MainWindowHome::newsButtonClicked()
{
    if (WindowOpeners::available(m_services.ui.openers, &WindowOpeners::news))
        m_services.ui.openers->news(m_window);
}

void MainWindowHome::updatePlaytime()
{
    if (!m_services.playtimeSettings)
        return;
    const qint64 total = m_services.playtimeSettings->get(QStringLiteral("TotalPlayTime")).toLongLong();
    // With nothing recorded, the label keeps the "0s" text it was made with.
    if (total <= 0)
        return;
    // Without general settings this is false, and the duration may be given in days.
    const bool noDays = m_services.settings && m_services.settings->get(QStringLiteral("ShowGameTimeWithoutDays")).toBool();
    m_playtimeLabel->setText(tr("Total playtime: %1").arg(formatDuration(total, noDays)));
}

// The studio's TOOLS and Ctrl+K palette actions, on the window so the key
// works with the menu bar hidden; the TOOLS action is returned for the rail.
QAction* MainWindowHome::createStudioActions()
{
    // Shared by both actions; the flag chooses between the studio and its palette. Both handlers
    // below capture it by value, since this local is gone by the time they run.
    const auto openStudio = [this](bool palette) {
        Quorvale::FeatureStudioOpener* studio = m_services.featureStudio;
        if (!studio)
            return;
        MainWindowLibrary* library = m_window->library();
        // The cast gives null when nothing is selected or the instance is of another type, and the
        // studio is still opened with that null.
        studio->showFeatureStudio(m_window, dynamic_cast<MinecraftInstance*>(library->selectedInstance()), palette);
        // Tools change favourites, tags and covers: show them at once.
        library->refreshAfterTools();
    };
    auto* featureStudio = new QAction(tr("TOOLS"), m_window);
    featureStudio->setObjectName(QStringLiteral("actionFeatureStudio"));
    featureStudio->setToolTip(tr("Open the feature studio's tools."));
    featureStudio->setEnabled(m_services.featureStudio != nullptr);
    connect(featureStudio, &QAction::triggered, this, [openStudio] { openStudio(false); });
    m_window->addAction(featureStudio);
    // Ctrl+K belongs to the palette alone.
    auto* commandPalette = new QAction(tr("Command palette"), m_window);
    commandPalette->setObjectName(QStringLiteral("actionCommandPalette"));
    commandPalette->setToolTip(tr("Search the tools and open one."));
    commandPalette->setShortcut(QKeySequence(QStringLiteral("Ctrl+K")));
    commandPalette->setEnabled(m_services.featureStudio != nullptr);
    connect(commandPalette, &QAction::triggered, this, [openStudio] { openStudio(true); });
    m_window->addAction(commandPalette);
    return featureStudio;
}

// The downloads window for DOWNLOADS and Ctrl+J, on the window so the key
// works with the menu bar hidden; off when no downloads window is installed.
QAction* MainWindowHome::createDownloadsAction()
{
    auto* downloads = new QAction(tr("DOWNLOADS"), m_window);
    downloads->setObjectName(QStringLiteral("actionDownloadCenter"));
    downloads->setToolTip(tr("Open the download centre."));
    downloads->setShortcut(QKeySequence(QStringLiteral("Ctrl+J")));
    downloads->setEnabled(m_services.ui.downloadCenter != nullptr);
    // Tests the opener again, although the action is disabled without one, so the handler holds by
    // itself.
    connect(downloads, &QAction::triggered, this, [this] {
        if (DownloadCenterOpener* opener = m_services.ui.downloadCenter)
            opener->open(m_window);
    });
    m_window->addAction(downloads);
    return downloads;
}

// Builds the selected instance's servers screen afresh in the content stack,
// replacing one left from an earlier visit.
void MainWindowHome::showServersScreen()
{
    auto* instance = dynamic_cast<MinecraftInstance*>(m_window->library()->selectedInstance());
    QStackedWidget* stack = m_window->contentStack();
    // With no Minecraft instance selected, the page on show stays and an earlier servers screen is
    // not touched.
    if (!instance || !stack)
        return;
    // Looks among the stack's direct children alone, so a widget of the same name deeper inside a
    // page is not taken for the screen.
    if (auto* old = stack->findChild<QWidget*>(QStringLiteral("quorvaleServersScreen"), Qt::FindDirectChildrenOnly)) {
        stack->removeWidget(old);
        // A deleted widget is still found by name until the event loop runs.
        old->setObjectName(QString());
        old->deleteLater();
    }
    auto* screen = new QWidget(stack);
    screen->setObjectName(QStringLiteral("quorvaleServersScreen"));
    auto* layout = new QVBoxLayout(screen);
    auto* title = new QLabel(tr("SERVERS / %1").arg(instance->name()), screen);
    title->setObjectName(QStringLiteral("quorvaleSummaryTitle"));
    title->setTextFormat(Qt::PlainText);
    layout->addWidget(title);
    auto* page = new ServersPage(instance, { .launchHook = m_services.ui.launchHook }, screen);
    // A main window is a top-level window unless told otherwise.
    page->setWindowFlags(Qt::Widget);
    layout->addWidget(page, 1);
    // This screen holds the page by itself, so it does by hand what marks a page as the one on
    // show: the flag first, then opened().
    page->isCurrent = true;
    page->opened();
    // Appended at the end, so the fixed page numbers used by buildNavigation() do not shift.
    stack->addWidget(screen);
    stack->setCurrentWidget(screen);
    Quorvale::fadeIn(screen, 210);
}

void MainWindowHome::buildNewsBar()
{
    // Made without a parent; the tool bar takes it over in insertWidget(), which places it before
    // the "more news" action.
    m_newsButton = new QToolButton;
    m_newsButton->setObjectName(QStringLiteral("newsButton"));
    m_newsButton->setIcon(QIcon::fromTheme(QStringLiteral("news")));
    m_newsButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_newsButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_newsButton->setFocusPolicy(Qt::NoFocus);
    ui->newsToolBar->insertWidget(ui->actionMoreNews, m_newsButton);
    connect(m_newsButton, &QToolButton::clicked, this, &MainWindowHome::newsButtonClicked);
    // Without a network service there is no checker, and the bar stays at "No news available."
    if (m_services.network) {
        m_newsChecker = new NewsChecker(m_services.network, m_services.newsFeedUrl, { m_services.ui.net });
        connect(m_newsChecker, &NewsChecker::newsLoaded, this, &MainWindowHome::updateNewsLabel);
        // A failed load must not leave "Loading news..." for good.
        connect(m_newsChecker, &NewsChecker::newsLoadingFailed, this, &MainWindowHome::updateNewsLabel);
    }
    // Gives the button its first text. Nothing is loaded yet: that starts with reloadNews().
    updateNewsLabel();
}

void MainWindowHome::reloadNews()
{
    if (!m_newsChecker)
        return;
    m_newsChecker->reloadNews();
    // Called right after the start so the button says "Loading news..."; the checker's signals
    // call it again when the load ends or fails.
    updateNewsLabel();
}

// Makes the label with its zero text and returns it for the caller to place. updatePlaytime()
// writes to it, so this has to run first.
QLabel* MainWindowHome::buildPlaytimeLabel()
{
    m_playtimeLabel = new QLabel(tr("Total playtime: 0s"), m_window);
    return m_playtimeLabel;
}

// Shows the account in the masthead, on the home panel and on the hero's figure. Null means that
// no account is chosen and brings back the placeholder texts. It needs both buildMasthead() and
// buildHome() to have run.
void MainWindowHome::showAccount(const MinecraftAccountPtr& account)
{
    const QString profile = account ? account->profileName() : QString();
    m_profileName->setText(account ? profile : tr("SELECT ACCOUNT"));
    if (account)
        m_profileStatus->setText((account->isOffline() ? tr("LOCAL PROFILE") : tr("MICROSOFT PROFILE")) + tr("  •  FABRIC 1.21.11"));
    else
        m_profileStatus->setText(tr("SELECT AN ACCOUNT  •  FABRIC 1.21.11"));
    // With no account, or one that has no face yet, the logo is drawn instead, so the label is not
    // left with the face of the account shown before.
    QPixmap face = account ? AccountSkinWidget::facePixmap(m_services.shell, account, 32) : QPixmap();
    if (face.isNull())
        face = m_services.logo.pixmap(30, 30);
    m_profileFace->setPixmap(face);
    if (account)
        m_homeAccountLabel->setText(profile + (account->isOffline() ? tr("  •  LOCAL") : tr("  •  MICROSOFT")));
    else
        m_homeAccountLabel->setText(tr("No account selected"));
    // Null is passed on as well, so the figure learns that the account was taken away.
    if (m_heroSkin)
        m_heroSkin->setAccount(account);
}

void MainWindowHome::showSelection(const QModelIndex& current)
{
    // An invalid index means no selection. Otherwise the caption is the name the list displays.
    m_selectionCaption->setText(current.isValid() ? current.data(Qt::DisplayRole).toString() : tr("None selected"));
    Quorvale::fadeIn(m_selectionCaption, 160);
}

void MainWindowHome::showLaunchState(bool enabled, const QString& instanceName)
{
    m_launchHero->setLaunchEnabled(enabled);
    m_launchHero->setProfileHint(instanceName);
}

// Follows a selection made in the view. The row is one of the shared proxy model, and -1 leaves
// the picker with nothing chosen.
void MainWindowHome::setPickerRow(int row)
{
    if (m_profilePicker->currentIndex() != row)
        m_profilePicker->setCurrentIndex(row);
}

void MainWindowHome::setEditEnabled(bool enabled)
{
    m_editButton->setEnabled(enabled);
}

// A key of the "Appearance" store, registered with its default on first use.
QVariant MainWindowHome::appearanceValue(const QString& key, const QVariant& fallback) const
{
    // Without the store, the caller gets its fallback and nothing is registered or saved.
    SettingsObject* store = m_services.ui.stores ? m_services.ui.stores->store(QStringLiteral("Appearance")) : nullptr;
    return store ? store->getOrRegisterSetting(key, fallback)->get() : fallback;
}
