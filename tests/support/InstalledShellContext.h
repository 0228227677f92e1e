#pragma once

#include "shell/FeatureStudioOpener.h"
#include "shell/ShellContext.h"
#include "shell/ShellServices.h"
#include "support/InstalledUiServices.h"

// The shell's services as a test has installed them, for a shell window
// under test to be handed.
inline Quorvale::ShellContext installedShellContext()
{
    return {
        .ui = installedUiServices(),
        .shell = Quorvale::ShellServices::get(),
        .featureStudio = Quorvale::FeatureStudioOpener::installed(),
    };
}
