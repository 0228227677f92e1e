#include "ui/pages/modplatform/flame/FlamePage.h"

#include "core/StringUtils.h"
#include "instances/InstanceImportTask.h"
#include "platforms/FlameAPI.h"
#include "platforms/PackVersionLabel.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/pages/modplatform/ModpackPageForm.h"
#include "ui/pages/modplatform/flame/FlameModel.h"
#include "ui/widgets/ModFilterWidget.h"
#include "ui/widgets/ProjectDescriptionPage.h"
#include "ui/widgets/ProjectItemDelegate.h"

#include <QComboBox>
#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

const FlameAPI& flameApi()
{
    return static_cast<const FlameAPI&>(ResourceAPI::forProvider(ModPlatform::ResourceProvider::CurseForge));
}

}  // namespace

FlamePage::FlamePage(NewInstanceDialog* dialog, QWidget* parent)
    : QWidget(parent), ui(new ModpackPageForm), newInstanceDialog(dialog), fetchProgress(this, false)
{
    ui->setupUi(this, QStringLiteral("FlamePage"), true);
    packModel = new Flame::ListModel(this);
    ui->packView->setModel(packModel);
    // Shows or hides whichever filter panel is current.
    connect(ui->filterButton, &QPushButton::clicked, this, [this] { filterWidget->setHidden(!filterWidget->isHidden()); });

    ui->wire(this, searchTimer, fetchProgress, 2, QStringLiteral("FlamePacks"), [this] { triggerSearch(); });

    ui->sortByBox->addItem(tr("Sort by Featured"));
    ui->sortByBox->addItem(tr("Sort by Popularity"));
    ui->sortByBox->addItem(tr("Sort by Last Updated"));
    ui->sortByBox->addItem(tr("Sort by Name"));
    ui->sortByBox->addItem(tr("Sort by Author"));
    ui->sortByBox->addItem(tr("Sort by Total Downloads"));
    connect(ui->sortByBox, &QComboBox::currentIndexChanged, this, &FlamePage::triggerSearch);

    connect(ui->packView->selectionModel(), &QItemSelectionModel::currentChanged, this, &FlamePage::onSelectionChanged);
    connect(ui->versionSelectionBox, &QComboBox::currentIndexChanged, this, &FlamePage::onVersionSelectionChanged);

    retranslateForm();
    createFilterWidget();
}

FlamePage::~FlamePage()
{
    delete ui;
}

QIcon FlamePage::icon() const
{
    return QIcon::fromTheme(QStringLiteral("flame"));
}

void FlamePage::retranslateForm()
{
    ui->label_2->setText(
        tr("Note: CurseForge allows creators to block access to third-party tools like Quorvale Launcher. As such, you may need to manually download some mods to be able to install a modpack."));
    ui->filterButton->setText(tr("Filter options"));
    ui->searchEdit->setPlaceholderText(tr("Search and filter..."));
    ui->label->setText(tr("Version selected:"));
}

void FlamePage::retranslate()
{
    retranslateForm();
}

void FlamePage::opened()
{
    suggestCurrent();
    triggerSearch();
}

void FlamePage::setSearchTerm(QString term)
{
    ui->searchEdit->setText(term);
}

QString FlamePage::getSearchTerm()
{
    return ui->searchEdit->text();
}

void FlamePage::createFilterWidget()
{
    ui->replaceFilterPanel(filterWidget, false);
    connect(filterWidget, &ModFilterWidget::filterChanged, this, &FlamePage::triggerSearch);

    auto [job, reply] = flameApi().getCategories(ModPlatform::ResourceType::Modpack);
    categoriesJob = job;
    QPointer<ModFilterWidget> target(filterWidget);
    connect(job.get(), &Task::succeeded, this, [target, reply] {
        if (target)
            target->setCategories(flameApi().loadModCategories(reply));
    });
    connect(job.get(), &Task::failed, this, [target](const QString& reason) {
        if (target)
            target->setCategoriesFailed(reason);
    });
    categoriesJob->start();
}

void FlamePage::triggerSearch()
{
    ui->packView->selectionModel()->setCurrentIndex({}, QItemSelectionModel::Clear);
    ui->packView->clearSelection();
    ui->packDescription->clear();
    ui->versionSelectionBox->clear();
    const bool changed = filterWidget->changed();
    packModel->applySearch(ui->searchEdit->text(), ui->sortByBox->currentIndex(), filterWidget->currentFilter(), changed);
    fetchProgress.watch(packModel->activeSearchTask().get());
}

