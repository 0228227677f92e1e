#include "game/steps/ModMinecraftJar.h"

#include "content/Mod.h"
#include "content/ModdedJar.h"
#include "core/FileSystem.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "game/launch/LaunchTask.h"
#include "meta/LaunchProfile.h"
#include "meta/Library.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

namespace {

MinecraftInstance* gameInstance(LaunchTask* task)
{
    return static_cast<MinecraftInstance*>(task->instance());
}

}  // namespace

QString ModMinecraftJar::moddedJarPath() const
{
    return QFileInfo(FS::combinePath(gameInstance(m_parent)->binRoot(), QStringLiteral("minecraft.jar"))).absoluteFilePath();
}

bool ModMinecraftJar::deleteModdedJar()
{
    const QString path = moddedJarPath();
    if (!QFileInfo::exists(path))
        return true;
    return QFile::remove(path);
}

void ModMinecraftJar::executeTask()
{
    MinecraftInstance* instance = gameInstance(m_parent);
    const auto profile = instance->getPackProfile()->getProfile();
    if (!profile || profile->getJarMods().isEmpty()) {
        emitSucceeded();
        return;
    }
    if (!FS::ensureFolderPathExists(instance->binRoot())) {
        emitFailed(tr("Couldn't create the bin folder for Minecraft.jar"));
        return;
    }
    if (!deleteModdedJar()) {
        emitFailed(tr("Couldn't remove stale jar file: %1").arg(moddedJarPath()));
        return;
    }

    const QList<Mod*> jarMods = instance->getJarMods();
    std::vector<std::unique_ptr<Mod>> owned(jarMods.begin(), jarMods.end());
    if (jarMods.isEmpty()) {
        emitSucceeded();
        return;
    }
    // Without a game jar there is nothing to lay the mods over.
    const auto mainJar = profile->getMainJar();
    QStringList jars, natives, natives32, natives64;
    if (mainJar)
        mainJar->getApplicableFiles(instance->runtimeContext(), jars, natives, natives32, natives64, instance->getLocalLibraryPath());
    if (jars.isEmpty()) {
        emitFailed(tr("Failed to create the custom Minecraft jar file: %1").arg(tr("the instance has no game jar to add the jar mods to")));
        return;
    }
    if (!QFileInfo::exists(jars.first())) {
        emitFailed(tr("Failed to create the custom Minecraft jar file: %1").arg(tr("the game jar %1 is missing").arg(jars.first())));
        return;
    }
    const auto built = VRKZip::createModdedJar(jars.first(), moddedJarPath(), jarMods);
    if (!built) {
        emitFailed(tr("Failed to create the custom Minecraft jar file: %1").arg(built.error()));
        return;
    }
    emitSucceeded();
}

void ModMinecraftJar::finalize()
{
    deleteModdedJar();
}
