/*
 * Offers the icons of the application's icon list in a window-modal grid and leaves the chosen key
 * in selectedIconKey. A proxy model sits between the list and the view: the search text and the
 * category hide rows there, and it also supplies the order, the cell size and the tooltips. The
 * initial selection, later selections and a double click all write selectedIconKey, which removal
 * and the folder button then act on. Icons are identified by the key under Qt::UserRole, while
 * view indexes belong to the proxy, so a list row has to be mapped through it before the view can
 * use it. Without instance services the list is null and the grid stays empty.
 */
#include "ui/dialogs/IconPickerDialog.h"

#include "core/FileSystem.h"
#include "instances/IconList.h"
#include "instances/InstanceServices.h"
#include "ui/FileChooser.h"
#include "ui/dialogs/GuardedDialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDebug>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSpacerItem>
#include <QStyledItemDelegate>
#include <QUrl>
#include <QVBoxLayout>

#include <array>

namespace {

// Shows the folder in the desktop's file manager.
bool openPath(const QString& path, bool ensureFolderPathExists)
{
    qDebug() << "Opening path" << path;
    // A file manager cannot show a folder that does not exist yet, so callers may ask for it to be
    // created first.
    if (ensureFolderPathExists)
        FS::ensureFolderPathExists(path);
    // A relative path would make a URL without a full location, so the path is made absolute
    // first.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

// Adds a category test to the text filter of the base class, and fixes the order and the look of
// the cells without touching the icon list.
class IconProxyModel : public QSortFilterProxyModel {
public:
    explicit IconProxyModel(QObject* parent) : QSortFilterProxyModel(parent) {}

    int category() const { return m_category; }
    void setCategory(int category)
    {
        if (category == m_category)
            return;
        m_category = category;
        // The base class knows nothing of m_category. Without this call the rows accepted under
        // the old category would stay on show.
        invalidateFilter();
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        switch (role) {
        // The tooltip repeats the display text, so a name too long for its cell can still be read
        // whole.
        case Qt::ToolTipRole:
            return QSortFilterProxyModel::data(index, Qt::DisplayRole);
        // One size for all cells keeps the grid even however long the names are. With the 48-pixel
        // icon set by DecorSizeDelegate, 78 - 48 = 30 pixels of height remain for text and
        // margins.
        case Qt::SizeHintRole:
            return QSize(100, 78);
        default:
            return QSortFilterProxyModel::data(index, role);
        }
    }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override
    {
        // The base class applies the search text first. A row must pass both tests, so a category
        // never brings back an icon that the search has hidden.
        if (!QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent))
            return false;
        if (m_category == IconPickerDialog::Any)
            return true;

        const QString key = sourceModel()->index(sourceRow, 0, sourceParent).data(Qt::UserRole).toString();
        // The cast gives null when the source is not an IconList. Such rows, like rows whose key
        // finds no icon, appear under Any alone.
        const auto* list = qobject_cast<const IconList*>(sourceModel());
        const InstanceIcon* icon = list ? list->icon(key) : nullptr;
        if (!icon)
            return false;

        const bool builtIn = icon->isBuiltIn();
        const QString name = icon->name();
        static const std::array<QLatin1String, 5> packPrefixes{ QLatin1String("curseforge_"), QLatin1String("modrinth_"),
                                                                QLatin1String("ftb_"), QLatin1String("technic_"),
                                                                QLatin1String("atl_") };
        // The four named categories split the icons without overlap: built-in ones by the
        // "_legacy" ending, the others by a pack prefix, both ignoring case. A built-in
        // "tree_legacy" is Legacy, but a user's icon of that name is Custom, because the ending
        // counts for built-in icons only. A user's "FTB_logo" matches "ftb_" and falls under
        // Modpacks, while a built-in "ftb_logo" would be Modern.
        bool legacy = false;
        bool fromPack = false;
        if (builtIn) {
            legacy = name.endsWith(QLatin1String("_legacy"), Qt::CaseInsensitive);
        } else {
            for (const QLatin1String& prefix : packPrefixes)
                fromPack = fromPack || name.startsWith(prefix, Qt::CaseInsensitive);
        }

        switch (m_category) {
        case IconPickerDialog::Modern:
            return builtIn && !legacy;
        case IconPickerDialog::Legacy:
            return builtIn && legacy;
        case IconPickerDialog::Modpacks:
            return !builtIn && fromPack;
        case IconPickerDialog::Custom:
            return !builtIn && !fromPack;
        default:
            return true;
        }
    }

    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override
    {
        const QString leftKey = left.data(Qt::UserRole).toString();
        const QString rightKey = right.data(Qt::UserRole).toString();
        const bool leftNested = leftKey.contains(QLatin1Char('/'));
        const bool rightNested = rightKey.contains(QLatin1Char('/'));
        // Keys containing a slash go after all keys without one, whatever their letters: with left
        // "zebra" and right "a/b", rightNested is true, so "zebra" comes first. Swapping the two
        // gives false, which keeps the ordering consistent, as sorting requires. Keys of the same
        // kind are compared by the rules of the user's locale.
        if (leftNested != rightNested)
            return rightNested;
        return QString::localeAwareCompare(leftKey, rightKey) < 0;
    }

private:
    // Starts in step with the category box, whose first entry is Any.
    int m_category = IconPickerDialog::Any;
};

class DecorSizeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Must follow the base call, which sets decorationSize from the item's own icon and would
        // overwrite this value.
        option->decorationSize = QSize(48, 48);
    }
};

