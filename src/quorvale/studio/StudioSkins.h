#pragma once

// Tools 41 to 44: the skin studio.

#include <QString>

class MinecraftInstance;
class QWidget;

namespace Quorvale::Studio {

// The skin page for catalogue id tool.
void skinStudio(QWidget* parent, int tool);

}  // namespace Quorvale::Studio
