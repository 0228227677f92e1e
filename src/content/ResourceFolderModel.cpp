/*
 * Keeps the rows of one content folder in step with the disk and answers the views that show them.
 * A folder change leads to update(), which runs a scan on the worker pool; its queued signals
 * bring the result back to applyScanResult(), which merges it into m_items and hands new or
 * changed items to resolveResource(). Parses then run one at a time per model, and ParseQueue
 * returns their ends through a custom event to deliverParseOutcomes(). Rows change on the GUI
 * thread only, and m_row_of_id must be rebuilt after every change to m_items. Scans and parses may
 * outlive the model, so the jobs hold what they use and late results are dropped.
 */
#include "content/ResourceFolderModel.h"

#include "content/ContentPrompts.h"
#include "content/FabricModCheck.h"
#include "content/LocalResourceUpdateTask.h"
#include "platforms/FlameAPI.h"
#include "content/ResourceFolderLoadTask.h"
#include "content/ResourceInstallTask.h"
#include "core/FileSystem.h"
#include "core/TrashTask.h"
#include "core/settings/SettingsObject.h"
#include "instances/BaseInstance.h"
#include "instances/FeatureStore.h"
#include "instances/InstanceServices.h"
#include "platforms/Packwiz.h"
#include "core/WorkerPool.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QIcon>
#include <QJsonObject>
#include <QMimeData>
#include <QMutex>
#include <QTextDocument>
#include <QThreadPool>
#include <QUrl>

#include <deque>

#include <sys/stat.h>

namespace {

// Compares pairwise and in order: lists of different length are unequal, and the same dependencies
// in another order count as a change too.
bool sameDependencies(const QList<ModPlatform::Dependency>& a, const QList<ModPlatform::Dependency>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.projectId == y.projectId && x.type == y.type && x.version == y.version;
    });
}

// Whether two scans read the same record for a file (or none both times).
bool sameRecord(const std::shared_ptr<Packwiz::V1::Mod>& a, const std::shared_ptr<Packwiz::V1::Mod>& b)
{
    // With a record on one side only this gives false, so a file that gains or loses its record is
    // treated as changed.
    if (!a || !b)
        return !a && !b;
    // The tuples hold references into both records, so nothing is copied. A record field that is
    // not listed here can change without the row being refreshed.
    const auto fields = [](const Packwiz::V1::Mod& m) {
        return std::tie(m.slug, m.name, m.filename, m.side, m.loaders, m.mcVersions, m.releaseType, m.mode, m.url,
                        m.hashFormat, m.hash, m.provider, m.fileId, m.projectId, m.versionNumber, m.lockUpdate);
    };
    return fields(*a) == fields(*b) && sameDependencies(a->dependencies, b->dependencies);
}

// One lock for every folder model: it guards starting a scan.
QMutex& updateMutex()
{
    // A plain QMutex is not recursive: code that runs while update() holds it must not call
    // update() on any model, or the thread blocks on itself.
    static QMutex mutex;
    return mutex;
}

// Reads as false while there is no settings object, so display code can ask at any time.
bool globalFlag(const char* key)
{
    SettingsObject* settings = InstanceServices::get()->settings();
    return settings && settings->get(QString::fromLatin1(key)).toBool();
}


// Parse jobs of every model run on this pool, never on the global one that
// tests and tools wait for: a parse may wait for the GUI thread (icons).
QThreadPool& parsePool()
{
    // The pool may run several threads, so different models can parse at once; the order within
    // one model comes from its ParseQueue, not from here.
    static QThreadPool pool;
    return pool;
}

}  // namespace

// Jobs run one after another on the parse pool. The model only posts and
// clears; a running job holds the queue, so the model never waits for it.
// The ends of the jobs' tasks are kept here in order and handed to the model
// in one low-priority event per batch: one queued call per signal made the
// GUI thread handle thousands of events before it painted a loaded list.
struct ResourceFolderModel::ParseQueue : std::enable_shared_from_this<ParseQueue> {
    // One signal of a parse task. The shared pointer keeps the item alive until the GUI thread has
    // handled it, even if a scan has dropped its row meanwhile.
    struct Outcome {
        enum Kind { Succeeded, Failed, Finished };
        int ticket;
        std::shared_ptr<Resource> item;
        Kind kind;
    };

