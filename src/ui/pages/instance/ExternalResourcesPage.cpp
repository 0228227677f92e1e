/*
 * Shows one resource folder as a searchable list with an inspector, an empty state and the actions
 * on the selection. setupForm makes the widgets and actions, buildWorkspace rearranges them, and
 * the constructor then connects model, proxy and view, so these steps must keep their order. The
 * view works on proxy rows, while the model takes source rows, so selections pass through
 * sourceSelection or selectedRows first. Model and selection signals lead back to updateActions,
 * reportHeaderInfo and updateEmptyState, which bring the display up to date. The toolbar stays
 * hidden and serves as the list from which the menus are built.
 */
#include "ui/pages/instance/ExternalResourcesPage.h"

#include "content/ShaderPack.h"
#include "core/settings/SettingsObject.h"
#include "instances/BaseInstance.h"
#include "instances/InstanceServices.h"
#include "appearance/VeskMenu.h"
#include "ui/GuiUtil.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/instance/InstanceWindowServices.h"
#include "ui/pages/PageBoxes.h"
#include "ui/pages/instance/ResourceColumnSizer.h"
#include "ui/dialogs/ContentPromptBoxes.h"
#include "ui/pages/instance/ContentDrops.h"
#include "ui/pages/instance/ResourceFolderColumns.h"
#include "ui/widgets/MultiDecorationItemDelegate.h"
#include "ui/widgets/InfoFrame.h"
#include "ui/widgets/WideBar.h"

#include <QAction>
#include <QDebug>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Content rows are at least tall enough for their 36-pixel icons and two lines.
class ContentRowDelegate : public MultiDecorationItemDelegate {
public:
    using MultiDecorationItemDelegate::MultiDecorationItemDelegate;

    // Raises a low row and leaves a taller one alone: a hint of 40 becomes 52, a hint of 60 stays
    // 60. The tree uses uniform row heights, so the height it measures for one row serves for all
    // of them.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = MultiDecorationItemDelegate::sizeHint(option, index);
        if (size.height() < 52)
            size.setHeight(52);
        return size;
    }
};

// The parent owns the action. The object name has to be set before connectSlotsByName runs at the
// end of setupForm, as that call finds objects by name.
QAction* makeAction(QObject* parent, const char* name)
{
    auto* action = new QAction(parent);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// A free function has no tr() of the page, so the context is spelled out. It must equal the one in
// the QT_TRANSLATE_NOOP marks, or the lookup finds no translation and returns the source text.
QString trPage(const char* text)
{
    return QCoreApplication::translate("ExternalResourcesPage", text);
}

// The default action drives the button: text, tooltip and enabled state follow it, and a click
// triggers it. That is why updateActions only has to switch the actions, and the same action can
// sit on several buttons.
QToolButton* textButton(QWidget* parent, QAction* action)
{
    auto* button = new QToolButton(parent);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setMinimumHeight(36);
    return button;
}

}  // namespace

