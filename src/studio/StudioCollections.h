#pragma once

// Tool 9, mod collections.

#include <QString>

class MinecraftInstance;
class QWidget;

namespace Quorvale::Studio {

class ToolDialog;

void modCollection(QWidget* parent, MinecraftInstance* instance);

// The page built but not shown; the caller owns it.
ToolDialog* makeModCollectionPage(QWidget* parent, MinecraftInstance* instance);

}  // namespace Quorvale::Studio
