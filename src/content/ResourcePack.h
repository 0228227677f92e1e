#pragma once

#include "content/DataPack.h"

// A resource pack: read like a data pack (same pack.mcmeta and pack.png).
class ResourcePack : public DataPack {
public:
    ResourcePack() = default;
    explicit ResourcePack(const QFileInfo& file) : DataPack(file) {}
};
