#pragma once

#include "content/ModDetails.h"
#include "content/PixmapCache.h"
#include "content/Resource.h"

#include <QMutex>
#include <QPixmap>

class QImage;

// A mod file or folder of an instance's content folders.
class Mod : public Resource {
public:
    Mod() = default;
    explicit Mod(const QFileInfo& file) : Resource(file) {}

    const ModDetails& details() const { return m_details; }
    void setDetails(const ModDetails& details) { m_details = details; }
    // A parse result: every field replaced; an icon file named again may be loaded again.
    void takeParsedDetails(ModDetails&& details);

    // The details' name when set, else the name from the file.
    QString name() const override;
    bool valid() const override { return !m_details.modId.isEmpty(); }

    // The icon from the icon cache, loaded from the mod file on first use or after eviction.
    QPixmap icon(QSize size, Qt::AspectRatioMode mode = Qt::KeepAspectRatio) const;
    // Stores a new icon, scaled to fit 64 by 64, and returns it.
    QPixmap setIcon(const QImage& image) const;

private:
    ModDetails m_details;
    mutable QMutex m_fields_mutex;
    // The icon is state of the cache, not of the mod: kept current from const getters.
    mutable ImageCacheKey m_icon_cache_key;
    mutable bool load_tried = false;
};
