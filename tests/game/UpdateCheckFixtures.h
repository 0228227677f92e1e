#pragma once

// Set-up shared by the update check tests: items of the mods folder listed as
// installed with their platform metadata, the platform's API stand-in, and a
// check run to its end.

#include "content/Mod.h"
#include "content/Resource.h"
#include "tasks/Task.h"
#include "platforms/Packwiz.h"
#include "support/TestHttpServer.h"

#include <QFileInfo>
#include <QSignalSpy>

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

// The platform's API stand-in on its own loopback address; null when it cannot listen.
inline std::unique_ptr<TestHttpServer> startApiServer()
{
    auto api = std::make_unique<TestHttpServer>();
    if (!api->listen(QStringLiteral("127.0.0.2")))
        return {};
    return api;
}

// Starts the check and waits up to `ms` for it to end.
inline void runToEnd(Task* task, int ms)
{
    QSignalSpy finished(task, &Task::finished);
    task->start();
    if (finished.isEmpty())
        finished.wait(ms);
}

}  // namespace game_fixtures
