/*
 * Answers what a mod list asks about one file from two sources: the details parsed out of the mod
 * file, and the metadata record that may be attached to the item. Name, homepage and id fall back
 * from one source to another, while side, loaders, release type and game versions come from the
 * record alone. Icons sit in a pixmap cache under a key kept in the item and are read from the mod
 * file when missing there.
 */
#include "content/Mod.h"

#include "content/ModUtils.h"

#include "meta/Version.h"
#include "platforms/Packwiz.h"

#include <QDebug>
#include <QImage>
#include <QRegularExpression>

Mod::Mod(const QFileInfo& file) : Resource(file)
{
    // A folder named "x.disabled" is an enabled folder, as for every item.
    if (m_type != ResourceLayout::FOLDER)
        m_enabled = file.suffix() != QLatin1String("disabled");
}

void Mod::takeParsedDetails(ModDetails&& details)
{
    setParsed();
    m_details = std::move(details);
    // Without this reset, one failed load would keep icon() empty even after a new parse names an
    // icon.
    if (!m_details.icon_path().isEmpty())
        load_tried = false;
}

QString Mod::name() const
{
    return m_details.name.isEmpty() ? Resource::name() : m_details.name;
}

QString Mod::homepage() const
{
    // The base item's page wins; the address from the mod file is the fallback.
    const QString page = Resource::homepage();
    return page.isEmpty() ? m_details.home_page() : page;
}

QString Mod::modId() const
{
    // The fallback gives a mod without parsed details a key for relations, while valid() tests the
    // raw id and stays false.
    return m_details.modId.isEmpty() ? Resource::name() : m_details.modId;
}

QStringList Mod::mcVersions() const
{
    return m_metadata ? m_metadata->mcVersions : QStringList();
}

QString Mod::side() const
{
    // No record counts as "both", unlike a record that says None, which gives an empty text.
    if (!m_metadata)
        return QStringLiteral("both");
    switch (m_metadata->side) {
    case ModPlatform::Side::Client:
        return QStringLiteral("client");
    case ModPlatform::Side::Server:
        return QStringLiteral("server");
    case ModPlatform::Side::Both:
        return QStringLiteral("both");
    case ModPlatform::Side::None:
        return QStringLiteral("");
    }
    return QString();
}

QString Mod::releaseType() const
{
    if (!m_metadata)
        return QStringLiteral("Unknown");
    switch (m_metadata->releaseType) {
    case ModPlatform::IndexedVersionType::Release:
        return QStringLiteral("Release");
    case ModPlatform::IndexedVersionType::Beta:
        return QStringLiteral("Beta");
    case ModPlatform::IndexedVersionType::Alpha:
        return QStringLiteral("Alpha");
    case ModPlatform::IndexedVersionType::Unknown:
        return QStringLiteral("Unknown");
    }
    return QString();
}

QString Mod::loaders() const
{
    if (!m_metadata)
        return {};
    QStringList names;
    for (ModPlatform::ModLoaderType loader : ModPlatform::modLoaderList(m_metadata->loaders))
        names << ModPlatform::modLoaderName(loader);
    return names.join(QStringLiteral(", "));
}

int Mod::compare(const Resource& other, ResourceSortKey key) const
{
    const auto* mod = dynamic_cast<const Mod*>(&other);
    if (!mod)
        return Resource::compare(other, key);
    switch (key) {
    case ResourceSortKey::SIDE:
        return QString::compare(side(), mod->side(), Qt::CaseInsensitive);
    case ResourceSortKey::LOADERS:
        return QString::compare(loaders(), mod->loaders(), Qt::CaseInsensitive);
    case ResourceSortKey::RELEASE_TYPE:
        return QString::compare(releaseType(), mod->releaseType(), Qt::CaseInsensitive);
    case ResourceSortKey::MC_VERSIONS: {
        const QStringList mine = mcVersions();
        const QStringList theirs = mod->mcVersions();
        // The first differing pair decides; if the shared part is equal, the longer list is
        // greater. So 1.20, 1.21 against 1.20 ties on the first pair and returns 1, and an empty
        // list sorts before a filled one.
        for (qsizetype i = 0; i < std::min(mine.size(), theirs.size()); ++i) {
            const Version a(mine.at(i).trimmed());
            const Version b(theirs.at(i).trimmed());
            if (a > b)
                return 1;
            if (a < b)
                return -1;
        }
        return mine.size() > theirs.size() ? 1 : (mine.size() < theirs.size() ? -1 : 0);
    }
    case ResourceSortKey::REQUIRES:
        return m_requires_count > mod->m_requires_count ? 1 : (m_requires_count < mod->m_requires_count ? -1 : 0);
    case ResourceSortKey::REQUIRED_BY:
        return m_required_by_count > mod->m_required_by_count ? 1
                                                              : (m_required_by_count < mod->m_required_by_count ? -1 : 0);
    default:
        return Resource::compare(other, key);
    }
}

bool Mod::applyFilter(const QRegularExpression& filter) const
{
    if (filter.match(m_details.description).hasMatch())
        return true;
    for (const QString& author : m_details.authors)
        if (filter.match(author).hasMatch())
            return true;
    return Resource::applyFilter(filter);
}

QPixmap Mod::icon(QSize size, Qt::AspectRatioMode mode) const
{
    QPixmap pixmap;
    if (findItemImage(m_icon_cache_key, m_fields_mutex, size, mode, &pixmap))
        return pixmap;

    // An icon stored before but not found now was evicted, so it is loaded again whatever
    // load_tried says. An icon never stored gets one attempt.
    if (itemImageStoredOnce(m_icon_cache_key, m_fields_mutex)) {
        if (m_details.icon_path().isEmpty())
            return {};
        qDebug() << "Mod" << name() << "Had it's icon evicted from the cache. reloading...";
        PixmapCache::markCacheMissByEviciton();
    } else if (load_tried || m_details.icon_path().isEmpty()) {
        return {};
    }

    // Set before the load, so a file whose icon can't be read is not opened again on each call.
    load_tried = true;
    if (!ModUtils::loadIconFile(*this, &pixmap))
        return {};
    // A size of 0 by 0 asks for the unscaled pixmap. Otherwise 32 by 32 with KeepAspectRatio turns
    // a 64 by 32 image into 32 by 16.
    if (size.width() == 0 && size.height() == 0)
        return pixmap;
    return pixmap.scaled(size, mode, Qt::SmoothTransformation);
}

QPixmap Mod::setIcon(const QImage& image) const
{
    // The helper is handed the same mutex, so it is called before the lock below: QMutex is not
    // recursive.
    const QPixmap pixmap = storeItemImage(m_icon_cache_key, m_fields_mutex, image);
    QMutexLocker locker(&m_fields_mutex);
    load_tried = true;
    return pixmap;
}
