#include "ui/widgets/WideBar.h"

#include <QMenu>
#include <QWidgetAction>

WideBar::WideBar(QWidget* parent) : QToolBar(parent) {}

QMenu* WideBar::createContextMenu(QWidget* parent, const QString& title)
{
    auto* menu = new QMenu(title, parent);
    for (QAction* action : actions()) {
        if (action->isSeparator() || qobject_cast<QWidgetAction*>(action))
            menu->addSeparator();
        else
            menu->addAction(action);
    }
    return menu;
}
