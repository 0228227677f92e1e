#include "game/GameServices.h"

GameServices::~GameServices() = default;

quint32 GameServices::capabilities()
{
    return 0;
}

GameServices::NativeLibraries GameServices::detectedNativeLibraries()
{
    return {};
}

AccountList* GameServices::accounts()
{
    return nullptr;
}

QMap<QString, BaseProfilerFactory*> GameServices::profilers()
{
    return {};
}

QString GameServices::validateLaunchProfile(PackProfile*)
{
    return {};
}

bool GameServices::launch(BaseInstance*, LaunchMode, std::shared_ptr<MinecraftTarget>,
                          shared_qobject_ptr<MinecraftAccount>, const QString&)
{
    return false;
}
