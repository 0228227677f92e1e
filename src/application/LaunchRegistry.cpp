/*
 * Keeps one entry per instance id, with its launch controller and its window, and decides when the
 * program may end. launch creates a controller and counts it; the controller's finished signal
 * brings it to controllerFinished, which clears the entry and counts it out again. That method and
 * windowClosed both ask for an exit once nothing is left open, and the exit waits until no
 * ordinary window is visible. The entries are guarded by a mutex, while the hooks supply the
 * windows and the exit itself.
 */
#include "application/LaunchRegistry.h"

#include "game/MinecraftInstance.h"
#include "auth/MinecraftAccount.h"
#include "game/controller/LaunchController.h"
#include "launch/BaseProfiler.h"

#include <QDebug>
#include <QEvent>
#include <QGuiApplication>
#include <QMetaObject>
#include <QWindow>
#include <QWidget>

LaunchRegistry::LaunchRegistry(QObject* parent) : QObject(parent) {}

LaunchRegistry::~LaunchRegistry()
{
    // Disconnected before deletion, so no controller can call back into a registry that is being
    // torn down.
    for (auto& entry : m_instanceEntries) {
        if (entry.controller) {
            entry.controller->disconnect(this);
            delete entry.controller;
        }
    }
}

// Returns true when a launch was begun or a window was shown in its place, and false when the
// request was refused.
bool LaunchRegistry::launch(MinecraftInstance* instance, LaunchMode mode, MinecraftTargetPtr targetToJoin,
                            MinecraftAccountPtr accountToUse, const QString& offlineName)
{
    if (m_updateRunning) {
        qDebug() << "Cannot launch instances while an update is running. Please try again when updates are completed.";
        return false;
    }
    if (!instance)
        return false;

    QMutexLocker locker(&m_instanceEntriesMutex);
    // Creates an empty entry on the first launch of an id. The reference is used under the lock.
    InstanceEntry& entry = m_instanceEntries[instance->id()];
    // A controller that has not started the game yet may sit in one of its
    // dialogs: it stays, and the request is answered as for a running instance.
    const bool launching = entry.controller != nullptr;
    if (!instance->canLaunch() || launching) {
        if (instance->isRunning() || launching) {
            // Unlocked before the hook, so that a hook calling windowOf or setWindow can take the
            // mutex.
            locker.unlock();
            if (m_hooks.showInstanceWindow)
                m_hooks.showInstanceWindow(instance, QStringLiteral("console"));
            return true;
        }
        if (instance->canEdit()) {
            locker.unlock();
            if (m_hooks.showInstanceWindow)
                m_hooks.showInstanceWindow(instance, QString());
            return true;
        }
        return false;
    }

    // A window that cannot save its changes stops the launch, before a controller exists or
    // anything is counted.
    if (entry.window && m_hooks.saveWindow && !m_hooks.saveWindow(entry.window))
        return false;

    auto* controller = new LaunchController();
    // Stored before the start, so a second launch request already finds this one in progress.
    entry.controller = controller;
    controller->setInstance(instance);
    controller->setLaunchMode(mode);
    const QString profilerKey = instance->settings()->get("Profiler").toString();
    // A profiler name that is not in the table is ignored and the launch goes on without one.
    if (m_profilers && !profilerKey.isEmpty() && m_profilers->contains(profilerKey))
        controller->setProfiler(m_profilers->value(profilerKey).get());
    controller->setTargetToJoin(std::move(targetToJoin));
    controller->setAccountToUse(std::move(accountToUse));
    controller->setOfflineName(offlineName);
    if (entry.window)
        controller->setParentWidget(entry.window);
    else if (m_hooks.mainWindow)
        controller->setParentWidget(m_hooks.mainWindow());
    connect(controller, &Task::finished, this, &LaunchRegistry::controllerFinished);
    // Counted before the start is queued, so a quit asked for in between is already held back.
    countLaunchStarted();
    // Queued, so launch returns and frees the mutex before the controller begins;
    // controllerFinished takes the same mutex.
    QMetaObject::invokeMethod(controller, &Task::start, Qt::QueuedConnection);
    return true;
}

bool LaunchRegistry::kill(BaseInstance* instance, std::function<void(bool)> answered)
{
    // An instance that is not running returns false, and answered is not called.
    if (!instance->isRunning()) {
        qWarning() << "Attempted to kill instance" << instance->id() << ", which isn't running.";
        return false;
    }
    // The lock covers the lookup alone. Asking may bring an answer that leads back into the
    // registry, so it happens with the mutex free.
    QPointer<LaunchController> controller;
    {
        QMutexLocker locker(&m_instanceEntriesMutex);
        controller = m_instanceEntries[instance->id()].controller;
    }
    if (controller) {
        controller->askToKill(std::move(answered));
        return true;
    }
    if (answered)
        answered(true);
    return true;
}

LaunchController* LaunchRegistry::controllerOfForTests(const QString& instanceId)
{
    QMutexLocker locker(&m_instanceEntriesMutex);
    const auto it = m_instanceEntries.constFind(instanceId);
    return it == m_instanceEntries.cend() ? nullptr : it->controller;
}

