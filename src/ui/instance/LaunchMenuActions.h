#pragma once

#include "instances/LaunchMenuEntry.h"

class BaseInstance;
class QMenu;

// Adds an instance's launch menu entries to a menu: sections, submenus and the
// exclusive checkable groups the entries name.
void addLaunchMenuActions(QMenu* menu, const LaunchMenu& entries);

// Fills menu with the instance's launch choices (the menu is not cleared).
void populateLaunchMenu(QMenu* menu, BaseInstance* instance);
