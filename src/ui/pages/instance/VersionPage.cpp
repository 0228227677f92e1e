/*
 * Shows the components an instance is built from and lets the user change, reorder, customize,
 * remove and add them. The data runs from PackProfile through IconProxy and a filter model to the
 * tree view, so a view row must be mapped back twice before it can index the profile. User actions
 * reach the on_action slots by name, change the profile, then refresh the action states and often
 * the page container. Questions and choosers answer through callbacks, so a component is looked up
 * again before a late answer changes it. A load failure is kept in one label, which the summary
 * title also reads.
 */
#include "ui/pages/instance/VersionPage.h"

#include "core/FileSystem.h"
#include "core/settings/SettingsObject.h"
#include "tasks/SequentialTask.h"
#include "game/Component.h"
#include "game/GameServices.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "auth/AccountList.h"
#include "instances/IconList.h"
#include "instances/InstanceServices.h"
#include "meta/MetaVersionList.h"
#include "ui/FileChooser.h"
#include "ui/instance/InstanceWindowServices.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/InstallLoaderDialog.h"
#include "ui/dialogs/NewComponentDialog.h"
#include "ui/dialogs/DownloadCenterOpener.h"
#include "ui/dialogs/GuardedDialog.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/dialogs/VersionSelectDialog.h"
#include "ui/pages/BasePageContainer.h"
#include "ui/pages/PageBoxes.h"
#include "ui/widgets/InfoFrame.h"
#include "ui/widgets/WideBar.h"

#include <QAction>
#include <QDebug>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// These uids are compared with the ones the profile and version lists report, so they must match
// exactly.
const QString gameUid = QStringLiteral("net.minecraft");
const QString loaderUid = QStringLiteral("net.fabricmc.fabric-loader");
const QString intermediaryUid = QStringLiteral("net.fabricmc.intermediary");
// Limits the choices for the game and the intermediary mappings. The summary card and both summary
// titles spell the same version out in their own text, so a change here has to be made there too.
const QString pinnedGame = QStringLiteral("1.21.11");

// The pair of texts doubles as the toggle's state display. Going through VersionPage::tr() puts
// them in the page's translation context although they are free functions.
QString showDetailsText()
{
    return VersionPage::tr("SHOW COMPONENT DETAILS  ▾");
}
QString hideDetailsText()
{
    return VersionPage::tr("HIDE COMPONENT DETAILS  ▴");
}

}  // namespace

// Turns the state text that the profile gives as decoration into a themed icon. Only column 0 is
// changed: "warning" gives the yellow icon, "error" the bad one, and everything else, a null value
// included, the good one. Other roles and columns pass through as they came, as does everything
// once the parent widget is gone.
QVariant IconProxy::data(const QModelIndex& proxyIndex, int role) const
{
    const QVariant value = QIdentityProxyModel::data(proxyIndex, role);
    if (proxyIndex.column() != 0 || role != Qt::DecorationRole || !m_parentWidget)
        return value;
    const QString state = value.isNull() ? QString() : value.toString();
    if (state == QLatin1String("warning"))
        return QIcon::fromTheme(QStringLiteral("status-yellow"));
    if (state == QLatin1String("error"))
        return QIcon::fromTheme(QStringLiteral("status-bad"));
    return QIcon::fromTheme(QStringLiteral("status-good"));
}

