#pragma once

#include "tools/ToolContext.h"

namespace Quorvale::Studio {

class StudioPrompts;
class StudioServices;

// The services of the tool pages: the instance tools' set and the studio's
// own. The application hands one to the studio opener; the studio window
// hands it to each tool it opens.
struct StudioContext : ToolContext {
    StudioServices* studio = nullptr;
    StudioPrompts* prompts = nullptr;
};

}  // namespace Quorvale::Studio
