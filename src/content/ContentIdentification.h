#pragma once

#include "platforms/ModPlatform.h"

#include <QFileInfo>

// What kind of content one file is, by the parsers' own checks in this order:
// mod, resource pack, texture pack, world save, shader pack. Folders and
// missing files are Unknown.
ModPlatform::ResourceType identifyContentFile(const QFileInfo& file);
