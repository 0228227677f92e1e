#pragma once

#include "platforms/ModPlatform.h"

namespace Net {
class Validator;
}

namespace ModPlatform {

// A validator that fails a download whose body does not match the version's
// listed hash; null when it lists none or one of an algorithm nobody checks.
Net::Validator* makeVersionValidator(const IndexedVersion& version);

}  // namespace ModPlatform