    QMutex mutex;
    std::deque<std::function<void()>> jobs;
    // True from the moment a drain is started until it finds no job left. It is read and written
    // under the mutex, so at most one drain runs per queue and jobs keep their order.
    bool draining = false;
    // Guarded by the mutex: the model to tell, null once it goes.
    QObject* receiver = nullptr;
    std::deque<Outcome> outcomes;
    // True while a delivery event is under way to the receiver. A hundred ends reported before it
    // arrives share that one event.
    bool deliveryPosted = false;
    // The GUI thread's share: ends taken from outcomes, not yet handled.
    std::deque<Outcome> taken;

    static QEvent::Type deliveryEvent()
    {
        // Registered once per process, at first use. Initialising a local static is thread-safe,
        // which matters because worker threads get here through report().
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }

    void post(std::function<void()> job)
    {
        QMutexLocker locker(&mutex);
        jobs.push_back(std::move(job));
        if (draining)
            return;
        draining = true;
        // The pool job owns a reference to the queue, so the queue outlives a model destroyed
        // during a parse. shared_from_this() requires that the queue was made as a shared_ptr.
        parsePool().start([self = shared_from_this()] { self->drain(); });
    }

    // Called on whichever thread the task ends on.
    void report(int ticket, const std::shared_ptr<Resource>& item, Outcome::Kind kind)
    {
        QMutexLocker locker(&mutex);
        // No receiver means the model has gone. detach() clears it under this same mutex, so no
        // event can be posted to a destroyed model.
        if (!receiver)
            return;
        outcomes.push_back({ ticket, item, kind });
        postDeliveryLocked();
    }

    // GUI thread: the ends reported so far join those not yet handled.
    void takeOutcomes()
    {
        QMutexLocker locker(&mutex);
        // Cleared under the same lock that empties outcomes: an end reported right after this
        // posts a new event, so none is left waiting without one.
        deliveryPosted = false;
        std::move(outcomes.begin(), outcomes.end(), std::back_inserter(taken));
        outcomes.clear();
    }

    // For ends that are still in taken when a slice is used up. No new report may ever come for
    // them, so the event has to be posted from here.
    void deliverAgainLater()
    {
        QMutexLocker locker(&mutex);
        postDeliveryLocked();
    }

    // Called on the GUI thread, which is why taken can be cleared here as well. It does not wait
    // for a running job, whose later reports stop at the null receiver.
    void detach()
    {
        QMutexLocker locker(&mutex);
        jobs.clear();
        receiver = nullptr;
        outcomes.clear();
        taken.clear();
    }

private:
    // The caller must hold the mutex. postEvent() may be called from any thread and takes
    // ownership of the event.
    void postDeliveryLocked()
    {
        if (deliveryPosted || !receiver)
            return;
        deliveryPosted = true;
        // Low priority: a paint or a click posted earlier goes first.
        QCoreApplication::postEvent(receiver, new QEvent(deliveryEvent()), Qt::LowEventPriority);
    }

