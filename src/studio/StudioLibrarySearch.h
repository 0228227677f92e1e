#pragma once

// Tools 21 and 22: instance search, tags and favourites.

#include <QString>

class MinecraftInstance;
class QWidget;

namespace Quorvale::Studio {

struct StudioContext;

// Tool 21 (favouritesOnly false) and tool 22.
void library(const StudioContext& services, QWidget* parent, bool favouritesOnly);

}  // namespace Quorvale::Studio
