/*
 * Runs the saved-server page, one dialog that serves several tools picked by number. Rows come
 * from the search text through refill, which reuses tree items by key, and the actions read the
 * address and instance id back from the current item. Edits to groups and servers go through a
 * prompt, then a feature store update, then another refill. Prompts and pings may end after rows
 * or instances have gone, so their callbacks hold copied texts and guarded pointers instead of
 * items.
 */
#include "studio/ServerBrowser.h"

#include "content/worlds/ServerPingTask.h"
#include "game/MinecraftInstance.h"
#include "launch/MinecraftTarget.h"
#include "instances/FeatureStore.h"
#include "instances/InstanceList.h"
#include "features/ServerAddressCheck.h"
#include "studio/AllInstances.h"
#include "studio/ServerRows.h"
#include "studio/StudioKit.h"
#include "studio/StudioServices.h"
#include "studio/StudioStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace Quorvale::Studio {

namespace {

enum Column { NameColumn, AddressColumn, GroupColumn, StatusColumn };

QString clipboardText()
{
    return QApplication::clipboard()->text(QClipboard::Clipboard);
}

// Gives null when there is no instance list, no such id, or an instance of another kind, so
// callers check before use.
MinecraftInstance* instanceById(StudioServices* studio, const QString& id)
{
    InstanceList* instances = studio->instances();
    return instances ? dynamic_cast<MinecraftInstance*>(instances->getInstanceById(id)) : nullptr;
}

// The columns fit their rows' texts, so the view measures its first rows
// again after every refill; shaping the texts is the dear part, and the
// same texts come back keystroke after keystroke. Each text's size is kept
// until the view's font or style changes. The rows hold texts only.
class KeptSizeDelegate : public QStyledItemDelegate {
public:
    // The view is both the parent, which deletes the delegate, and the object whose events are
    // watched.
    explicit KeptSizeDelegate(QAbstractItemView* view) : QStyledItemDelegate(view), m_view(view)
    {
        view->installEventFilter(this);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Sizes measured with another font are useless, so a new font empties the store before the
        // lookup.
        if (option.font != m_font) {
            m_sizes.clear();
            m_font = option.font;
        }
        const QString text = index.data(Qt::DisplayRole).toString();
        // The text alone is the key: the same word in two columns or many rows is measured once.
        if (const auto kept = m_sizes.constFind(text); kept != m_sizes.cend())
            return *kept;
        const QSize size = QStyledItemDelegate::sizeHint(option, index);
        m_sizes.insert(text, size);
        return size;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The view itself is no editor: its events are only watched here.
        if (watched != m_view)
            return QStyledItemDelegate::eventFilter(watched, event);
        if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange)
            m_sizes.clear();
        // Rows filled before the window first shows were measured before the
        // theme styled the view (without its padding), and the rows were laid
        // out at that height: both again once it is styled, which the view
        // does when it handles the event, after this.
        if (event->type() == QEvent::Polish) {
            // Queued, so it runs after the view has handled the event itself. With the delegate as
            // context, the call is dropped if the delegate is deleted first.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_sizes.clear();
                    m_view->doItemsLayout();
                },
                Qt::QueuedConnection);
        }
        // False lets the event go on to the view, which still has to handle it.
        return false;
    }

private:
    QAbstractItemView* m_view;
    // Mutable because sizeHint is const yet has to fill the store.
    mutable QFont m_font;
    mutable QHash<QString, QSize> m_sizes;
};

}  // namespace

// Runs before the base class is constructed, so it works from the number alone and touches no
// member. Numbers outside 36 to 39 get the general title.
QString ServerBrowser::titleFor(int tool)
{
    switch (tool) {
        case 36:
            return QStringLiteral("Server groups");
        case 37:
            return QStringLiteral("Server availability alerts");
        case 38:
            return QStringLiteral("Server launch profiles");
        case 39:
            return QStringLiteral("Clipboard server detection");
        default:
            return QStringLiteral("Quick Join");
    }
}

