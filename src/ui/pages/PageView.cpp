#include "ui/pages/PageView.h"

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