ExternalResourcesPage::ExternalResourcesPage(BaseInstance* instance, ResourceFolderModel* model, Services services,
                                             QWidget* parent)
    : QMainWindow(parent), m_instance(instance), m_services(services), ui(new Ui), m_model(model),
      m_filterModel(new ResourceFolderModel::ProxyModel(this))
{
    // Both services are used below without a null check, so they are a precondition; the assertion
    // tests it in debug builds only. The instance itself is allowed to be null, and the methods
    // that use it check for that.
    Q_ASSERT(m_services.instances && m_services.instanceWindow);
    setupForm();

    // Hidden, but still needed: rebuildActionsMenu reads its entries and showContextMenu has it
    // create the menu. Removing the bar would empty both.
    ui->actionsToolbar->setVisible(false);
    ui->actionsToolbar->setMovable(false);
    ui->actionsToolbar->setFloatable(false);

    buildWorkspace();

    ui->actionsToolbar->insertSpacer(ui->actionViewFolder);

    // With dynamic sorting the proxy sorts and filters again when the source data changes, so a
    // renamed or newly parsed row moves to its place without a call from here.
    m_filterModel->setDynamicSortFilter(true);
    m_filterModel->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_filterModel->setSortCaseSensitivity(Qt::CaseInsensitive);
    m_filterModel->setSourceModel(m_model);
    // In Qt's sort and filter proxy, -1 stands for all columns instead of a single one.
    m_filterModel->setFilterKeyColumn(-1);
    // Setting the model gives the view its selection model. All selection connections below hang
    // on that object, so the model must be set before them; setting another one later would leave
    // them on the old selection model.
    ui->treeView->setModel(m_filterModel);

    // The view does not take ownership of a delegate, so the page is its parent.
    ui->treeView->setItemDelegate(new ContentRowDelegate(this));

    ResourceFolderColumns::applyResizeModes(m_model, ui->treeView);

    // Lets eventFilter see the tree's key presses before the tree does.
    ui->treeView->installEventFilter(this);
    ui->treeView->sortByColumn(1, Qt::AscendingOrder);
    ui->treeView->setContextMenuPolicy(Qt::CustomContextMenu);

    // These connections cover the actions every page handles alike. Download, update, metadata and
    // version actions get no handler here; DataPackPage, for one, passes its own to
    // PackPageSetup::wire.
    connect(ui->actionAddItem, &QAction::triggered, this, [this] { addItem(); });
    connect(ui->actionRemoveItem, &QAction::triggered, this, &ExternalResourcesPage::removeItem);
    connect(ui->actionEnableItem, &QAction::triggered, this, [this] { enableItem(); });
    connect(ui->actionDisableItem, &QAction::triggered, this, [this] { disableItem(); });
    connect(ui->actionViewHomepage, &QAction::triggered, this, [this] { viewHomepage(); });
    connect(ui->actionViewConfigs, &QAction::triggered, this, [this] { viewConfigs(); });
    connect(ui->actionViewFolder, &QAction::triggered, this, [this] { viewFolder(); });
    connect(ui->treeView, &QTreeView::customContextMenuRequested, this, &ExternalResourcesPage::showContextMenu);
    connect(ui->treeView, &QTreeView::activated, this, &ExternalResourcesPage::itemActivated);
    connect(ui->actionLockUpdates, &QAction::triggered, this, &ExternalResourcesPage::lockUpdates);
    connect(ui->actionUnlockUpdates, &QAction::triggered, this, &ExternalResourcesPage::unlockUpdates);

    QItemSelectionModel* selection = ui->treeView->selectionModel();
    // The label first, so the other handlers see it current.
    connect(selection, &QItemSelectionModel::selectionChanged, this, [this] {
        ui->selectionLabel->setText(QCoreApplication::translate("", "%1 selected")
                                        .arg(ui->treeView->selectionModel()->selectedRows(0).size()));
    });
    // Moving the current row fills the inspector, while changing the selection drives the counts
    // and the actions. The two are separate in Qt: the current row can move without a change of
    // selection.
    connect(selection, &QItemSelectionModel::currentChanged, this, &ExternalResourcesPage::currentChanged);
    connect(selection, &QItemSelectionModel::selectionChanged, this, &ExternalResourcesPage::reportHeaderInfo);
    // The header text counts installed and enabled items, so it has to be built again when the
    // folder has been read and when parsing ends, not only on a selection change.
    connect(m_model, &ResourceFolderModel::updateFinished, this, &ExternalResourcesPage::reportHeaderInfo);
    connect(m_model, &ResourceFolderModel::parseFinished, this, &ExternalResourcesPage::reportHeaderInfo);
    connect(selection, &QItemSelectionModel::selectionChanged, this, [this] { updateActions(); });
    // Actions depend on the contents as well as the selection: the first item to arrive enables
    // update and export, and changed data can alter a lock, a homepage or the metadata of a
    // selected item.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { updateActions(); });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { updateActions(); });
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { updateActions(); });
    auto* delegate = ui->treeView->itemDelegate();
    // The delegate's own signal makes the view lay out its rows again; the invalid index names no
    // particular row. With the delegate as context object, the connection ends when the delegate
    // does.
    connect(m_model, &ResourceFolderModel::sizeHintChanged, delegate,
            [delegate] { emit delegate->sizeHintChanged(QModelIndex()); });

    QHeaderView* header = ui->treeView->header();
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::customContextMenuRequested, this, &ExternalResourcesPage::showHeaderContextMenu);
    // Column 0 is set to zero width before the saved columns are loaded, so the loaded layout has
    // the last word. The event handler repeats this call after a style change.
    header->resizeSection(0, 0);
    ResourceFolderColumns::loadColumns(m_model, ui->treeView, m_services.instances->settings());
    // The columns grow to their contents (a pack format with its game
    // versions arrives after the row) once per settled load; the layout is
    // saved when the user changes it.
    new ResourceColumnSizer(m_model, ui->treeView, m_services.instances->settings(), this);
    connect(ui->filterEdit, &QLineEdit::textChanged, this, &ExternalResourcesPage::filterTextChanged);

    // No signal has to have fired yet, so the first enabled states are set by hand.
    updateActions();
}

// Only the holder of the pointers is deleted here. The widgets and actions it points to are
// children of the page or of its widgets, and Qt deletes them with their parents.
ExternalResourcesPage::~ExternalResourcesPage()
{
    delete ui;
}

