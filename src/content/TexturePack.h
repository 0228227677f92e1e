#pragma once

#include "content/PixmapCache.h"
#include "content/Resource.h"

#include <QMutex>
#include <QPixmap>
#include <QString>

class QImage;

// A texture pack of the game's versions before 1.6: pack.txt and pack.png.
class TexturePack : public Resource {
public:
    TexturePack() = default;
    explicit TexturePack(const QFileInfo& file) : Resource(file) {}

    // A pack whose pack.txt says something.
    bool valid() const override;

    QString description() const;
    void setDescription(const QString& description);
    void setImage(const QImage& image);
    QPixmap image(QSize size, Qt::AspectRatioMode mode = Qt::KeepAspectRatio);

private:
    mutable QMutex m_data_lock;
    QString m_description;
    ImageCacheKey m_pack_image_cache_key;
};
