#pragma once

// Tools 34 and 35: screenshot gallery and privacy editor.

#include <QString>

class MinecraftInstance;
class QWidget;

namespace Quorvale::Studio {

void gallery(QWidget* parent, MinecraftInstance* instance);
void privacyEditor(QWidget* parent, MinecraftInstance* instance);

}  // namespace Quorvale::Studio
