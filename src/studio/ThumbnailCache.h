#pragma once

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QThreadPool>

#include <optional>

namespace Quorvale::Studio {

// Thumbnails decoded on worker threads and kept per file and modification
// time, so a refill of the same folder decodes nothing again.
class ThumbnailCache : public QObject {
    Q_OBJECT
public:
    explicit ThumbnailCache(const QSize& size, QObject* parent = nullptr);
    // Drops what is queued; the decodes already running end on their own.
    ~ThumbnailCache() override;

    // The thumbnail of the file as it is now. Empty while it is unknown; a
    // decode then starts (once) and ready() follows. An unreadable file gives
    // a null image.
    std::optional<QImage> thumbnail(const QFileInfo& file);

    int pendingCountForTests() const { return m_pending; }

signals:
    void ready(const QString& path, const QImage& image);

private:
    struct Entry {
        QDateTime modified;
        QImage image;
        bool decoded = false;
    };

    QSize m_size;
    QHash<QString, Entry> m_entries;
    // Let go of on a worker: its decodes hold only a path and a size.
    QThreadPool* m_pool;
    int m_pending = 0;
};

}  // namespace Quorvale::Studio
