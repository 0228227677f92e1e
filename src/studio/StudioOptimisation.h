#pragma once

// Tools 11, 17 and 18: optimisation checklist, shader warnings, preset comparison.

#include <QString>

class MinecraftInstance;
class QWidget;

namespace Quorvale::Studio {

void checklist(QWidget* parent, MinecraftInstance* instance);
void shaderWarnings(QWidget* parent, MinecraftInstance* instance);
void presetComparison(QWidget* parent, MinecraftInstance* instance);

class ToolDialog;
// The comparison page unopened, for the entry above and the screenshot tour.
ToolDialog* buildPresetComparison(QWidget* parent);

}  // namespace Quorvale::Studio
