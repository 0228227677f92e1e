#pragma once

// Tools 47, 48 and 49: navigation menu, accessibility and notification controls.

#include <QString>

class MinecraftInstance;
class QWidget;

namespace Quorvale::Studio {

void sidebar(QWidget* parent);
void accessibilitySettings(QWidget* parent);
void notificationControls(QWidget* parent);

}  // namespace Quorvale::Studio
