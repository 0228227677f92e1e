#pragma once

#include "studio/StudioServices.h"

class Application;

// The tool pages' services with the instance studio opened over the
// application's tool services.
class ApplicationStudioServices : public Quorvale::Studio::StudioServices {
public:
    explicit ApplicationStudioServices(Application* application) : m_application(application) {}

    void showInstanceTools(QWidget* parent, MinecraftInstance* instance, const QString& section) override;

private:
    Application* m_application;
};
