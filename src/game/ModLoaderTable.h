#pragma once

#include "platforms/ModLoaderType.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <utility>

// Which component uids are mod loaders, the loader flag each stands for and
// the loader uids it cannot run with. Filled before main runs, never changed.
using ModLoaderTable = QMap<QString, std::pair<ModPlatform::ModLoaderType, QStringList>>;
extern const ModLoaderTable modLoaderTable;
// Also called loaderComponentTable where the loader dialog checks conflicts.
inline const ModLoaderTable& loaderComponentTable = modLoaderTable;
