/*
 * Builds the download and update dialogs that callers see only as a QDialog or a
 * ContentUpdateDialog. Download dialogs go out as plain QDialog pointers and come back to the
 * other methods, which cast them to ResourceDownloadDialog before using them. Updates go through
 * an adapter: the caller runs the check, opens the dialog if it wants to, then collects the tasks.
 * Services are asked for at each creation, so a dialog works with what is current at that moment.
 */
#include "ui/dialogs/ContentDownloadOpener.h"

#include "content/ModFolderModel.h"
#include "game/MinecraftInstance.h"
#include "ui/dialogs/ResourceDownloadDialog.h"
#include "ui/dialogs/GuardedDialog.h"
#include "ui/dialogs/ResourceUpdateDialog.h"

#include <QDebug>
#include <QPointer>

using namespace ResourceDownload;

namespace {

// The library's update dialog behind the pages' interface; it keeps the item
// list the dialog refers to for as long as the dialog lives.
class LibraryUpdateDialog : public ContentUpdateDialog {
public:
    // The dialog is handed m_items, the adapter's own copy, and not the caller's items, which may
    // be a temporary. The release types are copied into a std::vector because that is the form the
    // dialog takes.
    LibraryUpdateDialog(QWidget* parent, BaseInstance* instance, ResourceFolderModel* model, const QList<Resource*>& items,
                        bool withDependencies, const QList<ModPlatform::ModLoaderType>& loaders,
                        const QList<ModPlatform::IndexedVersionType>& releaseTypes, ResourceUpdateDialog::Services services)
        : m_items(items),
          m_dialog(new ResourceUpdateDialog(parent, instance, model, m_items, withDependencies, services, loaders,
                                            std::vector<ModPlatform::IndexedVersionType>(releaseTypes.begin(), releaseTypes.end())))
    {}
    // Often let go from inside one of the dialog's own signals, with events
    // (accessibility ones too) still to come for it: it goes from the event loop.
    ~LibraryUpdateDialog() override
    {
        // Null when the dialog has already been deleted, in which case there is nothing left to
        // hide.
        if (m_dialog) {
            m_dialog->hide();
            m_dialog->deleteLater();
        }
    }

    void runUpdateCheck(QObject* context, std::function<void(CheckResult)> done) override
    {
        // The lambda keeps this plain pointer and not the adapter; it runs from the dialog's own
        // signal, when the dialog still exists.
        ResourceUpdateDialog* dialog = m_dialog;
        // The check goes on without waiting; its end answers, once.
        QObject::connect(dialog, &ResourceUpdateDialog::updateCheckFinished, context, [dialog, done = std::move(done)] {
            // The order decides the result: an aborted check says so whatever it found, and
            // updates outrank unchecked items. With nothing to update and one line in the report,
            // the answer is NotChecked; with an empty report it is NoUpdates.
            if (dialog->isAborted())
                done(CheckResult::Aborted);
            else if (!dialog->isNothingToUpdate())
                done(CheckResult::HasUpdates);
            else
                done(dialog->uncheckedReport().isEmpty() ? CheckResult::NoUpdates : CheckResult::NotChecked);
        }, Qt::SingleShotConnection);
        // Started after the connection is made, so that a check which ends at once is still heard.
        dialog->runUpdateCheck();
    }
    void open(QObject* context, std::function<void(int)> done) override
    {
        if (m_dialog)
            openGuardedDialog(m_dialog, context, std::move(done), {});
    }
    QString uncheckedReport() const override { return m_dialog ? m_dialog->uncheckedReport() : QString(); }
    QList<Task::Ptr> collectUpdateTasks() override
    {
        QList<Task::Ptr> tasks;
        if (!m_dialog)
            return tasks;
        // Appended one by one because each DownloadTaskPtr has to become a Task::Ptr.
        for (const DownloadTaskPtr& task : m_dialog->collectUpdateTasks())
            tasks << task;
        return tasks;
    }

private:
    // Must stay declared above m_dialog: members are initialised in this order, and the dialog's
    // constructor receives this list.
    QList<Resource*> m_items;
    // Deleted on close once opened, else here.
    QPointer<ResourceUpdateDialog> m_dialog;
};

}  // namespace

QDialog* ContentLibraryOpener::createDownloadDialog(ContentKind kind, QWidget* parent, ResourceFolderModel* model,
                                                    BaseInstance* instance, bool suppressInitialSearch)
{
    switch (kind) {
        case ContentKind::Mods:
            // Mods need a ModFolderModel, so another model, or null, gives no dialog; the other
            // kinds pass their model on as it is.
            if (auto* mods = qobject_cast<ModFolderModel*>(model))
                return createModDownloadDialog(services(), parent, mods, instance, suppressInitialSearch);
            return nullptr;
        case ContentKind::ResourcePacks:
            return createResourcePackDownloadDialog(services(), parent, model, instance, suppressInitialSearch);
        case ContentKind::TexturePacks:
            return createTexturePackDownloadDialog(services(), parent, model, instance, suppressInitialSearch);
        case ContentKind::ShaderPacks:
            return createShaderPackDownloadDialog(services(), parent, model, instance, suppressInitialSearch);
        case ContentKind::DataPacks:
            return createDataPackDownloadDialog(services(), parent, model, instance, suppressInitialSearch);
    }
    // Reached only by a value outside the enumerators above.
    return nullptr;
}

void ContentLibraryOpener::setResourceMetadata(QDialog* dialog, const std::shared_ptr<Packwiz::V1::Mod>& metadata)
{
    // The cast gives null for a null pointer or another type of dialog, and the call then does
    // nothing.
    if (auto* download = qobject_cast<ResourceDownloadDialog*>(dialog))
        download->setResourceMetadata(metadata);
}

QList<Task::Ptr> ContentLibraryOpener::collectDownloadTasks(QDialog* dialog)
{
    QList<Task::Ptr> tasks;
    if (auto* download = qobject_cast<ResourceDownloadDialog*>(dialog)) {
        for (const DownloadTaskPtr& task : download->collectDownloadTasks())
            tasks << task;
    }
    return tasks;
}

std::unique_ptr<ContentUpdateDialog> ContentLibraryOpener::createUpdateDialog(
    ContentKind, QWidget* parent, BaseInstance* instance, ResourceFolderModel* model, const QList<Resource*>& items,
    bool withDependencies, const QList<ModPlatform::ModLoaderType>& loaders,
    const QList<ModPlatform::IndexedVersionType>& releaseTypes)
{
    // Without an instances service the settings pointer is null.
    return std::make_unique<LibraryUpdateDialog>(parent, instance, model, items, withDependencies, loaders, releaseTypes,
                                                 ResourceUpdateDialog::Services{ services().downloadCenter,
                                                                                 services().instances ? services().instances->settings() : nullptr });
}

void ContentLibraryOpener::backupInstance(QWidget*, MinecraftInstance* instance, std::function<void(bool)> done)
{
    qWarning() << "No snapshot tool is installed; updating" << (instance ? instance->name() : QString())
               << "without a safety snapshot";
    // done runs before this method returns, so the caller must be ready for the answer when it
    // calls. An empty function is skipped, since calling one throws.
    if (done)
        done(true);
}
