#pragma once

#include <QEvent>
#include <QObject>

// Counts the paint events of the widget it filters, so that a frame can be
// painted at once only when the event loop did not paint it already (a frame
// that paints twice would measure twice the work).
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};
