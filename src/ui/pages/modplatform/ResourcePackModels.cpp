/*
 * Builds the search and version requests for resource, shader, data and texture pack lists on top
 * of ResourceModel. The first three add little more than their kind to the offset, term and sort
 * order kept by the base. The texture pack model also filters by game versions up to 1.6, so it
 * holds a search back until the version list has loaded or a time limit passes. The versions it
 * picks are shared by all texture pack models, though the CurseForge one searches with its
 * instance's version instead.
 */
#include "ui/pages/modplatform/ResourcePackModels.h"

#include "content/ResourceFolderModel.h"
#include "core/PinnedGame.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "meta/MetaEnvironment.h"
#include "meta/MetaIndex.h"
#include "meta/MetaVersion.h"

#include <QDebug>

namespace ResourceDownload {

namespace {

// One list for all texture pack models, created on first use. Empty means not filled yet;
// TexturePackResourceModel::createSearchArguments() fills it.
QList<Version>& sharedTextureVersions()
{
    static QList<Version> versions;
    return versions;
}

// Reads the model's state at the time of the call, so each request carries the offset the last
// answer left: after a first page of 25 results, the next one asks from 25.
ResourceAPI::SearchArgs packSearchArguments(const ResourceModel& model, ModPlatform::ResourceType type)
{
    ResourceAPI::SearchArgs args;
    args.type = type;
    args.offset = model.nextOffset();
    args.search = model.getSearchTerm().isNull() ? QString(QLatin1String("")) : model.getSearchTerm();
    args.sorting = model.currentSortMethod();
    return args;
}

// args.pack is null for a row out of range; loadEntry() checks the row before it asks for these
// arguments.
ResourceAPI::VersionSearchArgs packVersionArguments(const ResourceModel& model, const QModelIndex& entry, ModPlatform::ResourceType type)
{
    ResourceAPI::VersionSearchArgs args;
    args.pack = model.packAt(entry.row());
    args.resourceType = type;
    return args;
}

}  // namespace

ResourcePackResourceModel::ResourcePackResourceModel(Services services, ResourceFolderModel* folder, const ResourceAPI* api, QString debugName,
                                                     QString metaEntryBase)
    : ResourceModel(services, folder, api), m_debugName(debugName + QStringLiteral(" (Model)")), m_metaEntryBase(std::move(metaEntryBase))
{}

ResourceAPI::SearchArgs ResourcePackResourceModel::createSearchArguments()
{
    return packSearchArguments(*this, ModPlatform::ResourceType::ResourcePack);
}

ResourceAPI::VersionSearchArgs ResourcePackResourceModel::createVersionsArguments(const QModelIndex& entry)
{
    return packVersionArguments(*this, entry, ModPlatform::ResourceType::ResourcePack);
}

ShaderPackResourceModel::ShaderPackResourceModel(Services services, ResourceFolderModel* folder, const ResourceAPI* api, QString debugName,
                                                 QString metaEntryBase)
    : ResourceModel(services, folder, api), m_debugName(debugName + QStringLiteral(" (Model)")), m_metaEntryBase(std::move(metaEntryBase))
{}

ResourceAPI::SearchArgs ShaderPackResourceModel::createSearchArguments()
{
    return packSearchArguments(*this, ModPlatform::ResourceType::ShaderPack);
}

ResourceAPI::VersionSearchArgs ShaderPackResourceModel::createVersionsArguments(const QModelIndex& entry)
{
    return packVersionArguments(*this, entry, ModPlatform::ResourceType::ShaderPack);
}

DataPackResourceModel::DataPackResourceModel(Services services, ResourceFolderModel* folder, const ResourceAPI* api, QString debugName,
                                             QString metaEntryBase)
    : ResourceModel(services, folder, api), m_debugName(debugName + QStringLiteral(" (Model)")), m_metaEntryBase(std::move(metaEntryBase))
{}

ResourceAPI::SearchArgs DataPackResourceModel::createSearchArguments()
{
    auto args = packSearchArguments(*this, ModPlatform::ResourceType::DataPack);
    // Data packs are given as a loader as well as a kind, both here and in the versions request.
    args.loaders = ModPlatform::ModLoaderTypes(ModPlatform::DataPack);
    return args;
}

ResourceAPI::VersionSearchArgs DataPackResourceModel::createVersionsArguments(const QModelIndex& entry)
{
    // The kind goes with the request too, so the platform is asked for data packs.
    auto args = packVersionArguments(*this, entry, ModPlatform::ResourceType::DataPack);
    args.loaders = ModPlatform::ModLoaderTypes(ModPlatform::DataPack);
    return args;
}

// services.meta must be set, since the version list comes from it. Loading starts here rather than
// in search(), so that the list may be ready by the first search.
TexturePackResourceModel::TexturePackResourceModel(Services services, ResourceFolderModel* folder, const ResourceAPI* api, QString debugName,
                                                   QString metaEntryBase)
    : ResourcePackResourceModel({ .net = services.net }, folder, api, std::move(debugName), std::move(metaEntryBase))
{
    Q_ASSERT(services.meta);
    m_versionList = services.meta->metadataIndex()->get(QString(Fabric12111::minecraftUid));
    m_waitTimer.setSingleShot(true);
    m_waitTimer.setTimerType(Qt::CoarseTimer);
    connect(&m_waitTimer, &QTimer::timeout, this, &TexturePackResourceModel::endWait);
    if (m_versionList && !m_versionList->isLoaded()) {
        qDebug() << "Loading version list...";
        m_versionListLoadTask = m_versionList->getLoadTask();
        if (m_versionListLoadTask && !m_versionListLoadTask->isRunning())
            m_versionListLoadTask->start();
    }
}

const QList<Version>& TexturePackResourceModel::textureVersions()
{
    return sharedTextureVersions();
}

// Empties the list for every texture pack model in the process, not just for one.
void TexturePackResourceModel::resetTextureVersionsForTests()
{
    sharedTextureVersions().clear();
}

// Holds the search back while the version list is loading, because the version filter needs it. A
// refresh during the wait empties the rows and then returns here without starting a second wait.
void TexturePackResourceModel::search()
{
    if (m_waiting)
        return;  // the waiting search runs with whatever term is current when it starts
    if (!sharedTextureVersions().isEmpty() || !m_versionList || m_versionList->isLoaded()) {
        ResourceModel::search();
        return;
    }
    // Wait on the load the constructor started while it runs; a new load is
    // kept by the model, since nothing else owns it until it ends.
    if (!m_versionListLoadTask || !m_versionListLoadTask->isRunning())
        m_versionListLoadTask = m_versionList->getLoadTask();
    auto task = m_versionListLoadTask;
    if (!task) {
        ResourceModel::search();
        return;
    }
    // Flag and connection come before start(): a task that ends during start() calls endWait() at
    // once, and that call would do nothing if the flag were still false.
    m_waiting = true;
    m_waitConnection = connect(task.get(), &Task::finished, this, &TexturePackResourceModel::endWait);
    // Caps the wait, so a stalled load delays the search by about waitLimitMs instead of holding
    // it back for good.
    m_waitTimer.start(waitLimitMs);
    if (!task->isRunning())
        task->start();
}

// Reached from the end of the load and from the timer. Whichever comes first clears the flag and
// cancels the other, so one wait leads to one search.
void TexturePackResourceModel::endWait()
{
    if (!m_waiting)
        return;
    m_waiting = false;
    m_waitTimer.stop();
    disconnect(m_waitConnection);
    // Calls the base directly, since this class's search() would begin another wait if the list is
    // still not loaded.
    ResourceModel::search();
}

// The kind sent stays ResourcePack here, unlike in createVersionsArguments(); the versions are
// what narrows the search. Without a loaded list it goes out with no version filter.
ResourceAPI::SearchArgs TexturePackResourceModel::createSearchArguments()
{
    auto args = ResourcePackResourceModel::createSearchArguments();
    if (m_versionList && m_versionList->isLoaded()) {
        auto& versions = sharedTextureVersions();
        // Filled once from the loaded list and then reused by later searches: 1.5.2 is taken,
        // 1.7.2 is not.
        if (versions.isEmpty()) {
            const Version limit(QStringLiteral("1.6"));
            for (int i = 0; i < m_versionList->count(); ++i) {
                auto version = std::dynamic_pointer_cast<Meta::Version>(m_versionList->at(i));
                if (!version)
                    continue;
                const auto converted = version->toVersion();
                if (converted <= limit)
                    versions.append(converted);
            }
        }
        args.versions = versions;
    } else {
        qCritical() << "The version list could not be loaded. Falling back to showing all entries.";
    }
    return args;
}

// Uses the shared versions as a search left them and does not fill them itself, so
// createSearchArguments() has to run first with a loaded list.
ResourceAPI::VersionSearchArgs TexturePackResourceModel::createVersionsArguments(const QModelIndex& entry)
{
    auto args = ResourcePackResourceModel::createVersionsArguments(entry);
    args.resourceType = ModPlatform::ResourceType::TexturePack;
    if (!m_versionList || !m_versionList->isLoaded())
        qCritical() << "The version list could not be loaded. Falling back to showing all entries.";
    else
        args.mcVersions = sharedTextureVersions();
    return args;
}

FlameTexturePackModel::FlameTexturePackModel(Services services, ResourceFolderModel* folder)
    : TexturePackResourceModel(services, folder, &ResourceAPI::forProvider(ModPlatform::ResourceProvider::CurseForge), QStringLiteral("Flame"),
                               QStringLiteral("FlameMods"))
{}

// Keeps kind, term, offset and sort order from the base, then replaces the old game versions with
// the single one set in the instance's pack profile.
ResourceAPI::SearchArgs FlameTexturePackModel::createSearchArguments()
{
    auto args = TexturePackResourceModel::createSearchArguments();
    QString gameVersion;
    if (auto* instance = m_folder ? dynamic_cast<MinecraftInstance*>(m_folder->instance()) : nullptr)
        gameVersion = instance->getPackProfile()->getComponentVersion(QString(Fabric12111::minecraftUid));
    args.versions = QList<Version>{ Version(gameVersion) };
    return args;
}

ResourceAPI::VersionSearchArgs FlameTexturePackModel::createVersionsArguments(const QModelIndex& entry)
{
    auto args = TexturePackResourceModel::createVersionsArguments(entry);
    // Drops the version filter from this request, so the project's files are not limited to the
    // versions up to 1.6 that the base call put in.
    args.mcVersions.reset();
    return args;
}

}  // namespace ResourceDownload
