#pragma once

#include "core/Installable.h"
#include "tasks/QObjectPtr.h"
#include "auth/LaunchMode.h"

#include <QMap>
#include <QSize>
#include <QString>

#include <memory>

class AccountList;
class BaseInstance;
class BaseProfilerFactory;
class MinecraftAccount;
class PackProfile;
struct MinecraftTarget;

// What the game instance needs of the running program: the capabilities and
// native libraries found at start-up, the account list, the profilers, and
// starting a launch. The application installs its own; the default found
// nothing, has no accounts or profilers and cannot launch.
class GameServices : public Installable<GameServices> {
public:
    // The MangoHud capability bit of the program's capability flags.
    static constexpr quint32 SupportsMangoHud = 8;

    // Full paths at which the dynamic loader found these libraries; empty when not found.
    struct NativeLibraries {
        QString glfw;
        QString openal;
        QString sdl;
    };

    virtual ~GameServices();

    virtual quint32 capabilities();
    virtual NativeLibraries detectedNativeLibraries();
    // Null when there is none.
    virtual AccountList* accounts();
    // By profiler key, in ascending key order; not owned.
    virtual QMap<QString, BaseProfilerFactory*> profilers();
    // Starts a launch through a new launch controller; an empty target,
    // account and name leave those choices to it. False when it did not start.
    // The launch pin's check of a loaded component list: empty when it passes,
    // else the reason the launch cannot go on. The default checks nothing.
    virtual QString validateLaunchProfile(PackProfile* profile);
    // The size a maximized game window gets: the primary screen's free area
    // less the frame the window manager puts around the launcher's windows.
    // Empty without a screen.
    virtual QSize maximizedWindowSize();
    virtual bool launch(BaseInstance* instance, LaunchMode mode, std::shared_ptr<MinecraftTarget> target,
                        shared_qobject_ptr<MinecraftAccount> account, const QString& offlineName);
};
