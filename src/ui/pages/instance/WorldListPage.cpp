/*
 * Lists the worlds of one instance and runs the actions on them: joining, renaming, copying,
 * deleting, adding, managing data packs and starting external tools. The view shows a sorting
 * proxy over the world list, while the actions work on indexes mapped back to that list. An action
 * that has to ask first opens a window and goes on in a callback, holding its worlds as persistent
 * indexes because rows can move meanwhile. Work on the disk goes through runWorldTask, which stops
 * the folder watch until the progress window has ended. Refusals gather in one notice for each
 * batch of added worlds.
 */
#include "ui/pages/instance/WorldListPage.h"

#include "appearance/Appearance.h"
#include "appearance/Motion.h"
#include "content/DataPackFolderModel.h"
#include "content/worlds/CopyWorldTask.h"
#include "content/worlds/DeleteWorldTask.h"
#include "content/worlds/InstallWorldTask.h"
#include "content/worlds/World.h"
#include "content/worlds/WorldList.h"
#include "core/CommandLineUtils.h"
#include "core/FileSystem.h"
#include "core/Json.h"
#include "core/settings/SettingsObject.h"
#include "tasks/ConcurrentTask.h"
#include "game/MinecraftInstance.h"
#include "launch/MinecraftTarget.h"
#include "instances/InstanceServices.h"
#include "ui/FileChooser.h"
#include "ui/GuiUtil.h"
#include "ui/instance/InstanceWindowServices.h"
#include "ui/InstanceLaunchHook.h"
#include "ui/WindowOpeners.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/DownloadCenterOpener.h"
#include "ui/dialogs/GuardedDialog.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/pages/GenericPageProvider.h"
#include "ui/pages/PageBoxes.h"
#include "ui/pages/PageContainer.h"
#include "ui/pages/PageView.h"
#include "ui/pages/instance/DataPackPage.h"
#include "ui/pages/instance/WorldDrops.h"
#include "ui/widgets/MultiDecorationItemDelegate.h"
#include "ui/widgets/RowsInViewColumnSizer.h"
#include "ui/widgets/WideBar.h"

#include <QAction>
#include <QClipboard>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMenu>
#include <QMessageBox>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QScreen>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The trait an instance must have for Join to be offered; canQuickPlay looks it up.
const QString quickPlayTrait = QStringLiteral("feature:is_quick_play_singleplayer");

// Sorts the worlds and supplies the decorations of the first column. Pictures and link states are
// kept by the row of the source list, not of the view, so sorting the view again leaves them
// correct.
class WorldListProxyModel : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setSourceModel(QAbstractItemModel* source) override
    {
        // The connections to the former source go first: its signals would otherwise keep emptying
        // caches that by then describe another list.
        for (const auto& connection : std::as_const(m_watching))
            disconnect(connection);
        m_watching.clear();
        forget();
        if (source) {
            // A changed world is forgotten alone: each world's load changes
            // its row, and the pictures of the others would be read again.
            // Rows that come, go or move shift every row: all are forgotten.
            // Both before the views hear.
            const auto forgetAll = [this] { forget(); };
            m_watching << connect(source, &QAbstractItemModel::dataChanged, this,
                                  [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                                      forgetRows(topLeft.row(), bottomRight.row());
                                  })
                       << connect(source, &QAbstractItemModel::modelReset, this, forgetAll)
                       << connect(source, &QAbstractItemModel::layoutChanged, this, forgetAll)
                       << connect(source, &QAbstractItemModel::rowsInserted, this, forgetAll)
                       << connect(source, &QAbstractItemModel::rowsRemoved, this, forgetAll)
                       << connect(source, &QAbstractItemModel::rowsMoved, this, forgetAll);
        }
        // Comes after the connections above: the base class connects to the same signals here, and
        // slots run in the order they were connected. The caches are thus cleared before the base
        // passes a change on to the view, which may ask for the data at once.
        QSortFilterProxyModel::setSourceModel(source);
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const QModelIndex source = mapToSource(index);
        if (index.column() == 0 && role == Qt::DecorationRole) {
            const QString iconFile = sourceModel()->data(source, WorldList::IconPathRole).toString();
            // A world without its own picture shows a plain globe: the
            // crossed-out server picture read as an error.
            const QIcon icon = iconFile.isEmpty()
                ? Quorvale::navIcon(QStringLiteral("world"), Quorvale::Appearance::color(QStringLiteral("muted")))
                : fileIcon(source.row(), iconFile);
            // The delegate takes a list of icons with their sizes instead of one icon: the picture
            // at 64 pixels, then a 16-pixel mark when the world is a link.
            QList<MultiDecorationItemDelegate::Icon> icons{ { icon, QSize(64, 64) } };
            if (isLinked(source))
                icons.append({ QIcon::fromTheme(QStringLiteral("status-linked")), QSize(16, 16) });
            return QVariant::fromValue(icons);
        }
        // An index that maps to no source row has no data to pass on.
        if (!source.isValid())
            return {};
        return sourceModel()->data(source, role);
    }

