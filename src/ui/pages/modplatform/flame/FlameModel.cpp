/*
 * Fills the modpack list from CurseForge. applySearch stores the term, sorting and filter and
 * starts over, and performPaginatedSearch then asks either for one project by id or for the next
 * page of hits. Answers arrive later in searchRequestFinished or searchRequestFailed.
 */
#include "ui/pages/modplatform/flame/FlameModel.h"

#include "platforms/ResourceAPI.h"

#include <QRegularExpression>

namespace Flame {

namespace {

const ResourceAPI& api()
{
    return ResourceAPI::forProvider(ModPlatform::ResourceProvider::CurseForge);
}

}  // namespace

ListModel::ListModel(Services services, QObject* parent)
    : ModpackListModelBase(services, parent, QStringLiteral("FlamePacks"), QStringLiteral("Flame Icon Download %1"), true)
{}

ListModel::~ListModel() = default;

void ListModel::applySearch(const QString& term, int sortIndex, std::shared_ptr<ModFilterWidget::Filter> filter,
                            bool filterChanged)
{
    // Qt compares a null and an empty string as equal, so the isNull test is what lets a change
    // from null to "" count as a new search.
    if (term == searchTerm && term.isNull() == searchTerm.isNull() && sortIndex == this->sortIndex && !filterChanged)
        return;
    searchTerm = term;
    this->sortIndex = sortIndex;
    this->filter = std::move(filter);
    // The new term, sorting and filter are already stored at this point, so whatever search runs
    // next uses them.
    if (searchJob && searchJob->isRunning()) {
        abortForReset();
        return;
    }
    m_searchState = Idle;
    clearAndSearch();
}

void ListModel::performPaginatedSearch()
{
    static const QRegularExpression projectId(QStringLiteral("^\\#[0-9]+$"));
    // Only a first page can be an id lookup: "#123" matches and mid(1) passes on "123", while
    // "#12a" is searched as text.
    if (m_searchState != ResetPending && nextOffset == 0 && projectId.match(searchTerm).hasMatch()) {
        lookUpProject(api(), searchTerm.mid(1), [this](const QString& reason, int status) {
            // Nothing under that id: the text search that follows tells its own end.
            if (status == 404)
                endFailedSearch();
            else
                searchRequestFailed(reason);
        });
        return;
    }

    auto [job, list] = api().searchResources(pageSearchArgs({ sortIndex + 1, QString(), QString() }, false));
    runSearchJob(
        job, [this, list] { searchRequestFinished(*list); },
        [this](const QString& reason, int) { searchRequestFailed(reason); });
}

void ListModel::searchRequestFinished(QList<ModPlatform::IndexedPack>& list)
{
    searchJob.reset();
    appendPage(list);
}

void ListModel::searchRequestFailed(QString reason)
{
    emit searchFailed(tr("Could not load modpacks."), reason);
    endFailedSearch();
}


}  // namespace Flame
