/*
 * Keeps two things in step: the items on the tool bar and an ordered list of entries that ties
 * each recorded item to the caller's action. Inserting and removing look an entry up by the
 * caller's action, change the tool bar through the entry's own item, then change the list at the
 * same place. The context menu is built from the list alone, so its order holds only while both
 * sides change together.
 */
#include "ui/widgets/WideBar.h"

#include "ui/widgets/ActionButton.h"

#include <QMenu>

#include <algorithm>

WideBar::WideBar(QWidget* parent) : QToolBar(parent)
{
    setFloatable(false);
    setMovable(false);
}

WideBar::WideBar(const QString& title, QWidget* parent) : QToolBar(title, parent)
{
    setFloatable(false);
    setMovable(false);
}

QList<WideBar::BarEntry>::iterator WideBar::findEntry(QAction* action)
{
    // The first match wins: for an action added twice, inserts and removals work on the earlier
    // entry.
    return std::find_if(entries.begin(), entries.end(),
                        [action](const BarEntry& entry) { return entry.sourceAction == action; });
}

// A null `before` appends.
QAction* WideBar::addButton(QAction* before, QAction* action)
{
    auto* button = new ActionButton(action, this, useDefaultAction);
    return before ? QToolBar::insertWidget(before, button) : QToolBar::addWidget(button);
}

void WideBar::addAction(QAction* action)
{
    QAction* item = addButton(nullptr, action);
    entries.append({ BarEntry::Action, item, action });
}

void WideBar::addSeparator()
{
    QAction* item = QToolBar::addSeparator();
    entries.append({ BarEntry::Separator, item, nullptr });
}

void WideBar::insertActionBefore(QAction* before, QAction* action)
{
    auto entry = findEntry(before);
    if (entry == entries.end())
        return;
    QAction* item = addButton(entry->itemAction, action);
    // The iterator is still valid here because addButton touches only the tool bar, not the list.
    entries.insert(entry, { BarEntry::Action, item, action });
}

void WideBar::insertActionAfter(QAction* after, QAction* action)
{
    auto entry = findEntry(after);
    if (entry == entries.end())
        return;
    auto next = std::next(entry);
    if (next == entries.end()) {
        addAction(action);
        return;
    }
    // The button goes directly before the next entry's item, so a widget placed there by
    // insertWidgetBefore ends up between `after` and the new button.
    QAction* item = addButton(next->itemAction, action);
    entries.insert(next, { BarEntry::Action, item, action });
}

void WideBar::insertSeparator(QAction* before)
{
    auto entry = findEntry(before);
    if (entry == entries.end())
        return;
    QAction* item = QToolBar::insertSeparator(entry->itemAction);
    entries.insert(entry, { BarEntry::Separator, item, item });
}

void WideBar::insertSpacer(QAction* before)
{
    auto entry = findEntry(before);
    if (entry == entries.end())
        return;
    auto* spacer = new QWidget(this);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QAction* item = QToolBar::insertWidget(entry->itemAction, spacer);
    entries.insert(entry, { BarEntry::Spacer, item, nullptr });
}

QAction* WideBar::insertWidgetBefore(QAction* before, QWidget* widget)
{
    auto entry = findEntry(before);
    if (entry == entries.end())
        return nullptr;
    // No entry is recorded, so the widget does not appear in the context menu and cannot serve as
    // an anchor or be taken off by removeAction.
    return QToolBar::insertWidget(entry->itemAction, widget);
}

void WideBar::removeAction(QAction* action)
{
    auto entry = findEntry(action);
    if (entry == entries.end())
        return;
    // Copied out first, since erasing invalidates the iterator.
    QAction* item = entry->itemAction;
    entries.erase(entry);
    item->setVisible(false);
    QToolBar::removeAction(item);
    // The bar's own item goes with its button or spacer; a button left behind
    // would still follow the caller's action.
    delete item;
}

QMenu* WideBar::createContextMenu(QWidget* parent, const QString& title)
{
    auto* menu = new QMenu(title, parent);
    for (const BarEntry& entry : std::as_const(entries)) {
        if (entry.type == BarEntry::Action)
            menu->addAction(entry.sourceAction);
        else
            menu->addSeparator();
    }
    return menu;
}
