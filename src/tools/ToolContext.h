#pragma once

#include "shell/ShellContext.h"

namespace Quorvale {

class ModDownloadDialogs;

// The services of the instance tools: the shell's set and the tools' own.
// The application fills one (`Application::toolContext`) for each tool it
// opens; a tool hands it on to the tools it opens.
struct ToolContext : ShellContext {
    ModDownloadDialogs* modDownloads = nullptr;
};

}  // namespace Quorvale
