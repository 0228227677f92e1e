/*
 * Shows a skin, cape and wings in SkinOpenGLWindow and checks the scene's box matrices and the
 * pixels of the rendered frame. A test paints a picture, hands it to useSkin, which loads it as a
 * SkinModel and puts it in the provider, and then calls showView, which waits for the scene to
 * exist. Frames have a transparent background, so parts are recognised by alpha and by counting
 * pixels near an expected colour, with room left for shading. The window borrows provider and
 * skin, so it has to go before the skin it shows is freed.
 */
#include "shell/BoxGeometry.h"
#include "shell/Scene.h"
#include "shell/SkinModel.h"
#include "shell/SkinOpenGLWindow.h"
#include "shell/SkinProvider.h"

#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <dlfcn.h>

// Runs under Xvfb with Mesa's software OpenGL: the model drawn into the
// widget's framebuffer, read back as pixels.
// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace skinpreviewgltest {

// Hands the window whatever the test has put in it. The skin is a borrowed pointer, owned by the
// test's m_skin.
struct Provider : SkinProvider {
    SkinModel* skin = nullptr;
    QHash<QString, QImage> capeImages;
    SkinModel* getSelectedSkin() override { return skin; }
    QHash<QString, QImage> capes() override { return capeImages; }
};

// A 64 by 64 skin: everything transparent but the regions painted.
QImage skinPreviewGLSkinImage(std::function<void(QImage&)> paint)
{
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    paint(image);
    return image;
}

// QRect's bottom and right are the last row and column inside it, hence the inclusive loops.
// Pixels are replaced, not blended, so a colour with low alpha arrives in the texture as given.
void fill(QImage& image, QRect area, QColor color)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            image.setPixelColor(x, y, color);
}

// Adds up the differences of the three channels. Against (190, 25, 25) a pixel of (220, 30, 30) is
// off by 30 + 5 + 5 = 40 and counts with a tolerance of 120, while a grey of 200 is off by 360.
// Clear pixels are left out, or the background could count as a dark colour.
int countNear(const QImage& image, QColor color, int tolerance = 60)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 0 && qAbs(c.red() - color.red()) + qAbs(c.green() - color.green()) + qAbs(c.blue() - color.blue()) < tolerance)
                ++n;
        }
    return n;
}

// Pixels of the cape's colour whatever the shading: red and blue well above green.
int countMagenta(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The ratio survives darkening: (220, 30, 220) passes with 220 over 80, and at half
            // the light (110, 15, 110) passes with 110 over 50. The added 20 keeps out pixels that
            // are nearly black.
            if (c.alpha() > 0 && c.red() > 2 * c.green() + 20 && c.blue() > 2 * c.green() + 20)
                ++n;
        }
    return n;
}

// Serves for grey skins, where red stands for the other channels too.
int maxRed(const QImage& image)
{
    int best = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            best = qMax(best, image.pixelColor(x, y).red());
    return best;
}

// Turns by an angle in degrees about an axis through the pivot. The calls act on a point from last
// to first: the pivot is moved to the origin, the turn is made, and it is moved back, so the pivot
// itself stays where it is.
QMatrix4x4 turned(const QVector3D& axis, const QVector3D& pivot, float angle)
{
    QMatrix4x4 m;
    m.translate(pivot);
    m.rotate(angle, axis);
    m.translate(-pivot);
    return m;
}

// Compares element by element with a small allowance, as the same turn computed in another order
// differs in the last float digits.
bool near(const QMatrix4x4& a, const QMatrix4x4& b)
{
    for (int i = 0; i < 16; ++i)
        if (qAbs(a.constData()[i] - b.constData()[i]) > 1e-4f)
            return false;
    return true;
}

}  // namespace skinpreviewgltest

using namespace skinpreviewgltest;

class SkinPreviewGLTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Declared before the skin and the window. Members are destroyed in reverse order, so the
    // window goes first, then the skin, then the provider.
    Provider m_provider;
    std::unique_ptr<SkinModel> m_skin;
    std::unique_ptr<SkinOpenGLWindow> m_view;

    // Goes through a PNG file because SkinModel is built from a path. The previous skin is freed
    // here, so a window still showing it must be gone or be given the new one before it draws
    // again. The provider is pointed at the new skin at the end.
    void useSkin(const QImage& image, bool slim = false)
    {
        // The name comes from the address of the skin held so far, or 0 when there is none.
        const QString path = m_dir.filePath(QStringLiteral("skin%1.png").arg(quintptr(m_skin.get())));
        QVERIFY(image.save(path));
        m_skin = std::make_unique<SkinModel>(path);
        QVERIFY(m_skin->isValid());
        m_skin->setModel(slim ? 1 : 0);
        m_provider.skin = m_skin.get();
    }

    // Call useSkin first, since the window takes its skin from the provider. The pose is set
    // before the window is shown, when no scene exists yet, so it must be remembered and applied
    // to the scene as that is made.
    void showView(int pose = 0, QSize size = QSize(256, 320))
    {
        m_view = std::make_unique<SkinOpenGLWindow>(&m_provider, Qt::transparent);
        m_view->setPose(pose);
        m_view->resize(size);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        // The scene is created with the OpenGL context some time after show, so being exposed
        // isn't enough to use it.
        QVERIFY(QTest::qWaitFor([&] { return m_view->scene != nullptr; }, 5000));
    }

    QImage frame() { return m_view->grabFramebuffer(); }

