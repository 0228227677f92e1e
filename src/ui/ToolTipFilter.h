#pragma once

#include <QObject>

// Swallows every tool tip of the objects it filters; installed on the
// application it suppresses them in every window.
class ToolTipFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
