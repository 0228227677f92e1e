#include "ui/AccessibleComboBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QMetaObject>
#include <QPointer>

AccessibleComboBox::AccessibleComboBox(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

QComboBox* AccessibleComboBox::combo() const
{
    return static_cast<QComboBox*>(object());
}

QString AccessibleComboBox::text(QAccessible::Text t) const
{
    // Without a name of its own it reads as Qt reads it here: by its text,
    // else by its label.
    QString text;
    if (t == QAccessible::Name)
        text = combo()->accessibleName().isEmpty() ? combo()->currentText() : combo()->accessibleName();
    else if (t == QAccessible::Value)
        text = combo()->currentText();
    return text.isEmpty() ? QAccessibleWidget::text(t) : text;
}

QAccessible::State AccessibleComboBox::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
    state.expanded = combo()->view() && combo()->view()->isVisible();
    state.collapsed = !state.expanded;
    return state;
}

// The list of choices is the child, so tools read the rows through it.
int AccessibleComboBox::childCount() const
{
    return combo()->view() ? 1 : 0;
}

QAccessibleInterface* AccessibleComboBox::child(int index) const
{
    return index == 0 && combo()->view() ? QAccessible::queryAccessibleInterface(combo()->view()) : nullptr;
}

int AccessibleComboBox::indexOfChild(const QAccessibleInterface* child) const
{
    return child && combo()->view() && child->object() == combo()->view() ? 0 : -1;
}

QStringList AccessibleComboBox::actionNames() const
{
    return { QAccessibleActionInterface::showMenuAction(), QAccessibleActionInterface::pressAction() };
}

void AccessibleComboBox::doAction(const QString& actionName)
{
    if (actionName != QAccessibleActionInterface::showMenuAction() && actionName != QAccessibleActionInterface::pressAction())
        return;
    // After the tool's call has returned: the popup runs its own loop.
    const QPointer<QComboBox> target = combo();
    QMetaObject::invokeMethod(
        target, [target] {
            if (target && target->isEnabled())
                target->showPopup();
        },
        Qt::QueuedConnection);
}

QAccessibleInterface* accessibleComboBoxFactory(const QString& className, QObject* object)
{
    if (className != QLatin1String("QComboBox"))
        return nullptr;
    auto* combo = qobject_cast<QComboBox*>(object);
    // Asked once per combo box, often before its name is set: the name is
    // read on every question instead.
    if (!combo || combo->isEditable())
        return nullptr;
    return new AccessibleComboBox(combo);
}
