#include "shell/MainWindow.h"

#include "core/settings/SettingsObject.h"
#include "instances/BaseInstance.h"
#include "instances/InstanceList.h"
#include "instances/InstanceServices.h"
#include "appearance/Motion.h"
#include "shell/LaunchHero.h"
#include "shell/VeskMenu.h"
#include "ui/WindowOpeners.h"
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

void MainWindow::buildInstanceToolBar()
{
    WideBar* bar = ui->instanceToolBar;
    bar->setMinimumWidth(140);
    auto* panel = new QWidget(this);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(2, 0, 2, 0);
    m_changeIconButton = new QToolButton(panel);
    m_changeIconButton->setObjectName(QStringLiteral("changeIconButton"));
    m_changeIconButton->setIconSize(QSize(bar->minimumWidth(), 80));
    m_changeIconButton->setAutoRaise(true);
    m_changeIconButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_changeIconButton, &QToolButton::clicked, this, &MainWindow::on_actionChangeInstIcon_triggered);
    panelLayout->addWidget(m_changeIconButton);
    m_nameLabel = new EditableLabel(panel);
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_nameLabel->setText(tr("No Instance Selected"));
    connect(m_nameLabel, &EditableLabel::textChanged, this, [this](const QString& name) {
        BaseInstance* instance = m_selectedInstance;
        if (!instance || !m_services.instances)
            return;
        const QString oldName = instance->name();
        const QModelIndex row = m_services.instances->index(m_services.instances->getInstIndex(instance), 0);
        if (m_services.instances->setData(row, name, Qt::EditRole))
            instanceRenamed(oldName, instance->name());
        if (m_selectedInstance)
            m_nameLabel->setText(m_selectedInstance->name());
    });
    panelLayout->addWidget(m_nameLabel);
    setCurrentIcon(QStringLiteral("default"));
    m_namePanelAction = bar->insertWidgetBefore(ui->actionLaunchInstance, panel);
    bar->insertSeparator(ui->actionLaunchInstance);
    m_namePanelSeparator = bar->barEntries().size() > 1 ? bar->barEntries().at(1).itemAction : nullptr;
    connect(bar, &QToolBar::orientationChanged, this, &MainWindow::instanceToolBarOrientationChanged);

    auto* presets = new VeskMenu(this);
    presets->setTitle(tr("FPS preset"));
    const QStringList presetNames = { tr("Balanced"), tr("Competitive"), tr("Extreme") };
    for (int preset = 0; preset < presetNames.size(); ++preset) {
        QAction* action = presets->addAction(presetNames.at(preset));
        connect(action, &QAction::triggered, this, [this, preset] { applyFpsPreset(preset); });
        m_presetActions.append(action);
    }

    ui->actionLaunchInstance->setText(tr("PLAY"));
    bar->setAllowedAreas(Qt::BottomToolBarArea);
    addToolBar(Qt::BottomToolBarArea, bar);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    auto* more = new VeskMenu(bar);
    for (QAction* action : { ui->actionRenameInstance, ui->actionChangeInstIcon, ui->actionChangeInstGroup, ui->actionViewSelectedInstFolder,
                             ui->actionExportInstance, ui->actionCopyInstance, ui->actionDeleteInstance, ui->actionCreateInstanceShortcut }) {
        bar->removeAction(action);
        more->addAction(action);
    }
    auto* moreAction = new QAction(tr("MORE  ▾"), this);
    moreAction->setProperty("quorvalePopupOnly", true);
    moreAction->setMenu(more);
    auto* launchOptions = new VeskMenu(this);
    launchOptions->setTitle(tr("Launch options"));
    ui->actionLaunchInstance->setMenu(launchOptions);
    more->addSeparator();
    // The launch action owns its menu; this entry shows the same choices.
    auto* launchEntry = new VeskMenu(more);
    launchEntry->setTitle(tr("Launch options"));
    connect(launchEntry, &QMenu::aboutToShow, this, [this, launchEntry] {
        launchEntry->clear();
        if (QMenu* options = ui->actionLaunchInstance->menu())
            launchEntry->addActions(options->actions());
    });
    more->addMenu(launchEntry);
    more->addSeparator();
    QAction* studio = more->addAction(tr("Instance studio / backups / benchmarks"));
    studio->setEnabled(static_cast<bool>(m_services.instanceTools));
    connect(studio, &QAction::triggered, this, [this] {
        if (m_services.instanceTools)
            m_services.instanceTools(this, m_selectedInstance, QString());
    });
    // Also a window key, so it works while the tool bar is hidden.
    studio->setObjectName(QStringLiteral("actionInstanceStudio"));
    studio->setShortcut(QKeySequence(QStringLiteral("Ctrl+B")));
    addAction(studio);
    // Its button pops the menu at once: the action is marked "quorvalePopupOnly".
    bar->addAction(moreAction);

    bar->removeAction(ui->actionLaunchInstance);
    bar->removeAction(ui->actionKillInstance);
    auto* spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->QToolBar::addWidget(spacer);
    bar->addAction(ui->actionKillInstance);
    ui->actionLaunchInstance->setProperty("quorvaleDirectLaunch", true);
    bar->addAction(ui->actionLaunchInstance);
    QAction* playItem = nullptr;
    for (const WideBar::BarEntry& entry : bar->barEntries())
        if (entry.sourceAction == ui->actionLaunchInstance)
            playItem = entry.itemAction;
    if (auto* play = qobject_cast<QToolButton*>(bar->widgetForAction(playItem))) {
        play->setObjectName(QStringLiteral("quorvalePlayButton"));
        play->setMinimumSize(160, 47);
    }

    removeToolBar(bar);
    bar->hide();
}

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

    view = new InstanceView({ InstanceServices::get(), ThemeServices::get() }, library);
    view->setObjectName(QStringLiteral("quorvaleInstanceView"));
    view->setPaintCat(false);
    view->setListMode(false);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* delegate = new ListViewDelegate(this);
    delegate->cardMode = true;
    view->setItemDelegate(delegate);
    view->setFrameShape(QFrame::NoFrame);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    view->setAccessibleName(tr("Instances"));
    if (m_services.instances) {
        InstanceList* instances = m_services.instances;
        view->groupCollapsedCallback = [instances](const QString& group) { return instances->isGroupCollapsed(group); };
    }
    view->setModel(proxymodel);
    layout->addWidget(view, 1);

    if (m_services.instances)
        connect(view, &InstanceView::groupStateChanged, m_services.instances, &InstanceList::on_GroupStateChanged);
    connect(search, &QLineEdit::textChanged, proxymodel, &QSortFilterProxyModel::setFilterFixedString);
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this, &MainWindow::instanceChanged);
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        m_selectionCaption->setText(current.isValid() ? current.data(Qt::DisplayRole).toString() : tr("None selected"));
        Quorvale::fadeIn(m_selectionCaption, 160);
    });
    view->installEventFilter(this);
    connect(view, &QWidget::customContextMenuRequested, this, &MainWindow::showInstanceContextMenu);
    connect(view, &QAbstractItemView::activated, this, &MainWindow::instanceActivated);
    connect(view, &InstanceView::playRequested, this, [this](const QModelIndex& index) {
        if (view->currentIndex() != index)
            view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        ui->actionLaunchInstance->trigger();
    });
    connect(delegate, &ListViewDelegate::textChanged, this, &MainWindow::instanceRenamed);
    connect(view, &InstanceView::droppedURLs, this, &MainWindow::processURLs, Qt::QueuedConnection);
    connect(proxymodel, &QAbstractItemModel::dataChanged, this, &MainWindow::instanceDataChanged);
    return library;
}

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

