#pragma once

#include "content/DataPack.h"

// A resource pack: read like a data pack (same pack.mcmeta and pack.png), but
// its formats are numbered apart from those of data packs.
class ResourcePack : public DataPack {
public:
    ResourcePack() = default;
    explicit ResourcePack(const QFileInfo& file) : DataPack(file) {}
    ~ResourcePack() override = default;

    PackFormatTable packFormatTable() const override { return resourcePackFormatTable(); }
};
