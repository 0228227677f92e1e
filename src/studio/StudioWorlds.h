#pragma once

// Tools 31, 32, 33 and 45: world manager, thumbnails, launch shortcuts and instance covers.

#include <QString>

class MinecraftInstance;
class QWidget;

namespace Quorvale::Studio {

struct StudioContext;

// Tool 31: raises the instance's window on its worlds page and returns at once.
void worldManager(const StudioContext& services, QWidget* parent, MinecraftInstance* instance);
void worldThumbnail(const StudioContext& services, QWidget* parent, MinecraftInstance* instance);
void worldShortcut(const StudioContext& services, QWidget* parent, MinecraftInstance* instance);
// Tool 45.
void instanceCover(const StudioContext& services, QWidget* parent, MinecraftInstance* instance);

}  // namespace Quorvale::Studio
