/*
 * Runs the Modrinth modpack search behind the page's list. applySearch() stores term, sort key and
 * filter and calls refresh(), which restarts the search; performPaginatedSearch() then asks for
 * one project or for a page of hits. Replies come back through searchRequestFinished() and
 * searchRequestFailed(), while paging and job handling are shared with the base class.
 */
#include "ui/pages/modplatform/modrinth/ModrinthModel.h"

#include "buildconfig/BuildConfig.h"
#include "platforms/ResourceAPI.h"
#include "ui/pages/PageBoxes.h"
#include "ui/pages/modplatform/modrinth/ModrinthPage.h"

#include <QMessageBox>

namespace Modrinth {

namespace {

const ResourceAPI& api()
{
    return ResourceAPI::forProvider(ModPlatform::ResourceProvider::Modrinth);
}

// Rows 0 to 4 follow the order in which the page fills its sort box, so both must change together:
// row 3 gives "newest". A row out of range, such as -1 for no choice, gives a null string, on
// which applySearch() does nothing.
QString sortKeyFor(int row)
{
    static const QStringList keys{ "relevance", "downloads", "follows", "newest", "updated", "relevance" };
    return row >= 0 && row < keys.size() ? keys.at(row) : QString();
}

}  // namespace

// The inner "%1" is passed as an argument to keep a place marker for later: the result is
// "Modrinth Icon Download %1".
ModpackListModel::ModpackListModel(Services services, ModrinthPage* parent)
    : ModpackListModelBase(services, parent, QStringLiteral("ModrinthModpacks"), QStringLiteral("%1 Icon Download %2").arg(QStringLiteral("Modrinth"), QStringLiteral("%1")), false),
      parentPage(parent)
{}

ModpackListModel::~ModpackListModel() = default;

void ModpackListModel::applySearch(const QString& term, int sortIndex, std::shared_ptr<ModFilterWidget::Filter> filter,
                                   bool filterChanged)
{
    const QString key = sortKeyFor(sortIndex);
    if (key.isNull())
        return;
    // Qt calls a null and an empty string equal, so isNull() is compared as well; going from null
    // to empty counts as a new search.
    if (term == searchTerm && term.isNull() == searchTerm.isNull() && key == sortKey && !filterChanged)
        return;
    searchTerm = term;
    sortKey = key;
    this->filter = std::move(filter);
    refresh();
}

void ModpackListModel::refresh()
{
    // With a job running, this asks for the abort and leaves the list alone; the direct restart
    // below is for when no job is active.
    if (searchJob && searchJob->isRunning()) {
        abortForReset();
        return;
    }
    m_searchState = Idle;
    clearAndSearch();
}

void ModpackListModel::performPaginatedSearch()
{
    if (searchJob && searchJob->isRunning())
        return;
    // A lone "#" fails the size check and is searched as plain text; "#abc" looks up "abc". The
    // offset check limits the lookup to the first page.
    if (m_searchState != ResetPending && nextOffset == 0 && searchTerm.startsWith(QLatin1Char('#')) && searchTerm.size() > 1) {
        lookUpProject(api(), searchTerm.mid(1),
                      [this](const QString& reason, int status) { searchRequestFailed(reason, status); });
        return;
    }

    auto [job, list] = api().searchResources(pageSearchArgs({ 0, sortKey, QString() }, true));
    runSearchJob(
        job, [this, list] { searchRequestFinished(*list); },
        [this](const QString& reason, int status) { searchRequestFailed(reason, status); });
}

void ModpackListModel::searchRequestFinished(QList<ModPlatform::IndexedPack>& newList)
{
    searchJob.reset();
    appendPage(newList);
}

void ModpackListModel::searchRequestFailed(QString reason, int networkErrorCode)
{
    QString text;
    if (networkErrorCode == -1) {
        text = tr("A network error occurred. Could not load modpacks.");
    } else if (networkErrorCode == 409) {
        const QString name = parentPage ? parentPage->displayName() : QStringLiteral("Modrinth");
        text = QStringLiteral("%1 %2").arg(name, tr("API version too old!\nPlease update %1!").arg(BuildConfig.displayName));
    }
    // Nothing under a looked-up id: the text search that follows tells its own end.
    if (networkErrorCode != 404)
        emit searchFailed(text.isEmpty() ? tr("Could not load modpacks.") : text, reason);
    if (!text.isEmpty() && isShown())
        showNotice(new QMessageBox(QMessageBox::Critical, tr("Error"), text, QMessageBox::Ok));
    endFailedSearch();
}


}  // namespace Modrinth
