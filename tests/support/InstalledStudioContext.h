#pragma once

#include "studio/StudioContext.h"
#include "studio/StudioPrompts.h"
#include "studio/StudioServices.h"
#include "support/InstalledToolContext.h"

// The tool pages' services as a test has installed them.
inline Quorvale::Studio::StudioContext installedStudioContext()
{
    Quorvale::Studio::StudioContext studio{ installedToolContext() };
    studio.studio = Quorvale::Studio::StudioServices::get();
    studio.prompts = Quorvale::Studio::StudioPrompts::get();
    return studio;
}
