/*
 * Reads, changes and writes back one JSON file per instance, and reports a file that had to be
 * moved aside or skipped. The static FeatureStore methods do the file work and take no lock
 * themselves; the free functions that change a store go load, change, write under the one mutex of
 * storeLock(). Changes asked for later go into a queue that a single worker task empties, and each
 * of them then takes the same path as a direct change. A write or a move aside also drops the
 * cached parse, so that readCached() does not answer with the old content.
 */
#include "instances/FeatureStore.h"

#include "core/AnsweredPromise.h"
#include "core/AtomicSave.h"
#include "core/DataFileProblem.h"
#include "core/FileParseCache.h"
#include "core/FileSystem.h"
#include "core/KeptFiles.h"
#include "core/StaleTempFiles.h"
#include "core/WorkerPool.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QMutex>
#include <QPromise>
#include <QThreadPool>

#include <cerrno>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>

namespace {

constexpr QFileDevice::Permissions ownerReadWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Stores are a few kilobytes; histories make some larger.
constexpr qsizetype kCachedStoresBudget = qsizetype(32) << 20;

QString storeFolder(const QString& instanceRoot)
{
    return instanceRoot + QStringLiteral("/.quorvale");
}

}  // namespace

QString FeatureStore::filePath(const QString& instanceRoot)
{
    return storeFolder(instanceRoot) + QStringLiteral("/features.json");
}

// Only a missing file counts as an empty store. Each other failure is returned as an error,
// because a caller that took it for an empty store would write a nearly empty file over the
// player's data.
std::expected<QJsonObject, QString> FeatureStore::load(const QString& instanceRoot)
{
    const QString path = filePath(instanceRoot);
    FS::removeStaleTempFiles(path);
    // A regular file only, never blocking, and no further than the bound.
    const auto read = FS::readDataFile(path, maxFileSize);
    if (!read && read.error().kind == FS::ReadFailure::Missing)
        return QJsonObject();
    // The shift turns bytes into MiB for the message: 8388608 >> 20 is 8.
    if (!read && read.error().kind == FS::ReadFailure::TooLarge)
        return std::unexpected(QStringLiteral("%1 is too large: over %2 MiB").arg(path).arg(maxFileSize >> 20));
    if (!read)
        return std::unexpected(QStringLiteral("Cannot read %1").arg(read.error().message));
    const QByteArray& bytes = *read;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return std::unexpected(QStringLiteral("%1 is not valid JSON: %2").arg(path, error.errorString()));
    if (!document.isObject())
        return std::unexpected(QStringLiteral("%1 does not hold a JSON object").arg(path));
    return document.object();
}

QJsonObject FeatureStore::read(const QString& instanceRoot)
{
    return load(instanceRoot).value_or(QJsonObject());
}

// The parse goes through read(), so a store with a problem gives an empty object here too. The
// cache is shared by all instances, keyed by file path; the loader ignores the path it is handed,
// since read() builds the same one from the instance root.
QJsonObject FeatureStore::readCached(const QString& instanceRoot)
{
    static FileParseCache<QJsonObject> stores(kCachedStoresBudget);
    return stores.value(filePath(instanceRoot), [&instanceRoot](const QString&) { return read(instanceRoot); });
}

bool FeatureStore::write(const QString& instanceRoot, const QJsonObject& store, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // mkpath() returns only a bool, so the reason is taken from errno. Clearing it first keeps an
    // older, unrelated error out of the message; if it is still 0 afterwards, the text says
    // "unknown error".
    errno = 0;
    if (!QDir().mkpath(storeFolder(instanceRoot)))
        return fail(QStringLiteral("its folder cannot be made: %1")
                        .arg(errno ? QString::fromLocal8Bit(std::strerror(errno)) : QStringLiteral("unknown error")));
    const QByteArray data = QJsonDocument(store).toJson(QJsonDocument::Indented);
    // A file the next load would refuse is not written.
    if (data.size() > maxFileSize)
        return fail(QStringLiteral("it would be larger than %1 MiB").arg(maxFileSize >> 20));
    // The temporary file takes the final mode before any content reaches it.
    if (const auto saved = FS::saveFile(filePath(instanceRoot), data, { .permissions = ownerReadWrite }); !saved) {
        qWarning().noquote() << saved.error();
        return fail(saved.error());
    }
    // Dropped only after the save succeeded. The path must be built by filePath() here as in
    // readCached(), or the cache entry would not be found.
    FileParseCacheBase::forgetFile(filePath(instanceRoot));
    return true;
}

