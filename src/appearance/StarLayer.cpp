#include "appearance/StarLayer.h"

#include "appearance/Appearance.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QSettings>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Quorvale {

namespace {

// The three keys, read afresh from one opening of the store.
struct StoreValues {
    bool stars = true;
    int count = 28;
    bool reducedMotion = false;
};

// One store object for every layer: opening the store anew looked its files
// up on disk at every paint and step. A value written through any other
// QSettings of the program shows at once (they share the parsed file). Opened
// again when a window gets its layer, so a store moved elsewhere (as tests
// do) is followed.
QPointer<QSettings>& sharedStore()
{
    static QPointer<QSettings> store;
    return store;
}

void reopenStore()
{
    delete sharedStore();
    sharedStore() = new QSettings(QStringLiteral("Quorvale"), QStringLiteral("Appearance"), QCoreApplication::instance());
}

StoreValues readStore()
{
    if (!sharedStore())
        reopenStore();
    const QSettings& store = *sharedStore();
    return { store.value(QStringLiteral("stars"), true).toBool(),
             std::clamp(store.value(QStringLiteral("starCount"), 28).toInt(), 25, 30),
             store.value(QStringLiteral("reducedMotion"), false).toBool() };
}

// Opacity is drawn in steps of 1/24: finer steps are not seen on a 9-pixel
// star and would repaint every star at every step.
constexpr int opacityLevels = 24;

bool gameRunning = false;
QList<StarLayer*>& allLayers()
{
    static QList<StarLayer*> layers;
    return layers;
}

// Where a star would meet what the user reads or types into.
bool isContent(QWidget* widget, const QPoint& inWidget)
{
    if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
        // Between the items of a transparent view the window's background shows.
        const QPoint inViewport = view->viewport()->mapFrom(widget, inWidget);
        return !view->viewport()->rect().contains(inViewport) || view->indexAt(inViewport).isValid();
    }
    if (auto* label = qobject_cast<QLabel*>(widget))
        return !label->text().isEmpty() || !label->pixmap().isNull() || label->movie();
    return qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget)
        || qobject_cast<QTextEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget)
        || qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QComboBox*>(widget)
        || qobject_cast<QProgressBar*>(widget) || qobject_cast<QAbstractSlider*>(widget)
        || qobject_cast<QTabBar*>(widget) || qobject_cast<QMenuBar*>(widget);
}

// The toolkit does not say when a window is fully covered; the common case is
// another opaque window of this program, active and so on top, over all of it.
bool coveredByActiveWindow(QWidget* window)
{
    QWidget* active = QApplication::activeWindow();
    if (!active || active == window || active->testAttribute(Qt::WA_TranslucentBackground)
        || active->windowOpacity() < 1.0)
        return false;
    return active->frameGeometry().contains(window->frameGeometry());
}

} // namespace

StarLayer::StarLayer(QWidget* window) : QWidget(window)
{
    setObjectName(QStringLiteral("quorvaleStars"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(0, 0, window->width(), window->height());
    reopenStore();
    rebuildSprite();
    window->installEventFilter(this);
    m_timer = new QTimer(this);
    m_timer->setInterval(stepMs);
    connect(m_timer, &QTimer::timeout, this, &StarLayer::advance);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &StarLayer::updateTimer);
    allLayers().append(this);
    show();
    // Behind every sibling: the window's content is drawn over the stars.
    lower();
    watchWindowHandle();
    updateTimer();
}

StarLayer::~StarLayer()
{
    allLayers().removeOne(this);
}

void StarLayer::setGameRunning(bool running)
{
    if (gameRunning == running)
        return;
    gameRunning = running;
    for (StarLayer* layer : allLayers())
        layer->updateTimer();
}

bool StarLayer::isAnimatingForTests() const
{
    return m_timer->isActive();
}

void StarLayer::watchWindowHandle()
{
    QWindow* handle = parentWidget()->windowHandle();
    if (!handle || handle == m_watchedHandle)
        return;
    if (m_watchedHandle)
        m_watchedHandle->removeEventFilter(this);
    m_watchedHandle = handle;
    handle->installEventFilter(this);
    connect(handle, &QObject::destroyed, this, [this, handle] {
        if (m_watchedHandle == handle)
            m_watchedHandle = nullptr;
    });
}

bool StarLayer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget()) {
        switch (event->type()) {
        case QEvent::Resize:
            setGeometry(0, 0, parentWidget()->width(), parentWidget()->height());
            break;
        case QEvent::ChildAdded:
            // A child added later would otherwise sit below the layer.
            if (static_cast<QChildEvent*>(event)->child() != this && static_cast<QChildEvent*>(event)->child()->isWidgetType())
                QTimer::singleShot(0, this, &QWidget::lower);
            break;
        case QEvent::Show:
            watchWindowHandle();
            updateTimer();
            break;
        case QEvent::Hide:
        case QEvent::WindowStateChange:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
            updateTimer();
            break;
        default:
            break;
        }
    } else if (watched == m_watchedHandle && event->type() == QEvent::Expose) {
        // Runs before the window handles the event, so look once it has.
        QTimer::singleShot(0, this, &StarLayer::updateTimer);
    }
    return false;
}

void StarLayer::updateTimer()
{
    const StoreValues store = readStore();
    updateTimerFor(store.stars && !store.reducedMotion, store.count);
}

void StarLayer::updateTimerFor(bool moving, int count)
{
    QWidget* window = parentWidget();
    QWindow* handle = window->windowHandle();
    const bool seen = window->isVisible() && !window->isMinimized() && handle && handle->isExposed()
        && !coveredByActiveWindow(window);
    const bool run = seen && !gameRunning && QGuiApplication::applicationState() == Qt::ApplicationActive
        && moving;
    if (run && !m_timer->isActive()) {
        m_drawn = layout(count);
        m_timer->start();
    } else if (!run && m_timer->isActive()) {
        m_timer->stop();
    }
}

