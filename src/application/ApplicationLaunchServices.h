#pragma once

#include "game/controller/LaunchServices.h"

class Application;

// The launch controller's view of the application's services.
class ApplicationLaunchServices : public LaunchServices {
public:
    explicit ApplicationLaunchServices(Application* application) : m_application(application) {}

    QNetworkAccessManager* network() override;
    AccountList* accounts() override;
    SettingsObject* globalSettings() override;

private:
    Application* m_application;
};
