#include "content/PixmapCache.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>

namespace {

Qt::ConnectionType callType()
{
    const QCoreApplication* app = QCoreApplication::instance();
    const bool onMainThread = !app || QThread::currentThread() == app->thread();
    return onMainThread ? Qt::DirectConnection : Qt::BlockingQueuedConnection;
}

}  // namespace

PixmapCache::PixmapCache(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<QPixmapCache::Key>();
}

bool PixmapCache::find(const QPixmapCache::Key& key, QPixmap* pixmap)
{
    bool found = false;
    if (PixmapCache* cache = installed())
        QMetaObject::invokeMethod(cache, "_find", callType(), Q_RETURN_ARG(bool, found),
                                  Q_ARG(const QPixmapCache::Key&, key), Q_ARG(QPixmap*, pixmap));
    return found;
}

QPixmapCache::Key PixmapCache::insert(const QPixmap& pixmap)
{
    QPixmapCache::Key key;
    if (PixmapCache* cache = installed())
        QMetaObject::invokeMethod(cache, "_insert", callType(), Q_RETURN_ARG(QPixmapCache::Key, key),
                                  Q_ARG(const QPixmap&, pixmap));
    return key;
}

bool PixmapCache::remove(const QPixmapCache::Key& key)
{
    bool removed = false;
    if (PixmapCache* cache = installed())
        QMetaObject::invokeMethod(cache, "_remove", callType(), Q_RETURN_ARG(bool, removed),
                                  Q_ARG(const QPixmapCache::Key&, key));
    return removed;
}

bool PixmapCache::markCacheMissByEviciton()
{
    bool raised = false;
    if (PixmapCache* cache = installed())
        QMetaObject::invokeMethod(cache, "_markCacheMissByEviciton", callType(), Q_RETURN_ARG(bool, raised));
    return raised;
}

bool PixmapCache::_find(const QPixmapCache::Key& key, QPixmap* pixmap)
{
    return QPixmapCache::find(key, pixmap);
}

QPixmapCache::Key PixmapCache::_insert(const QPixmap& pixmap)
{
    return QPixmapCache::insert(pixmap);
}

bool PixmapCache::_remove(const QPixmapCache::Key& key)
{
    QPixmapCache::remove(key);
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
