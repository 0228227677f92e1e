/*
 * Has the asset folder rebuilt from the profile's asset index, using only the index id and the
 * resources path on the worker. A problem is written to the log as an error while the launch goes
 * on.
 */
#include "game/steps/ReconstructAssets.h"

#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "launch/LaunchTask.h"
#include "game/steps/AssetIndex.h"
#include "meta/LaunchProfile.h"

void ReconstructAssets::executeTask()
{
    auto* instance = static_cast<MinecraftInstance*>(m_parent->instance());
    const auto profile = instance->getPackProfile()->getProfile();
    const auto assets = profile ? profile->getMinecraftAssets() : MojangAssetIndexInfo::Ptr();
    const QString failed = QStringLiteral("Failed to reconstruct Minecraft assets.");
    if (!assets) {
        emit logLine(failed, MessageLevel::Error);
        emitSucceeded();
        return;
    }
    runOnWorker([id = assets->id, resources = instance->resourcesDir(), failed](const Cancelled& cancelled) -> Outcome {
        // A cancelled rebuild also returns false, so cancellation is asked about separately to
        // keep it from being logged as a failure.
        if (AssetFolders::reconstructAssets(id, resources, cancelled) || cancelled())
            return {};
        return { true, QString(), failed, MessageLevel::Error };
    });
}
