/*
 * Keeps a flat, paged list of modpacks for a view, along with the running search and the logos.
 * clearAndSearch() empties the list and asks for the first page, appendPage() stores results and
 * decides whether more may follow, and fetchMore() asks for the next page. All searches go through
 * runSearchJob(), which ignores signals from any job that is no longer searchJob. A reset is
 * requested by marking it pending, and endFailedSearch() carries it out once the old job has
 * ended. Logos are fetched when a view first asks for them.
 */
#include "ui/pages/modplatform/ModpackListModelBase.h"

#include "net/NetJob.h"
#include "ui/pages/modplatform/ModpackListSupport.h"

#include <QDebug>

namespace {

// Gives -1 when the job is not a NetJob or has no failed action, so callers can tell a missing
// status from a real one such as 404.
int firstFailedStatus(const Task::Ptr& job)
{
    auto* netJob = qobject_cast<NetJob*>(job.get());
    if (!netJob)
        return -1;
    const auto failed = netJob->getFailedActions();
    return failed.isEmpty() ? -1 : failed.first()->replyStatusCode();
}

}  // namespace

ModpackListModelBase::ModpackListModelBase(Services services, QObject* parent, QString logoBase, QString logoJob, bool blankInRest)
    : QAbstractListModel(parent)
    , m_services(services)
    , m_logoBase(std::move(logoBase))
    , m_logoJob(std::move(logoJob))
    , m_blankInRest(blankInRest)
{
    Q_ASSERT(m_services.net);
}

int ModpackListModelBase::rowCount(const QModelIndex& parent) const
{
    // Entries have no children; a non-zero count under a valid parent would make the list look
    // like a tree.
    return parent.isValid() ? 0 : int(packs.size());
}

int ModpackListModelBase::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant ModpackListModelBase::data(const QModelIndex& index, int role) const
{
    const int row = index.row();
    // Every role gets this text for a bad index: with 5 packs, row 5 gives "INVALID INDEX 5".
    if (row < 0 || row >= packs.size() || index.column() < 0 || !index.model())
        return QStringLiteral("INVALID INDEX %1").arg(row);
    const auto& pack = packs.at(row);
    switch (role) {
        case Qt::DecorationRole: {
            if (logoMap.contains(pack->logoName))
                return logoMap.value(pack->logoName);
            // data() is const, but the first request for a logo has to start its download and
            // record it. The placeholder is shown until logoLoaded() announces the changed row,
            // and it stays if the download fails.
            const_cast<ModpackListModelBase*>(this)->downloadLogo(pack->logoName, pack->logoUrl);
            return QIcon::fromTheme(QStringLiteral("screenshot-placeholder"));
        }
        case Qt::ToolTipRole: return ModpackListSupport::shortToolTip(pack->description, m_blankInRest);
        case Qt::SizeHintRole: return QSize(0, 58);
        // Hands out the shared pointer, so the receiver works on the same pack object as this
        // model.
        case Qt::UserRole: return QVariant::fromValue(pack);
        case Qt::AccessibleTextRole:
        case Qt::UserRole + 1: return pack->name;
        case Qt::UserRole + 2: return pack->description;
        case Qt::UserRole + 3: return false;
        default: return {};
    }
}

bool ModpackListModelBase::setData(const QModelIndex& index, const QVariant& value, int)
{
    const int row = index.row();
    if (!index.isValid() || row < 0 || row >= packs.size())
        return false;
    // The value must hold a non-null pack pointer, because data() dereferences the entry without a
    // check.
    packs[row] = value.value<ModPlatform::IndexedPack::Ptr>();
    return true;
}

Qt::ItemFlags ModpackListModelBase::flags(const QModelIndex& index) const
{
    return QAbstractListModel::flags(index);
}

bool ModpackListModelBase::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_searchState == MoreAvailable;
}

void ModpackListModelBase::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid())
        return;
    // The offset leaves 0 only after a full page, so at 0 there is no next page to ask for; the
    // first one comes from clearAndSearch().
    if (nextOffset == 0) {
        qWarning() << "fetchMore with 0 offset is wrong...";
        return;
    }
    // Only a page that said there is more leads on; a caller that asks
    // regardless would get the last page again.
    if (m_searchState != MoreAvailable || (searchJob && searchJob->isRunning()))
        return;
    performPaginatedSearch();
}