// The member proxyModel has the base type because the header does not know IconProxyModel. The
// cast is unchecked and holds only as long as the constructor assigns nothing else to that member.
IconProxyModel* iconProxy(QSortFilterProxyModel* proxy)
{
    return static_cast<IconProxyModel*>(proxy);
}

} // namespace

// Holds plain pointers to the widgets. The dialog owns those as its children, so destroying the
// form leaves them to the dialog.
struct IconPickerDialog::Form {
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QComboBox* contextCombo = nullptr;
    QSpacerItem* horizontalSpacer = nullptr;
    QLineEdit* searchLine = nullptr;
    QListView* iconView = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* dialog)
    {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("IconPickerDialog"));
        dialog->resize(676, 555);
        dialog->setWindowModality(Qt::WindowModal);

        verticalLayout = new QVBoxLayout(dialog);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

        // Has no parent yet; addLayout below hands it to verticalLayout.
        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        contextCombo = new QComboBox(dialog);
        contextCombo->setObjectName(QStringLiteral("contextCombo"));
        horizontalLayout->addWidget(contextCombo);
        // Takes up the spare width, which keeps the category box at the left edge and the search
        // line at the right.
        horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
        horizontalLayout->addItem(horizontalSpacer);
        searchLine = new QLineEdit(dialog);
        searchLine->setObjectName(QStringLiteral("searchLine"));
        searchLine->setClearButtonEnabled(true);
        horizontalLayout->addWidget(searchLine);
        verticalLayout->addLayout(horizontalLayout);

        iconView = new QListView(dialog);
        iconView->setObjectName(QStringLiteral("iconView"));
        verticalLayout->addWidget(iconView);

        buttonBox = new QDialogButtonBox(dialog);
        buttonBox->setObjectName(QStringLiteral("buttonBox"));
        buttonBox->setOrientation(Qt::Horizontal);
        buttonBox->setStandardButtons(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
        verticalLayout->addWidget(buttonBox);

        QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
        QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    }

    // Writes through the widget pointers, so setupUi has to run first.
    void retranslateUi(QDialog* dialog)
    {
        dialog->setWindowTitle(IconPickerDialog::tr("Pick icon"));
        contextCombo->setAccessibleName(IconPickerDialog::tr("Icon category"));
        searchLine->setPlaceholderText(IconPickerDialog::tr("Search Icons..."));
    }
};