VersionPage::VersionPage(MinecraftInstance* inst, Services services, QWidget* parent)
    : QMainWindow(parent), ui(new Ui), m_inst(inst), m_services(services)
{
    // Checked in debug builds only. The download center isn't among the required services.
    Q_ASSERT(m_services.instances && m_services.instanceWindow && m_services.files && m_services.game);
    setupUi();
    // Placed by action, so it has to run after setupUi() has added actionReload to the bar.
    ui->toolBar->insertSpacer(ui->actionReload);

    m_profile = m_inst->getPackProfile();
    // Told in the page, once, however often the load is tried again.
    m_loadFailure = new QLabel(this);
    // Made before the first reloadComponents(), which writes its result into this label.
    m_loadFailure->setObjectName(QStringLiteral("componentsLoadFailure"));
    // The reason comes from outside the page, so markup in it is shown as typed.
    m_loadFailure->setTextFormat(Qt::PlainText);
    m_loadFailure->setWordWrap(true);
    m_loadFailure->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_loadFailure->setAccessibleName(tr("Components not loaded"));
    m_loadFailure->hide();
    // Needs both m_profile and m_loadFailure. It runs before buildSummary(), so the title and the
    // loader card start out from loaded data.
    reloadComponents();
    // The bar is hidden but still needed: its actions serve the summary buttons and the context
    // menu.
    ui->toolBar->hide();

    // Each insert pushes the earlier ones down. The label goes to 0, the summary then takes 0 and
    // moves the label to 1, and the toggle takes 1 below. The result is summary, toggle, failure
    // label, list, filter, frame.
    ui->verticalLayout->insertWidget(0, m_loadFailure);
    ui->verticalLayout->insertWidget(0, buildSummary());
    m_detailsToggle = new QPushButton(showDetailsText(), this);
    m_detailsToggle->setObjectName(QStringLiteral("quorvaleDetailsToggle"));
    m_detailsToggle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_detailsToggle->setFixedHeight(46);
    // The list's own visibility is the state, so no separate flag has to be kept in step. The
    // list, the filter and the frame must switch together, or the button text would be wrong for
    // one of them.
    connect(m_detailsToggle, &QPushButton::clicked, this, [this] {
        const bool shown = ui->packageView->isVisible();
        ui->packageView->setVisible(!shown);
        ui->filterEdit->setVisible(!shown);
        ui->frame->setVisible(!shown);
        m_detailsToggle->setText(shown ? showDetailsText() : hideDetailsText());
    });
    ui->verticalLayout->insertWidget(1, m_detailsToggle);
    // With details shown, the list takes five parts of the spare height against one for the
    // trailing stretch. With the list hidden, the stretch takes that height and keeps the cards at
    // the top.
    ui->verticalLayout->setStretchFactor(ui->packageView, 5);
    ui->verticalLayout->addStretch(1);
    ui->packageView->hide();
    ui->filterEdit->hide();
    ui->frame->hide();

    // The order of the chain matters: profile, then icons, then filter. Every static_cast of
    // m_filterModel's source to a proxy, and every double mapping in this page, relies on it.
    auto* proxy = new IconProxy(ui->packageView);
    // After this the proxy stops making icons for a view that no longer exists.
    connect(ui->packageView, &QObject::destroyed, proxy, &IconProxy::widgetGone);
    proxy->setSourceModel(m_profile);
    m_filterModel = new QSortFilterProxyModel(this);
    m_filterModel->setDynamicSortFilter(true);
    m_filterModel->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_filterModel->setSortCaseSensitivity(Qt::CaseInsensitive);
    m_filterModel->setSourceModel(proxy);
    // Column -1 makes the filter search all columns, so text in any of them keeps a row visible.
    m_filterModel->setFilterKeyColumn(-1);
    ui->packageView->setModel(m_filterModel);
    // Column 0 exists only once the view has a model, so this has to follow setModel().
    ui->packageView->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    ui->packageView->setContextMenuPolicy(Qt::CustomContextMenu);

    // setModel() gives the view a new selection model. Connecting any earlier would attach to one
    // that the view no longer uses.
    connect(ui->packageView->selectionModel(), &QItemSelectionModel::currentChanged, this, &VersionPage::versionCurrent);
    connect(ui->packageView->selectionModel(), &QItemSelectionModel::currentChanged, this, &VersionPage::packageCurrent);
    connect(m_profile, &PackProfile::minecraftChanged, this, &VersionPage::updateVersionControls);
    // The loader card follows the list, whatever changed it.
    connect(m_profile, &QAbstractItemModel::modelReset, this, &VersionPage::updateLoaderCard);
    // Reloads, moves, edits, inserts and removals reach the view through different model signals,
    // so each one is connected; leaving one out could let the card show an old loader version.
    connect(m_profile, &QAbstractItemModel::layoutChanged, this, &VersionPage::updateLoaderCard);
    connect(m_profile, &QAbstractItemModel::dataChanged, this, &VersionPage::updateLoaderCard);
    connect(m_profile, &QAbstractItemModel::rowsInserted, this, &VersionPage::updateLoaderCard);
    connect(m_profile, &QAbstractItemModel::rowsRemoved, this, &VersionPage::updateLoaderCard);
    // Nothing is selected yet, so this turns the component actions off. They would otherwise stay
    // enabled for an empty profile, where selectRow() returns early.
    updateComponentActions(-1);
    selectRow(0);

    connect(ui->packageView, &QTreeView::customContextMenuRequested, this, &VersionPage::showContextMenu);
    // Activating a row, for example by double click or Enter, switches its component on or off.
    // The index is mapped through the filter first and the icon proxy second, the reverse of the
    // way the data came.
    connect(ui->packageView, &QTreeView::activated, this, [this](const QModelIndex& index) {
        const QModelIndex source = static_cast<QAbstractProxyModel*>(m_filterModel->sourceModel())
                                       ->mapToSource(m_filterModel->mapToSource(index));
        if (auto component = m_profile->getComponentAt(source.row()))
            component->setEnabled(!component->isEnabled());
    });
    connect(ui->filterEdit, &QLineEdit::textChanged, this, &VersionPage::onFilterTextChanged);
}

VersionPage::~VersionPage()
{
    // Frees just the struct of pointers. The widgets and actions in it have Qt parents, which
    // delete them.
    delete ui;
}

