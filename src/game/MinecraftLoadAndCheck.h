#pragma once

#include "tasks/Task.h"
#include "meta/NetMode.h"

class MinecraftInstance;

// Reloads an instance's component list, holds it to the launch pin and
// follows the resolution that the reload started, ending as it ends.
class MinecraftLoadAndCheck : public Task {
    Q_OBJECT
public:
    MinecraftLoadAndCheck(MinecraftInstance* instance, Net::Mode netmode);

    bool canAbort() const override;

public slots:
    bool abort() override;

protected:
    void executeTask() override;

private:
    void checkResolved();

    MinecraftInstance* m_instance;
    Net::Mode m_netmode;
    Task::Ptr m_task;
};
