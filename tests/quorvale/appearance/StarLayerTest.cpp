/*
 * Shows real widgets under an application-wide event filter and checks the star layer it adds to
 * them. Rendering a layer onto a recording paint device turns its drawing into a list of
 * positions, which the tests count and compare. Settings go to a temporary directory set up before
 * the first test, and are cleared after each one. A layer is looked up by object name among the
 * window's direct children, and only after show(), since that is when the filter acts.
 */
#include "quorvale/appearance/AmbientFilter.h"
#include "quorvale/appearance/StarLayer.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPaintEngine>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Records where the stars are drawn: one image each.
class StarRecorder : public QPaintDevice {
public:
    QList<QPointF> stars;

    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    // Describes a made-up 400 by 400 device at 96 dpi, so that a widget can be rendered without a
    // real surface.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 400;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        // The same ratio of 1 in Qt's fixed-point form, so both ratio queries agree.
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 1000;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        // Claiming every feature keeps QPainter from replacing a scaled, rotated or faded pixmap
        // with other primitives, so each one arrives at drawPixmap().
        explicit Engine(StarRecorder* owner) : QPaintEngine(AllFeatures), m_owner(owner) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        // Adds one entry per call, in drawing order. The position is the one passed in, as
        // updateState() ignores transforms.
        void drawPixmap(const QRectF& target, const QPixmap&, const QRectF&) override
        {
            m_owner->stars << target.topLeft();
        }
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        Type type() const override { return User; }

    private:
        StarRecorder* m_owner;
    };
    // Mutable because paintEngine() is const yet must return a pointer that can be written
    // through.
    mutable Engine m_engine{this};
};

// Empty render flags leave out the window background and child widgets, so only the layer's own
// painting is recorded. Each call uses a new recorder, so counts never add up across calls.
QList<QPointF> drawnStars(QWidget* layer)
{
    StarRecorder recorder;
    layer->render(&recorder, QPoint(), QRegion(), QWidget::RenderFlags());
    return recorder.stars;
}

// QSettings objects for the same store share their data within a process, so a layer already on
// show can see the new value without a sync.
void setStoreValue(const QString& key, const QVariant& value)
{
    QSettings(QStringLiteral("Quorvale"), QStringLiteral("Appearance")).setValue(key, value);
}

QList<QWidget*> layersOf(QWidget* window)
{
    return window->findChildren<QWidget*>(QStringLiteral("quorvaleStars"), Qt::FindDirectChildrenOnly);
}

} // namespace

class StarLayerTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_config;

