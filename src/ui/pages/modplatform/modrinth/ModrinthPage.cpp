/*
 * Connects the modpack form to the Modrinth model and turns the user's choice into an import task.
 * Selecting a pack fills the description and the version box, from data cached in the pack or from
 * new requests; choosing a version stores its file id, and suggestCurrent() offers the matching
 * download to the dialog. currentPack and selectedVersion carry the state between these steps, and
 * replies that arrive late are checked against currentPack before use.
 */
#include "ui/pages/modplatform/modrinth/ModrinthPage.h"

#include "core/StringUtils.h"
#include "instances/InstanceImportTask.h"
#include "platforms/ModrinthAPI.h"
#include "ui/Markdown.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/pages/modplatform/ModpackPageForm.h"
#include "ui/pages/modplatform/modrinth/ModrinthModel.h"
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

// The static_cast is not checked at run time, so the object registered for the Modrinth provider
// must be a ModrinthAPI.
const ModrinthAPI& modrinthApi()
{
    return static_cast<const ModrinthAPI&>(ResourceAPI::forProvider(ModPlatform::ResourceProvider::Modrinth));
}

}  // namespace

// The model has to exist before setupForm(), which receives it, and the form before its sort box
// is filled. The rows are added ahead of connectSelection(), so what that connects does not see
// the index go from -1 to 0 on the first addItem(). Their order must match the keys in
// ModrinthModel.cpp, where row 1 means "downloads".
ModrinthPage::ModrinthPage(Services services, NewInstanceDialog* dialog, QWidget* parent)
    : ModpackPlatformPage(services, dialog, parent)
{
    packModel = new Modrinth::ModpackListModel({ .net = m_services.net }, this);
    setupForm(QStringLiteral("ModrinthPage"), false, packModel, 1, QStringLiteral("ModrinthModpacks"), true);
    createFilterWidget();

    ui->sortByBox->addItem(tr("Sort by Relevance"));
    ui->sortByBox->addItem(tr("Sort by Total Downloads"));
    ui->sortByBox->addItem(tr("Sort by Follows"));
    ui->sortByBox->addItem(tr("Sort by Newest"));
    ui->sortByBox->addItem(tr("Sort by Last Updated"));
    connectSelection();

    retranslateForm();
}

QIcon ModrinthPage::icon() const
{
    return QIcon::fromTheme(QStringLiteral("modrinth"));
}

const ResourceAPI& ModrinthPage::api() const
{
    return modrinthApi();
}

ResourceAPI::JobHandle<QByteArray> ModrinthPage::categoriesRequest() const
{
    return modrinthApi().getModCategories();
}

QList<ModPlatform::Category> ModrinthPage::readCategories(const QByteArray* reply) const
{
    return ModrinthAPI::loadCategories(reply, QStringLiteral("modpack"));
}

// Passes the sort row and not its label, so translated labels have no effect on the sort key.
void ModrinthPage::applySearch(bool filterChanged)
{
    packModel->applySearch(ui->searchEdit->text(), ui->sortByBox->currentIndex(), filterWidget->currentFilter(),
                           filterChanged);
}

// After the usual search, a "#" term also selects the project it finds. With a task active, the
// selection waits for its end through a connection that fires once; without one, the rows present
// now are used. A "#" followed by blanks alone selects nothing.
void ModrinthPage::triggerSearch()
{
    if (!isOpened())
        return;
    ModpackPlatformPage::triggerSearch();
    auto task = packModel->activeSearchTask();

    const QString term = ui->searchEdit->text();
    if (term.startsWith(QLatin1Char('#')) && !term.mid(1).trimmed().isEmpty()) {
        if (task)
            connect(task.get(), &Task::finished, this, [this, term] { selectLookupResult(term); }, Qt::SingleShotConnection);
        else
            selectLookupResult(term);
    }
}

void ModrinthPage::selectLookupResult(const QString& term)
{
    // An edit since the search was asked for cancels the selection.
    if (ui->searchEdit->text() != term || packModel->rowCount() != 1)
        return;
    const QModelIndex first = packModel->index(0);
    ui->packView->setCurrentIndex(first);
    ui->packView->scrollTo(first, QAbstractItemView::EnsureVisible);
}

// Details and versions are cached separately in the pack, so each is shown at once or requested on
// its own. An invalid index empties the version box and, while the page is open, withdraws the
// dialog's task.
void ModrinthPage::onSelectionChanged(QModelIndex curr, QModelIndex)
{
    ui->versionSelectionBox->clear();
    if (!curr.isValid()) {
        if (isOpened())
            newInstanceDialog->setCreationTask(QString(), nullptr);
        return;
    }
    currentPack = packModel->data(curr, Qt::UserRole).value<ModPlatform::IndexedPack::Ptr>();
    if (!currentPack)
        return;
    // Copied for the reply handler, since currentPack may be another pack by the time the reply
    // arrives.
    const QVariant projectId = currentPack->projectId;

    if (!currentPack->extraDataLoaded) {
        qDebug() << "Loading modrinth modpack information";
        auto [job, info] = modrinthApi().getProjectInfo(projectId.toString(), true, true);
        connect(job.get(), &Task::succeeded, this, [this, info, curr, projectId] {
            if (info)
                infoLoaded(*info, curr, projectId);
        });
        connect(job.get(), &Task::failed, this,
                [this](const QString& reason) { ModpackPages::showError(this, tr("Error"), reason); });
        // The handlers are connected before the start, so even a job that ends at once is noticed.
        detailsJob = job;
        detailsJob->start();
    } else {
        showPackDetails();
    }

    // A changed filter asks for the versions again even if the pack has some cached.
    if (!currentPack->versionsLoaded || filterWidget->changed()) {
        qDebug() << "Loading modrinth modpack versions";
        requestVersions(curr);
    } else {
        for (const auto& version : std::as_const(currentPack->versions)) {
            if (!ModpackPages::isPinnedVersion(version))
                continue;
            // The number is added only where the name lacks it: "Pack 1.2" with number "1.2" stays
            // as it is, while "Pack" becomes "Pack - 1.2". The file id stored with the item is
            // what onVersionSelectionChanged() reads back.
            const QString text = version.version.contains(version.versionNumber)
                ? version.version
                : QStringLiteral("%1 - %2").arg(version.version, version.versionNumber);
            ui->versionSelectionBox->addItem(text, version.fileId);
        }
        suggestCurrent();
    }
}