// Builds the widgets by hand and relies on order: actions first, since the toolbar takes them,
// then the content, the toolbar, the texts, and last the connection of slots by name.
void VersionPage::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("VersionPage"));
    // Both the parent and the object name are needed. connectSlotsByName() searches this page's
    // children and pairs an action called actionReload with on_actionReload_triggered(), so a
    // changed name silently loses its slot.
    auto makeAction = [this](const char* name) {
        auto* action = new QAction(this);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    ui->actionChange_version = makeAction("actionChange_version");
    ui->actionMove_up = makeAction("actionMove_up");
    ui->actionMove_down = makeAction("actionMove_down");
    ui->actionRemove = makeAction("actionRemove");
    ui->actionCustomize = makeAction("actionCustomize");
    ui->actionEdit = makeAction("actionEdit");
    ui->actionRevert = makeAction("actionRevert");
    ui->actionInstall_Loader = makeAction("actionInstall_Loader");
    ui->actionAdd_to_Minecraft_jar = makeAction("actionAdd_to_Minecraft_jar");
    ui->actionReplace_Minecraft_jar = makeAction("actionReplace_Minecraft_jar");
    ui->actionAdd_Agents = makeAction("actionAdd_Agents");
    ui->actionAdd_Empty = makeAction("actionAdd_Empty");
    ui->actionReload = makeAction("actionReload");
    ui->actionDownload_All = makeAction("actionDownload_All");
    ui->actionMinecraftFolder = makeAction("actionMinecraftFolder");
    ui->actionLibrariesFolder = makeAction("actionLibrariesFolder");
    ui->actionImport_Components = makeAction("actionImport_Components");

    ui->centralwidget = new QWidget(this);
    ui->centralwidget->setObjectName(QStringLiteral("centralwidget"));
    ui->horizontalLayout = new QHBoxLayout(ui->centralwidget);
    ui->horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    ui->horizontalLayout->setContentsMargins(0, 0, 0, 0);
    ui->verticalLayout = new QVBoxLayout();
    ui->verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    ui->horizontalLayout->addLayout(ui->verticalLayout);

    ui->packageView = new QTreeView(ui->centralwidget);
    ui->packageView->setObjectName(QStringLiteral("packageView"));
    ui->packageView->setAccessibleName(QCoreApplication::translate("VersionPage", "Components"));
    ui->packageView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui->packageView->setAlternatingRowColors(true);
    ui->packageView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    ui->packageView->setRootIsDecorated(false);
    ui->packageView->setSortingEnabled(false);
    ui->packageView->header()->setVisible(true);
    ui->packageView->header()->setStretchLastSection(false);
    // A few rows at least, however short the window.
    ui->packageView->setMinimumHeight(ui->packageView->fontMetrics().height() * 10);
    ui->verticalLayout->addWidget(ui->packageView);
    ui->filterEdit = new QLineEdit(ui->centralwidget);
    ui->filterEdit->setObjectName(QStringLiteral("filterEdit"));
    ui->filterEdit->setAccessibleName(QCoreApplication::translate("VersionPage", "Filter components"));
    ui->filterEdit->setClearButtonEnabled(true);
    ui->verticalLayout->addWidget(ui->filterEdit);
    ui->frame = new InfoFrame(ui->centralwidget);
    ui->frame->setObjectName(QStringLiteral("frame"));
    ui->frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    ui->verticalLayout->addWidget(ui->frame);
    // With the details shown the page is taller than the instance window at
    // its smallest: it scrolls instead of squeezing the cards and the list.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("quorvaleVersionScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the window's width. The horizontal scroll bar is off, so without
    // this, anything wider than the window would be out of reach.
    scroll->setWidgetResizable(true);
    // Only the controls inside take the focus; it scrolls to them.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(ui->centralwidget);
    setCentralWidget(scroll);

    ui->toolBar = new WideBar(this);
    ui->toolBar->setObjectName(QStringLiteral("toolBar"));
    ui->toolBar->setAllowedAreas(Qt::LeftToolBarArea | Qt::RightToolBarArea);
    ui->toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ui->toolBar->setFloatable(false);
    addToolBar(Qt::RightToolBarArea, ui->toolBar);
    // A nullptr entry stands for a separator in the loop below.
    const QList<QAction*> entries{ ui->actionChange_version, ui->actionMove_up, ui->actionMove_down, ui->actionRemove,
                                   nullptr, ui->actionCustomize, ui->actionEdit, ui->actionRevert, nullptr,
                                   ui->actionInstall_Loader, ui->actionAdd_to_Minecraft_jar,
                                   ui->actionReplace_Minecraft_jar, ui->actionAdd_Agents, ui->actionAdd_Empty,
                                   ui->actionImport_Components, nullptr, ui->actionMinecraftFolder,
                                   ui->actionLibrariesFolder, ui->actionReload, ui->actionDownload_All };
    for (QAction* action : entries) {
        if (action)
            ui->toolBar->addAction(action);
        else
            ui->toolBar->addSeparator();
    }
    // Fills in every action text, so it needs all the actions, the filter box and the toolbar to
    // exist.
    retranslate();
    // Covers the children that exist now. Widgets the constructor adds later, such as the details
    // toggle, need their own connect().
    QMetaObject::connectSlotsByName(this);
}

void VersionPage::retranslate()
{
    // An empty tip falls back to the action's text, so "Replace Minecraft.jar" serves as its own
    // tooltip.
    const auto set = [](QAction* action, const QString& text, const QString& tip) {
        action->setText(text);
        action->setToolTip(tip.isEmpty() ? text : tip);
    };
    set(ui->actionChange_version, tr("Change Version"), tr("Change version of the selected component."));
    set(ui->actionMove_up, tr("Move Up"), tr("Make the selected component apply sooner."));
    set(ui->actionMove_down, tr("Move Down"), tr("Make the selected component apply later."));
    set(ui->actionRemove, tr("Remove"), tr("Remove selected component from the instance."));
    set(ui->actionCustomize, tr("Customize"), tr("Customize selected component."));
    set(ui->actionEdit, tr("Edit"), tr("Edit selected component."));
    set(ui->actionRevert, tr("Revert"), tr("Revert the selected component to default."));
    set(ui->actionInstall_Loader, tr("Install Loader"), tr("Install a mod loader."));
    set(ui->actionAdd_to_Minecraft_jar, tr("Add to Minecraft.jar"), tr("Add a mod into the Minecraft jar file."));
    set(ui->actionReplace_Minecraft_jar, tr("Replace Minecraft.jar"), QString());
    set(ui->actionAdd_Agents, tr("Add Agents"), tr("Add Java agents."));
    set(ui->actionAdd_Empty, tr("Add Empty"), tr("Add an empty custom component."));
    set(ui->actionReload, tr("Reload"), tr("Reload all components."));
    set(ui->actionDownload_All, tr("Download all"), tr("Download the files needed to launch the instance now."));
    set(ui->actionMinecraftFolder, tr("Open .minecraft"), tr("Open the instance's .minecraft folder."));
    set(ui->actionLibrariesFolder, tr("Open libraries"), tr("Open the instance's local libraries folder."));
    set(ui->actionImport_Components, tr("Import Components"), tr("Import existing component JSON files."));
    ui->filterEdit->setPlaceholderText(tr("Search"));
    ui->toolBar->setWindowTitle(tr("Actions"));
}

