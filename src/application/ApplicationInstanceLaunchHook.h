#pragma once

#include "ui/InstanceLaunchHook.h"

// Pages launch instances through the application's own launch.
class ApplicationInstanceLaunchHook : public InstanceLaunchHook {
public:
    bool launch(MinecraftInstance* instance, LaunchMode mode, std::shared_ptr<MinecraftTarget> target,
                shared_qobject_ptr<MinecraftAccount> account, const QString& offlineName) override;
};
