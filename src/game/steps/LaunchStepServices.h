#pragma once

#include "core/Installable.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

class AccountList;
class JavaInstallList;
class QObject;

// What the launch preparation steps need of the running program: its accounts,
// the machine's memory and the low-memory question. The application installs
// its own; the default has no accounts, reads no memory (so no check is made)
// and answers the question with No.
class LaunchStepServices : public Installable<LaunchStepServices> {
public:
    virtual ~LaunchStepServices();

    virtual AccountList* accounts();
    // The detected Java installations; null when there is no list.
    virtual JavaInstallList* javaInstallList();
    // The four readers of the machine below may be called from a worker
    // thread: they read the machine only.
    // MiB; 0 when unknown.
    virtual quint64 availableRamMiB();
    virtual quint64 totalRamMiB();
    // The processor's model name, "unknown" when not found.
    virtual QString cpuName();
    // One line per display controller, or the discovery failure line.
    virtual QStringList gpuNames();
    // "Low free memory", opened over `window` (null: no window) without
    // blocking: true for Yes. Answers once on the caller's thread, never once
    // `context` is destroyed; the window going unanswered answers No.
    virtual void askLaunchWithLowMemory(QObject* window, const QString& text, QObject* context,
                                        std::function<void(bool)> answer);
    // The program's jar of that name ("Ignite.jar"); empty when none is found.
    virtual QString jarPath(const QString& jarFile);
    // Closes the program's windows once the game has started (CloseAfterLaunch),
    // and shows the main window again when it has finished.
    virtual void closeAllWindows();
    virtual void showMainWindow();
    // Asks Feral GameMode to optimise the system for the process, when the
    // program found GameMode at start-up; nothing is reported.
    virtual void requestGameModeFor(qint64 pid);
};
