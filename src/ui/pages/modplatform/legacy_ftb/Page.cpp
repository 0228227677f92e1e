/*
 * Shows public, third-party and private packs in three tabs and turns the selected pack and
 * version into a creation task for the dialog. Each tab has its own list model, filter model, view
 * and description, and onTabChanged points the current fields at one such set. The first opened()
 * connects and starts the fetch task, whose signals fill the models. Selecting a pack fills the
 * version box, the box sets selectedVersion, and suggestCurrent passes both on. The tabs share
 * this selection state, so switching tabs clears the version and with it the task.
 */
#include "ui/pages/modplatform/legacy_ftb/Page.h"

#include "core/StringUtils.h"
#include "modpacks/legacy_ftb/LegacyFTBPackFetchTask.h"
#include "modpacks/legacy_ftb/LegacyFTBPackInstallTask.h"
#include "net/Environment.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/GuardedDialog.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/pages/PageBoxes.h"
#include "ui/pages/modplatform/legacy_ftb/FilterModel.h"
#include "ui/pages/modplatform/legacy_ftb/ListModel.h"
#include "ui/widgets/ProjectDescriptionPage.h"
#include "ui/widgets/ProjectItemDelegate.h"
#include "ui/widgets/ElidingComboBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace LegacyFTB {

// Plain pointers; Qt parents own the widgets, so deleting the form does not delete them.
struct Page::Form {
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLineEdit* searchEdit = nullptr;
    QTabWidget* tabWidget = nullptr;
    QWidget* tab = nullptr;
    QWidget* tab_2 = nullptr;
    QWidget* tab_3 = nullptr;
    QTreeView* publicPackList = nullptr;
    QTreeView* thirdPartyPackList = nullptr;
    QTreeView* privatePackList = nullptr;
    ProjectDescriptionPage* publicPackDescription = nullptr;
    ProjectDescriptionPage* thirdPartyPackDescription = nullptr;
    ProjectDescriptionPage* privatePackDescription = nullptr;
    QPushButton* addPackBtn = nullptr;
    QPushButton* removePackBtn = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QComboBox* sortByBox = nullptr;
    QLabel* label = nullptr;
    QComboBox* versionSelectionBox = nullptr;

    static QTreeView* makeList(QWidget* tab, const char* name)
    {
        auto* view = new QTreeView(tab);
        view->setObjectName(QLatin1String(name));
        view->setAccessibleName(QCoreApplication::translate("LegacyFTB::Page", "Modpacks"));
        view->setAlternatingRowColors(true);
        view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        return view;
    }
    static ProjectDescriptionPage* makeDescription(QWidget* tab, const char* name, Net::Environment* net)
    {
        auto* view = new ProjectDescriptionPage({ .net = net }, tab);
        view->setObjectName(QLatin1String(name));
        view->setAccessibleName(QCoreApplication::translate("LegacyFTB::Page", "Description"));
        view->setMetaEntry(QStringLiteral("FTBPacks"));
        return view;
    }

