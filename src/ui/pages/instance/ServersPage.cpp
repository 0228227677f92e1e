/*
 * Edits an instance's server list in a table with a small form below it. The row in currentServer
 * ties the parts together: selection changes set it, updateState() fills the form from it, and
 * form edits, moves and Join act on it. While the instance runs, the model is locked and the
 * editing actions are off; runningStateChanged() switches both. Status queries start when the page
 * opens and on Refresh. Removal marks its rows persistently, since the list can change before the
 * answer.
 */
#include "ui/pages/instance/ServersPage.h"

#include "core/StringUtils.h"

#include "content/worlds/ServersModel.h"
#include "game/MinecraftInstance.h"
#include "launch/MinecraftTarget.h"
#include "ui/InstanceLaunchHook.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/pages/PageBoxes.h"
#include "ui/widgets/WideBar.h"

#include <QAction>
#include <QComboBox>
#include <QDebug>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPersistentModelIndex>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

ServersPage::ServersPage(MinecraftInstance* instance, Services services, QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<Ui>()), m_instance(instance), m_services(services)
{
    setupUi();
    retranslate();

    // Parented to the page, so the model is still there in the destructor's body and is deleted
    // with the page's other children.
    m_model = new ServersModel(m_instance->gameRoot(), this);
    ui->serversView->setIconSize(QSize(64, 64));
    // A screen reader names the list as the page does.
    ui->serversView->setAccessibleName(tr("Servers"));
    ui->serversView->setModel(m_model);
    ui->serversView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->serversView, &QTreeView::customContextMenuRequested, this, &ServersPage::ShowContextMenu);
    // Activating a row bypasses the action, so its enabled state is checked here: no joining while
    // the game runs or several rows are selected.
    connect(ui->serversView, &QTreeView::activated, this, [this](const QModelIndex& index) {
        if (index.isValid() && ui->actionJoin->isEnabled())
            on_actionJoin_triggered();
    });

    QHeaderView* header = ui->serversView->header();
    // Header sections exist only once the model is set, so the resize modes come after it. The
    // first column takes the spare width; the rest fit their contents.
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int section = 1; section < m_model->columnCount(); ++section)
        header->setSectionResizeMode(section, QHeaderView::ResizeToContents);

    // The selection model is made by setModel(), so this has to follow it.
    connect(ui->serversView->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ServersPage::selectionChanged);
    // Removing a row above the current one shifts its number, for instance from 3 to 2, so
    // currentServer is read again even if the selection looks unchanged.
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &ServersPage::selectionChanged);
    // A reset clears the selection without a selection signal; without this, currentServer would
    // keep pointing at a row of the old list.
    connect(m_model, &QAbstractItemModel::modelReset, this, &ServersPage::selectionChanged);

    connect(m_instance, &BaseInstance::runningStatusChanged, this, &ServersPage::runningStateChanged);
    // textEdited reports typing, not setText(), so filling the form in updateState() does not
    // write names and addresses back to the model.
    connect(ui->nameLine, &QLineEdit::textEdited, this, &ServersPage::nameEdited);
    connect(ui->addressLine, &QLineEdit::textEdited, this, &ServersPage::addressEdited);
    // Unlike the line edits, this signal also comes when updateState() sets the index, so
    // currentServer must already name the row being shown.
    connect(ui->resourceComboBox, &QComboBox::currentIndexChanged, this, &ServersPage::resourceIndexChanged);

    // The game may already be running when the page is made, and no change signal would tell of
    // it.
    locked = m_instance->isRunning();
    if (locked)
        m_model->lock();
    updateState();
}

ServersPage::~ServersPage()
{
    // Edits not yet written would be lost with the model, so they are saved at once.
    if (m_model->isDirty())
        m_model->saveNow();
}

