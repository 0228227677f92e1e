/*
 * Offers a download dialog its building blocks: a descriptor for each platform and a factory for
 * each pairing of platform and content kind. The ten factories share one signature, so a caller
 * can choose one from a table, and they return the ResourcePage base, so the concrete page classes
 * stay out of this interface.
 */
#pragma once

#include "ui/pages/modplatform/ResourcePage.h"

// A declaration is enough here because the factories take the instance by reference; code that
// calls methods on it needs the full header. The reference also means that no page can be made
// without an instance.
class BaseInstance;

namespace ResourceDownload {

class ResourceDownloadDialog;

ProviderDescriptor curseForgeDescriptor();
ProviderDescriptor modrinthDescriptor();

// One page per platform and kind; the dialog's page container takes them over.
ResourcePage* createModrinthModPage(const ResourcePage::Services& services, ResourceDownloadDialog* dialog, BaseInstance& instance);
ResourcePage* createCurseForgeModPage(const ResourcePage::Services& services, ResourceDownloadDialog* dialog, BaseInstance& instance);
ResourcePage* createModrinthResourcePackPage(const ResourcePage::Services& services, ResourceDownloadDialog* dialog, BaseInstance& instance);
ResourcePage* createCurseForgeResourcePackPage(const ResourcePage::Services& services, ResourceDownloadDialog* dialog, BaseInstance& instance);
ResourcePage* createModrinthTexturePackPage(const ResourcePage::Services& services, ResourceDownloadDialog* dialog, BaseInstance& instance);
ResourcePage* createCurseForgeTexturePackPage(const ResourcePage::Services& services, ResourceDownloadDialog* dialog, BaseInstance& instance);
ResourcePage* createModrinthShaderPackPage(const ResourcePage::Services& services, ResourceDownloadDialog* dialog, BaseInstance& instance);
ResourcePage* createCurseForgeShaderPackPage(const ResourcePage::Services& services, ResourceDownloadDialog* dialog, BaseInstance& instance);
ResourcePage* createModrinthDataPackPage(const ResourcePage::Services& services, ResourceDownloadDialog* dialog, BaseInstance& instance);
ResourcePage* createCurseForgeDataPackPage(const ResourcePage::Services& services, ResourceDownloadDialog* dialog, BaseInstance& instance);

}  // namespace ResourceDownload
