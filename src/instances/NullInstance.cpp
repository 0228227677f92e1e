#include "instances/NullInstance.h"

NullInstance::NullInstance(SettingsObject* globalSettings, SettingsObjectPtr settings, const QString& rootDir)
    : BaseInstance(globalSettings, std::move(settings), rootDir)
{
    setBroken(true);
}

QString NullInstance::statusText() const
{
    return tr("Unknown instance type");
}

QStringList NullInstance::launchDescription(AuthSessionPtr, MinecraftTargetPtr)
{
    return { QStringLiteral("Null instance - placeholder.") };
}
