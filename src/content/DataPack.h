#pragma once

#include "content/PackFormatTable.h"
#include "content/PixmapCache.h"
#include "content/Resource.h"

#include <QMutex>
#include <QPixmap>
#include <QString>

#include <utility>

class QImage;

// A data pack: a zip or folder with pack.mcmeta (and pack.png). The parse task
// fills it through the setters on the model's parse thread; every field it
// writes is read under the same lock.
class DataPack : public Resource {
public:
    using Format = std::pair<int, int>;  // major, minor

    DataPack() = default;
    explicit DataPack(const QFileInfo& file) : Resource(file) {}
    ~DataPack() override = default;

    // A pack format, or else both bounds of a supported range.
    bool valid() const override;
    int compare(const Resource& other, ResourceSortKey key) const override;
    bool applyFilter(const QRegularExpression& filter) const override;
    // The formats this kind of pack is numbered by.
    virtual PackFormatTable packFormatTable() const;

    int packFormat() const;
    Format minFormat() const;
    Format maxFormat() const;
    // HTML made from the pack's text component; outside text is escaped.
    QString description() const;
    // The format with the game versions it belongs to, e.g. "15 (1.20 - 1.20.1)".
    QString packFormatText() const;

    void setPackFormat(int packFormat, Format minFormat, Format maxFormat);
    void setDescription(const QString& description);
    void setImage(const QImage& image);
    // The icon from the cache, read again from the pack (once) after an eviction.
    QPixmap image(QSize size, Qt::AspectRatioMode mode = Qt::KeepAspectRatio);

protected:
    mutable QMutex m_fields_mutex;
    int m_pack_format = 0;
    Format m_min_format{0, 0};
    Format m_max_format{0, 0};
    QString m_description;
    ImageCacheKey m_image_entry;
};