    void setupUi(QWidget* page, Net::Environment* net)
    {
        if (page->objectName().isEmpty())
            page->setObjectName(QStringLiteral("LegacyFTB__Page"));
        page->resize(709, 602);
        verticalLayout = new QVBoxLayout(page);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        searchEdit = new QLineEdit(page);
        searchEdit->setObjectName(QStringLiteral("searchEdit"));
        searchEdit->setClearButtonEnabled(true);
        horizontalLayout->addWidget(searchEdit);
        verticalLayout->addLayout(horizontalLayout);

        tabWidget = new QTabWidget(page);
        tabWidget->setObjectName(QStringLiteral("tabWidget"));

        tab = new QWidget();
        tab->setObjectName(QStringLiteral("tab"));
        auto* gridLayout = new QGridLayout(tab);
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        publicPackList = makeList(tab, "publicPackList");
        publicPackDescription = makeDescription(tab, "publicPackDescription", net);
        gridLayout->addWidget(publicPackList, 0, 0);
        gridLayout->addWidget(publicPackDescription, 0, 1);
        // Tabs are added without titles; retranslateUi sets these by index, and onTabChanged uses
        // the same numbers, so the order public, third-party, private must hold in the three
        // places.
        tabWidget->addTab(tab, QString());

        tab_2 = new QWidget();
        tab_2->setObjectName(QStringLiteral("tab_2"));
        auto* gridLayout_3 = new QGridLayout(tab_2);
        gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));
        thirdPartyPackList = makeList(tab_2, "thirdPartyPackList");
        thirdPartyPackDescription = makeDescription(tab_2, "thirdPartyPackDescription", net);
        gridLayout_3->addWidget(thirdPartyPackList, 0, 0);
        gridLayout_3->addWidget(thirdPartyPackDescription, 0, 1);
        tabWidget->addTab(tab_2, QString());

        tab_3 = new QWidget();
        tab_3->setObjectName(QStringLiteral("tab_3"));
        auto* gridLayout_2 = new QGridLayout(tab_3);
        gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
        privatePackList = makeList(tab_3, "privatePackList");
        addPackBtn = new QPushButton(tab_3);
        addPackBtn->setObjectName(QStringLiteral("addPackBtn"));
        removePackBtn = new QPushButton(tab_3);
        removePackBtn->setObjectName(QStringLiteral("removePackBtn"));
        privatePackDescription = makeDescription(tab_3, "privatePackDescription", net);
        gridLayout_2->addWidget(privatePackList, 0, 0);
        gridLayout_2->addWidget(addPackBtn, 1, 0);
        gridLayout_2->addWidget(removePackBtn, 2, 0);
        gridLayout_2->addWidget(privatePackDescription, 0, 1, 3, 1);
        tabWidget->addTab(tab_3, QString());
        tabWidget->setCurrentIndex(0);
        verticalLayout->addWidget(tabWidget);

        horizontalLayout_2 = new QHBoxLayout();
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        sortByBox = new QComboBox(page);
        sortByBox->setObjectName(QStringLiteral("sortByBox"));
        sortByBox->setMinimumWidth(265);
        label = new QLabel(page);
        label->setObjectName(QStringLiteral("label"));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        versionSelectionBox = new ElidingComboBox(page);
        versionSelectionBox->setObjectName(QStringLiteral("versionSelectionBox"));
        label->setBuddy(versionSelectionBox);
        horizontalLayout_2->addWidget(sortByBox);
        horizontalLayout_2->addWidget(label);
        horizontalLayout_2->addWidget(versionSelectionBox);
        verticalLayout->addLayout(horizontalLayout_2);

        QWidget::setTabOrder(searchEdit, tabWidget);
        QWidget::setTabOrder(tabWidget, sortByBox);
        QWidget::setTabOrder(sortByBox, versionSelectionBox);
        retranslateUi();
    }

    void retranslateUi()
    {
        // The form has no tr() of its own, so the translation context is given by name.
        const auto tr = [](const char* text) { return QCoreApplication::translate("LegacyFTB::Page", text); };
        searchEdit->setPlaceholderText(tr("Search and filter..."));
        searchEdit->setAccessibleName(tr("Search and filter..."));
        tabWidget->setTabText(0, tr("Public"));
        tabWidget->setTabText(1, tr("3rd Party"));
        tabWidget->setTabText(2, tr("Private"));
        addPackBtn->setText(tr("Add pack"));
        removePackBtn->setText(tr("Remove selected pack"));
        label->setText(tr("Version selected:"));
        versionSelectionBox->setAccessibleName(label->text());
        sortByBox->setAccessibleName(tr("Sort by"));
    }
};

