#pragma once

#include <QString>

#include <functional>

class InstanceTask;

namespace Modpacks {

// The step of a pack update that clears the old version's files. When task
// overrides an instance, the files it scheduled go (inside gameRoot, on a
// worker, the task no longer abortable), then next runs; a file that could
// not be removed hands fail the reason instead. Without the override, next
// runs at once. Neither runs once the task has ended.
void replaceOldFiles(InstanceTask* task, const QString& gameRoot, std::function<void(const QString&)> fail,
                     std::function<void()> next);

}  // namespace Modpacks