void ModrinthPage::infoLoaded(const ModPlatform::IndexedPack& info, QModelIndex curr, QVariant projectId)
{
    // Drops a reply for a pack that is no longer selected; otherwise its details would be merged
    // into the wrong pack.
    if (!currentPack || currentPack->projectId != projectId)
        return;
    ModpackPages::mergeInfo(*currentPack, info);
    // The merge has already changed currentPack, so if the model refuses the value, the details
    // are still shown and a warning is logged.
    if (!packModel->setData(curr, QVariant::fromValue(currentPack), Qt::UserRole))
        qWarning() << "Failed to cache extra info for the current pack!";
    suggestCurrent();
    showPackDetails();
}

void ModrinthPage::onVersionSelectionChanged(int index)
{
    // A combo box reports -1 when it has no current item, as after clear(). The stored id is
    // dropped, and the dialog is not touched here.
    if (index == -1) {
        selectedVersion.clear();
        return;
    }
    selectedVersion = ui->versionSelectionBox->itemData(index).toString();
    suggestCurrent();
}

// Runs after a version change, after the details arrive and when cached versions are listed, so it
// must cope with missing parts: without a pack or a version id it withdraws the offer. Otherwise
// it looks up the version by file id and builds the import from its download address.
void ModrinthPage::suggestCurrent()
{
    if (!isOpened())
        return;
    if (selectedVersion.isEmpty() || !currentPack) {
        newInstanceDialog->setCreationTask(QString(), nullptr);
        return;
    }
    const auto& versions = currentPack->versions;
    const auto found = std::find_if(versions.begin(), versions.end(),
                                    [this](const auto& v) { return v.fileId == QVariant(selectedVersion); });
    if (found == versions.end())
        return;
    // Checked again here because selectedVersion is matched against all of the pack's versions,
    // not just those listed in the box.
    if (!ModpackPages::isPinnedVersion(*found)) {
        newInstanceDialog->setCreationTask(QString(), nullptr);
        return;
    }
    // The project and file ids travel with the import task, which otherwise gets just an address.
    QMap<QString, QString> extraInfo;
    extraInfo.insert(QStringLiteral("pack_id"), currentPack->projectId.toString());
    extraInfo.insert(QStringLiteral("pack_version_id"), found->fileId.toString());
    newInstanceDialog->setCreationTask(
        currentPack->name, found->version,
        new InstanceImportTask(QUrl(found->downloadUrl, QUrl::TolerantMode), true, this, extraInfo));

    offerLogo(QStringLiteral("modrinth_"));
}

// Builds the whole page as one HTML string: title and authors, then notices and links if the extra
// data is loaded, then the body converted from Markdown, and last the summary. Both the cached
// path in onSelectionChanged() and infoLoaded() end here.
void ModrinthPage::showPackDetails()
{
    if (!currentPack)
        return;
    QString text = ModpackPages::titleAndAuthors(*currentPack, tr(" by "));
    const auto& extra = currentPack->extraData;
    if (currentPack->extraDataLoaded) {
        if (extra.status == QLatin1String("archived")) {
            text += QStringLiteral("<br><br>")
                + tr("<b>This project has been archived. It will not receive any further updates unless the author decides to unarchive the project.</b>");
        }
        if (!extra.donate.isEmpty()) {
            QStringList links;
            // Address and platform name are escaped, so a quote or "<" in them cannot end the
            // attribute or open a tag. Two entries A and B come out as "A, B".
            for (const auto& link : extra.donate)
                links << QStringLiteral("<a href=\"%1\">%2</a>").arg(link.url.toHtmlEscaped(), link.platform.toHtmlEscaped());
            text += QStringLiteral("<br><br>") + tr("Donate information: ") + links.join(QStringLiteral(", "));
        }
        text += ModpackPages::externalLinks(tr("External links:"),
                                            { { tr("Issues: <a href=%1>%1</a>"), extra.issuesUrl },
                                              { tr("Wiki: <a href=%1>%1</a>"), extra.wikiUrl },
                                              { tr("Source code: <a href=%1>%1</a>"), extra.sourceUrl },
                                              { tr("Discord: <a href=%1>%1</a>"), extra.discordUrl } });
    }
    text += QStringLiteral("<hr>") + markdownToHTML(extra.body);
    // The summary is the service's plain text.
    text += currentPack->description.toHtmlEscaped();
    ui->packDescription->setHtml(htmlListPatch(text));
    ui->packDescription->flush();
}
