/*
 * Gives the instance list a callable that builds a MinecraftInstance, moving the folder's settings
 * into it.
 */
#include "game/GameInstanceFactory.h"

#include "game/MinecraftInstance.h"

InstanceFactory gameInstanceFactory()
{
    return [](SettingsObject* global, SettingsObjectPtr settings, const QString& root) -> std::unique_ptr<BaseInstance> {
        return std::make_unique<MinecraftInstance>(global, std::move(settings), root);
    };
}
