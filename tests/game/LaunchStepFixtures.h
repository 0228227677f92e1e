#pragma once

// Set-up shared by the tests of single launch steps: a temporary folder with
// global settings and one instance over an empty component list, and the
// launch log read back as text.

#include "game/GameFixtures.h"

#include "game/launch/LaunchTask.h"
#include "game/launch/LogModel.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace game_fixtures {

// The launch log's lines as the console shows them.
inline QStringList logLines(LaunchTask* task)
{
    QStringList out;
    auto model = task->getLogModel();
    for (int r = 0; r < model->rowCount(); ++r)
        out << model->data(model->index(r), Qt::DisplayRole).toString();
    return out;
}

// A temporary folder holding "global.cfg" and the instance "inst".
struct InstanceWorld {
    QTemporaryDir dir;
    std::unique_ptr<INISettingsObject> global = makeGlobalSettings(dir.path() + "/global.cfg");
    std::unique_ptr<MinecraftInstance> instance = makeInstance(global.get(), makeInstanceFolder(dir.path(), "inst", componentFile({})));
};

}  // namespace game_fixtures