// QFile::rename does not replace an existing file, so a second call within the same second, which
// forms the same name, returns false. Callers then write nothing, and both the earlier kept file
// and the current store survive.
bool FeatureStore::keepAside(const QString& instanceRoot)
{
    const QString path = filePath(instanceRoot);
    const QString aside = path + QStringLiteral(".unreadable-") + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (!QFile::rename(path, aside))
        return false;
    FileParseCacheBase::forgetFile(path);
    qWarning().noquote() << "Kept the unreadable feature store aside as" << aside;
    KeptFiles::get()->add({ path, aside,
                        QObject::tr("This instance's store of launch history and notes could not be read; it was "
                                    "moved aside and a new one started.") });
    return true;
}

QString FeatureStore::timestamp()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

QJsonObject readFeatures(const QString& instanceRoot)
{
    return FeatureStore::read(instanceRoot);
}

namespace {

// Only the launch history leaves a store it cannot read alone: the player
// hears once that launches are not being recorded, and why.
enum class StoreFault : quint8 { Unreadable, Unwritable };

void tellSkippedStore(const QString& instanceRoot, const QString& problem, StoreFault fault)
{
    const QString consequence =
        fault == StoreFault::Unreadable
            ? QObject::tr("It was left as it is, and the launch history is not being kept in it until it can be read.")
            : QObject::tr("The launch history is not being kept until it can be written.");
    // The second field, which holds the new path in keepAside(), stays empty here because the file
    // was not moved.
    KeptFiles::report({ QFileInfo(FeatureStore::filePath(instanceRoot)).absoluteFilePath(), {},
                        problem + QLatin1Char(' ') + consequence });
}

// The store to change: the loaded one, an empty one in place of an unreadable
// store that was kept aside, or nothing when the rule says to leave it.
std::optional<QJsonObject> storeToChange(const QString& instanceRoot, const QString& what, UnreadableStore rule)
{
    // Runs under storeLock(), taken by changeStore(), so the object returned here is still current
    // when it is written back.
    auto store = FeatureStore::load(instanceRoot);
    if (store)
        return *store;
    if (rule == UnreadableStore::Skip) {
        qWarning().noquote() << QStringLiteral("Not recording %1, leaving the feature store as it is:").arg(what)
                             << store.error();
        tellSkippedStore(instanceRoot, FS::jsonObjectFileProblem(FeatureStore::filePath(instanceRoot), FeatureStore::maxFileSize),
                         StoreFault::Unreadable);
        return std::nullopt;
    }
    // If the file cannot be moved aside it is still in place, and a write would destroy it, so the
    // change is given up.
    if (!FeatureStore::keepAside(instanceRoot))
        return std::nullopt;
    return QJsonObject();
}

// Held by every change of any store from its read to its write.
QMutex& storeLock()
{
    static QMutex lock;
    return lock;
}

// The changes asked to run later, one at a time in the order asked, by one
// task of the worker pool at a time.
struct LaterChanges {
    QMutex lock;
    std::deque<std::function<void()>> queue;  // under lock
    // True from the moment a drain task is asked for until that task finds the queue empty.
    bool draining = false;  // under lock
};

LaterChanges& laterChanges()
{
    static LaterChanges changes;
    return changes;
}

// Runs on the worker pool and takes one change at a time until none is left.
void drainLaterChanges()
{
    LaterChanges& changes = laterChanges();
    for (;;) {
        std::function<void()> change;
        {
            QMutexLocker locker(&changes.lock);
            // The emptiness check and the clearing of draining share one lock. A change queued
            // before it is still picked up here; one queued after it sees false and starts a new
            // task, so none is left lying in the queue.
            if (changes.queue.empty()) {
                changes.draining = false;
                return;
            }
            change = std::move(changes.queue.front());
            changes.queue.pop_front();
        }
        // Called without the queue lock, so that changeStoreLater() and featureUpdatesPending() do
        // not have to wait for the disk.
        change();
    }
}

}  // namespace

bool writeFeatures(const QString& instanceRoot, const QJsonObject& store)
{
    QMutexLocker locker(&storeLock());
    // The loaded object is dropped; the load only tells whether the present file may be
    // overwritten. A missing file loads as empty and so goes straight to the write.
    if (!FeatureStore::load(instanceRoot) && !FeatureStore::keepAside(instanceRoot))
        return false;
    return FeatureStore::write(instanceRoot, store);
}

