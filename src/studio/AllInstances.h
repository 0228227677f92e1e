#pragma once

#include <QList>

class MinecraftInstance;

namespace Quorvale::Studio {

class StudioServices;

// Every game instance of the program's instance list, in list order; empty
// without an instance list.
QList<MinecraftInstance*> allInstances(StudioServices* studio);

}  // namespace Quorvale::Studio
