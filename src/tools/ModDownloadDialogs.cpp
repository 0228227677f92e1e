/*
 * Drives the content library's resource download dialog through plain QDialog and QObject
 * pointers, so callers need not know its types. The dialog is built from an instance's mod list,
 * and the other calls find the real type again with qobject_cast. Null or an object of another
 * type therefore gives false, null, an empty list or no action.
 */
#include "tools/ModDownloadDialogs.h"

#include "game/MinecraftInstance.h"
#include "game/ResourceDownloadTask.h"
#include "ui/dialogs/ResourceDownloadDialog.h"
#include "ui/pages/modplatform/ResourcePage.h"

namespace Quorvale {

using ResourceDownload::ResourceDownloadDialog;
using ResourceDownload::ResourcePage;

ModDownloadDialogs::~ModDownloadDialogs() = default;

QDialog* ModDownloadDialogs::create(QWidget* parent, MinecraftInstance* instance, bool suppressInitialSearch)
{
    ModFolderModel* mods = instance ? instance->loaderModList() : nullptr;
    if (!mods)
        return nullptr;
    // The services function is called for each new dialog, so a dialog gets what is current at
    // that moment. An empty std::function would throw when called, hence the default UiServices.
    return ResourceDownload::createModDownloadDialog(m_services ? m_services() : UiServices(), parent, mods, instance,
                                                     suppressInitialSearch);
}

bool ModDownloadDialogs::selectPage(QDialog* dialog, const QString& pageId)
{
    auto* download = qobject_cast<ResourceDownloadDialog*>(dialog);
    return download && download->selectPage(pageId);
}

QObject* ModDownloadDialogs::selectedPage(QDialog* dialog)
{
    auto* download = qobject_cast<ResourceDownloadDialog*>(dialog);
    return download ? download->selectedPage() : nullptr;
}

void ModDownloadDialogs::setSearchTerm(QObject* page, const QString& text)
{
    if (auto* resourcePage = qobject_cast<ResourcePage*>(page))
        resourcePage->setSearchTerm(text);
}

void ModDownloadDialogs::addResource(QDialog* dialog, ModPlatform::IndexedPack::Ptr pack, ModPlatform::IndexedVersion& version,
                                     const QString& reason)
{
    if (auto* download = qobject_cast<ResourceDownloadDialog*>(dialog))
        download->addResource(std::move(pack), version, reason, QString());
}

QList<Task::Ptr> ModDownloadDialogs::collectDownloadTasks(QDialog* dialog)
{
    QList<Task::Ptr> tasks;
    if (auto* download = qobject_cast<ResourceDownloadDialog*>(dialog)) {
        // A list of DownloadTaskPtr does not convert to a list of Task::Ptr, so each pointer is
        // converted as it is appended, which keeps the order.
        for (const DownloadTaskPtr& task : download->collectDownloadTasks())
            tasks << task;
    }
    return tasks;
}

}  // namespace Quorvale
