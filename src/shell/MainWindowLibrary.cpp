/*
 * Builds the instance library page and the instance tool bar, and keeps one selected instance in
 * step across the widgets that show it. The instance list feeds a sorting and filtering proxy, the
 * view shows the proxy, and a change of the view's current index runs instanceChanged, which
 * updates the actions, labels, launch menu, home page and stored id. With nothing usable selected,
 * selectionBad puts the same places back to their empty state. buildProxyModel has to run before
 * buildLibrary, and the status label and tool bar have to exist before the first selection,
 * because the selection handlers write to them without checking.
 */
#include "shell/MainWindowLibrary.h"

#include "core/settings/SettingsObject.h"
#include "instances/BaseInstance.h"
#include "instances/InstanceList.h"
#include "instances/InstanceServices.h"
#include "appearance/Motion.h"
#include "shell/MainWindowCommands.h"
#include "shell/MainWindowHome.h"
#include "shell/MainWindowHubs.h"
#include "shell/VeskMenu.h"
#include "ui/instance/LaunchMenuActions.h"
#include "ui/instanceview/InstanceProxyModel.h"
#include "ui/instanceview/InstanceView.h"
#include "ui/instanceview/ListViewDelegate.h"
#include "ui/themes/ThemeServices.h"
#include "instances/IconList.h"
#include "ui/widgets/EditableLabel.h"
#include "ui/widgets/WideBar.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// Picks this part's share of the frame's services. The openers, instance services and themes sit
// one level deeper, in the frame's ui group, and are lifted out here.
MainWindowLibrary::Services MainWindowLibrary::servicesFrom(const MainWindow::Services& s)
{
    return {
        .settings = s.settings,
        .instances = s.instances,
        .icons = s.icons,
        .launch = s.launch,
        .instanceTools = s.instanceTools,
        .openers = s.ui.openers,
        .instanceServices = s.ui.instances,
        .themes = s.ui.themes,
    };
}

// Makes no widgets; the build methods do that later. The window becomes the QObject parent and so
// deletes this object, and its ui pointer is taken here, so it must be set before this runs.
MainWindowLibrary::MainWindowLibrary(MainWindow* window, Services services)
    : QObject(window), m_window(window), ui(window->ui), m_services(std::move(services))
{
}

// With no instance list the proxy stays without a source and has zero rows, so the view can still
// be built on it.
void MainWindowLibrary::buildProxyModel()
{
    m_proxyModel = new InstanceProxyModel({ m_services.instanceServices }, m_window);
    if (m_services.instances)
        m_proxyModel->setSourceModel(m_services.instances);
    // A sort filter proxy keeps the source order until sort() names a column. This call switches
    // sorting on.
    m_proxyModel->sort(0, Qt::AscendingOrder);
}

QLabel* MainWindowLibrary::buildStatusLabel()
{
    m_statusLabel = new QLabel(tr("No instance selected"), m_window);
    // Status text comes from the instance, so it is shown literally; with the label's default
    // format, text that looks like markup would be rendered as rich text.
    m_statusLabel->setTextFormat(Qt::PlainText);
    return m_statusLabel;
}

