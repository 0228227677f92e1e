/*
 * Sets a window's minimum height to what its layout needs at the current width, and does so again
 * on each show, resize and layout request. The filter is a child of the window and is found again
 * by its object name, so a repeated call changes nothing.
 */
#include "appearance/HeightForWidth.h"

#include <QEvent>
#include <QLayout>
#include <QWidget>

namespace Quorvale::Appearance {

namespace {

class HeightForWidthFloor : public QObject {
public:
    using QObject::QObject;

    static void update(QWidget* window)
    {
        QLayout* layout = window->layout();
        if (!layout || !layout->hasHeightForWidth())
            return;
        const int needed = layout->totalMinimumHeightForWidth(window->width());
        // A new minimum can bring on another resize or layout request; the comparison stops the
        // cycle once the height matches.
        if (needed > 0 && needed != window->minimumHeight())
            window->setMinimumHeight(needed);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
            case QEvent::Show:
            case QEvent::Resize:
            case QEvent::LayoutRequest:
                // The cast holds because followHeightForWidth installs the filter on a QWidget.
                update(static_cast<QWidget*>(watched));
                break;
            default:
                break;
        }
        return false;
    }
};

}  // namespace

void followHeightForWidth(QWidget* window)
{
    static const QString name = QStringLiteral("heightForWidthFloor");
    if (!window || window->findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return;
    // Nothing is measured here; the next event the filter handles does that.
    auto* floor = new HeightForWidthFloor(window);
    floor->setObjectName(name);
    window->installEventFilter(floor);
}

}  // namespace Quorvale::Appearance
