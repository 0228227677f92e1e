#pragma once

#include <QList>

class MinecraftInstance;

namespace Quorvale::Studio {

// Every game instance of the program's instance list, in list order; empty
// without an instance list.
QList<MinecraftInstance*> allInstances();

}  // namespace Quorvale::Studio
