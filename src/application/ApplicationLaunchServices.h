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
    void notify(const QString& category, const QString& title, const QString& message) override;
    void showInstanceWindow(BaseInstance* instance) override;
    bool isInstanceWindow(QWidget* widget) override;
    void showLaunchRecovery(QWidget* parent, MinecraftInstance* instance, const QString& reason) override;
    void showGlobalSettings(QWidget* parent, const QString& page) override;

private:
    Application* m_application;
};