    // Runs on a pool thread until the queue is empty, then gives the thread back; the next post()
    // starts a new drain.
    void drain()
    {
        for (;;) {
            std::function<void()> job;
            {
                QMutexLocker locker(&mutex);
                if (jobs.empty()) {
                    // Reset under the lock that saw the queue empty. If the lock were released in
                    // between, a job posted in the gap would see draining still set and never be
                    // run.
                    draining = false;
                    return;
                }
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            // Run without the lock: the job's task reports its end through report(), which takes
            // the same mutex and would deadlock. It also lets the model post or detach during a
            // long parse.
            job();
        }
    }
};

ResourceFolderModel::ResourceFolderModel(const QDir& folder, BaseInstance* instance, bool useIndex, bool createFolder,
                                         QObject* parent)
    : QAbstractListModel(parent), m_folder(folder), m_instance(instance), m_use_index(useIndex)
{
    // The five column lists are parallel, indexed by column number, and data() and headerData()
    // use the same numbers: 1 is the name, 5 the size. A change to one list has to be made in all
    // of them.
    m_column_sort_keys = {ResourceSortKey::ENABLED, ResourceSortKey::NAME,     ResourceSortKey::VERSION,
                          ResourceSortKey::DATE,    ResourceSortKey::PROVIDER, ResourceSortKey::SIZE,
                          ResourceSortKey::FILE_NAME};
    m_column_names = {"Enable", "Name", "Version", "Last Modified", "Provider", "Size", "File Name"};
    m_column_titles = {QString(), tr("Name"), tr("Version"), tr("Last Modified"), tr("Provider"), tr("Size"),
                       tr("File Name")};
    m_column_resize_modes = {ColumnResize::Fixed,       ColumnResize::Stretch,     ColumnResize::Interactive,
                             ColumnResize::ToContents, ColumnResize::Interactive, ColumnResize::Interactive,
                             ColumnResize::Interactive};
    m_columns_hideable = {false, false, true, true, true, true, true};

    m_watcher.setParent(this);
    m_parse_queue = std::make_shared<ParseQueue>();
    // Set without the lock, as no other thread knows the queue yet.
    m_parse_queue->receiver = this;
    if (createFolder)
        FS::ensureFolderPathExists(m_folder.absolutePath());
    // Filter and sorting are part of the QDir that createUpdateTask() passes to the scan.
    m_folder.setFilter(QDir::Readable | QDir::NoDotAndDotDot | QDir::Files | QDir::Dirs);
    m_folder.setSorting(QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &ResourceFolderModel::directoryChanged);
}

ResourceFolderModel::~ResourceFolderModel()
{
    // Results still queued for this model are dropped from here on. Parses not
    // begun are dropped; one under way ends on its own, holding its task and
    // item, and its results reach nothing.
    m_destroying = true;
    // Must happen while the model is still a whole object, because a parse ending on another
    // thread could otherwise post an event to it.
    m_parse_queue->detach();
    // Entries are otherwise written once the last copy under way has ended; a model that goes
    // earlier has to hand over what it has collected.
    writePendingHistory();
}

QDir ResourceFolderModel::indexDir() const
{
    return QDir(QStringLiteral("%1/.index").arg(m_folder.absolutePath()));
}

// Empty for a model without an instance.
QString ResourceFolderModel::instanceRootPath() const
{
    return m_instance ? QFileInfo(m_instance->instanceRoot()).absoluteFilePath() : QString();
}

ResourceFolderModel::Factory ResourceFolderModel::resourceFactory() const
{
    return [](const QFileInfo& file) { return new Resource(file); };
}

Task* ResourceFolderModel::createParseTask(Resource&)
{
    return nullptr;
}

// Everything the scan needs is passed in here, so that it never reaches back into the model from
// its own thread. The caller owns the task and has to run it, since the call uses up the orphan
// flag.
ResourceFolderLoadTask* ResourceFolderModel::createUpdateTask()
{
    auto* task = new ResourceFolderLoadTask(m_folder, indexDir(), m_use_index, m_remove_orphans_next_scan,
                                            resourceFactory());
    task->setIgnoredNameFilters(scanIgnoredNameFilters());
    // Orphan removal is asked of one scan only; startWatching() sets the flag again.
    m_remove_orphans_next_scan = false;
    return task;
}

// At most one scan exists at a time. Any number of calls during it, say fifty folder
// notifications, set one flag and lead to one further scan.
bool ResourceFolderModel::update()
{
    QMutexLocker locker(&updateMutex());
    if (m_scan_task) {
        m_rescan_requested = true;
        return false;
    }
    auto* scan = createUpdateTask();
    m_scan_task = Task::Ptr(scan);
    // The signals are emitted on a worker thread; queued connections bring them to the model's
    // thread in the order they were emitted. So onUpdateSucceeded() still finds m_scan_task set,
    // and onScanFinished() clears it afterwards.
    connect(scan, &Task::succeeded, this, &ResourceFolderModel::onUpdateSucceeded, Qt::QueuedConnection);
    connect(scan, &Task::failed, this, &ResourceFolderModel::onUpdateFailed, Qt::QueuedConnection);
    connect(scan, &Task::finished, this, &ResourceFolderModel::onScanFinished, Qt::QueuedConnection);
    Task::Ptr pre;
    if (Task* created = createPreUpdateTask())
        pre = Task::Ptr(created);
    if (pre)
        connect(pre.get(), &Task::failed, this, &ResourceFolderModel::onPreUpdateFailed, Qt::QueuedConnection);
    // The pool job holds the tasks, so they outlive the model if need be.
    workerPool()->start([pre, task = m_scan_task] {
        if (pre) {
            pre->run();
            // The scan is never run in this case, so its finished() never comes either;
            // onPreUpdateFailed() closes the cycle in its place.
            if (!pre->wasSuccessful())
                return;
        }
        task->run();
    });
    return true;
}

void ResourceFolderModel::onPreUpdateFailed(const QString& reason)
{
    if (m_destroying)
        return;
    qWarning() << "Updating" << id() << "failed:" << reason;
    onUpdateFailed();
    // The cycle ends here, so the next update starts afresh.
    onScanFinished();
}

// Ends the cycle on success and on failure. Without the reset, each later update() would take the
// scan for a running one and only ask for a rescan.
void ResourceFolderModel::onScanFinished()
{
    if (m_destroying)
        return;
    m_scan_task.reset();
    // The flag is cleared before update() so that requests made during the new scan count afresh.
    // updateFinished() is held back until a scan ends with no further one requested.
    if (m_rescan_requested) {
        m_rescan_requested = false;
        update();
        return;
    }
    emit updateFinished();
}

void ResourceFolderModel::checkGameVersion(Resource& item) const
{
    if (m_game_version)
        item.checkGameVersion(m_game_version());
}

// An empty role list tells views that all roles may have changed, which fits a row whose item was
// replaced or parsed.
void ResourceFolderModel::announceRow(int row)
{
    emit dataChanged(index(row, 0), index(row, columnCount() - 1), {});
}

// Needed after every insertion or removal, as all rows behind it shift. Replacing an item in place
// does not need it, because id and row stay the same.
void ResourceFolderModel::rebuildRowIndex()
{
    m_row_of_id.clear();
    for (int row = 0; row < m_items.size(); ++row)
        m_row_of_id.insert(m_items.at(row)->internal_id(), row);
}

// The cast also covers a scan task that is already gone: it yields null and the result is dropped.
void ResourceFolderModel::onUpdateSucceeded()
{
    auto* scan = qobject_cast<ResourceFolderLoadTask*>(m_scan_task.get());
    if (m_destroying || !scan)
        return;
    applyScanResult(scan->result()->resources);
}

// Kept or replaced rows first, then removals from the highest row down, then
// one insertion at the end, so views keep their selection and scroll.
void ResourceFolderModel::applyScanResult(const QMap<QString, std::shared_ptr<Resource>>& fresh)
{
    // Kept or replaced: ids in both sets.
    for (auto it = fresh.begin(); it != fresh.end(); ++it) {
        const auto rowIt = m_row_of_id.constFind(it.key());
        if (rowIt == m_row_of_id.constEnd())
            continue;
        const int row = *rowIt;
        std::shared_ptr<Resource>& current = m_items[row];
        // A record written or changed after the file's own scan counts as a change too.
        if (current->dateTimeChanged() == it.value()->dateTimeChanged() &&
            sameRecord(current->metadata(), it.value()->metadata())) {
            // The game version may have changed although the file did not, so the check is
            // repeated; the row is announced only when the outcome flips.
            const bool hadIssues = current->hasIssues();
            checkGameVersion(*current);
            if (hadIssues != current->hasIssues())
                announceRow(row);
            continue;
        }
        if (current->isParsePending())
            if (auto task = m_parse_tasks.value(current->parseTicket()))
                task->abort();
        current = it.value();
        checkGameVersion(*current);
        resolveResource(current);
        announceRow(row);
    }

    // Removed: from the highest row down.
    QList<int> removed;
    // The row numbers in m_row_of_id are still valid here, since the loop above only replaced
    // items in place.
    for (auto it = m_row_of_id.constBegin(); it != m_row_of_id.constEnd(); ++it)
        if (!fresh.contains(it.key()))
            removed.append(it.value());
    // Descending order keeps the remaining numbers right. With rows 2 and 5 to go, removing 5
    // first leaves row 2 where it is; removing 2 first would move the other to row 4.
    std::sort(removed.begin(), removed.end(), std::greater<int>());
    for (int row : removed) {
        const auto& item = m_items.at(row);
        if (item->isParsePending())
            if (auto task = m_parse_tasks.value(item->parseTicket()))
                task->abort();
        beginRemoveRows({}, row, row);
        m_items.removeAt(row);
        endRemoveRows();
    }

    // Added: one insertion at the end.
    QList<std::shared_ptr<Resource>> added;
    // m_row_of_id still holds the ids from before the merge, which is how new ones are told apart.
    // The map yields them sorted by id, so new rows are appended in that order.
    for (auto it = fresh.begin(); it != fresh.end(); ++it)
        if (!m_row_of_id.contains(it.key()))
            added.append(it.value());
    if (!added.isEmpty()) {
        const int first = int(m_items.size());
        // The range is inclusive: three items added to a list of four become rows 4 to 6. An empty
        // range is not allowed, hence the check above.
        beginInsertRows({}, first, first + int(added.size()) - 1);
        for (const auto& item : added) {
            checkGameVersion(*item);
            m_items.append(item);
            resolveResource(item);
        }
        endInsertRows();
    }
    // Only now do the row numbers match m_items again; until this point, lookups by row index may
    // be stale, which find() allows for.
    rebuildRowIndex();
}

void ResourceFolderModel::resolveResource(const std::shared_ptr<Resource>& item)
{
    // An item is parsed once. A changed file arrives as a new item from the scan, which starts out
    // with neither mark.
    if (item->isParsePending() || item->isParsed())
        return;
    Task* created = createParseTask(*item);
    if (!created)
        return;
    Task::Ptr task(created);
    // The ticket names this one parse in m_parse_tasks, in the item and in the reported ends. It
    // is set on the item before the job is posted, so a fast parse cannot finish ahead of it.
    const int ticket = m_next_ticket.fetch_add(1);
    item->setParsePending(ticket);
    m_parse_tasks.insert(ticket, task);

    // Direct: the ends are recorded where the task ends and handed over in order.
    using Outcome = ParseQueue::Outcome;
    // Held weakly to avoid a cycle: the queue holds the job, the job the task, and the task's
    // connections these lambdas.
    std::weak_ptr<ParseQueue> queue = m_parse_queue;
    const auto reportAs = [queue, ticket, item](Outcome::Kind kind) {
        return [queue, ticket, item, kind] {
            if (auto alive = queue.lock())
                alive->report(ticket, item, kind);
        };
    };
    // There is no receiver object in these connections, so the lambdas run directly on the thread
    // that emits.
    connect(created, &Task::succeeded, reportAs(Outcome::Succeeded));
    connect(created, &Task::failed, reportAs(Outcome::Failed));
    connect(created, &Task::finished, reportAs(Outcome::Finished));
    // The job holds the task and the item until the parse is over.
    m_parse_queue->post([task, item] { task->run(); });
}

bool ResourceFolderModel::event(QEvent* event)
{
    // Other events must go on to the base class, or queued slots such as onUpdateSucceeded() would
    // no longer be called.
    if (event->type() != ParseQueue::deliveryEvent())
        return QAbstractListModel::event(event);
    deliverParseOutcomes();
    return true;
}

// Handles the reported ends in order, each task's result before its end, a
// few milliseconds or a few hundred at a time, so that the list paints and
// answers meanwhile.
void ResourceFolderModel::deliverParseOutcomes()
{
    using Outcome = ParseQueue::Outcome;
    constexpr qint64 sliceNs = 4'000'000;
    // A slice ends after 4 ms or 256 ends, whichever comes first. If 600 quick ends are waiting,
    // they take at least three events: 256, 256 and 88.
    constexpr int sliceOutcomes = 256;
    ParseQueue& queue = *m_parse_queue;
    queue.takeOutcomes();
    QElapsedTimer slice;
    slice.start();
    for (int handled = 0; !queue.taken.empty() && !m_destroying; ++handled) {
        // Checked before an end is taken off, so the rest stays in taken, in order, and the next
        // event resumes there.
        if (handled == sliceOutcomes || slice.nsecsElapsed() > sliceNs) {
            queue.deliverAgainLater();
            return;
        }
        const Outcome outcome = std::move(queue.taken.front());
        // Taken off before it is handled: the handlers emit signals, and a slot that runs a nested
        // event loop could enter this function again.
        queue.taken.pop_front();
        switch (outcome.kind) {
        case Outcome::Succeeded:
            onParseSucceeded(outcome.ticket, outcome.item->internal_id());
            break;
        case Outcome::Failed:
            onParseFailed(outcome.ticket, outcome.item->internal_id());
            break;
        case Outcome::Finished:
            // finished() is the last end of a task, so its ticket is still known when the success
            // or failure before it is handled. Removing it also drives hasOutstandingParseTasks(),
            // hence before the signal.
            m_parse_tasks.remove(outcome.ticket);
            emit parseFinished();
            break;
        }
    }
}

void ResourceFolderModel::onParseSucceeded(int ticket, const QString& resourceId)
{
    // A scan may have removed the row since the parse ended, so the id is looked up again and not
    // taken for granted.
    if (!m_parse_tasks.contains(ticket) || !m_row_of_id.contains(resourceId))
        return;
    announceRow(m_row_of_id.value(resourceId));
}

// An item that cannot be parsed loses its row, but its file stays on disk. The next scan that
// finds the file adds and parses it again.
void ResourceFolderModel::onParseFailed(int ticket, const QString& resourceId)
{
    if (!m_parse_tasks.contains(ticket) || !m_row_of_id.contains(resourceId))
        return;
    const int row = m_row_of_id.value(resourceId);
    beginRemoveRows({}, row, row);
    m_items.removeAt(row);
    // Rebuilt before endRemoveRows(), so that slots reacting to the removal already find the right
    // rows.
    rebuildRowIndex();
    endRemoveRows();
}

// The path is not used: a change in the folder or in its index leads to the same full scan.
void ResourceFolderModel::directoryChanged(const QString&)
{
    watchIndexFolderOnceItExists();
    update();
}

// The index folder is made by the first install that writes a record, after
// watching began: without a watch on it, records written after the files'
// own scan would show only at the next start.
void ResourceFolderModel::watchIndexFolderOnceItExists()
{
    const QString index = indexDir().absolutePath();
    // Adds nothing after stopWatching(), and nothing twice. The check for a directory matters
    // because a path that does not exist cannot be watched.
    if (m_watching && !m_watcher.directories().contains(index) && QFileInfo(index).isDir())
        m_watcher.addPath(index);
}

bool ResourceFolderModel::startWatching()
{
    return startWatching({indexDir().absolutePath(), m_folder.absolutePath()});
}

bool ResourceFolderModel::stopWatching()
{
    return stopWatching({indexDir().absolutePath(), m_folder.absolutePath()});
}

bool ResourceFolderModel::startWatching(const QStringList& paths)
{
    // Set ahead of the early return, so a call on a folder already watched still marks the next
    // scan, though it starts none itself.
    m_remove_orphans_next_scan = true;
    if (m_watching)
        return false;
    // A path that cannot be watched is only logged, and the call still returns true. An index
    // folder that does not exist yet is such a case; directoryChanged() adds it later.
    const QStringList failed = m_watcher.addPaths(paths);
    for (const QString& path : paths)
        qDebug() << (failed.contains(path) ? "Failed to start watching" : "Started watching") << path;
    update();
    m_watching = true;
    return true;
}

bool ResourceFolderModel::stopWatching(const QStringList& paths)
{
    if (!m_watching)
        return false;
    const QStringList failed = m_watcher.removePaths(paths);
    for (const QString& path : paths)
        qDebug() << (failed.contains(path) ? "Failed to stop watching" : "Stopped watching") << path;
    m_watching = false;
    return true;
}

// ---- display

bool ResourceFolderModel::validateIndex(const QModelIndex& index) const
{
    // Does not check which model the index belongs to. An index of the proxy has to be mapped to
    // the source first, or its row would name another item.
    return index.row() >= 0 && index.column() >= 0 && index.model() && index.row() < m_items.size();
}

int ResourceFolderModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    if (parent.row() >= 0 && parent.column() >= 0 && parent.model())
        return 0;
    return int(m_items.size());
}

int ResourceFolderModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_column_names.size());
}

QVariant ResourceFolderModel::data(const QModelIndex& index, int role) const
{
    if (!validateIndex(index))
        return {};
    const Resource& item = *m_items.at(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case 1:
            return item.name();
        case 2:
            return item.version();
        case 3:
            return item.dateTimeChanged();
        case 4:
            return item.providerName();
        case 5:
            return item.sizeText();
        case 6:
            return item.fileinfo().fileName();
        default:
            return {};
        }
    // Every column's tooltip shows the item's id; issues and link notes are added for the name
    // column only. All of it passes through plainTooltip(), as it contains text from files.
    case Qt::ToolTipRole: {
        QString tip = item.internal_id();
        if (column != 1)
            return plainTooltip(tip);
        if (globalFlag("ShowModIncompat"))
            for (const QString& issue : item.issueTexts())
                tip += QLatin1Char('\n') + issue;
        if (item.isSymlinkedWithin(instanceRootPath()))
            tip += tr("\nThis resource is symbolically linked from elsewhere. Editing it will also change the original."
                      "\nCanonical Path: %1")
                       .arg(item.fileinfo().canonicalFilePath());
        if (item.hasOtherHardLinks())
            tip += tr("\nThis resource is hard linked elsewhere. Editing it will also change the original.");
        return plainTooltip(tip);
    }
    case Qt::DecorationRole:
        // The value is a list of DecorationIcon, not a QIcon, so Qt's stock delegate cannot draw
        // it; the view needs a delegate that knows the type.
        if (column == 1)
            return QVariant::fromValue(statusIcons(index.row()));
        if (column == 2 && item.isUpdateLocked())
            return QIcon::fromTheme(QStringLiteral("status-locked"));
        return {};
    case Qt::BackgroundRole:
        return rowBackground(index.row());
    case Qt::SizeHintRole:
        if (column == 1 && m_show_images && supportsImages())
            return QSize(0, 38);
        return {};
    case Qt::CheckStateRole:
        if (column == 0)
            return item.enabled() ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::AccessibleTextRole:
        // The enable cell shows only its box; a screen reader needs what it enables.
        if (column == 0)
            return tr("Enable %1").arg(item.name());
        return {};
    default:
        return {};
    }
}

