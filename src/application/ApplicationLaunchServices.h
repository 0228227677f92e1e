/*
 * Declares the adapter a launch controller uses to reach network, accounts, settings and windows
 * through the application.
 */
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
    bool isInstanceWindow(QObject* window) override;
    void showLaunchRecovery(QObject* window, MinecraftInstance* instance, const QString& reason) override;
    // Returns before the window opens. The callback done is skipped when context is null or has
    // been destroyed by the time the settings close.
    void showGlobalSettings(QObject* window, const QString& page, QObject* context, std::function<void()> done) override;

private:
    // Borrowed, not owned; it has to outlive queued settings requests too.
    Application* m_application;
};
