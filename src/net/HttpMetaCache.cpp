/*
 * Keeps an index of cached files, grouped by base folder and keyed by relative path, and decides
 * whether a file on disk may be reused. A caller asks resolveEntry; a stale answer means download,
 * after which the filled entry, no longer stale, goes to updateEntry. Changes restart a timer
 * whose save turns the index into JSON on this object's thread and writes it on a worker, while
 * SaveNow writes at once. Bases must be added before Load, which drops entries of bases it does
 * not know.
 */
#include "net/HttpMetaCache.h"

#include "core/FileSystem.h"
#include "core/Json.h"
#include "net/NetLogging.h"
#include "core/WorkerPool.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFutureWatcher>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

QString MetaEntry::getFullPath() const
{
    if (basePath.isEmpty())
        return relativePath;
    auto joined = FS::safeCombinePath(basePath, relativePath);
    return joined ? *joined : QString();
}

namespace {
bool onGuiThread()
{
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}
}  // namespace

HttpMetaCache::HttpMetaCache(QString indexPath) : m_indexPath(std::move(indexPath)), m_saveTimer(new QTimer(this))
{
    m_saveTimer->setObjectName(QStringLiteral("saveTimer"));
    m_saveTimer->setSingleShot(true);
    m_saveTimer->setTimerType(Qt::VeryCoarseTimer);
    m_saveTimer->setInterval(30000);
    // The timer is single-shot, so nothing is saved until scheduleSave starts it.
    connect(m_saveTimer, &QTimer::timeout, this, &HttpMetaCache::saveInBackground);
}

HttpMetaCache::~HttpMetaCache()
{
    m_saveTimer->stop();
    // Writes changes still waiting for the timer, and waits for a worker's write before the
    // members go away.
    SaveNow();
}

void HttpMetaCache::saveInBackground()
{
    // A null path keeps the index in memory only; Load and SaveNow return early on the same test.
    if (m_indexPath.isNull())
        return;
    if (m_write.isRunning()) {
        m_saveAgain = true;  // the later text is written once this write ends
        return;
    }
    m_saveAgain = false;
    // The text is built before the worker starts, because entries are shared and may change
    // meanwhile; the worker sees only its own copy.
    const QJsonObject root = indexJson();
    m_write = QtConcurrent::run(workerPool(), [root, path = m_indexPath] {
        if (auto written = writeJsonFile(root, path); !written)
            qCWarning(taskHttpMetaCacheLogC) << "Error writing cache:" << written.error();
    });
    auto* watcher = new QFutureWatcher<void>(this);
    // Connected before setFuture so that a write that ends at once is still noticed. The slot runs
    // on this object's thread, so m_saveAgain needs no lock.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        if (m_saveAgain)
            saveInBackground();
    });
    watcher->setFuture(m_write);
}

void HttpMetaCache::addBase(const QString& base, const QString& folder)
{
    // The first folder given for a base wins; adding the base again changes neither its folder nor
    // its entries.
    if (m_bases.contains(base))
        return;
    m_bases.insert(base, BaseRecord{ folder, {} });
}

QString HttpMetaCache::getBasePath(const QString& base) const
{
    auto it = m_bases.constFind(base);
    return it == m_bases.cend() ? QString() : it->folder;
}

MetaEntryPtr HttpMetaCache::getEntry(const QString& base, const QString& relativePath) const
{
    auto it = m_bases.constFind(base);
    if (it == m_bases.cend())
        return nullptr;
    // A path with no record gives a null pointer, the same answer as an unknown base.
    return it->entries.value(relativePath);
}

// The new entry is not put into the index. It gets there only through updateEntry, once the caller
// has filled it in and cleared the stale flag.
MetaEntryPtr HttpMetaCache::staleEntry(const QString& base, const QString& relativePath) const
{
    auto entry = std::make_shared<MetaEntry>();
    entry->baseId = base;
    entry->relativePath = relativePath;
    entry->basePath = getBasePath(base);
    entry->stale = true;
    return entry;
}

void HttpMetaCache::removeEntry(const QString& base, const QString& relativePath)
{
    auto it = m_bases.find(base);
    if (it != m_bases.end())
        it->entries.remove(relativePath);
}

