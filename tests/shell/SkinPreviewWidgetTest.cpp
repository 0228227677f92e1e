/*
 * Checks the skin preview's camera, projection and setters without ever showing the widget. The
 * probe builds Qt mouse and wheel events by hand and passes them straight to the widget's
 * handlers, so no event loop or OpenGL context takes part. The tests then read the public camera
 * state (yaw, pitch, distance) or the matrices derived from it. A fresh probe starts at yaw 64,
 * pitch 7 and distance 43, and the expected numbers build on these.
 */
#include "shell/SkinOpenGLWindow.h"

#include "buildconfig/BuildConfig.h"

#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

namespace {

// Reaches the event handlers and the projection without showing the widget.
struct Probe : SkinOpenGLWindow {
    Probe() : SkinOpenGLWindow(nullptr, Qt::transparent) {}
    using SkinOpenGLWindow::mouseMoveEvent;
    using SkinOpenGLWindow::mousePressEvent;
    using SkinOpenGLWindow::mouseReleaseEvent;
    using SkinOpenGLWindow::resizeGL;
    using SkinOpenGLWindow::wheelEvent;

    void press(QPointF at, Qt::MouseButton button = Qt::LeftButton)
    {
        QMouseEvent event(QEvent::MouseButtonPress, at, mapToGlobal(at.toPoint()), button, button, Qt::NoModifier);
        mousePressEvent(&event);
    }
    void move(QPointF at, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        // Qt reports no causing button for a move; the held buttons are in the second argument,
        // and the drag rules depend on that one.
        QMouseEvent event(QEvent::MouseMove, at, mapToGlobal(at.toPoint()), Qt::NoButton, buttons, Qt::NoModifier);
        mouseMoveEvent(&event);
    }
    void wheel(int delta)
    {
        // The delta goes in as the vertical angle delta, where 120 is one notch of a usual wheel.
        QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        wheelEvent(&event);
    }
};

}  // namespace

