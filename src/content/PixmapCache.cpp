#include "content/PixmapCache.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMutexLocker>
#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <memory>
#include <optional>

namespace {

// Guards the step from reading the installed cache to posting a call to it,
// so a worker never posts to a cache being destroyed.
QMutex s_gateLock;
// Set when the application starts to end: its main thread no longer answers,
// so a worker waiting for it gives up.
std::atomic<bool> s_closing{ false };

void markClosing()
{
    s_closing.store(true, std::memory_order_release);
}

template <class R>
struct Reply {
    QSemaphore done;
    R value{};
};

// Releases the waiter once, when the posted call ran or was dropped unrun
// (the cache destroyed with the call still queued).
template <class R>
struct ReplyGuard {
    std::shared_ptr<Reply<R>> reply;
    ~ReplyGuard() { reply->done.release(); }
};

// Runs work on the installed cache's thread: directly when that is this
// thread, otherwise posted there while this thread waits. Gives fallback
// when no cache is installed, when the application is gone or ending, or
// when the cache goes before it ran the call.
template <class R>
R callCache(std::function<R(PixmapCache&)> work, R fallback)
{
    std::shared_ptr<Reply<R>> reply;
    {
        QMutexLocker locker(&s_gateLock);
        PixmapCache* cache = PixmapCache::installed();
        if (!cache)
            return fallback;
        if (cache->thread() == QThread::currentThread()) {
            // Only this thread may destroy the cache, so it stays while work runs.
            locker.unlock();
            return work(*cache);
        }
        if (s_closing.load(std::memory_order_acquire) || !QCoreApplication::instance())
            return fallback;
        reply = std::make_shared<Reply<R>>();
        auto guard = std::make_shared<ReplyGuard<R>>();
        guard->reply = reply;
        QMetaObject::invokeMethod(
            cache, [cache, guard, work = std::move(work)] { guard->reply->value = work(*cache); },
            Qt::QueuedConnection);
    }
    while (!reply->done.tryAcquire(1, 20)) {
        if (s_closing.load(std::memory_order_acquire))
            return fallback;
    }
    return reply->value;
}

}  // namespace

PixmapCache::PixmapCache(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<QPixmapCache::Key>();
    s_closing.store(false, std::memory_order_release);
    // Post routines run as the application object starts to go, before it
    // waits for the global pool; the parse pool outlives it.
    qRemovePostRoutine(&markClosing);
    qAddPostRoutine(&markClosing);
}

PixmapCache::~PixmapCache()
{
    QMutexLocker locker(&s_gateLock);
    if (installed() == this)
        install(nullptr);
}

bool PixmapCache::find(const QPixmapCache::Key& key, QPixmap* pixmap)
{
    const std::optional<QPixmap> found = callCache<std::optional<QPixmap>>(
        [key](PixmapCache& cache) -> std::optional<QPixmap> {
            QPixmap out;
            if (!cache._find(key, &out))
                return std::nullopt;
            return out;
        },
        std::nullopt);
    if (!found)
        return false;
    *pixmap = *found;
    return true;
}

QPixmapCache::Key PixmapCache::insert(const QPixmap& pixmap)
{
    return callCache<QPixmapCache::Key>([pixmap](PixmapCache& cache) { return cache._insert(pixmap); }, {});
}

bool PixmapCache::remove(const QPixmapCache::Key& key)
{
    return callCache<bool>([key](PixmapCache& cache) { return cache._remove(key); }, false);
}

bool PixmapCache::markCacheMissByEviciton()
{
    return callCache<bool>([](PixmapCache& cache) { return cache._markCacheMissByEviciton(); }, false);
}

int PixmapCache::_cacheLimit()
{
    return QPixmapCache::cacheLimit();
}

bool PixmapCache::_clear()
{
    QPixmapCache::clear();
    return true;
}

bool PixmapCache::_find(const QString& key, QPixmap* pixmap)
{
    return QPixmapCache::find(key, pixmap);
}

bool PixmapCache::_find(const QPixmapCache::Key& key, QPixmap* pixmap)
{
    return QPixmapCache::find(key, pixmap);
}