IconPickerDialog::IconPickerDialog(Services services, QWidget* parent)
    : QDialog(parent), m_services(services), ui(std::make_unique<Form>())
{
    ui->setupUi(this);
    ui->retranslateUi(this);

    // Translated once; the texts stay for the rest of the run.
    static const std::array<QString, 5> categoryNames{ tr("All"), tr("Modern"), tr("Legacy"), tr("Modpacks"),
                                                       tr("Custom") };
    // Each entry carries its category as item data, because the separator takes up a row of its
    // own: Modern has the value 1 but sits at row 2.
    ui->contextCombo->addItem(categoryNames[0], Any);
    ui->contextCombo->insertSeparator(ui->contextCombo->count());
    ui->contextCombo->addItem(categoryNames[1], Modern);
    ui->contextCombo->addItem(categoryNames[2], Legacy);
    ui->contextCombo->addItem(categoryNames[3], Modpacks);
    ui->contextCombo->addItem(categoryNames[4], Custom);

    QListView* view = ui->iconView;
    view->setViewMode(QListView::IconMode);
    view->setResizeMode(QListView::Adjust);
    view->setSpacing(5);
    view->setWordWrap(true);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The view mode also decides whether dragging and dropping are on, so these settings have to
    // come after setViewMode.
    view->setDragDropMode(QAbstractItemView::DragDrop);
    view->setDropIndicatorShown(false);
    view->viewport()->setAcceptDrops(true);
    view->installEventFilter(this);
    // A view does not take ownership of its delegate, so the delegate gets the view as its parent
    // to be freed with it.
    view->setItemDelegate(new DecorSizeDelegate(view));

    auto* proxy = new IconProxyModel(this);
    proxyModel = proxy;
    // A null list is accepted here and leaves the proxy without rows.
    proxy->setSourceModel(iconList());
    // Icons added or changed while the dialog is open are sorted and filtered again by themselves.
    proxy->setDynamicSortFilter(true);
    proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // A proxy keeps the source order until sort is called once; from then on lessThan decides.
    proxy->sort(0, Qt::AscendingOrder);
    view->setModel(proxy);

    ui->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    ui->buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    // Buttons with the reset role trigger neither accepted nor rejected, so the dialog stays open
    // while icons are added, removed or located.
    QPushButton* buttonAdd = ui->buttonBox->addButton(tr("Add Icon"), QDialogButtonBox::ResetRole);
    buttonRemove = ui->buttonBox->addButton(tr("Remove Icon"), QDialogButtonBox::ResetRole);
    QPushButton* buttonFolder = ui->buttonBox->addButton(tr("Open Folder"), QDialogButtonBox::ResetRole);

    connect(buttonAdd, &QPushButton::clicked, this, &IconPickerDialog::addNewIcon);
    connect(buttonRemove, &QPushButton::clicked, this, &IconPickerDialog::removeSelectedIcon);
    connect(view, &QAbstractItemView::doubleClicked, this, &IconPickerDialog::activated);
    // Setting a model gives the view a new selection model, so this connection is made after
    // setModel; an earlier one would listen to an object no longer in use.
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, &IconPickerDialog::selectionChanged);
    connect(buttonFolder, &QPushButton::clicked, this, &IconPickerDialog::openFolder);
    connect(ui->searchLine, &QLineEdit::textChanged, this, &IconPickerDialog::filterIcons);
    // The row number is not the category, so the value is read from the item data. An index of -1
    // has no data, which converts to 0 and thus to Any.
    connect(ui->contextCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        filterIconsByCategory(IconPickerCategory(ui->contextCombo->itemData(index, Qt::UserRole).toInt()));
    });
}

// Defined here because unique_ptr needs the full type of Form to delete it, and the header only
// declares that type.
IconPickerDialog::~IconPickerDialog() = default;

void IconPickerDialog::execWithSelection(QString selection)
{
    select(selection);
    open();
    notifyDialogOpened(this);
}

void IconPickerDialog::openWithSelection(Services services, QWidget* parent, const QString& selection,
                                         std::function<void(const QString& key)> onChosen)
{
    auto* picker = new IconPickerDialog(services, parent);
    picker->select(selection);
    // The callback is tied to parent, or to the picker itself when there is no parent. It reads
    // the key from the picker, so it has to run while the picker still exists.
    openGuardedDialog(
        picker, parent ? static_cast<QObject*>(parent) : picker,
        [picker, onChosen = std::move(onChosen)](int result) {
            if (result == QDialog::Accepted)
                onChosen(picker->selectedIconKey);
        },
        {});
}

void IconPickerDialog::select(const QString& selection)
{
    // Stored before the list is consulted, so accepting without a further choice returns the given
    // key even if no row carries it.
    selectedIconKey = selection;
    if (IconList* list = iconList()) {
        const int row = list->getIconIndex(selection);
        const QModelIndex index = proxyModel->mapFromSource(list->index(row));
        ui->iconView->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Current);
        // Queued so that the scroll runs from the event loop, once the caller has opened the
        // dialog and the view has its size. The slot is looked up by name at run time: renaming
        // delayed_scroll without changing this string would still compile, but would no longer
        // scroll.
        QMetaObject::invokeMethod(this, "delayed_scroll", Qt::QueuedConnection, Q_ARG(QModelIndex, index));
    }
}

