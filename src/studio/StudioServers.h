#pragma once

// Tools 36 to 40: server groups, alerts, launch profiles, clipboard detection, quick join.

#include <QString>

class MinecraftInstance;
class QWidget;

namespace Quorvale::Studio {

struct StudioContext;

// The server page for catalogue id tool; instance may be null.
void serverBrowser(const StudioContext& services, QWidget* parent, MinecraftInstance* instance, int tool);

}  // namespace Quorvale::Studio
