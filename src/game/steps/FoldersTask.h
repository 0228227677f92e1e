#pragma once

#include "tasks/Task.h"

class MinecraftInstance;

// Makes sure the instance's game folder exists.
class FoldersTask : public Task {
    Q_OBJECT
public:
    explicit FoldersTask(MinecraftInstance* instance) : Task(true), m_instance(instance) {}

protected:
    void executeTask() override;

private:
    MinecraftInstance* m_instance;
};
