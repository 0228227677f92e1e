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
    return &ResourceAPI::forProvider(ModPlatform::ResourceProvider::Modrinth);
}

const ResourceAPI* curseForge()
{
    return &ResourceAPI::forProvider(ModPlatform::ResourceProvider::CurseForge);
}

}  // namespace

ProviderDescriptor curseForgeDescriptor()
{
    return { QStringLiteral("CurseForge"), QIcon::fromTheme(QStringLiteral("flame")), QStringLiteral("curseforge"),
             QStringLiteral("FlameMods"), QStringLiteral("Flame") };
}

ProviderDescriptor modrinthDescriptor()
{
    return { QStringLiteral("Modrinth"), QIcon::fromTheme(QStringLiteral("modrinth")), QStringLiteral("modrinth"),
             QStringLiteral("ModrinthPacks"), QStringLiteral("Modrinth") };
}

ResourcePage* createModrinthModPage(ResourceDownloadDialog* dialog, BaseInstance& instance)
{
    auto* filter = ModFilterWidget::create(dynamic_cast<MinecraftInstance*>(&instance), true);
    return new ModPage(dialog, instance, modrinthDescriptor(), modrinth(), filter);
}

ResourcePage* createCurseForgeModPage(ResourceDownloadDialog* dialog, BaseInstance& instance)
{
    auto* filter = ModFilterWidget::create(dynamic_cast<MinecraftInstance*>(&instance), false);
    return new ModPage(dialog, instance, curseForgeDescriptor(), curseForge(), filter);
}

ResourcePage* createModrinthResourcePackPage(ResourceDownloadDialog* dialog, BaseInstance& instance)
{
    return new ResourcePackResourcePage(dialog, instance, modrinthDescriptor(), modrinth());
}

ResourcePage* createCurseForgeResourcePackPage(ResourceDownloadDialog* dialog, BaseInstance& instance)
{
    return new ResourcePackResourcePage(dialog, instance, curseForgeDescriptor(), curseForge());
}

ResourcePage* createModrinthTexturePackPage(ResourceDownloadDialog* dialog, BaseInstance& instance)
{
    return new TexturePackResourcePage(dialog, instance, modrinthDescriptor(), modrinth(), nullptr);
}

ResourcePage* createCurseForgeTexturePackPage(ResourceDownloadDialog* dialog, BaseInstance& instance)
{
    auto* model = new FlameTexturePackModel(dialog->baseModel());
    return new TexturePackResourcePage(dialog, instance, curseForgeDescriptor(), curseForge(), model);
}

ResourcePage* createModrinthShaderPackPage(ResourceDownloadDialog* dialog, BaseInstance& instance)
{
    return new ShaderPackResourcePage(dialog, instance, modrinthDescriptor(), modrinth());
}

ResourcePage* createCurseForgeShaderPackPage(ResourceDownloadDialog* dialog, BaseInstance& instance)
{
    return new ShaderPackResourcePage(dialog, instance, curseForgeDescriptor(), curseForge());
}

ResourcePage* createModrinthDataPackPage(ResourceDownloadDialog* dialog, BaseInstance& instance)
{
    return new DataPackResourcePage(dialog, instance, modrinthDescriptor(), modrinth());
}

ResourcePage* createCurseForgeDataPackPage(ResourceDownloadDialog* dialog, BaseInstance& instance)
{
    return new DataPackResourcePage(dialog, instance, curseForgeDescriptor(), curseForge());
}

}  // namespace ResourceDownload