void ServersPage::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ServersPage"));
    resize(1318, 879);

    // connectSlotsByName finds the slots by these names: "actionAdd" leads to
    // on_actionAdd_triggered.
    auto makeAction = [this](const char* name) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    ui->actionAdd = makeAction("actionAdd");
    ui->actionRemove = makeAction("actionRemove");
    ui->actionMove_Up = makeAction("actionMove_Up");
    ui->actionMove_Down = makeAction("actionMove_Down");
    ui->actionJoin = makeAction("actionJoin");
    ui->actionRefresh = makeAction("actionRefresh");

    ui->centralwidget = new QWidget(this);
    ui->centralwidget->setObjectName(QStringLiteral("centralwidget"));
    ui->verticalLayout = new QVBoxLayout(ui->centralwidget);
    ui->verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    ui->verticalLayout->setContentsMargins(0, 0, 0, 0);

    ui->serversView = new QTreeView(ui->centralwidget);
    ui->serversView->setObjectName(QStringLiteral("serversView"));
    ui->serversView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    ui->serversView->setAcceptDrops(true);
    ui->serversView->setAlternatingRowColors(true);
    ui->serversView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ui->serversView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->serversView->setIconSize(QSize(64, 64));
    ui->serversView->setRootIsDecorated(false);
    ui->serversView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Otherwise the last column would stretch too and compete with the first for the spare width.
    ui->serversView->header()->setStretchLastSection(false);
    ui->verticalLayout->addWidget(ui->serversView);

    ui->gridLayout_2 = new QGridLayout();
    ui->gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    // Keeps the style's top and bottom margins and fixes just the sides.
    const QMargins defaults = ui->gridLayout_2->contentsMargins();
    ui->gridLayout_2->setContentsMargins(6, defaults.top(), 6, defaults.bottom());
    auto addRow = [this](int row, QLabel*& label, const char* labelName, QWidget* field) {
        label = new QLabel(ui->centralwidget);
        label->setObjectName(QString::fromLatin1(labelName));
        // The buddy lets a label's shortcut reach its field: the "&" in "&Name" makes Alt+N focus
        // the name line.
        label->setBuddy(field);
        ui->gridLayout_2->addWidget(label, row, 0);
        ui->gridLayout_2->addWidget(field, row, 1);
    };
    ui->nameLine = new QLineEdit(ui->centralwidget);
    ui->nameLine->setObjectName(QStringLiteral("nameLine"));
    addRow(0, ui->nameLabel, "nameLabel", ui->nameLine);
    ui->addressLine = new QLineEdit(ui->centralwidget);
    ui->addressLine->setObjectName(QStringLiteral("addressLine"));
    addRow(1, ui->addressLabel, "addressLabel", ui->addressLine);
    ui->resourceComboBox = new QComboBox(ui->centralwidget);
    ui->resourceComboBox->setObjectName(QStringLiteral("resourceComboBox"));
    // Three blank entries for retranslate() to fill, as setItemText() does not add missing ones.
    // Their order is part of the data: the index is what is stored as the server's acceptTextures
    // value.
    ui->resourceComboBox->addItems({ QString(), QString(), QString() });
    addRow(2, ui->resourcesLabel, "resourcesLabel", ui->resourceComboBox);
    ui->verticalLayout->addLayout(ui->gridLayout_2);
    setCentralWidget(ui->centralwidget);

    ui->toolBar = new WideBar(this);
    ui->toolBar->setObjectName(QStringLiteral("toolBar"));
    ui->toolBar->setAllowedAreas(Qt::LeftToolBarArea | Qt::RightToolBarArea);
    ui->toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ui->toolBar->setFloatable(false);
    addToolBar(Qt::RightToolBarArea, ui->toolBar);
    ui->toolBar->addAction(ui->actionAdd);
    ui->toolBar->addAction(ui->actionRemove);
    ui->toolBar->addAction(ui->actionMove_Up);
    ui->toolBar->addAction(ui->actionMove_Down);
    ui->toolBar->addAction(ui->actionJoin);
    ui->toolBar->addSeparator();
    ui->toolBar->addAction(ui->actionRefresh);

    setTabOrder(ui->serversView, ui->nameLine);
    setTabOrder(ui->nameLine, ui->addressLine);
    setTabOrder(ui->addressLine, ui->resourceComboBox);

    // Runs after the actions are named and parented, since it searches the existing children.
    QMetaObject::connectSlotsByName(this);
}