// Builds the page from top to bottom, so the order of the calls is the order on screen. The tool
// number adds its own controls around the search field, list and buttons that all tools share. The
// instance may be null; saveAddress then picks one itself.
ServerBrowser::ServerBrowser(Services services, QWidget* parent, MinecraftInstance* instance, int tool)
    : ToolDialog(parent, titleFor(tool)), m_services(services), m_instance(instance)
{
    setObjectName(QStringLiteral("quorvaleServerBrowser"));
    search = new QLineEdit(this);
    search->setObjectName(QStringLiteral("serverSearch"));
    search->setPlaceholderText(QStringLiteral("Search saved servers, groups and addresses"));
    search->setAccessibleName(QStringLiteral("Search saved servers"));
    search->setClearButtonEnabled(true);
    layout->addWidget(search);

    if (tool == 39) {
        auto* detect = new QCheckBox(QStringLiteral("Offer copied server addresses while the launcher runs"), this);
        detect->setObjectName(QStringLiteral("serverDetectClipboard"));
        // Set before the connection, so opening the page does not write the setting back.
        detect->setChecked(clipboardDetection());
        connect(detect, &QCheckBox::toggled, this, [](bool on) { setClipboardDetection(on); });
        layout->addWidget(detect);
        addText(QStringLiteral(
            "Detection stays local. A copied address is not contacted until you choose Ping, Join, or enable an availability alert."));
    }

    list = new QTreeWidget(this);
    list->setObjectName(QStringLiteral("serverList"));
    list->setAccessibleName(QStringLiteral("Saved servers"));
    list->setColumnCount(4);
    list->setHeaderLabels({ QStringLiteral("Server"), QStringLiteral("Address"), QStringLiteral("Group"),
                            QStringLiteral("Instance / status") });
    list->setRootIsDecorated(false);
    // With one height for all rows the view need not measure every row to lay out a long list.
    list->setUniformRowHeights(true);
    list->setItemDelegate(new KeptSizeDelegate(list));
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Columns fit the first screens of rows: measuring every row's text
    // (thousands across all instances) would cost each keystroke its refill.
    list->header()->setResizeContentsPrecision(200);
    list->header()->setStretchLastSection(true);
    layout->addWidget(list, 1);

    addButton(QStringLiteral("PING SELECTED"), [this] { pingSelected(); });
    if (tool == 36) {
        addButton(QStringLiteral("SET GROUP"), [this] { setGroup(); });
    } else if (tool == 37) {
        addText(QStringLiteral(
            "Enabled addresses are checked about once per minute while Quorvale is running. Notifications occur when an unavailable server returns."));
        addButton(QStringLiteral("TOGGLE AVAILABILITY ALERT"), [this] { toggleAlert(); });
    } else if (tool == 38) {
        addButton(QStringLiteral("ASSOCIATE SELECTED WITH INSTANCE"), [this] { associateSelected(); });
    }
    addButton(QStringLiteral("ADD ADDRESS"), [this] { addAddress(); });
    // The label exists for this tool alone, which is why showClipboard tests the pointer.
    if (tool == 39) {
        clipboard = new QLabel(this);
        clipboard->setObjectName(QStringLiteral("serverClipboardLine"));
        clipboard->setTextFormat(Qt::PlainText);
        clipboard->setWordWrap(true);
        layout->addWidget(clipboard);
        showClipboard();
        // With the page as context the connection ends when the page is destroyed, though the
        // clipboard lives on.
        connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { showClipboard(); });
        addButton(QStringLiteral("REVIEW AND SAVE COPIED ADDRESS"), [this] { saveCopiedAddress(); });
    }
    addButton(QStringLiteral("JOIN SELECTED"), [this] { joinSelected(); });
    doneButton();

    connect(search, &QLineEdit::textChanged, this, [this] { refill(); });
    // Fills the list for the first time; setting up the empty search field sent no change signal.
    refill();
    search->setFocus();
}

ServerBrowser::~ServerBrowser() = default;

