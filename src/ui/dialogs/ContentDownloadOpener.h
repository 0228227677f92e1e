#pragma once

#include "core/Installable.h"
#include "platforms/ModLoaderType.h"
#include "platforms/ModPlatform.h"

#include <QList>

#include <memory>
#include <vector>

class BaseInstance;
class QWidget;
class Resource;
class ResourceFolderModel;
class ResourceUpdateDialog;

namespace Packwiz::V1 {
struct Mod;
}

namespace ResourceDownload {
class ResourceDownloadDialog;
}

// How the instance pages and the shell reach the content library without
// including it: the application installs the real dialogs; without one the
// callers disable their download and update actions. Every dialog returned
// is a child of parent; the caller runs it and deletes it.
class ContentDownloadOpener : public Installable<ContentDownloadOpener> {
public:
    enum class Kind { Mods, ResourcePacks, TexturePacks, ShaderPacks, DataPacks };

    virtual ~ContentDownloadOpener() = default;
    virtual ResourceDownload::ResourceDownloadDialog* createDownloadDialog(Kind kind, QWidget* parent, ResourceFolderModel* folder,
                                                                           BaseInstance* instance, bool suppressInitialSearch) = 0;
    // The change-version form for one installed item of the folder.
    virtual ResourceDownload::ResourceDownloadDialog* createChangeVersionDialog(Kind kind, QWidget* parent, ResourceFolderModel* folder,
                                                                                BaseInstance* instance,
                                                                                const std::shared_ptr<Packwiz::V1::Mod>& metadata) = 0;
    // resources must outlive the dialog.
    virtual ResourceUpdateDialog* createUpdateDialog(QWidget* parent, BaseInstance* instance, ResourceFolderModel* folder,
                                                     QList<Resource*>& resources, bool includeDependencies,
                                                     QList<ModPlatform::ModLoaderType> loaders,
                                                     std::vector<ModPlatform::IndexedVersionType> releaseTypes) = 0;
};

// The opener the application installs: the content library's own dialogs.
class ContentLibraryOpener : public ContentDownloadOpener {
public:
    ResourceDownload::ResourceDownloadDialog* createDownloadDialog(Kind kind, QWidget* parent, ResourceFolderModel* folder,
                                                                   BaseInstance* instance, bool suppressInitialSearch) override;
    ResourceDownload::ResourceDownloadDialog* createChangeVersionDialog(Kind kind, QWidget* parent, ResourceFolderModel* folder,
                                                                        BaseInstance* instance,
                                                                        const std::shared_ptr<Packwiz::V1::Mod>& metadata) override;
    ResourceUpdateDialog* createUpdateDialog(QWidget* parent, BaseInstance* instance, ResourceFolderModel* folder,
                                             QList<Resource*>& resources, bool includeDependencies,
                                             QList<ModPlatform::ModLoaderType> loaders,
                                             std::vector<ModPlatform::IndexedVersionType> releaseTypes) override;
};
