#pragma once

#include "game/steps/LaunchStepServices.h"

class Application;

// The launch preparation steps' view of the application: its accounts, the
// machine's memory and the low-memory question as a message box.
class ApplicationLaunchStepServices : public LaunchStepServices {
public:
    explicit ApplicationLaunchStepServices(Application* application) : m_application(application) {}

    AccountList* accounts() override;
    JavaInstallList* javaInstallList() override;
    quint64 availableRamMiB() override;
    quint64 totalRamMiB() override;
    QString cpuName() override;
    QStringList gpuNames() override;
    void askLaunchWithLowMemory(QObject* window, const QString& text, QObject* context,
                                std::function<void(bool)> answer) override;
    QString jarPath(const QString& jarFile) override;
    void closeAllWindows() override;
    void requestGameModeFor(qint64 pid) override;

private:
    Application* m_application;
};
