#include "shell/BoxGeometry.h"
#include "shell/Scene.h"

#include <QTest>

#include <cmath>

using opengl::BoxGeometry;
using opengl::Scene;
using opengl::VertexData;

namespace {

// The skin pixel a texture coordinate points at (64 by 64 unless said).
QPointF pixel(const QVector2D& t, QSize size = { 64, 64 })
{
    return { t.x() * size.width(), (1.0 - t.y()) * size.height() };
}

// A point turned by degrees about an axis (x or z) through a pivot, worked out
// by hand rather than through QMatrix4x4.
QVector3D turned(QVector3D point, QVector3D pivot, char axis, double degrees)
{
    const double a = degrees * M_PI / 180.0;
    const QVector3D r = point - pivot;
    QVector3D out = r;
    if (axis == 'x') {
        out.setY(float(r.y() * std::cos(a) - r.z() * std::sin(a)));
        out.setZ(float(r.y() * std::sin(a) + r.z() * std::cos(a)));
    } else {
        out.setX(float(r.x() * std::cos(a) - r.y() * std::sin(a)));
        out.setY(float(r.x() * std::sin(a) + r.y() * std::cos(a)));
    }
    return out + pivot;
}

bool near(QVector3D a, QVector3D b)
{
    return (a - b).length() < 1e-3f;
}

QString text(QVector3D v)
{
    return QStringLiteral("(%1, %2, %3)").arg(v.x()).arg(v.y()).arg(v.z());
}

}  // namespace

class PlayerModelSceneTest : public QObject {
    Q_OBJECT
private slots:
    void recordLayout()
    {
        QCOMPARE(sizeof(VertexData), size_t(36));
        QCOMPARE(offsetof(VertexData, texCoord), size_t(16));
        QCOMPARE(offsetof(VertexData, normal), size_t(24));
        const auto& indices = BoxGeometry::indices();
        QCOMPARE(int(indices.size()), 34);
        QCOMPARE(indices.front(), quint16(0));
        QCOMPARE(indices.back(), quint16(23));
        // Each face's four vertices appear in order; faces are joined by repeats.
        QCOMPARE(QList<quint16>(indices.begin(), indices.begin() + 6), (QList<quint16>{ 0, 1, 2, 3, 3, 4 }));
    }

    // Face, its four corners as skin pixels (x, y) in cube order.
    void faceCorners_data()
    {
        QTest::addColumn<QVector3D>("size");
        QTest::addColumn<QVector3D>("centre");
        QTest::addColumn<QPoint>("block");
        QTest::addColumn<QVector3D>("dims");
        QTest::addColumn<int>("face");
        QTest::addColumn<QList<QPointF>>("corners");
        const QVector3D head(8, 8, 8);
        QTest::newRow("head front") << head << QVector3D(0, 4, 0) << QPoint(0, 0) << head << 0
                                    << QList<QPointF>{ { 8, 16 }, { 16, 16 }, { 8, 8 }, { 16, 8 } };
        // The top's lower edge (y 8) runs along the front edge (z +0.5).
        QTest::newRow("head top") << head << QVector3D(0, 4, 0) << QPoint(0, 0) << head << 5
                                  << QList<QPointF>{ { 8, 8 }, { 16, 8 }, { 8, 0 }, { 16, 0 } };
        QTest::newRow("head bottom") << head << QVector3D(0, 4, 0) << QPoint(0, 0) << head << 4
                                     << QList<QPointF>{ { 16, 0 }, { 24, 0 }, { 16, 8 }, { 24, 8 } };
        QTest::newRow("classic right arm front") << QVector3D(4, 12, 4) << QVector3D(-6, -6, 0) << QPoint(40, 16)
                                                 << QVector3D(4, 12, 4) << 0
                                                 << QList<QPointF>{ { 44, 32 }, { 48, 32 }, { 44, 20 }, { 48, 20 } };
        QTest::newRow("slim right arm front") << QVector3D(3, 12, 4) << QVector3D(-5.5, -6, 0) << QPoint(40, 16)
                                              << QVector3D(3, 12, 4) << 0
                                              << QList<QPointF>{ { 44, 32 }, { 47, 32 }, { 44, 20 }, { 47, 20 } };
    }
    void faceCorners()
    {
        QFETCH(QVector3D, size);
        QFETCH(QVector3D, centre);
        QFETCH(QPoint, block);
        QFETCH(QVector3D, dims);
        QFETCH(int, face);
        QFETCH(QList<QPointF>, corners);
        const auto vertices = BoxGeometry::vertices(size, centre, block, dims, { 64, 64 });
        for (int k = 0; k < 4; ++k) {
            const QPointF got = pixel(vertices[face * 4 + k].texCoord);
            QVERIFY2(qFuzzyCompare(got.x() + 1, corners[k].x() + 1) && qFuzzyCompare(got.y() + 1, corners[k].y() + 1),
                     qPrintable(QStringLiteral("corner %1: %2,%3").arg(k).arg(got.x()).arg(got.y())));
            QCOMPARE(vertices[face * 4 + k].position.w(), 1.0f);
        }
    }

