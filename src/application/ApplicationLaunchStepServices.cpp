/*
 * Supplies the launch steps with accounts, Java installs, machine facts and jar paths, taken from
 * the application or the platform helpers. It also asks the low-memory question without blocking,
 * with the answer coming through a callback, and requests GameMode for a started process when the
 * capability is present.
 */
#include "application/ApplicationLaunchStepServices.h"

#include "application/Application.h"
#include "application/PlatformInfo.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/GuardedDialog.h"

#include <dlfcn.h>
#include <sys/types.h>

namespace {

// The request of GameMode's client header, which this build does not ship:
// the client library is loaded on the first request of the run, and a
// missing library or entry point answers -1 without a word.
int gamemode_request_start_for(pid_t pid)
{
    using RequestStartFor = int (*)(pid_t);
    // The static is set up once, so the outcome, a failure included, holds for the rest of the
    // run. The library is not closed again, which keeps the function pointer valid.
    static const RequestStartFor requestStartFor = [] {
        void* library = ::dlopen("libgamemode.so.0", RTLD_NOW);
        // The versioned name is tried first; the plain one is the second chance.
        if (!library)
            library = ::dlopen("libgamemode.so", RTLD_NOW);
        return library ? reinterpret_cast<RequestStartFor>(::dlsym(library, "real_gamemode_request_start_for")) : nullptr;
    }();
    return requestStartFor ? requestStartFor(pid) : -1;
}

}  // namespace

AccountList* ApplicationLaunchStepServices::accounts()
{
    return m_application->accounts();
}

JavaInstallList* ApplicationLaunchStepServices::javaInstallList()
{
    return m_application->javaInstallList();
}

quint64 ApplicationLaunchStepServices::availableRamMiB()
{
    return PlatformInfo::availableRamMiB();
}

quint64 ApplicationLaunchStepServices::totalRamMiB()
{
    return PlatformInfo::totalRamMiB();
}

QString ApplicationLaunchStepServices::cpuName()
{
    return PlatformInfo::cpuName();
}

QStringList ApplicationLaunchStepServices::gpuNames()
{
    return PlatformInfo::gpuNames();
}

void ApplicationLaunchStepServices::askLaunchWithLowMemory(QObject* window, const QString& text, QObject* context,
                                                          std::function<void(bool)> answer)
{
    // A null or non-widget window gives a box without a parent. Otherwise the box belongs to the
    // top-level window around the widget.
    auto* widget = qobject_cast<QWidget*>(window);
    QMessageBox* box = makeSelectableMessageBox(widget ? widget->window() : nullptr, QObject::tr("Low free memory"), text,
                                                QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // Only a click on Yes answers true; closing the box in another way counts as no. The second
    // function answers false as well, so that route cannot start the launch either.
    openGuardedDialog(
        box, context, [box, answer](int) { answer(box->clickedButton() == box->button(QMessageBox::Yes)); },
        [answer] { answer(false); });
}

QString ApplicationLaunchStepServices::jarPath(const QString& jarFile)
{
    return m_application->getJarPath(jarFile);
}

void ApplicationLaunchStepServices::closeAllWindows()
{
    QApplication::closeAllWindows();
}

void ApplicationLaunchStepServices::requestGameModeFor(qint64 pid)
{
    // Without the capability bit the call ends here, and the client library is not even loaded.
    if (!(m_application->capabilities() & Application::SupportsGameMode))
        return;
    // The result is dropped on purpose of the call's void contract: a launch goes on whether or
    // not GameMode took the request.
    gamemode_request_start_for(pid_t(pid));
}
