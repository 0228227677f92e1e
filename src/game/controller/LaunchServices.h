#pragma once

#include "core/Installable.h"

#include <QColor>
#include <QString>

#include <functional>

class AccountList;
class BaseInstance;
class MinecraftInstance;
class QNetworkAccessManager;
class QObject;
class SettingsObject;

// What the launch controller needs of the running program. The application
// installs its own; the default has no accounts, no settings and no windows,
// and uses the network layer's manager.
class LaunchServices : public Installable<LaunchServices> {
public:
    virtual ~LaunchServices();

    virtual QNetworkAccessManager* network();
    virtual AccountList* accounts();
    virtual SettingsObject* globalSettings();
    // Opens the global settings dialog on the page over the window, in a later
    // turn; `done` runs once it has closed, never once `context` is gone.
    virtual void showGlobalSettings(QObject* window, const QString& page, QObject* context, std::function<void()> done);
    virtual void showInstanceWindow(BaseInstance* instance);
    // Whether the window is an instance window (its console is not opened again).
    virtual bool isInstanceWindow(QObject* window);
    // The current theme's accent colour; invalid when it has none.
    virtual QColor accentColor();
    // The launch recovery window over the window, shown without waiting; nothing
    // until the shell provides it.
    virtual void showLaunchRecovery(QObject* window, MinecraftInstance* instance, const QString& reason);
    // A tray notice of the category; nothing until the shell provides it.
    virtual void notify(const QString& category, const QString& title, const QString& message);
};
