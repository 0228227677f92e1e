#pragma once

#include <QToolButton>

class QAction;

// A tool bar button that follows its action: icon and text side by side,
// left-aligned. Made and owned by WideBar.
class ActionButton : public QToolButton {
    Q_OBJECT
public:
    ActionButton(QAction* action, QWidget* parent, bool useDefaultAction);

public slots:
    void actionChanged();

private:
    QAction* boundAction = nullptr;
    bool useDefaultAction = false;
};