private slots:
    void initTestCase()
    {
        // Mesa unloads its driver with the last context, and the leak checker
        // then cannot name the driver's own leftovers: keep it mapped so the
        // suppression for it applies.
        dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
        // Skipping in initTestCase skips all tests of the class.
        if (!SkinOpenGLWindow::hasOpenGL())
            QSKIP("No OpenGL here");
    }
    // Drops the window before the next test's useSkin frees the skin it was showing.
    void cleanup() { m_view.reset(); }

    void poseMatrices()
    {
        useSkin(skinPreviewGLSkinImage([](QImage&) {}));
        showView(3);
        // Borrowed from the window; it stays good while m_view does.
        opengl::Scene* scene = m_view->scene;
        // Set before showing: the new scene starts in it.
        QVERIFY(near(scene->classicArmsForTests()[0]->modelMatrixForTests(), turned({ 1, 0, 0 }, { -6, 0, 0 }, -100)));
        QVERIFY(scene->classicArmsForTests()[1]->modelMatrixForTests().isIdentity() ||
                near(scene->classicArmsForTests()[1]->modelMatrixForTests(), QMatrix4x4()));

        const QMatrix4x4 capeBefore = scene->capeBox()->modelMatrixForTests();
        m_view->setPose(1);
        // The skin is a classic one, yet the slim sleeves are turned as well: a pose moves both
        // sets of arms, so switching the model needs no new pose.
        QVERIFY(near(scene->slimSleevesForTests()[1]->modelMatrixForTests(), turned({ 1, 0, 0 }, { 6, 0, 0 }, 28)));
        QVERIFY(near(scene->basePartsForTests()[2]->modelMatrixForTests(), turned({ 1, 0, 0 }, { -1.9f, -12, 0 }, 18)));
        m_view->setPose(2);
        // The right-hand turn acts first: the arm is spread sideways about z and then tilted about
        // x, both around the shoulder. Swapping the factors would give another matrix.
        QVERIFY(near(scene->slimArmsForTests()[0]->modelMatrixForTests(),
                     turned({ 1, 0, 0 }, { -6, 0, 0 }, -13) * turned({ 0, 0, 1 }, { -6, 0, 0 }, -35)));
        m_view->setPose(0);
        QList<QMatrix4x4> relaxed;
        for (auto* box : scene->basePartsForTests() + scene->classicArmsForTests() + scene->slimArmsForTests() + scene->outerLayerForTests())
            relaxed.append(box->modelMatrixForTests());
        // A number that is no known pose must give the same matrices as pose 0, not leave the last
        // pose standing.
        m_view->setPose(7);
        int i = 0;
        for (auto* box : scene->basePartsForTests() + scene->classicArmsForTests() + scene->slimArmsForTests() + scene->outerLayerForTests())
            QVERIFY(near(box->modelMatrixForTests(), relaxed[i++]));
        // The reference was taken in pose 3, so this shows that the cape hangs the same whatever
        // the pose.
        QVERIFY(near(scene->capeBox()->modelMatrixForTests(), capeBefore));
        // The wings mirror each other across x = 0.
        QMatrix4x4 mirror;
        // Scaling x by -1 turns the first wing's matrix into the second's.
        mirror.scale(-1, 1, 1);
        QVERIFY(near(scene->elytra()[1]->modelMatrixForTests(), mirror * scene->elytra()[0]->modelMatrixForTests()));
    }

    // The hat is a shell around the head. An alpha of 12 out of 255 must be thrown away instead of
    // written to the depth buffer, where it would hide the head; at 255 it covers the head
    // completely.
    void hatOverHead_data()
    {
        QTest::addColumn<int>("hatAlpha");
        QTest::addColumn<bool>("headShows");
        QTest::newRow("hat pixels almost clear: discarded") << 12 << true;
        QTest::newRow("hat pixels opaque: cover the head") << 255 << false;
    }
    void hatOverHead()
    {
        QFETCH(int, hatAlpha);
        useSkin(skinPreviewGLSkinImage([hatAlpha](QImage& image) {
            fill(image, { 0, 0, 32, 16 }, QColor(220, 30, 30));               // head, all faces
            fill(image, { 32, 0, 32, 16 }, QColor(30, 220, 30, hatAlpha));    // hat, all faces
        }));
        showView();
        // At 90 degrees the camera sees the front; the cape tests use -90 to see the back.
        m_view->setCameraYaw(90);
        const QImage image = frame();
        // The colour looked for is the painted red somewhat darkened by the light, and QTEST
        // compares the result with the row's headShows.
        QTEST(countNear(image, QColor(190, 25, 25), 120) > 50, "headShows");
    }

    // The whole model shows inside the view, raised arms and the hat too,
    // in the tall preview and the small square one: nothing drawn on the
    // frame's outer rows and columns.
    void modelFitsTheView_data()
    {
        QTest::addColumn<int>("pose");
        QTest::addColumn<QSize>("size");
        for (int pose : { 0, 1, 2, 3 }) {
            QTest::addRow("pose %d tall", pose) << pose << QSize(256, 320);
            QTest::addRow("pose %d square", pose) << pose << QSize(200, 200);
            QTest::addRow("pose %d narrow", pose) << pose << QSize(160, 320);
        }
    }
    void modelFitsTheView()
    {
        QFETCH(int, pose);
        QFETCH(QSize, size);
        // The whole sheet is opaque, so the outer layer is drawn too and the model has its
        // greatest extent.
        useSkin(skinPreviewGLSkinImage([](QImage& image) { fill(image, { 0, 0, 64, 64 }, QColor(200, 200, 200)); }));
        showView(pose, size);
        for (float yaw : { 64.0f, 0.0f, 90.0f }) {
            m_view->setCameraYaw(yaw);
            const QImage image = frame().convertToFormat(QImage::Format_ARGB32);
            int drawn = 0, onEdge = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const bool model = qAlpha(image.pixel(x, y)) > 0;
                    drawn += model;
                    // The border is two pixels wide on all four sides; a model cut off by the
                    // frame would leave pixels there.
                    onEdge += model && (x < 2 || y < 2 || x >= image.width() - 2 || y >= image.height() - 2);
                }
            // An empty frame has no edge pixels either, so it must be ruled out first.
            QVERIFY(drawn > 500);
            QVERIFY2(onEdge == 0, qPrintable(QStringLiteral("yaw %1: %2 edge pixels").arg(yaw).arg(onEdge)));
        }
    }

    void slimArmsAreNarrower()
    {
        // Paints just the two arm regions of the sheet; the rest stays clear, so the blue pixels
        // counted belong to the arms.
        auto arms = [](QImage& image) {
            fill(image, { 40, 16, 16, 16 }, QColor(30, 30, 220));
            fill(image, { 32, 48, 16, 16 }, QColor(30, 30, 220));
        };
        useSkin(skinPreviewGLSkinImage(arms), false);
        showView();
        m_view->setCameraYaw(90);
        const int classic = countNear(frame(), QColor(25, 25, 190), 150);
        // The window goes before useSkin, which frees the skin it shows.
        m_view.reset();
        useSkin(skinPreviewGLSkinImage(arms), true);
        showView();
        m_view->setCameraYaw(90);
        const int slim = countNear(frame(), QColor(25, 25, 190), 150);
        // Slim arms are 3 units wide instead of 4, about 0.75 of the area from the front, so the
        // ratio must lie between 0.6 and 0.9.
        QVERIFY2(classic > 100 && slim < classic * 0.9 && slim > classic * 0.6, qPrintable(QStringLiteral("%1 %2").arg(classic).arg(slim)));
    }

    void elytraReplacesCape()
    {
        useSkin(skinPreviewGLSkinImage([](QImage&) {}));
        QImage cape(64, 32, QImage::Format_ARGB32);
        cape.fill(QColor(220, 30, 220));
        // The id picks the picture out of the provider's capes, so it must equal the key used
        // below.
        m_skin->capeId = QStringLiteral("c");
        m_provider.capeImages = { { QStringLiteral("c"), cape } };
        showView();
        m_view->setCameraYaw(-90);
        QVERIFY(m_view->scene->capeVisibleForTests());
        const int capeOnly = countMagenta(frame());
        m_view->setElytraVisible(true);
        m_view->updateCape(cape);
        const int wings = countMagenta(frame());
        // The wings spread wider than the cape hangs, so more of the colour must show. The skin is
        // fully clear and adds nothing to either count.
        QVERIFY2(capeOnly > 50 && wings > capeOnly, qPrintable(QStringLiteral("%1 %2").arg(capeOnly).arg(wings)));
        // A null picture removes the wings as well as the cape.
        m_view->updateCape(QImage());
        QCOMPARE(countMagenta(frame()), 0);
    }

    // A new skin or cape shows in the next frame, of the old size or another.
    void newPicturesShow_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QSize>("size");
        QTest::newRow("skin") << "skin" << QSize(64, 64);
        QTest::newRow("cape of the same size") << "cape" << QSize(64, 32);
        QTest::newRow("larger cape") << "cape" << QSize(128, 64);
    }
    void newPicturesShow()
    {
        QFETCH(QString, part);
        QFETCH(QSize, size);
        const QColor before(220, 30, 30);
        const QColor after(30, 30, 220);
        useSkin(skinPreviewGLSkinImage([&](QImage& image) { fill(image, { 0, 0, 64, 64 }, part == "skin" ? before : QColor(200, 200, 200)); }));
        QImage cape(64, 32, QImage::Format_ARGB32);
        cape.fill(part == "cape" ? before : QColor(200, 200, 200));
        m_skin->capeId = QStringLiteral("c");
        m_provider.capeImages = { { QStringLiteral("c"), cape } };
        showView();
        // Skin from the front, cape from the back, so the changed part faces the camera.
        m_view->setCameraYaw(part == "skin" ? 90 : -90);
        QVERIFY(countNear(frame(), QColor(190, 25, 25), 120) > 50);
        if (part == "skin") {
            // Released so that useSkin doesn't free it: the old skin is deleted once the provider
            // holds the new one, and updateScene follows before the next frame is taken.
            SkinModel* first = m_skin.release();
            useSkin(skinPreviewGLSkinImage([&](QImage& image) { fill(image, { 0, 0, 64, 64 }, after); }));
            delete first;
            m_view->updateScene(m_skin.get());
        } else {
            // The 128 by 64 row needs a texture of another size, where the 64 by 32 row could
            // reuse the old one.
            QImage next(size, QImage::Format_ARGB32);
            next.fill(after);
            m_view->updateCape(next);
        }
        const QImage image = frame();
        // Not a single pixel of the old colour may remain, which rules out a frame that mixes both
        // pictures.
        QCOMPARE(countNear(image, QColor(190, 25, 25), 120), 0);
        QVERIFY(countNear(image, QColor(25, 25, 190), 120) > 50);
    }

    void brightnessScalesColour()
    {
        useSkin(skinPreviewGLSkinImage([](QImage& image) { fill(image, { 0, 0, 64, 64 }, QColor(100, 100, 100)); }));
        showView();
        m_view->setLighting(1.0f, 0.0f);
        const int plain = maxRed(frame());
        m_view->setLighting(1.4f, 0.0f);
        const int bright = maxRed(frame());
        // With a plain value of 100 the bright one must lie between 137 and 143; the 3 allows for
        // rounding to whole colour steps. The skin is a mid grey so that 1.4 times its value stays
        // below 255 and isn't cut off.
        QVERIFY2(plain > 40 && qAbs(bright - plain * 1.4) <= 3, qPrintable(QStringLiteral("%1 %2").arg(plain).arg(bright)));
    }
};

QTEST_MAIN(SkinPreviewGLTest)
#include "SkinPreviewGLTest.moc"
