#pragma once

// Tool 20, benchmark comparison charts.

#include <QString>

class MinecraftInstance;
class QWidget;

namespace Quorvale::Studio {

void benchmarkChart(QWidget* parent, MinecraftInstance* instance);

}  // namespace Quorvale::Studio
