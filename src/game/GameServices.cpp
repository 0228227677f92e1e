/*
 * Holds the defaults that answer while no application has installed services of its own: zero,
 * null, empty or false. Only the window size does real work, reading the live screen and windows.
 */
#include "game/GameServices.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

GameServices::~GameServices() = default;

quint32 GameServices::capabilities()
{
    return 0;
}

GameServices::NativeLibraries GameServices::detectedNativeLibraries()
{
    return {};
}

AccountList* GameServices::accounts()
{
    return nullptr;
}

QMap<QString, BaseProfilerFactory*> GameServices::profilers()
{
    return {};
}

// An empty reason means the check passed.
QString GameServices::validateLaunchProfile(PackProfile*)
{
    return {};
}

QSize GameServices::maximizedWindowSize()
{
    QSize size;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        size = screen->availableSize();
    // The first visible window with a frame decides: 1920x1040 free, less 1 left, 1 right, 30 top
    // and 1 bottom, gives 1918x1009.
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        const QMargins frame = window->frameMargins();
        if (window->isVisible() && !frame.isNull()) {
            size -= QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
            break;
        }
    }
    return size;
}

bool GameServices::launch(BaseInstance*, LaunchMode, std::shared_ptr<MinecraftTarget>,
                          shared_qobject_ptr<MinecraftAccount>, const QString&)
{
    return false;
}