void MainWindow::instanceChanged(const QModelIndex& current, const QModelIndex&)
{
    if (!current.isValid()) {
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
    if (m_selectedInstance)
        disconnect(m_selectedInstance, nullptr, this, nullptr);
    m_selectedInstance = instance;
    connect(instance, &BaseInstance::runningStatusChanged, this, &MainWindow::refreshCurrentInstance);
    connect(instance, &BaseInstance::profilerChanged, this, &MainWindow::refreshCurrentInstance);
    setInstanceActionsEnabled(true);
    m_nameLabel->setText(instance->name());
    setCurrentIcon(instance->iconKey());
    updateInstanceState();
    updateLaunchButton();
    if (m_profilePicker->currentIndex() != current.row())
        m_profilePicker->setCurrentIndex(current.row());
    storeSelected(id);
}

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

void MainWindow::instanceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    const QModelIndex current = view->currentIndex();
    if (current.isValid() && QItemSelection(topLeft, bottomRight).contains(current))
        updateInstanceState();
}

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
    updateLaunchButton();
    m_nameLabel->setText(tr("No Instance Selected"));
    setCurrentIcon(QStringLiteral("default"));
    const QString stored = m_services.settings ? m_services.settings->get(QStringLiteral("SelectedInstance")).toString() : QString();
    if (!stored.isEmpty())
        setSelectedInstanceById(stored);
}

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

