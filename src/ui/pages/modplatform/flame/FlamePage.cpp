/*
 * Lets the user pick a CurseForge modpack and one of its files, and hands the dialog a matching
 * import task. Selecting a pack fills the version box, from the pack's own list if that is loaded
 * and otherwise by a request, and fetches extra details once. The version box sets
 * selectedVersionIndex, from which suggestCurrent builds the task. That index points into
 * currentPack->versions, so box rows and list entries must stay in the same order.
 */
#include "ui/pages/modplatform/flame/FlamePage.h"

#include "core/StringUtils.h"
#include "instances/InstanceImportTask.h"
#include "platforms/FlameAPI.h"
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
    // The cast is unchecked: it holds only as long as the object registered for CurseForge is a
    // FlameAPI.
    return static_cast<const FlameAPI&>(ResourceAPI::forProvider(ModPlatform::ResourceProvider::CurseForge));
}

}  // namespace

FlamePage::FlamePage(Services services, NewInstanceDialog* dialog, QWidget* parent)
    : ModpackPlatformPage(services, dialog, parent)
{
    // The model has to exist before setupForm, which receives it.
    packModel = new Flame::ListModel({ .net = m_services.net }, this);
    setupForm(QStringLiteral("FlamePage"), true, packModel, 2, QStringLiteral("FlamePacks"), false);

    // The order matters, because applySearch passes on the row and the model sends row + 1 to the
    // service: "Sort by Name" is row 3 and goes out as 4. A new entry in the middle would shift
    // the meaning of those after it.
    ui->sortByBox->addItem(tr("Sort by Featured"));
    ui->sortByBox->addItem(tr("Sort by Popularity"));
    ui->sortByBox->addItem(tr("Sort by Last Updated"));
    ui->sortByBox->addItem(tr("Sort by Name"));
    ui->sortByBox->addItem(tr("Sort by Author"));
    ui->sortByBox->addItem(tr("Sort by Total Downloads"));
    connectSelection();

    retranslateForm();
    createFilterWidget();
}

QIcon FlamePage::icon() const
{
    return QIcon::fromTheme(QStringLiteral("flame"));
}

const ResourceAPI& FlamePage::api() const
{
    return flameApi();
}

ResourceAPI::JobHandle<QByteArray> FlamePage::categoriesRequest() const
{
    return flameApi().getCategories(ModPlatform::ResourceType::Modpack);
}

QList<ModPlatform::Category> FlamePage::readCategories(const QByteArray* reply) const
{
    return flameApi().loadModCategories(reply);
}

void FlamePage::retranslateForm()
{
    ui->label_2->setText(
        tr("Note: CurseForge allows creators to block access to third-party tools like Quorvale Launcher. As such, you may need to manually download some mods to be able to install a modpack."));
    ModpackPlatformPage::retranslateForm();
}

void FlamePage::applySearch(bool filterChanged)
{
    packModel->applySearch(ui->searchEdit->text(), ui->sortByBox->currentIndex(), filterWidget->currentFilter(),
                           filterChanged);
}

void FlamePage::onSelectionChanged(QModelIndex current, QModelIndex)
{
    ui->versionSelectionBox->clear();
    if (!current.isValid()) {
        // Without the check, a page that is not open could wipe the task another page has set.
        if (isOpened())
            newInstanceDialog->setCreationTask(QString(), nullptr);
        return;
    }
    currentPack = packModel->data(current, Qt::UserRole).value<ModPlatform::IndexedPack::Ptr>();
    if (!currentPack)
        return;

    // A loaded list is reused, unless the filter has changed since.
    if (!currentPack->versionsLoaded || filterWidget->changed()) {
        qDebug() << "Loading flame modpack versions";
        requestVersions(current);
    } else {
        auto& versions = currentPack->versions;
        // Drops the unsuitable versions from the pack's list itself, not just from the box. With
        // versions A, B, C and B unsuitable, the box rows 0 and 1 must find A and C at indexes 0
        // and 1.
        versions.erase(std::remove_if(versions.begin(), versions.end(),
                                      [](const auto& v) { return !ModpackPages::isPinnedVersion(v); }),
                       versions.end());
        for (const auto& version : std::as_const(versions))
            ui->versionSelectionBox->addItem(version.version, version.downloadUrl);
        suggestCurrent();
    }
    // The integer -1 as item data marks this row as a placeholder; real rows carry a download URL.
    if (currentPack->versionsLoaded && ui->versionSelectionBox->count() == 0)
        ui->versionSelectionBox->addItem(tr("No version is available!"), -1);

    if (!currentPack->extraDataLoaded) {
        qDebug() << "Loading flame modpack extra info";
        auto [job, info] = flameApi().getProjectInfo(currentPack->projectId.toString(), true, true);
        // The answer may come after the user has moved to another pack, so the id is copied now
        // and compared then; otherwise one pack's details would be merged into another.
        const QVariant projectId = currentPack->projectId;
        connect(job.get(), &Task::succeeded, this, [this, info, projectId] {
            if (!info || !currentPack || currentPack->projectId != projectId)
                return;
            ModpackPages::mergeInfo(*currentPack, *info);
            showPackDetails();
        });
        // A failure is just logged: the page keeps showing the summary, and extraDataLoaded stays
        // unset here, so selecting the pack again retries.
        connect(job.get(), &Task::failed, this, [](const QString& reason) {
            qWarning() << "Failed to load extra info for the current pack:" << reason;
        });
        detailsJob = job;
        detailsJob->start();
    }
    // Shows what is known right away; the success handler above calls this again once the details
    // are merged.
    showPackDetails();
}

void FlamePage::versionsListed()
{
    if (ui->versionSelectionBox->count() == 0)
        ui->versionSelectionBox->addItem(tr("No version is available!"), -1);
}

void FlamePage::onVersionSelectionChanged(int index)
{
    bool isInt = false;
    // Tells placeholder from version: -1 converts to an integer, the text of a URL does not.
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
    if (!isOpened())
        return;
    // The index may be older than the list, so it is checked against the current size before at()
    // is used.
    if (selectedVersionIndex == -1 || !currentPack || selectedVersionIndex >= currentPack->versions.size()) {
        newInstanceDialog->setCreationTask(QString(), nullptr);
        return;
    }
    const auto& version = currentPack->versions.at(selectedVersionIndex);
    // Both ids travel with the import as strings, so the created instance can be tied to its
    // project and file.
    QMap<QString, QString> extraInfo;
    extraInfo.insert(QStringLiteral("pack_id"), currentPack->projectId.toString());
    extraInfo.insert(QStringLiteral("pack_version_id"), version.fileId.toString());
    newInstanceDialog->setCreationTask(
        currentPack->name, new InstanceImportTask(QUrl(version.downloadUrl, QUrl::TolerantMode), true, this, extraInfo));

    offerLogo(QStringLiteral("curseforge_"));
}

void FlamePage::showPackDetails()
{
    if (!currentPack)
        return;
    // Builds the page top down: title and authors, then links and body if the extra details are
    // there, and the summary last.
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
