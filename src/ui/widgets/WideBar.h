#pragma once

#include <QToolBar>

class QMenu;

// A tool bar of actions that can also be offered as a context menu.
class WideBar : public QToolBar {
    Q_OBJECT
public:
    explicit WideBar(QWidget* parent = nullptr);

    // A new menu of the bar's actions in order, separators and spacers as
    // menu separators; the caller deletes it.
    QMenu* createContextMenu(QWidget* parent = nullptr, const QString& title = QString());
};
