/*
 * Gives the abstract opener's virtual destructor its one, defaulted definition.
 */
#include "shell/FeatureStudioOpener.h"

namespace Quorvale {

FeatureStudioOpener::~FeatureStudioOpener() = default;

}  // namespace Quorvale
