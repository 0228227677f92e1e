/*
 * Runs the searches behind a list model of projects and loads versions, details and icons for its
 * rows on demand. searchWithTerm() and fetchMore() lead to search(), whose answer appends rows and
 * moves m_state and m_nextOffset on. loadEntry() completes one row's record through m_infoJob,
 * while data() gets icons from getIcon(), which has a job of its own. Chosen downloads stay in
 * m_selected across searches, and a project found again reuses the record its download holds.
 */
#include "ui/pages/modplatform/ResourceModel.h"

#include "buildconfig/BuildConfig.h"
#include "content/Resource.h"
#include "content/ResourceFolderModel.h"
#include "net/Environment.h"
#include "net/HttpMetaCache.h"
#include "net/NetJob.h"
#include "net/Request.h"
#include "platforms/Packwiz.h"
#include "ui/pages/modplatform/ContentSettings.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QMessageBox>

namespace ResourceDownload {

namespace {

// Both the step of the offset and the test for the last page, so it has to match the number of
// results the platform client asks for.
constexpr int pageSize = 25;

// A model in its destructor still exists but is no longer live.
bool isAlive(const std::weak_ptr<bool>& token)
{
    const auto flag = token.lock();
    return flag && *flag;
}

// Cuts long text to at most 100 characters: the first 97, back to a br tag if they hold one, then
// back to the last space. With the tag at 80 and the last space before it at 74, the result has 74
// + 3 = 77 characters. Text of exactly 100 is returned whole.
QString shortenedToolTip(const QString& description)
{
    if (description.size() <= 100)
        return description;
    QString cut = description.left(97);
    if (const int br = cut.lastIndexOf(QStringLiteral("<br>")); br >= 0)
        cut = cut.left(br);
    if (const int space = cut.lastIndexOf(QLatin1Char(' ')); space >= 0 && space < cut.size())
        cut = cut.left(space);
    return cut + QStringLiteral("...");
}

}  // namespace

// services.net must be set, as it is read here already. folder may be null, and then nothing
// counts as installed. folder and api are not owned and must outlive the model.
ResourceModel::ResourceModel(Services services, ResourceFolderModel* folder, const ResourceAPI* api)
    : QAbstractListModel(nullptr)
    , m_services(services)
    , m_folder(folder)
    , m_api(api)
    , m_infoJob(QString(), services.net->numberOfConcurrentDownloads())
{}

// The flag goes down before the aborts: an aborted search would otherwise reach onSearchAborted()
// and start a new search from the destructor.
ResourceModel::~ResourceModel()
{
    *m_alive = false;
    // Requests still under way end on their own; their answers find the flag down.
    if (m_infoJob.isRunning())
        m_infoJob.abort();
    if (m_searchTask && m_searchTask->isRunning())
        m_searchTask->abort();
}

int ResourceModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_packs.size());
}

int ResourceModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

ModPlatform::IndexedPack::Ptr ResourceModel::packAt(int row) const
{
    return row >= 0 && row < m_packs.size() ? m_packs.at(row) : nullptr;
}

QVariant ResourceModel::data(const QModelIndex& index, int role) const
{
    const int row = index.row();
    // The text comes back whatever the role. Read as a pack pointer it gives null, which
    // onVersionsLoaded() and onProjectInfoLoaded() test for.
    if (!index.isValid() || row < 0 || row >= m_packs.size())
        return QStringLiteral("INVALID INDEX %1").arg(row);
    const auto& pack = m_packs.at(row);
    switch (role) {
        case Qt::DecorationRole: {
            // getIcon() takes a changeable index and alters the icon sets, hence the copy and the
            // const_cast. The placeholder shows until dataChanged makes the view ask again.
            auto copy = index;
            if (auto icon = const_cast<ResourceModel*>(this)->getIcon(copy, QUrl(pack->logoUrl)))
                return *icon;
            return QIcon::fromTheme(QStringLiteral("screenshot-placeholder"));
        }
        case Qt::ToolTipRole:
            return shortenedToolTip(pack->description);
        case Qt::CheckStateRole: {
            if (pack->versionsLoaded) {
                for (const auto& version : pack->versions) {
                    if (version.selected)
                        return int(Qt::Checked);
                }
            }
            return int(Qt::Unchecked);
        }
        case Qt::SizeHintRole:
            return QSize(0, 58);
        case Qt::UserRole:
            return QVariant::fromValue(pack);
        case Qt::AccessibleTextRole:
        case Qt::UserRole + 1:
            return pack->name;
        case Qt::AccessibleDescriptionRole:
            return pack->description;
        case Qt::UserRole + 2:
            return pack->description;
        case Qt::UserRole + 3:
            return isPackInstalled(pack);
        default:
            return {};
    }
}

