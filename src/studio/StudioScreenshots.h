#pragma once

// Tools 34 and 35: screenshot gallery and privacy editor.

#include <QString>

class MinecraftInstance;
class QImage;
class QWidget;

namespace Quorvale::Studio {

void gallery(QWidget* parent, MinecraftInstance* instance);
void privacyEditor(QWidget* parent, MinecraftInstance* instance);

class ToolDialog;
// The pages unopened, for the entries above and the screenshot tour.
ToolDialog* buildGallery(QWidget* parent, MinecraftInstance* instance);
ToolDialog* buildPrivacyEditor(QWidget* parent, const QString& file, const QImage& image);

}  // namespace Quorvale::Studio