private:
    // Each paint asks for every row in view: the picture is read from disk
    // and the world's links resolved once, until the list reports a change
    // of the row.
    QIcon fileIcon(int row, const QString& path) const
    {
        // The path is not part of the key: a row that gets another picture keeps showing the old
        // one until the list emits dataChanged for it.
        auto known = m_fileIcons.constFind(row);
        if (known == m_fileIcons.cend())
            known = m_fileIcons.insert(row, QIcon(path));
        return *known;
    }
    bool isLinked(const QModelIndex& source) const
    {
        // A false answer is stored as well, so a world that is no link is not asked about again at
        // the next paint.
        auto known = m_linked.constFind(source.row());
        if (known == m_linked.cend())
            known = m_linked.insert(source.row(), sourceModel()->data(source, WorldList::SymbolicLinkRole).toBool());
        return *known;
    }
    void forget()
    {
        m_fileIcons.clear();
        m_linked.clear();
    }
    void forgetRows(int first, int last)
    {
        // Both ends are included: a change reported for rows 2 to 4 drops rows 2, 3 and 4. Rows
        // that were never painted have no entry, and removing them does nothing.
        for (int row = first; row <= last; ++row) {
            m_linked.remove(row);
            m_fileIcons.remove(row);
        }
    }

    // Filled from data(), which is const, hence mutable.
    mutable QHash<int, QIcon> m_fileIcons;
    mutable QHash<int, bool> m_linked;
    // Kept so that setSourceModel can drop just these connections and leave those of the base
    // class alone.
    QList<QMetaObject::Connection> m_watching;
};

}  // namespace

// The order matters: setupUi creates the view and actions used below, and the view gets its model
// before anything connects to its selection model.
WorldListPage::WorldListPage(MinecraftInstance* instance, WorldList* worlds, Services services, QWidget* parent)
    : QMainWindow(parent), m_inst(instance), m_services(services), ui(new Ui), m_worlds(worlds)
{
    // These three are used without a further test. The launch hook and the window openers may be
    // null and are tested where they are used.
    Q_ASSERT(m_services.instances && m_services.instanceWindow && m_services.files);
    m_toolsMenu = new QMenu(this);
    setupUi();
    ui->toolBar->insertSpacer(ui->actionRefresh);

    m_proxy = new WorldListProxyModel(this);
    m_proxy->setSortCaseSensitivity(Qt::CaseInsensitive);
    m_proxy->setSourceModel(m_worlds);
    // Sorting compares the values of this role instead of the displayed texts.
    m_proxy->setSortRole(WorldList::SortKeyRole);
    QTreeView* view = ui->worldTreeView;
    view->setSortingEnabled(true);
    view->setModel(m_proxy);
    // Lets eventFilter see the Delete key before the view does.
    view->installEventFilter(this);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    view->setIconSize(QSize(64, 64));
    view->setItemDelegate(new MultiDecorationItemDelegate(this));
    // Every row holds one 64-pixel picture: without this the view measures
    // each world's row (its picture and texts) before it can place any.
    view->setUniformRowHeights(true);
    connect(view, &QTreeView::customContextMenuRequested, this, &WorldListPage::ShowContextMenu);
    // Drops are sorted and told here; archives unpack on a worker behind a progress window.
    WorldDrops::acceptDrops(view->viewport(), [this](const QMimeData* data) { dropWorlds(data); });
    // The slot is called directly and not through its action, so the action's state has to be
    // tested here. It is enabled for a single selected world in a game that can quick play.
    connect(view, &QTreeView::activated, this, [this] {
        if (ui->actionJoin->isEnabled())
            on_actionJoin_triggered();
    });
    view->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    view->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    view->header()->setStretchLastSection(false);
    // "Last Played" and the size grow to the rows in view once every world
    // has been read: fitted to their contents by the header, they measured
    // every world's texts at each world's arrival.
    auto* sizer = new RowsInViewColumnSizer(
        view,
        { .grows = [](int column) { return column >= WorldList::LastPlayedColumn; },
          .settled = [this] { return !m_worlds || !m_worlds->isLoading(); } },
        this);
    // The end of loading is the moment the settled test above turns true, so the sizer is told to
    // look again.
    connect(m_worlds, &WorldList::worldsLoaded, sizer, &RowsInViewColumnSizer::settledMaybe);

    // Must follow setModel, which gives the view a new selection model; a connection to the
    // earlier one would never fire for these rows.
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, &WorldListPage::worldChanged);
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, &WorldListPage::worldChanged);
    // A reset clears the selection without a selectionChanged signal, so the actions would
    // otherwise stay enabled for worlds that are no longer selected.
    connect(m_proxy, &QAbstractItemModel::modelReset, this, &WorldListPage::worldChanged);

    ui->actionWorldTools->setMenu(m_toolsMenu);
    // A click on the button itself opens the menu at the pointer. The menu is empty until
    // rebuildToolsMenu has run for the first time, which opened() sees to.
    connect(ui->actionWorldTools, &QAction::triggered, this, [this] {
        if (selectedWorld().isValid() && !m_toolsMenu->isEmpty())
            m_toolsMenu->popup(QCursor::pos());
    });
    // Tools added or removed in the settings show up in the menu while the page stays open.
    if (SettingsObject* settings = m_services.instances->settings()) {
        connect(settings, &SettingsObject::SettingChanged, this, [this](const Setting& setting, const QVariant&) {
            if (setting.id() == QLatin1String("WorldTools"))
                rebuildToolsMenu();
        });
    }
    // Nothing is selected yet: this disables the actions that need a world.
    worldChanged();
}

