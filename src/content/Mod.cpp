#include "content/Mod.h"

#include "content/ModUtils.h"

#include <QDebug>
#include <QImage>

void Mod::takeParsedDetails(ModDetails&& details)
{
    m_details = std::move(details);
    if (!m_details.iconFile.isEmpty())
        load_tried = false;
}

QString Mod::name() const
{
    return m_details.name.isEmpty() ? Resource::name() : m_details.name;
}

QPixmap Mod::icon(QSize size, Qt::AspectRatioMode mode) const
{
    QPixmap pixmap;
    if (findItemImage(m_icon_cache_key, size, mode, &pixmap))
        return pixmap;

    if (m_icon_cache_key.stored_once) {
        if (m_details.iconFile.isEmpty())
            return {};
        qDebug() << "Mod" << name() << "Had it's icon evicted from the cache. reloading...";
        PixmapCache::markCacheMissByEviciton();
    } else if (load_tried || m_details.iconFile.isEmpty()) {
        return {};
    }

    load_tried = true;
    if (!ModUtils::loadIconFile(*this, &pixmap))
        return {};
    if (size.width() == 0 && size.height() == 0)
        return pixmap;
    return pixmap.scaled(size, mode, Qt::SmoothTransformation);
}

QPixmap Mod::setIcon(const QImage& image) const
{
    QMutexLocker locker(&m_fields_mutex);
    const QPixmap pixmap = storeItemImage(m_icon_cache_key, image);
    load_tried = true;
    return pixmap;
}
