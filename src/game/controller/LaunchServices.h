#pragma once

#include "core/Installable.h"

#include <QColor>
#include <QString>

class AccountList;
class BaseInstance;
class MinecraftInstance;
class QNetworkAccessManager;
class QWidget;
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
    // Runs the global settings dialog modally on the page.
    virtual void showGlobalSettings(QWidget* parent, const QString& page);
    virtual void showInstanceWindow(BaseInstance* instance);
    // Whether the widget is an instance window (its console is not opened again).
    virtual bool isInstanceWindow(QWidget* widget);
    // The current theme's accent colour; invalid when it has none.
    virtual QColor accentColor();
    // The modal launch recovery window; nothing until the shell provides it.
    virtual void showLaunchRecovery(QWidget* parent, MinecraftInstance* instance, const QString& reason);
    // A tray notice of the category; nothing until the shell provides it.
    virtual void notify(const QString& category, const QString& title, const QString& message);
};
