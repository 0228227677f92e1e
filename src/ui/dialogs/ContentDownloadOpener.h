#pragma once

#include "core/Installable.h"
#include "tasks/Task.h"
#include "platforms/ModPlatform.h"
#include "ui/UiServices.h"

#include <QList>

#include <functional>
#include <memory>

class BaseInstance;
class MinecraftInstance;
class QDialog;
class QObject;
class QWidget;
class Resource;
class ResourceFolderModel;
namespace Packwiz::V1 {
struct Mod;
}

// The content kinds that have download and update dialogs.
enum class ContentKind { Mods, ResourcePacks, TexturePacks, ShaderPacks, DataPacks };

// An update check over a list of items, with its own window-modal dialog.
// Both steps answer by callback, once, and never once context is gone.
class ContentUpdateDialog {
public:
    // NotChecked: no update was found, but some items could not be checked
    // (uncheckedReport() says which and why), so "up to date" would be untrue.
    enum class CheckResult { Aborted, NoUpdates, HasUpdates, NotChecked };
    virtual ~ContentUpdateDialog() = default;
    virtual void runUpdateCheck(QObject* context, std::function<void(CheckResult)> done) = 0;
    // Plain text, one line per item not checked.
    virtual QString uncheckedReport() const { return {}; }
    // Opens the dialog without waiting; done gets QDialog::Accepted or Rejected.
    virtual void open(QObject* context, std::function<void(int)> done) = 0;
    virtual QList<Task::Ptr> collectUpdateTasks() = 0;
};

// How content pages and the shell reach the content download and update
// dialogs (and the safety snapshot taken before mod updates) without knowing
// them. Installed by the windows that own them; without one, nothing opens.
class ContentDownloadOpener : public Installable<ContentDownloadOpener> {
public:
    virtual ~ContentDownloadOpener() = default;

    // A new download dialog, child of parent and not shown, that emits
    // QDialog::finished; null when there is none for the kind.
    virtual QDialog* createDownloadDialog(ContentKind kind, QWidget* parent, ResourceFolderModel* model,
                                          BaseInstance* instance, bool suppressInitialSearch) = 0;
    // Turns a dialog of createDownloadDialog to the project of one installed item.
    virtual void setResourceMetadata(QDialog* dialog, const std::shared_ptr<Packwiz::V1::Mod>& metadata) = 0;
    virtual QList<Task::Ptr> collectDownloadTasks(QDialog* dialog) = 0;

    // An update dialog for the items; an empty release-type list stands for the setting.
    virtual std::unique_ptr<ContentUpdateDialog> createUpdateDialog(
        ContentKind kind, QWidget* parent, BaseInstance* instance, ResourceFolderModel* model,
        const QList<Resource*>& items, bool withDependencies, const QList<ModPlatform::ModLoaderType>& loaders,
        const QList<ModPlatform::IndexedVersionType>& releaseTypes) = 0;

    // Takes a safety snapshot of the instance without waiting; done gets false
    // (already told) when what was to follow stops. done never runs once
    // parent is gone.
    virtual void backupInstance(QWidget* parent, MinecraftInstance* instance, std::function<void(bool written)> done) = 0;
};

// The opener the application installs: the content library's own download,
// change-version and update dialogs, each handed what services gives when it
// opens.
class ContentLibraryOpener : public ContentDownloadOpener {
public:
    explicit ContentLibraryOpener(std::function<UiServices()> services) : m_services(std::move(services)) {}

    QDialog* createDownloadDialog(ContentKind kind, QWidget* parent, ResourceFolderModel* model, BaseInstance* instance,
                                  bool suppressInitialSearch) override;
    void setResourceMetadata(QDialog* dialog, const std::shared_ptr<Packwiz::V1::Mod>& metadata) override;
    QList<Task::Ptr> collectDownloadTasks(QDialog* dialog) override;
    std::unique_ptr<ContentUpdateDialog> createUpdateDialog(ContentKind kind, QWidget* parent, BaseInstance* instance,
                                                            ResourceFolderModel* model, const QList<Resource*>& items,
                                                            bool withDependencies, const QList<ModPlatform::ModLoaderType>& loaders,
                                                            const QList<ModPlatform::IndexedVersionType>& releaseTypes) override;
    // No snapshot tool is installed with the library: the update goes on, and the log says so.
    void backupInstance(QWidget* parent, MinecraftInstance* instance, std::function<void(bool written)> done) override;

private:
    UiServices services() const { return m_services ? m_services() : UiServices(); }

    std::function<UiServices()> m_services;
};