// The value must hold a non-null pack pointer whatever the role, since data() uses the row's
// record without a null test.
bool ResourceModel::setData(const QModelIndex& index, const QVariant& value, [[maybe_unused]] int role)
{
    const int row = index.row();
    if (!index.isValid() || row < 0 || row >= m_packs.size())
        return false;
    m_packs[row] = value.value<ModPlatform::IndexedPack::Ptr>();
    emit dataChanged(index, index);
    return true;
}

QHash<int, QByteArray> ResourceModel::roleNames() const
{
    return {
        { Qt::DecorationRole, "decoration" },   { Qt::ToolTipRole, "toolTip" },   { Qt::SizeHintRole, "sizeHint" },
        { Qt::UserRole, "pack" },               { Qt::UserRole + 1, "title" },    { Qt::UserRole + 2, "description" },
        { Qt::UserRole + 3, "installed" },
    };
}

void ResourceModel::fetchMore(const QModelIndex& parent)
{
    // Wider than canFetchMore(): a direct call also starts the first search from Idle.
    if (!parent.isValid() && m_state != Exhausted)
        search();
}

bool ResourceModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_state == MoreAvailable;
}

// A null and an empty QString compare equal, so isNull() is compared as well. On a new model, a
// null term with sort index 0 and no filter change matches the stored values and starts nothing.
void ResourceModel::searchWithTerm(const QString& term, unsigned sortIndex, bool filterChanged)
{
    if (term == m_searchTerm && term.isNull() == m_searchTerm.isNull() && sortIndex == m_sortIndex && !filterChanged)
        return;
    m_searchTerm = term;
    m_sortIndex = sortIndex;
    refresh();
}

Task* ResourceModel::activeSearchTask() const
{
    return m_searchTask && m_searchTask->isRunning() ? m_searchTask.get() : nullptr;
}

QList<ResourceAPI::SortingMethod> ResourceModel::sortingMethods() const
{
    return m_api ? m_api->getSortingMethods() : QList<ResourceAPI::SortingMethod>();
}

std::optional<ResourceAPI::SortingMethod> ResourceModel::currentSortMethod() const
{
    for (const auto& method : sortingMethods()) {
        if (unsigned(method.index) == m_sortIndex)
            return method;
    }
    return std::nullopt;
}

// Gives the HTTP status of the first failed request, or -1 for a null task, another task type or
// no failed action. onSearchFailed() reports -1 as a network error.
int ResourceModel::failedStatus(const Task::Ptr& job)
{
    auto* netJob = qobject_cast<NetJob*>(job.get());
    if (!netJob)
        return -1;
    const auto failed = netJob->getFailedActions();
    return failed.isEmpty() ? -1 : failed.first()->replyStatusCode();
}

// Runs one request at a time. The term #abc looks up the project with id abc, while a lone # has
// no id and is searched as text. ResetPending skips the lookup, which is how one that found
// nothing turns into a text search.
void ResourceModel::search()
{
    if (m_searchTask && m_searchTask->isRunning())
        return;
    std::weak_ptr<bool> alive = m_alive;
    if (m_state != ResetPending && m_searchTerm.startsWith(QLatin1Char('#'))) {
        const QString id = m_searchTerm.mid(1);
        if (!id.isEmpty()) {
            auto handle = m_api->getProjectInfo(id, true, false);
            Task* job = handle.job.get();
            auto* result = handle.result;
            connect(job, &Task::succeeded, this, [this, alive, result] {
                if (!isAlive(alive) || !result)
                    return;
                onProjectFound(std::make_shared<ModPlatform::IndexedPack>(*result));
            });
            connect(job, &Task::failed, this, [this, alive, job](const QString& reason) {
                if (!isAlive(alive))
                    return;
                const int code = failedStatus(m_searchTask.get() == job ? m_searchTask : Task::Ptr());
                // Must be set before onSearchFailed() runs. For #abc, a 404 then shows no message,
                // empties the list and calls search(), which sends #abc as text; in another state
                // paging would simply end.
                if (code == 404)
                    m_state = ResetPending;
                onSearchFailed(reason, code);
            });
            connect(job, &Task::aborted, this, [this, alive] {
                if (isAlive(alive))
                    onSearchAborted();
            });
            m_searchTask = handle.job;
            m_searchTask->start();
            return;
        }
    }
    // The subclass reads the offset, term and sort order at this moment, so they must be up to
    // date before search() is called.
    auto handle = m_api->searchResources(createSearchArguments());
    Task* job = handle.job.get();
    auto* result = handle.result;
    connect(job, &Task::succeeded, this, [this, alive, result] {
        if (isAlive(alive))
            onSearchSucceeded(result ? *result : QList<ModPlatform::IndexedPack>());
    });
    connect(job, &Task::failed, this, [this, alive, job](const QString& reason) {
        if (isAlive(alive))
            onSearchFailed(reason, failedStatus(m_searchTask.get() == job ? m_searchTask : Task::Ptr()));
    });
    connect(job, &Task::aborted, this, [this, alive] {
        if (isAlive(alive))
            onSearchAborted();
    });
    m_searchTask = handle.job;
    m_searchTask->start();
}

