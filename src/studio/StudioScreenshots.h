#pragma once

// Tools 34 and 35: screenshot gallery and privacy editor.

#include <QString>

class MinecraftInstance;
class QImage;
class QWidget;

namespace Quorvale::Studio {

struct StudioContext;

void gallery(const StudioContext& services, QWidget* parent, MinecraftInstance* instance);
void privacyEditor(const StudioContext& services, QWidget* parent, MinecraftInstance* instance);

class ToolDialog;
// The pages unopened, for the entries above and the screenshot tour.
ToolDialog* buildGallery(const StudioContext& services, QWidget* parent, MinecraftInstance* instance);
ToolDialog* buildPrivacyEditor(const StudioContext& services, QWidget* parent, const QString& file, const QImage& image);

}  // namespace Quorvale::Studio