QList<DecorationIcon> ResourceFolderModel::statusIcons(int row) const
{
    QList<DecorationIcon> icons;
    const Resource* item = at(row);
    if (!item)
        return icons;
    if (globalFlag("ShowModIncompat") && item->hasIssues())
        icons.append({QIcon::fromTheme(QStringLiteral("status-bad")), QSize(16, 16)});
    if (item->isSymlinkedWithin(instanceRootPath()) || item->hasOtherHardLinks())
        icons.append({QIcon::fromTheme(QStringLiteral("status-linked")), QSize(16, 16)});
    return icons;
}

QBrush ResourceFolderModel::rowBackground(int row) const
{
    const Resource* item = at(row);
    if (item && globalFlag("ShowModIncompat") && item->hasIssues())
        return QBrush(QColor(255, 0, 0, 40));
    // Alpha 40 of 255 is about 16 percent, a tint that leaves the text readable; other rows get an
    // empty brush and keep the view's own background.
    return QBrush();
}

void ResourceFolderModel::setShowImages(bool show)
{
    if (m_show_images == show)
        return;
    m_show_images = show;
    // No dataChanged() is emitted, so a view has to listen to this signal to lay its rows out
    // anew.
    emit sizeHintChanged();
}

// The value passed in is ignored: a check-state edit flips the item, whatever state was asked for.
// False can also mean that the user is still being asked because the game runs.
bool ResourceFolderModel::setData(const QModelIndex& index, const QVariant&, int role)
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount(index.parent()))
        return false;
    if (role != Qt::CheckStateRole)
        return false;
    return setResourceEnabled({index}, EnableAction::TOGGLE);
}

