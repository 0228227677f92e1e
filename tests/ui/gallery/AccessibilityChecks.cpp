#include "AccessibilityChecks.h"

#include "ui/widgets/WideBar.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace Gallery {

// A namespace of its own: the gallery's files compile in batches.
namespace accessibilitychecks {

// A control a keyboard user works with, as opposed to a label or a frame.
bool isControl(QWidget* widget)
{
    if (qobject_cast<QScrollBar*>(widget))
        return false;
    return qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget)
           || qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QAbstractSlider*>(widget)
           || qobject_cast<QAbstractItemView*>(widget) || qobject_cast<QTextEdit*>(widget)
           || qobject_cast<QPlainTextEdit*>(widget);
}

// Parts of another control that the keyboard and assistive tools reach
// through it: the fields of combo and spin boxes, a view's headers and
// editors, a line edit's clear button, a dock's title buttons.
bool isInnerPart(QWidget* widget)
{
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (qobject_cast<QComboBox*>(up) || qobject_cast<QAbstractSpinBox*>(up) || qobject_cast<QAbstractItemView*>(up)
            || qobject_cast<QLineEdit*>(up))
            return true;
    }
    const QByteArray name = widget->metaObject()->className();
    return name == "QDockWidgetTitleButton" || name == "QTableCornerButton";
}

// The focus a Tab press moves to ends at the proxy's target.
QWidget* focusTarget(QWidget* widget)
{
    while (widget->focusProxy())
        widget = widget->focusProxy();
    return widget;
}

// Presses Tab through the shown window, as a keyboard user does, from the
// focus it opens with, and answers the widgets that took the focus. Each
// press goes where the window sends keys (the focused widget, else the
// window), so a dialog's own Tab handling counts, such as one that hands the
// focus to a button outside the chain. The presses run no event loop: the
// gallery's pages would answer their background fetches with boxes.
QList<QWidget*> tabWalk(QWidget* window)
{
    QList<QWidget*> reached;
    if (!window->isWindow())
        return reached;
    window->activateWindow();
    if (QWidget* first = window->focusWidget())
        reached << first;
    // A table moves its current cell on Tab before it lets the focus go.
    const auto where = [window] {
        QWidget* focus = window->focusWidget();
        auto* view = qobject_cast<QAbstractItemView*>(focus);
        return std::make_pair(focus, view ? QPersistentModelIndex(view->currentIndex()) : QPersistentModelIndex());
    };
    auto previous = where();
    int still = 0;
    for (int press = 0; press < 300 && still < 20; ++press) {
        QWidget* receiver = window->focusWidget() ? window->focusWidget() : window;
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(receiver, &down);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(window->focusWidget() ? window->focusWidget() : window, &up);
        QWidget* focus = window->focusWidget();
        still = where() == previous ? still + 1 : 0;
        previous = where();
        if (!focus)
            continue;
        // Round once: back at the first widget reached.
        if (reached.size() > 1 && focus == reached.first())
            break;
        if (!reached.contains(focus))
            reached << focus;
    }
    return reached;
}

bool isReached(QWidget* widget, const QList<QWidget*>& reached)
{
    QWidget* target = focusTarget(widget);
    return std::any_of(reached.begin(), reached.end(), [widget, target](QWidget* focus) {
        return focus == widget || focus == target || widget->isAncestorOf(focus);
    });
}

// The actions of the menu a widget opens from the keyboard's menu key.
QList<QAction*> keyboardMenuOf(QWidget* widget)
{
    QList<QAction*> found;
    if (widget->contextMenuPolicy() == Qt::ActionsContextMenu)
        return widget->actions();
    if (widget->contextMenuPolicy() != Qt::CustomContextMenu)
        return found;
    const auto collect = [&found] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        const QList<QAction*> actions = menu->actions();
        for (QAction* action : actions) {
            found << action;
            if (action->menu())
                found << action->menu()->actions();
        }
        menu->close();
    };
    // A menu run with exec() is read from inside its loop, one shown with popup() after.
    QTimer inside;
    inside.setSingleShot(true);
    QObject::connect(&inside, &QTimer::timeout, collect);
    inside.start(0);
    const QPoint at = widget->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
    collect();
    QApplication::processEvents();
    return found;
}