// Rebuilds the list for the current search text. Old items are sorted by row key into a pool, the
// new rows take theirs from it or get a fresh item, and what remains in the pool is deleted.
// m_shownKeys holds the key of each top-level item at the same index, so both have to change
// together.
void ServerBrowser::refill()
{
    const QList<ServerRow> rows = m_rows.rows(m_services.studio, search->text());
    // Every item comes off the view and the new list goes back in one batch:
    // two changes for the view instead of one per row, and rows still shown
    // keep their items.
    const QList<QTreeWidgetItem*> shown = list->invisibleRootItem()->takeChildren();
    // The items taken off the tree belong to this method now: each is put back or deleted.
    QHash<quint64, QTreeWidgetItem*> unused;
    unused.reserve(shown.size());
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // An item beyond the known keys cannot be matched to a row, so it is deleted.
        if (i < m_shownKeys.size())
            unused.insert(m_shownKeys.at(i), shown.at(i));
        else
            delete shown.at(i);
    }
    m_shownKeys.clear();
    m_shownKeys.reserve(rows.size());
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (const ServerRow& row : rows) {
        // take removes the item from the pool, so it cannot be used for a second row, and gives
        // null when the key is not there.
        QTreeWidgetItem* item = unused.take(row.key);
        if (item) {
            // A refill shows the instance again where a ping left its status.
            if (item->text(StatusColumn) != row.instanceName)
                item->setText(StatusColumn, row.instanceName);
        } else {
            item = new QTreeWidgetItem({ row.name, row.address, row.group, row.instanceName });
            // The instance id rides along on the name column; setGroup and joinSelected read it
            // from there.
            item->setData(NameColumn, Qt::UserRole, row.instanceId);
        }
        items.append(item);
        m_shownKeys.append(row.key);
    }
    // The pool now holds just the items whose rows no longer match, and the tree does not own them
    // any more.
    qDeleteAll(unused);
    list->addTopLevelItems(items);
}

// Starts a ping and returns at once; the result arrives later through the task's signals. The
// address, not the item, links the answer to its rows, because a refill in between may have
// deleted the item.
void ServerBrowser::pingSelected()
{
    const QTreeWidgetItem* current = list->currentItem();
    if (!current)
        return;
    const QString address = current->text(AddressColumn);
    const MinecraftTarget target = MinecraftTarget::parse(address, false);
    auto* task = new ServerPingTask(target.address, target.port);
    // The page owns the task, so closing it during a ping deletes the task too.
    task->setParent(this);
    const QPointer<QTreeWidget> view = list;
    const auto showStatus = [view, address](const QString& status) {
        // The page may have been refilled or closed meanwhile.
        if (!view)
            return;
        // Marks every row with this address, since the same server can be saved in several
        // instances.
        for (int i = 0; i < view->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = view->topLevelItem(i);
            if (item->text(AddressColumn) == address)
                item->setText(StatusColumn, status);
        }
    };
    connect(task, &Task::succeeded, list, [task, showStatus] {
        // A negative player count is shown as 0.
        showStatus(QStringLiteral("Online · %1 players").arg(std::max(task->onlinePlayers, 0)));
    });
    connect(task, &Task::failed, list, [showStatus](const QString& reason) { showStatus(QStringLiteral("Unavailable: ") + reason); });
    // The task is still sending its signal here, so it is deleted later from the event loop. All
    // connections are made before start, so no result can be missed.
    connect(task, &Task::finished, task, &QObject::deleteLater);
    task->start();
}

void ServerBrowser::setGroup()
{
    const QTreeWidgetItem* current = list->currentItem();
    if (!current)
        return;
    // The group is stored with the instance the row belongs to, which need not be the one the page
    // was opened for.
    MinecraftInstance* instance = instanceById(m_services.studio, current->data(NameColumn, Qt::UserRole).toString());
    if (!instance)
        return;
    const QString address = current->text(AddressColumn);
    // A cancelled question keeps the group; an emptied field clears it.
    askText(m_services.prompts, this, QStringLiteral("Server group"), QStringLiteral("Group"), current->text(GroupColumn),
            [this, guard = QPointer(instance), address](const QString& group) {
                // The instance may have been removed while the question was open; the guard is
                // null then and nothing is written.
                if (!guard)
                    return;
                // The change is given as a function from the old store to the new one, so it works
                // on the store handed to it at update time, not on a copy taken before the prompt.
                // The list is refilled whatever the result.
                updateFeature(
                    this, guard, QStringLiteral("serverGroups"),
                    [address, group](const QJsonObject& store) { return withServerGroup(store, address, group); },
                    [this](bool) { refill(); });
            });
}

void ServerBrowser::toggleAlert()
{
    const QTreeWidgetItem* current = list->currentItem();
    if (!current)
        return;
    // The call returns the list after the change, so the report names all watched addresses, not
    // just the one toggled.
    const QStringList watches = toggleServerWatch(current->text(AddressColumn));
    report(this, QStringLiteral("Availability alerts"),
           watches.isEmpty() ? QStringLiteral("No addresses are being monitored.") : watches.join(QLatin1Char('\n')));
}

