#pragma once

// Items of the mods folder as the update checks see them: a file already
// written there, listed as installed with its platform metadata.

#include "content/Mod.h"
#include "content/Resource.h"
#include "platforms/Packwiz.h"

#include <QFileInfo>

#include <memory>
#include <vector>

namespace game_fixtures {

// A Mod, or a plain Resource, over the file at `path`; `items` keeps it alive.
inline Resource* addInstalledItem(std::vector<std::unique_ptr<Resource>>& items, const QString& path,
                                  std::shared_ptr<Packwiz::V1::Mod> metadata, bool isMod)
{
    std::unique_ptr<Resource> item = isMod ? std::unique_ptr<Resource>(std::make_unique<Mod>(QFileInfo(path)))
                                           : std::make_unique<Resource>(QFileInfo(path));
    item->setStatus(ResourceStatus::INSTALLED);
    item->setMetadata(std::move(metadata));
    items.push_back(std::move(item));
    return items.back().get();
}

}  // namespace game_fixtures