bool IconPickerDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Only keys sent to the icon view count as shortcuts. In the search line, plus and Delete keep
    // their usual editing meaning.
    if (watched == ui->iconView && event->type() == QEvent::KeyPress) {
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        switch (keyEvent->key()) {
        case Qt::Key_Plus:
            addNewIcon();
            return true;
        case Qt::Key_Delete:
            removeSelectedIcon();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void IconPickerDialog::selectionChanged(QItemSelection selected, QItemSelection)
{
    // Nothing new is selected when a selection is merely cleared, for instance because a filter
    // hides the row. The last key then stays chosen.
    if (selected.isEmpty())
        return;
    const QString key = selected.first().topLeft().data(Qt::UserRole).toString();
    if (!key.isEmpty())
        selectedIconKey = key;
    IconList* list = iconList();
    // Removal needs a file behind the icon, so the button is off for icons without one.
    buttonRemove->setEnabled(list && list->iconFileExists(selectedIconKey));
}

void IconPickerDialog::activated(QModelIndex index)
{
    // Takes the key from the clicked row itself, so the result does not depend on the selection
    // signal having arrived.
    selectedIconKey = index.data(Qt::UserRole).toString();
    accept();
}

IconList* IconPickerDialog::iconList() const
{
    return m_services.instances ? m_services.instances->icons() : nullptr;
}

void IconPickerDialog::delayed_scroll(QModelIndex index)
{
    ui->iconView->scrollTo(index, QAbstractItemView::EnsureVisible);
}

void IconPickerDialog::addNewIcon()
{
    IconList* list = iconList();
    // Adding needs both a list to install into and a chooser to ask with; without either the
    // request is dropped.
    if (!list || !m_services.files)
        return;
    m_services.files->chooseFiles(this, tr("Select Icons"), QString(), tr("Icons %1").arg(iconFileFilter()), this,
                                    [this](const QStringList& files) { installIcons(files); });
}

void IconPickerDialog::installIcons(const QStringList& files)
{
    IconList* list = iconList();
    if (!list || files.isEmpty())
        return;
    list->installIcons(files);

    // The new row appears once the folder watcher has seen the copy.
    const QString key = QFileInfo(files.first()).completeBaseName();
    // The first file alone is selected afterwards, even when several were added. Its key is the
    // file name without the last suffix, so "my.pack.png" gives "my.pack". The single-shot
    // connection ends after one signal, which keeps later icon updates from moving the user's
    // selection.
    connect(
        list, &IconList::iconUpdated, this,
        [this, key]() {
            IconList* icons = iconList();
            if (!icons)
                return;
            // The list row has to be mapped to the proxy. If the search or category hides the new
            // icon, the mapped index is invalid and no item becomes current.
            const QModelIndex index = proxyModel->mapFromSource(icons->index(icons->getIconIndex(key)));
            ui->iconView->setCurrentIndex(index);
        },
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
}

void IconPickerDialog::removeSelectedIcon()
{
    IconList* list = iconList();
    if (!list)
        return;
    // Copied because the failure handler may run later, when another icon may be selected or the
    // dialog may be gone.
    const QString key = selectedIconKey;
    const Task::Ptr trash = list->trashIcon(key);
    // Without a task there is no later failure to wait for, so the icon is deleted directly.
    if (!trash) {
        list->deleteIcon(key);
        return;
    }
    // An icon that cannot go to the trash is deleted instead, also after the
    // dialog has closed.
    connect(trash.get(), &Task::failed, list, [list, key] { list->deleteIcon(key); });
}

void IconPickerDialog::openFolder()
{
    IconList* list = iconList();
    if (!list)
        return;
    // The folder depends on the selected icon, and is created if it is missing.
    openPath(list->iconDirectory(selectedIconKey), true);
}

void IconPickerDialog::filterIcons(const QString& text)
{
    // The text is matched literally, so "." or "*" has no special meaning, and ignoring case as
    // set in the constructor. It is compared with the display name rather than the key; an empty
    // text lets all names through.
    proxyModel->setFilterFixedString(text);
}

void IconPickerDialog::filterIconsByCategory(IconPickerCategory category)
{
    iconProxy(proxyModel)->setCategory(category);
}
