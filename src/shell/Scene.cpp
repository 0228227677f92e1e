/*
 * Builds the boxes of a player model once, for both arm widths and for cape and elytra, and draws
 * the set that the current flags pick. A pose becomes four limb matrices, which go to the inner
 * and outer boxes of both arm variants at once, so switching the variant needs no new pose.
 * Changed pictures go into the two textures made at construction. Construction, drawing, picture
 * changes and destruction need the OpenGL context current.
 */
#include "shell/Scene.h"

#include "shell/BoxGeometry.h"

#include <QOpenGLPixelTransferOptions>
#include <QOpenGLShaderProgram>
#include <QOpenGLTexture>

namespace opengl {

namespace {

// Textures are sampled nearest at every size, which reads only the full-size
// level: smaller levels would cost the driver a pass and show nowhere.
QOpenGLTexture* makeTexture(const QImage& image)
{
    // QImage's first row is the top one, while OpenGL puts row 0 at the bottom. replaceImage()
    // flips in the same way, or a changed skin would show upside down.
    auto* texture = new QOpenGLTexture(image.mirrored(), QOpenGLTexture::DontGenerateMipMaps);
    texture->setMinMagFilters(QOpenGLTexture::Nearest, QOpenGLTexture::Nearest);
    return texture;
}

void replaceImage(QOpenGLTexture* texture, const QImage& image)
{
    const QImage mirrored = image.mirrored();
    // Only storage of the same size with a single level can be reused; a 64x32 skin following a
    // 64x64 one takes the longer path below.
    if (!mirrored.isNull() && texture->isStorageAllocated() && texture->mipLevels() == 1 &&
        texture->width() == mirrored.width() && texture->height() == mirrored.height()) {
        // Same size: the new pixels go into the storage it has, with no
        // texture made and dropped for each picture.
        const QImage rgba = mirrored.convertToFormat(QImage::Format_RGBA8888);
        QOpenGLPixelTransferOptions options;
        options.setAlignment(1);
        texture->setData(0, QOpenGLTexture::RGBA, QOpenGLTexture::UInt8, rgba.constBits(), &options);
        return;
    }
    if (texture->isBound())
        texture->release();
    texture->destroy();
    texture->create();
    if (mirrored.isNull())
        return;
    texture->setSize(mirrored.width(), mirrored.height(), 1);
    texture->setData(mirrored, QOpenGLTexture::DontGenerateMipMaps);
    texture->setMinMagFilters(QOpenGLTexture::Nearest, QOpenGLTexture::Nearest);
}

BoxGeometry* box(QVector3D size, QVector3D centre, QPoint block, QVector3D dims, QSize textureSize = { 64, 64 })
{
    return new BoxGeometry(size, centre, block, dims, textureSize);
}

}  // namespace

Scene::Scene(const QImage& skin, bool slim, const QImage& cape)
{
    initializeOpenGLFunctions();
    const QVector3D limb(4, 12, 4);
    const QVector3D slimLimb(3, 12, 4);
    // The order matters: head, body, right leg, left leg. setPose() finds the legs at 2 and 3, and
    // the arm lists hold right, then left.
    m_staticComponents = {
        box({ 8, 8, 8 }, { 0, 4, 0 }, { 0, 0 }, { 8, 8, 8 }),
        box({ 8, 12, 4 }, { 0, -6, 0 }, { 16, 16 }, { 8, 12, 4 }),
        box(limb, { -1.9f, -18, -0.1f }, { 0, 16 }, limb),
        box(limb, { 1.9f, -18, -0.1f }, { 16, 48 }, limb),
    };
    // Same order as the inner boxes. The sizes are larger, 9 against 8 for the head, which puts it
    // 0.5 out on every side, yet the texture dimensions stay those of the inner box.
    m_staticComponentsOverlay = {
        box({ 9, 9, 9 }, { 0, 4, 0 }, { 32, 0 }, { 8, 8, 8 }),
        box({ 8.5f, 12.5f, 4.5f }, { 0, -6, 0 }, { 16, 32 }, { 8, 12, 4 }),
        box({ 4.5f, 12.5f, 4.5f }, { -1.9f, -18, -0.1f }, { 0, 32 }, limb),
        box({ 4.5f, 12.5f, 4.5f }, { 1.9f, -18, -0.1f }, { 0, 48 }, limb),
    };
    m_normalArms = { box(limb, { -6, -6, 0 }, { 40, 16 }, limb), box(limb, { 6, -6, 0 }, { 32, 48 }, limb) };
    m_normalArmsOverlay = { box({ 4.5f, 12.5f, 4.5f }, { -6, -6, 0 }, { 40, 32 }, limb),
                            box({ 4.5f, 12.5f, 4.5f }, { 6, -6, 0 }, { 48, 48 }, limb) };
    // A slim arm is 3 wide with its centre at 5.5, so it spans 4 to 7, and a normal one 4 to 8:
    // both touch the body's side at 4.
    m_slimArms = { box(slimLimb, { -5.5f, -6, 0 }, { 40, 16 }, slimLimb), box(slimLimb, { 5.5f, -6, 0 }, { 32, 48 }, slimLimb) };
    m_slimArmsOverlay = { box({ 3.5f, 12.5f, 4.5f }, { -5.5f, -6, 0 }, { 40, 32 }, slimLimb),
                          box({ 3.5f, 12.5f, 4.5f }, { 5.5f, -6, 0 }, { 48, 48 }, slimLimb) };
    // Poses index into the lists, so all six must be filled by now. Cape and elytra get their
    // turns below, and setPose() leaves them alone.
    setPose(0);

    m_cape = box({ 10, 16, 1 }, { 0, -8, 2.5f }, { 0, 0 }, { 10, 16, 1 }, { 64, 32 });
    m_cape->rotate(10.8f, { 1, 0, 0 });
    m_cape->rotate(180, { 0, 1, 0 });

    for (int i = 0; i < 2; ++i) {
        auto* wing = box({ 12, 22, 4 }, { 0, -13, -2 }, { 22, 0 }, { 10, 20, 2 }, { 64, 32 });
        if (i == 1)
            wing->scale({ -1, 1, 1 });
        wing->rotate(15, { 1, 0, 0 });
        wing->rotate(15, { 0, 0, 1 });
        wing->rotate(1, { 1, 0, 0 });
        m_elytra.append(wing);
    }

    m_skinTexture = makeTexture(skin);
    // Without a cape a transparent 1x1 picture stands in, so that setCape() and draw() have a
    // texture object to work on. setCape() does not change m_capeVisible; showing a cape set later
    // takes setCapeVisible(true) as well.
    if (cape.isNull()) {
        QImage placeholder(1, 1, QImage::Format_RGBA8888);
        placeholder.fill(Qt::transparent);
        m_capeTexture = makeTexture(placeholder);
    } else {
        m_capeTexture = makeTexture(cape);
    }
    m_slim = slim;
    m_capeVisible = !cape.isNull();
    m_elytraVisible = false;
}

Scene::~Scene()
{
    for (auto* list : { &m_staticComponents, &m_normalArms, &m_slimArms, &m_staticComponentsOverlay, &m_normalArmsOverlay,
                        &m_slimArmsOverlay, &m_elytra })
        qDeleteAll(*list);
    delete m_cape;
    for (QOpenGLTexture* texture : { m_skinTexture, m_capeTexture }) {
        if (texture)
            texture->destroy();
        delete texture;
    }
}

QList<BoxGeometry*> Scene::skinBoxes() const
{
    return m_staticComponents + (m_slim ? m_slimArms : m_normalArms) + m_staticComponentsOverlay +
           (m_slim ? m_slimArmsOverlay : m_normalArmsOverlay);
}

QList<BoxGeometry*> Scene::capeBoxes() const
{
    // The cape flag rules both: elytra show only when it is set too, and then in place of the
    // cape.
    if (!m_capeVisible)
        return {};
    return m_elytraVisible ? m_elytra : QList<BoxGeometry*>{ m_cape };
}

void Scene::draw(QOpenGLShaderProgram* program)
{
    m_skinTexture->bind();
    program->setUniformValue("texture", 0);
    for (BoxGeometry* part : skinBoxes())
        part->draw(program);
    m_skinTexture->release();
    if (m_capeVisible) {
        m_capeTexture->bind();
        program->setUniformValue("texture", 0);
        for (BoxGeometry* part : capeBoxes())
            part->draw(program);
        m_capeTexture->release();
    }
}

namespace {

// A turn about an axis through a pivot, composed onto what the matrix holds,
// as BoxGeometry::rotateAround does.
void turn(QMatrix4x4& matrix, const QVector3D& axis, const QVector3D& pivot, float angle)
{
    // The last call acts on a point first: the pivot is moved to the origin, the turn made and the
    // pivot moved back, so it stays put.
    matrix.translate(pivot);
    matrix.rotate(angle, axis);
    matrix.translate(-pivot);
}

}  // namespace

Scene::LimbPose Scene::limbPose(int pose)
{
    LimbPose limbs;
    // Pose 1 swings the arms by 28 degrees, pose 3 turns the right one by 100 and leaves the left
    // at 0, other values give 13. An arm box spans y 0 to -12, so the pivot at y 0 is its top; a
    // leg turns at its own top, y -12.
    const float armAngle = pose == 1 ? 28 : pose == 3 ? 100 : 13;
    turn(limbs.rightArm, { 1, 0, 0 }, { -6, 0, 0 }, -armAngle);
    turn(limbs.leftArm, { 1, 0, 0 }, { 6, 0, 0 }, pose == 3 ? 0 : armAngle);
    if (pose == 2) {
        // Composed last, this turn acts on the arm first: it is spread sideways, then swung.
        turn(limbs.rightArm, { 0, 0, 1 }, { -6, 0, 0 }, -35);
        turn(limbs.leftArm, { 0, 0, 1 }, { 6, 0, 0 }, 35);
    }
    const float legAngle = pose == 1 ? 18 : 5;
    turn(limbs.rightLeg, { 1, 0, 0 }, { -1.9f, -12, 0 }, legAngle);
    turn(limbs.leftLeg, { 1, 0, 0 }, { 1.9f, -12, 0 }, -legAngle);
    return limbs;
}

void Scene::setPose(int pose)
{
    for (auto* list : { &m_staticComponents, &m_normalArms, &m_slimArms, &m_staticComponentsOverlay, &m_normalArmsOverlay,
                        &m_slimArmsOverlay })
        for (BoxGeometry* part : *list)
            part->resetTransform();

    const LimbPose limbs = limbPose(pose);
    for (BoxGeometry* arm : { m_normalArms[0], m_normalArmsOverlay[0], m_slimArms[0], m_slimArmsOverlay[0] })
        arm->setModelMatrix(limbs.rightArm);
    for (BoxGeometry* arm : { m_normalArms[1], m_normalArmsOverlay[1], m_slimArms[1], m_slimArmsOverlay[1] })
        arm->setModelMatrix(limbs.leftArm);
    for (BoxGeometry* leg : { m_staticComponents[2], m_staticComponentsOverlay[2] })
        leg->setModelMatrix(limbs.rightLeg);
    for (BoxGeometry* leg : { m_staticComponents[3], m_staticComponentsOverlay[3] })
        leg->setModelMatrix(limbs.leftLeg);
}

void Scene::setSkin(const QImage& skin)
{
    replaceImage(m_skinTexture, skin);
}

void Scene::setCape(const QImage& cape)
{
    replaceImage(m_capeTexture, cape);
}

}  // namespace opengl
