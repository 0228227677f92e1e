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

ListModel::ListModel(QObject* parent)
    : ModpackListModelBase(parent, QStringLiteral("FlamePacks"), QStringLiteral("Flame Icon Download %1"), true)
{}

ListModel::~ListModel() = default;

void ListModel::applySearch(const QString& term, int sortIndex, std::shared_ptr<ModFilterWidget::Filter> filter,
                            bool filterChanged)
{
    if (term == searchTerm && term.isNull() == searchTerm.isNull() && sortIndex == this->sortIndex && !filterChanged)
        return;
    searchTerm = term;
    this->sortIndex = sortIndex;
    this->filter = std::move(filter);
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
    if (m_searchState != ResetPending && nextOffset == 0 && projectId.match(searchTerm).hasMatch()) {
        auto [job, pack] = api().getProjectInfo(searchTerm.mid(1), true, false);
        runSearchJob(
            job,
            [this, pack] { searchRequestForOneSucceeded(std::make_shared<ModPlatform::IndexedPack>(*pack)); },
            [this](const QString& reason, int status) {
                // Nothing under that id: the text itself is searched instead.
                if (status == 404)
                    markResetPending();
                else if (m_searchState != ResetPending)
                    m_searchState = Exhausted;
                searchRequestFailed(reason);
            });
        return;
    }

    ResourceAPI::SearchArgs args;
    args.type = ModPlatform::ResourceType::Modpack;
    args.offset = nextOffset;
    args.search = searchTerm;
    args.sorting = ResourceAPI::SortingMethod{ sortIndex + 1, QString(), QString() };
    args.side = ModPlatform::Side::None;
    if (filter) {
        args.loaders = filter->loaders;
        args.versions = QList<Version>(filter->gameVersions.begin(), filter->gameVersions.end());
        args.categoryIds = filter->selectedCategoryIds;
        args.openSource = filter->openSourceOnly;
    }
    auto [job, list] = api().searchResources(args);
    runSearchJob(
        job, [this, list] { searchRequestFinished(*list); },
        [this](const QString& reason, int) { searchRequestFailed(reason); });
}

void ListModel::searchRequestFinished(QList<ModPlatform::IndexedPack>& list)
{
    searchJob.reset();
    appendPage(list);
}

void ListModel::searchRequestFailed(QString)
{
    endFailedSearch();
}

void ListModel::searchRequestForOneSucceeded(ModPlatform::IndexedPack::Ptr pack)
{
    appendOne(std::move(pack));
}

}  // namespace Flame
