/*
 * Takes a modpack page from opening to the choice of a version. opened() marks the list model as
 * shown and searches; a search empties the selection, description and version box before the
 * subclass's applySearch runs. For a chosen pack, requestVersions fetches the versions, and
 * versionsLoaded filters them, fills the box and writes the pack back to its row. Answers come
 * later, so their handlers first check that what they were meant for is still there. setupForm has
 * to come before connectSelection and createFilterWidget, and the filter panel has to exist before
 * the first search.
 */
#include "ui/pages/modplatform/ModpackPlatformPage.h"

#include "platforms/PackVersionLabel.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/pages/modplatform/ModpackListModelBase.h"
#include "ui/pages/modplatform/ModpackPageForm.h"
#include "ui/widgets/ModFilterWidget.h"
#include "ui/widgets/ProjectDescriptionPage.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

// The form is only an empty set of pointers here; its widgets exist once setupForm has run.
ModpackPlatformPage::ModpackPlatformPage(Services services, NewInstanceDialog* dialog, QWidget* parent)
    : QWidget(parent), m_services(services), ui(new ModpackPageForm), newInstanceDialog(dialog), fetchProgress(this, false)
{}

ModpackPlatformPage::~ModpackPlatformPage()
{
    // Frees the struct of pointers only: the widgets are the page's children and go with it.
    // fetchProgress is a member, so it is destroyed and leaves the page before QWidget deletes its
    // remaining children.
    delete ui;
}

void ModpackPlatformPage::setupForm(const QString& objectName, bool withNote, ModpackListModelBase* model,
                                    int progressIndex, const QString& metaEntry, bool extendedFilter)
{
    listModel = model;
    m_extendedFilter = extendedFilter;
    ui->setupUi(this, objectName, withNote, m_services.net);
    // setModel also creates the view's selection model, which connectSelection and triggerSearch
    // use.
    ui->packView->setModel(model);
    // Shows or hides whichever filter panel is current.
    connect(ui->filterButton, &QPushButton::clicked, this, [this] { filterWidget->setHidden(!filterWidget->isHidden()); });
    ui->wire(this, searchTimer, fetchProgress, progressIndex, metaEntry, [this] { triggerSearch(); });
    m_searchFailure = new QLabel(this);
    m_searchFailure->setObjectName(QStringLiteral("searchFailedLabel"));
    // The service's reason is its own text.
    m_searchFailure->setTextFormat(Qt::PlainText);
    m_searchFailure->setWordWrap(true);
    m_searchFailure->hide();
    // The place is looked up after wire() has inserted the progress bar, since the bar and a note
    // both shift the splitter's index.
    ui->verticalLayout->insertWidget(ui->verticalLayout->indexOf(ui->splitter), m_searchFailure);
    // Built behind the page in front; opened() brings it forward.
    model->setShown(false);
    connect(model, &ModpackListModelBase::searchFailed, this, [this](const QString& text, const QString& details) {
        m_searchFailure->setText(text + QLatin1Char(' ') + pageText(QT_TR_NOOP("Check the connection, then search again.")));
        // The whole reason, with its address, does not wrap: it is the tool tip.
        m_searchFailure->setToolTip(details);
        m_searchFailure->show();
    });
}

void ModpackPlatformPage::connectSelection()
{
    // Filling an empty sort box moves its index from -1 to 0 and so calls triggerSearch too, which
    // does nothing until the page is opened.
    connect(ui->sortByBox, &QComboBox::currentIndexChanged, this, &ModpackPlatformPage::triggerSearch);
    connect(ui->packView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &ModpackPlatformPage::onSelectionChanged);
    // Changes made by code count as well: the first version added selects index 0, and clearing a
    // filled box reports -1, so the handler has to accept -1.
    connect(ui->versionSelectionBox, &QComboBox::currentIndexChanged, this,
            &ModpackPlatformPage::onVersionSelectionChanged);
}

QString ModpackPlatformPage::pageText(const char* source) const
{
    // A text with no translation in that context comes back as source.
    return QCoreApplication::translate(metaObject()->className(), source);
}

void ModpackPlatformPage::retranslateForm()
{
    ui->filterButton->setText(pageText(QT_TR_NOOP("Filter options")));
    ui->searchEdit->setPlaceholderText(pageText(QT_TR_NOOP("Search and filter...")));
    ui->label->setText(pageText(QT_TR_NOOP("Version selected:")));
}

void ModpackPlatformPage::retranslate()
{
    retranslateForm();
}

void ModpackPlatformPage::opened()
{
    // Set before the search, so that a failure of this search counts as one of the page in front.
    // isOpened() has to hold by now, or triggerSearch returns at once.
    listModel->setShown(true);
    suggestCurrent();
    triggerSearch();
}