void ServersPage::retranslate()
{
    ui->actionAdd->setText(tr("Add"));
    ui->actionRemove->setText(tr("Remove"));
    ui->actionMove_Up->setText(tr("Move Up"));
    ui->actionMove_Down->setText(tr("Move Down"));
    ui->actionJoin->setText(tr("Join"));
    ui->actionRefresh->setText(tr("Refresh"));
    ui->nameLabel->setText(tr("&Name"));
    ui->addressLabel->setText(tr("Address"));
    ui->resourcesLabel->setText(tr("Reso&urces"));
    ui->resourceComboBox->setItemText(0, tr("Ask to download"));
    ui->resourceComboBox->setItemText(1, tr("Always download"));
    ui->resourceComboBox->setItemText(2, tr("Never download"));
    ui->toolBar->setWindowTitle(tr("Actions"));
}

QMenu* ServersPage::createPopupMenu()
{
    QMenu* menu = QMainWindow::createPopupMenu();
    // The base returns null when it has nothing to toggle. Removing the bar's entry keeps this
    // menu from hiding the page's actions.
    if (menu)
        menu->removeAction(ui->toolBar->toggleViewAction());
    return menu;
}

void ServersPage::opened()
{
    // Observing lasts while the page is open; closed() is its counterpart.
    m_model->startObserving();
    m_model->queryServersStatus();
}

void ServersPage::closed()
{
    m_model->stopObserving();
}

void ServersPage::updateState()
{
    ServerListEntry* server = m_model->serverAt(currentServer);
    const int selected = int(ui->serversView->selectionModel()->selectedRows().size());
    // The form and the single-row actions need a current server, at most one selected row and no
    // lock. With three rows selected they are off, while Remove stays on because it handles
    // several.
    const bool single = server && selected <= 1 && !locked;

    ui->nameLine->setEnabled(single);
    ui->addressLine->setEnabled(single);
    ui->resourceComboBox->setEnabled(single);
    ui->actionMove_Up->setEnabled(single);
    ui->actionMove_Down->setEnabled(single);
    ui->actionJoin->setEnabled(single);
    ui->actionRemove->setEnabled(!locked && selected > 0);
    ui->actionAdd->setEnabled(!locked);
    ui->actionRefresh->setEnabled(true);

    if (server) {
        ui->addressLine->setText(server->address);
        ui->nameLine->setText(server->name);
        // Cast straight to an index, so the enum's values must match the order of the combo box
        // entries. A changed index goes on to resourceIndexChanged(), which writes the same value
        // back to the current row.
        ui->resourceComboBox->setCurrentIndex(int(server->acceptTextures));
    } else {
        ui->addressLine->clear();
        ui->nameLine->clear();
        ui->resourceComboBox->setCurrentIndex(0);
    }
}

void ServersPage::selectionChanged()
{
    const QModelIndex current = ui->serversView->selectionModel()->currentIndex();
    // Set before updateState(), whose combo box change writes to this row. Going from row 0 to row
    // 2 with the old value still here would put row 2's choice into row 0.
    currentServer = current.isValid() ? current.row() : -1;
    updateState();
}

void ServersPage::on_actionAdd_triggered()
{
    // Inserts below the current row; with none, -1 + 1 = 0 puts the new server at the top. A
    // negative result means nothing was added.
    const int position = m_model->addServer(currentServer + 1);
    if (position < 0)
        return;
    ui->serversView->selectionModel()->setCurrentIndex(
        m_model->index(position, 0),
        QItemSelectionModel::Clear | QItemSelectionModel::Select | QItemSelectionModel::Current | QItemSelectionModel::Rows);
    currentServer = position;
}