// Tests run from cheap to costly: path, record, file, ETag, content, age. The first to fail
// returns a stale entry, and most also drop the record. The cleaned path, not resourcePath, is the
// key in the index.
MetaEntryPtr HttpMetaCache::resolveEntry(const QString& base, const QString& resourcePath, const QString& expectedETag)
{
    const QString path = FS::removeInvalidPathChars(resourcePath, QLatin1Char('-'));

    // A path that leaves the base folder is never read or written.
    if (m_bases.contains(base) && !FS::safeCombinePath(getBasePath(base), path)) {
        qCWarning(taskNetLogC) << "[HttpMetaCache]" << "Refusing cache path outside its folder:" << path;
        removeEntry(base, path);
        return staleEntry(base, path);
    }

    auto entry = getEntry(base, path);
    if (!entry)
        return staleEntry(base, path);

    const QString realPath = FS::combinePath(getBasePath(base), path);
    const QFileInfo info(realPath);
    if (!info.isFile() || !info.isReadable()) {
        removeEntry(base, path);
        return staleEntry(base, path);
    }

    // An empty expectedETag skips this test, so the recorded tag is then not compared with
    // anything.
    if (!expectedETag.isEmpty() && expectedETag != entry->etag) {
        removeEntry(base, path);
        return staleEntry(base, path);
    }

    const qint64 fileTime = info.fileTime(QFileDevice::FileModificationTime).toUTC().toMSecsSinceEpoch();
    // A different time does not prove different content, so the MD5 decides. On the GUI thread, or
    // when the file cannot be opened, the record stays in the index, and a later call on another
    // thread can still confirm it.
    if (fileTime != entry->localChangedTimestamp) {
        // Re-hashing a changed file is disk work of unknown size: the GUI thread
        // does not do it and downloads the file again instead.
        if (onGuiThread())
            return staleEntry(base, path);
        QFile input(realPath);
        if (!input.open(QIODevice::ReadOnly)) {
            qWarning() << "Failed to open file" << realPath << "for reading:" << input.errorString();
            return staleEntry(base, path);
        }
        QCryptographicHash md5(QCryptographicHash::Md5);
        md5.addData(&input);
        if (QString::fromLatin1(md5.result().toHex()) == entry->md5sum) {
            // Taking over the new time spares the next call the hashing.
            entry->localChangedTimestamp = fileTime;
            scheduleSave();
        } else {
            removeEntry(base, path);
            return staleEntry(base, path);
        }
    }

    if (!entry->eternal) {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const qint64 fileAge = now - fileTime / 1000;
        // Age counts from the file's modification time. With maxAge 3600 and currentAge 600, a
        // file 1000 s old passes (600 < 2600), while one 3000 s old does not (600 < 600 is false).
        if (!(entry->currentAge < entry->maxAge - fileAge)) {
            qCWarning(taskNetLogC) << "[HttpMetaCache]" << "Removing cache entry because of old age!";
            removeEntry(base, path);
            return staleEntry(base, path);
        }
    }

    // The base path is not stored in the index file, so a loaded entry gets it here.
    entry->basePath = getBasePath(base);
    return entry;
}

// Stores the caller's own object, not a copy, so later changes to it show in the index. It
// replaces any record at the same path. False means that nothing was stored.
bool HttpMetaCache::updateEntry(MetaEntryPtr entry)
{
    if (!entry)
        return false;
    auto it = m_bases.find(entry->baseId);
    if (it == m_bases.end()) {
        qCCritical(taskHttpMetaCacheLogC) << "Cannot add entry with unknown base:" << entry->baseId;
        return false;
    }
    if (entry->stale) {
        qCCritical(taskHttpMetaCacheLogC) << "Cannot add stale entry:" << entry->getFullPath();
        return false;
    }
    if (!FS::safeCombinePath(it->folder, entry->relativePath)) {
        qCCritical(taskHttpMetaCacheLogC) << "Cannot add entry outside its folder:" << entry->relativePath;
        return false;
    }
    it->entries.insert(entry->relativePath, entry);
    scheduleSave();
    return true;
}

bool HttpMetaCache::evictEntry(MetaEntryPtr entry)
{
    if (!entry)
        return false;
    // Only the flag is set: the file and the record stay, and resolveEntry may still hand out this
    // entry, marked stale. The next save leaves it out.
    entry->stale = true;
    scheduleSave();
    return true;
}

bool HttpMetaCache::evictAll()
{
    bool ok = true;
    const QStringList names = m_bases.keys();
    for (const QString& name : names) {
        auto& base = m_bases[name];
        qCDebug(taskHttpMetaCacheLogC) << "Evicting base" << name;
        for (const auto& entry : std::as_const(base.entries)) {
            if (!entry) {
                qCWarning(taskHttpMetaCacheLogC) << "Unexpected missing cache entry";
                continue;
            }
            // Callers may still hold these entries, so each is marked stale before the map lets go
            // of it.
            evictEntry(entry);
        }
        base.entries.clear();
        // clearFolder stands before "&& ok" so that a failure in one base does not keep later
        // folders from being cleared.
        ok = FS::clearFolder(base.folder) && ok;
    }
    return ok;
}

