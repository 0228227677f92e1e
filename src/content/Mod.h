#pragma once

#include "content/Resource.h"

// A mod file or folder of an instance's content folders.
class Mod : public Resource {
public:
    Mod() = default;
    explicit Mod(const QFileInfo& file) : Resource(file) {}
};
