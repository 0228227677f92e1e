#pragma once

// Tools 11, 17 and 18: optimisation checklist, shader warnings, preset comparison.

#include <QString>

class MinecraftInstance;
class QWidget;

namespace Quorvale::Studio {

void checklist(QWidget* parent, MinecraftInstance* instance);
void shaderWarnings(QWidget* parent, MinecraftInstance* instance);
void presetComparison(QWidget* parent, MinecraftInstance* instance);

}  // namespace Quorvale::Studio
