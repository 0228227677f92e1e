/*
 * Declares the adapter through which the windows start and stop instances and reach settings, log
 * and data folder. Its constructor also ties it to the application's settings signals.
 */
#pragma once

#include "ui/instance/InstanceWindowServices.h"

class Application;

// The instance and launcher log windows' view of the application.
class ApplicationInstanceWindowServices : public InstanceWindowServices {
    Q_OBJECT
public:
    explicit ApplicationInstanceWindowServices(Application* application);

    bool launch(BaseInstance* instance) override;
    bool kill(BaseInstance* instance, std::function<void(bool killed)> answered) override;
    void showMainWindow() override;
    SettingsObject* globalSettings() override;
    LogModel* launcherLogModel() override;
    QString dataFolder() override;
    void openPath(const QString& path) override;
    void openUrl(const QUrl& url) override;

private:
    // Borrowed, not owned: it has to stay alive for as long as calls come in.
    Application* m_application;
};
