/*
 * Draws the player model with its skin and cape, and turns mouse drags and wheel steps into camera
 * moves. The scene exists only after initializeGL, which fills it from the provider's current
 * skin; until then the scene setters leave it alone, and setPose and setLighting keep their values
 * in fields for later. Each frame, paintGL multiplies the projection kept by resizeGL with a view
 * matrix computed afresh from yaw, pitch and distance. Work on the scene outside Qt's own paint
 * calls is mostly wrapped in makeCurrent and doneCurrent, then followed by update.
 */
#include "shell/SkinOpenGLWindow.h"

#include "buildconfig/BuildConfig.h"
#include "shell/BoxGeometry.h"
#include "shell/Scene.h"
#include "shell/SkinModel.h"
#include "shell/SkinProvider.h"
#include "ui/themes/ColorUtils.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLShaderProgram>
#include <QOpenGLTexture>
#include <QWheelEvent>
#include <QtMath>

#include <cmath>

SkinOpenGLWindow::SkinOpenGLWindow(SkinProvider* provider, const QColor& background, QWidget* parent)
    : QOpenGLWidget(parent), m_baseColor(background), m_provider(provider)
{
    // The format must be set before the widget gets its context. The alpha bits, together with the
    // stacking attribute below, let the transparent parts of a frame show what lies behind the
    // widget.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setDepthBufferSize(24);
    format.setAlphaBufferSize(8);
    setFormat(format);
    setAttribute(Qt::WA_AlwaysStackOnTop);
    setAutoFillBackground(false);
    setAccessibleName(tr("Skin preview"));
}

SkinOpenGLWindow::~SkinOpenGLWindow()
{
    // Without a context initializeGL never ran, so there is nothing to free.
    if (!context())
        return;
    // OpenGL objects can only be freed while their context is current, so everything goes here.
    // The programs are children of this widget too, but QObject would delete them only after this
    // body, when the context is no longer current.
    makeCurrent();
    delete scene;
    scene = nullptr;
    delete m_background;
    if (m_backgroundTexture) {
        if (m_backgroundTexture->isCreated())
            m_backgroundTexture->destroy();
        delete m_backgroundTexture;
    }
    for (QOpenGLShaderProgram* program : { m_program, m_backgroundProgram }) {
        if (!program)
            continue;
        if (program->isLinked())
            program->release();
        program->removeAllShaders();
        delete program;
    }
    doneCurrent();
}

bool SkinOpenGLWindow::hasOpenGL()
{
    // QuorvaleLauncher_DISABLE_GLVULKAN in this build: the name follows the
    // build configuration's launcher name.
    if (!qEnvironmentVariable(qPrintable(QStringLiteral("%1_DISABLE_GLVULKAN").arg(BuildConfig.launcherName))).isEmpty())
        return false;
    // These platforms refuse an OpenGL widget; a grab there can crash.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return false;
    // Creating a context loads the driver: ask once per run.
    static const bool available = [] {
        QOpenGLContext context;
        return context.create();
    }();
    // Only the context test is remembered; the environment variable and the platform are checked
    // on every call.
    return available;
}

void SkinOpenGLWindow::initializeGL()
{
    // Resolves the OpenGL functions; no gl call of this class may come before it.
    initializeOpenGLFunctions();
    glClearColor(0, 0, 0, 0);
    initShaders();
    generateBackgroundTexture();

    QImage skin, cape;
    bool slim = false;
    if (m_provider) {
        if (SkinModel* selected = m_provider->getSelectedSkin()) {
            skin = selected->image();
            slim = selected->model() == SkinModel::Model::SLIM;
            // An unknown or empty cape key gives a null image, which stands for no cape.
            cape = m_provider->capes().value(selected->capeId);
        }
    }
    scene = new opengl::Scene(skin, slim, cape);
    // A pose set before the scene existed was only stored; it takes effect here.
    scene->setPose(pose);
    m_background = opengl::BoxGeometry::createPlane();
    glEnable(GL_TEXTURE_2D);
}

void SkinOpenGLWindow::initShaders()
{
    auto build = [this](const QString& vertex) {
        auto* program = new QOpenGLShaderProgram(this);
        if (!program->addCacheableShaderFromSourceFile(QOpenGLShader::Vertex, vertex))
            close();
        if (!program->addCacheableShaderFromSourceFile(QOpenGLShader::Fragment, QStringLiteral(":/shaders/fshader.glsl")))
            close();
        if (!program->link())
            close();
        if (!program->bind())
            close();
        return program;
    };
    m_program = build(QStringLiteral(":/shaders/vshader_skin_model.glsl"));
    m_backgroundProgram = build(QStringLiteral(":/shaders/vshader_skin_background.glsl"));
}

