#include "ui/dialogs/ContentDownloadOpener.h"

#include "content/ModFolderModel.h"
#include "ui/dialogs/ResourceDownloadDialog.h"
#include "ui/dialogs/ResourceUpdateDialog.h"

using namespace ResourceDownload;

ResourceDownloadDialog* ContentLibraryOpener::createDownloadDialog(Kind kind, QWidget* parent, ResourceFolderModel* folder,
                                                                   BaseInstance* instance, bool suppressInitialSearch)
{
    switch (kind) {
        case Kind::Mods:
            if (auto* mods = qobject_cast<ModFolderModel*>(folder))
                return createModDownloadDialog(parent, mods, instance, suppressInitialSearch);
            return nullptr;
        case Kind::ResourcePacks:
            return createResourcePackDownloadDialog(parent, folder, instance, suppressInitialSearch);
        case Kind::TexturePacks:
            return createTexturePackDownloadDialog(parent, folder, instance, suppressInitialSearch);
        case Kind::ShaderPacks:
            return createShaderPackDownloadDialog(parent, folder, instance, suppressInitialSearch);
        case Kind::DataPacks:
            return createDataPackDownloadDialog(parent, folder, instance, suppressInitialSearch);
    }
    return nullptr;
}

ResourceDownloadDialog* ContentLibraryOpener::createChangeVersionDialog(Kind kind, QWidget* parent, ResourceFolderModel* folder,
                                                                        BaseInstance* instance,
                                                                        const std::shared_ptr<Packwiz::V1::Mod>& metadata)
{
    auto* dialog = createDownloadDialog(kind, parent, folder, instance, true);
    if (dialog)
        dialog->setResourceMetadata(metadata);
    return dialog;
}

ResourceUpdateDialog* ContentLibraryOpener::createUpdateDialog(QWidget* parent, BaseInstance* instance, ResourceFolderModel* folder,
                                                               QList<Resource*>& resources, bool includeDependencies,
                                                               QList<ModPlatform::ModLoaderType> loaders,
                                                               std::vector<ModPlatform::IndexedVersionType> releaseTypes)
{
    return new ResourceUpdateDialog(parent, instance, folder, resources, includeDependencies, std::move(loaders), std::move(releaseTypes));
}
