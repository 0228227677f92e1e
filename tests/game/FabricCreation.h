#pragma once

// Creates the 1.21.11 Fabric instance the way the program does: a creation
// task wrapped in the instance list's staging, checked by the Fabric pin's
// component-file validator.

#include "game/MinecraftInstance.h"
#include "game/VanillaCreationTask.h"
#include "launch/Fabric12111.h"
#include "instances/InstanceList.h"
#include "instances/InstanceStaging.h"
#include "meta/MetaVersion.h"
#include "support/TestStagingPolicy.h"

#include <QSignalSpy>

#include <memory>

namespace game_fixtures {

// The created instance, or null with the reason in `error`.
inline MinecraftInstance* createFabricInstance(InstanceList& instances, const QString& name, QString* error)
{
    TestStagingPolicy policy;
    policy.validator = &Fabric12111::validateComponentFile;
    const StagingPolicy::Scoped installed(&policy);
    auto* creation = new VanillaCreationTask(std::make_shared<Meta::Version>("net.minecraft", "1.21.11"),
                                             "net.fabricmc.fabric-loader",
                                             std::make_shared<Meta::Version>("net.fabricmc.fabric-loader", "0.18.1"));
    creation->setCustomName(name);
    std::unique_ptr<Task> staging(instances.wrapInstanceTask(creation));
    QSignalSpy finished(staging.get(), &Task::finished);
    staging->start();
    const bool ended = staging->isFinished() || finished.wait(10000);
    if (!ended || !staging->wasSuccessful()) {
        *error = ended ? staging->failReason() : QStringLiteral("the creation never ended");
        return nullptr;
    }
    if (instances.count() != 1) {
        *error = QStringLiteral("%1 instances after the creation").arg(instances.count());
        return nullptr;
    }
    return qobject_cast<MinecraftInstance*>(instances.at(0));
}

}  // namespace game_fixtures