// The action a tool bar button stands for.
QAction* actionOf(QAbstractButton* button)
{
    if (auto* tool = qobject_cast<QToolButton*>(button); tool && tool->defaultAction())
        return tool->defaultAction();
    if (auto* bar = qobject_cast<WideBar*>(button->parentWidget())) {
        for (const WideBar::BarEntry& entry : bar->barEntries()) {
            if (entry.type == WideBar::BarEntry::Action && bar->widgetForAction(entry.itemAction) == button)
                return entry.sourceAction;
        }
    }
    return nullptr;
}

// Reached without a Tab stop of its own: a button of an exclusive set whose
// checked button Tab reaches (the arrows move within the set), a bar button
// whose action carries a key or sits in the keyboard menu of a widget Tab
// reaches, or a picture that only shows what a setting does.
bool reachedOtherwise(QWidget* widget, const QList<QWidget*>& reached, const QList<QAction*>& menuActions)
{
    if (widget->property("quorvalePreview").toBool())
        return true;
    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (!button)
        return false;
    if (button->isCheckable() && (button->autoExclusive() || button->group())) {
        const QList<QAbstractButton*> set = button->group() ? button->group()->buttons()
                                                             : button->parentWidget()->findChildren<QAbstractButton*>(
                                                                   QString(), Qt::FindDirectChildrenOnly);
        if (std::any_of(set.begin(), set.end(), [&reached](QAbstractButton* other) { return isReached(other, reached); }))
            return true;
    }
    if (QAction* action = actionOf(button))
        return !action->shortcut().isEmpty() || menuActions.contains(action);
    return false;
}

QString describe(QWidget* widget)
{
    QString name = widget->objectName();
    if (auto* button = qobject_cast<QAbstractButton*>(widget); button && name.isEmpty())
        name = button->text().isEmpty() ? button->accessibleName() : button->text();
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(widget->metaObject()->className()), name);
}

QStringList problemsOf(QWidget* window)
{
    QStringList problems;
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    const QList<QWidget*> reached = tabWalk(window);
    QList<QAction*> menuActions;
    for (QWidget* focus : reached)
        menuActions << keyboardMenuOf(focus);
    for (QWidget* widget : std::as_const(widgets)) {
        // A box a widget opened is a window of its own.
        if (widget->window() != window)
            continue;
        if (!widget->isVisible() || !widget->isEnabled() || !isControl(widget) || isInnerPart(widget))
            continue;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        if (!face) {
            problems << describe(widget) + " is not on the accessibility tree";
            continue;
        }
        if (!isReached(widget, reached) && !reachedOtherwise(widget, reached, menuActions)) {
            problems << describe(widget) + " cannot be reached by Tab";
            continue;
        }
        if (face->text(QAccessible::Name).trimmed().isEmpty())
            problems << describe(widget) + " has no accessible name";
        const QAccessible::Role role = face->role();
        if (role == QAccessible::Client || role == QAccessible::NoRole || role == QAccessible::Pane)
            problems << describe(widget) + " has no role of its own";
        if (qobject_cast<QAbstractButton*>(widget) && face->actionInterface()
            && face->actionInterface()->actionNames().isEmpty())
            problems << describe(widget) + " offers no action";
        // Rows that show a name say it.
        if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->model()) {
            QAbstractItemModel* model = view->model();
            for (int row = 0; row < qMin(model->rowCount(view->rootIndex()), 5); ++row) {
                const QModelIndex index = model->index(row, 0, view->rootIndex());
                const QString name = index.data(Qt::AccessibleTextRole).toString().isEmpty()
                                         ? index.data(Qt::DisplayRole).toString()
                                         : index.data(Qt::AccessibleTextRole).toString();
                if (name.trimmed().isEmpty()) {
                    problems << describe(widget) + QStringLiteral(" row %1 has no name").arg(row);
                    break;
                }
            }
        }
    }
    return problems;
}

} // namespace accessibilitychecks

QStringList accessibilityProblems(QWidget* window)
{
    return accessibilitychecks::problemsOf(window);
}

} // namespace Gallery
