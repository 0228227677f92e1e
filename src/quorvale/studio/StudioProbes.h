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

}  // namespace Quorvale::Studio
