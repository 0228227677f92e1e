/*
 * Runs one provider's download page: a search field, a result list, a description and a box of
 * versions. Typing, sorting or opening the page leads to the virtual triggerSearch; choosing a row
 * makes the model load that project, and its signals come back to versionListUpdated and updateUi.
 * Picks go through the parent dialog, and the button and labels are then redrawn from the
 * versions' selected flags. m_selectedVersionIndex counts in pack->versions, not in box entries,
 * and m_enableQueue holds the rows whose toggle waits for versions. A derived class must set
 * m_model and call attachModel before the page is used.
 */
#include "ui/pages/modplatform/ResourcePage.h"

#include "core/StringUtils.h"
#include "ui/Markdown.h"
#include "ui/dialogs/ResourceDownloadDialog.h"
#include "ui/pages/modplatform/ContentSettings.h"
#include "ui/widgets/ProgressWidget.h"
#include "ui/widgets/ProjectDescriptionPage.h"
#include "ui/widgets/ProjectItemDelegate.h"
#include "ui/widgets/ElidingComboBox.h"

#include <QComboBox>
#include <QDebug>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

namespace ResourceDownload {

// Builds the widgets and the connections that need no model; those that do are made in
// attachModel.
ResourcePage::ResourcePage(Services services, ResourceDownloadDialog* parent, BaseInstance& instance, ResourceKindInfo&& kind,
                           ProviderDescriptor&& provider)
    : QWidget(parent)
    , m_services(services)
    , m_instance(instance)
    , m_parentDialog(parent)
    , m_fetchProgress(new ProgressWidget(this, false))
    , m_kind(std::move(kind))
    , m_provider(std::move(provider))
{
    buildForm();
    m_ui->versionSelectionBox->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_ui->versionSelectionBox->view()->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

    m_searchTimer.setTimerType(Qt::CoarseTimer);
    m_searchTimer.setSingleShot(true);
    connect(&m_searchTimer, &QTimer::timeout, this, &ResourcePage::triggerSearch);
    // textEdited fires for the user's typing only, so setText from code starts no timer. Each key
    // restarts the 350 ms wait: keys at 0, 200 and 400 ms give one search, at 750 ms.
    connect(m_ui->searchEdit, &QLineEdit::textEdited, this, [this] {
        if (m_searchTimer.isActive())
            m_searchTimer.stop();
        m_searchTimer.start(350);
    });

    m_fetchProgress->hide();
    m_fetchProgress->setHideOnFinish(true);
    m_fetchProgress->setFixedHeight(24);
    m_fetchProgress->setProgressFormat(QString());
    // Position 1 puts the bar between the search row and the splitter, which buildForm has already
    // added.
    m_ui->verticalLayout->insertWidget(1, m_fetchProgress);

    auto* delegate = new ProjectItemDelegate(this);
    m_ui->packView->setItemDelegate(delegate);
    // Key presses arrive at the view itself but mouse presses at its viewport, so eventFilter has
    // to watch both.
    m_ui->packView->installEventFilter(this);
    m_ui->packView->viewport()->installEventFilter(this);

    // The page decides where a link goes; the view's own opening of web links is dropped.
    disconnect(m_ui->packDescription, &QTextBrowser::anchorClicked, m_ui->packDescription, nullptr);
    connect(m_ui->packDescription, &QTextBrowser::anchorClicked, this, &ResourcePage::openUrl);
    connect(m_ui->packView, &QListView::doubleClicked, this, &ResourcePage::onResourceToggle);
    connect(delegate, &ProjectItemDelegate::checkboxClicked, this, &ResourcePage::onResourceToggle);
}

// The widgets are not deleted here: they have the page as Qt parent or ancestor and go with it.
// The model is deleted by hand, whether the page made it or was given it.
ResourcePage::~ResourcePage()
{
    delete m_ui;
    delete m_model;
}

// Must run before anything else touches m_ui. The widgets get object names, and their order in the
// layouts matters to the constructor and to openProject, which insert into them later.
void ResourcePage::buildForm()
{
    m_ui = new Form;
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ResourcePage"));
    resize(837, 685);
    m_ui->verticalLayout = new QVBoxLayout(this);
    m_ui->verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_ui->horizontalLayout = new QHBoxLayout();
    m_ui->horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_ui->resourceFilterButton = new QPushButton(this);
    m_ui->resourceFilterButton->setObjectName(QStringLiteral("resourceFilterButton"));
    m_ui->resourceFilterButton->setAutoDefault(false);
    m_ui->searchEdit = new QLineEdit(this);
    m_ui->searchEdit->setObjectName(QStringLiteral("searchEdit"));
    m_ui->searchEdit->setAccessibleName(tr("Search"));
    m_ui->horizontalLayout->addWidget(m_ui->resourceFilterButton);
    m_ui->horizontalLayout->addWidget(m_ui->searchEdit);
    m_ui->verticalLayout->addLayout(m_ui->horizontalLayout);

    m_ui->splitter = new QSplitter(Qt::Horizontal, this);
    m_ui->splitter->setObjectName(QStringLiteral("splitter"));
    m_ui->splitter->setChildrenCollapsible(false);
    m_ui->filterWidget = new QWidget(m_ui->splitter);
    m_ui->filterWidget->setObjectName(QStringLiteral("filterWidget"));
    m_ui->packView = new QListView(m_ui->splitter);
    m_ui->packView->setObjectName(QStringLiteral("packView"));
    m_ui->packView->setAccessibleName(QCoreApplication::translate("ResourcePage", "Search results"));
    m_ui->packView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_ui->packView->setAlternatingRowColors(true);
    m_ui->packView->setIconSize(QSize(48, 48));
    m_ui->packView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_ui->packView->setAccessibleName(tr("Search results"));
    m_ui->packDescription = new ProjectDescriptionPage({ .net = m_services.net }, m_ui->splitter);
    m_ui->packDescription->setObjectName(QStringLiteral("packDescription"));
    m_ui->packDescription->setAccessibleName(QCoreApplication::translate("ResourcePage", "Description"));
    // With both settings off the browser neither follows a link nor opens it, but still emits
    // anchorClicked, which the page connects to openUrl.
    m_ui->packDescription->setOpenExternalLinks(false);
    m_ui->packDescription->setOpenLinks(false);
    m_ui->packDescription->setAccessibleName(tr("Project description"));
    m_ui->verticalLayout->addWidget(m_ui->splitter, 1);

    m_ui->gridLayout_4 = new QGridLayout();
    m_ui->gridLayout_4->setObjectName(QStringLiteral("gridLayout_4"));
    m_ui->sortByBox = new QComboBox(this);
    m_ui->sortByBox->setObjectName(QStringLiteral("sortByBox"));
    m_ui->sortByBox->setAccessibleName(tr("Sort by"));
    m_ui->label = new QLabel(this);
    m_ui->label->setObjectName(QStringLiteral("label"));
    m_ui->label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_ui->versionSelectionBox = new ElidingComboBox(this);
    m_ui->versionSelectionBox->setObjectName(QStringLiteral("versionSelectionBox"));
    m_ui->versionSelectionBox->setAccessibleName(tr("Version"));
    m_ui->label->setBuddy(m_ui->versionSelectionBox);
    m_ui->resourceSelectionButton = new QPushButton(this);
    m_ui->resourceSelectionButton->setObjectName(QStringLiteral("resourceSelectionButton"));
    // Enter in the list must not press it: only Return toggles a row.
    m_ui->resourceSelectionButton->setAutoDefault(false);
    m_ui->gridLayout_4->addWidget(m_ui->sortByBox, 0, 0);
    m_ui->gridLayout_4->addWidget(m_ui->label, 0, 1);
    m_ui->gridLayout_4->addWidget(m_ui->versionSelectionBox, 0, 2);
    m_ui->gridLayout_4->addWidget(m_ui->resourceSelectionButton, 1, 2);
    m_ui->verticalLayout->addLayout(m_ui->gridLayout_4);

    setTabOrder(m_ui->packView, m_ui->packDescription);
    setTabOrder(m_ui->packDescription, m_ui->sortByBox);
    setTabOrder(m_ui->sortByBox, m_ui->versionSelectionBox);
    retranslate();
}

void ResourcePage::retranslate()
{
    m_ui->resourceFilterButton->setText(tr("Filter options"));
    m_ui->label->setText(tr("Version selected:"));
}

// Call it once, after m_model is set. It is not part of the base constructor because the derived
// class makes the model only after that constructor has run.
void ResourcePage::attachModel()
{
    // setModel gives the view a new selection model, so the currentChanged connection below has to
    // come after it.
    m_ui->packView->setModel(m_model);
    fillSortBox();
    connect(m_model, &ResourceModel::versionListUpdated, this, &ResourcePage::versionListUpdated);
    connect(m_model, &ResourceModel::projectInfoUpdated, this, &ResourcePage::updateUi);
    connect(m_model, &QAbstractItemModel::modelReset, this, &ResourcePage::modelReset);
    // Connected after the sort box is filled, so that filling it cannot start a search.
    // triggerSearch is virtual, so the derived page's version runs.
    connect(m_ui->sortByBox, &QComboBox::currentIndexChanged, this, &ResourcePage::triggerSearch);
    connect(m_ui->packView->selectionModel(), &QItemSelectionModel::currentChanged, this, &ResourcePage::onSelectionChanged);
    connect(m_ui->versionSelectionBox, &QComboBox::currentIndexChanged, this, &ResourcePage::onVersionSelectionChanged);
    connect(m_ui->resourceSelectionButton, &QPushButton::clicked, this, &ResourcePage::onResourceSelected);
    m_ui->packDescription->setMetaEntry(m_provider.metaEntryBase);
}

void ResourcePage::fillSortBox()
{
    auto methods = m_model->sortingMethods();
    // Orders the methods by index, whatever order the model lists them in: indexes 3, 1, 2 are
    // shown as 1, 2, 3. The index is also stored as item data for the search to read.
    std::sort(methods.begin(), methods.end(), [](const auto& a, const auto& b) { return unsigned(a.index) < unsigned(b.index); });
    // The first item added to an empty box becomes current and would otherwise send a change
    // signal.
    const QSignalBlocker blocker(m_ui->sortByBox);
    for (const auto& method : methods)
        m_ui->sortByBox->addItem(QIcon(), method.readableName, QVariant(unsigned(method.index)));
}

QString ResourcePage::getSearchTerm() const
{
    return m_ui->searchEdit->text();
}

// Only fills the field. Since setText does not emit textEdited, no search follows until someone
// calls triggerSearch.
void ResourcePage::setSearchTerm(const QString& term)
{
    m_ui->searchEdit->setText(term);
}

// Gives null when no row is current or no model is set yet, so callers check the result before
// using it.
ModPlatform::IndexedPack::Ptr ResourcePage::getCurrentPack() const
{
    const auto index = m_ui->packView->currentIndex();
    if (!index.isValid() || !m_model)
        return nullptr;
    return m_model->data(index, Qt::UserRole).value<ModPlatform::IndexedPack::Ptr>();
}

QList<DownloadTaskPtr> ResourcePage::selectedPacks() const
{
    return m_model ? m_model->selectedPacks() : QList<DownloadTaskPtr>();
}

bool ResourcePage::hasSelectedPacks() const
{
    return !selectedPacks().isEmpty();
}

// For a pick the user made directly: the reason is "standalone" and no other project is named as
// depending on it.
void ResourcePage::addResourceToDialog(ModPlatform::IndexedPack::Ptr pack, ModPlatform::IndexedVersion& version)
{
    m_parentDialog->addResource(pack, version, QStringLiteral("standalone"), QString());
}

void ResourcePage::removeResourceFromDialog(const QString& packName)
{
    m_parentDialog->removeResource(packName);
}

void ResourcePage::addResourceToPage(ModPlatform::IndexedPack::Ptr pack, ModPlatform::IndexedVersion& version, ResourceFolderModel* folder,
                                     QString downloadReason, QString dependentOn)
{
    // The pack is added as indexed only if its kind writes metadata and the user has not turned
    // metadata off; either one alone is enough to prevent it.
    const bool indexed = m_kind.writesMetadata && !contentSetting(m_services.settings, QStringLiteral("ModMetadataDisabled"), false).toBool();
    m_model->addPack(pack, version, folder, indexed, downloadReason, dependentOn);
}

void ResourcePage::removeResourceFromPage(const QString& name)
{
    m_model->removePack(name);
}

// Queued toggles are kept by row number, and after a reset the same number may stand for another
// project.
void ResourcePage::modelReset()
{
    m_enableQueue.clear();
}

// Fetches the current project's versions anew. While versionsLoaded is false, onResourceSelected
// does nothing and a toggle of the row is queued instead of being applied to the emptied list.
void ResourcePage::reloadCurrentVersions()
{
    const auto index = m_ui->packView->currentIndex();
    auto pack = getCurrentPack();
    if (!index.isValid() || !pack)
        return;
    pack->versionsLoaded = false;
    pack->versions.clear();
    m_model->loadEntry(index);
}

void ResourcePage::clearForSearch()
{
    // The invalid index reaches onSelectionChanged, which returns at once for it, so the
    // description and the version box have to be emptied here.
    m_ui->packView->selectionModel()->setCurrentIndex({}, QItemSelectionModel::ClearAndSelect);
    m_ui->packView->clearSelection();
    m_ui->packDescription->clear();
    m_ui->versionSelectionBox->clear();
    updateSelectionButton();
}

// Prepares the page each time it is shown. A search starts only if the current project has no
// loaded versions, so coming back to a loaded project keeps the results and the selection.
void ResourcePage::opened()
{
    if (!m_kind.supportsFiltering) {
        m_ui->resourceFilterButton->hide();
        m_ui->filterWidget->hide();
    }
    m_ui->searchEdit->setPlaceholderText(tr("Search for %1...").arg(m_kind.resourcesName));
    m_ui->resourceSelectionButton->setText(tr("Select %1 for download").arg(m_kind.resourceName));
    auto pack = getCurrentPack();
    const bool loaded = pack && pack->versionsLoaded;
    // refreshVersionComboBox does nothing while the page is closed, so the box is rebuilt now to
    // show the present picks.
    if (m_ui->packView->currentIndex().isValid())
        versionListUpdated(m_ui->packView->currentIndex());
    // The flag skips the search for one opening only and is then reset.
    if (m_suppressInitialSearch)
        m_suppressInitialSearch = false;
    else if (!loaded)
        triggerSearch();
    updateSelectionButton();
    m_ui->searchEdit->setFocus(Qt::OtherFocusReason);
}

// Shows the new row and asks the model for what is still lacking. Known versions are listed at
// once; otherwise the button is disabled until versionListUpdated arrives.
void ResourcePage::onSelectionChanged(QModelIndex curr, [[maybe_unused]] QModelIndex prev)
{
    if (!curr.isValid())
        return;
    auto pack = getCurrentPack();
    bool needsLoad = false;
    if (pack && pack->versionsLoaded) {
        versionListUpdated(curr);
        // The versions may be there without the extra data, such as links and the long
        // description, so a load can still be needed.
        needsLoad = !pack->extraDataLoaded;
    } else {
        m_ui->resourceSelectionButton->setText(tr("Loading versions..."));
        m_ui->resourceSelectionButton->setEnabled(false);
        needsLoad = true;
    }
    // A queued row already has a load under way, begun by its toggle or by its earlier selection,
    // so no second one is started.
    if (m_enableQueue.contains(curr.row()))
        needsLoad = false;
    if (needsLoad)
        m_model->loadEntry(curr);
    updateUi(curr);
}

// Builds the text of one box entry. Version "1.2" whose type name is "beta", if installed and
// picked, reads "1.2 [beta] [installed] [selected]".
QString ResourcePage::versionLabel(const ModPlatform::IndexedVersion& version, const QVariant& installedFileId)
{
    QString text = version.version;
    if (version.versionType != ModPlatform::IndexedVersionType::Unknown)
        text += QStringLiteral(" [%1]").arg(ModPlatform::versionTypeName(version.versionType));
    // An invalid id means no installed file is known; it is tested first so that it cannot equal a
    // version whose own fileId is unset.
    if (installedFileId.isValid() && version.fileId == installedFileId)
        text += tr(" [installed]", "Mod version select");
    if (version.selected)
        text += tr(" [selected]", "Mod version select");
    return text;
}

// Called by the model when a row's versions have arrived, and by the page to redraw the box. The
// index may be a row that is not current: then the box stays untouched and only a queued toggle is
// carried out.
void ResourcePage::versionListUpdated(const QModelIndex& index)
{
    if (index == m_ui->packView->currentIndex()) {
        auto pack = getCurrentPack();
        // Blocked for the whole rebuild: entries appearing must not move a chosen download.
        const QSignalBlocker blocker(m_ui->versionSelectionBox);
        m_ui->versionSelectionBox->clear();
        if (pack) {
            const auto preferred = preferredReleaseTypes(m_services.settings);
            const QVariant installed = m_model->installedFileId(pack);
            bool chosen = false;
            for (int i = 0; i < pack->versions.size(); ++i) {
                const auto& version = pack->versions.at(i);
                if (!m_model->acceptsVersion(version))
                    continue;
                // The entry keeps i, its place in pack->versions, because rejected versions leave
                // gaps: if version 0 is rejected, version 1 becomes entry 0 with data 1.
                m_ui->versionSelectionBox->addItem(QIcon(), versionLabel(version, installed), i);
                // The first version of a preferred type becomes current. With types beta, release,
                // release and only release preferred, that is the second entry. If none fits, the
                // first entry stays current, as the box chose it when it was added.
                if (!chosen && (preferred.isEmpty() || preferred.contains(version.versionType))) {
                    m_ui->versionSelectionBox->setCurrentIndex(m_ui->versionSelectionBox->count() - 1);
                    chosen = true;
                }
            }
            // A version already picked for download takes precedence over the preferred type, so
            // it is restored after the loop.
            restoreSelectedVersion(pack);
        }
        if (m_ui->versionSelectionBox->count() == 0) {
            // The box must not stay empty: missing item data would convert to 0, which is a real
            // version index. The value -1 marks that nothing can be selected.
            m_ui->versionSelectionBox->addItem(tr("No valid version found."), -1);
            m_ui->resourceSelectionButton->setText(tr("Cannot select invalid version :("));
        }
        // The change signal was blocked during the rebuild, so the index and the reinstall button
        // are brought up to date by hand.
        m_selectedVersionIndex = m_ui->versionSelectionBox->currentData().toInt();
        if (m_reinstallButton)
            m_reinstallButton->setEnabled(m_selectedVersionIndex >= 0);
    }
    if (m_enableQueue.contains(index.row())) {
        // The row leaves the queue before the toggle, because the toggle may put it back if the
        // versions are still not loaded.
        m_enableQueue.remove(index.row());
        onResourceToggle(index);
    } else if (index == m_ui->packView->currentIndex()) {
        updateSelectionButton();
    }
}

// Rewrites the entry texts after a pick has changed. The entries and the current one stay as they
// are, so no version change is signalled. The -1 placeholder fails the range test and keeps its
// text.
void ResourcePage::refreshVersionComboBox()
{
    if (!isOpen())
        return;
    auto pack = getCurrentPack();
    if (!pack || !pack->versionsLoaded)
        return;
    const QVariant installed = m_model->installedFileId(pack);
    for (int entry = 0; entry < m_ui->versionSelectionBox->count(); ++entry) {
        const int i = m_ui->versionSelectionBox->itemData(entry).toInt();
        if (i >= 0 && i < pack->versions.size())
            m_ui->versionSelectionBox->setItemText(entry, versionLabel(pack->versions.at(i), installed));
    }
}

// Makes the version marked as selected the current entry again; without such a version the box is
// left alone.
void ResourcePage::restoreSelectedVersion(ModPlatform::IndexedPack::Ptr currentPack)
{
    if (!currentPack)
        return;
    int versionIndex = -1;
    for (int i = 0; i < currentPack->versions.size(); ++i) {
        if (currentPack->versions.at(i).selected) {
            versionIndex = i;
            break;
        }
    }
    if (versionIndex < 0)
        return;
    // Turns the version index into a box entry: if only versions 0 and 2 are listed, version 2 is
    // entry 1. The result is -1 when the model's filter left the picked version out.
    const int entry = m_ui->versionSelectionBox->findData(versionIndex);
    if (entry < 0)
        return;
    // Without the blocker, onVersionSelectionChanged would take the download out of the dialog and
    // add it again.
    const QSignalBlocker blocker(m_ui->versionSelectionBox);
    m_ui->versionSelectionBox->setCurrentIndex(entry);
    m_selectedVersionIndex = versionIndex;
}

// Derives the button's text and state from the page's present data, so it can be called after any
// change. It is disabled without a valid version, a current project or, once loaded, at least one
// version.
void ResourcePage::updateSelectionButton()
{
    auto* button = m_ui->resourceSelectionButton;
    if (!isOpen() || m_selectedVersionIndex < 0) {
        button->setEnabled(false);
        button->setText(tr("Cannot select invalid version :("));
        return;
    }
    button->setEnabled(true);
    auto pack = getCurrentPack();
    if (!pack) {
        qWarning() << "Tried to update the selected button but there is not a pack selected";
        button->setEnabled(false);
        button->setText(tr("Cannot select invalid version :("));
        return;
    }
    if (!pack->versionsLoaded) {
        button->setText(tr("Select %1 for download").arg(m_kind.resourceName));
    } else if (!pack->versions.isEmpty()) {
        // The index may date from another list, so it is checked against this one before it is
        // used.
        const bool selected = m_selectedVersionIndex < pack->versions.size() && pack->versions.at(m_selectedVersionIndex).selected;
        button->setText(selected ? tr("Deselect %1 for download").arg(m_kind.resourceName)
                                 : tr("Select %1 for download").arg(m_kind.resourceName));
    } else {
        button->setEnabled(false);
        button->setText(tr("Cannot select invalid version :("));
        qWarning() << tr("No version available for the selected pack");
    }
}

// Runs when the user chooses another version. If the project is already picked, the pick moves to
// the new version; otherwise only the index changes and nothing is added.
void ResourcePage::onVersionSelectionChanged(int index)
{
    m_selectedVersionIndex = m_ui->versionSelectionBox->itemData(index).toInt();
    auto pack = getCurrentPack();
    if (pack && pack->versionsLoaded && m_selectedVersionIndex >= 0 && m_selectedVersionIndex < pack->versions.size()) {
        const bool anySelected = std::any_of(pack->versions.cbegin(), pack->versions.cend(), [](const auto& v) { return v.selected; });
        if (anySelected) {
            // The old pick goes first: removal works by project name, so it must not come after
            // the new version has been added.
            removeResourceFromDialog(pack->name);
            addResourceToDialog(pack, pack->versions[m_selectedVersionIndex]);
        }
    }
    updateSelectionButton();
    refreshVersionComboBox();
}

// Picks or drops exactly the version shown in the box. It returns early for the -1 placeholder and
// while the versions are not loaded.
void ResourcePage::onResourceSelected()
{
    if (m_selectedVersionIndex < 0)
        return;
    auto pack = getCurrentPack();
    if (!pack || !pack->versionsLoaded || m_selectedVersionIndex >= pack->versions.size())
        return;
    // A reference to the list's own element, not a copy: the dialog takes it as a changeable
    // reference.
    auto& version = pack->versions[m_selectedVersionIndex];
    if (version.selected)
        removeResourceFromDialog(pack->name);
    else
        addResourceToDialog(pack, version);
    // Passes the project back to the model for its row, then repaints the list so that the row
    // shows the new state.
    m_model->setData(m_ui->packView->currentIndex(), QVariant::fromValue(pack), Qt::UserRole);
    updateSelectionButton();
    refreshVersionComboBox();
    m_ui->packView->viewport()->update();
}

// Switches a whole project on or off from a double click, checkbox, Return or middle click. It
// works for rows that are not current, whose versions may not have been fetched yet.
void ResourcePage::onResourceToggle(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const bool isCurrent = index == m_ui->packView->currentIndex();
    auto pack = m_model->data(index, Qt::UserRole).value<ModPlatform::IndexedPack::Ptr>();
    if (!pack)
        return;
    if (pack->versionsLoaded) {
        const bool anySelected = std::any_of(pack->versions.cbegin(), pack->versions.cend(), [](const auto& v) { return v.selected; });
        // Any picked version counts, even if the box shows a different one, so a second toggle
        // undoes the first.
        if (anySelected) {
            removeResourceFromDialog(pack->name);
        } else {
            // Takes the first version in list order that the model accepts; if it accepts none,
            // the user is told and nothing is picked.
            auto it = std::find_if(pack->versions.begin(), pack->versions.end(),
                                   [this](const auto& v) { return m_model->acceptsVersion(v); });
            if (it == pack->versions.end()) {
                showMessage(this, QMessageBox::Warning, tr("No versions available"),
                            tr("No versions for '%1' are available.\nThe author likely blocked third-party launchers.").arg(pack->name));
            } else {
                addResourceToDialog(pack, *it);
            }
        }
        if (isCurrent) {
            updateSelectionButton();
            refreshVersionComboBox();
        }
        m_model->setData(index, QVariant::fromValue(pack), Qt::UserRole);
    } else {
        // Remembers the wish; versionListUpdated repeats the toggle when the versions arrive. For
        // the current row no load is asked for here, since onSelectionChanged has already done so.
        m_enableQueue.insert(index.row());
        if (!isCurrent)
            m_model->loadEntry(index);
    }
}

bool ResourcePage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->packView && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Return toggles; the keypad's Enter does not.
        if (key->key() == Qt::Key_Return) {
            onResourceToggle(m_ui->packView->currentIndex());
            key->accept();
            return true;
        }
    } else if (watched == m_ui->packView->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::MiddleButton) {
            // A click below the last row gives an invalid index, which the toggle ignores.
            // Returning true ends the event, so a middle click does not also change the current
            // row.
            onResourceToggle(m_ui->packView->indexAt(mouse->position().toPoint()));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Rebuilds the description of the current project. Loads finish in any order, so news about a row
// the user has since left is ignored.
void ResourcePage::updateUi(const QModelIndex& index)
{
    if (index != m_ui->packView->currentIndex())
        return;
    auto pack = getCurrentPack();
    if (!pack) {
        m_ui->packDescription->setHtml(QString());
        m_ui->packDescription->flush();
        return;
    }
    // Names, addresses and descriptions come from the platform: escaped, and
    // links stay links that openUrl checks before anything opens.
    auto esc = [](const QString& text) { return text.toHtmlEscaped(); };
    QString text;
    if (!pack->websiteUrl.isEmpty())
        text = QStringLiteral("<a href=\"") + esc(pack->websiteUrl) + QStringLiteral("\">") + esc(pack->name) + QStringLiteral("</a>");
    else
        text = esc(pack->name);
    if (!pack->authors.isEmpty()) {
        QStringList authors;
        for (const auto& author : pack->authors) {
            if (author.url.isEmpty())
                authors << esc(author.name);
            else
                authors << QStringLiteral("<a href=\"%1\">%2</a>").arg(esc(author.url), esc(author.name));
        }
        text += QStringLiteral("<br>") + tr(" by ") + authors.join(QStringLiteral(", "));
    }
    // Status, donation and project links are known only once the extra data has arrived; until
    // then the text goes straight from the authors to the description.
    if (pack->extraDataLoaded) {
        const auto& extra = pack->extraData;
        if (extra.status == QLatin1String("archived"))
            text += QStringLiteral("<br><br>") + tr("<b>This project has been archived. It will not receive any further updates unless the author decides to unarchive the project.</b>");
        if (!extra.donate.isEmpty()) {
            QStringList donations;
            for (const auto& donation : extra.donate)
                donations << QStringLiteral("<a href=\"%1\">%2</a>").arg(esc(donation.url), esc(donation.platform));
            text += QStringLiteral("<br><br>") + tr("Donate information: ") + donations.join(QStringLiteral(", "));
        }
        if (!extra.issuesUrl.isEmpty() || !extra.sourceUrl.isEmpty() || !extra.wikiUrl.isEmpty() || !extra.discordUrl.isEmpty()) {
            text += QStringLiteral("<br><br>") + tr("External links:") + QStringLiteral("<br>");
            auto line = [&](const QString& url, const QString& format) {
                if (!url.isEmpty())
                    text += QStringLiteral("- ") + format.arg(esc(url)) + QStringLiteral("<br>");
            };
            line(extra.issuesUrl, tr("Issues: <a href=%1>%1</a>"));
            line(extra.wikiUrl, tr("Wiki: <a href=%1>%1</a>"));
            line(extra.sourceUrl, tr("Source code: <a href=%1>%1</a>"));
            line(extra.discordUrl, tr("Discord: <a href=%1>%1</a>"));
        }
    }
    text += QStringLiteral("<hr>");
    // The long body is Markdown and is converted; the short description stands in for it while
    // there is none.
    if (!pack->extraData.body.isEmpty())
        text += markdownToHTML(pack->extraData.body);
    else
        text += esc(pack->description);
    m_ui->packDescription->setHtml(htmlListPatch(text));
    m_ui->packDescription->flush();
    refreshVersionComboBox();
    restoreSelectedVersion(pack);
}

// Decides where a clicked link leads: to a project page inside the dialog if a link pattern fits,
// otherwise to the system's browser.
void ResourcePage::openUrl(const QUrl& clicked)
{
    QUrl url = clicked;
    if (url.scheme().isEmpty()) {
        // A link without a scheme may carry its real target in the query. The prefix is 10
        // characters long, and the rest is decoded a second time: "%253A" becomes "%3A" in query()
        // and ":" here.
        const QString query = url.query(QUrl::FullyDecoded);
        if (query.startsWith(QLatin1String("remoteUrl=")))
            url = QUrl(QUrl::fromPercentEncoding(query.mid(10).toUtf8()));
    }
    // Tested after the unwrapping, so that it is the inner address whose scheme counts. Anything
    // but http and https is logged and dropped.
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) {
        qWarning() << "Unsupported scheme" << url.scheme();
        return;
    }
    // The patterns see host and path only, without scheme, port or query. The first one that
    // matches supplies the page id as its value and the project's slug as its first capture.
    const QString address = url.host(QUrl::FullyDecoded) + url.path(QUrl::FullyDecoded);
    QString pageId;
    QString slug;
    for (auto it = m_kind.urlHandlers.cbegin(); it != m_kind.urlHandlers.cend(); ++it) {
        const auto match = QRegularExpression(it.key()).match(address);
        if (match.hasMatch()) {
            pageId = it.value();
            slug = match.captured(1);
            break;
        }
    }
    auto current = getCurrentPack();
    // A link to the project already shown goes to the browser, as does every link while the page
    // is tied to one project.
    if (!pageId.isEmpty() && !m_doNotJumpToProject && current && current->slug != slug) {
        m_parentDialog->selectPage(pageId);
        auto* page = m_parentDialog->selectedPage();
        if (!page)
            return;
        // The target page may be another ResourcePage than this one, so its own field and model
        // are used. setText starts no timer, hence the direct search.
        page->m_ui->searchEdit->setText(slug);
        page->triggerSearch();
        auto* model = page->m_model;
        QPointer<QListView> view = page->m_ui->packView;
        // Runs once the results are in: selects the row with the same slug or, if there is none,
        // opens the link in the browser. The QPointer covers a view that has been destroyed
        // meanwhile.
        auto jump = [url, slug, model, view] {
            if (!view)
                return;
            for (int row = 0; row < model->rowCount(); ++row) {
                auto pack = model->packAt(row);
                if (pack && pack->slug == slug) {
                    view->setCurrentIndex(model->index(row));
                    return;
                }
            }
            QDesktopServices::openUrl(url);
        };
        // Without an active task there is nothing to wait for, so the rows are looked through at
        // once. The view as context drops the connection if it is destroyed, and single-shot keeps
        // it to one run.
        if (auto* task = model->activeSearchTask())
            connect(task, &Task::finished, view.data(), jump, Qt::SingleShotConnection);
        else
            jump();
        return;
    }
    QDesktopServices::openUrl(url);
}

