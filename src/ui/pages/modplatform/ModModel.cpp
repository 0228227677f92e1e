/*
 * Turns the filter and the search state into platform requests, and judges packs and versions
 * against the same filter locally. Both requests are pinned to one game version and Fabric,
 * whatever the panel holds. The accepts methods let everything pass while no filter is set, but
 * createSearchArguments() dereferences the filter, so setFilter() must come before the first
 * search.
 */
#include "ui/pages/modplatform/ModModel.h"

#include "core/PinnedGame.h"

#include <algorithm>

namespace ResourceDownload {

ModModel::ModModel(Services services, BaseInstance& instance, ResourceFolderModel* folder, const ResourceAPI* api, QString debugName,
                   QString metaEntryBase)
    : ResourceModel(services, folder, api)
    , m_instance(instance)
    , m_debugName(debugName + QStringLiteral(" (Model)"))
    , m_metaEntryBase(std::move(metaEntryBase))
{}

ResourceAPI::SearchArgs ModModel::createSearchArguments()
{
    ResourceAPI::SearchArgs args;
    args.type = ModPlatform::ResourceType::Mod;
    args.offset = m_nextOffset;
    args.search = m_searchTerm;
    args.sorting = currentSortMethod();
    args.loaders = ModPlatform::ModLoaderTypes(ModPlatform::Fabric);
    args.versions = QList<Version>{ Version(QString(Fabric12111::gameVersion)) };
    args.side = m_filter->environment;
    // With no category chosen the field keeps its default instead of receiving an empty list.
    if (!m_filter->selectedCategoryIds.isEmpty())
        args.categoryIds = m_filter->selectedCategoryIds;
    args.openSource = m_filter->openSourceOnly;
    args.excludedDisclosures = QList<ModPlatform::DisclosureType>(m_filter->excludedDisclosures.begin(), m_filter->excludedDisclosures.end());
    return args;
}

ResourceAPI::VersionSearchArgs ModModel::createVersionsArguments(const QModelIndex& index)
{
    ResourceAPI::VersionSearchArgs args;
    args.pack = packAt(index.row());
    // Only the pinned game version and loader narrow this request; release types, environment and
    // the panel's game versions are checked in acceptsVersion().
    args.mcVersions = QList<Version>{ Version(QString(Fabric12111::gameVersion)) };
    args.loaders = ModPlatform::ModLoaderTypes(ModPlatform::Fabric);
    return args;
}

bool ModModel::acceptsPack(ModPlatform::IndexedPack::Ptr pack) const
{
    if (!m_filter)
        return true;
    if (m_filter->hideInstalledItems && isPackInstalled(pack))
        return false;
    // Only the opposite side is refused: a Client filter drops Server packs and keeps packs with
    // any other side value. An environment other than Client or Server refuses nothing here.
    if (m_filter->environment == ModPlatform::Side::Client && pack->side == ModPlatform::Side::Server)
        return false;
    if (m_filter->environment == ModPlatform::Side::Server && pack->side == ModPlatform::Side::Client)
        return false;
    return true;
}

bool ModModel::acceptsVersion(const ModPlatform::IndexedVersion& version) const
{
    if (!m_filter)
        return true;
    // loaders is a set of flags, so a version that supports Fabric among other loaders passes.
    if (!version.gameVersions.contains(QString(Fabric12111::gameVersion)) || !(version.loaders & ModPlatform::Fabric))
        return false;
    if (m_filter->environment == ModPlatform::Side::Client && version.side == ModPlatform::Side::Server)
        return false;
    if (m_filter->environment == ModPlatform::Side::Server && version.side == ModPlatform::Side::Client)
        return false;
    // An empty list means no restriction, here and for the game versions below.
    if (!m_filter->releaseTypes.empty()
        && std::find(m_filter->releaseTypes.begin(), m_filter->releaseTypes.end(), version.versionType) == m_filter->releaseTypes.end())
        return false;
    // One shared game version is enough. If the filter holds only 1.21.10, a version listing
    // 1.21.10 and 1.21.11 passes, while one listing only 1.21.11 passes the pinned check above and
    // is refused here.
    if (!m_filter->gameVersions.empty()) {
        const bool any = std::any_of(m_filter->gameVersions.begin(), m_filter->gameVersions.end(),
                                     [&version](const Version& v) { return version.gameVersions.contains(v.toString()); });
        if (!any)
            return false;
    }
    return true;
}

}  // namespace ResourceDownload
