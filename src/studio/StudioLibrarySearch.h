#pragma once

// Tools 21 and 22: instance search, tags and favourites.

#include <QString>

class MinecraftInstance;
class QWidget;

namespace Quorvale::Studio {

// Tool 21 (favouritesOnly false) and tool 22.
void library(QWidget* parent, bool favouritesOnly);

}  // namespace Quorvale::Studio