Task::Ptr ModpackListModelBase::activeSearchTask() const
{
    // A job that is still held but has finished counts as no search.
    return searchJob && searchJob->isRunning() ? searchJob : Task::Ptr();
}

void ModpackListModelBase::clearAndSearch()
{
    beginResetModel();
    packs.clear();
    endResetModel();
    // Must be zero before the search starts, because pageSearchArgs() reads it as the request's
    // offset.
    nextOffset = 0;
    performPaginatedSearch();
}

void ModpackListModelBase::appendPage(const QList<ModPlatform::IndexedPack>& list)
{
    const int n = int(list.size());
    // A full page is taken as a sign of more. If pageSize were 20, a page of 20 would move the
    // offset from 0 to 20, and a page of 7 would end the list. A total of exactly 40 takes a
    // third, empty page to find the end.
    if (n >= pageSize) {
        nextOffset += pageSize;
        m_searchState = MoreAvailable;
    } else {
        m_searchState = Exhausted;
    }
    // An empty page must stop here: the row range below would end before it begins.
    if (n == 0)
        return;
    // The last row is inclusive: 7 packs added to 20 fill rows 20 to 26.
    beginInsertRows({}, int(packs.size()), int(packs.size()) + n - 1);
    for (const auto& pack : list)
        packs.append(std::make_shared<ModPlatform::IndexedPack>(pack));
    endInsertRows();
}

void ModpackListModelBase::searchRequestForOneSucceeded(ModPlatform::IndexedPack::Ptr pack)
{
    // Releases the finished job, so activeSearchTask() reports none while views react to the new
    // row.
    searchJob.reset();
    beginInsertRows({}, int(packs.size()), int(packs.size()));
    packs.append(std::move(pack));
    endInsertRows();
}

void ModpackListModelBase::runSearchJob(Task::Ptr job, std::function<void()> onSucceeded,
                                        std::function<void(const QString&, int)> onFailed)
{
    // The handlers capture a raw pointer and only compare it with searchJob. Capturing the shared
    // pointer would let the job's own connections keep it alive. The comparison drops late signals
    // from a job that has since been replaced or released.
    Task* sent = job.get();
    // Only a search on the page in front may ask about its failure.
    if (auto* netJob = qobject_cast<NetJob*>(sent))
        netJob->setAskRetry(m_shown);
    connect(sent, &Task::succeeded, this, [this, sent, onSucceeded] {
        if (sent == searchJob.get())
            onSucceeded();
    });
    connect(sent, &Task::failed, this, [this, sent, onFailed](const QString& reason) {
        if (sent == searchJob.get())
            onFailed(reason, firstFailedStatus(searchJob));
    });
    // An abort is passed on as a failure with status 0, which differs from both -1 and any HTTP
    // status, so a search stopped by abortForReset() still reports to its owner.
    connect(sent, &Task::aborted, this, [this, sent, onFailed] {
        if (sent != searchJob.get())
            return;
        qCritical() << "Search task aborted by an unknown reason!";
        onFailed(QStringLiteral("Aborted"), 0);
    });
    // Stored before start(): a job that finishes at once would otherwise fail the handlers'
    // comparison and its result would be lost.
    searchJob = std::move(job);
    searchJob->start();
}

void ModpackListModelBase::setShown(bool shown)
{
    // Hiding also silences a job already running. Showing the page again takes effect with the
    // next runSearchJob().
    m_shown = shown;
    if (auto* netJob = qobject_cast<NetJob*>(searchJob.get()); netJob && !shown)
        netJob->setAskRetry(false);
}

void ModpackListModelBase::markResetPending()
{
    // endFailedSearch() restarts only when both are set. The flag marks a request not yet acted
    // on, while the state also stops fetchMore() from paging on.
    m_searchState = ResetPending;
    m_resetRequested = true;
}