void ModpackPlatformPage::closed()
{
    listModel->setShown(false);
}

void ModpackPlatformPage::setSearchTerm(QString term)
{
    // setText does not count as an edit, so no search timer starts; the text waits for the next
    // search, such as the one in opened().
    ui->searchEdit->setText(term);
}

QString ModpackPlatformPage::getSearchTerm()
{
    return ui->searchEdit->text();
}

void ModpackPlatformPage::createFilterWidget()
{
    ui->replaceFilterPanel(filterWidget, m_extendedFilter, { .meta = m_services.meta });
    connect(filterWidget, &ModFilterWidget::filterChanged, this, &ModpackPlatformPage::triggerSearch);

    auto [job, reply] = categoriesRequest();
    categoriesJob = job;
    // The answer belongs to the panel that asked. If that panel is gone when it arrives, the
    // guarded pointer is null and the categories are dropped.
    QPointer<ModFilterWidget> target(filterWidget);
    QPointer<ModpackPlatformPage> self(this);
    connect(job.get(), &Task::succeeded, this, [self, target, reply] {
        if (self && target)
            target->setCategories(self->readCategories(reply));
    });
    connect(job.get(), &Task::failed, this, [target](const QString& reason) {
        if (target)
            target->setCategoriesFailed(reason);
    });
    categoriesJob->start();
}

void ModpackPlatformPage::triggerSearch()
{
    // A page nobody opened searches nothing: a filter or list that changes
    // behind it waits for opened(), which searches.
    if (!isOpened())
        return;
    // Dropping a current row reports an invalid index to onSelectionChanged, so subclasses have to
    // accept one.
    ui->packView->selectionModel()->setCurrentIndex({}, QItemSelectionModel::Clear);
    ui->packView->clearSelection();
    ui->packDescription->clear();
    ui->versionSelectionBox->clear();
    applySearch(filterWidget->changed());
    // Read after applySearch, so the progress follows the job this search has started; it is null
    // when no job runs.
    fetchProgress.watch(listModel->activeSearchTask().get());
    // The last failure stays said until a search gets through.
    if (const Task::Ptr task = listModel->activeSearchTask())
        connect(task.get(), &Task::succeeded, m_searchFailure, &QWidget::hide);
}

void ModpackPlatformPage::requestVersions(const QModelIndex& current)
{
    QPointer<ModpackPlatformPage> self(this);
    // Remembers which pack was asked for, as currentPack may be another one when the answer
    // arrives. currentPack has to be set here.
    const QVariant projectId = currentPack->projectId;
    ResourceAPI::RequestCallbacks<QList<ModPlatform::IndexedVersion>> callbacks;
    callbacks.onSucceed = [self, current, projectId](QList<ModPlatform::IndexedVersion>& versions) {
        if (self)
            self->versionsLoaded(versions, current, projectId);
    };
    callbacks.onFail = [self](const QString& reason, int) {
        if (self)
            ModpackPages::showError(self, self->pageText(QT_TR_NOOP("Error")), reason);
    };
    versionsJob = api().getProjectVersions(
        ResourceAPI::VersionSearchArgs{ currentPack, std::nullopt, std::nullopt, ModPlatform::ResourceType::Modpack },
        std::move(callbacks));
    if (versionsJob)
        versionsJob->start();
}

void ModpackPlatformPage::versionsLoaded(QList<ModPlatform::IndexedVersion>& versions, QModelIndex current,
                                         QVariant projectId)
{
    // If pack A was asked for and B is chosen before the answer comes, the ids differ and A's
    // versions stay out of B's box.
    if (!currentPack || currentPack->projectId != projectId)
        return;
    currentPack->versions = versions;
    // Set whatever the filter leaves, so a pack with no fitting version still counts as loaded.
    // The row gets the filtered list.
    currentPack->versionsLoaded = true;
    ModpackPages::keepVersions(currentPack->versions, *filterWidget);
    for (const auto& version : std::as_const(currentPack->versions))
        ui->versionSelectionBox->addItem(formatPackVersionLabel(version), versionData(version));
    // A failed write costs only the cached copy: the box is already filled.
    if (!listModel->setData(current, QVariant::fromValue(currentPack), Qt::UserRole))
        qWarning() << "Failed to cache versions for the current pack!";
    versionsListed();
    suggestCurrent();
}

void ModpackPlatformPage::offerLogo(const QString& iconPrefix)
{
    // The name is fixed now, because currentPack may have changed by the time the callback runs.
    const QString iconName = iconPrefix + currentPack->logoName;
    QPointer<NewInstanceDialog> dialog(newInstanceDialog);
    listModel->provideLogoFile(currentPack->logoName, currentPack->logoUrl, [dialog, iconName](const QString& path) {
        if (dialog)
            dialog->setIconFromFile(path, iconName);
    });
}