// Builds the frame above the list and leaves its placing to the caller. It needs m_profile and
// m_loadFailure to be set, because it fills the loader card and the title before returning. The
// two values that change later are kept in m_summaryTitle and m_loaderValue.
QWidget* VersionPage::buildSummary()
{
    auto* summary = new QFrame(this);
    // More than a styling hook: addVersionCard() finds this frame by its name.
    summary->setObjectName(QStringLiteral("quorvaleVersionSummary"));
    summary->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(summary);
    layout->setContentsMargins(28, 25, 28, 25);
    layout->setSpacing(19);
    const auto label = [summary](const QString& text, const char* name) {
        auto* item = new QLabel(text, summary);
        item->setObjectName(QLatin1String(name));
        item->setTextFormat(Qt::PlainText);
        item->setWordWrap(true);
        return item;
    };
    layout->addWidget(label(tr("INSTANCE SETUP  /  FABRIC ONLY"), "quorvaleSummaryEyebrow"));
    // Created empty; updateSummaryTitle() picks the text from the outcome of the last load.
    m_summaryTitle = label(QString(), "quorvaleSummaryTitle");
    layout->addWidget(m_summaryTitle);
    updateSummaryTitle();
    layout->addWidget(label(tr("Your game version is locked. Choose any compatible Fabric Loader release below."),
                            "quorvaleSummaryDetail"));
    auto* cards = new QHBoxLayout();
    cards->setSpacing(14);
    addVersionCard(cards, tr("MINECRAFT JAVA"), QStringLiteral("1.21.11"), tr("Release channel  •  fixed"));
    // The value is left empty here. The last argument hands back its label, which
    // updateLoaderCard() fills in below.
    addVersionCard(cards, tr("FABRIC LOADER"), QString(), tr("Official compatible releases"), &m_loaderValue);
    layout->addLayout(cards);
    updateLoaderCard();

    auto* buttons = new QHBoxLayout();
    auto* primary = new QPushButton(tr("CHANGE FABRIC LOADER"), summary);
    primary->setObjectName(QStringLiteral("quorvaleSummaryPrimary"));
    // The button triggers the action instead of calling the slot, so a disabled action makes the
    // button do nothing as well.
    connect(primary, &QPushButton::clicked, ui->actionInstall_Loader, &QAction::trigger);
    auto* download = new QPushButton(tr("DOWNLOAD GAME FILES"), summary);
    connect(download, &QPushButton::clicked, ui->actionDownload_All, &QAction::trigger);
    buttons->addWidget(primary);
    buttons->addWidget(download);
    buttons->addStretch();
    layout->addLayout(buttons);
    return summary;
}

