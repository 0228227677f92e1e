#include "appearance/ScreenFit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QErrorMessage>
#include <QEvent>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLayout>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWindow>
#include <QWizard>

#include <algorithm>

namespace Quorvale::Appearance {

namespace {

QSize extraOf(const QMargins& margins)
{
    return { margins.left() + margins.right(), margins.top() + margins.bottom() };
}

QMargins frameMarginsOf(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    return { inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
             frame.bottom() - inner.bottom() };
}

// Before the window system has framed a window its frame is unknown; another
// framed window of the program has the frame it will most likely get.
QMargins expectedFrameMargins(const QWidget* window)
{
    const QMargins own = frameMarginsOf(window);
    if (!own.isNull() || window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return own;
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == window || !other->isVisible() || other->windowFlags().testFlag(Qt::FramelessWindowHint)
            || !(qobject_cast<const QDialog*>(other) || qobject_cast<const QMainWindow*>(other)))
            continue;
        const QMargins margins = frameMarginsOf(other);
        if (!margins.isNull())
            return margins;
    }
    return own;
}

QRect availableAreaOf(const QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// Qt's own dialogs lay themselves out in ways of their own: they are placed,
// never taken apart.
bool isQtDialog(const QWidget* window)
{
    return qobject_cast<const QMessageBox*>(window) || qobject_cast<const QFileDialog*>(window)
        || qobject_cast<const QColorDialog*>(window) || qobject_cast<const QFontDialog*>(window)
        || qobject_cast<const QInputDialog*>(window) || qobject_cast<const QProgressDialog*>(window)
        || qobject_cast<const QErrorMessage*>(window) || qobject_cast<const QWizard*>(window);
}

bool isFixedSize(const QWidget* window)
{
    if (window->minimumSize() == window->maximumSize())
        return true;
    const QLayout* layout = window->layout();
    return layout && layout->sizeConstraint() == QLayout::SetFixedSize;
}

// A row of buttons at a dialog's foot: a button box, or a row of nothing but
// buttons and stretches.
bool isButtonRow(QLayoutItem* item)
{
    if (qobject_cast<QDialogButtonBox*>(item->widget()))
        return true;
    QLayout* row = item->layout();
    if (!row || row->count() == 0)
        return false;
    bool anyButton = false;
    for (int i = 0; i < row->count(); ++i) {
        QLayoutItem* part = row->itemAt(i);
        if (part->spacerItem())
            continue;
        if (!qobject_cast<QAbstractButton*>(part->widget()))
            return false;
        anyButton = true;
    }
    return anyButton;
}

constexpr const char* scrollName = "quorvaleScreenFitScroll";

QSize neededSize(const QWidget* widget, int width);

bool isVertical(const QBoxLayout* box)
{
    return box->direction() == QBoxLayout::TopToBottom || box->direction() == QBoxLayout::BottomToTop;
}

// The least height of one item of a vertical box at the given width.
int itemHeight(QLayoutItem* item, int width)
{
    // A box never gives an item that trades height for width less than it asks.
    if (item->hasHeightForWidth())
        return item->heightForWidth(width);
    QWidget* widget = item->widget();
    // A widget that cannot shrink holds its size hint.
    if (widget && (widget->sizePolicy().verticalPolicy() & QSizePolicy::ShrinkFlag))
        return std::min(item->minimumSize().height(), neededSize(widget, width).height());
    return item->minimumSize().height();
}

// The least height a vertical box gives its items at the given width.
int boxHeight(const QBoxLayout* box, int width)
{
    const QMargins margins = box->contentsMargins();
    const int inner = width - margins.left() - margins.right();
    int height = margins.top() + margins.bottom();
    int shown = 0;
    for (int i = 0; i < box->count(); ++i) {
        QLayoutItem* item = box->itemAt(i);
        // A hidden widget takes no room; a spacer takes room but no gap.
        if (item->isEmpty() && item->widget())
            continue;
        if (!item->isEmpty() && shown++ > 0)
            height += std::max(0, box->spacing());
        const int itemWidth = std::max(item->minimumSize().width(), std::min(inner, item->maximumSize().width()));
        height += itemHeight(item, itemWidth);
    }
    return height;
}

// The least room a widget's content takes at the given width: a stack or a
// tab widget counts only the page it shows (the others wait hidden), a
// layout its wrapped texts at that width.
QSize neededSize(const QWidget* widget, int width)
{
    QLayout* layout = widget->layout();
    const QSize extra = extraOf(widget->contentsMargins());
    QSize needed;
    auto* stack = qobject_cast<QStackedLayout*>(layout);
    auto* tabs = qobject_cast<const QTabWidget*>(widget);
    auto* pages = tabs ? tabs->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (stack && stack->currentWidget()) {
        // A stacked layout gives its page the whole inside of the widget.
        needed = neededSize(stack->currentWidget(), width - extra.width()) + extra;
    } else if (pages) {
        const QSize around = tabs->minimumSizeHint() - pages->minimumSizeHint();
        needed = QSize(tabs->minimumSizeHint().width(), around.height() + neededSize(pages, width - around.width()).height());
    } else if (auto* box = qobject_cast<QBoxLayout*>(layout); box && isVertical(box)) {
        needed = QSize(layout->totalMinimumSize().width(), boxHeight(box, width - extra.width()) + extra.height());
    } else if (layout) {
        needed = layout->totalMinimumSize();
        if (layout->hasHeightForWidth() && qobject_cast<QGridLayout*>(layout))
            needed.setHeight(std::max(needed.height(), layout->totalMinimumHeightForWidth(width)));
    } else {
        needed = widget->minimumSizeHint().expandedTo(QSize(0, 0));
        if (widget->hasHeightForWidth())
            needed.setHeight(std::max(needed.height(), widget->heightForWidth(width)));
    }
    return needed.expandedTo(widget->minimumSize()).boundedTo(widget->maximumSize());
}

// A frameless scroll area whose content fills its view and grows past it
// only as far as the content's own minimum asks, at the width it gets: a page
// that fits shows no scroll bar, and one that scrolls by itself inside it
// leaves this one still. A plain resizable area would hold its content at its
// preferred height for its width, and a stack at its largest page.
class FittingScrollArea : public QScrollArea {
public:
    explicit FittingScrollArea(QWidget* parent) : QScrollArea(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(false);
        setFocusPolicy(Qt::NoFocus);
        viewport()->installEventFilter(this);
    }

    void hold(QWidget* content)
    {
        setWidget(content);
        if (auto* stack = qobject_cast<QStackedLayout*>(content->layout()))
            connect(stack, &QStackedLayout::currentChanged, this, &FittingScrollArea::fitContent);
        fitContent();
    }

    // The area asks for its content's least width and a bar beside it, so a
    // window too tall for its screen keeps its content's width and scrolls
    // only down; a content wider than the screen still scrolls across, as
    // the window's fit then gives way in width too.
    void keepContentWidth()
    {
        m_keepWidth = true;
        updateGeometry();
    }

    QSize sizeHint() const override
    {
        // Where there is room, the content takes the room it would without the area.
        return widget() ? widget()->sizeHint() : QScrollArea::sizeHint();
    }

    QSize minimumSizeHint() const override
    {
        QSize least = QScrollArea::minimumSizeHint();
        if (m_keepWidth && widget())
            least.setWidth(contentWidth());
        return least;
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QScrollArea::resizeEvent(event);
        fitContent();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // What the content needs changed: its hints, or the page a stack shows.
        if (watched == viewport() && event->type() == QEvent::LayoutRequest)
            fitContent();
        return QScrollArea::eventFilter(watched, event);
    }

private:
    int contentWidth() const
    {
        const QWidget* content = widget();
        return neededSize(content, content->width()).width() + verticalScrollBar()->sizeHint().width()
            + 2 * frameWidth();
    }

    void fitContent()
    {
        QWidget* content = widget();
        if (!content)
            return;
        if (m_keepWidth && contentWidth() != m_askedWidth) {
            m_askedWidth = contentWidth();
            updateGeometry();
        }
        const QSize view = maximumViewportSize();
        const QSize bars(verticalScrollBar()->sizeHint().width(), horizontalScrollBar()->sizeHint().height());
        // A scroll bar takes room from the other direction: settle which show.
        bool across = false;
        bool down = false;
        QSize room = view;
        QSize needed;
        for (int turn = 0; turn < 3; ++turn) {
            room = view - QSize(down ? bars.width() : 0, across ? bars.height() : 0);
            needed = neededSize(content, room.width());
            needed = neededSize(content, std::max(room.width(), needed.width()));
            const bool wantsAcross = needed.width() > room.width();
            const bool wantsDown = needed.height() > room.height();
            if (wantsAcross == across && wantsDown == down)
                break;
            across = wantsAcross;
            down = wantsDown;
        }
        const QSize size = room.expandedTo(needed).boundedTo(content->maximumSize());
        if (content->size() != size)
            content->resize(size);
    }

    bool m_keepWidth = false;
    int m_askedWidth = -1;
};

// Puts the parts of the window that asked for it (the property
// "quorvaleScrollsWhenCramped") into scroll areas where they stand, so the
// rest (a title, a row of buttons) stays in view. False when none asked.
bool wrapMarkedParts(QWidget* window)
{
    bool wrapped = false;
    for (QWidget* part : window->findChildren<QWidget*>()) {
        if (!part->property("quorvaleScrollsWhenCramped").toBool() || part->window() != window
            || !part->parentWidget() || !part->parentWidget()->layout())
            continue;
        if (part->parentWidget()->parentWidget() && qobject_cast<QScrollArea*>(part->parentWidget()->parentWidget()))
            continue;
        // The area takes the part's place in the layout before the part.
        auto* scroll = new FittingScrollArea(part->parentWidget());
        QLayoutItem* old = part->parentWidget()->layout()->replaceWidget(part, scroll);
        if (!old) {
            delete scroll;
            continue;
        }
        delete old;
        scroll->setObjectName(QLatin1String(scrollName) + QStringLiteral("Part"));
        scroll->hold(part);
        part->setAutoFillBackground(false);
        scroll->show();
        wrapped = true;
    }
    return wrapped;
}

// Puts the window's content into a scroll area, keeping a dialog's button
// row below it. False when there is nothing it can wrap.
bool wrapContent(QWidget* window)
{
    if (window->findChild<QScrollArea*>(QLatin1String(scrollName), Qt::FindDirectChildrenOnly))
        return true;
    if (auto* main = qobject_cast<QMainWindow*>(window)) {
        QWidget* central = main->takeCentralWidget();
        if (!central)
            return false;
        auto* scroll = new FittingScrollArea(main);
        scroll->hold(central);
        scroll->keepContentWidth();
        scroll->setObjectName(QLatin1String(scrollName));
        // The window's own background shows through, as it did.
        central->setAutoFillBackground(false);
        main->setCentralWidget(scroll);
        return true;
    }
    auto* dialog = qobject_cast<QDialog*>(window);
    QLayout* layout = dialog ? dialog->layout() : nullptr;
    if (!layout || isQtDialog(dialog))
        return false;
    const QMargins margins = layout->contentsMargins();
    QLayoutItem* foot = nullptr;
    if (auto* box = qobject_cast<QBoxLayout*>(layout); box && box->count() > 1 && isButtonRow(box->itemAt(box->count() - 1)))
        foot = box->takeAt(box->count() - 1);
    // The content widget takes the dialog's layout and the widgets in it.
    auto* content = new QWidget;
    content->setLayout(layout);
    auto* outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* scroll = new FittingScrollArea(dialog);
    scroll->hold(content);
    scroll->keepContentWidth();
    scroll->setObjectName(QLatin1String(scrollName));
    content->setAutoFillBackground(false);
    outer->addWidget(scroll, 1);
    if (foot) {
        auto* row = new QVBoxLayout;
        row->setContentsMargins(margins.left(), 0, margins.right(), margins.bottom());
        // A row layout comes out of takeAt without a parent.
        if (QLayout* footLayout = foot->layout())
            row->addLayout(footLayout);
        else
            row->addItem(foot);
        outer->addLayout(row);
    }
    return true;
}

// What the window's layout needs once what changed in it is counted, its
// wrapped texts at the width it can have included.
QSize contentMinimum(QWidget* window, int width)
{
    QLayout* layout = window->layout();
    if (!layout)
        return window->minimumSizeHint();
    layout->invalidate();
    layout->activate();
    QSize needed = window->minimumSizeHint();
    if (layout->hasHeightForWidth())
        needed.setHeight(std::max(needed.height(), layout->totalMinimumHeightForWidth(width)));
    return needed;
}

class ScreenFitter : public QObject {
public:
    explicit ScreenFitter(QWidget* window) : QObject(window), m_window(window)
    {
        setObjectName(QStringLiteral("screenFit"));
        window->installEventFilter(this);
    }

    void fit()
    {
        QWidget* window = m_window;
        if (!window->isVisible() || (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
            return;
        watchScreen();
        const QRect area = availableAreaOf(window);
        if (area.isEmpty())
            return;
        const QMargins margins = expectedFrameMargins(window);
        m_margins = frameMarginsOf(window);
        // A minimum the window set since the last fit is its own.
        if (window->minimumSize() != m_applied)
            m_own = window->minimumSize();
        const QRect frame(window->pos(), window->size() + extraOf(margins));
        // A main window the program has not placed is placed by the window
        // system, inside the screen, once its size fits.
        const bool place = m_fitted || window->testAttribute(Qt::WA_Moved) || qobject_cast<QDialog*>(window);
        m_fitted = true;
        if (isFixedSize(window)) {
            if (place)
                moveFrameTo(fitWindow(frame, margins, window->size(), window->size(), area).framePos);
            return;
        }
        const int width = std::min(window->width(), area.width() - extraOf(margins).width());
        WindowFit fit = fitWindow(frame, margins, m_own, contentMinimum(window, width), area);
        // The parts that may scroll first; the whole content only where that
        // is not enough.
        if (fit.scrolls && wrapMarkedParts(window))
            fit = fitWindow(frame, margins, m_own, contentMinimum(window, width), area);
        if (fit.scrolls && wrapContent(window))
            fit = fitWindow(frame, margins, m_own, contentMinimum(window, width), area);
        m_applied = fit.minimum;
        m_hint = window->minimumSizeHint();
        if (window->minimumSize() != fit.minimum)
            window->setMinimumSize(fit.minimum);
        if (window->size() != fit.size)
            window->resize(fit.size);
        if (place)
            moveFrameTo(fit.framePos);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            fit();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            // The window system has framed the window since, or it was made
            // larger than its screen: fit it again once the event is done.
            // A move by the user keeps the frame it had.
            if (frameMarginsOf(m_window) != m_margins || (tooLarge() && !insists()))
                queueFit();
            break;
        case QEvent::LayoutRequest:
            // What the content needs changed since the last fit (a page
            // shown, a text grown): its minimum follows.
            if (m_fitted && m_window->minimumSizeHint() != m_hint)
                queueFit();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void queueFit()
    {
        if (!m_window->isVisible() || m_queued)
            return;
        m_queued = true;
        QMetaObject::invokeMethod(this, [this] {
            m_queued = false;
            fit();
        }, Qt::QueuedConnection);
    }

    // The window set again the minimum a fit had to shrink (a floor of its
    // own that follows its content): it keeps it rather than the two taking
    // turns for ever.
    bool insists() const
    {
        return m_window->minimumSize() != m_applied && m_window->minimumSize() == m_own;
    }

    bool tooLarge() const
    {
        const QRect area = availableAreaOf(m_window);
        const QSize outer = m_window->frameGeometry().size();
        return !area.isEmpty() && (outer.width() > area.width() || outer.height() > area.height());
    }

    void moveFrameTo(QPoint framePos)
    {
        if (m_window->frameGeometry().topLeft() != framePos)
            m_window->move(framePos);
    }

    void watchScreen()
    {
        QWindow* handle = m_window->windowHandle();
        if (!handle || handle == m_watched)
            return;
        m_watched = handle;
        connect(handle, &QWindow::screenChanged, this, [this] { fit(); });
    }

    QWidget* m_window;
    QPointer<QWindow> m_watched;
    QSize m_own;
    QSize m_applied{ -1, -1 };
    QMargins m_margins;
    QSize m_hint;
    bool m_fitted = false;
    bool m_queued = false;
};

}  // namespace

WindowFit fitWindow(const QRect& frame, const QMargins& margins, QSize ownMinimum, QSize contentMinimum,
                    const QRect& area)
{
    const QSize extra = extraOf(margins);
    const QSize room = (area.size() - extra).expandedTo(QSize(1, 1));
    const QSize content = contentMinimum.expandedTo(QSize(0, 0));
    WindowFit fit;
    const bool across = content.width() > room.width();
    const bool down = content.height() > room.height();
    fit.scrolls = across || down;
    fit.minimum = ownMinimum.expandedTo(QSize(0, 0)).boundedTo(room);
    // Only the direction short of room gives way: a window too tall for its
    // screen keeps the width its content needs, and scrolls only down.
    if (!across)
        fit.minimum.setWidth(std::max(fit.minimum.width(), content.width()));
    if (!down)
        fit.minimum.setHeight(std::max(fit.minimum.height(), content.height()));
    fit.size = (frame.size() - extra).boundedTo(room).expandedTo(fit.minimum);
    const QSize outer = fit.size + extra;
    fit.framePos.setX(std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() - outer.width() + 1)));
    fit.framePos.setY(std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() - outer.height() + 1)));
    return fit;
}