void MainWindowLibrary::buildInstanceToolBar()
{
    WideBar* bar = ui->instanceToolBar;
    bar->setMinimumWidth(140);
    auto* panel = new QWidget(m_window);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(2, 0, 2, 0);
    m_changeIconButton = new QToolButton(panel);
    m_changeIconButton->setObjectName(QStringLiteral("changeIconButton"));
    // Uses the minimum width set above, so the icon area is 140 by 80. Setting the bar's width
    // after this line would leave the icon at the old width.
    m_changeIconButton->setIconSize(QSize(bar->minimumWidth(), 80));
    m_changeIconButton->setAutoRaise(true);
    m_changeIconButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_changeIconButton, &QToolButton::clicked, m_window->commands(), &MainWindowCommands::changeIcon);
    panelLayout->addWidget(m_changeIconButton);
    m_nameLabel = new EditableLabel(panel);
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_nameLabel->setText(tr("No Instance Selected"));
    // Renames through the list model, with a row of the source list and not of the sorted proxy.
    // The old name is read before setData, since afterwards name() gives the new one, and
    // instanceRenamed runs only when the model took the edit. The label is then set from the
    // instance, so a refused edit goes back to the real name. The selection is read again there
    // because handlers of the change have run in between.
    connect(m_nameLabel, &EditableLabel::textChanged, this, [this](const QString& name) {
        BaseInstance* instance = m_selectedInstance;
        if (!instance || !m_services.instances)
            return;
        const QString oldName = instance->name();
        const QModelIndex row = m_services.instances->index(m_services.instances->getInstIndex(instance), 0);
        if (m_services.instances->setData(row, name, Qt::EditRole))
            m_window->commands()->instanceRenamed(oldName, instance->name());
        if (m_selectedInstance)
            m_nameLabel->setText(m_selectedInstance->name());
    });
    panelLayout->addWidget(m_nameLabel);
    // Needs m_changeIconButton, which it writes to, and gives iconUpdated a key to compare with
    // before anything is selected.
    setCurrentIcon(QStringLiteral("default"));
    // The launch action serves as the anchor for the panel and the separator, so both go in before
    // that action is taken out and added again further down.
    m_namePanelAction = bar->insertWidgetBefore(ui->actionLaunchInstance, panel);
    bar->insertSeparator(ui->actionLaunchInstance);
    // Found by position, as the bar's second entry. instanceToolBarOrientationChanged looks for
    // this item to know where the rename and icon actions go.
    m_namePanelSeparator = bar->barEntries().size() > 1 ? bar->barEntries().at(1).itemAction : nullptr;
    connect(bar, &QToolBar::orientationChanged, this, &MainWindowLibrary::instanceToolBarOrientationChanged);

    m_window->hubs()->buildPresetActions();

    ui->actionLaunchInstance->setText(tr("PLAY"));
    bar->setAllowedAreas(Qt::BottomToolBarArea);
    m_window->addToolBar(Qt::BottomToolBarArea, bar);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    auto* more = new VeskMenu(bar);
    for (QAction* action : { ui->actionRenameInstance, ui->actionChangeInstIcon, ui->actionChangeInstGroup, ui->actionViewSelectedInstFolder,
                             ui->actionExportInstance, ui->actionCopyInstance, ui->actionDeleteInstance, ui->actionCreateInstanceShortcut }) {
        // The actions move from the bar into the menu but stay the same objects, so switching one
        // on or off in setInstanceActionsEnabled shows here and in the context menu alike.
        bar->removeAction(action);
        more->addAction(action);
    }
    auto* moreAction = new QAction(tr("MORE  ▾"), m_window);
    moreAction->setProperty("quorvalePopupOnly", true);
    moreAction->setMenu(more);
    auto* launchOptions = new VeskMenu(m_window);
    launchOptions->setTitle(tr("Launch options"));
    ui->actionLaunchInstance->setMenu(launchOptions);
    more->addSeparator();
    // The launch action owns its menu; this entry shows the same choices.
    auto* launchEntry = new VeskMenu(more);
    launchEntry->setTitle(tr("Launch options"));
    // Filled each time it opens, because updateLaunchButton clears and refills the launch menu
    // whenever the selection changes. Entries copied once, here, would be missing or out of date;
    // at this point the launch menu is still empty.
    connect(launchEntry, &QMenu::aboutToShow, this, [this, launchEntry] {
        launchEntry->clear();
        if (QMenu* options = ui->actionLaunchInstance->menu())
            launchEntry->addActions(options->actions());
    });
    more->addMenu(launchEntry);
    more->addSeparator();
    QAction* studio = more->addAction(tr("Instance studio / backups / benchmarks"));
    // Depends on the service alone and not on the selection, so the service can be called with a
    // null instance when nothing is selected.
    studio->setEnabled(static_cast<bool>(m_services.instanceTools));
    connect(studio, &QAction::triggered, this, [this] {
        if (m_services.instanceTools)
            m_services.instanceTools(m_window, m_selectedInstance, QString());
    });
    // Also a window key, so it works while the tool bar is hidden.
    studio->setObjectName(QStringLiteral("actionInstanceStudio"));
    studio->setShortcut(QKeySequence(QStringLiteral("Ctrl+B")));
    m_window->addAction(studio);
    // Its button pops the menu at once: the action is marked "quorvalePopupOnly".
    bar->addAction(moreAction);

    // Takes out stop and play and adds them again behind an expanding spacer, which pushes them to
    // the far end of the bar with play last.
    bar->removeAction(ui->actionLaunchInstance);
    bar->removeAction(ui->actionKillInstance);
    auto* spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->QToolBar::addWidget(spacer);
    bar->addAction(ui->actionKillInstance);
    ui->actionLaunchInstance->setProperty("quorvaleDirectLaunch", true);
    bar->addAction(ui->actionLaunchInstance);
    QAction* playItem = nullptr;
    // The bar pairs each source action with an item action of its own, and the button belongs to
    // the item. Hence the search for the pair before widgetForAction is asked; with no match the
    // cast gives null and the styling is skipped.
    for (const WideBar::BarEntry& entry : bar->barEntries())
        if (entry.sourceAction == ui->actionLaunchInstance)
            playItem = entry.itemAction;
    if (auto* play = qobject_cast<QToolButton*>(bar->widgetForAction(playItem))) {
        play->setObjectName(QStringLiteral("quorvalePlayButton"));
        play->setMinimumSize(160, 47);
    }

    // The finished bar is taken out of the window's layout and hidden, not deleted. Its actions go
    // on serving the menus, the home page and the shortcuts.
    m_window->removeToolBar(bar);
    bar->hide();
}