void FlamePage::onSelectionChanged(QModelIndex current, QModelIndex)
{
    ui->versionSelectionBox->clear();
    if (!current.isValid()) {
        if (isCurrent)
            newInstanceDialog->setCreationTask(QString(), nullptr);
        return;
    }
    currentPack = packModel->data(current, Qt::UserRole).value<ModPlatform::IndexedPack::Ptr>();
    if (!currentPack)
        return;

    if (!currentPack->versionsLoaded || filterWidget->changed()) {
        qDebug() << "Loading flame modpack versions";
        QPointer<FlamePage> self(this);
        const QVariant projectId = currentPack->projectId;
        ResourceAPI::RequestCallbacks<QList<ModPlatform::IndexedVersion>> callbacks;
        callbacks.onSucceed = [self, current, projectId](QList<ModPlatform::IndexedVersion>& versions) {
            if (self)
                self->versionsLoaded(versions, current, projectId);
        };
        callbacks.onFail = [self](const QString& reason, int) {
            if (self)
                ModpackPages::showError(self, tr("Error"), reason);
        };
        versionsJob = flameApi().getProjectVersions(
            ResourceAPI::VersionSearchArgs{ currentPack, std::nullopt, std::nullopt, ModPlatform::ResourceType::Modpack },
            std::move(callbacks));
        if (versionsJob)
            versionsJob->start();
    } else {
        auto& versions = currentPack->versions;
        versions.erase(std::remove_if(versions.begin(), versions.end(),
                                      [](const auto& v) { return !ModpackPages::isPinnedVersion(v); }),
                       versions.end());
        for (const auto& version : std::as_const(versions))
            ui->versionSelectionBox->addItem(version.version, version.downloadUrl);
        suggestCurrent();
    }
    if (currentPack->versionsLoaded && ui->versionSelectionBox->count() == 0)
        ui->versionSelectionBox->addItem(tr("No version is available!"), -1);

    if (!currentPack->extraDataLoaded) {
        qDebug() << "Loading flame modpack extra info";
        auto [job, info] = flameApi().getProjectInfo(currentPack->projectId.toString(), true, true);
        const QVariant projectId = currentPack->projectId;
        connect(job.get(), &Task::succeeded, this, [this, info, projectId] {
            if (!info || !currentPack || currentPack->projectId != projectId)
                return;
            ModpackPages::mergeInfo(*currentPack, *info);
            showPackDetails();
        });
        connect(job.get(), &Task::failed, this, [](const QString& reason) {
            qWarning() << "Failed to load extra info for the current pack:" << reason;
        });
        detailsJob = job;
        detailsJob->start();
    }
    showPackDetails();
}

void FlamePage::versionsLoaded(QList<ModPlatform::IndexedVersion>& versions, QModelIndex current, QVariant projectId)
{
    if (!currentPack || currentPack->projectId != projectId)
        return;
    currentPack->versions = versions;
    currentPack->versionsLoaded = true;
    ModpackPages::keepVersions(currentPack->versions, *filterWidget);
    for (const auto& version : std::as_const(currentPack->versions))
        ui->versionSelectionBox->addItem(formatPackVersionLabel(version), version.downloadUrl);
    if (!packModel->setData(current, QVariant::fromValue(currentPack), Qt::UserRole))
        qWarning() << "Failed to cache versions for the current pack!";
    if (ui->versionSelectionBox->count() == 0)
        ui->versionSelectionBox->addItem(tr("No version is available!"), -1);
    suggestCurrent();
}

void FlamePage::onVersionSelectionChanged(int index)
{
    bool isInt = false;
    ui->versionSelectionBox->itemData(index).toInt(&isInt);
    if (index == -1 || isInt) {
        selectedVersionIndex = -1;
        return;
    }
    selectedVersionIndex = index;
    suggestCurrent();
}

void FlamePage::suggestCurrent()
{
    if (!isCurrent)
        return;
    if (selectedVersionIndex == -1 || !currentPack || selectedVersionIndex >= currentPack->versions.size()) {
        newInstanceDialog->setCreationTask(QString(), nullptr);
        return;
    }
    const auto& version = currentPack->versions.at(selectedVersionIndex);
    QMap<QString, QString> extraInfo;
    extraInfo.insert(QStringLiteral("pack_id"), currentPack->projectId.toString());
    extraInfo.insert(QStringLiteral("pack_version_id"), version.fileId.toString());
    newInstanceDialog->setCreationTask(
        currentPack->name, new InstanceImportTask(QUrl(version.downloadUrl, QUrl::TolerantMode), true, this, extraInfo));

    const QString iconName = QStringLiteral("curseforge_") + currentPack->logoName;
    QPointer<NewInstanceDialog> dialog(newInstanceDialog);
    packModel->provideLogoFile(currentPack->logoName, currentPack->logoUrl, [dialog, iconName](const QString& path) {
        if (dialog)
            dialog->setIconFromFile(path, iconName);
    });
}

void FlamePage::showPackDetails()
{
    if (!currentPack)
        return;
    QString text = ModpackPages::titleAndAuthors(*currentPack, tr(" by "));
    if (currentPack->extraDataLoaded) {
        const auto& extra = currentPack->extraData;
        text += ModpackPages::externalLinks(tr("External links:"),
                                            { { tr("Issues: <a href=%1>%1</a>"), extra.issuesUrl },
                                              { tr("Wiki: <a href=%1>%1</a>"), extra.wikiUrl },
                                              { tr("Source code: <a href=%1>%1</a>"), extra.sourceUrl } });
        if (!extra.body.isEmpty())
            text += QStringLiteral("<hr>") + extra.body;
    }
    // The summary is the service's plain text.
    text += currentPack->description.toHtmlEscaped();
    ui->packDescription->setHtml(htmlListPatch(text));
    ui->packDescription->flush();
}