// Ties the page to a single project, to choose another version of it. The list is hidden but still
// used: its current row drives the description and the version box as usual.
void ResourcePage::openProject(QVariant projectID)
{
    m_projectOpened = true;
    m_ui->sortByBox->hide();
    m_ui->searchEdit->hide();
    if (!m_kind.supportsFiltering)
        m_ui->resourceFilterButton->hide();
    m_ui->packView->hide();
    m_ui->resourceSelectionButton->hide();
    m_doNotJumpToProject = true;

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("changeVersionButtons"));
    auto* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setDefault(true);
    ok->setAutoDefault(true);
    ok->setText(tr("Reinstall"));
    ok->setShortcut(QKeySequence(tr("Ctrl+Return")));
    // Stays disabled until versionListUpdated finds a version that can be chosen.
    ok->setEnabled(false);
    m_reinstallButton = ok;
    auto* cancel = buttons->button(QDialogButtonBox::Cancel);
    cancel->setDefault(false);
    cancel->setAutoDefault(false);
    cancel->setText(tr("Cancel"));
    // The version has to be handed to the dialog before accept ends it.
    connect(ok, &QPushButton::clicked, this, [this] {
        onResourceSelected();
        m_parentDialog->accept();
    });
    connect(cancel, &QPushButton::clicked, m_parentDialog, &QDialog::reject);
    // The same grid cell as the selection button, which was hidden above.
    m_ui->gridLayout_4->addWidget(buttons, 1, 2);
    // Covers changes made by the user; the rebuild in versionListUpdated blocks this signal and
    // sets the button itself.
    connect(m_ui->versionSelectionBox, &QComboBox::currentIndexChanged, ok,
            [this, ok](int i) { ok->setEnabled(m_ui->versionSelectionBox->itemData(i).toInt() >= 0); });

    // The hidden field still serves as the source of the search term, so the project id is written
    // there before the search starts.
    m_ui->searchEdit->setText(QStringLiteral("#") + projectID.toString());
    triggerSearch();
    auto after = [this] {
        // Making row 0 current sets off onSelectionChanged, which loads the versions. With no rows
        // nothing would be loaded, so a message is shown instead.
        if (m_model->rowCount() == 0)
            m_ui->packDescription->setText(tr("The resource was not found"));
        else
            m_ui->packView->setCurrentIndex(m_model->index(0));
    };
    if (auto* task = m_model->activeSearchTask())
        connect(task, &Task::finished, this, after, Qt::SingleShotConnection);
    else
        after();
}

}  // namespace ResourceDownload
