#include "application/Application.h"
#include "application/LocalTimeZone.h"
#include "application/OpenFileLimit.h"
#include "core/FreedMemory.h"

#include <cstdlib>
#include <cstring>

namespace {

// --help and --version only print: they must answer on a machine without a
// display too, where the GUI application could not be built at all.
bool onlyPrints(int argc, char* argv[])
{
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("QT_QPA_PLATFORM"))
        return false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--") == 0)
            return false;
        for (const char* option : { "-h", "--help", "--help-all", "-?", "-v", "--version" })
            if (std::strcmp(arg, option) == 0)
                return true;
    }
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    if (onlyPrints(argc, argv))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    LocalTimeZone::nameProcessZone();
    raiseOpenFileLimit();
    boundKeptFreeMemory();
    Application app(argc, argv);
    switch (app.status()) {
        case Application::Starting:
        case Application::Initialized:
            // The embedded resource bundles (backgrounds, icon themes,
            // documents, shaders, the application icon) are registered here
            // once they are part of the build.
            return app.exec();
        case Application::Failed:
            return 1;
        case Application::Succeeded:
            return 0;
    }
    return -1;
}