void ExternalResourcesPage::setupForm()
{
    // A name that is already set is kept.
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ExternalResourcesPage"));
    resize(1042, 501);

    ui->actionAddItem = makeAction(this, "actionAddItem");
    ui->actionRemoveItem = makeAction(this, "actionRemoveItem");
    ui->actionEnableItem = makeAction(this, "actionEnableItem");
    ui->actionDisableItem = makeAction(this, "actionDisableItem");
    ui->actionViewConfigs = makeAction(this, "actionViewConfigs");
    ui->actionViewFolder = makeAction(this, "actionViewFolder");
    ui->actionDownloadItem = makeAction(this, "actionDownloadItem");
    // updateActions never touches this action, so it stays disabled until other code enables it.
    // The export and change-version actions also start disabled, but updateActions decides about
    // them at the end of the constructor.
    ui->actionDownloadItem->setEnabled(false);
    ui->actionUpdateItem = makeAction(this, "actionUpdateItem");
    ui->actionResetItemMetadata = makeAction(this, "actionResetItemMetadata");
    // On macOS Qt may move an action into the application menu because of words in its text;
    // NoRole prevents that for this action and the others marked the same way.
    ui->actionResetItemMetadata->setMenuRole(QAction::NoRole);
    ui->actionVerifyItemDependencies = makeAction(this, "actionVerifyItemDependencies");
    ui->actionVerifyItemDependencies->setMenuRole(QAction::NoRole);
    ui->actionExportMetadata = makeAction(this, "actionExportMetadata");
    ui->actionExportMetadata->setEnabled(false);
    ui->actionChangeVersion = makeAction(this, "actionChangeVersion");
    ui->actionChangeVersion->setEnabled(false);
    ui->actionChangeVersion->setMenuRole(QAction::NoRole);
    ui->actionViewHomepage = makeAction(this, "actionViewHomepage");
    ui->actionLockUpdates = makeAction(this, "actionLockUpdates");
    ui->actionUnlockUpdates = makeAction(this, "actionUnlockUpdates");

    ui->centralwidget = new QWidget(this);
    ui->centralwidget->setObjectName(QStringLiteral("centralwidget"));
    ui->gridLayout = new QGridLayout(ui->centralwidget);
    ui->gridLayout->setObjectName(QStringLiteral("gridLayout"));
    ui->gridLayout->setContentsMargins(0, 0, 0, 0);

    ui->treeView = new QTreeView(ui->centralwidget);
    ui->treeView->setObjectName(QStringLiteral("treeView"));
    ui->treeView->setAccessibleName(QCoreApplication::translate("ExternalResourcesPage", "Content"));
    ui->treeView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    ui->treeView->setAcceptDrops(true);
    // Files can be dropped onto the list, but its rows cannot be dragged out or moved about.
    ui->treeView->setDragDropMode(QAbstractItemView::DropOnly);
    ui->treeView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ui->treeView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    ui->treeView->setRootIsDecorated(false);
    // Lets the tree measure one row instead of all, which keeps long lists quick. It holds only
    // while every row really has the same height.
    ui->treeView->setUniformRowHeights(true);
    ui->treeView->setSortingEnabled(true);
    // The last column keeps its own width instead of filling the rest, which leaves the widths to
    // the column helpers used in the constructor.
    ui->treeView->header()->setStretchLastSection(false);
    ui->treeView->setAlternatingRowColors(true);
    // This place in the grid is provisional, as are those of the frame and the filter field:
    // buildWorkspace takes all three out and arranges them anew.
    ui->gridLayout->addWidget(ui->treeView, 1, 1, 1, 2);

    ui->frame = new InfoFrame(ui->centralwidget);
    ui->frame->setObjectName(QStringLiteral("frame"));
    ui->frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    ui->gridLayout->addWidget(ui->frame, 2, 1, 1, 2);

    ui->filterEdit = new QLineEdit(ui->centralwidget);
    ui->filterEdit->setObjectName(QStringLiteral("filterEdit"));
    ui->gridLayout->addWidget(ui->filterEdit, 3, 1, 1, 2);

    setCentralWidget(ui->centralwidget);

    ui->actionsToolbar = new WideBar(this);
    ui->actionsToolbar->setObjectName(QStringLiteral("actionsToolbar"));
    ui->actionsToolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ui->actionsToolbar->setProperty("useDefaultAction", true);
    addToolBar(Qt::RightToolBarArea, ui->actionsToolbar);
    // Only what is on the bar can reach the actions menu. The update, configs, lock, version and
    // metadata actions are created above but not added here, so a page that offers them has to put
    // them on the bar itself.
    ui->actionsToolbar->addAction(ui->actionAddItem);
    ui->actionsToolbar->addSeparator();
    ui->actionsToolbar->addAction(ui->actionRemoveItem);
    ui->actionsToolbar->addAction(ui->actionEnableItem);
    ui->actionsToolbar->addAction(ui->actionDisableItem);
    ui->actionsToolbar->addSeparator();
    ui->actionsToolbar->addAction(ui->actionViewHomepage);
    ui->actionsToolbar->addAction(ui->actionViewFolder);

    applyFormTexts();
    // Comes last because it searches the existing children by object name for slots named
    // on_object_signal. It runs inside the base constructor, where the object is not yet its
    // subclass, so slots declared in a subclass are not found.
    QMetaObject::connectSlotsByName(this);
}