class SkinPreviewWidgetTest : public QObject {
    Q_OBJECT
private slots:
    void availability_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("set") << QByteArray("1");
        QTest::newRow("empty") << QByteArray("");
    }
    void availability()
    {
        QFETCH(QByteArray, value);
        const QByteArray name = BuildConfig.launcherName.toUtf8() + "_DISABLE_GLVULKAN";
        QCOMPARE(name, QByteArray("QuorvaleLauncher_DISABLE_GLVULKAN"));
        qputenv(name.constData(), value);
        // Offscreen cannot host an OpenGL widget: never offered here, set or not.
        QVERIFY(!SkinOpenGLWindow::hasOpenGL());
        qunsetenv(name.constData());
    }

    void drag_data()
    {
        QTest::addColumn<float>("startYaw");
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<float>("yaw");
        QTest::addColumn<float>("pitch");
        // Half a degree per pixel: 10 px right gives 64 + 5 = 69. Pitch stays at its starting 7.
        QTest::newRow("10 px right") << 64.0f << QPointF(110, 100) << 69.0f << 7.0f;
        // 358 + 4 = 362 is past a full turn and becomes 2, while the next row's 356 + 4 = 360 is
        // not past it and is kept.
        QTest::newRow("358 wraps to 2") << 358.0f << QPointF(108, 100) << 2.0f << 7.0f;
        QTest::newRow("360 stays") << 356.0f << QPointF(108, 100) << 360.0f << 7.0f;
        // 200 px down adds 100 to the starting pitch of 7, with no stop at 90.
        QTest::newRow("200 px down, pitch unlimited") << 64.0f << QPointF(100, 300) << 64.0f << 107.0f;
        // Positions are cut to whole pixels: 101.9 counts as 101, one pixel or 0.5 degrees, and
        // 100.6 as 100, no movement.
        QTest::newRow("fractions truncated") << 64.0f << QPointF(101.9, 100.6) << 64.5f << 7.0f;
    }
    void drag()
    {
        QFETCH(float, startYaw);
        QFETCH(QPointF, to);
        Probe view;
        view.yaw = startYaw;
        view.press({ 100, 100 });
        view.move(to);
        QTEST(view.yaw, "yaw");
        QTEST(view.pitch, "pitch");
    }

    void leftButtonRules()
    {
        Probe view;
        // A move without the left button ends the drag.
        view.press({ 100, 100 });
        view.move({ 120, 100 }, Qt::NoButton);
        view.move({ 140, 100 });
        QCOMPARE(view.yaw, 64.0f);
        // The right button starts a drag that a left-button move continues.
        view.press({ 100, 100 }, Qt::RightButton);
        view.move({ 120, 100 }, Qt::LeftButton | Qt::RightButton);
        // 20 px from the right-button press at x = 100 add 10 degrees to the untouched 64.
        QCOMPARE(view.yaw, 74.0f);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(120, 100), QPointF(120, 100), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        view.mouseReleaseEvent(&release);
        view.move({ 140, 100 });
        QCOMPARE(view.yaw, 74.0f);
    }

    void wheel()
    {
        Probe view;
        QCOMPARE(view.distance(), 43.0f);
        view.wheel(120);
        // One notch forward moves the camera 120 / 100 = 1.2 closer: 43 - 1.2 = 41.8.
        QVERIFY(qFuzzyCompare(view.distance(), 41.8f));
        for (int i = 0; i < 40; ++i)
            view.wheel(120);
        // Forty more notches would take off 48 and pass zero, so the distance stops at its lower
        // limit of 16.
        QCOMPARE(view.distance(), 16.0f);
        for (int i = 0; i < 100; ++i)
            view.wheel(-120);
        // From 16, a hundred notches back add 120. The fuzzy compare allows for rounding summed
        // over the steps.
        QVERIFY(qFuzzyCompare(view.distance(), 136.0f));
    }

    void projection_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<float>("aspect");
        QTest::newRow("ratio 2") << 400 << 200 << 2.0f;
        // A height of 0 is taken as 1, which avoids a division by zero: 300 / 1 = 300.
        QTest::newRow("height 0") << 300 << 0 << 300.0f;
    }
    void projection()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(float, aspect);
        Probe view;
        view.resizeGL(w, h);
        const QMatrix4x4 p = view.projection();
        // This is 1 / tan(22.5 degrees), the scale of a 45 degree vertical field of view.
        const float f = 2.414213562373095f;
        QVERIFY(qFuzzyCompare(p(0, 0), f / aspect));
        QVERIFY(qFuzzyCompare(p(1, 1), f));
        // Depth is reversed with no far plane: a point at distance d gets depth 15 / d, so 1 at
        // distance 15 and nearing 0 far away.
        QCOMPARE(p(2, 2), 0.0f);
        QCOMPARE(p(2, 3), 15.0f);
        QCOMPARE(p(3, 2), -1.0f);
        QCOMPARE(p(3, 3), 0.0f);
    }

    void setters()
    {
        Probe view;
        // Before a scene exists the setters only store.
        view.setPose(2);
        view.setLighting(1.4f, 90.0f);
        view.setCameraYaw(400.0f);
        QCOMPARE(view.pose, 2);
        QCOMPARE(view.brightness, 1.4f);
        QCOMPARE(view.lightAngle, 90.0f);
        // Unlike a drag, the setter stores the angle as given, without wrapping 400 to 40.
        QCOMPARE(view.yaw, 400.0f);
        QCOMPARE(view.pitch, 7.0f);
        view.updateScene(nullptr);
        view.updateCape(QImage());
        view.setElytraVisible(true);
        QVERIFY(!view.scene);
        // The camera at the start: in front and to the left, aimed at the body's middle.
        view.setCameraYaw(64.0f);
        // The inverted view matrix maps the origin to the eye. With distance 43, pitch 7 and yaw
        // 64, x is 43 * cos 7 * cos 64 = 18.7, z is 43 * cos 7 * sin 64 = 38.4, and y is 43 * sin
        // 7 = 5.24 above a target at -8, so -2.76.
        const QVector3D eye = view.viewMatrix().inverted().map(QVector3D(0, 0, 0));
        QVERIFY(qAbs(eye.x() - 18.7f) < 0.1f);
        QVERIFY(qAbs(eye.y() + 2.76f) < 0.1f);
        QVERIFY(qAbs(eye.z() - 38.4f) < 0.1f);
    }
};

QTEST_MAIN(SkinPreviewWidgetTest)
#include "SkinPreviewWidgetTest.moc"
