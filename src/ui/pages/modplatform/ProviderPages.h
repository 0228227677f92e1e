#pragma once

#include "ui/pages/modplatform/ResourcePage.h"

class BaseInstance;

namespace ResourceDownload {

class ResourceDownloadDialog;

ProviderDescriptor curseForgeDescriptor();
ProviderDescriptor modrinthDescriptor();

// One page per platform and kind; the dialog's page container takes them over.
ResourcePage* createModrinthModPage(ResourceDownloadDialog* dialog, BaseInstance& instance);
ResourcePage* createCurseForgeModPage(ResourceDownloadDialog* dialog, BaseInstance& instance);
ResourcePage* createModrinthResourcePackPage(ResourceDownloadDialog* dialog, BaseInstance& instance);
ResourcePage* createCurseForgeResourcePackPage(ResourceDownloadDialog* dialog, BaseInstance& instance);
ResourcePage* createModrinthTexturePackPage(ResourceDownloadDialog* dialog, BaseInstance& instance);
ResourcePage* createCurseForgeTexturePackPage(ResourceDownloadDialog* dialog, BaseInstance& instance);
ResourcePage* createModrinthShaderPackPage(ResourceDownloadDialog* dialog, BaseInstance& instance);
ResourcePage* createCurseForgeShaderPackPage(ResourceDownloadDialog* dialog, BaseInstance& instance);
ResourcePage* createModrinthDataPackPage(ResourceDownloadDialog* dialog, BaseInstance& instance);
ResourcePage* createCurseForgeDataPackPage(ResourceDownloadDialog* dialog, BaseInstance& instance);

}  // namespace ResourceDownload