bool PixmapCache::_insert(const QString& key, const QPixmap& pixmap)
{
    return QPixmapCache::insert(key, pixmap);
}

QPixmapCache::Key PixmapCache::_insert(const QPixmap& pixmap)
{
    return QPixmapCache::insert(pixmap);
}

bool PixmapCache::_remove(const QString& key)
{
    QPixmapCache::remove(key);
    return true;
}

bool PixmapCache::_remove(const QPixmapCache::Key& key)
{
    QPixmapCache::remove(key);
    return true;
}

bool PixmapCache::_replace(QPixmapCache::Key& key, const QPixmap& pixmap)
{
    if (!key.isValid())
        return false;
    remove(key);
    key = insert(pixmap);
    return key.isValid();
}

bool PixmapCache::_setCacheLimit(int n)
{
    QPixmapCache::setCacheLimit(n);
    return true;
}

bool PixmapCache::_markCacheMissByEviciton()
{
    const QTime now = m_now();
    if (m_last_eviction_miss.isValid()) {
        if (m_last_eviction_miss.msecsTo(now) > 999)
            m_fast_miss_count = 0;
        else
            m_fast_miss_count += 1;
    }
    m_last_eviction_miss = now;

    if (m_fast_miss_count < m_fast_miss_threshold)
        return false;

    qint64 newLimit = qint64(QPixmapCache::cacheLimit()) + 10240;
    if (newLimit > 536870910) {
        qDebug() << m_fast_miss_count
                 << "pixmap cache misses by eviction happened too fast, doing nothing as the cache size reached it's limit";
        newLimit = 536870911;
    } else {
        qDebug() << m_fast_miss_count << "pixmap cache misses by eviction happened too fast, increasing cache size to"
                 << newLimit;
    }
    QPixmapCache::setCacheLimit(int(newLimit));
    m_fast_miss_count = 0;
    return true;
}

bool PixmapCache::_setFastEvictionThreshold(int threshold)
{
    m_fast_miss_threshold = threshold;
    return true;
}

QPixmap storeItemImage(ImageCacheKey& cacheKey, QMutex& lock, const QImage& image)
{
    const QPixmap pixmap = QPixmap::fromImage(image.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    QPixmapCache::Key old;
    {
        QMutexLocker locker(&lock);
        old = cacheKey.key;
    }
    if (old.isValid())
        PixmapCache::remove(old);
    const QPixmapCache::Key key = PixmapCache::insert(pixmap);
    QMutexLocker locker(&lock);
    cacheKey.key = key;
    cacheKey.stored_once = true;
    return pixmap;
}

bool itemImageStoredOnce(const ImageCacheKey& cacheKey, QMutex& lock)
{
    QMutexLocker locker(&lock);
    return cacheKey.stored_once;
}

bool findItemImage(const ImageCacheKey& cacheKey, QMutex& lock, QSize size, Qt::AspectRatioMode mode, QPixmap* out)
{
    QPixmapCache::Key key;
    {
        QMutexLocker locker(&lock);
        key = cacheKey.key;
    }
    QPixmap cached;
    if (!PixmapCache::find(key, &cached))
        return false;
    *out = size.width() == 0 && size.height() == 0 ? cached : cached.scaled(size, mode, Qt::SmoothTransformation);
    return true;
}

bool settleItemImage(ImageCacheKey& cacheKey, QMutex& lock)
{
    QMutexLocker locker(&lock);
    if (cacheKey.key.isValid())
        return true;
    cacheKey.stored_once = false;
    return false;
}

QPixmap serveItemImage(const ImageCacheKey& cacheKey, QMutex& lock, const char* kind, const QString& name, QSize size,
                       Qt::AspectRatioMode mode, const std::function<void()>& reload)
{
    QPixmap pixmap;
    if (findItemImage(cacheKey, lock, size, mode, &pixmap) || !itemImageStoredOnce(cacheKey, lock))
        return pixmap;
    qDebug() << kind << name << "Had it's image evicted from the cache. reloading...";
    PixmapCache::markCacheMissByEviciton();
    reload();
    if (!findItemImage(cacheKey, lock, size, mode, &pixmap))
        return {};
    return pixmap;
}