namespace {

// updateFeatures; what names the change in the log when it is not made.
bool changeStore(const QString& instanceRoot, const QString& what, const std::function<void(QJsonObject&)>& change,
                 UnreadableStore rule)
{
    QMutexLocker locker(&storeLock());
    std::optional<QJsonObject> store = storeToChange(instanceRoot, what, rule);
    if (!store)
        return false;
    change(*store);
    QString error;
    const bool written = FeatureStore::write(instanceRoot, *store, &error);
    // An unreadable store was already reported by storeToChange(), so this tells only of a failed
    // write. Under KeepAside the caller learns of it from the result alone.
    if (!written && rule == UnreadableStore::Skip)
        tellSkippedStore(instanceRoot, QObject::tr("It could not be written (%1).").arg(error), StoreFault::Unwritable);
    return written;
}

void changeStoreLater(const QString& instanceRoot, const QString& what, std::function<void(QJsonObject&)> change,
                      QObject* context, std::function<void(bool)> done, UnreadableStore rule)
{
    auto promise = answeredPromise(context, std::move(done));
    LaterChanges& changes = laterChanges();
    {
        QMutexLocker locker(&changes.lock);
        // The job runs after this function has returned, so it holds its own copies of the strings
        // and the callback. The promise is answered after the write, with its result.
        changes.queue.push_back([instanceRoot, what, change = std::move(change), rule, promise] {
            promise->addResult(changeStore(instanceRoot, what, change, rule));
            promise->finish();
        });
        // A drain task is active and will reach the new entry, so a second one is not started; two
        // would break the order of the changes.
        if (changes.draining)
            return;
        changes.draining = true;
    }
    workerPool()->start(&drainLaterChanges);
}

}  // namespace

bool updateFeatures(const QString& instanceRoot, const std::function<void(QJsonObject&)>& change, UnreadableStore rule)
{
    return changeStore(instanceRoot, QStringLiteral("the change"), change, rule);
}

void updateFeaturesLater(const QString& instanceRoot, std::function<void(QJsonObject&)> change, QObject* context,
                         std::function<void(bool)> done, UnreadableStore rule)
{
    changeStoreLater(instanceRoot, QStringLiteral("the change"), std::move(change), context, std::move(done), rule);
}

// Both parts count: while the last change is being written the queue is already empty, but
// draining is still true.
bool featureUpdatesPending()
{
    LaterChanges& changes = laterChanges();
    QMutexLocker locker(&changes.lock);
    return changes.draining || !changes.queue.empty();
}

bool appendFeatureHistory(const QString& instanceRoot, const QString& key, QJsonObject entry, UnreadableStore rule)
{
    // Stamped before the wait for the lock, and in place of any "time" the caller had set.
    // appendEntries() then finds the key and leaves it alone.
    entry.insert(QStringLiteral("time"), FeatureStore::timestamp());
    return appendFeatureHistoryEntries(instanceRoot, key, { entry }, rule);
}

namespace {

void appendEntries(QJsonObject& store, const QString& key, const QList<QJsonObject>& entries)
{
    // A missing key, or a value that is not an array, gives an empty array, so the history starts
    // afresh. toArray() returns a copy, which is why the result is inserted again at the end.
    QJsonArray history = store.value(key).toArray();
    const QString now = FeatureStore::timestamp();
    for (QJsonObject entry : entries) {
        if (!entry.contains(QLatin1String("time")))
            entry.insert(QStringLiteral("time"), now);
        history.append(entry);
    }
    // The oldest entries are at the front: with 499 stored and 3 appended there are 502, so the
    // first 2 go and 500 remain.
    while (history.size() > FeatureStore::historyLimit)
        history.removeFirst();
    store.insert(key, history);
}

}  // namespace

bool appendFeatureHistoryEntries(const QString& instanceRoot, const QString& key, const QList<QJsonObject>& entries,
                                 UnreadableStore rule)
{
    return changeStore(
        instanceRoot, key + QStringLiteral(" entry"),
        [&key, &entries](QJsonObject& store) { appendEntries(store, key, entries); }, rule);
}

void appendFeatureHistoryLater(const QString& instanceRoot, const QString& key, QJsonObject entry, QObject* context,
                               std::function<void(bool)> done, UnreadableStore rule)
{
    // Stamped when asked, so the entry tells when the event happened and not when the queue got to
    // it.
    entry.insert(QStringLiteral("time"), FeatureStore::timestamp());
    changeStoreLater(
        instanceRoot, key + QStringLiteral(" entry"),
        [key, entry](QJsonObject& store) { appendEntries(store, key, { entry }); }, context, std::move(done), rule);
}
