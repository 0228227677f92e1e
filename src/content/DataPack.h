#pragma once

#include "content/PixmapCache.h"
#include "content/Resource.h"

#include <QMutex>
#include <QPixmap>
#include <QString>

#include <utility>

class QImage;

// A data pack: a zip or folder with pack.mcmeta (and pack.png). The parse task
// fills it through the setters, each under the pack's own lock.
class DataPack : public Resource {
public:
    using Format = std::pair<int, int>;  // major, minor

    DataPack() = default;
    explicit DataPack(const QFileInfo& file) : Resource(file) {}

    // A pack format, or else both bounds of a supported range.
    bool valid() const override;

    int packFormat() const;
    Format minFormat() const;
    Format maxFormat() const;
    // HTML made from the pack's text component; outside text is escaped.
    QString description() const;

    void setPackFormat(int packFormat, Format minFormat, Format maxFormat);
    void setDescription(const QString& description);
    void setImage(const QImage& image);
    // The icon from the cache, read again from the pack after an eviction.
    QPixmap image(QSize size, Qt::AspectRatioMode mode = Qt::KeepAspectRatio);

protected:
    mutable QMutex m_data_lock;
    int m_pack_format = 0;
    Format m_min_format{0, 0};
    Format m_max_format{0, 0};
    QString m_description;
    ImageCacheKey m_pack_image_cache_key;
};
