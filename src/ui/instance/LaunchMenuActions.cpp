/*
 * Turns a flat list of launch entries into menu actions in a single pass, keeping list order.
 * Submenus and exclusive groups come into being when an entry first names them, and later entries
 * with the same name reuse them within that call.
 */
#include "ui/instance/LaunchMenuActions.h"

#include "appearance/VeskMenu.h"
#include "instances/BaseInstance.h"

#include <QActionGroup>
#include <QHash>
#include <QMenu>

void addLaunchMenuActions(QMenu* menu, const LaunchMenu& entries)
{
    QHash<QString, QMenu*> submenus;
    QHash<QString, QActionGroup*> groups;
    for (const LaunchMenuEntry& entry : entries) {
        if (entry.kind == LaunchMenuEntry::Kind::Section) {
            menu->addSeparator()->setText(entry.text);
            continue;
        }
        QMenu* target = menu;
        if (!entry.submenu.isEmpty()) {
            // The reference is to the hash slot, which starts as null, so storing the new menu
            // also records it for later entries.
            QMenu*& sub = submenus[entry.submenu];
            if (!sub) {
                sub = new VeskMenu(entry.submenu, menu);
                menu->addMenu(sub);
            }
            target = sub;
        }
        QAction* action = target->addAction(entry.icon, entry.text);
        action->setShortcut(entry.shortcut);
        action->setEnabled(entry.enabled);
        if (!entry.group.isEmpty()) {
            QActionGroup*& group = groups[entry.group];
            if (!group) {
                group = new QActionGroup(menu);
                group->setExclusive(true);
            }
            action->setCheckable(true);
            group->addAction(action);
            // In the exclusive group, a later checked entry unchecks the earlier one.
            if (entry.checked)
                action->setChecked(true);
        }
        // Checking an action above does not emit triggered, so filling the menu starts nothing;
        // with the menu as context, the connection ends when the menu does.
        if (entry.trigger)
            QObject::connect(action, &QAction::triggered, menu, entry.trigger);
    }
}

void populateLaunchMenu(QMenu* menu, BaseInstance* instance)
{
    if (menu && instance)
        addLaunchMenuActions(menu, instance->launchMenu());
}