// Sets the texts from one table, so that the first setup and retranslate go the same way. The
// table holds source texts that are only marked for translation; trPage looks them up on each
// call, in the language then in use.
void ExternalResourcesPage::applyFormTexts()
{
    struct Row {
        QAction* action;
        const char* text;
        const char* toolTip;
    };
    const Row rows[] = {
        { ui->actionAddItem, QT_TRANSLATE_NOOP("ExternalResourcesPage", "&Add File"),
          QT_TRANSLATE_NOOP("ExternalResourcesPage", "Add a locally downloaded file.") },
        { ui->actionRemoveItem, QT_TRANSLATE_NOOP("ExternalResourcesPage", "&Remove"),
          QT_TRANSLATE_NOOP("ExternalResourcesPage", "Remove all selected items.") },
        { ui->actionEnableItem, QT_TRANSLATE_NOOP("ExternalResourcesPage", "&Enable"),
          QT_TRANSLATE_NOOP("ExternalResourcesPage", "Enable all selected items.") },
        { ui->actionDisableItem, QT_TRANSLATE_NOOP("ExternalResourcesPage", "&Disable"),
          QT_TRANSLATE_NOOP("ExternalResourcesPage", "Disable all selected items.") },
        { ui->actionViewConfigs, QT_TRANSLATE_NOOP("ExternalResourcesPage", "View &Configs"),
          QT_TRANSLATE_NOOP("ExternalResourcesPage", "Open the 'config' folder in the system file manager.") },
        { ui->actionViewFolder, QT_TRANSLATE_NOOP("ExternalResourcesPage", "View &Folder"),
          QT_TRANSLATE_NOOP("ExternalResourcesPage", "Open the folder in the system file manager.") },
        { ui->actionDownloadItem, QT_TRANSLATE_NOOP("ExternalResourcesPage", "&Download"),
          QT_TRANSLATE_NOOP("ExternalResourcesPage", "Download resources from online mod platforms.") },
        { ui->actionUpdateItem, QT_TRANSLATE_NOOP("ExternalResourcesPage", "Check for &Updates"),
          QT_TRANSLATE_NOOP("ExternalResourcesPage",
                            "Try to check or update all selected resources (all resources if none are selected).") },
        { ui->actionResetItemMetadata, QT_TRANSLATE_NOOP("ExternalResourcesPage", "Reset Update Metadata"), nullptr },
        { ui->actionVerifyItemDependencies, QT_TRANSLATE_NOOP("ExternalResourcesPage", "Verify Dependencies"), nullptr },
        { ui->actionExportMetadata, QT_TRANSLATE_NOOP("ExternalResourcesPage", "Export List"),
          QT_TRANSLATE_NOOP("ExternalResourcesPage", "Export resource's metadata to text.") },
        { ui->actionChangeVersion, QT_TRANSLATE_NOOP("ExternalResourcesPage", "Change Version"),
          QT_TRANSLATE_NOOP("ExternalResourcesPage", "Change a resource's version.") },
        { ui->actionViewHomepage, QT_TRANSLATE_NOOP("ExternalResourcesPage", "View Homepage"),
          QT_TRANSLATE_NOOP("ExternalResourcesPage", "View the homepages of all selected items.") },
        { ui->actionLockUpdates, QT_TRANSLATE_NOOP("ExternalResourcesPage", "Lock Updates"),
          QT_TRANSLATE_NOOP("ExternalResourcesPage", "Lock the resource to prevent it from being updated") },
        { ui->actionUnlockUpdates, QT_TRANSLATE_NOOP("ExternalResourcesPage", "Unlock Updates"),
          QT_TRANSLATE_NOOP("ExternalResourcesPage", "Unlock the resource to allow it to be updated") },
    };
    for (const Row& row : rows) {
        // The text must be set before the tooltip: a row without a tooltip falls back to the
        // action's new text. Reset Update Metadata, for example, has a null tooltip and shows its
        // own name.
        row.action->setText(trPage(row.text));
        row.action->setToolTip(row.toolTip ? trPage(row.toolTip) : row.action->text());
    }
    ui->filterEdit->setPlaceholderText(trPage("Search"));
    ui->filterEdit->setAccessibleName(trPage("Search"));
    ui->actionsToolbar->setWindowTitle(trPage("Actions"));
}

