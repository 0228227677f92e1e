#pragma once

#include "content/PixmapCache.h"
#include "content/Resource.h"

#include <QMutex>
#include <QPixmap>
#include <QString>

class QImage;

// A texture pack of the game's versions before 1.6: pack.txt and pack.png.
// The parse thread writes the fields under the pack's lock; readers take it too.
class TexturePack : public Resource {
public:
    TexturePack() = default;
    explicit TexturePack(const QFileInfo& file) : Resource(file) {}
    ~TexturePack() override = default;

    // A pack whose pack.txt says something.
    bool valid() const override;

    QString description() const;
    void setDescription(const QString& description);
    void setImage(const QImage& image);
    // The image from the cache, read again from the pack (once) after an eviction.
    QPixmap image(QSize size, Qt::AspectRatioMode mode = Qt::KeepAspectRatio);

private:
    mutable QMutex m_fields_mutex;
    QString m_description;
    ImageCacheKey m_image_entry;
};