// Nothing is fetched here; that waits for opened(). The models are set up before the signals are
// connected, and the call to onTabChanged comes last because it relies on both the models and the
// views.
Page::Page(Services services, NewInstanceDialog* dialog, QWidget* parent)
    : QWidget(parent), m_services(services), dialog(dialog)
{
    ui = new Form;
    ftbFetchTask = new PackFetchTask(m_services.net->network());
    ui->setupUi(this, m_services.net);

    publicFilterModel = new FilterModel(this);
    publicListModel = new ListModel({ .net = m_services.net }, this);
    setupList(ui->publicPackList, publicFilterModel, publicListModel);

    // The three filters are of one class, so the public one supplies the sorting names for the
    // shared box, and the others take over its sorting below. The box is filled before its signal
    // is connected, which keeps the slot from running here.
    const QMap<QString, FilterModel::Sorting> sortings = publicFilterModel->sortings();
    for (auto it = sortings.cbegin(); it != sortings.cend(); ++it)
        ui->sortByBox->addItem(it.key());
    ui->sortByBox->setCurrentText(publicFilterModel->currentSortingText());

    thirdPartyFilterModel = new FilterModel(this);
    thirdPartyModel = new ListModel({ .net = m_services.net }, this);
    setupList(ui->thirdPartyPackList, thirdPartyFilterModel, thirdPartyModel);
    thirdPartyFilterModel->setSorting(publicFilterModel->currentSorting());

    privateFilterModel = new FilterModel(this);
    privateListModel = new ListModel({ .net = m_services.net }, this);
    setupList(ui->privatePackList, privateFilterModel, privateListModel);
    privateFilterModel->setSorting(publicFilterModel->currentSorting());

    ui->versionSelectionBox->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    if (auto* list = qobject_cast<QAbstractItemView*>(ui->versionSelectionBox->view()))
        list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

    connect(ui->sortByBox, &QComboBox::currentTextChanged, this, &Page::onSortingSelectionChanged);
    connect(ui->versionSelectionBox, &QComboBox::currentTextChanged, this, &Page::onVersionSelectionItemChanged);
    connect(ui->searchEdit, &QLineEdit::textChanged, this, &Page::triggerSearch);
    // setupList gave the views their models and with them new selection models; connecting before
    // that would miss them.
    connect(ui->publicPackList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &Page::onPublicPackSelectionChanged);
    connect(ui->thirdPartyPackList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &Page::onThirdPartyPackSelectionChanged);
    connect(ui->privatePackList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &Page::onPrivatePackSelectionChanged);
    connect(ui->addPackBtn, &QPushButton::clicked, this, &Page::onAddPackClicked);
    connect(ui->removePackBtn, &QPushButton::clicked, this, &Page::onRemovePackClicked);
    connect(ui->tabWidget, &QTabWidget::currentChanged, this, &Page::onTabChanged);

    for (QTreeView* view : { ui->publicPackList, ui->thirdPartyPackList, ui->privatePackList }) {
        // reset() clears the selection and current row without signals, so no selection slot runs.
        view->selectionModel()->reset();
        view->setItemDelegate(new ProjectItemDelegate(this));
    }
    // QTabWidget does not signal the tab that is already current, so this call gives currentModel,
    // currentList and currentModpackInfo their first values. The slots use them without a null
    // check.
    onTabChanged(ui->tabWidget->currentIndex());
}

Page::~Page()
{
    delete ui;
    // The task was created without a parent, so it is disposed of here. Deletion is left to the
    // event loop, so a task that is just emitting a signal is not destroyed in the middle of it.
    ftbFetchTask->deleteLater();
}

// Puts the filter between model and view, so the view's indexes are filter indexes and need
// mapToSource to reach the list model.
void Page::setupList(QTreeView* view, FilterModel* filter, ListModel* model)
{
    filter->setSourceModel(model);
    view->setModel(filter);
    view->setSortingEnabled(true);
    // With the header hidden the user cannot click it to change the direction; the sort box
    // chooses the sorting instead.
    view->header()->hide();
    view->setIndentation(0);
    view->setIconSize(QSize(42, 42));
    view->sortByColumn(0, Qt::DescendingOrder);
}

QIcon Page::icon() const
{
    return QIcon::fromTheme(QStringLiteral("ftb_logo"));
}

void Page::retranslate()
{
    ui->retranslateUi();
}

void Page::setSearchTerm(QString term)
{
    ui->searchEdit->setText(term);
}

QString Page::getSearchTerm()
{
    return ui->searchEdit->text();
}

void Page::opened()
{
    if (!initialized) {
        // Connected before the fetches start, so no early answer is missed, and under the
        // initialized flag, so a later opening does not connect twice or download again.
        connect(ftbFetchTask, &PackFetchTask::finished, this, &Page::ftbPackDataDownloadSuccessfully);
        connect(ftbFetchTask, &PackFetchTask::failed, this, &Page::ftbPackDataDownloadFailed);
        connect(ftbFetchTask, &PackFetchTask::privateFileDownloadFinished, this,
                &Page::ftbPrivatePackDataDownloadSuccessfully);
        connect(ftbFetchTask, &PackFetchTask::privateFileDownloadFailed, this, &Page::ftbPrivatePackDataDownloadFailed);
        ftbFetchTask->fetch();
        ftbPrivatePacks.load();
        ftbFetchTask->fetchPrivate(ftbPrivatePacks.codes());
        initialized = true;
    }
    suggestCurrent();
}

