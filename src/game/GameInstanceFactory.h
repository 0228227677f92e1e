#pragma once

#include "instances/InstanceList.h"

// What the instance list uses to build a game instance for every folder.
InstanceFactory gameInstanceFactory();
