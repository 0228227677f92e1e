#pragma once

#include "core/Installable.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class BaseInstance;
class LogModel;
class SettingsObject;

// What the instance window, the launcher log window and their pages need of
// the running program. The application installs its implementation; the
// default launches and kills nothing, has the instance layer's global
// settings, no launcher log, and hands paths and links to the desktop.
class InstanceWindowServices : public QObject, public Installable<InstanceWindowServices> {
    Q_OBJECT
public:
    InstanceWindowServices() = default;
    ~InstanceWindowServices() override = default;

    // Online, no target, no account, no offline name; false when nothing started.
    virtual bool launch(BaseInstance* instance);
    // Asks to stop a running launch; false when there is none. `answered`
    // (may be empty) gets whether it was stopped, once the user has said.
    virtual bool kill(BaseInstance* instance, std::function<void(bool killed)> answered = {});
    // Raises, un-minimises and activates the main window, creating it when needed.
    virtual void showMainWindow();
    virtual SettingsObject* globalSettings();
    // The program's own live log, or null.
    virtual LogModel* launcherLogModel();
    // Where the launcher keeps its data ("logs" among it).
    virtual QString dataFolder();
    virtual void openPath(const QString& path);
    virtual void openUrl(const QUrl& url);

signals:
    // The launcher settings dialog is about to open; pending instance edits go first.
    void globalSettingsAboutToOpen();
    // The launcher settings were applied.
    void globalSettingsApplied();
};
