/*
 * Creates the download pages for mods, resource packs, texture packs, shader packs and data packs,
 * one function for each kind and provider. A function pairs a provider's descriptor with the same
 * provider's API client, and the page class settles the kind. The two have to match, or a page
 * would carry one provider's name over the other's results. Mod pages also get a filter panel, and
 * the CurseForge texture pack page a model of its own.
 */
#include "ui/pages/modplatform/ProviderPages.h"

#include "game/MinecraftInstance.h"
#include "ui/dialogs/ResourceDownloadDialog.h"
#include "ui/pages/modplatform/ModPage.h"
#include "ui/pages/modplatform/ResourcePackModels.h"
#include "ui/pages/modplatform/ResourcePackPages.h"
#include "ui/widgets/ModFilterWidget.h"

namespace ResourceDownload {

namespace {

const ResourceAPI* modrinth()
{
    // forProvider gives a reference, so this is the address of an existing client: nothing is
    // created here.
    return &ResourceAPI::forProvider(ModPlatform::ResourceProvider::Modrinth);
}

const ResourceAPI* curseForge()
{
    return &ResourceAPI::forProvider(ModPlatform::ResourceProvider::CurseForge);
}

}  // namespace

ProviderDescriptor curseForgeDescriptor()
{
    // The values are matched by position, and all but the icon are strings, so two swapped ones
    // would still compile. The icon's theme name is "flame", not "curseforge".
    return { QStringLiteral("CurseForge"), QIcon::fromTheme(QStringLiteral("flame")), QStringLiteral("curseforge"),
             QStringLiteral("FlameMods"), QStringLiteral("Flame") };
}

ProviderDescriptor modrinthDescriptor()
{
    return { QStringLiteral("Modrinth"), QIcon::fromTheme(QStringLiteral("modrinth")), QStringLiteral("modrinth"),
             QStringLiteral("ModrinthPacks"), QStringLiteral("Modrinth") };
}

ResourcePage* createModrinthModPage(const ResourcePage::Services& services, ResourceDownloadDialog* dialog, BaseInstance& instance)
{
    // For an instance that is not a MinecraftInstance the cast gives null, the value the modpack
    // form also passes to create. The last argument asks for the extended panel.
    auto* filter = ModFilterWidget::create({ .meta = services.meta }, dynamic_cast<MinecraftInstance*>(&instance), true);
    return new ModPage(services, dialog, instance, modrinthDescriptor(), modrinth(), filter);
}

ResourcePage* createCurseForgeModPage(const ResourcePage::Services& services, ResourceDownloadDialog* dialog, BaseInstance& instance)
{
    // Unlike the Modrinth page, this one takes the panel without its extended form.
    auto* filter = ModFilterWidget::create({ .meta = services.meta }, dynamic_cast<MinecraftInstance*>(&instance), false);
    return new ModPage(services, dialog, instance, curseForgeDescriptor(), curseForge(), filter);
}

ResourcePage* createModrinthResourcePackPage(const ResourcePage::Services& services, ResourceDownloadDialog* dialog, BaseInstance& instance)
{
    return new ResourcePackResourcePage(services, dialog, instance, modrinthDescriptor(), modrinth());
}

ResourcePage* createCurseForgeResourcePackPage(const ResourcePage::Services& services, ResourceDownloadDialog* dialog, BaseInstance& instance)
{
    return new ResourcePackResourcePage(services, dialog, instance, curseForgeDescriptor(), curseForge());
}

ResourcePage* createModrinthTexturePackPage(const ResourcePage::Services& services, ResourceDownloadDialog* dialog, BaseInstance& instance)
{
    // The null stands where the CurseForge page passes its own model.
    return new TexturePackResourcePage(services, dialog, instance, modrinthDescriptor(), modrinth(), nullptr);
}

ResourcePage* createCurseForgeTexturePackPage(const ResourcePage::Services& services, ResourceDownloadDialog* dialog, BaseInstance& instance)
{
    // dialog is used right here for its base model, so it must not be null; the other functions
    // only pass it on.
    auto* model = new FlameTexturePackModel({ .net = services.net, .meta = services.meta }, dialog->baseModel());
    return new TexturePackResourcePage(services, dialog, instance, curseForgeDescriptor(), curseForge(), model);
}

ResourcePage* createModrinthShaderPackPage(const ResourcePage::Services& services, ResourceDownloadDialog* dialog, BaseInstance& instance)
{
    return new ShaderPackResourcePage(services, dialog, instance, modrinthDescriptor(), modrinth());
}

ResourcePage* createCurseForgeShaderPackPage(const ResourcePage::Services& services, ResourceDownloadDialog* dialog, BaseInstance& instance)
{
    return new ShaderPackResourcePage(services, dialog, instance, curseForgeDescriptor(), curseForge());
}

ResourcePage* createModrinthDataPackPage(const ResourcePage::Services& services, ResourceDownloadDialog* dialog, BaseInstance& instance)
{
    // The instance goes on as it is: only the mod pages need the cast, for their filter.
    return new DataPackResourcePage(services, dialog, instance, modrinthDescriptor(), modrinth());
}

ResourcePage* createCurseForgeDataPackPage(const ResourcePage::Services& services, ResourceDownloadDialog* dialog, BaseInstance& instance)
{
    return new DataPackResourcePage(services, dialog, instance, curseForgeDescriptor(), curseForge());
}

}  // namespace ResourceDownload