// Returns the page for the caller to place. The proxy must exist, and so must the window's
// commands object, which is connected to directly below.
QWidget* MainWindowLibrary::buildLibrary()
{
    auto* library = new QFrame(m_window->contentStack());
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
    connect(import, &QPushButton::clicked, this, [this] { m_window->commands()->addInstance(QString(), {}, QStringLiteral("import")); });
    row->addWidget(import);
    layout->addLayout(row, 0);

    m_view = new InstanceView({ m_services.instanceServices, m_services.themes }, library);
    m_view->setObjectName(QStringLiteral("quorvaleInstanceView"));
    m_view->setPaintCat(false);
    m_view->setListMode(false);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* delegate = new ListViewDelegate(m_window);
    delegate->cardMode = true;
    m_view->setItemDelegate(delegate);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_view->setAccessibleName(tr("Instances"));
    if (m_services.instances) {
        InstanceList* instances = m_services.instances;
        // The instance list holds the collapsed state of the groups: the view asks for it here and
        // reports changes through groupStateChanged below. The callback is set before the model,
        // so it is in place when the view first lays out its groups.
        m_view->groupCollapsedCallback = [instances](const QString& group) { return instances->isGroupCollapsed(group); };
    }
    m_view->setModel(m_proxyModel);
    layout->addWidget(m_view, 1);

    if (m_services.instances)
        connect(m_view, &InstanceView::groupStateChanged, m_services.instances, &InstanceList::on_GroupStateChanged);
    // The search text is matched as a fixed string, so characters such as * or . have no special
    // meaning.
    connect(search, &QLineEdit::textChanged, m_proxyModel, &QSortFilterProxyModel::setFilterFixedString);
    // setModel gives the view a new selection model, so these connections have to follow it. Slots
    // run in the order they were connected: instanceChanged updates the selected instance first,
    // and the home page is told afterwards.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, &MainWindowLibrary::instanceChanged);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { m_window->home()->showSelection(current); });
    m_view->installEventFilter(m_window);
    connect(m_view, &QWidget::customContextMenuRequested, this, &MainWindowLibrary::showInstanceContextMenu);
    connect(m_view, &QAbstractItemView::activated, this, &MainWindowLibrary::instanceActivated);
    // Play on a tile selects it first. instanceChanged runs within setCurrentIndex and sets the
    // launch action for that instance, and trigger() does nothing on a disabled action, so a tile
    // whose instance is already running is not started again.
    connect(m_view, &InstanceView::playRequested, this, [this](const QModelIndex& index) {
        if (m_view->currentIndex() != index)
            m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        ui->actionLaunchInstance->trigger();
    });
    connect(delegate, &ListViewDelegate::textChanged, m_window->commands(), &MainWindowCommands::instanceRenamed);
    // Queued, so the drop event is finished before the URLs are processed from the event loop.
    connect(m_view, &InstanceView::droppedURLs, m_window, &MainWindow::processURLs, Qt::QueuedConnection);
    connect(m_proxyModel, &QAbstractItemModel::dataChanged, this, &MainWindowLibrary::instanceDataChanged);
    return library;
}