void LaunchRegistry::controllerFinished()
{
    auto* controller = qobject_cast<LaunchController*>(sender());
    if (!controller)
        return;
    // Result and instance are read first, while the controller is certain to be alive.
    const bool succeeded = controller->wasSuccessful();
    m_lastSucceeded = succeeded;
    MinecraftInstance* instance = controller->instance();

    QMutexLocker locker(&m_instanceEntriesMutex);
    if (instance) {
        auto it = m_instanceEntries.find(instance->id());
        if (it != m_instanceEntries.end()) {
            // The close is queued, so it runs after this method has released the mutex, which
            // windowClosed takes too.
            if (succeeded && instance->settings()->get("AutoCloseConsole").toBool() && it->window)
                QMetaObject::invokeMethod(it->window, &QWidget::close, Qt::QueuedConnection);
            // Clears the entry only if it still holds this controller, so another one stored there
            // stays.
            if (it->controller == controller)
                it->controller = nullptr;
        }
    }
    // Still inside the controller's own signal.
    controller->deleteLater();
    countLaunchEnded();
    if (nothingLeftOpen() && m_hooks.exit)
        exitOnceNothingShows(succeeded ? 0 : 1);
}

// Returns true when the quit has to wait for running launches; the windows close now, and the last
// controllerFinished leads to the exit.
bool LaunchRegistry::holdQuitForLaunches()
{
    if (m_runningInstances == 0)
        return false;
    qInfo() << "Quit asked while" << m_runningInstances
            << "launch(es) run: the windows close, and the program ends when the last launch has ended";
    if (m_hooks.closeWindows)
        m_hooks.closeWindows();
    return true;
}

void LaunchRegistry::countLaunchStarted()
{
    // The signal marks the step from 0 to 1, and the one in countLaunchEnded the step back to 0.
    // With two launches running, starting the second and ending the first send nothing.
    ++m_runningInstances;
    if (m_runningInstances == 1)
        emit updateAllowedChanged(false);
}

void LaunchRegistry::countLaunchEnded()
{
    if (m_runningInstances == 0) {
        qCritical() << "Something went really wrong and we now have less than 0 running instances... WTF";
        return;
    }
    --m_runningInstances;
    if (m_runningInstances == 0)
        emit updateAllowedChanged(true);
}

QWidget* LaunchRegistry::windowOf(const QString& instanceId)
{
    QMutexLocker locker(&m_instanceEntriesMutex);
    const auto it = m_instanceEntries.constFind(instanceId);
    return it == m_instanceEntries.constEnd() ? nullptr : it->window.data();
}

// Makes the entry if there is none, so a window can be recorded for an instance that was never
// launched.
void LaunchRegistry::setWindow(const QString& instanceId, QWidget* window)
{
    QMutexLocker locker(&m_instanceEntriesMutex);
    InstanceEntry& entry = m_instanceEntries[instanceId];
    entry.window = window;
    // Dialogs of a launch in progress open over the window.
    if (window && entry.controller)
        entry.controller->setParentWidget(window);
}

void LaunchRegistry::windowClosed(const QString& instanceId)
{
    if (m_openWindows > 0)
        --m_openWindows;
    // An empty id stands for a window that belongs to no instance: it lowers the count but touches
    // no entry.
    if (!instanceId.isEmpty()) {
        QMutexLocker locker(&m_instanceEntriesMutex);
        InstanceEntry& entry = m_instanceEntries[instanceId];
        entry.window = nullptr;
        // A launch in progress outlives its window, so its dialogs move to the main window, or to
        // no parent if there is none.
        if (entry.controller)
            entry.controller->setParentWidget(m_hooks.mainWindow ? m_hooks.mainWindow() : nullptr);
    }
    if (nothingLeftOpen() && m_hooks.exit)
        exitOnceNothingShows(0);
}

void LaunchRegistry::exitOnceNothingShows(int code)
{
    // Kept in a member because the exit may come much later, from eventFilter. A newer call
    // replaces the code.
    m_exitCode = code;
    // Decided a turn later: a window's close may be followed at once by a box
    // (an update's result), which must not vanish with the program.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Checked anew because a launch or window may have begun since the call was queued. If
            // a wait is already on, the event filter will bring the next look.
            if (!nothingLeftOpen() || !m_hooks.exit || m_waitingForWindows)
                return;
            bool shown = false;
            const bool seen = !m_hooks.windowsCanBeSeen || m_hooks.windowsCanBeSeen();
            // Without a QGuiApplication there are no windows to list, so the exit follows
            // directly.
            if (seen && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
                for (QWindow* window : QGuiApplication::topLevelWindows()) {
                    const Qt::WindowType type = window->type();
                    // Tooltips, popups and the desktop do not hold the program open; a visible
                    // message box does.
                    if (window->isVisible() && type != Qt::ToolTip && type != Qt::Popup && type != Qt::Desktop)
                        shown = true;
                }
            }
            if (!shown) {
                m_hooks.exit(m_exitCode);
                return;
            }
            // Looked at again whenever a window hides.
            m_waitingForWindows = true;
            // Installed on the application, the filter sees the events of all its objects, so it
            // stays in place just while waiting.
            QCoreApplication::instance()->installEventFilter(this);
        },
        Qt::QueuedConnection);
}

bool LaunchRegistry::eventFilter(QObject* watched, QEvent* event)
{
    // Hide events reach widgets as well as windows; isWindowType lets through QWindow objects
    // alone, the kind the scan above looks at.
    if (m_waitingForWindows && event->type() == QEvent::Hide && watched->isWindowType()) {
        // The wait ends before the new look. If another window is still visible, that look sets
        // the flag and installs the filter again.
        m_waitingForWindows = false;
        QCoreApplication::instance()->removeEventFilter(this);
        exitOnceNothingShows(m_exitCode);
    }
    // The hide event is watched, not swallowed, so it still reaches its window.
    return QObject::eventFilter(watched, event);
}
