#include "studio/ThumbnailCache.h"

#include "core/WorkerPool.h"

#include <QFutureWatcher>
#include <QImageReader>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

namespace Quorvale::Studio {

ThumbnailCache::ThumbnailCache(const QSize& size, QObject* parent)
    : QObject(parent)
    , m_size(size)
    , m_pool(new QThreadPool)
{
    // Half the cores at low priority: the GUI thread keeps its share while
    // a folder of full-size pictures is decoded.
    m_pool->setMaxThreadCount(qMax(1, QThread::idealThreadCount() / 2));
    m_pool->setThreadPriority(QThread::LowPriority);
}

ThumbnailCache::~ThumbnailCache()
{
    releasePoolLater(m_pool);
}

std::optional<QImage> ThumbnailCache::thumbnail(const QFileInfo& file)
{
    const QString path = file.absoluteFilePath();
    const QDateTime modified = file.lastModified();
    auto found = m_entries.find(path);
    if (found != m_entries.end() && found->modified == modified)
        return found->decoded ? std::optional<QImage>(found->image) : std::nullopt;

    m_entries.insert(path, Entry{ modified, {}, false });
    ++m_pending;
    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, path, modified] {
        watcher->deleteLater();
        --m_pending;
        if (watcher->isCanceled())
            return;
        const QImage image = watcher->result();
        auto entry = m_entries.find(path);
        // A newer version of the file asked in the meantime owns the entry.
        if (entry == m_entries.end() || entry->modified != modified)
            return;
        entry->image = image;
        entry->decoded = true;
        emit ready(path, image);
    });
    watcher->setFuture(QtConcurrent::run(m_pool, [path, size = m_size] {
        // Decoded straight at thumbnail size where the format allows it.
        QImageReader reader(path);
        reader.setScaledSize(size);
        return reader.read();
    }));
    return std::nullopt;
}

}  // namespace Quorvale::Studio