// Brings the dialog in line with selected and selectedVersion. Called on opening, on a new pack
// and on a new version; while the page is not open it does nothing, so the dialog's task is left
// alone.
void Page::suggestCurrent()
{
    if (!isOpened())
        return;
    // A broken pack or a missing version is not offered, so the task is cleared. The version is
    // empty before the first selection and after the version box has been emptied.
    if (selected.broken || selectedVersion.isEmpty()) {
        dialog->setCreationTask(QString(), nullptr);
        return;
    }
    dialog->setCreationTask(selected.name, selectedVersion,
                            new PackInstallTask(m_services.net->network(), selected, selectedVersion));

    // Prefixes the icon name unless it starts with ftb in upper or lower case: "sky.png" becomes
    // "ftb_sky.png", while "FTBsky.png" stays.
    const QString editedLogoName =
        selected.logo.toLower().startsWith(QLatin1String("ftb")) ? selected.logo : QStringLiteral("ftb_") + selected.logo;
    ListModel* model = nullptr;
    // The pack's own source picks the model, not the current tab, because each model keeps its own
    // loaded logos.
    switch (selected.source) {
        case PackSource::Public:
            model = publicListModel;
            break;
        case PackSource::ThirdParty:
            model = thirdPartyModel;
            break;
        case PackSource::Private:
            model = privateListModel;
            break;
    }
    if (!model)
        return;
    // The dialog may be destroyed while the callback still exists, so it is reached through a
    // QPointer.
    QPointer<NewInstanceDialog> target(dialog);
    model->getLogo(selected.logo, [target, editedLogoName](QString logo) {
        if (target)
            target->setIconFromFile(logo, editedLogoName);
    });
}

void Page::ftbPackDataDownloadSuccessfully(ModpackList publicPacks, ModpackList thirdPartyPacks)
{
    publicListModel->fill(publicPacks);
    thirdPartyModel->fill(thirdPartyPacks);
}

void Page::ftbPackDataDownloadFailed(QString reason)
{
    QMessageBox* box = makeSelectableMessageBox(this, tr("Error"), reason, QMessageBox::Critical, QMessageBox::Ok);
    // Plain text keeps markup inside the reason from being rendered.
    box->setTextFormat(Qt::PlainText);
    showNotice(box);
}

// Private packs arrive one per signal, so they are appended and do not replace the rows as fill
// would.
void Page::ftbPrivatePackDataDownloadSuccessfully(Modpack pack)
{
    privateListModel->addPack(pack);
}