// Switches the actions that need a selected instance. Launch and kill are left out, since they
// depend on the running state and are set by updateInstanceState and selectionBad. The loop gives
// each action the plain value, and the lines after it narrow that for actions that need an opener:
// with enabled true and no export window, export goes on and then off again.
void MainWindowLibrary::setInstanceActionsEnabled(bool enabled)
{
    for (QAction* action : { ui->actionEditInstance, ui->actionChangeInstGroup, ui->actionViewSelectedInstFolder, ui->actionExportInstance,
                             ui->actionDeleteInstance, ui->actionCopyInstance, ui->actionCreateInstanceShortcut, ui->actionRenameInstance,
                             ui->actionChangeInstIcon })
        action->setEnabled(enabled);
    // An entry with no window behind it stays off.
    ui->actionEditInstance->setEnabled(enabled && WindowOpeners::available(m_services.openers, &WindowOpeners::instanceWindow));
    ui->actionCopyInstance->setEnabled(enabled && WindowOpeners::available(m_services.openers, &WindowOpeners::copyInstance));
    ui->actionExportInstance->setEnabled(enabled && WindowOpeners::available(m_services.openers, &WindowOpeners::exportInstance));
    ui->actionCreateInstanceShortcut->setEnabled(enabled && WindowOpeners::available(m_services.openers, &WindowOpeners::createShortcut));
    // Creating an instance needs no selection, so enabled plays no part here.
    ui->actionAddInstance->setEnabled(WindowOpeners::available(m_services.openers, &WindowOpeners::newInstance));
    // Reads the action's final state, so it has to come after the opener check above.
    m_window->home()->setEditEnabled(ui->actionEditInstance->isEnabled());
    ui->instanceToolBar->setEnabled(enabled);
}

// Remembers the choice in the settings, where selectionBad looks for an instance to restore. An
// empty id means none.
void MainWindowLibrary::storeSelected(const QString& id)
{
    if (m_services.settings)
        m_services.settings->set(QStringLiteral("SelectedInstance"), id);
}

// Makes current the selected instance, or clears the selection when the index is invalid or its id
// is not in the list. The previous index is ignored, which lets the refresh methods call this
// directly with whatever they have.
void MainWindowLibrary::instanceChanged(const QModelIndex& current, const QModelIndex&)
{
    if (!current.isValid()) {
        // Emptied before selectionBad, which would otherwise find the old id and try to select
        // that instance again.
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
    // Needed even when the same instance comes back, as it does from refreshCurrentInstance.
    // Without it each call would add another connection: one status change would leave two, the
    // next would run the slot twice and leave four. Connections that other objects have to the
    // instance are untouched.
    if (m_selectedInstance)
        disconnect(m_selectedInstance, nullptr, this, nullptr);
    m_selectedInstance = instance;
    connect(instance, &BaseInstance::runningStatusChanged, this, &MainWindowLibrary::refreshCurrentInstance);
    connect(instance, &BaseInstance::profilerChanged, this, &MainWindowLibrary::refreshCurrentInstance);
    setInstanceActionsEnabled(true);
    m_nameLabel->setText(instance->name());
    setCurrentIcon(instance->iconKey());
    updateInstanceState();
    updateLaunchButton();
    // A row of the proxy, so it counts in sorted and filtered order and not in the order of the
    // instance list.
    m_window->home()->setPickerRow(current.row());
    storeSelected(id);
}

// Refreshes just what follows the running state, without rebuilding the menu or storing the id.
// Launch needs canLaunch() and a stopped instance, and kill needs a running one, so the two are
// not enabled together; a stopped instance that cannot launch has both off.
void MainWindowLibrary::updateInstanceState()
{
    BaseInstance* instance = m_selectedInstance;
    if (!instance)
        return;
    const bool running = instance->isRunning();
    ui->actionLaunchInstance->setEnabled(instance->canLaunch() && !running);
    ui->actionKillInstance->setEnabled(running);
    m_window->home()->showLaunchState(instance->canLaunch() && !running, instance->name());
    m_window->hubs()->setHint(tr("SELECTED INSTANCE  /  %1").arg(instance->name()));
    m_statusLabel->setText(instance->statusText());
}

// Both the changed range and the view's current index belong to the proxy, so they can be
// compared. A change of rows 2 to 5 refreshes when row 3 is current and is ignored when row 7 is.
void MainWindowLibrary::instanceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    const QModelIndex current = m_view->currentIndex();
    if (current.isValid() && QItemSelection(topLeft, bottomRight).contains(current))
        updateInstanceState();
}

