#pragma once

#include "core/Installable.h"
#include "tasks/Task.h"
#include "platforms/ModPlatform.h"
#include "ui/UiServices.h"

#include <QList>
#include <QString>

#include <functional>

class MinecraftInstance;
class QDialog;
class QObject;
class QWidget;

namespace Quorvale {

// How the content tools drive the mod download dialog: made for an instance,
// turned to a provider page, given a search or a chosen selection, and read
// back once accepted. The application installs the content library's own
// dialog handed its services; the default is that dialog without them; tests
// install a recording one. Its "confirm" slot and a page's "triggerSearch"
// slot are called by name, queued, once the dialog runs.
class ModDownloadDialogs : public Installable<ModDownloadDialogs> {
public:
    // The dialogs are handed what services gives when they are made (none
    // without it: no CurseForge pages, no download centre).
    explicit ModDownloadDialogs(std::function<UiServices()> services = {}) : m_services(std::move(services)) {}
    virtual ~ModDownloadDialogs();

    // A new dialog, child of parent and not shown; the caller deletes it.
    // Null when the instance has no mod folder.
    virtual QDialog* create(QWidget* parent, MinecraftInstance* instance, bool suppressInitialSearch);
    // Switches to the page with that id; false when there is none.
    virtual bool selectPage(QDialog* dialog, const QString& pageId);
    // The current page, or null.
    virtual QObject* selectedPage(QDialog* dialog);
    // Fills the page's search field without searching.
    virtual void setSearchTerm(QObject* page, const QString& text);
    virtual void addResource(QDialog* dialog, ModPlatform::IndexedPack::Ptr pack, ModPlatform::IndexedVersion& version,
                             const QString& reason);
    // The downloads of everything selected, in page order.
    virtual QList<Task::Ptr> collectDownloadTasks(QDialog* dialog);

private:
    std::function<UiServices()> m_services;
};

}  // namespace Quorvale