// A failure concerns one code and gets its own question. No is the default button, so pressing
// Enter keeps the code. The answer comes later, hence the copied packCode in the lambda.
void Page::ftbPrivatePackDataDownloadFailed(QString reason, QString packCode)
{
    Q_UNUSED(reason);
    QMessageBox* box = makeSelectableMessageBox(
        this, tr("FTB private packs"),
        tr("Failed to download pack information for code %1.\nShould it be removed now?").arg(packCode),
        QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    box->setTextFormat(Qt::PlainText);
    confirmThen(box, this, [this, packCode] {
        ftbPrivatePacks.remove(packCode);
        ftbPrivatePacks.changed = true;
    });
}

void Page::onPublicPackSelectionChanged(QModelIndex now, QModelIndex)
{
    // An invalid index means there is no current row any more, for example when the search leaves
    // no rows.
    if (!now.isValid()) {
        onPackSelectionChanged();
        return;
    }
    // The index belongs to the filter model, so the pack is read through it; UserRole carries the
    // whole Modpack by value.
    onPackSelectionChanged(publicFilterModel->data(now, Qt::UserRole).value<Modpack>());
}

void Page::onThirdPartyPackSelectionChanged(QModelIndex now, QModelIndex)
{
    if (!now.isValid()) {
        onPackSelectionChanged();
        return;
    }
    onPackSelectionChanged(thirdPartyFilterModel->data(now, Qt::UserRole).value<Modpack>());
}

void Page::onPrivatePackSelectionChanged(QModelIndex now, QModelIndex)
{
    if (!now.isValid()) {
        onPackSelectionChanged();
        return;
    }
    onPackSelectionChanged(privateFilterModel->data(now, Qt::UserRole).value<Modpack>());
}

// Shows a pack and offers it, or clears the description and the task when called without one. Both
// ways start by emptying the version box, whose change signal makes onVersionSelectionItemChanged
// clear selectedVersion, so the previous pack's version does not linger.
void Page::onPackSelectionChanged(std::optional<Modpack> pack)
{
    ui->versionSelectionBox->clear();
    if (!pack) {
        currentModpackInfo->setHtml(QString());
        if (isOpened())
            dialog->setCreationTask(QString(), nullptr);
        return;
    }
    // The description is the service's HTML, shown by a view that loads
    // nothing and opens only web links; the short fields are plain text.
    Modpack modpack = *pack;
    const QString mods = modpack.mods.toHtmlEscaped().replace(QLatin1Char(';'), QStringLiteral("</li><li>"));
    const QString description = QStringLiteral("Pack by <b>") + modpack.author.toHtmlEscaped() + QStringLiteral("</b>") +
                                QStringLiteral("<br>Minecraft ") + modpack.mcVersion.toHtmlEscaped() +
                                QStringLiteral("<br>") + QStringLiteral("<br>") + modpack.description +
                                QStringLiteral("<ul><li>") + mods + QStringLiteral("</li></ul>");
    currentModpackInfo->setHtml(htmlListPatch(description));
    modpack.mods.replace(QLatin1Char(';'), QStringLiteral("</li><li>"));

    // The first item added becomes current and so the preselected version. The pack's own version
    // is added only when missing from the old ones: 1.0 and 1.1 with version 1.2 give three
    // entries, with version 1.1 two.
    for (const QString& version : std::as_const(modpack.oldVersions))
        ui->versionSelectionBox->addItem(version);
    if (!modpack.oldVersions.contains(modpack.version))
        ui->versionSelectionBox->addItem(modpack.version);

    // Adding the first item has already run suggestCurrent while selected still held the earlier
    // pack. Calling it again after this assignment gives the dialog the matching pair.
    selected = modpack;
    suggestCurrent();
}

void Page::onVersionSelectionItemChanged(QString version)
{
    // Empty text comes from clearing the box. The dialog is not told here, because
    // onPackSelectionChanged goes on to do that.
    if (version.isEmpty()) {
        selectedVersion.clear();
        return;
    }
    selectedVersion = version;
    suggestCurrent();
}

// The parameter hides the field of the same name: here selected is the text of the sort box. An
// unknown text means ByName, and the three filters change together.
void Page::onSortingSelectionChanged(QString selected)
{
    const FilterModel::Sorting sorting = publicFilterModel->sortings().value(selected, FilterModel::ByName);
    publicFilterModel->setSorting(sorting);
    thirdPartyFilterModel->setSorting(sorting);
    privateFilterModel->setSorting(sorting);
}

void Page::onTabChanged(int tab)
{
    if (tab == 1) {
        currentModel = thirdPartyFilterModel;
        currentList = ui->thirdPartyPackList;
        currentModpackInfo = ui->thirdPartyPackDescription;
    } else if (tab == 2) {
        currentModel = privateFilterModel;
        currentList = ui->privatePackList;
        currentModpackInfo = ui->privatePackDescription;
    } else {
        currentModel = publicFilterModel;
        currentList = ui->publicPackList;
        currentModpackInfo = ui->publicPackDescription;
    }
    // Typing filters just the current tab, so a tab has to catch up with the search text when it
    // is entered.
    currentModel->setSearchTerm(ui->searchEdit->text());
    // The reset is silent, so the cleared selection has to be passed on by hand with the next
    // call.
    currentList->selectionModel()->reset();
    onPackSelectionChanged();
}

void Page::triggerSearch()
{
    currentModel->setSearchTerm(ui->searchEdit->text());
}

void Page::onAddPackClicked()
{
    QInputDialog* input = makeTextInput(this, tr("Add FTB pack"), tr("Enter pack code:"));
    openGuardedDialog(
        input, this,
        [this, input](int result) {
            // Read when the input dialog has finished. Cancelling or an empty code changes
            // nothing.
            const QString text = input->textValue();
            if (result != QDialog::Accepted || text.isEmpty())
                return;
            ftbPrivatePacks.add(text);
            // Fetches just the new code; the pack joins the list through the same signals as those
            // fetched on opening.
            ftbFetchTask->fetchPrivate({ text });
        },
        {});
}

void Page::onRemovePackClicked()
{
    const QModelIndex index = ui->privatePackList->currentIndex();
    if (!index.isValid())
        return;
    // The view counts filtered and sorted rows. Row 0 there may be row 5 of the list model, and
    // packAt needs the latter.
    const int row = privateFilterModel->mapToSource(index).row();
    const Modpack pack = privateListModel->packAt(row);

    QMessageBox* box = makeSelectableMessageBox(this, tr("Remove pack"),
                                                tr("Are you sure you want to remove pack %1?").arg(pack.name),
                                                QMessageBox::Question, QMessageBox::Yes | QMessageBox::No);
    box->setTextFormat(Qt::PlainText);
    const QString code = pack.packCode;
    confirmThen(box, this, [this, code] {
        ftbPrivatePacks.remove(code);
        ftbPrivatePacks.changed = true;
        // Found again by its code: the list may have changed meanwhile.
        for (int at = 0; at < privateListModel->rowCount(); ++at) {
            if (privateListModel->packAt(at).packCode == code) {
                privateListModel->removePack(at);
                // Removal shifts the following rows, so the loop ends with the first match.
                break;
            }
        }
        onPackSelectionChanged();
    });
}

}  // namespace LegacyFTB
