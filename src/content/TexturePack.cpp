#include "content/TexturePack.h"

#include "content/TexturePackUtils.h"

#include <QDebug>
#include <QImage>

bool TexturePack::valid() const
{
    QMutexLocker locker(&m_data_lock);
    return !m_description.isEmpty();
}

QString TexturePack::description() const
{
    QMutexLocker locker(&m_data_lock);
    return m_description;
}

void TexturePack::setDescription(const QString& description)
{
    QMutexLocker locker(&m_data_lock);
    m_description = description;
}

void TexturePack::setImage(const QImage& image)
{
    storeItemImage(m_pack_image_cache_key, m_data_lock, image);
    QMutexLocker locker(&m_data_lock);
    if (!m_pack_image_cache_key.key.isValid())
        qWarning() << "Could not insert a image cache entry! Ignoring it.";
}

QPixmap TexturePack::image(QSize size, Qt::AspectRatioMode mode)
{
    QPixmap pixmap;
    if (findItemImage(m_pack_image_cache_key, m_data_lock, size, mode, &pixmap))
        return pixmap;
    if (!itemImageStoredOnce(m_pack_image_cache_key, m_data_lock))
        return {};
    qDebug() << "Texture Pack" << name() << "Had it's image evicted from the cache. reloading...";
    PixmapCache::markCacheMissByEviciton();
    TexturePackUtils::loadPackImage(this);
    findItemImage(m_pack_image_cache_key, m_data_lock, size, mode, &pixmap);
    return pixmap;
}
