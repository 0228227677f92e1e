#pragma once

#include "meta/Version.h"

#include <QMap>

#include <utility>

// A pack format: (major, minor); a plain "pack_format" N is (N, 0).
using PackFormatKey = std::pair<int, int>;
// Each known format with the first and the last game version that use it.
using PackFormatTable = QMap<PackFormatKey, std::pair<Version, Version>>;

// The formats of data packs and of resource packs (numbered independently).
// Both tables are built once and then only read; copies share their data.
PackFormatTable dataPackFormatTable();
PackFormatTable resourcePackFormatTable();

// The versions of exactly that format (no nearest match, no fallback from a
// minor revision to its major); two empty versions when the table does not
// list it or the major is 0.
std::pair<Version, Version> versionRangeForFormat(const PackFormatKey& key, const PackFormatTable& table);
