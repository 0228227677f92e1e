#pragma once

// The styled menu lives with the appearance, below the widgets that use it.
#include "appearance/VeskMenu.h"