// Ties an address to an instance that joinSelected will prefer over the row's own. The prompt
// works on texts, so the answer is turned back into an instance by its place in the list.
void ServerBrowser::associateSelected()
{
    const QTreeWidgetItem* current = list->currentItem();
    if (!current)
        return;
    const QString address = current->text(AddressColumn);
    const QList<MinecraftInstance*> instances = allInstances(m_services.studio);
    // Three lists with one index: choice 2 belongs to id 2 and name 2. Copies of the texts go into
    // the callback, so no instance pointer has to outlive the prompt.
    QStringList choices;
    QStringList ids;
    QStringList names;
    for (MinecraftInstance* instance : instances) {
        // The id in brackets tells apart two instances of the same name, which indexOf could not
        // do otherwise.
        choices.append(instance->name() + QStringLiteral(" [") + instance->id() + QLatin1Char(']'));
        ids.append(instance->id());
        names.append(instance->name());
    }
    chooseItem(m_services.prompts, this, QStringLiteral("Launch profile"), choices, [this, address, choices, ids, names](const QString& answer) {
        // An empty answer means nothing was chosen and becomes -1, like an answer that is not in
        // the list.
        const qsizetype chosen = answer.isEmpty() ? -1 : choices.indexOf(answer);
        if (chosen < 0)
            return;
        setServerProfile(address, ids.at(chosen));
        report(this, QStringLiteral("Launch profile saved"), names.at(chosen));
    });
}

void ServerBrowser::addAddress()
{
    askText(m_services.prompts, this, QStringLiteral("Server address"), QStringLiteral("Address"), QString(),
            [this](const QString& address) {
                // An empty answer ends quietly, without the message for an invalid address.
                if (!address.isEmpty())
                    saveAddress(address);
            });
}

void ServerBrowser::saveCopiedAddress()
{
    // Reads the clipboard at the moment of the click, not the text of the label, and drops spaces
    // around it. From here it is checked like a typed address.
    saveAddress(clipboardText().trimmed());
}

// The common end of typed and copied addresses: check the form, choose the instance, ask for a
// name, then store the server there. Nothing is written before the name is given.
void ServerBrowser::saveAddress(const QString& address)
{
    if (!Features::isValidServerAddress(address)) {
        report(this, QStringLiteral("Invalid address"), QStringLiteral("Enter a hostname or IP address with an optional port from 1 to 65535."));
        return;
    }
    MinecraftInstance* target = m_instance;
    // A page opened without an instance saves into the first one; when there are none at all, the
    // method ends without asking.
    if (!target) {
        const QList<MinecraftInstance*> instances = allInstances(m_services.studio);
        if (instances.isEmpty())
            return;
        target = instances.first();
    }
    // The address is offered as the name, so confirming at once gives a usable entry.
    askText(m_services.prompts, this, QStringLiteral("Save server"), QStringLiteral("Server name"), address,
            [this, guard = QPointer(target), address](const QString& name) {
                // An empty name cancels the save, and so does an instance that went away during
                // the prompt.
                if (name.isEmpty() || !guard)
                    return;
                updateFeature(
                    this, guard, QStringLiteral("extraServers"),
                    [name, address](const QJsonObject& store) { return withExtraServer(store, name, address); },
                    [this](bool) { refill(); });
            });
}

void ServerBrowser::showClipboard()
{
    if (clipboard)
        clipboard->setText(clipboardLine(clipboardText()));
}

void ServerBrowser::joinSelected()
{
    const QTreeWidgetItem* current = list->currentItem();
    if (!current)
        return;
    const QString address = current->text(AddressColumn);
    // A saved launch profile wins over the instance in the row: with the address tied to B,
    // joining from a row of A starts B.
    QString id = serverProfile(address);
    if (id.isEmpty())
        id = current->data(NameColumn, Qt::UserRole).toString();
    MinecraftInstance* instance = instanceById(m_services.studio, id);
    // Without an instance the page stays open and nothing is launched.
    if (!instance)
        return;
    // The page closes before the launch begins. The address was copied out of the row earlier, so
    // the launch does not depend on the list.
    accept();
    m_services.studio->launch(instance, address);
}

}  // namespace Quorvale::Studio
