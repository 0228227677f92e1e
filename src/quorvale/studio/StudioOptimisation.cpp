/*
 * Each of the three functions takes a null parent or instance alike, since it reads neither.
 */
#include "quorvale/studio/StudioOptimisation.h"

// Opens nothing yet.

namespace Quorvale::Studio {

void checklist(QWidget*, MinecraftInstance*) {}

void shaderWarnings(QWidget*, MinecraftInstance*) {}

void presetComparison(QWidget*, MinecraftInstance*) {}

}  // namespace Quorvale::Studio
