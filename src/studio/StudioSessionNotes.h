#pragma once

// Tool 19, performance session notes, and the one-text notes page on a store key.

#include <QString>

class MinecraftInstance;
class QWidget;

namespace Quorvale::Studio {

class ToolDialog;

// Tool 19's page.
void performanceSessions(QWidget* parent, MinecraftInstance* instance);

// An editor for the text stored under key, with "SAVE".
void notes(QWidget* parent, MinecraftInstance* instance, const QString& key, const QString& title);

// The two pages built but not shown; the caller owns them.
ToolDialog* makePerformanceSessionsPage(QWidget* parent, MinecraftInstance* instance);
ToolDialog* makeNotesPage(QWidget* parent, MinecraftInstance* instance, const QString& key, const QString& title);

}  // namespace Quorvale::Studio
