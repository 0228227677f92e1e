#pragma once

#include "support/InstalledShellContext.h"
#include "tools/ModDownloadDialogs.h"
#include "tools/ToolContext.h"

// The instance tools' services as a test has installed them.
inline Quorvale::ToolContext installedToolContext()
{
    Quorvale::ToolContext tools{ installedShellContext() };
    tools.modDownloads = Quorvale::ModDownloadDialogs::get();
    return tools;
}
