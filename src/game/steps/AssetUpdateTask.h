#pragma once

#include "core/tasks/Task.h"
#include "net/NetJob.h"

class MinecraftInstance;

// Downloads the launch profile's asset index into the cache, reads it and
// downloads the objects the store lacks.
class AssetUpdateTask : public Task {
    Q_OBJECT
public:
    explicit AssetUpdateTask(MinecraftInstance* instance) : Task(true), m_instance(instance) {}

    bool canAbort() const override { return true; }

public slots:
    bool abort() override;

private slots:
    void assetIndexFinished();
    void assetIndexFailed(QString reason);
    void assetsFailed(QString reason);

protected:
    void executeTask() override;

private:
    void follow(const NetJob::Ptr& job);

    MinecraftInstance* m_instance;
    NetJob::Ptr m_job;
};
