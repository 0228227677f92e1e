#pragma once

#include "core/Installable.h"
#include "core/TrashTask.h"
#include "tasks/Task.h"

#include <QString>

class BaseInstance;
class IconList;
class InstanceList;
class SettingsObject;

// What the instance layer needs of the application object. The application
// installs its implementation at start-up; without one (tests, tools) a default
// is used that has no global settings, no play-time store and no icon list,
// and trashes through FS::trash.
class InstanceServices : public Installable<InstanceServices> {
public:
    virtual ~InstanceServices() = default;

    // The global settings, or null when none are installed.
    virtual SettingsObject* settings();
    // The store of "playtime.cfg", or null.
    virtual SettingsObject* playTimeSettings();
    // The one icon list, or null.
    virtual IconList* icons();
    // Moves a file or folder to the desktop trash; see FS::trash. Called on
    // worker threads, and may block there.
    virtual bool trash(const QString& path, QString* pathInTrash);
    // A task that trashes the paths through trash() on its worker thread.
    shared_qobject_ptr<TrashTask> makeTrashTask(QList<TrashTask::Request> requests);
    // The task that reloads and resolves an instance's components before its
    // game files are downloaded; the game layer provides it. Null skips it.
    virtual Task::Ptr createLoadAndCheckTask(BaseInstance* instance);
    // The program's one instance list, or null.
    virtual InstanceList* instanceList();
    // The capabilities found at start-up, as the application's flags; none by default.
    enum Capability : quint32 { SupportsMSA = 1, SupportsFlame = 2, SupportsGameMode = 4, SupportsMangoHud = 8 };
    virtual quint32 capabilities() { return 0; }
};
