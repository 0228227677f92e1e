/*
 * Launch requests end here as entries in a list, in call order, for a test to inspect.
 */
#pragma once

#include "launch/MinecraftTarget.h"
#include "ui/InstanceLaunchHook.h"

#include <QList>

// Records each launch a page asks for and answers that it started.
class RecordingLaunchHook : public InstanceLaunchHook {
public:
    struct Launch {
        // Not owned: valid only while the test keeps the instance alive.
        MinecraftInstance* instance;
        LaunchMode mode;
        std::shared_ptr<MinecraftTarget> target;
        bool withAccount;
        QString offlineName;
    };
    QList<Launch> launches;

    bool launch(MinecraftInstance* instance, LaunchMode mode, std::shared_ptr<MinecraftTarget> target,
                shared_qobject_ptr<MinecraftAccount> account, const QString& offlineName) override
    {
        // The account is reduced to whether one was passed, so the record does not keep it alive.
        launches.append({ instance, mode, target, bool(account), offlineName });
        return true;
    }
};