// Turns one page of results into rows. A project with a pending download keeps that download's
// record, so its loaded versions and selected marks show again after a new search.
void ResourceModel::onSearchSucceeded(const QList<ModPlatform::IndexedPack>& packs)
{
    QList<ModPlatform::IndexedPack::Ptr> kept;
    for (const auto& received : packs) {
        ModPlatform::IndexedPack::Ptr record;
        for (const auto& download : m_selected) {
            const auto& chosen = download->getPack();
            if (chosen->provider == received.provider && chosen->projectId == received.projectId) {
                record = chosen;
                break;
            }
        }
        if (!record)
            record = std::make_shared<ModPlatform::IndexedPack>(received);
        if (acceptsPack(record))
            kept.append(record);
    }
    // The unfiltered count decides, since the offset counts the platform's results, not rows. At
    // offset 50, 25 results of which 10 are kept move it to 75 and leave MoreAvailable; 24 results
    // mean Exhausted.
    if (packs.size() >= pageSize) {
        m_nextOffset += pageSize;
        m_state = MoreAvailable;
    } else {
        m_state = Exhausted;
    }
    // An empty page must not reach beginInsertRows(): with 25 rows it would be given the range 25
    // to 24, which Qt does not allow.
    if (kept.isEmpty())
        return;
    beginInsertRows({}, int(m_packs.size()), int(m_packs.size() + kept.size() - 1));
    m_packs.append(kept);
    endInsertRows();
}

void ResourceModel::onProjectFound(ModPlatform::IndexedPack::Ptr pack)
{
    m_state = Exhausted;
    beginInsertRows({}, int(m_packs.size()), int(m_packs.size()));
    m_packs.append(pack);
    endInsertRows();
}

void ResourceModel::onSearchFailed(const QString& reason, int code)
{
    Q_UNUSED(reason)
    if (code == 409) {
        showMessage(nullptr, QMessageBox::Critical, tr("Error"), tr("API version too old!\nPlease update %1!").arg(BuildConfig.displayName));
    } else if (code != 404) {
        showMessage(nullptr, QMessageBox::Critical, tr("Error"), tr("A network error occurred. Could not load mods."));
    }
    if (m_state == ResetPending) {
        clearRows();
        m_nextOffset = 0;
        search();
    } else {
        m_state = Exhausted;
    }
}

// refresh() only aborts a running search and relies on this handler to empty the list and search
// again from the first page.
void ResourceModel::onSearchAborted()
{
    if (m_state != ResetPending)
        qCritical() << "Search task in" << debugName() << "aborted by an unknown reason!";
    clearRows();
    m_nextOffset = 0;
    search();
}

// The reset also makes persistent indexes invalid, so late answers for the old rows are dropped.
// m_selected is left alone.
void ResourceModel::clearRows()
{
    beginResetModel();
    m_packs.clear();
    endResetModel();
}

// With a search under way this only aborts it, because search() returns at once while a request is
// running.
void ResourceModel::refresh()
{
    const bool searching = m_searchTask && m_searchTask->isRunning();
    if (m_infoJob.isRunning()) {
        m_infoJob.abort();
        if (searching) {
            m_searchTask->abort();
            m_state = ResetPending;
            return;
        }
        // Only details were loading: nothing would restart the search, so it starts now.
    } else if (searching) {
        m_searchTask->abort();
        m_state = ResetPending;
        return;
    }
    clearRows();
    // Idle rather than ResetPending, so that a term starting with # is looked up by id.
    m_state = Idle;
    m_nextOffset = 0;
    search();
}

// The job is cleared only while idle, so that running requests are not dropped. A task that
// arrives while it runs joins it instead of starting it a second time.
void ResourceModel::runInfoTask(const Task::Ptr& task)
{
    if (!m_infoJob.isRunning())
        m_infoJob.clear();
    m_infoJob.addTask(task);
    if (!m_infoJob.isRunning())
        m_infoJob.start();
}