private slots:
    // The path is set before the filter exists, because setPath() does not affect QSettings
    // objects already created. The filter belongs to qApp and so outlives each test.
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
        qApp->installEventFilter(new Quorvale::AmbientFilter(qApp));
    }

    void cleanup() { QSettings(QStringLiteral("Quorvale"), QStringLiteral("Appearance")).clear(); }

    // The range is 25 to 30, with 28 when nothing is stored: 10 is raised to 25, 27 stays, 99 is
    // lowered to 30. Text that is no number ends at the lower bound, not at the default.
    void starCountIsClamped_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("drawn");
        QTest::newRow("absent") << QVariant() << 28;
        QTest::newRow("10") << QVariant(10) << 25;
        QTest::newRow("27") << QVariant(27) << 27;
        QTest::newRow("99") << QVariant(99) << 30;
        QTest::newRow("not a number") << QVariant(QStringLiteral("many")) << 25;
    }

    void starCountIsClamped()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, drawn);
        // An invalid QVariant marks the "absent" row: the key is not written at all.
        if (stored.isValid())
            setStoreValue(QStringLiteral("starCount"), stored);
        QDialog dialog;
        dialog.resize(300, 200);
        dialog.show();
        QCOMPARE(layersOf(&dialog).size(), 1);
        QCOMPARE(drawnStars(layersOf(&dialog).constFirst()).size(), drawn);
    }

    void starsOffDrawNothing()
    {
        setStoreValue(QStringLiteral("stars"), false);
        QDialog dialog;
        dialog.show();
        // value(0) gives null for an empty list, so a missing layer fails the check below instead
        // of stopping the program.
        QWidget* layer = layersOf(&dialog).value(0);
        QVERIFY(layer);
        QVERIFY(drawnStars(layer).isEmpty());
        setStoreValue(QStringLiteral("stars"), true);
        // The same layer draws again without a new show(): the switch governs drawing, not whether
        // the layer exists.
        QCOMPARE(drawnStars(layer).size(), 28);
    }

    void oneLayerPerWindow_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("layers");
        QTest::newRow("dialog") << "dialog" << 1;
        QTest::newRow("main window") << "main" << 1;
        QTest::newRow("menu") << "menu" << 1;
        QTest::newRow("plain window") << "plain" << 0;
        QTest::newRow("launch verification") << "verification" << 0;
    }

    void oneLayerPerWindow()
    {
        QFETCH(QString, kind);
        QFETCH(int, layers);
        std::unique_ptr<QWidget> window;
        if (kind == "main")
            window = std::make_unique<QMainWindow>();
        else if (kind == "menu")
            window = std::make_unique<QMenu>();
        else if (kind == "plain")
            window = std::make_unique<QWidget>();
        else
            window = std::make_unique<QDialog>();
        if (kind == "verification")
            window->setObjectName(QStringLiteral("quorvaleVerification"));
        QVERIFY(layersOf(window.get()).isEmpty());
        window->show();
        // A second show must find the layer from the first one and not add another.
        window->hide();
        window->show();
        QCOMPARE(layersOf(window.get()).size(), layers);
    }

    void layerCoversTheWindowAndLetsClicksThrough()
    {
        QDialog dialog;
        auto* button = new QPushButton(QStringLiteral("under the stars"), &dialog);
        button->setGeometry(10, 10, 150, 40);
        dialog.resize(300, 200);
        dialog.show();
        QWidget* layer = layersOf(&dialog).value(0);
        QVERIFY(layer);
        QCOMPARE(layer->geometry(), QRect(0, 0, 300, 200));
        QVERIFY(layer->isVisible());
        // Drawn over the content, yet the button is what a click finds.
        QCOMPARE(dialog.childAt(button->geometry().center()), button);
        // Qt stacks siblings in the order of the children list, so the last child is the topmost.
        QCOMPARE(dialog.children().last(), layer);

        dialog.resize(500, 420);
        QCOMPARE(layer->geometry(), QRect(0, 0, 500, 420));
        const QList<QPointF> stars = drawnStars(layer);
        // A star beyond the old 300 by 200 area proves that the stars spread with the window, not
        // just the layer's geometry.
        QVERIFY(std::any_of(stars.begin(), stars.end(), [](const QPointF& p) { return p.x() > 300 || p.y() > 200; }));
    }

    void reducedMotionKeepsThePhase_data()
    {
        QTest::addColumn<bool>("reduced");
        QTest::newRow("motion") << false;
        QTest::newRow("reduced motion") << true;
    }

    void reducedMotionKeepsThePhase()
    {
        QFETCH(bool, reduced);
        setStoreValue(QStringLiteral("reducedMotion"), reduced);
        QDialog dialog;
        dialog.resize(300, 200);
        dialog.show();
        dialog.activateWindow();
        // Both rows start from an active window, so that the setting is their only difference.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(QGuiApplication::applicationState(), Qt::ApplicationActive);
        auto* layer = qobject_cast<Quorvale::StarLayer*>(layersOf(&dialog).value(0));
        QVERIFY(layer);
        const QList<QPointF> before = drawnStars(layer);
        layer->advance();
        // Works both ways: with reduced motion the positions must be equal, without it they must
        // differ.
        QCOMPARE(drawnStars(layer) == before, reduced);
    }

    void messageBoxGetsTheProductName()
    {
        QPixmap icon(16, 16);
        icon.fill(Qt::magenta);
        QApplication::setWindowIcon(QIcon(icon));
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), QStringLiteral("It broke."));
        box.show();
        QCOMPARE(box.windowTitle(), QStringLiteral("Quorvale Launcher / Error"));
        QCOMPARE(box.windowIcon().pixmap(16, 16).toImage(), icon.toImage());
        // Showing the box again must not put the prefix in front of a title that already has it.
        box.hide();
        box.show();
        QCOMPARE(box.windowTitle(), QStringLiteral("Quorvale Launcher / Error"));
    }
};

QTEST_MAIN(StarLayerTest)
#include "StarLayerTest.moc"
