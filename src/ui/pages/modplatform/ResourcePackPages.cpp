/*
 * Sets up the download pages for resource, texture, shader and data packs on top of ResourcePage.
 * Each public constructor hands its kind's texts and link patterns to the base, puts the matching
 * search model in m_model and then calls attachModel, which needs that model. The texture, shader
 * and data pack pages go through the protected constructor, which makes no model, so a page never
 * ends up with two. Every triggerSearch ends in standardSearch, which clears the page, starts the
 * model's search and shows its progress.
 */
#include "ui/pages/modplatform/ResourcePackPages.h"

#include "ui/dialogs/ResourceDownloadDialog.h"
#include "ui/pages/modplatform/LinkPatterns.h"
#include "ui/pages/modplatform/ResourcePackModels.h"
#include "ui/widgets/ProgressWidget.h"

#include <QComboBox>

namespace ResourceDownload {

namespace {

// The kinds differ only in their names and in the two path parts of the link patterns; the other
// three values are the same for all four.
ResourceKindInfo packKind(const QString& resourceName, const QString& resourcesName, const QString& modrinthPath,
                          const QString& curseForgePath)
{
    return ResourceKindInfo{ QString(), resourceName, resourcesName, false, true, linkPatterns(modrinthPath, curseForgePath) };
}

}  // namespace

// Makes no model: the derived constructor sets m_model and then calls attachModel itself.
ResourcePackResourcePage::ResourcePackResourcePage(Services services, ResourceDownloadDialog* parent, BaseInstance& instance, ResourceKindInfo&& kind,
                                                   ProviderDescriptor&& provider)
    : ResourcePage(services, parent, instance, std::move(kind), std::move(provider))
{}

ResourcePackResourcePage::ResourcePackResourcePage(Services services, ResourceDownloadDialog* parent, BaseInstance& instance, ProviderDescriptor&& provider,
                                                   const ResourceAPI* api)
    : ResourcePage(services, parent, instance,
                   packKind(QObject::tr("resource pack"), QObject::tr("resource packs"), QStringLiteral("resourcepack"),
                            QStringLiteral("minecraft/texture-packs")),
                   std::move(provider))
{
    // The provider parameter has been moved into the base by now, so its names are read from
    // m_provider.
    m_model = new ResourcePackResourceModel({ .net = m_services.net }, parent->baseModel(), api, m_provider.debugName, m_provider.metaEntryBase);
    attachModel();
}

void ResourcePackResourcePage::standardSearch()
{
    clearForSearch();
    // The sort box keeps each method's index as item data, so the row number is never passed on.
    // The progress bar is given the task last, because the task belongs to the search started
    // here.
    m_model->searchWithTerm(getSearchTerm(), m_ui->sortByBox->currentData(Qt::UserRole).toUInt(), false);
    m_fetchProgress->watch(m_model->activeSearchTask());
}

void ResourcePackResourcePage::triggerSearch()
{
    standardSearch();
}

TexturePackResourcePage::TexturePackResourcePage(Services services, ResourceDownloadDialog* parent, BaseInstance& instance, ProviderDescriptor&& provider,
                                                 const ResourceAPI* api, ResourceModel* model)
    : ResourcePackResourcePage(services, parent, instance,
                               packKind(QObject::tr("texture pack"), QObject::tr("texture packs"), QStringLiteral("resourcepack"),
                                        QStringLiteral("minecraft/texture-packs")),
                               std::move(provider))
{
    // A model passed in becomes the page's own: ~ResourcePage deletes m_model. The default model
    // also gets meta, from which its version list comes.
    m_model = model ? model : new TexturePackResourceModel({ .net = m_services.net, .meta = m_services.meta }, parent->baseModel(), api, m_provider.debugName, m_provider.metaEntryBase);
    attachModel();
}

void TexturePackResourcePage::triggerSearch()
{
    standardSearch();
}

ShaderPackResourcePage::ShaderPackResourcePage(Services services, ResourceDownloadDialog* parent, BaseInstance& instance, ProviderDescriptor&& provider,
                                               const ResourceAPI* api)
    : ResourcePackResourcePage(services, parent, instance,
                               packKind(QObject::tr("shader pack"), QObject::tr("shader packs"), QStringLiteral("shader"),
                                        QStringLiteral("minecraft/shaders")),
                               std::move(provider))
{
    m_model = new ShaderPackResourceModel({ .net = m_services.net }, parent->baseModel(), api, m_provider.debugName, m_provider.metaEntryBase);
    attachModel();
}

void ShaderPackResourcePage::triggerSearch()
{
    standardSearch();
}

DataPackResourcePage::DataPackResourcePage(Services services, ResourceDownloadDialog* parent, BaseInstance& instance, ProviderDescriptor&& provider,
                                           const ResourceAPI* api)
    : ResourcePackResourcePage(services, parent, instance,
                               packKind(QObject::tr("data pack"), QObject::tr("data packs"), QStringLiteral("datapack"),
                                        QStringLiteral("minecraft/data-packs")),
                               std::move(provider))
{
    m_model = new DataPackResourceModel({ .net = m_services.net }, parent->baseModel(), api, m_provider.debugName, m_provider.metaEntryBase);
    attachModel();
}

void DataPackResourcePage::triggerSearch()
{
    standardSearch();
}

}  // namespace ResourceDownload
