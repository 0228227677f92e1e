#pragma once

#include "core/Installable.h"
#include "tasks/QObjectPtr.h"
#include "auth/LaunchMode.h"

#include <QString>

#include <memory>

class MinecraftInstance;
class MinecraftAccount;
struct MinecraftTarget;

// How a page asks the application to launch an instance (the application's
// launch, installed at start-up). Abstract: without one, nothing launches.
class InstanceLaunchHook : public Installable<InstanceLaunchHook> {
public:
    virtual ~InstanceLaunchHook() = default;
    virtual bool launch(MinecraftInstance* instance, LaunchMode mode, std::shared_ptr<MinecraftTarget> target,
                        shared_qobject_ptr<MinecraftAccount> account, const QString& offlineName) = 0;
};
