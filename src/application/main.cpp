#include "application/Application.h"

int main(int argc, char* argv[])
{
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
