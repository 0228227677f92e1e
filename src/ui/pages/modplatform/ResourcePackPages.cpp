#include "ui/pages/modplatform/ResourcePackPages.h"

#include "ui/dialogs/ResourceDownloadDialog.h"
#include "ui/pages/modplatform/LinkPatterns.h"
#include "ui/pages/modplatform/ResourcePackModels.h"
#include "ui/widgets/ProgressWidget.h"

#include <QComboBox>

namespace ResourceDownload {

namespace {

ResourceKindInfo packKind(const QString& resourceName, const QString& resourcesName, const QString& modrinthPath,
                          const QString& curseForgePath)
{
    return ResourceKindInfo{ QString(), resourceName, resourcesName, false, true, linkPatterns(modrinthPath, curseForgePath) };
}

}  // namespace

ResourcePackResourcePage::ResourcePackResourcePage(ResourceDownloadDialog* parent, BaseInstance& instance, ResourceKindInfo&& kind,
                                                   ProviderDescriptor&& provider)
    : ResourcePage(parent, instance, std::move(kind), std::move(provider))
{}

ResourcePackResourcePage::ResourcePackResourcePage(ResourceDownloadDialog* parent, BaseInstance& instance, ProviderDescriptor&& provider,
                                                   const ResourceAPI* api)
    : ResourcePage(parent, instance,
                   packKind(QObject::tr("resource pack"), QObject::tr("resource packs"), QStringLiteral("resourcepack"),
                            QStringLiteral("minecraft/texture-packs")),
                   std::move(provider))
{
    m_model = new ResourcePackResourceModel(parent->baseModel(), api, m_provider.debugName, m_provider.metaEntryBase);
    attachModel();
}

void ResourcePackResourcePage::standardSearch()
{
    clearForSearch();
    m_model->searchWithTerm(getSearchTerm(), m_ui->sortByBox->currentData(Qt::UserRole).toUInt(), false);
    m_fetchProgress->watch(m_model->activeSearchTask());
}

void ResourcePackResourcePage::triggerSearch()
{
    standardSearch();
}

TexturePackResourcePage::TexturePackResourcePage(ResourceDownloadDialog* parent, BaseInstance& instance, ProviderDescriptor&& provider,
                                                 const ResourceAPI* api, ResourceModel* model)
    : ResourcePackResourcePage(parent, instance,
                               packKind(QObject::tr("texture pack"), QObject::tr("texture packs"), QStringLiteral("resourcepack"),
                                        QStringLiteral("minecraft/texture-packs")),
                               std::move(provider))
{
    m_model = model ? model : new TexturePackResourceModel(parent->baseModel(), api, m_provider.debugName, m_provider.metaEntryBase);
    attachModel();
}

void TexturePackResourcePage::triggerSearch()
{
    standardSearch();
}

ShaderPackResourcePage::ShaderPackResourcePage(ResourceDownloadDialog* parent, BaseInstance& instance, ProviderDescriptor&& provider,
                                               const ResourceAPI* api)
    : ResourcePackResourcePage(parent, instance,
                               packKind(QObject::tr("shader pack"), QObject::tr("shader packs"), QStringLiteral("shader"),
                                        QStringLiteral("minecraft/shaders")),
                               std::move(provider))
{
    m_model = new ShaderPackResourceModel(parent->baseModel(), api, m_provider.debugName, m_provider.metaEntryBase);
    attachModel();
}

void ShaderPackResourcePage::triggerSearch()
{
    standardSearch();
}

DataPackResourcePage::DataPackResourcePage(ResourceDownloadDialog* parent, BaseInstance& instance, ProviderDescriptor&& provider,
                                           const ResourceAPI* api)
    : ResourcePackResourcePage(parent, instance,
                               packKind(QObject::tr("data pack"), QObject::tr("data packs"), QStringLiteral("datapack"),
                                        QStringLiteral("minecraft/data-packs")),
                               std::move(provider))
{
    m_model = new DataPackResourceModel(parent->baseModel(), api, m_provider.debugName, m_provider.metaEntryBase);
    attachModel();
}

void DataPackResourcePage::triggerSearch()
{
    standardSearch();
}

}  // namespace ResourceDownload
