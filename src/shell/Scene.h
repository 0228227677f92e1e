#pragma once

#include <QImage>
#include <QList>
#include <QMatrix4x4>
#include <QOpenGLFunctions>

class QOpenGLShaderProgram;
class QOpenGLTexture;

namespace opengl {

class BoxGeometry;

// The player model: every box with the skin and cape textures, the arm
// variant, the cape or elytra, and the pose of the limbs.
class Scene : protected QOpenGLFunctions {
public:
    // The model matrices a pose gives the limbs; arms and sleeves of both
    // variants share their side's matrix, legs and trouser legs theirs.
    struct LimbPose {
        QMatrix4x4 rightArm;
        QMatrix4x4 leftArm;
        QMatrix4x4 rightLeg;
        QMatrix4x4 leftLeg;
    };
    // Needs no OpenGL context.
    static LimbPose limbPose(int pose);

    Scene(const QImage& skin, bool slim, const QImage& cape);
    virtual ~Scene();

    void draw(QOpenGLShaderProgram* program);
    void setPose(int pose);
    void setSkin(const QImage& skin);
    void setCape(const QImage& cape);
    void setMode(bool slim) { m_slim = slim; }
    void setCapeVisible(bool visible) { m_capeVisible = visible; }
    void setElytraVisible(bool visible) { m_elytraVisible = visible; }

    bool slim() const { return m_slim; }
    bool capeVisibleForTests() const { return m_capeVisible; }
    // The boxes drawn with the skin texture in draw order, then those drawn with the cape texture.
    QList<BoxGeometry*> skinBoxes() const;
    QList<BoxGeometry*> capeBoxes() const;
    // Boxes by list, for tests: base parts, classic arms, slim arms, outer layer, classic sleeves, slim sleeves.
    const QList<BoxGeometry*>& basePartsForTests() const { return m_staticComponents; }
    const QList<BoxGeometry*>& classicArmsForTests() const { return m_normalArms; }
    const QList<BoxGeometry*>& slimArmsForTests() const { return m_slimArms; }
    const QList<BoxGeometry*>& outerLayerForTests() const { return m_staticComponentsOverlay; }
    const QList<BoxGeometry*>& slimSleevesForTests() const { return m_slimArmsOverlay; }
    BoxGeometry* capeBox() const { return m_cape; }
    const QList<BoxGeometry*>& elytra() const { return m_elytra; }

private:
    QList<BoxGeometry*> m_staticComponents;
    QList<BoxGeometry*> m_normalArms;
    QList<BoxGeometry*> m_slimArms;
    QList<BoxGeometry*> m_staticComponentsOverlay;
    QList<BoxGeometry*> m_normalArmsOverlay;
    QList<BoxGeometry*> m_slimArmsOverlay;
    BoxGeometry* m_cape = nullptr;
    QList<BoxGeometry*> m_elytra;
    QOpenGLTexture* m_skinTexture = nullptr;
    QOpenGLTexture* m_capeTexture = nullptr;
    bool m_slim = false;
    bool m_capeVisible = false;
    bool m_elytraVisible = false;
};

}  // namespace opengl