// The page owns ui and the data pack model and frees both here; the world list is not its own, so
// only the watch is ended.
WorldListPage::~WorldListPage()
{
    if (m_worlds)
        m_worlds->stopWatching();
    delete ui;
    delete m_datapackModel;
}

void WorldListPage::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("WorldListPage"));
    resize(800, 600);
    // The object name is more than a label: connectSlotsByName at the end of setupUi uses it to
    // find the slot, so "actionAdd" leads to on_actionAdd_triggered. Renaming one without the
    // other cuts the action off from its code.
    auto makeAction = [this](const char* name) {
        auto* action = new QAction(this);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    ui->actionAdd = makeAction("actionAdd");
    ui->actionJoin = makeAction("actionJoin");
    ui->actionRename = makeAction("actionRename");
    ui->actionCopy = makeAction("actionCopy");
    ui->actionRemove = makeAction("actionRemove");
    ui->actionCopy_Seed = makeAction("actionCopy_Seed");
    ui->actionRefresh = makeAction("actionRefresh");
    ui->actionView_Folder = makeAction("actionView_Folder");
    ui->actionReset_Icon = makeAction("actionReset_Icon");
    ui->actionWorldTools = makeAction("actionWorldTools");
    ui->actionData_Packs = makeAction("actionData_Packs");

    ui->centralwidget = new QWidget(this);
    ui->centralwidget->setObjectName(QStringLiteral("centralwidget"));
    auto* column = new QVBoxLayout(ui->centralwidget);
    column->setContentsMargins(0, 0, 0, 0);
    ui->notice = new QLabel(ui->centralwidget);
    ui->notice->setObjectName(QStringLiteral("worldsNotice"));
    // Names of files from outside and reasons: plain text.
    ui->notice->setTextFormat(Qt::PlainText);
    ui->notice->setWordWrap(true);
    ui->notice->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    ui->notice->setAccessibleName(QCoreApplication::translate("WorldListPage", "Worlds not added"));
    // Hidden until WorldDrops::tell has lines to show.
    ui->notice->hide();
    column->addWidget(ui->notice);
    ui->horizontalLayout = new QHBoxLayout();
    ui->horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    ui->horizontalLayout->setContentsMargins(0, 0, 0, 0);
    column->addLayout(ui->horizontalLayout);
    QTreeView* view = ui->worldTreeView = new QTreeView(ui->centralwidget);
    view->setObjectName(QStringLiteral("worldTreeView"));
    view->setAccessibleName(QCoreApplication::translate("WorldListPage", "Worlds"));
    view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    view->setAcceptDrops(true);
    view->setDragDropMode(QAbstractItemView::DragDrop);
    view->setAlternatingRowColors(true);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    view->setSortingEnabled(true);
    view->setAllColumnsShowFocus(true);
    view->header()->setStretchLastSection(false);
    ui->horizontalLayout->addWidget(view);
    setCentralWidget(ui->centralwidget);

    ui->toolBar = new WideBar(this);
    ui->toolBar->setObjectName(QStringLiteral("toolBar"));
    ui->toolBar->setAllowedAreas(Qt::LeftToolBarArea | Qt::RightToolBarArea);
    ui->toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ui->toolBar->setFloatable(false);
    addToolBar(Qt::RightToolBarArea, ui->toolBar);
    ui->toolBar->addAction(ui->actionAdd);
    ui->toolBar->addSeparator();
    for (QAction* action : { ui->actionJoin, ui->actionRename, ui->actionCopy, ui->actionRemove, ui->actionData_Packs,
                             ui->actionWorldTools, ui->actionReset_Icon })
        ui->toolBar->addAction(action);
    ui->toolBar->addSeparator();
    for (QAction* action : { ui->actionCopy_Seed, ui->actionRefresh, ui->actionView_Folder })
        ui->toolBar->addAction(action);

    // Texts are set once the actions and the toolbar exist, as retranslate uses them without a
    // test.
    retranslate();
    // Has to come last: it connects only children that already exist and have their names. The
    // slots it finds must not be connected by hand as well, or they would run twice for each
    // click.
    QMetaObject::connectSlotsByName(this);
}