void StarLayer::rebuildSprite()
{
    accentColor = Appearance::color(QStringLiteral("accent"));
    sprite = QPixmap(9, 9);
    sprite.fill(Qt::transparent);
    QPainter painter(&sprite);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor arms = accentColor;
    arms.setAlpha(120);
    painter.setPen(QPen(arms, 0.8, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawLine(QPointF(4, 1), QPointF(4, 7));
    painter.drawLine(QPointF(1, 4), QPointF(7, 4));
    painter.setPen(Appearance::color(QStringLiteral("text")));
    painter.drawPoint(QPointF(4, 4));
}

QList<QPointF> StarLayer::starPositions() const
{
    return starPositions(readStore().count);
}

QList<QPointF> StarLayer::starPositions(int count) const
{
    // An additive sequence over the plastic number: every prefix of it is
    // spread evenly over the unit square, with no rows or diagonals.
    constexpr double plastic = 1.32471795724474602596;
    const auto frac = [](double v) { return v - std::floor(v); };
    QList<QPointF> positions;
    positions.reserve(count);
    for (int i = 0; i < count; ++i) {
        positions << QPointF(frac(0.5 + i / plastic + 0.004 * phase),
                             frac(0.5 + i / (plastic * plastic) + 0.007 * phase));
    }
    return positions;
}

QList<StarLayer::Drawn> StarLayer::layout(int count) const
{
    QList<Drawn> drawn;
    const QList<QPointF> positions = starPositions(count);
    drawn.reserve(positions.size());
    for (int i = 0; i < positions.size(); ++i) {
        const double opacity = (std::sin(i + phase) + 1) * 0.3 * 0.5 + 0.35;
        drawn.append({ QPoint(int(std::lround(positions[i].x() * width())) - 4,
                              int(std::lround(positions[i].y() * height())) - 4),
                       int(std::lround(opacity * opacityLevels)) });
    }
    return drawn;
}

void StarLayer::advance()
{
    const StoreValues store = readStore();
    if (!isVisible() || QGuiApplication::applicationState() != Qt::ApplicationActive || store.reducedMotion
        || !store.stars) {
        updateTimerFor(store.stars && !store.reducedMotion, store.count);
        return;
    }
    phase += phasePerStep;
    const QList<Drawn> now = layout(store.count);
    // Only where a star is drawn, or was: a place under content is left alone,
    // so the content is not repainted for a star nobody sees. What is found
    // for the new places serves the paint this step causes.
    m_stepShown.fill(Unknown, now.size());
    QRegion changed;
    for (int i = 0; i < now.size(); ++i) {
        if (i < m_drawn.size() && m_drawn[i] == now[i])
            continue;
        const QRect rect(now[i].topLeft, sprite.size());
        const bool shown = !meetsContent(rect);
        m_stepShown[i] = shown ? Shown : Hidden;
        if (shown)
            changed += rect;
        // A star that only changed its opacity is redrawn in the same place.
        if (i < m_drawn.size() && m_drawn[i].topLeft != now[i].topLeft) {
            const QRect was(m_drawn[i].topLeft, sprite.size());
            if (!meetsContent(was))
                changed += was;
        }
    }
    for (int i = now.size(); i < m_drawn.size(); ++i) {
        const QRect was(m_drawn[i].topLeft, sprite.size());
        if (!meetsContent(was))
            changed += was;
    }
    m_drawn = now;
    if (!changed.isEmpty())
        update(changed);
}

bool StarLayer::meetsContent(const QRect& star) const
{
    QWidget* window = parentWidget();
    if (auto* menu = qobject_cast<QMenu*>(window)) {
        for (const QPoint& point : { star.topLeft(), star.topRight(), star.bottomLeft(), star.bottomRight() }) {
            const QAction* action = menu->actionAt(point);
            if (action && !action->isSeparator())
                return true;
        }
    }
    for (const QPoint& point : { star.center(), star.topLeft(), star.topRight(), star.bottomLeft(), star.bottomRight() }) {
        for (QWidget* widget = window->childAt(point); widget && widget != window; widget = widget->parentWidget()) {
            if (isContent(widget, widget->mapFrom(window, point)))
                return true;
        }
    }
    return false;
}

void StarLayer::paintEvent(QPaintEvent* event)
{
    const StoreValues store = readStore();
    // A repaint after a setting changed (or the stars were switched back on)
    // starts or stops the steps.
    updateTimerFor(store.stars && !store.reducedMotion, store.count);
    if (!store.stars)
        return;
    if (Appearance::color(QStringLiteral("accent")) != accentColor)
        rebuildSprite();
    QPainter painter(this);
    const QList<Drawn> stars = layout(store.count);
    // Found by the step just taken, for the places it moved stars to; kept
    // for this one paint only, since content may move after it.
    const QList<StepShown> found = std::exchange(m_stepShown, {});
    for (int i = 0; i < stars.size(); ++i) {
        const Drawn& star = stars[i];
        const QRect rect(star.topLeft, sprite.size());
        if (!event->region().intersects(rect))
            continue;
        const bool known = i < found.size() && found[i] != Unknown && i < m_drawn.size() && m_drawn[i] == star;
        if (known ? found[i] == Hidden : meetsContent(rect))
            continue;
        painter.setOpacity(double(star.opacityLevel) / opacityLevels);
        painter.drawPixmap(star.topLeft, sprite);
    }
}

} // namespace Quorvale
