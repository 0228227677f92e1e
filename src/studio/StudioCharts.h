#pragma once

// Tool 20, benchmark comparison charts.

#include <QString>

#include <memory>

class MinecraftInstance;
class QWidget;

namespace Quorvale::Studio {

class ToolDialog;

// The chart page of the instance's saved captures, run modally.
void benchmarkChart(QWidget* parent, MinecraftInstance* instance);

// The same page, built but not shown.
std::unique_ptr<ToolDialog> makeBenchmarkPage(QWidget* parent, MinecraftInstance* instance);

}  // namespace Quorvale::Studio