QVariant ResourceFolderModel::headerData(int section, Qt::Orientation, int role) const
{
    if (section < 0 || section >= m_column_titles.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_column_titles.at(section);
    if (role == Qt::ToolTipRole) {
        static const char* const tips[] = {
            QT_TR_NOOP("Is the resource enabled?"),
            QT_TR_NOOP("The name of the resource."),
            QT_TR_NOOP("The version of the resource."),
            QT_TR_NOOP("The date and time this resource was last changed (or added)."),
            QT_TR_NOOP("The source provider of the resource."),
            QT_TR_NOOP("The size of the resource."),
            QT_TR_NOOP("The file name of the resource."),
        };
        // The titles may be more than seven in a subclass; this keeps its extra columns from
        // reading past the tips.
        if (section < 7)
            return tr(tips[section]);
    }
    return {};
}

Qt::ItemFlags ResourceFolderModel::flags(const QModelIndex& index) const
{
    // Drops are enabled for the invalid index too, so files can be dropped on the empty area below
    // the rows.
    Qt::ItemFlags flags = QAbstractListModel::flags(index) | Qt::ItemIsDropEnabled;
    if (index.isValid())
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QStringList ResourceFolderModel::mimeTypes() const
{
    return {QStringLiteral("text/uri-list")};
}

Qt::DropActions ResourceFolderModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

// Row and column are ignored, since a dropped file goes into the folder and not to a position.
// True means that the drop was taken up; files that stay out are reported later through
// installRefused().
bool ResourceFolderModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int, int, const QModelIndex&)
{
    if (action == Qt::IgnoreAction)
        return true;
    if (!data || !(supportedDropActions() & action) || !data->hasUrls())
        return false;
    QStringList paths;
    // Links to anything but local files are skipped without a message.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    installFiles(paths);
    return true;
}

// ---- lookups

Resource* ResourceFolderModel::at(qsizetype row) const
{
    return row >= 0 && row < m_items.size() ? m_items.at(row).get() : nullptr;
}

// The pointers are not owning. A later scan or failed parse may drop the items, so they must not
// be kept across a return to the event loop; find() gives a shared pointer for that.
QList<Resource*> ResourceFolderModel::allResources() const
{
    QList<Resource*> result;
    result.reserve(m_items.size());
    for (const auto& item : m_items)
        result.append(item.get());
    return result;
}

QList<Resource*> ResourceFolderModel::selectedResources(const QModelIndexList& indexes) const
{
    QList<Resource*> result;
    // A selection of whole rows holds one index per column, so three rows of seven columns come as
    // 21 indexes; taking column 0 only yields each item once.
    for (const QModelIndex& index : indexes)
        if (index.column() == 0 && validateIndex(index))
            result.append(m_items.at(index.row()).get());
    return result;
}

std::shared_ptr<Resource> ResourceFolderModel::find(const QString& id) const
{
    // The index is trusted only if the row it gives still carries this id. During a merge, slots
    // of the row signals may call this before the index is rebuilt, and then the linear search
    // below gives the answer.
    if (const auto row = m_row_of_id.constFind(id); row != m_row_of_id.cend() && *row >= 0 && *row < m_items.size() &&
                                                    m_items.at(*row)->internal_id() == id)
        return m_items.at(*row);
    for (const auto& item : m_items)
        if (item->internal_id() == id)
            return item;
    return nullptr;
}

bool ResourceFolderModel::ProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    const auto* model = qobject_cast<const ResourceFolderModel*>(sourceModel());
    // With any other source model nothing is filtered out.
    if (!model)
        return true;
    const Resource* item = model->at(sourceRow);
    return item && item->applyFilter(filterRegularExpression());
}

bool ResourceFolderModel::ProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const auto* model = qobject_cast<const ResourceFolderModel*>(sourceModel());
    if (model && left.isValid() && right.isValid() && left.column() == right.column()) {
        const Resource* a = model->at(left.row());
        const Resource* b = model->at(right.row());
        if (a && b) {
            const int c = a->compare(*b, model->columnSortKey(left.column()));
            // Items equal by the column's key fall through to the base class, which compares the
            // data of the sort role.
            if (c != 0)
                return c < 0;
        }
    }
    return QSortFilterProxyModel::lessThan(left, right);
}

QString ResourceFolderModel::plainTooltip(const QString& text)
{
    // Only text that Qt would take for markup is converted: a file named "<b>x</b>.jar" is escaped
    // and shown literally, while an ordinary name passes through unchanged.
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text) : text;
}
