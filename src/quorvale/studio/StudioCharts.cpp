#include "quorvale/studio/StudioCharts.h"

// Opens nothing yet.

namespace Quorvale::Studio {

void benchmarkChart(QWidget*, MinecraftInstance*) {}

}  // namespace Quorvale::Studio
