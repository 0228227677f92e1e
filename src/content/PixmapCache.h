#pragma once

#include "core/Installable.h"

#include <QImage>
#include <QMutex>
#include <QObject>
#include <QPixmap>
#include <QPixmapCache>
#include <QTime>

#include <functional>

// How an item keeps its picture in the pixmap cache.
struct ImageCacheKey {
    QPixmapCache::Key key;
    // Once a picture was stored, a miss means the cache evicted it.
    bool stored_once = false;
};

// The one gateway to QPixmapCache, which works on the main thread only: the
// static functions run the slots of the installed cache there, directly or by
// a blocking call from another thread. With no cache installed, or once the
// application is ending or the cache went, they do nothing (find and insert
// fail), so items can be used where no application exists and pool work may
// outlive the application; they therefore ask installed(), never get().
class PixmapCache : public QObject, public Installable<PixmapCache> {
    Q_OBJECT
public:
    explicit PixmapCache(QObject* parent = nullptr);
    ~PixmapCache() override;

    static bool find(const QPixmapCache::Key& key, QPixmap* pixmap);
    static QPixmapCache::Key insert(const QPixmap& pixmap);
    static bool remove(const QPixmapCache::Key& key);
    static bool markCacheMissByEviciton();

    // The clock of the fast-miss rule; tests set a fixed time of day.
    void setClockForTests(QTime (*now)()) { m_now = now; }

private slots:
    int _cacheLimit();
    bool _clear();
    bool _find(const QString& key, QPixmap* pixmap);
    bool _find(const QPixmapCache::Key& key, QPixmap* pixmap);
    bool _insert(const QString& key, const QPixmap& pixmap);
    QPixmapCache::Key _insert(const QPixmap& pixmap);
    bool _remove(const QString& key);
    bool _remove(const QPixmapCache::Key& key);
    // Swaps the entry of a valid key for the pixmap; the key is written back.
    bool _replace(QPixmapCache::Key& key, const QPixmap& pixmap);
    bool _setCacheLimit(int n);
    bool _markCacheMissByEviciton();
    bool _setFastEvictionThreshold(int threshold);

private:
    friend class PixmapCacheTest;

    QTime m_last_eviction_miss;
    int m_fast_miss_count = 0;
    int m_fast_miss_threshold = 15;
    QTime (*m_now)() = &QTime::currentTime;
};

Q_DECLARE_METATYPE(QPixmapCache::Key)

// The store step every item follows: the old entry removed, the image fitted
// into 64 by 64 and cached. Returns the cached pixmap. The item's lock guards
// the key only: it is never held across the (possibly blocking) cache calls.
QPixmap storeItemImage(ImageCacheKey& cacheKey, QMutex& lock, const QImage& image);
// The item's cached picture, scaled to size (0 by 0: as cached); false on a miss.
// The key is read under the item's lock, the cache asked without it.
bool findItemImage(const ImageCacheKey& cacheKey, QMutex& lock, QSize size, Qt::AspectRatioMode mode, QPixmap* out);
// Whether a picture of the item was ever stored (a miss then means an eviction).
bool itemImageStoredOnce(const ImageCacheKey& cacheKey, QMutex& lock);
// After a store: false when the cache refused the picture, which the item then
// stops expecting (a later miss is no eviction and reloads nothing).
bool settleItemImage(ImageCacheKey& cacheKey, QMutex& lock);
// The item's picture at size; after an eviction the picture is reloaded once
// (logged with kind and name) and looked up again, a second miss gives a null
// pixmap. A picture never stored gives a null pixmap without a reload.
QPixmap serveItemImage(const ImageCacheKey& cacheKey, QMutex& lock, const char* kind, const QString& name, QSize size,
                       Qt::AspectRatioMode mode, const std::function<void()>& reload);