void ServersPage::on_actionRemove_triggered()
{
    QList<int> rows;
    for (const QModelIndex& index : ui->serversView->selectionModel()->selectedRows())
        rows.append(index.row());
    if (rows.isEmpty())
        return;
    QString text;
    if (rows.size() == 1)
        text = tr("You are about to remove \"%1\".\nThis is permanent and the server will be gone from your list forever (A LONG TIME).\n\nAre you sure?")
                   .arg(m_model->serverAt(rows.first())->name);
    else
        text = tr("You are about to remove the %1 selected servers.This is permanent and the servers will be gone from your list forever (A LONG TIME).\n\nAre you sure?")
                   .arg(rows.size());
    QMessageBox* box = makeSelectableMessageBox(this, tr("Confirm Removal"), text, QMessageBox::Warning,
                                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    box->setObjectName(QStringLiteral("confirmServerRemoval"));
    // Server names come from the file: never rendered as markup.
    box->setTextFormat(Qt::PlainText);
    // Persistent: the list may change while the question is open.
    QList<QPersistentModelIndex> held;
    for (const QModelIndex& index : ui->serversView->selectionModel()->selectedRows())
        held.append(index);
    confirmThen(box, this, [this, held] {
        // The game may have started while the question was open, and a locked list is left alone.
        if (m_model->isLocked())
            return;
        QList<int> remaining;
        // Rows that have gone in the meantime have invalid indexes and are skipped; the others
        // give their present position.
        for (const QPersistentModelIndex& index : held) {
            if (index.isValid())
                remaining.append(index.row());
        }
        // Highest row first: of rows 1 and 3, removing 1 first would turn 3 into 2 and the next
        // call would hit the wrong server.
        std::sort(remaining.begin(), remaining.end(), std::greater<int>());
        bool removed = false;
        for (int row : remaining)
            removed = m_model->removeServer(row) || removed;
        if (removed)
            m_model->scheduleSave();
    });
}

void ServersPage::on_actionMove_Up_triggered()
{
    // The number follows the server, so later edits and Join still reach it: moving row 3 up
    // leaves 2 here. A refused move changes nothing.
    if (m_model->moveUp(currentServer))
        currentServer--;
}

void ServersPage::on_actionMove_Down_triggered()
{
    if (m_model->moveDown(currentServer))
        currentServer++;
}

void ServersPage::on_actionJoin_triggered()
{
    ServerListEntry* server = m_model->serverAt(currentServer);
    if (!server)
        return;
    // The address reaches the game's command line: no line breaks or other controls.
    if (holdsControlCharacters(server->address)) {
        QMessageBox* box = makeSelectableMessageBox(this, tr("Cannot join server"),
                                                    tr("The server address holds control characters and cannot be joined."),
                                                    QMessageBox::Warning);
        box->setObjectName(QStringLiteral("joinRefused"));
        showNotice(box);
        return;
    }
    // Parsed after the check above, so an address with control characters gets no further than the
    // notice.
    auto target = std::make_shared<MinecraftTarget>(MinecraftTarget::parse(server->address, false));
    InstanceLaunchHook* hook = m_services.launchHook;
    // The launch hook is optional; without one the click is logged and nothing starts.
    if (!hook) {
        qWarning() << "No launcher is installed; cannot join" << server->address;
        return;
    }
    hook->launch(m_instance, LaunchMode::Online, target, nullptr, QString());
}

void ServersPage::on_actionRefresh_triggered()
{
    m_model->queryServersStatus();
}

void ServersPage::runningStateChanged(bool running)
{
    // A repeated signal with the same state stops here, so lock() and unlock() are called once per
    // change.
    if (running == locked)
        return;
    locked = running;
    if (running)
        m_model->lock();
    else
        m_model->unlock();
    // Comes after the change of locked, which it reads to enable or disable the form and actions.
    updateState();
}

void ServersPage::nameEdited(const QString& name)
{
    // Runs with each typed change, so the model follows the field without a separate confirm step.
    m_model->setName(currentServer, name);
}

void ServersPage::addressEdited(const QString& address)
{
    m_model->setAddress(currentServer, address);
}

void ServersPage::resourceIndexChanged(int index)
{
    m_model->setAcceptTextures(currentServer, index);
}

void ServersPage::ShowContextMenu(const QPoint& pos)
{
    QMenu* menu = ui->toolBar->createContextMenu(this, tr("Context menu"));
    // popup() does not wait for a choice, so the menu frees itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(ui->serversView->mapToGlobal(pos));
}
