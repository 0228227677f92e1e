/*
 * Guards a texture pack's description and image key with one mutex, so the parse thread can write
 * while others read.
 */
#include "content/TexturePack.h"

#include "content/TexturePackUtils.h"

#include <QDebug>
#include <QImage>

bool TexturePack::valid() const
{
    QMutexLocker locker(&m_fields_mutex);
    // The text is not trimmed, so a pack.txt holding a single newline still counts.
    return !m_description.isEmpty();
}

QString TexturePack::description() const
{
    QMutexLocker locker(&m_fields_mutex);
    return m_description;
}

void TexturePack::setDescription(const QString& description)
{
    QMutexLocker locker(&m_fields_mutex);
    m_description = description;
}

void TexturePack::setImage(const QImage& image)
{
    // The lock guards the key only; the cache calls may wait for the main thread.
    storeItemImage(m_image_entry, m_fields_mutex, image);
    if (!settleItemImage(m_image_entry, m_fields_mutex))
        qWarning() << "Could not insert a image cache entry! Ignoring it.";
}

QPixmap TexturePack::image(QSize size, Qt::AspectRatioMode mode)
{
    // The loader ends in setImage(), which takes the same non-recursive mutex; holding it here
    // would deadlock.
    return serveItemImage(m_image_entry, m_fields_mutex, "Texture Pack", name(), size, mode,
                          [this] { TexturePackUtils::loadPackImage(this); });
}
