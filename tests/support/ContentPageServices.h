#pragma once

#include "InstalledUiServices.h"

#include "ui/pages/instance/ExternalResourcesPage.h"

// The content pages' services as the test has installed them.
inline ExternalResourcesPage::Services contentServices()
{
    const UiServices ui = installedUiServices();
    return { .instances = ui.instances, .instanceWindow = ui.instanceWindow, .contentDownloads = ui.contentDownloads };
}