// Sets texts and nothing else, so it can run again whenever the language changes. It also runs
// from setupUi, before the proxy and the view's model exist, and must not rely on either.
void WorldListPage::retranslate()
{
    ui->actionAdd->setText(tr("Add"));
    ui->actionJoin->setText(tr("Join"));
    ui->actionRename->setText(tr("Rename"));
    ui->actionCopy->setText(tr("Copy"));
    ui->actionRemove->setText(tr("Delete"));
    ui->actionCopy_Seed->setText(tr("Copy Seed"));
    ui->actionRefresh->setText(tr("Refresh"));
    ui->actionView_Folder->setText(tr("View Folder"));
    ui->actionReset_Icon->setText(tr("Reset Icon"));
    ui->actionReset_Icon->setToolTip(tr("Remove world icon to make the game re-generate it on next load."));
    ui->actionWorldTools->setText(tr("Tools"));
    ui->actionWorldTools->setToolTip(tr("Run an external tool on the selected world."));
    ui->actionData_Packs->setText(tr("Data Packs"));
    ui->actionData_Packs->setToolTip(tr("Manage data packs inside the world."));
    ui->toolBar->setWindowTitle(tr("Actions"));
}

// Without an instance the answer is no, so callers need no test of their own.
bool WorldListPage::canQuickPlay() const
{
    return m_inst && m_inst->traits().contains(quickPlayTrait);
}

// Starts the folder watch that closed() ends. Join leaves the toolbar when the game cannot quick
// play; worldChanged may have removed it already, and removing it twice does no harm.
void WorldListPage::opened()
{
    m_worlds->startWatching();
    if (!canQuickPlay())
        ui->toolBar->removeAction(ui->actionJoin);
    rebuildToolsMenu();
}

void WorldListPage::closed()
{
    if (m_worlds)
        m_worlds->stopWatching();
}

// Takes out the entry that would hide the toolbar, which holds the page's actions. The base class
// returns null when it has nothing to list.
QMenu* WorldListPage::createPopupMenu()
{
    QMenu* menu = QMainWindow::createPopupMenu();
    if (menu)
        menu->removeAction(ui->toolBar->toggleViewAction());
    return menu;
}

