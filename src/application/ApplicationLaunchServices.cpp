/*
 * Forwards the launch controller's needs to the application and the shell. Windows arrive as plain
 * QObject pointers, so the controller needs no widget types, and are cast back here. Opening the
 * global settings is the one deferred step: it is queued, and the caller hears back through a
 * callback.
 */
#include "application/ApplicationLaunchServices.h"

#include "application/Application.h"
#include "shell/Notices.h"
#include "shell/ShellServices.h"
#include "ui/instance/InstanceWindow.h"
#include "tools/LaunchRecovery.h"
#include "tools/ToolContext.h"

#include <QMetaObject>
#include <QPointer>

QNetworkAccessManager* ApplicationLaunchServices::network()
{
    return m_application->network();
}

AccountList* ApplicationLaunchServices::accounts()
{
    return m_application->accounts();
}

SettingsObject* ApplicationLaunchServices::globalSettings()
{
    return m_application->settings();
}

void ApplicationLaunchServices::notify(const QString& category, const QString& title, const QString& message)
{
    Quorvale::Features::notify(Quorvale::ShellServices::get(), category, title, message);
}

void ApplicationLaunchServices::showInstanceWindow(BaseInstance* instance)
{
    m_application->showInstanceWindow(instance);
}

bool ApplicationLaunchServices::isInstanceWindow(QObject* window)
{
    // A null window or one of another class answers false.
    return qobject_cast<InstanceWindow*>(window) != nullptr;
}

void ApplicationLaunchServices::showLaunchRecovery(QObject* window, MinecraftInstance* instance, const QString& reason)
{
    Quorvale::showLaunchRecovery(m_application->toolContext(), qobject_cast<QWidget*>(window), instance, reason);
}

void ApplicationLaunchServices::showGlobalSettings(QObject* window, const QString& page, QObject* context,
                                                   std::function<void()> done)
{
    // Without a context there is nothing to run the queued call on, so no window opens and done is
    // not called.
    if (!context)
        return;
    // Opened from the event loop, so the asking launch is not inside its
    // call; the launch goes on once the window has gone.
    QPointer<QObject> over(window);
    // Both objects can be destroyed while the call waits or the settings are open. The guarded
    // pointers turn null then, where plain ones would dangle.
    QPointer<QObject> asking(context);
    // If the context goes before the event is delivered, Qt drops the call. A window that has gone
    // by then simply gives a null parent.
    QMetaObject::invokeMethod(
        context,
        [this, over, asking, page, done = std::move(done)] {
            m_application->showGlobalSettings(qobject_cast<QWidget*>(over.data()), page, [asking, done] {
                if (done && asking)
                    done();
            });
        },
        Qt::QueuedConnection);
}
