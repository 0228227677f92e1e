/*
 * Checks the star field painted behind windows: how many stars there are, where they may lie, how
 * they move and when they rest. An event filter on the application adds the layers as windows are
 * shown, so the tests show a window and then look for its layer by object name. Positions come
 * from rendering the layer onto a paint device that keeps coordinates instead of pixels. Most
 * tests steer the layer through the settings store, which lives in a temporary directory and is
 * cleared after each run. Movement is made by calling the step directly, so results don't wait on
 * a timer.
 */
#include "appearance/AmbientFilter.h"
#include "appearance/StarLayer.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <cmath>

namespace {

// Records where the stars are drawn: one image each.
class StarRecorder : public QPaintDevice {
public:
    // The top left corner of each pixmap drawn, in drawing order.
    QList<QPointF> stars;

    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    // Describes a plain 400 by 400 surface at 96 dpi. The pixel ratio of 1 keeps recorded
    // coordinates equal to the layer's own.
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
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 1000;
        }
    }

private:
    // Claims AllFeatures so that QPainter passes pixmap calls straight on instead of emulating
    // them by other means.
    class Engine : public QPaintEngine {
    public:
        explicit Engine(StarRecorder* owner) : QPaintEngine(AllFeatures), m_owner(owner) {}
        // QPainter draws nothing on a device whose engine refuses to begin, so this must return
        // true.
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        // Clips and transforms are ignored. That is why a layer of 1160 by 800 is still recorded
        // whole on a 400 by 400 device.
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF& target, const QPixmap&, const QRectF&) override
        {
            m_owner->stars << target.topLeft();
        }
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        Type type() const override { return User; }

    private:
        // Not owned: the recorder holds the engine as a member and so outlives it.
        StarRecorder* m_owner;
    };
    // Mutable because paintEngine() is const but has to hand out a pointer that can be written
    // through.
    mutable Engine m_engine{this};
};

// Paints the layer at once, without waiting for a paint event from the system, and returns where
// its stars went.
QList<QPointF> drawnStars(QWidget* layer)
{
    StarRecorder recorder;
    // The empty flags leave out the window background and child widgets, so what is recorded comes
    // from the layer's own painting.
    layer->render(&recorder, QPoint(), QRegion(), QWidget::RenderFlags());
    return recorder.stars;
}

// Opens the store anew on each call, so the value goes to whatever path is set at that moment;
// newWindowFollowsAMovedStore relies on this.
void setStoreValue(const QString& key, const QVariant& value)
{
    QSettings(QStringLiteral("Quorvale"), QStringLiteral("Appearance")).setValue(key, value);
}

// Returns a list, not a single layer, so that a missing layer and a doubled one can both be told
// from the right case. Only direct children count.
QList<QWidget*> layersOf(QWidget* window)
{
    return window->findChildren<QWidget*>(QStringLiteral("quorvaleStars"), Qt::FindDirectChildrenOnly);
}

} // namespace

class StarLayerTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_config;

