#pragma once

#include <QString>

// The instance window's four workspace groups: 0 overview, 1 content,
// 2 worlds and media, 3 diagnostics (every page not named elsewhere).
int workspaceGroupOf(const QString& pageId);
