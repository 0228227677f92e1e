#pragma once

// The global settings the new-instance dialog and flow read, registered on a
// test's own settings object. Header-only.

#include "core/settings/SettingsObject.h"

#include <QString>
#include <QStringList>

inline void registerNewInstanceSettings(SettingsObject& global, const QString& instanceDir)
{
    global.registerSetting("InstanceDir", instanceDir);
    global.registerSetting("AdditionalInstanceDirs", QStringList());
    global.registerSetting("LastUsedGroupForNewInstance", QString());
    global.registerSetting("LastUsedInstDirForNewInstance", QString());
    global.registerSetting("NewInstanceGeometry", QString());
}
