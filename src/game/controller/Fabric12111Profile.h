#pragma once

#include <QString>

class PackProfile;

namespace Fabric12111 {

// Checks a loaded component list against the pin; empty when it passes.
QString validateProfile(PackProfile* profile);

}  // namespace Fabric12111
