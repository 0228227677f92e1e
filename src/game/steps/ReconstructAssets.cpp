#include "game/steps/ReconstructAssets.h"

#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "game/launch/LaunchTask.h"
#include "game/steps/AssetIndex.h"
#include "meta/LaunchProfile.h"

void ReconstructAssets::executeTask()
{
    auto* instance = static_cast<MinecraftInstance*>(m_parent->instance());
    const auto profile = instance->getPackProfile()->getProfile();
    const auto assets = profile ? profile->getMinecraftAssets() : MojangAssetIndexInfo::Ptr();
    if (!assets || !AssetFolders::reconstructAssets(assets->id, instance->resourcesDir()))
        emit logLine(QStringLiteral("Failed to reconstruct Minecraft assets."), MessageLevel::Error);
    emitSucceeded();
}
