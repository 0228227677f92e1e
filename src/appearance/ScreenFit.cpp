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
#include <QInputDialog>
#include <QLayout>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QScreen>
#include <QScrollArea>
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

QScrollArea* emptyScrollArea(QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    return scroll;
}

// Puts the parts of the window that asked for it (the property
// "quorvaleScrollsWhenCramped") into scroll areas where they stand, so the
// rest (a title, a row of buttons) stays in view. Each part keeps the height
// it has at the window's own minimum: wrapped texts inside it need more than
// its minimum size hint tells. False when none asked.
bool wrapMarkedParts(QWidget* window, QSize ownMinimum)
{
    const int spare = window->height() - ownMinimum.height();
    bool wrapped = false;
    for (QWidget* part : window->findChildren<QWidget*>()) {
        if (!part->property("quorvaleScrollsWhenCramped").toBool() || part->window() != window
            || !part->parentWidget() || !part->parentWidget()->layout())
            continue;
        if (part->parentWidget()->parentWidget() && qobject_cast<QScrollArea*>(part->parentWidget()->parentWidget()))
            continue;
        if (spare >= 0)
            part->setMinimumHeight(std::max(part->minimumHeight(), part->height() - spare));
        // The area takes the part's place in the layout before the part.
        QScrollArea* scroll = emptyScrollArea(part->parentWidget());
        QLayoutItem* old = part->parentWidget()->layout()->replaceWidget(part, scroll);
        if (!old) {
            delete scroll;
            continue;
        }
        delete old;
        scroll->setObjectName(QLatin1String(scrollName) + QStringLiteral("Part"));
        scroll->setWidget(part);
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
        QScrollArea* scroll = scrollingArea(central, main);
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
    QScrollArea* scroll = scrollingArea(content, dialog);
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
        if (fit.scrolls && wrapMarkedParts(window, m_own))
            fit = fitWindow(frame, margins, m_own, contentMinimum(window, width), area);
        if (fit.scrolls && wrapContent(window))
            fit = fitWindow(frame, margins, m_own, contentMinimum(window, width), area);
        m_applied = fit.minimum;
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
            if (m_window->isVisible() && !m_queued && (frameMarginsOf(m_window) != m_margins || (tooLarge() && !insists()))) {
                m_queued = true;
                QMetaObject::invokeMethod(this, [this] {
                    m_queued = false;
                    fit();
                }, Qt::QueuedConnection);
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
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
    fit.scrolls = content.width() > room.width() || content.height() > room.height();
    fit.minimum = ownMinimum.expandedTo(QSize(0, 0)).boundedTo(room);
    if (!fit.scrolls)
        fit.minimum = fit.minimum.expandedTo(content);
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

QScrollArea* scrollingArea(QWidget* content, QWidget* parent)
{
    QScrollArea* scroll = emptyScrollArea(parent);
    scroll->setWidget(content);
    return scroll;
}

}  // namespace Quorvale::Appearance
