#pragma once

#include "platforms/ModPlatform.h"

#include <QString>

// The one-line label of a pack version in version lists: the display name,
// the first game version it does not already name, the number when the name
// lacks it, and the release type.
QString formatPackVersionLabel(const ModPlatform::IndexedVersion& version);