private slots:
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
        // Installed on the application, the filter sees the events of all its widgets. It comes
        // after the path is set, so no layer can read the user's own store.
        qApp->installEventFilter(new Quorvale::AmbientFilter(qApp));
    }

    // Empties the whole store, so each row starts from the defaults whatever the one before it
    // wrote.
    void cleanup() { QSettings(QStringLiteral("Quorvale"), QStringLiteral("Appearance")).clear(); }

    void starCountIsClamped_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("drawn");
        // An invalid QVariant is never written, so this row shows the default of 28.
        QTest::newRow("absent") << QVariant() << 28;
        // The range is 25 to 30: 10 rises to 25, 27 stays, 99 falls to 30.
        QTest::newRow("10") << QVariant(10) << 25;
        QTest::newRow("27") << QVariant(27) << 27;
        QTest::newRow("99") << QVariant(99) << 30;
        // Text that isn't a number converts to 0 and is then raised to 25; it doesn't fall back to
        // the default of 28.
        QTest::newRow("not a number") << QVariant(QStringLiteral("many")) << 25;
    }

    void starCountIsClamped()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, drawn);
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
        // The layer is there even with stars off. The same one draws again below, so the setting
        // must be read after the layer is made, not once at its start.
        QWidget* layer = layersOf(&dialog).value(0);
        QVERIFY(layer);
        QVERIFY(drawnStars(layer).isEmpty());
        setStoreValue(QStringLiteral("stars"), true);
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
        // Named before the first show, since that is when the filter decides about a layer.
        if (kind == "verification")
            window->setObjectName(QStringLiteral("quorvaleVerification"));
        // Building a window alone must not add a layer; it arrives with the show.
        QVERIFY(layersOf(window.get()).isEmpty());
        window->show();
        // A second show must find the layer already there and not add another.
        window->hide();
        window->show();
        QCOMPARE(layersOf(window.get()).size(), layers);
    }

    void layerCoversTheWindowAndLetsClicksThrough()
    {
        QDialog dialog;
        auto* button = new QPushButton(QStringLiteral("over the stars"), &dialog);
        button->setGeometry(10, 10, 150, 40);
        dialog.resize(300, 200);
        dialog.show();
        QWidget* layer = layersOf(&dialog).value(0);
        QVERIFY(layer);
        // The layer matches the dialog's full rectangle, so layer and dialog coordinates are the
        // same; other tests compare the two directly.
        QCOMPARE(layer->geometry(), QRect(0, 0, 300, 200));
        QVERIFY(layer->isVisible());
        // Below the content, and the button is what a click finds.
        QCOMPARE(dialog.childAt(button->geometry().center()), button);
        // Children are listed in stacking order, lowest first, so the first one lies beneath the
        // rest.
        const QList<QWidget*> stacked = dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        QCOMPARE(stacked.constFirst(), layer);

        dialog.resize(500, 420);
        // A visible widget gets its resize event inside resize(), so the layer must have followed
        // without a turn of the event loop.
        QCOMPARE(layer->geometry(), QRect(0, 0, 500, 420));
        const QList<QPointF> stars = drawnStars(layer);
        // Some star has to lie outside the old 300 by 200, or the field would have kept its former
        // spread.
        QVERIFY(std::any_of(stars.begin(), stars.end(), [](const QPointF& p) { return p.x() > 300 || p.y() > 200; }));

        // A widget added after the first show goes over the stars too.
        auto* late = new QLabel(QStringLiteral("added later"), &dialog);
        late->show();
        // Gives posted events their turn, so a restack that comes after the show itself is counted
        // as well.
        QCoreApplication::processEvents();
        QCOMPARE(dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).constFirst(), layer);
    }

    void noStarMeetsContent_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("label") << "label";
        QTest::newRow("button") << "button";
        QTest::newRow("line edit") << "line edit";
        QTest::newRow("text edit") << "text edit";
        QTest::newRow("combo box") << "combo";
        QTest::newRow("list with items") << "list";
        QTest::newRow("label in a frame") << "framed label";
    }

    // A band of content across the middle third of the window: stars stay out
    // of it and still show above and below it.
    void noStarMeetsContent()
    {
        QFETCH(QString, kind);
        QDialog dialog;
        dialog.resize(360, 300);
        // Covers y 100 up to 200 over the full width, leaving a strip of 100 above and below for
        // stars.
        const QRect band(0, 100, 360, 100);
        // Stays null in the framed row, where the label is a grandchild of the dialog: the layer
        // has to look past direct children.
        QWidget* content = nullptr;
        if (kind == "label") {
            content = new QLabel(QStringLiteral("Some words to read"), &dialog);
        } else if (kind == "button") {
            content = new QPushButton(QStringLiteral("Press"), &dialog);
        } else if (kind == "line edit") {
            content = new QLineEdit(QStringLiteral("typed"), &dialog);
        } else if (kind == "text edit") {
            content = new QTextEdit(QStringLiteral("notes"), &dialog);
        } else if (kind == "combo") {
            auto* combo = new QComboBox(&dialog);
            combo->addItem(QStringLiteral("one"));
            content = combo;
        } else if (kind == "list") {
            auto* list = new QListWidget(&dialog);
            for (int i = 0; i < 20; ++i)
                list->addItem(QStringLiteral("row %1").arg(i));
            content = list;
        } else {
            auto* frame = new QFrame(&dialog);
            frame->setGeometry(band);
            auto* label = new QLabel(QStringLiteral("Inside a frame"), frame);
            label->setGeometry(frame->rect());
        }
        if (content)
            content->setGeometry(band);
        dialog.show();
        QWidget* layer = layersOf(&dialog).value(0);
        QVERIFY(layer);
        const QList<QPointF> stars = drawnStars(layer);
        // A lower bound instead of 28, because the band may cost the field some of its stars, but
        // it must not empty it.
        QVERIFY2(stars.size() >= 10, qPrintable(QString::number(stars.size())));
        // Each star is taken as a 9 by 9 square. One at y 91 ends at 100 and merely touches the
        // band, which is no intersection; one at 91.5 reaches 100.5 and fails.
        for (const QPointF& star : stars)
            QVERIFY2(!QRectF(star, QSizeF(9, 9)).intersects(band), qPrintable(QStringLiteral("star at %1,%2").arg(star.x()).arg(star.y())));
        // The paint that follows a step, and the ones after it, still keep out.
        auto* stepping = qobject_cast<Quorvale::StarLayer*>(layer);
        // Drawing after each single step catches a star that drifts into the band and out again.
        for (int step = 0; step < 40; ++step) {
            stepping->advance();
            for (const QPointF& star : drawnStars(layer))
                QVERIFY2(!QRectF(star, QSizeF(9, 9)).intersects(band), qPrintable(QStringLiteral("step %1: star at %2,%3").arg(step).arg(star.x()).arg(star.y())));
        }
    }

    // The layers share one opening of the store; a window opened after the
    // store moved reads the new one.
    void newWindowFollowsAMovedStore()
    {
        QDialog before;
        // Shown first, so that the shared store is already open at the old path when the path
        // moves.
        before.show();
        QCOMPARE(drawnStars(layersOf(&before).value(0)).size(), 28);
        QTemporaryDir elsewhere;
        QVERIFY(elsewhere.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, elsewhere.path());
        setStoreValue(QStringLiteral("starCount"), 25);
        QDialog after;
        after.show();
        // The count is kept aside and compared last: a failing QCOMPARE returns at once and would
        // leave the path on a directory about to be deleted.
        const int drawn = drawnStars(layersOf(&after).value(0)).size();
        // Clears while the path still points elsewhere; cleanup() runs after the path is back and
        // would reach just the usual store.
        QSettings(QStringLiteral("Quorvale"), QStringLiteral("Appearance")).clear();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
        QCOMPARE(drawn, 25);
    }

    void noStarOnMenuEntries()
    {
        QMenu menu;
        for (int i = 0; i < 8; ++i)
            menu.addAction(QStringLiteral("Entry number %1").arg(i));
        menu.show();
        QWidget* layer = layersOf(&menu).value(0);
        QVERIFY(layer);
        for (const QPointF& star : drawnStars(layer)) {
            // The layer starts at the menu's corner, so its star positions and actionGeometry()
            // share one coordinate system.
            const QRectF rect(star, QSizeF(9, 9));
            for (QAction* action : menu.actions())
                QVERIFY(!rect.intersects(menu.actionGeometry(action)));
        }
    }

    void starsSpreadWithoutStreaks_data()
    {
        // Shapes from narrow to wide, because positions that look scattered in one proportion can
        // close up into lines in another.
        QTest::addColumn<QSize>("size");
        QTest::newRow("menu") << QSize(200, 300);
        QTest::newRow("tall and narrow") << QSize(160, 600);
        QTest::newRow("busy window") << QSize(420, 140);
        QTest::newRow("message box") << QSize(300, 200);
        QTest::newRow("main window") << QSize(1160, 800);
    }

    // Stars keep apart, and no line through two of them passes close to many
    // others (a lattice of fractions lined 15 of 28 stars up in one 3-pixel band).
    void starsSpreadWithoutStreaks()
    {
        QFETCH(QSize, size);
        QDialog dialog;
        dialog.resize(size);
        dialog.show();
        auto* layer = qobject_cast<Quorvale::StarLayer*>(layersOf(&dialog).value(0));
        QVERIFY(layer);
        QCOMPARE(layer->size(), size);
        // The first round judges the field as it opens, the second after 400 steps of drift.
        for (int round = 0; round < 2; ++round) {
            QList<QPointF> stars = drawnStars(layer);
            QCOMPARE(stars.size(), 28);
            double closest = 1e9;
            int mostInBand = 0;
            // Goes through the 28 * 27 / 2 = 378 pairs, and for each counts the stars near the
            // line through both.
            for (qsizetype a = 0; a < stars.size(); ++a) {
                for (qsizetype b = a + 1; b < stars.size(); ++b) {
                    const QPointF d = stars[b] - stars[a];
                    // Two stars on one spot give length 0. The division below then yields no
                    // number and counts nothing, but the closest distance of 0 fails the test.
                    const double length = std::hypot(d.x(), d.y());
                    closest = std::min(closest, length);
                    int inBand = 0;
                    for (const QPointF& p : stars) {
                        const QPointF q = p - stars[a];
                        // The cross product over the length is the distance from the line. With d
                        // = (100, 0) and q = (50, 3) it is 300 / 100 = 3, which still counts.
                        if (std::abs(q.x() * d.y() - q.y() * d.x()) / length <= 3.0)
                            ++inBand;
                    }
                    mostInBand = std::max(mostInBand, inBand);
                }
            }
            // A tenth of the shorter side: 20 pixels in the 200 by 300 menu, 80 in the 1160 by 800
            // window.
            QVERIFY2(closest >= 0.1 * std::min(size.width(), size.height()), qPrintable(QString::number(closest)));
            // The pair itself lies on its line and counts as two, so at most four other stars may
            // be near it.
            QVERIFY2(mostInBand <= 6, qPrintable(QString::number(mostInBand)));
            // A while later the field has drifted and is still spread.
            for (int step = 0; step < 400; ++step)
                layer->advance();
        }
    }

    void stepRepaintsOnlyChangedStars()
    {
        // Covers the window under the layer's siblings, so every repaint of the window reaches it.
        class PaintArea : public QWidget {
        public:
            using QWidget::QWidget;
            // Pixels painted since the last reset, summed over paint events.
            qint64 painted = 0;

        protected:
            void paintEvent(QPaintEvent* event) override
            {
                // Adds up the region's separate rectangles. The bounding rectangle would also
                // count the untouched space between distant stars.
                for (const QRect& rect : event->region())
                    painted += qint64(rect.width()) * rect.height();
            }
        };
        QDialog dialog;
        dialog.resize(600, 400);
        auto* area = new PaintArea(&dialog);
        area->setGeometry(dialog.rect());
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto* layer = qobject_cast<Quorvale::StarLayer*>(layersOf(&dialog).value(0));
        QVERIFY(layer);
        // Lets the paints caused by showing the dialog pass before the count starts from zero.
        QCoreApplication::processEvents();
        area->painted = 0;
        for (int step = 0; step < 10; ++step) {
            layer->advance();
            // Handled after each step, so the updates of several steps don't merge into one
            // smaller repaint.
            QCoreApplication::processEvents();
        }
        // At most every star's old and new place each step, never the window.
        QVERIFY2(area->painted > 0, "the stars never moved");
        // 10 steps, 2 places, 28 stars and 81 pixels each make 45360. Repainting the whole 600 by
        // 400 window at each step would come to 2400000.
        QVERIFY2(area->painted <= 10 * 2 * 28 * 81, qPrintable(QString::number(area->painted)));
    }

    void animationRunsOnlyWhileSeen_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("animating");
        QTest::newRow("shown and active") << "shown" << true;
        QTest::newRow("hidden") << "hidden" << false;
        QTest::newRow("minimised") << "minimised" << false;
        QTest::newRow("game running") << "game" << false;
        QTest::newRow("reduced motion") << "reduced" << false;
        QTest::newRow("stars off") << "off" << false;
        QTest::newRow("game ended") << "game ended" << true;
    }

    void animationRunsOnlyWhileSeen()
    {
        QFETCH(QString, state);
        QFETCH(bool, animating);
        QDialog dialog;
        dialog.resize(300, 200);
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto* layer = qobject_cast<Quorvale::StarLayer*>(layersOf(&dialog).value(0));
        QVERIFY(layer);
        // The layer must be animating first, otherwise the rows that expect rest would pass
        // without their change having done anything.
        QVERIFY(layer->isAnimatingForTests());
        if (state == "hidden") {
            dialog.hide();
        } else if (state == "minimised") {
            dialog.showMinimized();
        } else if (state == "game" || state == "game ended") {
            // A static call that names no window: it reaches the layer through shared state.
            Quorvale::StarLayer::setGameRunning(true);
            QVERIFY(!layer->isAnimatingForTests());
            if (state == "game ended")
                Quorvale::StarLayer::setGameRunning(false);
        } else if (state == "reduced" || state == "off") {
            setStoreValue(state == "reduced" ? QStringLiteral("reducedMotion") : QStringLiteral("stars"), state != "reduced" ? QVariant(false) : QVariant(true));
            // QSettings sends no signal when a value changes, so a repaint is requested and
            // handled to let the layer notice the new one.
            layer->update();
            QCoreApplication::processEvents();
        }
        QCOMPARE(layer->isAnimatingForTests(), animating);
        // The flag is shared and would outlast this dialog, so the true left by the game row goes
        // back to false for later tests.
        Quorvale::StarLayer::setGameRunning(false);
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
        // Stored before the dialog exists, so the layer starts out under the setting and never
        // animates in the reduced row.
        setStoreValue(QStringLiteral("reducedMotion"), reduced);
        QDialog dialog;
        dialog.resize(300, 200);
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(QGuiApplication::applicationState(), Qt::ApplicationActive);
        auto* layer = qobject_cast<Quorvale::StarLayer*>(layersOf(&dialog).value(0));
        QVERIFY(layer);
        QCOMPARE(layer->isAnimatingForTests(), !reduced);
        const QList<QPointF> before = layer->starPositions();
        layer->advance();
        // One comparison serves both rows: positions must be unchanged when motion is reduced and
        // changed when it isn't, even though the step is called by hand.
        QCOMPARE(layer->starPositions() == before, reduced);
    }

    void messageBoxGetsTheProductName()
    {
        QPixmap icon(16, 16);
        // One solid colour, so the image comparison below can't mistake the message box's own
        // error symbol for the application's icon.
        icon.fill(Qt::magenta);
        QApplication::setWindowIcon(QIcon(icon));
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), QStringLiteral("It broke."));
        box.show();
        QCOMPARE(box.windowTitle(), QStringLiteral("Quorvale Launcher / Error"));
        QCOMPARE(box.windowIcon().pixmap(16, 16).toImage(), icon.toImage());
        // The prefix goes on at show, so a second show must recognise it and not put it in front
        // twice.
        box.hide();
        box.show();
        QCOMPARE(box.windowTitle(), QStringLiteral("Quorvale Launcher / Error"));
    }
};

QTEST_MAIN(StarLayerTest)
#include "StarLayerTest.moc"