// Regroups the widgets from setupForm into a command bar on top, results beside an inspector in
// the middle and a selection bar below. It needs setupForm to have run, and m_filterModel to exist
// for the connections at its end.
void ExternalResourcesPage::buildWorkspace()
{
    // Command bar.
    ui->commandBar = new QFrame(ui->centralwidget);
    ui->commandBar->setObjectName(QStringLiteral("quorvaleContentCommandBar"));
    auto* commandLayout = new QHBoxLayout(ui->commandBar);
    commandLayout->setContentsMargins(12, 12, 12, 12);
    commandLayout->setSpacing(10);
    // A widget belongs to one layout at a time, so the field leaves the grid before it joins the
    // bar. Joining also makes the command bar its parent widget.
    ui->gridLayout->removeWidget(ui->filterEdit);
    commandLayout->addWidget(ui->filterEdit, 1);
    ui->filterEdit->setPlaceholderText(tr("Search content…"));
    ui->filterEdit->setClearButtonEnabled(true);
    QToolButton* download = textButton(ui->commandBar, ui->actionDownloadItem);
    download->setProperty("primary", true);
    commandLayout->addWidget(download);
    commandLayout->addWidget(textButton(ui->commandBar, ui->actionAddItem));
    ui->actionsButton = new QToolButton(ui->commandBar);
    ui->actionsButton->setText(tr("ACTIONS"));
    ui->actionsButton->setPopupMode(QToolButton::InstantPopup);
    ui->actionsMenu = new VeskMenu(ui->actionsButton);
    ui->actionsButton->setMenu(ui->actionsMenu);
    // The menu is filled each time it is about to open, so actions put on the bar after this
    // constructor, such as a subclass's, still appear.
    connect(ui->actionsMenu, &QMenu::aboutToShow, this, &ExternalResourcesPage::rebuildActionsMenu);
    commandLayout->addWidget(ui->actionsButton);

    // Selection bar.
    ui->selectionBar = new QFrame(ui->centralwidget);
    ui->selectionBar->setObjectName(QStringLiteral("quorvaleSelectionBar"));
    auto* selectionLayout = new QHBoxLayout(ui->selectionBar);
    selectionLayout->setContentsMargins(12, 10, 12, 10);
    ui->selectionLabel = new QLabel(tr("Select content to manage it"), ui->selectionBar);
    ui->selectionLabel->setObjectName(QStringLiteral("quorvalePanelCaption"));
    selectionLayout->addWidget(ui->selectionLabel, 1);
    selectionLayout->addWidget(textButton(ui->selectionBar, ui->actionEnableItem));
    selectionLayout->addWidget(textButton(ui->selectionBar, ui->actionDisableItem));
    selectionLayout->addWidget(textButton(ui->selectionBar, ui->actionRemoveItem));

    // Results: the list, or the empty state.
    ui->results = new QStackedWidget(ui->centralwidget);
    ui->results->setObjectName(QStringLiteral("quorvaleContentResults"));
    ui->gridLayout->removeWidget(ui->treeView);
    // The order of adding matters: the list becomes page 0 and the empty state page 1, and
    // updateEmptyState switches by these numbers.
    ui->results->addWidget(ui->treeView);
    ui->emptyState = new QFrame(ui->results);
    ui->emptyState->setObjectName(QStringLiteral("quorvaleContentEmpty"));
    auto* emptyLayout = new QVBoxLayout(ui->emptyState);
    emptyLayout->setContentsMargins(35, 35, 35, 35);
    emptyLayout->addStretch();
    ui->emptyTitle = new QLabel(tr("Your content library starts here"), ui->emptyState);
    ui->emptyTitle->setObjectName(QStringLiteral("quorvaleSummaryTitle"));
    ui->emptyTitle->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(ui->emptyTitle);
    ui->emptyCaption = new QLabel(tr("Browse compatible releases or import your own files."), ui->emptyState);
    ui->emptyCaption->setObjectName(QStringLiteral("quorvalePanelCaption"));
    ui->emptyCaption->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(ui->emptyCaption);
    auto* emptyButtons = new QHBoxLayout;
    emptyButtons->addStretch();
    emptyButtons->addWidget(textButton(ui->emptyState, ui->actionDownloadItem));
    emptyButtons->addWidget(textButton(ui->emptyState, ui->actionAddItem));
    emptyButtons->addStretch();
    emptyLayout->addLayout(emptyButtons);
    emptyLayout->addStretch();
    ui->results->addWidget(ui->emptyState);
    // Both pages of the stack need this, as only one is visible at a time and an empty folder
    // shows no list to drop on.
    ContentDrops::acceptDrops(ui->emptyState, m_model);
    // Drag events reach a scroll area through its viewport, so the filter goes there and not on
    // the tree. As the filter added last, it runs before the view's own handling.
    ContentDrops::acceptDrops(ui->treeView->viewport(), m_model);
    // The model's toggle questions open over this page's window.
    ContentPromptBoxes::setWindowFor(m_model, this);
    // Refusals the model reports for installed files end in the same notice as refused web
    // addresses, whichever way the files came in.
    connect(m_model, &ResourceFolderModel::installRefused, this,
            [this](const QStringList& refusals) { ContentDrops::showRefusals(this, refusals); });

    // Inspector.
    ui->gridLayout->removeWidget(ui->frame);
    ui->frame->setMinimumWidth(240);
    ui->frame->setMaximumWidth(320);
    ui->frame->setObjectName(QStringLiteral("quorvaleContentInspector"));
    // As a side panel the frame is narrow: its wrapped lines need the column's
    // height, not the 120 px cap it has under a list.
    ui->frame->setMaximumHeight(QWIDGETSIZE_MAX);
    ui->frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // Both lookups go by names given inside InfoFrame. If a name is not found, the alignment is
    // skipped and the frame still works.
    if (auto* icon = ui->frame->findChild<QLabel*>(QStringLiteral("iconLabel")))
        ui->frame->layout()->setAlignment(icon, Qt::AlignTop);
    if (auto* lines = ui->frame->findChild<QVBoxLayout*>(QStringLiteral("verticalLayout")))
        lines->setAlignment(Qt::AlignTop);

    // Two columns: the bars span both, the results take column 0 and the inspector column 1. Only
    // column 0 and row 1 stretch, so extra space goes to the results, while the inspector stays
    // within its 240 to 320 pixels.
    ui->gridLayout->addWidget(ui->commandBar, 0, 0, 1, 2);
    ui->gridLayout->addWidget(ui->results, 1, 0);
    ui->gridLayout->addWidget(ui->frame, 1, 1);
    ui->gridLayout->addWidget(ui->selectionBar, 2, 0, 1, 2);
    ui->gridLayout->setColumnStretch(0, 1);
    ui->gridLayout->setRowStretch(1, 1);
    ui->gridLayout->setSpacing(12);

    ui->treeView->setIconSize(QSize(36, 36));
    // Replaces the alternating colours that setupForm turned on.
    ui->treeView->setAlternatingRowColors(false);
    ui->treeView->setIndentation(0);

    // The proxy is watched, not the model, because a search can empty the list while the folder
    // stays full.
    connect(m_filterModel, &QAbstractItemModel::rowsInserted, this, &ExternalResourcesPage::updateEmptyState);
    connect(m_filterModel, &QAbstractItemModel::rowsRemoved, this, &ExternalResourcesPage::updateEmptyState);
    connect(m_filterModel, &QAbstractItemModel::modelReset, this, &ExternalResourcesPage::updateEmptyState);
    // Runs once the event loop is reached, when the constructor has given the proxy its source;
    // the count would still be zero here.
    QTimer::singleShot(0, this, &ExternalResourcesPage::updateEmptyState);
}

