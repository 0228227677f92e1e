/*
 * Passes a page's launch request unchanged to the global application object, handing over the
 * target and account pointers, and returns the application's answer.
 */
#include "application/ApplicationInstanceLaunchHook.h"

#include "application/Application.h"
#include "auth/MinecraftAccount.h"
#include "launch/MinecraftTarget.h"

bool ApplicationInstanceLaunchHook::launch(MinecraftInstance* instance, LaunchMode mode, std::shared_ptr<MinecraftTarget> target,
                                           shared_qobject_ptr<MinecraftAccount> account, const QString& offlineName)
{
    return APPLICATION->launch(instance, mode, std::move(target), std::move(account), offlineName);
}