void MainWindow::showInstanceContextMenu(const QPoint& pos)
{
    auto* menu = new VeskMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QModelIndex index = view->indexAt(pos);
    if (index.isValid()) {
        view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        menu->addAction(ui->actionLaunchInstance);
        menu->addAction(ui->actionEditInstance);
        QAction* mods = menu->addAction(tr("MANAGE FABRIC MODS"));
        mods->setEnabled(WindowOpeners::available(&WindowOpeners::instanceWindow));
        connect(mods, &QAction::triggered, this, [this] {
            if (m_selectedInstance && WindowOpeners::available(&WindowOpeners::instanceWindow))
                WindowOpeners::installed()->instanceWindow(m_selectedInstance, QStringLiteral("mods"));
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
        const QString group = view->groupNameAt(pos);
        QAction* create = menu->addAction(tr("NEW FABRIC INSTANCE"));
        create->setToolTip(ui->actionAddInstance->toolTip());
        create->setEnabled(WindowOpeners::available(&WindowOpeners::newInstance));
        if (!group.isEmpty())
            create->setData(QVariantMap{ { QStringLiteral("group"), group } });
        connect(create, &QAction::triggered, this, &MainWindow::on_actionAddInstance_triggered);
        QAction* explore = menu->addAction(tr("EXPLORE MODPACKS"));
        connect(explore, &QAction::triggered, this, [this] { addInstance(QString(), {}, QStringLiteral("modrinth")); });
        QAction* import = menu->addAction(tr("IMPORT A MODPACK"));
        connect(import, &QAction::triggered, this, [this] { addInstance(QString(), {}, QStringLiteral("import")); });
        explore->setEnabled(create->isEnabled());
        import->setEnabled(create->isEnabled());
        if (!group.isEmpty()) {
            menu->addSeparator();
            connect(menu->addAction(tr("RENAME GROUP")), &QAction::triggered, this, [this, group] { renameGroup(group); });
            connect(menu->addAction(tr("DELETE GROUP")), &QAction::triggered, this, [this, group] { deleteGroup(group); });
        }
    }
    menu->popup(view->viewport()->mapToGlobal(pos));
}

void MainWindow::instanceToolBarOrientationChanged(Qt::Orientation orientation)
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
                bar->insertActionBefore(entry.sourceAction, ui->actionRenameInstance);
                bar->insertActionBefore(entry.sourceAction, ui->actionChangeInstIcon);
                break;
            }
    }
    bar->resize(0, 0);
}

void MainWindow::refreshCurrentInstance()
{
    proxymodel->invalidate();
    view->viewport()->update();
    const QModelIndex current = view->selectionModel()->currentIndex();
    instanceChanged(current, current);
}

void MainWindow::iconUpdated(const QString& key)
{
    if (key == m_currentIconKey)
        setCurrentIcon(key);
}

void MainWindow::instanceSelectRequest(const QString& id)
{
    if (!id.isEmpty())
        setSelectedInstanceById(id);
}

void MainWindow::instanceActivated(const QModelIndex& index)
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
    editInstance(instance);
}

void MainWindow::setCurrentIcon(const QString& key)
{
    m_currentIconKey = key;
    const QIcon icon = m_services.icons ? m_services.icons->getIcon(key) : QIcon();
    ui->actionChangeInstIcon->setIcon(icon);
    m_changeIconButton->setIcon(icon);
}