// Requests versions and details separately, each only if the record lacks them, so a complete row
// sends nothing. Both go through m_infoJob, which refresh() aborts as a whole.
void ResourceModel::loadEntry(const QModelIndex& entry)
{
    auto pack = packAt(entry.row());
    if (!pack)
        return;
    if (!m_infoJob.isRunning())
        m_infoJob.clear();
    std::weak_ptr<bool> alive = m_alive;
    // Follows the row when others are inserted and turns invalid on a reset, where a plain index
    // could go stale before the answer comes.
    const QPersistentModelIndex where(entry);
    if (!pack->versionsLoaded) {
        ResourceAPI::RequestCallbacks<QList<ModPlatform::IndexedVersion>> callbacks;
        const QVariant id = pack->projectId;
        callbacks.onSucceed = [this, alive, id, where](QList<ModPlatform::IndexedVersion>& versions) {
            if (isAlive(alive))
                onVersionsLoaded(versions, id, where);
        };
        callbacks.onFail = [](const QString& reason, int) {
            showMessage(nullptr, QMessageBox::Critical, tr("Error"),
                        tr("A network error occurred. Could not load project versions: %1").arg(reason));
        };
        if (auto task = m_api->getProjectVersions(createVersionsArguments(entry), std::move(callbacks)))
            runInfoTask(task);
    }
    if (!pack->extraDataLoaded) {
        auto handle = m_api->getProjectInfo(pack->projectId.toString(), true, true);
        auto* result = handle.result;
        connect(handle.job.get(), &Task::succeeded, this, [this, alive, result, pack, where] {
            if (!isAlive(alive) || !result)
                return;
            // The assignment below replaces the whole record. Versions and flag are saved now, not
            // when the request is made, because the versions may have arrived in between; their
            // selected marks would be lost with them.
            const bool versionsLoaded = pack->versionsLoaded;
            auto versions = pack->versions;
            *pack = *result;
            pack->versions = versions;
            pack->versionsLoaded = versionsLoaded;
            onProjectInfoLoaded(pack, where);
        });
        connect(handle.job.get(), &Task::failed, this, [alive](const QString& reason) {
            if (isAlive(alive))
                showMessage(nullptr, QMessageBox::Critical, tr("Error"),
                            tr("A network error occurred. Could not load project info: %1").arg(reason));
        });
        connect(handle.job.get(), &Task::aborted, this, [alive] {
            if (isAlive(alive))
                qCritical() << "The request was aborted for an unknown reason";
        });
        runInfoTask(handle.job);
    }
}

void ResourceModel::onVersionsLoaded(const QList<ModPlatform::IndexedVersion>& versions, const QVariant& projectId,
                                     const QModelIndex& index)
{
    if (!index.isValid())
        return;
    auto pack = data(index, Qt::UserRole).value<ModPlatform::IndexedPack::Ptr>();
    if (!pack || pack->projectId != projectId)
        return;
    pack->versions = versions;
    pack->versionsLoaded = true;
    // The row already holds this pointer; setData() is called for its dataChanged signal, so that
    // views read the record again.
    if (setData(index, QVariant::fromValue(pack), Qt::UserRole))
        emit versionListUpdated(index);
    else
        qWarning() << "Failed to cache resource versions!";
}

// loadEntry() has already changed the record in place. This step announces it, and only if the row
// still shows the same project.
void ResourceModel::onProjectInfoLoaded(ModPlatform::IndexedPack::Ptr pack, const QModelIndex& index)
{
    if (!index.isValid())
        return;
    auto current = data(index, Qt::UserRole).value<ModPlatform::IndexedPack::Ptr>();
    if (!current || current->projectId != pack->projectId)
        return;
    if (setData(index, QVariant::fromValue(pack), Qt::UserRole))
        emit projectInfoUpdated(index);
    else
        qWarning() << "Failed to cache resource info!";
}