// Puts every place that shows the selection back to its empty state, then tries the stored id.
// instanceChanged and clearSelection empty that id first; a caller that leaves it in place gets
// its instance selected again if the list still has it.
void MainWindowLibrary::selectionBad()
{
    if (m_selectedInstance)
        disconnect(m_selectedInstance, nullptr, this, nullptr);
    m_selectedInstance = nullptr;
    setInstanceActionsEnabled(false);
    ui->actionLaunchInstance->setEnabled(false);
    ui->actionKillInstance->setEnabled(false);
    m_window->home()->showLaunchState(false, QString());
    m_window->hubs()->setHint(tr("Select an instance on Home or Instances"));
    m_window->home()->setPickerRow(-1);
    m_statusLabel->setText(tr("No instance selected"));
    m_window->statusBar()->clearMessage();
    updateLaunchButton();
    m_nameLabel->setText(tr("No Instance Selected"));
    setCurrentIcon(QStringLiteral("default"));
    // Has to come last: selecting runs instanceChanged, which fills in what the lines above have
    // just cleared.
    const QString stored = m_services.settings ? m_services.settings->get(QStringLiteral("SelectedInstance")).toString() : QString();
    if (!stored.isEmpty())
        setSelectedInstanceById(stored);
}

// An empty or unknown id leaves the selection as it is.
void MainWindowLibrary::setSelectedInstanceById(const QString& id)
{
    if (id.isEmpty() || !m_services.instances)
        return;
    const QModelIndex source = m_services.instances->getInstanceIndexById(id);
    if (!source.isValid())
        return;
    // The view works on the proxy, so the list's index must be translated before the selection
    // model can use it.
    const QModelIndex index = m_proxyModel->mapFromSource(source);
    m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    // Asked for explicitly, since selecting the index that is already current sends no change
    // signal.
    m_window->home()->updatePlaytime();
}

void MainWindowLibrary::showInstanceContextMenu(const QPoint& pos)
{
    // A new menu is made for each request and popup() returns at once, so it lives on the heap and
    // deletes itself on closing. Without that, menus would pile up as children of the window. The
    // shared actions belong elsewhere and outlive it.
    auto* menu = new VeskMenu(m_window);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QModelIndex index = m_view->indexAt(pos);
    if (index.isValid()) {
        // The shared actions work on the selected instance, so the tile under the pointer has to
        // become that first.
        m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        menu->addAction(ui->actionLaunchInstance);
        menu->addAction(ui->actionEditInstance);
        QAction* mods = menu->addAction(tr("MANAGE FABRIC MODS"));
        mods->setEnabled(WindowOpeners::available(m_services.openers, &WindowOpeners::instanceWindow));
        // The selection is checked again on the click, because it can change while the menu is
        // open.
        connect(mods, &QAction::triggered, this, [this] {
            if (m_selectedInstance && WindowOpeners::available(m_services.openers, &WindowOpeners::instanceWindow))
                m_services.openers->instanceWindow(m_selectedInstance, QStringLiteral("mods"));
        });
        menu->addSeparator();
        menu->addAction(ui->actionRenameInstance);
        menu->addAction(ui->actionChangeInstIcon);
        menu->addAction(ui->actionCopyInstance);
        // Export sits with the other commands, not only in the hidden menu bar.
        menu->addAction(ui->actionExportInstance);
        menu->addAction(ui->actionViewSelectedInstFolder);
        menu->addSeparator();
        menu->addAction(ui->actionDeleteInstance);
    } else {
        const QString group = m_view->groupNameAt(pos);
        QAction* create = menu->addAction(tr("NEW FABRIC INSTANCE"));
        create->setToolTip(ui->actionAddInstance->toolTip());
        create->setEnabled(WindowOpeners::available(m_services.openers, &WindowOpeners::newInstance));
        // The group under the pointer travels in the action's data. On empty space outside a group
        // nothing is attached, and the rename and delete entries are left out too.
        if (!group.isEmpty())
            create->setData(QVariantMap{ { QStringLiteral("group"), group } });
        MainWindowCommands* commands = m_window->commands();
        connect(create, &QAction::triggered, commands, &MainWindowCommands::addInstanceFromAction);
        QAction* explore = menu->addAction(tr("EXPLORE MODPACKS"));
        connect(explore, &QAction::triggered, commands, [commands] { commands->addInstance(QString(), {}, QStringLiteral("modrinth")); });
        QAction* import = menu->addAction(tr("IMPORT A MODPACK"));
        connect(import, &QAction::triggered, commands, [commands] { commands->addInstance(QString(), {}, QStringLiteral("import")); });
        explore->setEnabled(create->isEnabled());
        import->setEnabled(create->isEnabled());
        if (!group.isEmpty()) {
            menu->addSeparator();
            // The group name is captured by value, as the menu is still open after this method has
            // returned.
            connect(menu->addAction(tr("RENAME GROUP")), &QAction::triggered, commands, [commands, group] { commands->renameGroup(group); });
            connect(menu->addAction(tr("DELETE GROUP")), &QAction::triggered, commands, [commands, group] { commands->deleteGroup(group); });
        }
    }
    // Scroll areas report the request in viewport coordinates, so the position is mapped from the
    // viewport and not from the view.
    menu->popup(m_view->viewport()->mapToGlobal(pos));
}