ResourceAPI::SearchArgs ModpackListModelBase::pageSearchArgs(ResourceAPI::SortingMethod sorting, bool withDisclosures) const
{
    ResourceAPI::SearchArgs args;
    args.type = ModPlatform::ResourceType::Modpack;
    args.offset = nextOffset;
    args.search = searchTerm;
    args.sorting = std::move(sorting);
    args.side = ModPlatform::Side::None;
    // Without a filter these fields keep their defaults, and the request carries only the type,
    // offset, term, sorting and side.
    if (filter) {
        args.loaders = filter->loaders;
        args.versions = QList<Version>(filter->gameVersions.begin(), filter->gameVersions.end());
        args.categoryIds = filter->selectedCategoryIds;
        args.openSource = filter->openSourceOnly;
        if (withDisclosures)
            args.excludedDisclosures = QList<ModPlatform::DisclosureType>(filter->excludedDisclosures.begin(),
                                                                          filter->excludedDisclosures.end());
    }
    return args;
}

void ModpackListModelBase::lookUpProject(const ResourceAPI& api, const QString& id,
                                         std::function<void(const QString& reason, int status)> onFailed)
{
    // pack points to the result the job fills in, so it is read only in the success handler, which
    // copies it into a new list entry.
    auto [job, pack] = api.getProjectInfo(id, true, false);
    runSearchJob(
        job, [this, pack] { searchRequestForOneSucceeded(std::make_shared<ModPlatform::IndexedPack>(*pack)); },
        [this, onFailed](const QString& reason, int status) {
            // Nothing under that id: the text itself is searched instead.
            if (status == 404)
                markResetPending();
            // Called after the mark, so that a handler which goes on to endFailedSearch() finds
            // the reset pending and starts the text search.
            onFailed(reason, status);
        });
}

void ModpackListModelBase::abortForReset()
{
    // Marked before the abort, because the aborted signal may arrive during the call and its
    // handler must already see the pending reset. A searchJob must exist here.
    markResetPending();
    searchJob->abort();
}

void ModpackListModelBase::endFailedSearch()
{
    searchJob.reset();
    if (m_searchState == ResetPending && m_resetRequested) {
        // Cleared before the new search so that one request restarts only once: after a 404 the
        // text search runs, and if that fails too, the flag is false and the list ends as
        // Exhausted.
        m_resetRequested = false;
        clearAndSearch();
        return;
    }
    m_searchState = Exhausted;
}

void ModpackListModelBase::downloadLogo(const QString& logoName, const QString& logoUrl)
{
    // Views ask for decorations again and again while painting; a logo in flight or already failed
    // must not start another download each time.
    if (loadingLogos.contains(logoName) || failedLogos.contains(logoName) || logoUrl.isEmpty())
        return;
    const bool started = ModpackListSupport::downloadLogo(
        m_services.net, m_logoBase, logoName, logoUrl, m_logoJob.arg(logoName), this,
        [this, logoName](const QString& path) { logoLoaded(logoName, QIcon(path)); },
        [this, logoName] { logoFailed(logoName); });
    if (started)
        loadingLogos.append(logoName);
}

void ModpackListModelBase::logoLoaded(QString logo, QIcon icon)
{
    loadingLogos.removeAll(logo);
    logoMap.insert(logo, icon);
    // Several packs may share a logo name, so the whole list is scanned and each matching row is
    // announced.
    for (int row = 0; row < packs.size(); ++row) {
        if (packs.at(row)->logoName == logo)
            emit dataChanged(index(row), index(row), { Qt::DecorationRole });
    }
}

void ModpackListModelBase::logoFailed(QString logo)
{
    // Remembered so that downloadLogo() does not try this name again.
    failedLogos.append(logo);
    loadingLogos.removeAll(logo);
}

void ModpackListModelBase::provideLogoFile(const QString& logoName, const QString& logoUrl,
                                           std::function<void(QString)> callback)
{
    // A logo in the map has already been loaded, so its file path can be handed over at once.
    if (logoMap.contains(logoName)) {
        callback(ModpackListSupport::logoPath(m_services.net, m_logoBase, logoName));
        return;
    }
    downloadLogo(logoName, logoUrl);
}