// Adds one card with a heading, a value and a detail line to the row. When valueLabel is given, it
// receives the value's label so that the text can be changed later.
void VersionPage::addVersionCard(QLayout* row, const QString& title, const QString& value, const QString& detail,
                                 QLabel** valueLabel)
{
    // buildSummary() adds the cards before the row has been put into the summary's layout, so the
    // row has no parent widget yet and the frame is looked up by name.
    QWidget* summary = row->parentWidget() ? row->parentWidget() : findChild<QFrame*>("quorvaleVersionSummary");
    auto* card = new QFrame(summary);
    card->setObjectName(QStringLiteral("quorvaleVersionCard"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(22, 18, 22, 18);
    const std::pair<QString, const char*> lines[] = { { title, "quorvaleSummaryEyebrow" },
                                                      { value, "quorvaleVersionValue" },
                                                      { detail, "quorvaleSummaryDetail" } };
    for (const auto& [text, name] : lines) {
        auto* label = new QLabel(text, card);
        label->setObjectName(QLatin1String(name));
        label->setTextFormat(Qt::PlainText);
        layout->addWidget(label);
        // The object name tells which of the three labels is the value, so the name in the table
        // and the one compared here must stay the same.
        if (valueLabel && QLatin1String(name) == QLatin1String("quorvaleVersionValue"))
            *valueLabel = label;
    }
    // The cast requires the row to be a box layout. Equal stretch of 1 gives the cards equal
    // shares of the width.
    static_cast<QBoxLayout*>(row)->addWidget(card, 1);
}

// Shows the Fabric Loader version the profile holds now, or an invitation to choose one when it
// reports none. Before the card exists there is nothing to update.
void VersionPage::updateLoaderCard()
{
    if (!m_loaderValue)
        return;
    const QString version = m_profile->getComponentVersion(loaderUid);
    m_loaderValue->setText(version.isEmpty() ? tr("Choose loader") : version);
}

// Without an icon list the page gets an empty icon.
QIcon VersionPage::icon() const
{
    IconList* icons = m_services.instances->icons();
    return icons ? icons->getIcon(m_inst->iconKey()) : QIcon();
}

QMenu* VersionPage::createPopupMenu()
{
    QMenu* menu = QMainWindow::createPopupMenu();
    // The base class returns null when it has nothing to offer. The toolbar's entry is taken out
    // so that the user can't bring back the bar the page hides.
    if (menu)
        menu->removeAction(ui->toolBar->toggleViewAction());
    return menu;
}

// Gives the selected row as the profile counts it, or -1 when nothing is selected. If the filter
// hides the profile's first two rows, the first visible row gives 2, not 0.
int VersionPage::currentRow() const
{
    const QModelIndexList rows = ui->packageView->selectionModel()->selectedRows(0);
    if (rows.isEmpty())
        return -1;
    const auto* icons = static_cast<QAbstractProxyModel*>(m_filterModel->sourceModel());
    return icons->mapToSource(m_filterModel->mapToSource(rows.first())).row();
}

// Enables each action by what the component allows. A row of -1 means "use the selection", which
// callers rely on after the profile has changed. If there is still no component, every action here
// is turned off.
void VersionPage::updateComponentActions(int row)
{
    if (row == -1)
        row = currentRow();
    const auto component = row >= 0 ? m_profile->getComponentAt(row) : nullptr;
    ui->actionRemove->setEnabled(component && component->isRemovable());
    ui->actionMove_down->setEnabled(component && component->isMoveable());
    ui->actionMove_up->setEnabled(component && component->isMoveable());
    ui->actionChange_version->setEnabled(component && component->isVersionChangeable());
    ui->actionEdit->setEnabled(component && component->isCustom());
    ui->actionCustomize->setEnabled(component && component->isCustomizable());
    ui->actionRevert->setEnabled(component && component->isRevertible());
}

void VersionPage::updateVersionControls()
{
    updateComponentActions(-1);
}

void VersionPage::versionCurrent(const QModelIndex& current, const QModelIndex&)
{
    m_currentRow = current.isValid() ? current.row() : -1;
    updateComponentActions(m_currentRow);
}

// Selects a whole row given in the profile's numbering. The row is clamped into the list: with
// five components, 9 selects row 4 and -1 selects row 0.
void VersionPage::selectRow(int row)
{
    const int count = m_profile->rowCount();
    // Also keeps std::clamp from getting an upper bound of -1, below its lower bound, which is
    // undefined.
    if (count == 0)
        return;
    row = std::clamp(row, 0, count - 1);
    const auto* icons = static_cast<QAbstractProxyModel*>(m_filterModel->sourceModel());
    // Here the mapping runs forwards, from the profile through the icons to the filter.
    const QModelIndex index = m_filterModel->mapFromSource(icons->mapFromSource(m_profile->index(row, 0)));
    ui->packageView->selectionModel()->select(
        index, QItemSelectionModel::Select | QItemSelectionModel::Current | QItemSelectionModel::Rows);
    // select() changes the selection but not the current index, so no currentChanged signal
    // arrives to update the actions.
    updateComponentActions(row);
}

// Fills the frame with the problems of the current component. The frame is cleared when there is
// no component or its severity is neither warning nor error, so the text of an earlier row doesn't
// stay behind.
void VersionPage::packageCurrent(const QModelIndex& current, const QModelIndex&)
{
    if (!current.isValid()) {
        ui->frame->clear();
        return;
    }
    const auto* icons = static_cast<QAbstractProxyModel*>(m_filterModel->sourceModel());
    const auto component = m_profile->getComponentAt(icons->mapToSource(m_filterModel->mapToSource(current)).row());
    if (!component) {
        ui->frame->clear();
        return;
    }
    // Component names come from version files: shown as plain text.
    const QString name = component->getName().toHtmlEscaped();
    switch (component->getProblemSeverity()) {
        case ProblemSeverity::Warning:
            ui->frame->setName(tr("%1 possibly has issues.").arg(name));
            break;
        case ProblemSeverity::Error:
            ui->frame->setName(tr("%1 has issues!").arg(name));
            break;
        default:
            ui->frame->clear();
            return;
    }
    QString description;
    // One line per problem, each with its own severity. A component marked as an error can
    // therefore list warnings too, and a problem of any other severity gets no prefix.
    for (const ProblemEntry& problem : component->getProblems()) {
        if (problem.severity == ProblemSeverity::Error)
            description += tr("Error: ");
        else if (problem.severity == ProblemSeverity::Warning)
            description += tr("Warning: ");
        // The text is escaped before the break is added, so the break is markup while the
        // problem's own text stays literal.
        description += problem.description.toHtmlEscaped() + QStringLiteral("<br>");
    }
    ui->frame->setDescription(description);
}

void VersionPage::showContextMenu(const QPoint& pos)
{
    QMenu* menu = ui->toolBar->createContextMenu(this, tr("Context menu"));
    // popup() returns at once, so the menu can't be deleted here; it deletes itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The position arrives in the viewport's coordinates, which leave out the header. Mapping from
    // the view itself would misplace the menu.
    menu->popup(ui->packageView->viewport()->mapToGlobal(pos));
}

void VersionPage::onFilterTextChanged(const QString& text)
{
    // Matched literally, so the dot in "1.21" stands for a dot and not for any character. Empty
    // text shows every row again.
    m_filterModel->setFilterFixedString(text);
}

// An empty reason means the load worked: it clears and hides the label. The text is cleared and
// not just hidden because updateSummaryTitle() reads it to choose the title.
void VersionPage::showLoadFailure(const QString& reason)
{
    m_loadFailure->setText(reason.isEmpty() ? QString() : tr("The components could not be loaded: %1").arg(reason));
    m_loadFailure->setVisible(!reason.isEmpty());
    updateSummaryTitle();
}

void VersionPage::updateSummaryTitle()
{
    // Not ready while the components the game needs could not be read.
    if (m_summaryTitle)
        m_summaryTitle->setText(m_loadFailure->text().isEmpty() ? tr("Ready for Minecraft 1.21.11")
                                                                : tr("Not ready for Minecraft 1.21.11"));
}

// Reloads the profile and shows or clears the failure in the page, so callers need no message of
// their own.
bool VersionPage::reloadComponents()
{
    const auto result = m_profile->reload(Net::Mode::Online);
    showLoadFailure(result ? QString() : result.error());
    return result.has_value();
}

// Uses the conditional reload, unlike the Reload action, which calls reload() outright. The
// failure label is updated either way, so a failure that has since been resolved disappears.
void VersionPage::opened()
{
    const auto result = m_profile->reloadIfUnresolved(Net::Mode::Online);
    showLoadFailure(result ? QString() : result.error());
}

void VersionPage::refreshContainer()
{
    // The page may not belong to a container, in which case there is nothing to refresh.
    if (ownerContainer)
        ownerContainer->refreshContainer();
}

// Offers the versions of the selected component and hands the choice to changeVersion(). It stops
// quietly when there is no selection, no component or no version list. The callback carries the
// uid and the name instead of a row, because rows can move while the dialog is open.
void VersionPage::on_actionChange_version_triggered()
{
    const int row = currentRow();
    if (row == -1)
        return;
    const auto component = m_profile->getComponentAt(row);
    if (!component)
        return;
    const QString name = component->getName();
    const auto list = component->getVersionList();
    if (!list)
        return;
    // The list outlives this call, so recommendations from an earlier opening are removed before
    // new ones are added.
    list->clearExtraRecommended();
    const QString uid = list->uid();
    // For LWJGL the recommendation comes from what the game component requires. An exact version
    // wins over a suggested one: with equalsVersion "3.3.3" and suggests "3.3.2", 3.3.3 is
    // recommended. Only the first requirement with this uid counts.
    if (uid == QLatin1String("org.lwjgl") || uid == QLatin1String("org.lwjgl3")) {
        if (const auto game = m_profile->getComponent(gameUid)) {
            for (const Meta::Require& require : game->getCachedRequires()) {
                if (require.uid != uid)
                    continue;
                if (!require.equalsVersion.isEmpty())
                    list->addExtraRecommended({ require.equalsVersion });
                else if (!require.suggests.isEmpty())
                    list->addExtraRecommended({ require.suggests });
                break;
            }
        }
    }
    auto* dialog = new VersionSelectDialog(list.get(), tr("Change %1 version").arg(name), this, true);
    // The game and its intermediary mappings are held to the pinned version, so the dialog offers
    // no other for them.
    if (uid == gameUid || uid == intermediaryUid)
        dialog->setExactFilter(BaseVersionList::VersionRole, pinnedGame);
    if (uid == intermediaryUid || uid == QLatin1String("org.quiltmc.hashed")) {
        dialog->setEmptyString(tr("No intermediary mappings versions are currently available."));
        dialog->setEmptyErrorString(tr("Couldn't load or download the intermediary mappings version lists!"));
    }
    dialog->setExactIfPresentFilter(BaseVersionList::ParentGameVersionRole, m_profile->getComponentVersion(gameUid));
    if (!component->getVersion().isEmpty())
        dialog->setCurrentVersion(component->getVersion());
    // The list is held for as long as the dialog shows it.
    openGuardedDialog(
        dialog, this,
        [this, dialog, list, uid, name](int result) {
            // Accepting isn't enough: with an empty or fully filtered list there may be no
            // selected version to read.
            if (result == QDialog::Accepted && dialog->selectedVersion())
                changeVersion(uid, name, dialog->selectedVersion()->descriptor());
        },
        {});
}

// Applies a chosen version, then resolves the profile and refreshes the container. A change of the
// game itself first adjusts the instance settings that depend on the game version.
void VersionPage::changeVersion(const QString& uid, const QString& name, const QString& descriptor)
{
    // The component may have gone while the version was being chosen.
    if (!m_profile->getComponent(uid))
        return;
    qDebug() << "Change" << uid << "to" << descriptor;

    bool important = false;
    if (uid == gameUid) {
        SettingsObject* global = m_services.instances->settings();
        auto settings = m_inst->settings();
        // A fixed Java path is dropped only when all three settings are on. An instance that
        // overrides its Java location without AutomaticJava keeps its path.
        if (global && global->get("AutomaticJavaSwitch").toBool() && settings->get("AutomaticJava").toBool()
            && settings->get("OverrideJavaLocation").toBool()) {
            settings->set("OverrideJavaLocation", false);
            settings->set("JavaPath", QString());
        }
        // Choosing a version by hand ends following the latest one. It is written only when it is
        // on.
        if (settings->get("UseLatestMinecraftVersion").toBool())
            settings->set("UseLatestMinecraftVersion", false);
        important = true;
    }
    // A refusal doesn't return early: the resolve and the refresh below run in both cases.
    if (!m_profile->setComponentVersion(uid, descriptor, important)) {
        // The list keeps its version; say so rather than look as if it changed.
        auto* box = makeSelectableMessageBox(
            this, tr("Error"),
            tr("%1 cannot be changed to version %2 in this instance.").arg(name, descriptor), QMessageBox::Warning);
        box->setTextFormat(Qt::PlainText);
        showNotice(box);
    }
    m_profile->resolve(Net::Mode::Online);
    refreshContainer();
}

void VersionPage::on_actionInstall_Loader_triggered()
{
    // The result is ignored: the container is refreshed however the dialog ends. The loader card
    // needs no call here, as it follows the profile's own signals.
    openGuardedDialog(new InstallLoaderDialog(m_profile, QString(), this), this, [this](int) { refreshContainer(); }, {});
}

void VersionPage::on_actionMove_up_triggered()
{
    m_profile->move(currentRow(), PackProfile::MoveUp);
    // The actions are worked out again from the selection, since the move may have changed which
    // row it stands on.
    updateComponentActions(-1);
}

void VersionPage::on_actionMove_down_triggered()
{
    m_profile->move(currentRow(), PackProfile::MoveDown);
    updateComponentActions(-1);
}

void VersionPage::on_actionRemove_triggered()
{
    const QModelIndex current = ui->packageView->currentIndex();
    if (!current.isValid())
        return;
    const auto* icons = static_cast<QAbstractProxyModel*>(m_filterModel->sourceModel());
    const int row = icons->mapToSource(m_filterModel->mapToSource(current)).row();
    const auto component = m_profile->getComponentAt(row);
    if (!component)
        return;
    // A component that isn't custom is removed without a question; the confirmation is kept for
    // custom ones, whose contents would be lost for good.
    if (!component->isCustom()) {
        removeComponent(component.get());
        return;
    }
    // The callback holds the component itself and not its row. That keeps the object alive until
    // the answer, so the address rowOf() compares can't have passed to another component.
    askToConfirm(this, tr("Confirm Removal"),
                 tr("You are about to remove \"%1\".\nThis is permanent and will completely remove the custom component.\n\nAre you sure?")
                     .arg(component->getName()),
                 this, [this, component] { removeComponent(component.get()); }, Qt::PlainText);
}

// Finds a component by identity, not by uid, and gives -1 when that very object is no longer in
// the profile.
int VersionPage::rowOf(const Component* component) const
{
    for (int row = 0; row < m_profile->rowCount(); ++row) {
        if (m_profile->getComponentAt(row).get() == component)
            return row;
    }
    return -1;
}

void VersionPage::removeComponent(const Component* component)
{
    // Found again: rows may have moved while the question was open.
    const int row = rowOf(component);
    if (row < 0)
        return;
    // A failed removal is reported, but the reload still follows, so that the list shows what the
    // profile really holds.
    if (!m_profile->remove(row))
        showNotice(new QMessageBox(QMessageBox::Critical, tr("Error"), tr("Couldn't remove file"), QMessageBox::Ok, this));
    updateComponentActions(-1);
    reloadComponents();
    refreshContainer();
}

void VersionPage::on_actionCustomize_triggered()
{
    const int row = currentRow();
    if (row == -1)
        return;
    const auto component = m_profile->getComponentAt(row);
    // Without a version file there is nothing to customize from, so the profile isn't asked.
    if (!component || !component->getVersionFile())
        return;
    m_profile->customize(row);
    updateComponentActions(-1);
    selectRow(m_currentRow);
}

void VersionPage::on_actionRevert_triggered()
{
    const int row = currentRow();
    if (row == -1)
        return;
    const auto component = m_profile->getComponentAt(row);
    if (!component)
        return;
    // Runs after the user has agreed. The row is looked up again, and a component that has gone in
    // the meantime is left alone.
    const auto revert = [this, component] {
        const int at = rowOf(component.get());
        if (at < 0)
            return;
        m_profile->revertToBase(at);
        updateComponentActions(-1);
        selectRow(m_currentRow);
        refreshContainer();
    };
    askToConfirm(this, tr("Confirm Reversion"),
                 tr("You are about to revert \"%1\".\nThis is permanent and will completely revert your customizations.\n\nAre you sure?")
                     .arg(component->getName()),
                 this, revert, Qt::PlainText);
}

void VersionPage::on_actionEdit_triggered()
{
    const int row = currentRow();
    if (row < 0)
        return;
    const auto component = m_profile->getComponentAt(row);
    if (!component)
        return;
    // The file is checked first, so that neither an editor nor the desktop is started on a path
    // that doesn't exist. A missing file is only logged.
    const QString path = component->getFilename();
    if (!QFileInfo::exists(path)) {
        qWarning() << "file" << path << "can't be opened for editing, doesn't exist!";
        return;
    }
    SettingsObject* global = m_services.instances->settings();
    const QString editor = global ? global->get("JsonEditor").toString() : QString();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // With no editor set, the desktop's handler opens the file. Otherwise the setting is taken as
    // the program alone, and the path is passed as one argument, so spaces in it do no harm and
    // options in the setting would not be split off. The editor runs detached and can outlive the
    // launcher.
    if (editor.isEmpty())
        m_services.instanceWindow->openUrl(QUrl::fromLocalFile(absolute));
    else
        QProcess::startDetached(editor, { absolute });
}

void VersionPage::on_actionAdd_Empty_triggered()
{
    auto* dialog = new NewComponentDialog(QString(), QString(), this);
    // The dialog is told every uid in the profile, so that it can tell which ones a new component
    // would clash with.
    QStringList uids;
    for (int row = 0; row < m_profile->rowCount(); ++row) {
        if (auto component = m_profile->getComponentAt(row))
            uids << component->getID();
    }
    dialog->setTakenUids(uids);
    openGuardedDialog(
        dialog, this,
        [this, dialog](int result) {
            if (result != QDialog::Accepted)
                return;
            qDebug() << "name:" << dialog->name() << "uid:" << dialog->uid();
            m_profile->installEmpty(dialog->uid(), dialog->name());
        },
        {});
}

// Shared by the four actions that add files. It returns at once; the chosen files reach the given
// function later. That function is not called when nothing was chosen, so it may count on at least
// one file.
void VersionPage::chooseFiles(const QString& caption, const QString& filter, bool single,
                              std::function<void(const QStringList&)> then)
{
    SettingsObject* global = m_services.instances->settings();
    const QString folder = global ? global->get("CentralModsDir").toString() : QString();
    m_services.files->chooseFiles(parentWidget(), caption, folder, filter, this,
                                  [this, single, then = std::move(then)](const QStringList& files) {
                                      if (!files.isEmpty())
                                          then(single ? files.mid(0, 1) : files);
                                      // Runs after a cancelled choice as well, which merely
                                      // repeats the current state.
                                      updateComponentActions(-1);
                                  });
}

void VersionPage::on_actionAdd_to_Minecraft_jar_triggered()
{
    chooseFiles(tr("Select jar mods"), tr("Minecraft.jar mods") + QStringLiteral(" (*.zip *.jar)"), false,
                [this](const QStringList& files) { m_profile->installJarMods(files); });
}

void VersionPage::on_actionReplace_Minecraft_jar_triggered()
{
    // Passes true for single, and first() is valid because chooseFiles() doesn't pass on an empty
    // list.
    chooseFiles(tr("Select jar"), tr("Minecraft.jar replacement") + QStringLiteral(" (*.jar)"), true,
                [this](const QStringList& files) { m_profile->installCustomJar(files.first()); });
}

void VersionPage::on_actionImport_Components_triggered()
{
    chooseFiles(tr("Select components"), tr("Components") + QStringLiteral(" (*.json)"), false,
                [this](const QStringList& files) {
                    // False means that at least some of the files failed, so others may have been
                    // added all the same; the message is worded for that.
                    if (!m_profile->installComponents(files))
                        showNotice(new QMessageBox(QMessageBox::Warning, tr("Failed to import components"),
                                                   tr("Some components could not be imported. Check logs for details"),
                                                   QMessageBox::Ok, this));
                });
}

void VersionPage::on_actionAdd_Agents_triggered()
{
    chooseFiles(tr("Select agents"), tr("Java agents") + QStringLiteral(" (*.jar)"), false,
                [this](const QStringList& files) { m_profile->installAgents(files); });
}

void VersionPage::on_actionReload_triggered()
{
    // A failed reload is shown in the page's label, and the container is refreshed regardless.
    reloadComponents();
    refreshContainer();
}

// Downloads what the instance needs without launching it. At least one valid account is required,
// and a missing account list counts as having none. The instance's update tasks are joined into
// one task that a progress dialog runs.
void VersionPage::on_actionDownload_All_triggered()
{
    AccountList* accounts = m_services.game->accounts();
    if (!accounts || !accounts->anyAccountIsValid()) {
        auto* box = makeSelectableMessageBox(this, tr("Error"),
                                             tr("Cannot download Minecraft or update instances unless you have at least one account added.\nPlease add a Microsoft account."),
                                             QMessageBox::Warning);
        showNotice(box);
        return;
    }
    const QList<Task::Ptr> updates = m_inst->createUpdateTasks();
    // No dialog opens when the instance has nothing to update.
    if (updates.isEmpty())
        return;
    shared_qobject_ptr<SequentialTask> task(new SequentialTask());
    // Kept in the order the instance gave them, as a later task may build on an earlier one.
    for (const Task::Ptr& update : updates)
        task->addTask(update);
    auto* dialog = new ProgressDialog(this);
    dialog->setDownloadCenter(m_services.downloadCenter);
    // Connected before runTask(), so a task that fails at once is still reported.
    connect(task.get(), &Task::failed, this, &VersionPage::onGameUpdateError);
    // The task lives as long as the window that follows it.
    connect(dialog, &ProgressDialog::ended, this, [this, task] {
        updateComponentActions(-1);
        refreshContainer();
    });
    dialog->runTask(task.get());
}

void VersionPage::onGameUpdateError(const QString& error)
{
    showNotice(makeSelectableMessageBox(this, tr("Error updating instance"), error, QMessageBox::Warning));
}

void VersionPage::on_actionMinecraftFolder_triggered()
{
    // The folder may not exist yet in an instance that hasn't been launched, so its path is
    // ensured before it is opened.
    FS::ensureFolderPathExists(m_inst->gameRoot());
    m_services.instanceWindow->openPath(m_inst->gameRoot());
}

void VersionPage::on_actionLibrariesFolder_triggered()
{
    FS::ensureFolderPathExists(m_inst->getLocalLibraryPath());
    m_services.instanceWindow->openPath(m_inst->getLocalLibraryPath());
}