bool WorldListPage::eventFilter(QObject* watched, QEvent* event)
{
    // The key calls the slot directly, whether or not the Delete action is enabled; the slot
    // returns by itself when no world is selected. Returning true keeps the key from the view.
    if (watched == ui->worldTreeView && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        on_actionRemove_triggered();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Gives one index per selected row, in the first column and mapped to the world list. The mapping
// matters because the list's calls take its own row numbers: in a sorted view the top world may be
// row 3 of the list, and 3 is the number that must be passed on.
QModelIndexList WorldListPage::selectedWorlds() const
{
    QModelIndexList worlds;
    for (const QModelIndex& row : ui->worldTreeView->selectionModel()->selectedRows(0))
        worlds.append(m_proxy->mapToSource(row));
    return worlds;
}

// Valid only when exactly one world is selected. None or several give an invalid index, which the
// actions for a single world take as a sign to do nothing.
QModelIndex WorldListPage::selectedWorld() const
{
    const QModelIndexList worlds = selectedWorlds();
    return worlds.size() == 1 ? worlds.first() : QModelIndex();
}

// Calls onConfirmed at once when the game is not running, otherwise later, from the answer to a
// question. Callers must therefore put all that follows into the callback and hold nothing there
// that ends with their own scope.
void WorldListPage::confirmWorldChange(const QString& title, const QModelIndex& world,
                                       std::function<void(const QModelIndex&)> onConfirmed)
{
    if (!m_inst || !m_inst->isRunning()) {
        onConfirmed(world);
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Question, title,
                                tr("Changing a world while Minecraft is running is potentially unsafe.\nDo you wish to proceed?"),
                                QMessageBox::Yes | QMessageBox::No, this);
    // The world asked about, found again: the list may change meanwhile.
    const QPersistentModelIndex held(world);
    openGuardedDialog(
        box, this,
        [this, held, onConfirmed = std::move(onConfirmed)](int answer) {
            // The held index turns invalid when its row leaves the list, and then nothing is done,
            // even after a Yes.
            if (answer != QMessageBox::No && held.isValid() && m_worlds)
                onConfirmed(held);
        },
        {});
}

// Offers the present name for editing and hands on the entered one. A cancelled window, an empty
// name or a world that left the list meanwhile ends the matter without a message.
void WorldListPage::askWorldName(const QString& label, const QModelIndex& world,
                                 std::function<void(const QModelIndex&, const QString&)> onNamed)
{
    QInputDialog* input = makeTextInput(this, tr("World name"), label, world.data(WorldList::LevelNameRole).toString());
    const QPersistentModelIndex held(world);
    openGuardedDialog(
        input, this,
        [this, input, held, onNamed = std::move(onNamed)](int result) {
            const QString name = input->textValue();
            if (result == QDialog::Accepted && !name.isEmpty() && held.isValid() && m_worlds)
                onNamed(held, name);
        },
        {});
}

// Takes over the task and shows its progress; then may be empty. It returns before the work is
// necessarily done, so a next step belongs in then.
void WorldListPage::runWorldTask(std::unique_ptr<Task> task, std::function<void()> then)
{
    // The watch is off while the task changes the worlds folder; the handler below turns it on
    // again.
    m_worlds->stopWatching();
    auto* dialog = new ProgressDialog(this);
    dialog->setDownloadCenter(m_services.downloadCenter);
    if (task->canAbort())
        dialog->setSkipButton(true, tr("Cancel"));
    // Connected before the task is started, so that even a task that ends at once is noticed. The
    // handler gets no result: what follows in then must not assume that the task succeeded.
    connect(dialog, &ProgressDialog::ended, this, [this, then = std::move(then)] {
        if (m_worlds)
            m_worlds->startWatching();
        if (then)
            then();
    });
    // The task is moved away here, so anything asked of it, such as canAbort(), has to come
    // before.
    dialog->runOwnedTask(std::move(task));
}

// The list is a copy that serves as the queue: each call starts one task and passes the remaining
// files to the call that follows it. With a, b and c, where b yields no task, a runs with b and c
// left, then b is skipped and c runs with none left, and the last call finds an empty list and
// ends.
void WorldListPage::installWorlds(QStringList files)
{
    while (!files.isEmpty() && m_worlds) {
        const QString file = files.takeFirst();
        const QFileInfo info(file);
        // Folders are copied and zips unpacked, both on a worker.
        std::unique_ptr<Task> task;
        if (info.isDir())
            task = m_worlds->makeAddFolderTask(info);
        else
            task = m_worlds->makeInstallWorldTask(info);
        if (!task)
            continue;
        // Connected while the task is still held here. A failure only adds a line to the notice,
        // and the queue goes on with the next file.
        connect(task.get(), &Task::failed, this, [this, file](const QString& reason) {
            const QString name = QFileInfo(file).fileName();
            // The file is named only when the reason does not do so already: "no space" for
            // Home.zip becomes "Home.zip: no space", while a reason that contains Home.zip is
            // shown as it is.
            refuse({ reason.contains(name) ? reason : tr("%1: %2").arg(name, reason) });
        });
        // One at a time, in the order chosen.
        runWorldTask(std::move(task), [this, files] { installWorlds(files); });
        // The loop only serves to pass over files without a task; once one is started, the rest
        // waits for its end.
        return;
    }
}

// Adds to the lines of the current batch and shows them all again, since the notice replaces its
// whole text. Whoever starts a new batch clears m_refused first.
void WorldListPage::refuse(const QStringList& lines)
{
    m_refused << lines;
    WorldDrops::tell(ui->notice, m_refused);
}

void WorldListPage::dropWorlds(const QMimeData* data)
{
    if (!m_worlds)
        return;
    const WorldDrops::Sorted sorted = WorldDrops::sort(data, m_worlds->dir().absolutePath());
    // A new drop starts a new batch. The call to refuse is made even with no refusals, because it
    // then hides the notice of the batch before.
    m_refused.clear();
    refuse(sorted.refusals);
    // Folders are added before archives, whatever their order in the drop.
    installWorlds(sorted.folders + sorted.archives);
}

// Brings the actions in line with the selection. With three worlds selected, one of them with a
// picture, Delete and Reset Icon are enabled, while Copy, Rename and the others for a single world
// are not.
void WorldListPage::worldChanged()
{
    const QModelIndexList worlds = selectedWorlds();
    const bool one = selectedWorld().isValid();
    for (QAction* action :
         { ui->actionCopy_Seed, ui->actionCopy, ui->actionRename, ui->actionData_Packs, ui->actionWorldTools })
        action->setEnabled(one);
    ui->actionRemove->setEnabled(!worlds.isEmpty());
    // One world with a picture is enough.
    ui->actionReset_Icon->setEnabled(std::any_of(worlds.begin(), worlds.end(), [](const QModelIndex& index) {
        return !index.data(WorldList::IconPathRole).toString().isEmpty();
    }));
    if (canQuickPlay()) {
        ui->actionJoin->setEnabled(one);
    } else {
        ui->actionJoin->setEnabled(false);
        ui->toolBar->removeAction(ui->actionJoin);
    }
}

void WorldListPage::on_actionAdd_triggered()
{
    // The answer may come after the page is gone, so the callback tests this pointer before it
    // touches anything.
    QPointer<WorldListPage> self(this);
    m_services.files->chooseFiles(parentWidget(), tr("Select a Minecraft world zip"), QString(),
                                  tr("Minecraft World Zip File") + QStringLiteral(" (*.zip)"), this,
                                  [self](const QStringList& files) {
                                      if (!self || files.isEmpty())
                                          return;
                                      self->m_refused.clear();
                                      // An empty list adds nothing, but shows the cleared batch
                                      // and so hides the old notice.
                                      self->refuse({});
                                      self->installWorlds(files);
                                  });
}

void WorldListPage::on_actionJoin_triggered()
{
    const QModelIndex index = selectedWorld();
    if (!index.isValid())
        return;
    // The role hands out the list's own record as an untyped pointer. It is used right away and
    // not kept, as the list may drop the record later.
    auto* world = static_cast<World*>(index.data(WorldList::WorldRecordRole).value<void*>());
    if (!world)
        return;
    // The game is pointed to the world by its folder name, which can differ from the name shown in
    // the list.
    auto target = std::make_shared<MinecraftTarget>(MinecraftTarget::parse(world->folderName(), true));
    if (InstanceLaunchHook* hook = m_services.launchHook)
        hook->launch(m_inst, LaunchMode::Online, target, nullptr, QString());
}

void WorldListPage::on_actionRename_triggered()
{
    const QModelIndex index = selectedWorld();
    if (!index.isValid())
        return;
    // Two questions may come one after the other: the warning about a running game, then the new
    // name.
    confirmWorldChange(tr("Rename World"), index, [this](const QModelIndex& world) {
        askWorldName(tr("Enter a new world name."), world, [](const QModelIndex& named, const QString& name) {
            // The record is fetched only now, after both windows, so that no pointer to it is held
            // while the list can change.
            if (auto* record = static_cast<World*>(named.data(WorldList::WorldRecordRole).value<void*>()))
                record->rename(name);
        });
    });
}

void WorldListPage::on_actionCopy_triggered()
{
    const QModelIndex index = selectedWorld();
    if (!index.isValid())
        return;
    confirmWorldChange(tr("Copy World"), index, [this](const QModelIndex& world) {
        askWorldName(tr("Enter a new name for the copy."), world, [this](const QModelIndex& named, const QString& name) {
            // The row is read after the windows have closed, from an index that followed the
            // world. When the list returns no task, no progress window opens.
            if (auto task = m_worlds->makeCopyWorldTask(named.row(), name))
                runWorldTask(std::move(task));
        });
    });
}

void WorldListPage::on_actionRemove_triggered()
{
    const QModelIndexList worlds = selectedWorlds();
    if (worlds.isEmpty())
        return;
    // World names come from the save files: shown as plain text.
    const QString text =
        worlds.size() == 1
            ? tr("You are about to delete \"%1\".\nThe world may be gone forever (A LONG TIME).\n\nAre you sure?")
                  .arg(worlds.first().data(WorldList::LevelNameRole).toString())
            : tr("You are about to delete %n world(s).\nThese worlds may be gone forever (A LONG TIME).\n\nAre you sure?",
                 nullptr, worlds.size());
    // No is the default button, so Enter alone does not delete.
    QMessageBox* box = makeSelectableMessageBox(this, tr("Confirm Deletion"), text, QMessageBox::Warning,
                                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    box->setTextFormat(Qt::PlainText);
    // The worlds asked about are the ones that go; one gone meanwhile is left out.
    const QList<QPersistentModelIndex> held(worlds.begin(), worlds.end());
    confirmThen(box, this, [this, held] {
        if (!m_worlds)
            return;
        auto task = std::make_unique<ConcurrentTask>(tr("Deleting worlds"), 6);
        // All rows are read before the first task starts, so no deletion can have shifted the row
        // of a world still to be added.
        for (const QPersistentModelIndex& index : held) {
            if (!index.isValid())
                continue;
            // Ownership passes from the unique pointer to the shared one that the combined task
            // keeps.
            if (auto remove = m_worlds->makeDeleteWorldTask(index.row()))
                task->addTask(Task::Ptr(remove.release()));
        }
        runWorldTask(std::move(task));
    });
}

void WorldListPage::on_actionData_Packs_triggered()
{
    const QModelIndex index = selectedWorld();
    if (index.isValid())
        confirmWorldChange(tr("Manage Data Packs"), index, [this](const QModelIndex& world) { openDataPacks(world); });
}

// Builds a window around a single data pack page for the datapacks folder inside the world. The
// window is opened without waiting, so whatever the page uses must outlive this call: the model is
// a member, and the services are passed as copied pointers.
void WorldListPage::openDataPacks(const QModelIndex& index)
{
    const QString folder = FS::combinePath(index.data(WorldList::FolderPathRole).toString(), QStringLiteral("datapacks"));

    auto* dialog = new QDialog(this);
    // Its pack list keeps three rows at its smallest.
    GuiUtil::keepContentShown(dialog);
    dialog->setWindowTitle(tr("Data packs for %1").arg(index.data(WorldList::LevelNameRole).toString()));
    dialog->setWindowModality(Qt::WindowModal);
    const QWidget* top = window();
    // Wide enough for the pack list's columns beside the details, within the screen.
    QSize size(std::max(1000, top->width() * 3 / 4), std::max(560, top->height() * 3 / 4));
    if (const QScreen* screen = top->screen())
        size = GuiUtil::sizeOnScreen(size, QSize(400, 400), QSize(), screen->availableGeometry().size());
    dialog->resize(size);
    SettingsObject* settings = m_services.instances->settings();
    // Comes after resize, so that a stored geometry replaces the computed size; with nothing
    // stored, the computed size stays.
    if (settings)
        dialog->restoreGeometry(
            QByteArray::fromBase64(settings->get(QStringLiteral("DataPackDownloadGeometry")).toByteArray()));

    // Without settings the packs are indexed, just as when the setting is off.
    const bool indexed = !(settings && settings->get(QStringLiteral("ModMetadataDisabled")).toBool());
    // One model is kept at a time: the one made for the last window goes when the next is opened,
    // and the destructor frees the final one.
    delete m_datapackModel;
    m_datapackModel = new DataPackFolderModel(folder, m_inst, indexed, true);

    GenericPageProvider provider(dialog->windowTitle());
    MinecraftInstance* instance = m_inst;
    DataPackFolderModel* model = m_datapackModel;
    const DataPackPage::Services pageServices{ .instances = m_services.instances,
                                               .instanceWindow = m_services.instanceWindow,
                                               .contentDownloads = m_services.contentDownloads };
    provider.addPageCreator(
        [instance, model, pageServices] { return new DataPackPage(instance, model, pageServices); });

    auto* layout = new QVBoxLayout(dialog);
    // Enter in the page's filter must not close the dialog.
    auto* focusSink = new QPushButton(dialog);
    focusSink->setDefault(true);
    // It is connected to nothing, so it can hold the default role without doing anything.
    focusSink->hide();
    layout->addWidget(focusSink);
    auto* container = new PageContainer(&provider, QString(), dialog);
    // There is a single page, so the list for switching pages has no use.
    for (auto* list : container->findChildren<PageView*>())
        list->hide();
    layout->addWidget(container);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close | QDialogButtonBox::Help, dialog);
    // Close has the reject role in Qt, so this is the signal it sends.
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, container, &PageContainer::help);
    layout->addWidget(buttons);

    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Stored as base64 text, the form that is decoded above. The handler depends on the dialog and
    // the settings, not on the page.
    connect(dialog, &QDialog::finished, dialog, [dialog, settings] {
        if (settings)
            settings->set(QStringLiteral("DataPackDownloadGeometry"), dialog->saveGeometry().toBase64());
    });
    dialog->open();
}

void WorldListPage::on_actionReset_Icon_triggered()
{
    for (const QModelIndex& index : selectedWorlds())
        m_worlds->resetIcon(index.row());
    // The selection stays the same, so no signal brings this about: Reset Icon has to be switched
    // off here once no selected world has a picture left.
    worldChanged();
}

void WorldListPage::on_actionCopy_Seed_triggered()
{
    const QModelIndex index = selectedWorld();
    if (!index.isValid())
        return;
    // Seeds are signed 64-bit numbers and are copied as decimal digits, with a minus sign where
    // there is one.
    QGuiApplication::clipboard()->setText(QString::number(index.data(WorldList::SeedRole).toLongLong()));
}

void WorldListPage::on_actionRefresh_triggered()
{
    m_worlds->loadWorldsAsync();
}

// Opens the folder that holds all the worlds, whatever is selected, and has it created first if it
// is missing.
void WorldListPage::on_actionView_Folder_triggered()
{
    const QString folder = m_worlds->dir().absolutePath();
    FS::ensureFolderPathExists(folder);
    m_services.instanceWindow->openPath(folder);
}

void WorldListPage::ShowContextMenu(const QPoint& pos)
{
    QMenu* menu = ui->toolBar->createContextMenu(this, tr("Context menu"));
    // popup() returns at once, so the menu cannot be deleted here and does so itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(ui->worldTreeView->viewport()->mapToGlobal(pos));
}

// Fills the menu from the WorldTools setting, a JSON object that maps each tool's name to its
// command. It runs when the page opens and whenever that setting changes.
void WorldListPage::rebuildToolsMenu()
{
    m_toolsMenu->clear();
    SettingsObject* settings = m_services.instances->settings();
    const QVariantMap tools =
        settings ? variantMapFromJsonString(settings->get("WorldTools").toString()) : QVariantMap();
    bool any = false;
    // The map is ordered by key, so the tools appear sorted by name and not in the order they were
    // stored.
    for (auto it = tools.constBegin(); it != tools.constEnd(); ++it) {
        if (it.key().isEmpty())
            continue;
        any = true;
        const QString name = it.key();
        const QString command = it.value().toString();
        // Name and command are copied into the handler, as the map is gone by the time the entry
        // is clicked.
        m_toolsMenu->addAction(name, this, [this, name, command] { runWorldTool(name, command); });
    }
    // With no tools the menu still gets entries: a disabled note and a way to the settings, itself
    // disabled when nothing can open them.
    if (!any) {
        m_toolsMenu->addAction(tr("No Tools Added"))->setEnabled(false);
        m_toolsMenu->addSeparator();
        WindowOpeners* openers = m_services.openers;
        QAction* openSettings = m_toolsMenu->addAction(tr("Open Settings"), this, [openers] {
            if (openers && openers->settings)
                openers->settings(nullptr, QStringLiteral("external-tools"));
        });
        openSettings->setEnabled(openers && openers->settings);
    }
    // Depends on the selection alone: the button stays usable without tools, so that the entry for
    // the settings can be reached.
    ui->actionWorldTools->setEnabled(selectedWorld().isValid());
}

void WorldListPage::runWorldTool(const QString& name, const QString& command)
{
    // The world is the one selected at the click, not the one selected when the menu was built.
    const QModelIndex index = selectedWorld();
    if (index.isValid())
        confirmWorldChange(name, index, [this, command](const QModelIndex& world) { startWorldTool(world, command); });
}

void WorldListPage::startWorldTool(const QModelIndex& index, const QString& command)
{
    const QString folder = index.data(WorldList::FolderPathRole).toString();
    QProcessEnvironment environment(QProcessEnvironment::InheritFromParent);
    environment.clear();
    // These variables are handed to the splitter, not to the process; the tool itself is started
    // in the world's folder.
    environment.insert(QStringLiteral("WORLD_PATH"), folder);
    QStringList arguments = splitArgumentsWithEnvironment(command, environment);
    if (arguments.isEmpty()) {
        showNotice(new QMessageBox(QMessageBox::Warning, tr("Invalid command"), tr("The tool command is empty."),
                                   QMessageBox::Ok, parentWidget()));
        return;
    }
    // Detached: the tool outlives the window, and nothing here waits for it to start.
    QProcess process;
    // The first word is the program and the rest are its arguments: "tool -x" runs tool with -x.
    // takeFirst removes it from the list, so this has to come before setArguments, and the test
    // above ensures that there is a first word.
    process.setProgram(arguments.takeFirst());
    process.setArguments(arguments);
    process.setWorkingDirectory(folder);
    if (!process.startDetached())
        showNotice(new QMessageBox(QMessageBox::Warning, tr("Tool failed to start!"),
                                   tr("The tool could not be started.\nError: %1").arg(process.errorString()),
                                   QMessageBox::Ok, parentWidget()));
}
