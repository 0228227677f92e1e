#pragma once

#include <QColor>
#include <QImage>
#include <QMatrix4x4>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QVector2D>

class QOpenGLShaderProgram;
class QOpenGLTexture;
class SkinModel;
class SkinProvider;

namespace opengl {
class BoxGeometry;
class Scene;
}  // namespace opengl

// The 3-D skin preview: the player model with the owner's skin and cape,
// turned by dragging with the left button and zoomed with the wheel.
class SkinOpenGLWindow : public QOpenGLWidget, protected QOpenGLFunctions {
    Q_OBJECT
public:
    SkinOpenGLWindow(SkinProvider* provider, const QColor& background, QWidget* parent = nullptr);
    ~SkinOpenGLWindow() override;

    // False when the environment turns it off or no OpenGL widget can be hosted here.
    static bool hasOpenGL();

    void updateScene(SkinModel* skin);
    void updateCape(const QImage& cape);
    void setElytraVisible(bool visible);
    void setPose(int pose);
    void setLighting(float brightness, float lightAngle);
    void setCameraYaw(float yaw);

    // The projection resizeGL set up; read by the tests.
    const QMatrix4x4& projection() const { return m_projection; }
    float distance() const { return m_distance; }
    // The view matrix of the current camera.
    QMatrix4x4 viewMatrix() const;
    // How far from target, along towardEye, the camera must stand for every
    // point to show with a small margin, with a vertical field of 45 degrees
    // and the viewport's aspect (width over height).
    static float fitDistance(const QList<QVector3D>& points, const QVector3D& target, const QVector3D& towardEye,
                             float aspect);

    // Read and written by the shell and the feature studio; the setters above store here and repaint.
    int pose = 0;
    float brightness = 1.0f;
    float lightAngle = 35.0f;
    float yaw = 64.0f;
    float pitch = 7.0f;
    opengl::Scene* scene = nullptr;

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void initShaders();
    void generateBackgroundTexture();
    // A flat background behind the model; prepared, but frames clear to transparent instead.
    void renderBackground();

    QOpenGLShaderProgram* m_program = nullptr;
    QOpenGLShaderProgram* m_backgroundProgram = nullptr;
    QMatrix4x4 m_projection;
    QVector2D m_mousePosition;
    bool m_isMousePressed = false;
    float m_distance = 43.0f;
    float m_aspect = 1.0f;
    bool m_repaintOnceMore = true;
    opengl::BoxGeometry* m_background = nullptr;
    QOpenGLTexture* m_backgroundTexture = nullptr;
    QColor m_baseColor;
    SkinProvider* m_provider = nullptr;
};
