/*
 * Translates a button's live state into what assistive tools ask for: role, name, state, actions
 * and the popup it opens. Answers are worked out from the widget at each question, so later
 * changes to its text or menu need no notice. menuOf decides whether there is a popup, role()
 * builds on that, and actionNames and doAction both follow role(), so the actions offered and the
 * actions carried out agree. The factory at the end picks the objects that get this treatment.
 */
#include "ui/AccessibleButton.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QWidgetAction>

#include <algorithm>

namespace {

// Gives the role stored at construction. Tool buttons count as push buttons here; role() replaces
// the answer once a menu is present.
QAccessible::Role roleOf(QAbstractButton* button)
{
    if (qobject_cast<QCheckBox*>(button))
        return QAccessible::CheckBox;
    if (qobject_cast<QRadioButton*>(button))
        return QAccessible::RadioButton;
    return QAccessible::PushButton;
}

// "&Save && Quit" reads "Save & Quit".
QString withoutMnemonic(const QString& text)
{
    QString result;
    result.reserve(text.size());
    // In "&Save && Quit" the first '&' is followed by 'S' and dropped; the next has a twin, so one
    // is kept and the twin skipped. A single '&' at the very end is dropped too.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&')) {
            result += text.at(i);
        } else if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&')) {
            result += QLatin1Char('&');
            ++i;
        }
    }
    return result;
}

// Run later, so an assistive tool's call returns before any loop of a box or menu.
template <class Button, class Call>
void later(Button* button, Call call)
{
    // The button may be deleted or disabled before the queued call runs, so both are checked again
    // then, not just when the action was asked for.
    const QPointer<Button> target = button;
    QMetaObject::invokeMethod(
        target,
        [target, call] {
            if (target && target->isEnabled())
                call(target.data());
        },
        Qt::QueuedConnection);
}

QMenu* menuOf(QObject* object)
{
    if (auto* push = qobject_cast<QPushButton*>(object))
        return push->menu();
    if (auto* tool = qobject_cast<QToolButton*>(object)) {
        // The button's own menu wins over the one on its default action.
        if (tool->menu())
            return tool->menu();
        return tool->defaultAction() ? tool->defaultAction()->menu() : nullptr;
    }
    return nullptr;
}

bool hasMenu(QObject* object)
{
    return menuOf(object);
}

// A popup that holds widgets (a grid of buttons) rather than menu items.
bool holdsOnlyWidgets(QMenu* menu)
{
    const QList<QAction*> actions = menu->actions();
    // all_of is true for an empty list, so without the first test a menu not yet filled would
    // count as a popup of widgets.
    return !actions.isEmpty() && std::all_of(actions.begin(), actions.end(), [](QAction* action) {
        auto* holder = qobject_cast<QWidgetAction*>(action);
        return holder && holder->defaultWidget();
    });
}

}  // namespace

AccessibleButton::AccessibleButton(QAbstractButton* button) : QAccessibleWidget(button, roleOf(button)) {}

// Menus are often set after the button is made (and asked about), so the role follows the button.
QAccessible::Role AccessibleButton::role() const
{
    if (!hasMenu(object()))
        return QAccessibleWidget::role();
    auto* tool = qobject_cast<QToolButton*>(object());
    // With MenuButtonPopup the button and its arrow do different things, so press and show menu
    // are separate actions. In the other modes, and for push buttons, the menu is treated as the
    // button's one action.
    return tool && tool->popupMode() == QToolButton::MenuButtonPopup ? QAccessible::ButtonDropDown : QAccessible::ButtonMenu;
}

// The menu is the button's child on the tree, so tools find the popup
// through the button that opens it.
int AccessibleButton::childCount() const
{
    // While there is a menu it stands in for the usual children. child and indexOfChild use the
    // same test, so index 0 and the menu map to each other and the count stays right.
    return menuOf(object()) ? 1 : QAccessibleWidget::childCount();
}

QAccessibleInterface* AccessibleButton::child(int index) const
{
    if (QMenu* menu = menuOf(object()))
        return index == 0 ? QAccessible::queryAccessibleInterface(menu) : nullptr;
    return QAccessibleWidget::child(index);
}

int AccessibleButton::indexOfChild(const QAccessibleInterface* child) const
{
    if (QMenu* menu = menuOf(object()))
        return child && child->object() == menu ? 0 : -1;
    return QAccessibleWidget::indexOfChild(child);
}

QAbstractButton* AccessibleButton::button() const
{
    return static_cast<QAbstractButton*>(object());
}

