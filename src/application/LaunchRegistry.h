#pragma once

#include "tasks/QObjectPtr.h"
#include "auth/LaunchMode.h"
#include "launch/MinecraftTarget.h"

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class BaseInstance;
class BaseProfilerFactory;
class LaunchController;
class MinecraftAccount;
class MinecraftInstance;

using MinecraftAccountPtr = shared_qobject_ptr<MinecraftAccount>;

// The application's launch bookkeeping: one entry per instance (its window
// and the controller of its launch in progress), the count of launches in
// progress and of open windows, and the program's end once nothing is left.
class LaunchRegistry : public QObject {
    Q_OBJECT
public:
    // What the registry needs of the windows; each may be left empty.
    struct Hooks {
        // Shows (creating when needed) the instance's window on the page; null without windows.
        std::function<QWidget*(BaseInstance* instance, const QString& page)> showInstanceWindow;
        // The main window, or null.
        std::function<QWidget*()> mainWindow;
        // Asks the instance window's pages to apply their edits; false refuses the launch.
        std::function<bool(QWidget* window)> saveWindow;
        // Ends the program with this exit code (the application's status is set by the caller).
        std::function<void(int code)> exit;
        // Closes every window, as closing each by hand would.
        std::function<void()> closeWindows;
        // Whether anyone can see a window (no screen: windows left open do
        // not hold the program's end). Empty: yes.
        std::function<bool()> windowsCanBeSeen{};
    };

    explicit LaunchRegistry(QObject* parent = nullptr);
    ~LaunchRegistry() override;

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    // Factories by key ("jprofiler", "jvisualvm", "generic"); not owned.
    void setProfilers(const QMap<QString, std::shared_ptr<BaseProfilerFactory>>* profilers) { m_profilers = profilers; }

    bool launch(MinecraftInstance* instance, LaunchMode mode = LaunchMode::Online, MinecraftTargetPtr targetToJoin = nullptr,
                MinecraftAccountPtr accountToUse = nullptr, const QString& offlineName = QString());
    // Asks to stop the instance's game; false when it does not run. `answered`
    // (may be empty) gets whether it was stopped, once the user has said.
    bool kill(BaseInstance* instance, std::function<void(bool killed)> answered = {});

    // A quit asked while launches run (the Quit key, the session ending, the
    // quit step after a game) closes every window as closing them by hand
    // would, and the program ends once the last launch has ended and recorded
    // its end. False when no launch runs: the quit goes ahead at once.
    bool holdQuitForLaunches();

    void setUpdateRunning(bool running) { m_updateRunning = running; }
    bool updatesAreAllowed() const { return m_runningInstances == 0; }
    void countLaunchStarted();
    void countLaunchEnded();
    bool nothingLeftOpen() const { return m_openWindows == 0 && m_runningInstances == 0; }
    quint64 runningInstances() const { return m_runningInstances; }
    void windowOpened() { ++m_openWindows; }
    void windowClosed(const QString& instanceId);
    // The instance's open window, recorded by whoever shows it; null when none.
    QWidget* windowOf(const QString& instanceId);
    void setWindow(const QString& instanceId, QWidget* window);

    // The controller of the instance's launch in progress, or null.
    LaunchController* controllerOfForTests(const QString& instanceId);
    // Whether the last launch that ended succeeded.
    bool lastLaunchSucceededForTests() const { return m_lastSucceeded; }

signals:
    void updateAllowedChanged(bool status);

private slots:
    void controllerFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Ends the program with the code after the last window or launch, once no
    // other window shows (a box opened as the window closed or the launch
    // failed is read first).
    void exitOnceNothingShows(int code);
    bool m_waitingForWindows = false;
    int m_exitCode = 0;
    struct InstanceEntry {
        QPointer<QWidget> window;
        LaunchController* controller = nullptr;
    };

    Hooks m_hooks;
    const QMap<QString, std::shared_ptr<BaseProfilerFactory>>* m_profilers = nullptr;
    QMap<QString, InstanceEntry> m_instanceEntries;
    QMutex m_instanceEntriesMutex;
    quint64 m_openWindows = 0;
    quint64 m_runningInstances = 0;
    bool m_updateRunning = false;
    bool m_lastSucceeded = false;
};