// Chooses between list and empty state by the filtered count, then words the empty state by the
// full one. With 5 items and none matching, it speaks of the search; with 0 items, it invites the
// user to add some.
void ExternalResourcesPage::updateEmptyState()
{
    if (m_filterModel->rowCount() > 0) {
        ui->results->setCurrentIndex(0);
        return;
    }
    ui->results->setCurrentIndex(1);
    if (m_model->rowCount() > 0) {
        ui->emptyTitle->setText(tr("No matching content"));
        ui->emptyCaption->setText(tr("Try another search or clear the filter."));
    } else {
        ui->emptyTitle->setText(tr("Your content library starts here"));
        ui->emptyCaption->setText(tr("Browse compatible releases or import your own files."));
    }
}

void ExternalResourcesPage::rebuildActionsMenu()
{
    // Clearing deletes only actions that the menu itself owns, such as its separators. The shared
    // actions belong to the page and survive to be added again.
    ui->actionsMenu->clear();
    // These five have buttons of their own on the command or selection bar, so the menu leaves
    // them out.
    const QList<QAction*> withButtons = { ui->actionDownloadItem, ui->actionAddItem, ui->actionEnableItem,
                                          ui->actionDisableItem, ui->actionRemoveItem };
    for (const WideBar::BarEntry& entry : ui->actionsToolbar->barEntries()) {
        // Separators are copied even when the actions around them were left out. QMenu by default
        // folds neighbouring and leading separators, so no empty groups show.
        if (entry.type == WideBar::BarEntry::Separator)
            ui->actionsMenu->addSeparator();
        else if (entry.type == WideBar::BarEntry::Action && !withButtons.contains(entry.sourceAction))
            ui->actionsMenu->addAction(entry.sourceAction);
    }
}

void ExternalResourcesPage::opened()
{
    // This page asks for the folder to be watched only while it is open; closed ends what is
    // started here.
    m_model->startWatching();
}

void ExternalResourcesPage::closed()
{
    m_model->stopWatching();
}

void ExternalResourcesPage::retranslate()
{
    applyFormTexts();
}

// Translates the selection from the view's order to the model's. If the sorted list shows source
// row 3 on top, selecting view row 0 must yield row 3; passing the view's index on would hit
// another item.
QItemSelection ExternalResourcesPage::sourceSelection() const
{
    return m_filterModel->mapSelectionToSource(ui->treeView->selectionModel()->selection());
}

// A selected row brings one index per column, so only column 0 is kept: two rows of six columns
// give twelve indexes and two results. These are source indexes, ready for m_model.
QModelIndexList ExternalResourcesPage::selectedRows() const
{
    QModelIndexList rows;
    for (const QModelIndex& index : sourceSelection().indexes()) {
        if (index.column() == 0)
            rows.append(index);
    }
    return rows;
}

void ExternalResourcesPage::reportHeaderInfo()
{
    // The callback is optional; without one there is nobody to tell.
    if (headerInfoCallback())
        headerInfoCallback()(id(), headerInfoText());
}

// Installed and enabled are counted over the whole model, so a search does not change them, while
// the selected count comes from the view. With 12 items, 9 enabled and 2 selected, all three
// numbers appear; without a selection the third goes, and with none enabled only the total
// remains.
QString ExternalResourcesPage::headerInfoText() const
{
    const QList<Resource*> all = m_model->allResources();
    const qsizetype installed = all.size();
    const qsizetype enabled = std::count_if(all.begin(), all.end(), [](Resource* r) { return r && r->enabled(); });
    qsizetype selected = 0;
    if (ui && ui->treeView && ui->treeView->selectionModel())
        selected = ui->treeView->selectionModel()->selectedRows(0).size();
    if (selected > 0)
        return tr(" (%1 installed, %2 enabled, %3 selected)").arg(installed).arg(enabled).arg(selected);
    if (enabled > 0)
        return tr(" (%1 installed, %2 enabled)").arg(installed).arg(enabled);
    return tr(" (%1 installed)").arg(installed);
}

