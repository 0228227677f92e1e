/*
 * Answers an assistive tool's questions about a scroll area from one list of shown child widgets.
 * Counting, indexing and hit testing each rebuild that list from the area's current state, so
 * nothing is cached between calls. Qt reaches the class through a factory, which has to be
 * installed before it can serve any widget.
 */
#include "appearance/AccessibleScrollArea.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace Quorvale {

AccessibleScrollArea::AccessibleScrollArea(QAbstractScrollArea* area) : QAccessibleWidget(area, QAccessible::Client) {}

QAbstractScrollArea* AccessibleScrollArea::area() const
{
    // The constructor accepts nothing but a scroll area, so the cast needs no check.
    return static_cast<QAbstractScrollArea*>(widget());
}

bool AccessibleScrollArea::isValid() const
{
    // The base check comes first because area() may only be used while the widget exists.
    return QAccessibleWidget::isValid() && area()->viewport();
}

QWidgetList AccessibleScrollArea::shownChildren() const
{
    QWidgetList children;
    QAbstractScrollArea* scrollArea = area();
    if (QWidget* viewport = scrollArea->viewport())
        children.append(viewport);
    // A bar is read through its holder, which also carries any widgets added beside it.
    for (QScrollBar* bar : { scrollArea->horizontalScrollBar(), scrollArea->verticalScrollBar() }) {
        // A hidden bar is left out, so the indexes of later children shift when a bar comes or
        // goes.
        if (bar && bar->isVisible() && bar->parentWidget())
            children.append(bar->parentWidget());
    }
    if (QWidget* corner = scrollArea->cornerWidget(); corner && corner->isVisible())
        children.append(corner);
    return children;
}

int AccessibleScrollArea::childCount() const
{
    return int(shownChildren().size());
}

QAccessibleInterface* AccessibleScrollArea::child(int index) const
{
    const QWidgetList children = shownChildren();
    if (index < 0 || index >= children.size())
        return nullptr;
    return QAccessible::queryAccessibleInterface(children.at(index));
}

int AccessibleScrollArea::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child || !child->object())
        return -1;
    // An object that is no widget casts to null, which the list never holds, so the result is -1.
    return int(shownChildren().indexOf(qobject_cast<QWidget*>(child->object())));
}

QAccessibleInterface* AccessibleScrollArea::childAt(int x, int y) const
{
    if (!area()->isVisible())
        return nullptr;
    for (QWidget* child : shownChildren()) {
        // The point is in screen coordinates, so each child's rectangle is moved there before the
        // test.
        if (QRect(child->mapToGlobal(QPoint(0, 0)), child->size()).contains(x, y))
            return QAccessible::queryAccessibleInterface(child);
    }
    return nullptr;
}

QAccessibleInterface* accessibleScrollAreaFactory(const QString& className, QObject* object)
{
    // Only the names at which Qt gives its plain scroll-area reading: a class
    // with a reading of its own is answered before the walk up gets here.
    if (className != QLatin1String("QAbstractScrollArea") && className != QLatin1String("QScrollArea"))
        return nullptr;
    auto* area = qobject_cast<QAbstractScrollArea*>(object);
    return area ? new AccessibleScrollArea(area) : nullptr;
}

void installAccessibleScrollArea()
{
    // Initialising the static runs the installation a single time, even when calls come from
    // several threads.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleScrollAreaFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

}  // namespace Quorvale
