#pragma once

#include <QAccessibleWidget>

class QComboBox;

// A combo box with an accessible name of its own, as assistive tools see it.
// Qt names a combo box on Linux by its current text, so a screen reader hears
// "No Cape" where the list is the cape list; here the name stays the one the
// window gave, and the current text is the value.
class AccessibleComboBox : public QAccessibleWidget {
public:
    explicit AccessibleComboBox(QComboBox* combo);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    QComboBox* combo() const;
};

// For QAccessible::installFactory: serves the combo boxes that are not
// editable; a box without an accessible name reads by its text, as before.
// Editable ones keep Qt's own reading, with their line edit.
QAccessibleInterface* accessibleComboBoxFactory(const QString& className, QObject* object);
