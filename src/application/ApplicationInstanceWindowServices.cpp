/*
 * Gives the instance windows their launch, kill, settings, log and folder access by forwarding to
 * the application, while paths and links go to the desktop. Two settings signals of the
 * application are re-emitted as this object's own, so windows can listen here without knowing the
 * application.
 */
#include "application/ApplicationInstanceWindowServices.h"

#include "application/Application.h"
#include "application/DesktopServices.h"
#include "game/MinecraftInstance.h"

ApplicationInstanceWindowServices::ApplicationInstanceWindowServices(Application* application)
    : m_application(application)
{
    // Signal is connected to signal, so no slot is needed in between. Either object's destruction
    // ends the connection.
    connect(application, &Application::globalSettingsAboutToOpen, this,
            &InstanceWindowServices::globalSettingsAboutToOpen);
    connect(application, &Application::globalSettingsApplied, this, &InstanceWindowServices::globalSettingsApplied);
}

bool ApplicationInstanceWindowServices::launch(BaseInstance* instance)
{
    // An instance that is not a Minecraft one answers false without reaching the application.
    // Otherwise an online launch starts with no target, account or offline name given.
    auto* game = dynamic_cast<MinecraftInstance*>(instance);
    return game && m_application->launch(game, LaunchMode::Online, nullptr, nullptr, QString());
}

bool ApplicationInstanceWindowServices::kill(BaseInstance* instance, std::function<void(bool)> answered)
{
    return m_application->kill(instance, std::move(answered));
}

void ApplicationInstanceWindowServices::showMainWindow()
{
    // The main window joins here once the application has one.
}

SettingsObject* ApplicationInstanceWindowServices::globalSettings()
{
    return m_application->globalSettingsObject();
}

LogModel* ApplicationInstanceWindowServices::launcherLogModel()
{
    return m_application->logModel();
}

QString ApplicationInstanceWindowServices::dataFolder()
{
    return m_application->dataRoot();
}

void ApplicationInstanceWindowServices::openPath(const QString& path)
{
    DesktopServices::openPath(path, true);
}

void ApplicationInstanceWindowServices::openUrl(const QUrl& url)
{
    DesktopServices::openUrl(url);
}