// Adds the stored entries to the index, replacing those at the same path. A file that is
// unreadable, malformed or of another version leaves the index as it was.
void HttpMetaCache::Load()
{
    if (m_indexPath.isNull())
        return;
    // A regular file only, never blocking, within the data file bound.
    const auto bytes = FS::read(m_indexPath);
    if (!bytes)
        return;
    auto root = parseJsonObject(*bytes, QStringLiteral("HttpMetaCache"));
    if (!root) {
        qCritical() << root.error();
        return;
    }
    const QJsonValue version = root->value("version");
    if (!version.isString() || version.toString() != QLatin1String("1"))
        return;

    for (const QJsonValue& element : root->value("entries").toArray()) {
        const QJsonObject obj = element.toObject();
        const QString baseName = obj.value("base").toString();
        auto it = m_bases.find(baseName);
        if (it == m_bases.end())
            continue;
        auto entry = std::make_shared<MetaEntry>();
        entry->baseId = baseName;
        entry->relativePath = obj.value("path").toString();
        // The index file could name any path, so it must pass the same folder test as in
        // updateEntry.
        if (!FS::safeCombinePath(it->folder, entry->relativePath))
            continue;
        entry->md5sum = obj.value("md5sum").toString();
        entry->etag = obj.value("etag").toString();
        // JSON numbers are doubles, exact up to 2^53, which is far above a present-day time in
        // milliseconds (about 1.7e12).
        entry->localChangedTimestamp = qint64(obj.value("last_changed_timestamp").toDouble());
        entry->remoteChangedTimestamp = obj.value("remote_changed_timestamp").toString();
        entry->eternal = obj.value("eternal").toBool(false);
        if (!entry->eternal) {
            entry->currentAge = qint64(obj.value("current_age").toDouble());
            entry->maxAge = qint64(obj.value("max_age").toDouble());
        }
        // Entries start out stale, and indexJson would leave them out of the next save without
        // this.
        entry->stale = false;
        it->entries.insert(entry->relativePath, entry);
    }
}

// Each call starts the 30 s anew, so changes 20 s apart keep putting the save off until 30 s pass
// without one.
void HttpMetaCache::scheduleSave()
{
    m_saveTimer->stop();
    m_saveTimer->start(30000);
}

void HttpMetaCache::SaveNow()
{
    if (m_indexPath.isNull())
        return;
    // A write of the timer's still under way must not land after this one.
    m_write.waitForFinished();
    // The text written below already holds the latest changes, so the finished worker's watcher
    // need not start another save.
    m_saveAgain = false;
    if (auto written = writeJsonFile(indexJson(), m_indexPath); !written)
        qCWarning(taskHttpMetaCacheLogC) << "Error writing cache:" << written.error();
}

QJsonObject HttpMetaCache::indexJson() const
{
    qCDebug(taskHttpMetaCacheLogC) << "Saving metacache with" << m_bases.size() << "entries";
    QJsonArray entries;
    for (auto base = m_bases.cbegin(); base != m_bases.cend(); ++base) {
        for (const auto& entry : base->entries) {
            // A stale entry vouches for no usable file, so it must not come back as valid after a
            // restart.
            if (!entry || entry->stale)
                continue;
            QJsonObject obj;
            // Empty strings are left out; Load reads a missing key back as an empty string.
            writeStringIfNotEmpty(obj, "base", entry->baseId);
            writeStringIfNotEmpty(obj, "path", entry->relativePath);
            writeStringIfNotEmpty(obj, "md5sum", entry->md5sum);
            writeStringIfNotEmpty(obj, "etag", entry->etag);
            obj.insert("last_changed_timestamp", double(entry->localChangedTimestamp));
            writeStringIfNotEmpty(obj, "remote_changed_timestamp", entry->remoteChangedTimestamp);
            if (entry->eternal) {
                obj.insert("eternal", true);
            } else {
                obj.insert("current_age", double(entry->currentAge));
                obj.insert("max_age", double(entry->maxAge));
            }
            entries.append(obj);
        }
    }
    QJsonObject root;
    // Load accepts only this exact string; a number 1 would be refused.
    root.insert("version", QStringLiteral("1"));
    root.insert("entries", entries);
    return root;
}
