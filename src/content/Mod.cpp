#include "content/Mod.h"
