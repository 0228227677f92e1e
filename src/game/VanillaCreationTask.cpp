/*
 * Builds a new instance in the staging folder: it checks the requested version pair, writes
 * settings and component list, then hands the instance to the file download. The instance is kept
 * as a member, so it outlives executeTask().
 */
#include "game/VanillaCreationTask.h"

#include "core/FileSystem.h"
#include "core/PinnedGame.h"
#include "core/settings/INISettingsObject.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"

VanillaCreationTask::VanillaCreationTask(BaseVersion::Ptr version, QString loader, BaseVersion::Ptr loaderVersion)
    : m_version(std::move(version)), m_loader(std::move(loader)), m_loaderVersion(std::move(loaderVersion))
{}

VanillaCreationTask::~VanillaCreationTask() = default;

void VanillaCreationTask::executeTask()
{
    const bool fabric = m_loader == Fabric12111::loaderUid && m_loaderVersion;
    // The loader descriptor is read only for a Fabric loader that is set; otherwise an empty
    // string goes into the check, and a null loader version is not dereferenced here.
    if (!m_version || !Fabric12111::isPinned(m_version->descriptor(), fabric ? m_loaderVersion->descriptor() : QString())) {
        emitFailed(tr("Only Minecraft %1 with Fabric can be created.").arg(Fabric12111::gameVersion));
        return;
    }
    setStatus(tr("Creating instance from version %1").arg(m_version->name()));

    auto settings = std::make_shared<INISettingsObject>(FS::combinePath(stagingPath(), "instance.cfg"));
    m_instance = std::make_unique<MinecraftInstance>(parentSettings(), settings, stagingPath());
    auto instanceSettings = m_instance->settings();
    // Paired with resumeSave() below: name and icon are set while saving is suspended, and the
    // component list is saved before it resumes.
    instanceSettings->suspendSave();

    PackProfile* components = m_instance->getPackProfile();
    components->startFromScratch();
    components->setComponentVersion("net.minecraft", m_version->descriptor(), true);
    components->setComponentVersion(m_loader, m_loaderVersion->descriptor(), false);
    m_instance->setName(name());
    m_instance->setIconKey(icon());
    components->saveNow();
    instanceSettings->resumeSave();

    downloadGameFiles(m_instance.get());
}
