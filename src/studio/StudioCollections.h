#pragma once

// Tool 9, mod collections.

#include <QString>

class MinecraftInstance;
class QWidget;

namespace Quorvale::Studio {

struct StudioContext;

class ToolDialog;

void modCollection(const StudioContext& services, QWidget* parent, MinecraftInstance* instance);

// The page built but not shown; the caller owns it.
ToolDialog* makeModCollectionPage(const StudioContext& services, QWidget* parent, MinecraftInstance* instance);

}  // namespace Quorvale::Studio
