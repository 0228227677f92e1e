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
    auto scaled = [&](const QPixmap& pixmap) {
        if (size.width() == 0 && size.height() == 0)
            return pixmap;
        return pixmap.scaled(size, mode, Qt::SmoothTransformation);
    };

    QPixmap cached;
    if (PixmapCache::find(m_icon_cache_key.key, &cached))
        return scaled(cached);

    if (m_icon_cache_key.stored_once) {
        if (m_details.iconFile.isEmpty())
            return {};
        qDebug() << "Mod" << name() << "Had it's icon evicted from the cache. reloading...";
        PixmapCache::markCacheMissByEviciton();
    } else if (load_tried || m_details.iconFile.isEmpty()) {
        return {};
    }

    load_tried = true;
    QPixmap loaded;
    if (ModUtils::loadIconFile(*this, &loaded))
        return scaled(loaded);
    return {};
}

QPixmap Mod::setIcon(const QImage& image) const
{
    QMutexLocker locker(&m_fields_mutex);
    if (m_icon_cache_key.key.isValid())
        PixmapCache::remove(m_icon_cache_key.key);
    const QPixmap pixmap = QPixmap::fromImage(image.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_icon_cache_key.key = PixmapCache::insert(pixmap);
    m_icon_cache_key.stored_once = true;
    load_tried = true;
    return pixmap;
}
