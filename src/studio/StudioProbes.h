#pragma once

// Tools 12, 13, 14 and 16: RAM, hardware and Java probes, memory suggestions.

#include <QString>

class MinecraftInstance;
class QWidget;

namespace Quorvale::Studio {

void ramDashboard(QWidget* parent);
void hardwareOverview(QWidget* parent);
void javaHealth(QWidget* parent, MinecraftInstance* instance);
void memorySuggestions(QWidget* parent, MinecraftInstance* instance);
// The same page for a given meminfo text.
void memorySuggestions(QWidget* parent, MinecraftInstance* instance, const QString& meminfo);

class ToolDialog;
// The pages unopened, for the entries above and the screenshot tour.
ToolDialog* buildRamDashboard(QWidget* parent);
ToolDialog* buildMemorySuggestions(QWidget* parent, MinecraftInstance* instance, const QString& meminfo);

}  // namespace Quorvale::Studio