// A vertical bar shows the panel with the icon and name; a horizontal one hides it and offers the
// rename and icon actions in its place. Both are removed first, so a repeated call does not add
// them twice.
void MainWindowLibrary::instanceToolBarOrientationChanged(Qt::Orientation orientation)
{
    WideBar* bar = ui->instanceToolBar;
    bar->removeAction(ui->actionRenameInstance);
    bar->removeAction(ui->actionChangeInstIcon);
    if (orientation == Qt::Vertical) {
        m_namePanelAction->setVisible(true);
    } else {
        m_namePanelAction->setVisible(false);
        for (const WideBar::BarEntry& entry : bar->barEntries())
            if (entry.itemAction == m_namePanelSeparator) {
                // Inserting changes the list of entries being walked, so the loop must stop right
                // after the two insertions.
                bar->insertActionBefore(entry.sourceAction, ui->actionRenameInstance);
                bar->insertActionBefore(entry.sourceAction, ui->actionChangeInstIcon);
                break;
            }
    }
    bar->resize(0, 0);
}

// Runs when the selected instance's running status or profiler changes, and goes through
// instanceChanged so that the launch menu is rebuilt as well. The current index is read after
// invalidate(), because sorting again can move its row.
void MainWindowLibrary::refreshCurrentInstance()
{
    m_proxyModel->invalidate();
    m_view->viewport()->update();
    const QModelIndex current = m_view->selectionModel()->currentIndex();
    instanceChanged(current, current);
}

void MainWindowLibrary::iconUpdated(const QString& key)
{
    if (key == m_currentIconKey)
        setCurrentIcon(key);
}

void MainWindowLibrary::instanceSelectRequest(const QString& id)
{
    if (!id.isEmpty())
        setSelectedInstanceById(id);
}

// Works on the activated index rather than the selection. With EditInstanceOnDoubleClick off, or
// no settings at all, the instance is launched, and nothing happens if there is no launch service;
// with it on, the instance is edited.
void MainWindowLibrary::instanceActivated(const QModelIndex& index)
{
    if (!index.isValid() || !m_services.instances)
        return;
    BaseInstance* instance = m_services.instances->getInstanceById(index.data(InstanceList::InstanceIdRole).toString());
    if (!instance)
        return;
    if (!(m_services.settings && m_services.settings->get(QStringLiteral("EditInstanceOnDoubleClick")).toBool())) {
        if (m_services.launch)
            m_services.launch(instance);
        return;
    }
    m_window->commands()->editInstance(instance);
}

