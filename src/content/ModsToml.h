#pragma once

#include "content/ModDetails.h"

#include <toml++/toml.h>

namespace ModUtils {

// Appends the ids of the required mods of one dependency array.
void readModsTomlDependencies(ModDetails& details, const toml::array& dependencies);

}  // namespace ModUtils