// Sets the enabled state of the actions that depend on contents or selection. It reads everything
// anew on each call, so it can be connected to any signal and called in any order.
void ExternalResourcesPage::updateActions()
{
    const bool hasSelection = ui->treeView->selectionModel()->hasSelection();
    const QList<Resource*> selected = m_model->selectedResources(selectedRows());
    const bool hasItems = m_model->size() > 0;

    bool anyUnlocked = false;
    bool anyHomepage = false;
    bool anyLockable = false;
    bool anyUnlockable = false;
    for (Resource* resource : selected) {
        // Entries without a resource are passed over and make no action available.
        if (!resource)
            continue;
        const bool locked = resource->isUpdateLocked();
        anyUnlocked = anyUnlocked || !locked;
        anyHomepage = anyHomepage || !resource->homepage().isEmpty();
        // Locking needs metadata, so items without it count for neither side. With one locked and
        // one unlocked item selected, both with metadata, Lock and Unlock are both enabled.
        if (resource->metadata()) {
            anyLockable = anyLockable || !locked;
            anyUnlockable = anyUnlockable || locked;
        }
    }

    // Update without a selection means all items, so having any is enough. With a selection, at
    // least one of its items must be unlocked; a selection of locked items alone disables the
    // action.
    ui->actionUpdateItem->setEnabled(hasSelection ? hasItems && anyUnlocked : hasItems);
    ui->actionResetItemMetadata->setEnabled(hasSelection);
    // The size is tested first, as first() must not be called on an empty list. The pointer is
    // tested before its metadata is read.
    ui->actionChangeVersion->setEnabled(selected.size() == 1 && selected.first() && selected.first()->metadata());
    ui->actionRemoveItem->setEnabled(hasSelection);
    ui->actionEnableItem->setEnabled(hasSelection);
    ui->actionDisableItem->setEnabled(hasSelection);
    ui->actionViewHomepage->setEnabled(hasSelection && anyHomepage);
    ui->actionLockUpdates->setEnabled(hasSelection && anyLockable);
    ui->actionUnlockUpdates->setEnabled(hasSelection && anyUnlockable);
    ui->actionExportMetadata->setEnabled(hasItems);
}

void ExternalResourcesPage::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // The current index is invalid when no row is current, for instance after the list has
    // emptied. Stopping here means that updateFrame and its overrides get a valid index.
    if (current.row() < 0 || current.column() < 0 || !current.model()) {
        ui->frame->clear();
        return;
    }
    updateFrame(current, previous);
}

// The default view of an item, which a subclass such as DataPackPage replaces. Shader packs get
// their own display; any other resource shows just its name, and clearing first removes what the
// previous item left in the frame.
void ExternalResourcesPage::updateFrame(const QModelIndex& current, const QModelIndex&)
{
    Resource* resource = m_model->at(m_filterModel->mapToSource(current).row());
    if (!resource) {
        ui->frame->clear();
        return;
    }
    if (auto* pack = dynamic_cast<ShaderPack*>(resource)) {
        ui->frame->showShaderPack(*pack);
        return;
    }
    ui->frame->clear();
    ui->frame->setName(renderColorCodes(resource->name()));
}

// The activated index is ignored: a double click or Enter toggles everything that is selected, not
// just the row it fell on.
void ExternalResourcesPage::itemActivated(const QModelIndex&)
{
    m_model->setResourceEnabled(sourceSelection().indexes(), EnableAction::TOGGLE);
}

void ExternalResourcesPage::filterTextChanged(const QString& text)
{
    filterText = text;
    // The search text is used as a regular expression, so "^fo" asks for a match at the start. The
    // new expression replaces the proxy's earlier one with its options, so case insensitivity has
    // to be given again.
    m_filterModel->setFilterRegularExpression(QRegularExpression(text, QRegularExpression::CaseInsensitiveOption));
}

void ExternalResourcesPage::addItem()
{
    SettingsObject* settings = m_services.instanceWindow->globalSettings();
    // Without settings the folder stays empty, and no starting folder is suggested to the dialog.
    const QString defaultDir = settings ? settings->get(QStringLiteral("CentralModsDir")).toString() : QString();
    const QString caption =
        //: Select whatever type of files the page contains. Example: 'Loader Mods'
        tr("Select %1").arg(displayName());
    // The page is the asker: a page gone meanwhile installs nothing.
    GuiUtil::openFiles(helpPage(), caption, addFileFilter.arg(displayName()), defaultDir, parentWidget(),
                       [this, page = QPointer<ExternalResourcesPage>(this)](const QStringList& paths) {
                           if (page)
                               m_model->installFiles(paths);
                       });
}

// Asks according to what is selected: a single file needs no question here, a single folder is
// asked about by name, and several items by their number. With 3 files and a folder, the question
// says 4 items and the folder's name is not used.
void ExternalResourcesPage::removeItem()
{
    const QItemSelection selection = sourceSelection();
    const QModelIndexList rows = selectedRows();
    bool anyFolder = false;
    QString folderName;
    for (const QModelIndex& index : rows) {
        Resource* resource = m_model->at(index.row());
        if (resource && resource->fileinfo().isDir()) {
            anyFolder = true;
            folderName = resource->fileinfo().fileName();
        }
    }
    QString text;
    if (rows.size() <= 1) {
        if (anyFolder)
            text = tr("You are about to remove the folder \"%1\".\nThis may be permanent and it will be gone from the parent folder.\n\nAre you sure?")
                       .arg(folderName);
    } else {
        text = tr("You are about to remove %1 items.\nThis may be permanent and they will be gone from the folder.\n\nAre you sure?")
                   .arg(rows.size());
    }
    // An empty text means that no question is needed; removeItems still asks its own if the game
    // is running.
    if (text.isEmpty()) {
        removeItems(selection);
        return;
    }
    // The selection holds persistent indexes: rows that go meanwhile drop out.
    askToConfirm(this, tr("Confirm Removal"), text, this, [this, selection] { removeItems(selection); },
                 Qt::PlainText);
}

