#pragma once

#include "instances/LaunchMenuEntry.h"

class QMenu;

// Adds an instance's launch menu entries to a menu: sections, submenus and the
// exclusive checkable groups the entries name.
void addLaunchMenuActions(QMenu* menu, const LaunchMenu& entries);
