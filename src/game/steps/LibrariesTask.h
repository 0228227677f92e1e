#pragma once

#include "tasks/Task.h"
#include "net/NetJob.h"

class MinecraftInstance;

// Brings every library file of the resolved launch profile into the download
// cache, and checks that libraries marked "local" are in the instance.
class LibrariesTask : public Task {
    Q_OBJECT
public:
    explicit LibrariesTask(MinecraftInstance* instance) : Task(true), m_instance(instance) {}

    bool canAbort() const override { return true; }

public slots:
    bool abort() override;

private slots:
    void jarlibFailed(QString reason);

protected:
    void executeTask() override;

private:
    MinecraftInstance* m_instance;
    NetJob::Ptr m_job;
};