QString AccessibleButton::text(QAccessible::Text t) const
{
    QAbstractButton* b = button();
    switch (t) {
        case QAccessible::Name: {
            // A name set for the reader is read as it is: its '&' is no mnemonic mark.
            if (!b->accessibleName().isEmpty())
                return b->accessibleName();
            QString name = b->text();
            if (name.isEmpty()) {
                if (auto* tool = qobject_cast<QToolButton*>(b); tool && tool->defaultAction())
                    name = tool->defaultAction()->text();
            }
            return withoutMnemonic(name);
        }
        case QAccessible::Accelerator: {
            // An explicit shortcut wins; otherwise the key comes from the '&' in the text, so
            // "&Save" gives Alt+S. With neither the result is empty.
            if (!b->shortcut().isEmpty())
                return b->shortcut().toString(QKeySequence::NativeText);
            const QKeySequence mnemonic = QKeySequence::mnemonic(b->text());
            return mnemonic.toString(QKeySequence::NativeText);
        }
        default:
            return QAccessibleWidget::text(t);
    }
}

QAccessible::State AccessibleButton::state() const
{
    QAccessible::State st = QAccessibleWidget::state();
    QAbstractButton* b = button();
    if (b->isCheckable())
        st.checkable = true;
    if (b->isChecked())
        st.checked = true;
    // A partly checked box also answers isChecked with true, so it carries both checked and
    // checkStateMixed.
    if (auto* box = qobject_cast<QCheckBox*>(b); box && box->checkState() == Qt::PartiallyChecked)
        st.checkStateMixed = true;
    if (b->isDown())
        st.pressed = true;
    if (auto* push = qobject_cast<QPushButton*>(b); push && push->isDefault())
        st.defaultButton = true;
    return st;
}

QStringList AccessibleButton::actionNames() const
{
    QStringList names;
    // A disabled button offers no action of its own, matching the early return in doAction; the
    // names Qt's base class gives are still added.
    if (widget()->isEnabled()) {
        switch (role()) {
            case QAccessible::ButtonMenu:
                names << showMenuAction();
                break;
            case QAccessible::ButtonDropDown:
                names << pressAction() << showMenuAction();
                break;
            default:
                names << (button()->isCheckable() ? toggleAction() : pressAction());
        }
    }
    names << QAccessibleWidget::actionNames();
    return names;
}

void AccessibleButton::doAction(const QString& actionName)
{
    if (!widget()->isEnabled())
        return;
    // On a menu button a press means opening the menu, so it must be caught before the click
    // branch. On a drop-down button a press still clicks the main part.
    const bool menu = role() == QAccessible::ButtonMenu;
    if (actionName == showMenuAction() || (menu && actionName == pressAction())) {
        if (auto* push = qobject_cast<QPushButton*>(button()))
            later(push, [](QPushButton* b) { b->showMenu(); });
        else if (auto* tool = qobject_cast<QToolButton*>(button()))
            later(tool, [](QToolButton* b) { b->showMenu(); });
        return;
    }
    if (actionName == pressAction() || actionName == toggleAction()) {
        later(button(), [](QAbstractButton* b) { b->click(); });
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

QStringList AccessibleButton::keyBindingsForAction(const QString& actionName) const
{
    if (actionName == pressAction() || actionName == toggleAction()) {
        // Uses the same reading as the Accelerator text, and turns an empty key into an empty
        // list, not a list holding one empty string.
        const QString key = text(QAccessible::Accelerator);
        return key.isEmpty() ? QStringList() : QStringList{ key };
    }
    return QAccessibleWidget::keyBindingsForAction(actionName);
}

QAccessibleInterface* accessibleButtonFactory(const QString&, QObject* object)
{
    // Qt's menu lists only its items, so a popup of widgets would read empty;
    // as a plain widget its buttons are its children.
    if (auto* menu = qobject_cast<QMenu*>(object))
        return holdsOnlyWidgets(menu) ? new QAccessibleWidget(menu, QAccessible::PopupMenu) : nullptr;
    auto* button = qobject_cast<QAbstractButton*>(object);
    if (!button)
        return nullptr;
    // Other kinds of button get null, which leaves them to the other factories and Qt's own
    // reading.
    if (!qobject_cast<QPushButton*>(button) && !qobject_cast<QCheckBox*>(button) && !qobject_cast<QRadioButton*>(button)
        && !qobject_cast<QToolButton*>(button))
        return nullptr;
    return new AccessibleButton(button);
}
