#pragma once

// Tool 9, mod collections.

#include <QString>

class MinecraftInstance;
class QWidget;

namespace Quorvale::Studio {

void modCollection(QWidget* parent, MinecraftInstance* instance);

}  // namespace Quorvale::Studio
