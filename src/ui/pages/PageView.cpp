/*
 * Sizes the tab strip and decides whether its tabs must be packed. Every resize and model change
 * measures the tabs anew, and the result reaches PageViewDelegate through a property on the view.
 */
#include "ui/pages/PageView.h"

#include "ui/pages/PageViewDelegate.h"

#include <QEvent>
#include <QScrollBar>

PageView::PageView(QWidget* parent) : QListView(parent)
{
    // The hint counts the vertical bar while it shows.
    verticalScrollBar()->installEventFilter(this);
}

QSize PageView::sizeHint() const
{
    int width = sizeHintForColumn(0) + 2 * frameWidth() + 5;
    if (verticalScrollBar()->isVisible())
        width += verticalScrollBar()->width();
    return QSize(width, 100);
}

bool PageView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == verticalScrollBar() && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        updateGeometry();
    return QListView::eventFilter(watched, event);
}

void PageView::setModel(QAbstractItemModel* model)
{
    // Must come before the base call, while model() still returns the old model. Otherwise its
    // signals would go on triggering updateCompact() here.
    if (QAbstractItemModel* old = this->model())
        disconnect(old, nullptr, this, nullptr);
    QListView::setModel(model);
    if (!model)
        return;
    // A filtered strip may fit again, or no longer.
    for (auto signal : { &QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved })
        connect(model, signal, this, [this] { updateCompact(); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { updateCompact(); });
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] { updateCompact(); });
    updateCompact();
}

void PageView::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    updateCompact();
}

void PageView::updateCompact()
{
    const char* name = PageViewDelegate::compactProperty;
    const bool was = property(name).toBool();
    bool compact = false;
    if (flow() == QListView::LeftToRight && !isWrapping() && model()) {
        // Measured with the tabs' full room.
        setProperty(name, false);
        // Three tabs hinting 120 with spacing 2 need 3 * 124 = 372, so a viewport of 360 packs
        // them and one of 380 does not.
        int needed = 0;
        for (int row = 0; row < model()->rowCount(rootIndex()); ++row)
            needed += sizeHintForIndex(model()->index(row, modelColumn(), rootIndex())).width() + 2 * spacing();
        compact = needed > viewport()->width();
    }
    // Measuring cleared the property, so it is written back even when the outcome is the same.
    // Only a real change costs a new layout.
    setProperty(name, compact);
    if (compact != was)
        scheduleDelayedItemsLayout();
}
