/*
 * Makes the custom game jar for a launch and takes it away again in finalize. The instance is read
 * first, on the calling side, and the worker then gets plain values: paths and the list of mods. A
 * profile without jar mods ends the step before any file is touched.
 */
#include "game/steps/ModMinecraftJar.h"

#include "content/Mod.h"
#include "content/ModdedJar.h"
#include "core/FileSystem.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "launch/LaunchTask.h"
#include "meta/LaunchProfile.h"
#include "meta/Library.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

namespace {

// The cast is unchecked, so the step may only be part of a launch whose instance is a
// MinecraftInstance.
MinecraftInstance* modMinecraftJarGameInstance(LaunchTask* task)
{
    return static_cast<MinecraftInstance*>(task->instance());
}

}  // namespace

QString ModMinecraftJar::moddedJarPath() const
{
    return QFileInfo(FS::combinePath(modMinecraftJarGameInstance(m_parent)->binRoot(), QStringLiteral("minecraft.jar"))).absoluteFilePath();
}

// An absent jar counts as deleted; false means that a jar is there and could not be removed.
bool ModMinecraftJar::deleteModdedJar()
{
    const QString path = moddedJarPath();
    if (!QFileInfo::exists(path))
        return true;
    return QFile::remove(path);
}

void ModMinecraftJar::executeTask()
{
    MinecraftInstance* instance = modMinecraftJarGameInstance(m_parent);
    const auto profile = instance->getPackProfile()->getProfile();
    if (!profile || profile->getJarMods().isEmpty()) {
        emitSucceeded();
        return;
    }

    const QList<Mod*> jarMods = instance->getJarMods();
    // Takes over the Mod objects and frees them when this method returns, possibly while the
    // worker still runs. What the worker captures must therefore not point at them.
    std::vector<std::unique_ptr<Mod>> owned(jarMods.begin(), jarMods.end());
    // Without a game jar there is nothing to lay the mods over.
    const auto mainJar = profile->getMainJar();
    QStringList jars, natives, natives32, natives64;
    if (mainJar)
        mainJar->getApplicableFiles(instance->runtimeContext(), jars, natives, natives32, natives64, instance->getLocalLibraryPath());
    // The first applicable file is taken as the game jar. An empty path is passed on, and the
    // worker reports it only if there are mods to add.
    const QString gameJar = jars.isEmpty() ? QString() : jars.first();
    runOnWorker([bin = instance->binRoot(), target = moddedJarPath(), gameJar, mods = VRKZip::jarModsOf(jarMods)](
                    const Cancelled& cancelled) -> Outcome {
        if (!FS::ensureFolderPathExists(bin))
            return failure(tr("Couldn't create the bin folder for Minecraft.jar"));
        // The old jar goes before the check for mods, so an empty mod list leaves no stale jar
        // behind.
        if (QFileInfo::exists(target) && !QFile::remove(target))
            return failure(tr("Couldn't remove stale jar file: %1").arg(target));
        if (mods.isEmpty())
            return {};
        const QString failed = tr("Failed to create the custom Minecraft jar file: %1");
        if (gameJar.isEmpty())
            return failure(failed.arg(tr("the instance has no game jar to add the jar mods to")));
        if (!QFileInfo::exists(gameJar))
            return failure(failed.arg(tr("the game jar %1 is missing").arg(gameJar)));
        const auto built = VRKZip::createModdedJar(gameJar, target, mods, cancelled);
        if (!built)
            return failure(failed.arg(built.error()));
        return {};
    });
}

void ModMinecraftJar::finalize()
{
    deleteModdedJar();
}
