#pragma once

#include <QColor>
#include <QWidget>

class SkinModel;
class SkinProvider;

namespace opengl {
class Scene;
}

// The 3-D skin preview. Until the view itself is built, no OpenGL is offered
// and every preview is the flat picture.
class SkinOpenGLWindow : public QWidget {
public:
    SkinOpenGLWindow(SkinProvider* provider, const QColor& background, QWidget* parent = nullptr);

    static bool hasOpenGL();
    // Takes the skin into the scene; nothing without a skin or a scene.
    void updateScene(SkinModel* skin);

    int pose = 0;
    float brightness = 1.0f;
    float lightAngle = 35.0f;
    float yaw = 64.0f;
    float pitch = 7.0f;
    opengl::Scene* scene = nullptr;

private:
    [[maybe_unused]] SkinProvider* m_provider;
};