    void boxPlacement_data()
    {
        QTest::addColumn<QVector3D>("size");
        QTest::addColumn<QVector3D>("centre");
        QTest::addColumn<float>("minX");
        QTest::addColumn<float>("maxX");
        QTest::newRow("classic arm") << QVector3D(4, 12, 4) << QVector3D(-6, -6, 0) << -8.0f << -4.0f;
        QTest::newRow("slim arm") << QVector3D(3, 12, 4) << QVector3D(-5.5, -6, 0) << -7.0f << -4.0f;
    }
    void boxPlacement()
    {
        QFETCH(QVector3D, size);
        QFETCH(QVector3D, centre);
        const auto vertices = BoxGeometry::vertices(size, centre, { 40, 16 }, size, { 64, 64 });
        float minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
        for (const auto& v : vertices) {
            minX = qMin(minX, v.position.x());
            maxX = qMax(maxX, v.position.x());
            minY = qMin(minY, v.position.y());
            maxY = qMax(maxY, v.position.y());
        }
        QTEST(minX, "minX");
        QTEST(maxX, "maxX");
        QCOMPARE(minY, -12.0f);
        QCOMPARE(maxY, 0.0f);
        // Normals are the face's own, untransformed.
        QCOMPARE(vertices[0].normal, QVector3D(0, 0, 1));
        QCOMPARE(vertices[23].normal, QVector3D(0, 1, 0));
    }

    // Where each limb's far end goes in each pose: the hands hang at y -12
    // below shoulder pivots (x +-6), the feet at y -24 below hip pivots
    // (x +-1.9, y -12). A negative turn about x swings forwards (+z).
    void limbPoses_data()
    {
        QTest::addColumn<int>("pose");
        QTest::addColumn<double>("rightArm");
        QTest::addColumn<double>("leftArm");
        QTest::addColumn<double>("spread");
        QTest::addColumn<double>("rightLeg");
        QTest::newRow("relaxed") << 0 << -13.0 << 13.0 << 0.0 << 5.0;
        QTest::newRow("walking") << 1 << -28.0 << 28.0 << 0.0 << 18.0;
        QTest::newRow("wide stance") << 2 << -13.0 << 13.0 << 35.0 << 5.0;
        QTest::newRow("raised arm") << 3 << -100.0 << 0.0 << 0.0 << 5.0;
        QTest::newRow("unknown") << 7 << -13.0 << 13.0 << 0.0 << 5.0;
    }
    void limbPoses()
    {
        QFETCH(int, pose);
        QFETCH(double, rightArm);
        QFETCH(double, leftArm);
        QFETCH(double, spread);
        QFETCH(double, rightLeg);
        const Scene::LimbPose limbs = Scene::limbPose(pose);
        const QVector3D rightShoulder(-6, 0, 0), leftShoulder(6, 0, 0);
        const QVector3D rightHand(-6, -12, 0), leftHand(6, -12, 0);
        // The spread about z comes first, then the swing about x.
        const QVector3D wantRight = turned(turned(rightHand, rightShoulder, 'z', -spread), rightShoulder, 'x', rightArm);
        const QVector3D wantLeft = turned(turned(leftHand, leftShoulder, 'z', spread), leftShoulder, 'x', leftArm);
        QVERIFY2(near(limbs.rightArm.map(rightHand), wantRight), qPrintable(text(limbs.rightArm.map(rightHand))));
        QVERIFY2(near(limbs.leftArm.map(leftHand), wantLeft), qPrintable(text(limbs.leftArm.map(leftHand))));
        // The shoulders stay where they are.
        QVERIFY(near(limbs.rightArm.map(rightShoulder), rightShoulder));
        QVERIFY(near(limbs.leftArm.map(leftShoulder), leftShoulder));

        const QVector3D rightHip(-1.9f, -12, 0), leftHip(1.9f, -12, 0);
        const QVector3D rightFoot(-1.9f, -24, 0), leftFoot(1.9f, -24, 0);
        QVERIFY(near(limbs.rightLeg.map(rightFoot), turned(rightFoot, rightHip, 'x', rightLeg)));
        QVERIFY(near(limbs.leftLeg.map(leftFoot), turned(leftFoot, leftHip, 'x', -rightLeg)));
    }

    // Raised arm: the right hand points forwards and up past the shoulder,
    // the left arm hangs straight down.
    void raisedArmIsTheRightOne()
    {
        const Scene::LimbPose limbs = Scene::limbPose(3);
        const QVector3D rightHand = limbs.rightArm.map(QVector3D(-6, -12, 0));
        QVERIFY2(rightHand.y() > 0 && rightHand.z() > 10, qPrintable(text(rightHand)));
        QCOMPARE(limbs.leftArm, QMatrix4x4());
    }

    void capeSampledAsItsTable()
    {
        // The cape's coordinates come from a 64 by 32 texture, whatever the image.
        const auto vertices = BoxGeometry::vertices({ 10, 16, 1 }, { 0, -8, 2.5 }, { 0, 0 }, { 10, 16, 1 }, { 64, 32 });
        QCOMPARE(pixel(vertices[0].texCoord, { 64, 32 }), QPointF(1, 17));
        QCOMPARE(pixel(vertices[3].texCoord, { 64, 32 }), QPointF(11, 1));
    }
};

QTEST_MAIN(PlayerModelSceneTest)
#include "PlayerModelSceneTest.moc"