void SkinOpenGLWindow::generateBackgroundTexture()
{
    // Prepared for a background pass; frames clear to transparent and draw only the model.
    const QColor base = m_baseColor.isValid() ? m_baseColor : QColor(Qt::black);
    // A dark base is lightened a little and a bright one darkened strongly. An invalid colour
    // counts as black and so takes the first way.
    const QColor fill = ColorUtils::luma(base) < 0.5 ? ColorUtils::lighten(base, 0.05) : ColorUtils::darken(base, 0.45);
    QImage image(32, 32, QImage::Format_RGB888);
    image.fill(fill);
    m_backgroundTexture = new QOpenGLTexture(image, QOpenGLTexture::DontGenerateMipMaps);
    m_backgroundTexture->setMinMagFilters(QOpenGLTexture::Nearest, QOpenGLTexture::Nearest);
}

void SkinOpenGLWindow::renderBackground()
{
    if (!m_background || !m_backgroundTexture || !m_backgroundProgram)
        return;
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    m_backgroundTexture->bind();
    m_backgroundProgram->bind();
    m_backgroundProgram->setUniformValue("texture", 0);
    m_background->draw(m_backgroundProgram);
    m_backgroundProgram->release();
    m_backgroundTexture->release();
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

void SkinOpenGLWindow::resizeGL(int w, int h)
{
    // A height of 0 would divide by zero, so the width alone stands in for the aspect.
    const float aspect = h == 0 ? float(w) : float(w) / float(h);
    m_aspect = aspect;
    // One over the tangent of 22.5 degrees, for a vertical field of 45. Dividing by the aspect
    // keeps proportions: a view of 400 by 200 has aspect 2 and scales x by about 1.207, y by
    // 2.414. fitDistance uses the inverse of this number, so the two must change together.
    const float f = 2.414213562373095f;
    m_projection = QMatrix4x4(f / aspect, 0, 0, 0,  //
                              0, f, 0, 0,           //
                              0, 0, 0, 15,          //
                              0, 0, -1, 0);
}

float SkinOpenGLWindow::fitDistance(const QList<QVector3D>& points, const QVector3D& target, const QVector3D& towardEye,
                                     float aspect)
{
    const QVector3D back = towardEye.normalized();
    // Right and up are derived from the world's y axis, so towardEye needs a horizontal part.
    const QVector3D right = QVector3D::crossProduct(-back, QVector3D(0, 1, 0)).normalized();
    const QVector3D up = QVector3D::crossProduct(right, -back);
    // Half fields: 22.5 degrees up and down, across as the aspect gives it.
    const float vertical = 0.414213562f;
    const float horizontal = vertical * std::max(aspect, 0.01f);
    float needed = 0;
    for (const QVector3D& point : points) {
        const QVector3D q = point - target;
        // A point that lies nearer to the eye by some amount needs the camera that much further
        // back, plus its sideways or upward offset divided by the half field. With aspect 1, a
        // point 8 up and 4 nearer needs 4 + 8 / 0.414, about 23.3, and 24.2 with the margin. The
        // largest need wins; an empty list gives 0.
        const float nearer = QVector3D::dotProduct(q, back);
        const float across = std::abs(QVector3D::dotProduct(q, right)) / horizontal;
        const float upward = std::abs(QVector3D::dotProduct(q, up)) / vertical;
        needed = std::max(needed, nearer + std::max(across, upward));
    }
    // A small margin, so the outline does not touch the edge.
    return needed * 1.04f;
}

QMatrix4x4 SkinOpenGLWindow::viewMatrix() const
{
    const float y = yaw * 0.017453292f;
    const float p = pitch * 0.017453292f;
    // A unit vector from the model to the eye: yaw 0 looks from +x, yaw 90 from +z, and a positive
    // pitch from above.
    const QVector3D towardEye(std::cos(p) * std::cos(y), std::sin(p), std::cos(p) * std::sin(y));
    // The default framing holds where the viewport gives it room; a narrow
    // view or a pose that reaches further moves the camera back as far as
    // the model needs, and the wheel zooms relative to that.
    float distance = m_distance;
    if (scene) {
        QList<QVector3D> points;
        for (const opengl::BoxGeometry* box : scene->skinBoxes())
            points += box->corners();
        for (const opengl::BoxGeometry* box : scene->capeBoxes())
            points += box->corners();
        const float fit = fitDistance(points, QVector3D(0, -8, 0), towardEye, m_aspect);
        // 43 is the default distance. A fit of 50 gives a factor of about 1.16, so the default
        // view moves back to 50 and one zoomed in to 21.5 stands at 25. A fit below 43 changes
        // nothing.
        distance = m_distance * std::max(1.0f, fit / 43.0f);
    }
    // The point looked at must be the target given to fitDistance above, or the fit would be
    // measured for another view.
    const QVector3D eye = towardEye * distance + QVector3D(0, -8, 0);
    QMatrix4x4 view;
    view.lookAt(eye, QVector3D(0, -8, 0), QVector3D(0, 1, 0));
    return view;
}

void SkinOpenGLWindow::paintGL()
{
    const qreal ratio = devicePixelRatioF();
    // The viewport counts device pixels, while width and height are logical: 300 by 400 at a ratio
    // of 1.5 needs 450 by 600.
    if (ratio != 1.0)
        glViewport(0, 0, qRound(width() * ratio), qRound(height() * ratio));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    if (m_program && scene) {
        m_program->bind();
        m_program->setUniformValue("mvp_matrix", m_projection * viewMatrix());
        m_program->setUniformValue("brightness", brightness);
        const float light = qDegreesToRadians(lightAngle);
        // The angle turns the light around the y axis at a fixed height: 0 shines from +z, 90 from
        // +x. The vector is not of unit length.
        m_program->setUniformValue("lightDirection", QVector3D(std::sin(light), 0.8f, std::cos(light)));
        scene->draw(m_program);
        m_program->release();
    }
    if (m_repaintOnceMore) {
        // Cleared before update, so the first frame asks for exactly one more and not for an
        // endless run.
        m_repaintOnceMore = false;
        update();
    }
}

void SkinOpenGLWindow::mousePressEvent(QMouseEvent* event)
{
    m_isMousePressed = true;
    m_mousePosition = QVector2D(event->position().toPoint());
}

void SkinOpenGLWindow::mouseReleaseEvent(QMouseEvent*)
{
    m_isMousePressed = false;
}

void SkinOpenGLWindow::mouseMoveEvent(QMouseEvent* event)
{
    // Any button's press starts a drag, but only a held left button turns the model; a move
    // without it ends the drag.
    if (!(event->buttons() & Qt::LeftButton)) {
        m_isMousePressed = false;
        return;
    }
    if (!m_isMousePressed)
        return;
    const int dx = int(event->position().x() - m_mousePosition.x());
    const int dy = int(event->position().y() - m_mousePosition.y());
    // Half a degree per pixel, so 100 pixels turn the model by 50 degrees. Yaw is wrapped below:
    // 350 plus a move of 40 pixels gives 370, then 10.
    yaw += 0.5f * dx;
    pitch += 0.5f * dy;
    if (yaw > 360.0f)
        yaw -= 360.0f;
    else if (yaw < 0.0f)
        yaw += 360.0f;
    m_mousePosition = QVector2D(event->position().toPoint());
    update();
}

void SkinOpenGLWindow::wheelEvent(QWheelEvent* event)
{
    // Scrolling up comes closer: a usual wheel notch of 120 takes off 1.2, down to 16 at the
    // nearest. There is no upper limit.
    m_distance = qMax(16.0f, m_distance - 0.01f * event->angleDelta().y());
    update();
}

void SkinOpenGLWindow::updateScene(SkinModel* skin)
{
    // Nothing is lost without a scene, as initializeGL asks the provider for the selected skin
    // itself.
    if (!skin || !scene)
        return;
    makeCurrent();
    scene->setMode(skin->model() == SkinModel::Model::SLIM);
    scene->setSkin(skin->image());
    doneCurrent();
    update();
}

void SkinOpenGLWindow::updateCape(const QImage& cape)
{
    if (!scene)
        return;
    makeCurrent();
    // A null image hides the cape.
    scene->setCapeVisible(!cape.isNull());
    scene->setCape(cape);
    doneCurrent();
    update();
}

void SkinOpenGLWindow::setElytraVisible(bool visible)
{
    if (scene)
        scene->setElytraVisible(visible);
}

void SkinOpenGLWindow::setPose(int newPose)
{
    pose = newPose;
    if (scene) {
        makeCurrent();
        scene->setPose(newPose);
        doneCurrent();
    }
    update();
}

void SkinOpenGLWindow::setLighting(float newBrightness, float newLightAngle)
{
    // No context is needed here: paintGL hands both values to the shader with every frame.
    brightness = newBrightness;
    lightAngle = newLightAngle;
    update();
}

void SkinOpenGLWindow::setCameraYaw(float newYaw)
{
    yaw = newYaw;
    // Back to the default pitch, so a chosen side is seen from the usual height; the zoom stays as
    // it was.
    pitch = 7.0f;
    update();
}
