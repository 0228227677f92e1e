#pragma once

#include "game/GameServices.h"

class Application;

// The game instance's view of the running program: the capabilities and
// native libraries found at start-up, the accounts, the profilers, the launch
// pin and launching through a launch controller.
class ApplicationGameServices : public GameServices {
public:
    explicit ApplicationGameServices(Application* application) : m_application(application) {}

    quint32 capabilities() override;
    NativeLibraries detectedNativeLibraries() override;
    AccountList* accounts() override;
    QMap<QString, BaseProfilerFactory*> profilers() override;
    QString validateLaunchProfile(PackProfile* profile) override;
    bool launch(BaseInstance* instance, LaunchMode mode, std::shared_ptr<MinecraftTarget> target,
                shared_qobject_ptr<MinecraftAccount> account, const QString& offlineName) override;

private:
    Application* m_application;
};
