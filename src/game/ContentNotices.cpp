/*
 * Drops every notice unless a derived class overrides notify to show it.
 */
#include "game/ContentNotices.h"

void ContentNotices::notify(const QString&, const QString&, const QString&) {}
