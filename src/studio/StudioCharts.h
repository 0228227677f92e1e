#pragma once

// Tool 20, benchmark comparison charts.

#include <QString>

#include <memory>

class MinecraftInstance;
class QWidget;

namespace Quorvale::Studio {

struct StudioContext;

class ToolDialog;

// The chart page of the instance's saved captures, opened without waiting.
void benchmarkChart(const StudioContext& services, QWidget* parent, MinecraftInstance* instance);

// The same page, built but not shown; its bars come once the captures have
// been read on a worker.
std::unique_ptr<ToolDialog> makeBenchmarkPage(const StudioContext& services, QWidget* parent, MinecraftInstance* instance);

}  // namespace Quorvale::Studio