// Whether the game runs is checked only now, after any first question has been answered, so a game
// started in the meantime is noticed. A folder removed during play therefore takes two
// confirmations.
void ExternalResourcesPage::removeItems(const QItemSelection& selection)
{
    if (!m_instance || !m_instance->isRunning()) {
        m_model->deleteResources(selection.indexes());
        return;
    }
    // Deletion happens only in the callback, so this returns with nothing deleted yet. The
    // selection is captured by value, as the caller's may be gone by the time the user answers.
    askToConfirm(this, tr("Confirm Delete"),
                 tr("If you remove this resource while the game is running it may crash your game.\nAre you sure you want to do this?"),
                 this, [this, selection] { m_model->deleteResources(selection.indexes()); });
}

void ExternalResourcesPage::enableItem()
{
    // The indexes cover every column of the selected rows, so the model receives several for each
    // item, here and in the other calls that pass sourceSelection().indexes().
    m_model->setResourceEnabled(sourceSelection().indexes(), EnableAction::ENABLE);
}

void ExternalResourcesPage::disableItem()
{
    m_model->setResourceEnabled(sourceSelection().indexes(), EnableAction::DISABLE);
}

void ExternalResourcesPage::lockUpdates()
{
    m_model->setUpdateLocked(sourceSelection().indexes(), EnableAction::ENABLE);
    // Called directly so that Lock and Unlock switch at once, without relying on the model to
    // report changed data.
    updateActions();
}

void ExternalResourcesPage::unlockUpdates()
{
    m_model->setUpdateLocked(sourceSelection().indexes(), EnableAction::DISABLE);
    updateActions();
}

void ExternalResourcesPage::viewHomepage()
{
    // Each selected item is judged on its own: one without a homepage or with an unsuitable
    // address is skipped, and the rest still open.
    for (Resource* resource : m_model->selectedResources(selectedRows())) {
        if (!resource || resource->homepage().isEmpty())
            continue;
        const QUrl url(resource->homepage(), QUrl::TolerantMode);
        // A mod's own metadata names the address: only web pages open.
        const QString scheme = url.scheme().toLower();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
            qWarning() << "Not opening a homepage that is no web address:" << resource->homepage();
            continue;
        }
        m_services.instanceWindow->openUrl(url);
    }
}

void ExternalResourcesPage::viewFolder()
{
    const QString path = m_model->dir().absolutePath();
    // A folder that does not exist yet is created first, so that there is something to open; for
    // an existing one this changes nothing.
    QDir().mkpath(path);
    m_services.instanceWindow->openPath(path);
}

void ExternalResourcesPage::viewConfigs()
{
    // A page may have no instance, and then there is no config folder to open.
    if (!m_instance)
        return;
    const QString path = m_instance->configFolder();
    QDir().mkpath(path);
    m_services.instanceWindow->openPath(path);
}

void ExternalResourcesPage::showContextMenu(const QPoint& pos)
{
    QMenu* menu = ui->actionsToolbar->createContextMenu(this, tr("Context menu"));
    // popup returns at once while the menu stays open, so the menu cannot be deleted here; it
    // deletes itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(ui->treeView->mapToGlobal(pos));
}

void ExternalResourcesPage::showHeaderContextMenu(const QPoint& pos)
{
    QMenu* menu =
        ResourceFolderColumns::createHeaderContextMenu(m_model, ui->treeView, m_services.instances->settings());
    // As with the list's menu, this one has to outlive the call and removes itself.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(ui->treeView->header()->mapToGlobal(pos));
}

// Gives the list its plus and delete keys. Only the tree's key presses are examined; other watched
// objects, events and keys go on to the base class.
bool ExternalResourcesPage::eventFilter(QObject* watched, QEvent* ev)
{
    if (watched == ui->treeView && ev->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(ev)->key();
        if (key == Qt::Key_Plus) {
            addItem();
            // Returning true keeps the key from the tree, which could otherwise take it as typed
            // text to search for.
            return true;
        }
        if (key == Qt::Key_Delete) {
            removeItem();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, ev);
}

bool ExternalResourcesPage::event(QEvent* ev)
{
    // A style change can reach the page while it is still being built, hence the tests before the
    // header is used. Column 0 is then set to zero width again, as in the constructor.
    if (ev->type() == QEvent::StyleChange && ui && ui->treeView)
        ui->treeView->header()->resizeSection(0, 0);
    return QMainWindow::event(ev);
}

// The main window's standard menu lists its toolbars for showing and hiding. The entry for the
// actions bar is taken out, so the user cannot bring up the bar that the constructor hid.
QMenu* ExternalResourcesPage::createPopupMenu()
{
    QMenu* menu = QMainWindow::createPopupMenu();
    // The base class returns null when it has nothing to list, and that null is passed on.
    if (menu)
        menu->removeAction(ui->actionsToolbar->toggleViewAction());
    return menu;
}
