#pragma once

#include "platforms/ModPlatform.h"

#include <QString>

// The label of a modpack version in the version boxes: its name, release type,
// number and game version, leaving out what the name already says.
QString formatPackVersionLabel(const ModPlatform::IndexedVersion& version);
