#pragma once

#include <QAccessibleWidget>

class QAbstractButton;

// A push button, check box, radio button or plain tool button as assistive
// tools see it. Its press and toggle actions click the button once the call
// has returned: a click that opens a modal box would otherwise hold the tool's
// call until the box closes, and a bare toggle would skip the work the click
// does (switching a page, applying a choice). A button with a menu shows it
// the same way.
class AccessibleButton : public QAccessibleWidget {
public:
    explicit AccessibleButton(QAbstractButton* button);

    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

private:
    QAbstractButton* button() const;
};

// For QAccessible::installFactory. Also serves a popup menu that holds only
// widgets (such as a grid of buttons), which Qt's menu would read as empty.
QAccessibleInterface* accessibleButtonFactory(const QString& className, QObject* object);
