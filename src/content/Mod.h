#pragma once

#include "content/ModDetails.h"
#include "content/PixmapCache.h"
#include "content/Resource.h"

#include <QMutex>
#include <QPixmap>

class QImage;

// A mod of an instance's mods folders: a content item with the details its
// own metadata file gives, its icon, and how many mods of the folder it
// requires and is required by.
class Mod : public Resource {
public:
    Mod() = default;
    explicit Mod(const QFileInfo& file);

    const ModDetails& details() const { return m_details; }
    void setDetails(const ModDetails& details) { m_details = details; }
    // A parse result: every field replaced; an icon file named again may be loaded again.
    void takeParsedDetails(ModDetails&& details);

    QString name() const override;
    bool valid() const override { return !m_details.modId.isEmpty(); }
    QString version() const override { return m_details.version; }
    QString homepage() const override;
    int compare(const Resource& other, ResourceSortKey key) const override;
    bool applyFilter(const QRegularExpression& filter) const override;

    // The details' id, else the item's name (metadata or file).
    QString modId() const;
    QString description() const { return m_details.description; }
    QStringList authors() const { return m_details.authors; }
    const QList<ModLicense>& licenses() const { return m_details.licenses; }
    QString issueTracker() const { return m_details.issueTracker; }
    QStringList dependencies() const { return m_details.dependencies; }
    QStringList mcVersions() const;
    QString side() const;
    QString loaders() const;
    QString releaseType() const;

    int requiresCount() const { return m_requires_count; }
    int requiredByCount() const { return m_required_by_count; }
    void setRequiresCount(int count) { m_requires_count = count; }
    void setRequiredByCount(int count) { m_required_by_count = count; }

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
    int m_required_by_count = 0;
    int m_requires_count = 0;
};