void MainWindowLibrary::setCurrentIcon(const QString& key)
{
    // Kept even when there is no icon list or the icon is empty, so that iconUpdated can match the
    // key once an icon for it arrives.
    m_currentIconKey = key;
    const QIcon icon = m_services.icons ? m_services.icons->getIcon(key) : QIcon();
    ui->actionChangeInstIcon->setIcon(icon);
    m_changeIconButton->setIcon(icon);
}

// Reuses the menu already attached to the launch action and makes one if there is none. With
// nothing selected it is left empty.
void MainWindowLibrary::updateLaunchButton()
{
    QMenu* menu = ui->actionLaunchInstance->menu();
    if (menu) {
        menu->clear();
    } else {
        menu = new VeskMenu(m_window);
        ui->actionLaunchInstance->setMenu(menu);
    }
    if (m_selectedInstance)
        populateLaunchMenu(menu, m_selectedInstance);
}

void MainWindowLibrary::clearSelection()
{
    storeSelected(QString());
    m_view->selectionModel()->clearCurrentIndex();
    // Called directly as well, because clearCurrentIndex sends no signal when nothing was current.
    // When a signal does come, the reset runs twice with the same result.
    selectionBad();
}

void MainWindowLibrary::refreshAfterTools()
{
    // Does nothing until the proxy and the view have been built.
    if (!m_proxyModel || !m_view)
        return;
    m_proxyModel->invalidate();
    m_proxyModel->sort(0, Qt::AscendingOrder);
    m_view->viewport()->update();
    instanceChanged(m_view->currentIndex(), QModelIndex());
}

// Sorts again without reading the selection anew, unlike refreshAfterTools.
void MainWindowLibrary::resort()
{
    m_proxyModel->invalidate();
    m_proxyModel->sort(0, Qt::AscendingOrder);
}

// Texts set through tr() do not follow a language change by themselves. A selected instance's name
// is not translated, so the name label is rewritten just for the empty state.
void MainWindowLibrary::retranslate()
{
    if (m_selectedInstance) {
        m_statusLabel->setText(m_selectedInstance->statusText());
    } else {
        m_statusLabel->setText(tr("No instance selected"));
        m_nameLabel->setText(tr("No Instance Selected"));
    }
}

// Copies the action's tool tip, so it has to run after the action itself has been retranslated.
void MainWindowLibrary::retranslateIconButton()
{
    m_changeIconButton->setToolTip(ui->actionChangeInstIcon->toolTip());
}

// Returns true for a key it has dealt with, so the view should not see it, and false for
// everything else. The focus case also ends in false, leaving the view to handle the focus itself.
bool MainWindowLibrary::viewEvent(QEvent* event)
{
    // Reached by the keyboard with nothing chosen: the first tile becomes the
    // selected instance, so F2, Backspace and Enter act on it.
    if (event->type() == QEvent::FocusIn && static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason
        && !m_view->currentIndex().isValid() && m_proxyModel && m_proxyModel->rowCount() > 0) {
        // Looks for the tile nearest the top left on screen, since proxy order need not match the
        // layout. Tiles with an empty rectangle are skipped. With rows 0, 1 and 2 at left 200 top
        // 40, left 10 top 40 and left 10 top 160, row 1 replaces row 0 on the smaller left, and
        // row 2 loses on its larger top.
        QModelIndex first;
        for (int row = 0; row < m_proxyModel->rowCount(); ++row) {
            const QModelIndex index = m_proxyModel->index(row, 0);
            const QRect at = m_view->visualRect(index);
            if (at.isEmpty())
                continue;
            const QRect best = first.isValid() ? m_view->visualRect(first) : QRect();
            if (!first.isValid() || at.top() < best.top() || (at.top() == best.top() && at.left() < best.left()))
                first = index;
        }
        if (first.isValid())
            m_view->selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect);
    }
    if (event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_F2:
                if (m_selectedInstance)
                    m_view->edit(m_view->currentIndex());
                // The key counts as handled even with nothing selected, so F2 does not reach the
                // view in that case.
                return true;
            case Qt::Key_F5:
                if (m_services.instances)
                    m_services.instances->loadList();
                return true;
            case Qt::Key_Delete:
                m_window->commands()->deleteSelected();
                return true;
            default:
                break;
        }
    }
    return false;
}