// Returns a cached icon, or nothing while a download is started or still running; dataChanged
// follows once the image is decoded. An address that failed is remembered for the life of the
// model, so repaints do not request it again.
std::optional<QIcon> ResourceModel::getIcon(QModelIndex& index, const QUrl& url)
{
    const QString key = url.toString();
    if (auto found = m_icons.constFind(key); found != m_icons.cend())
        return QIcon(*found);
    if (!url.isValid() || url.isEmpty())
        return std::nullopt;
    auto* env = m_services.net;
    if (!m_iconJob) {
        m_iconJob.reset(new NetJob(QStringLiteral("IconJob"), env->network()));
        m_iconJob->setAskRetry(false);
    }
    if (m_runningIcons.contains(url) || m_failedIcons.contains(url))
        return std::nullopt;

    const QPersistentModelIndex where(index);
    // Serves both request kinds: the cached one passes a file path, the other an empty path and
    // the bytes. An image that cannot be decoded counts as failed even though its download
    // succeeded.
    auto finish = [this, url, key, where](const QString& path, const QByteArray& bytes) {
        m_runningIcons.remove(url);
        QImage image;
        if (!path.isEmpty())
            image.load(path);
        else
            image.loadFromData(bytes);
        if (image.isNull()) {
            m_failedIcons.insert(url);
            return;
        }
        QIcon icon(QPixmap::fromImage(std::move(image)));
        // actualSize() does not go above the size asked for: a 256 x 128 image is kept as 64 x 32,
        // and a 32 x 32 one stays as it is.
        const QSize size = icon.actualSize(QSize(64, 64));
        m_icons.insert(key, icon.pixmap(size));
        if (where.isValid())
            emit dataChanged(where, where, { Qt::DecorationRole });
    };

    Net::Request::Ptr request;
    if (auto* cache = env->metacache()) {
        const QString hash = QString::fromLatin1(QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Sha1).toHex());
        auto entry = cache->resolveEntry(metaEntryBase(), QStringLiteral("logos/%1").arg(hash));
        request = Net::Request::makeCached(url, entry, Net::Request::ApiHeaders);
        connect(request.get(), &Task::succeeded, this, [finish, entry] { finish(entry->getFullPath(), {}); });
    } else {
        auto [byteRequest, bytes] = Net::Request::makeByteArray(url, Net::Request::ApiHeaders);
        request = byteRequest;
        connect(request.get(), &Task::succeeded, this, [finish, bytes] { finish({}, *bytes); });
    }
    connect(request.get(), &Task::failed, this, [this, url] {
        m_runningIcons.remove(url);
        m_failedIcons.insert(url);
    });
    // Marked at once, so that further data() calls for this address do not add a second request.
    m_runningIcons.insert(url);
    m_iconJob->addNetAction(request);
    // The start is left to the event loop, so icons asked for during one repaint gather in the job
    // first. The flag keeps it to one pending start.
    if (!m_iconJob->isRunning() && !m_iconStartQueued) {
        m_iconStartQueued = true;
        QMetaObject::invokeMethod(this, [this] {
            m_iconStartQueued = false;
            if (!m_iconJob->isRunning())
                m_iconJob->start();
        }, Qt::QueuedConnection);
    }
    return std::nullopt;
}

// The mark set here is what the check state in data() reads, so version should be the entry in the
// pack's own list and not a copy of it.
void ResourceModel::addPack(ModPlatform::IndexedPack::Ptr pack, ModPlatform::IndexedVersion& version,
                            ResourceFolderModel* packs, bool isIndexed, QString downloadReason, QString dependentOn)
{
    version.selected = true;
    m_selected.append(DownloadTaskPtr(new ResourceDownloadTask(pack, version, packs, isIndexed, downloadReason, dependentOn)));
}

// Matches by name, not by id: all downloads with that name go, then the versions of the first row
// with that name lose their marks.
void ResourceModel::removePack(const QString& rem)
{
    m_selected.removeIf([&rem](const DownloadTaskPtr& task) { return task->getName() == rem; });
    for (const auto& pack : std::as_const(m_packs)) {
        if (pack->name != rem)
            continue;
        if (pack->versionsLoaded) {
            for (auto& version : pack->versions)
                version.selected = false;
        }
        break;
    }
}

bool ResourceModel::isPackInstalled(ModPlatform::IndexedPack::Ptr pack) const
{
    return installedFileId(pack).isValid();
}

// Has three outcomes: an invalid value if the project is not in the folder, the file id if known,
// and a null string if the project is installed but its file is unknown. A QVariant holding a null
// string is still valid, so isPackInstalled() counts the last case as installed.
QVariant ResourceModel::installedFileId(ModPlatform::IndexedPack::Ptr pack) const
{
    if (!m_folder || !pack)
        return {};
    for (auto* resource : m_folder->allResources()) {
        const auto& meta = resource->metadata();
        if (meta && meta->provider == pack->provider && meta->projectId == pack->projectId)
            return meta->fileId.isValid() ? meta->fileId : QVariant(QString());
    }
    return {};
}

}  // namespace ResourceDownload
