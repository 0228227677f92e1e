#pragma once

// Tools 41 to 44: the skin studio.

#include <QString>
#include <QStringList>

class MinecraftInstance;
class QWidget;

namespace Quorvale::Studio {

class StudioServices;
struct StudioContext;

// The skin page for catalogue id tool.
void skinStudio(const StudioContext& services, QWidget* parent, int tool);

class ToolDialog;
// The page unopened, for the entry above and the screenshot tour.
ToolDialog* buildSkinStudio(const StudioContext& services, QWidget* parent, int tool);

// The favourite skins' folder under the data folder, and its "*.png" names
// sorted ignoring case.
QString skinFavoritesFolder(StudioServices* studio);
QStringList skinFavoriteNames(const QString& folder);

}  // namespace Quorvale::Studio