QSize sizeOnScreen(QSize wanted, QSize minimum, QSize frameExtra, QSize available)
{
    return wanted.boundedTo(available - frameExtra).expandedTo(minimum);
}

void keepOnScreen(QWidget* window)
{
    if (!window || !window->isWindow())
        return;
    const QRect area = availableAreaOf(window);
    if (area.isEmpty())
        return;
    // The frame's extra size around the contents, known once the window is shown.
    const QSize frameExtra = window->frameGeometry().size() - window->geometry().size();
    const QSize wanted = sizeOnScreen(window->size(), window->minimumSize(), frameExtra, area.size());
    if (wanted != window->size())
        window->resize(wanted);
    QRect frame = window->frameGeometry();
    frame.moveLeft(std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() - frame.width() + 1)));
    frame.moveTop(std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() - frame.height() + 1)));
    if (frame.topLeft() != window->frameGeometry().topLeft())
        window->move(frame.topLeft());
}

void fitToScreen(QWidget* window)
{
    if (!window || !window->isWindow())
        return;
    auto* fitter = window->findChild<ScreenFitter*>(QStringLiteral("screenFit"), Qt::FindDirectChildrenOnly);
    if (!fitter)
        fitter = new ScreenFitter(window);
    fitter->fit();
}

QScrollArea* fittingScrollArea(QWidget* content, QWidget* parent)
{
    auto* scroll = new FittingScrollArea(parent);
    scroll->hold(content);
    return scroll;
}

QScrollArea* scrollingArea(QWidget* content, QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(content);
    return scroll;
}

void giveSpaceWhenShort(QBoxLayout* layout, int least)
{
    const int design = layout->spacing();
    if (design <= least)
        return;
    layout->setSpacing(least);
    // Between each two items that are not spacers already, from the last.
    for (int i = layout->count() - 1; i > 0; --i) {
        if (layout->itemAt(i)->spacerItem() || layout->itemAt(i - 1)->spacerItem())
            continue;
        const bool across = layout->direction() == QBoxLayout::LeftToRight || layout->direction() == QBoxLayout::RightToLeft;
        layout->insertItem(i, across ? new QSpacerItem(design - least, 0, QSizePolicy::Preferred, QSizePolicy::Minimum)
                                     : new QSpacerItem(0, design - least, QSizePolicy::Minimum, QSizePolicy::Preferred));
    }
}

}  // namespace Quorvale::Appearance
