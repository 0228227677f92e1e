#include "content/DataPack.h"

#include "content/DataPackUtils.h"

#include <QDebug>
#include <QImage>

bool DataPack::valid() const
{
    QMutexLocker locker(&m_data_lock);
    return m_pack_format != 0 || (m_min_format.first != 0 && m_max_format.first != 0);
}

int DataPack::packFormat() const
{
    QMutexLocker locker(&m_data_lock);
    return m_pack_format;
}

DataPack::Format DataPack::minFormat() const
{
    QMutexLocker locker(&m_data_lock);
    return m_min_format;
}

DataPack::Format DataPack::maxFormat() const
{
    QMutexLocker locker(&m_data_lock);
    return m_max_format;
}

QString DataPack::description() const
{
    QMutexLocker locker(&m_data_lock);
    return m_description;
}

void DataPack::setPackFormat(int packFormat, Format minFormat, Format maxFormat)
{
    QMutexLocker locker(&m_data_lock);
    m_pack_format = packFormat;
    m_min_format = minFormat;
    m_max_format = maxFormat;
}

void DataPack::setDescription(const QString& description)
{
    QMutexLocker locker(&m_data_lock);
    m_description = description;
}

void DataPack::setImage(const QImage& image)
{
    storeItemImage(m_pack_image_cache_key, m_data_lock, image);
    QMutexLocker locker(&m_data_lock);
    if (!m_pack_image_cache_key.key.isValid())
        qWarning() << "Could not insert a image cache entry! Ignoring it.";
}

QPixmap DataPack::image(QSize size, Qt::AspectRatioMode mode)
{
    QPixmap pixmap;
    if (findItemImage(m_pack_image_cache_key, m_data_lock, size, mode, &pixmap))
        return pixmap;
    if (!itemImageStoredOnce(m_pack_image_cache_key, m_data_lock))
        return {};
    qDebug() << "Data Pack" << name() << "Had it's image evicted from the cache. reloading...";
    PixmapCache::markCacheMissByEviciton();
    DataPackUtils::loadPackImage(this);
    findItemImage(m_pack_image_cache_key, m_data_lock, size, mode, &pixmap);
    return pixmap;
}
