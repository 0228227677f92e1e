#pragma once

#include "ui/UiServices.h"

namespace Quorvale {

class FeatureStudioOpener;
class ShellServices;

// The services of the shell's windows: the widget floor's set and the
// shell's own. The application fills one (`Application::shellContext`) and
// hands it to the shell windows it opens; they pass it on to what they open.
struct ShellContext {
    UiServices ui;
    ShellServices* shell = nullptr;
    // Null when no feature studio is installed.
    FeatureStudioOpener* featureStudio = nullptr;
};

}  // namespace Quorvale
