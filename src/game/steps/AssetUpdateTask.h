#pragma once

#include "tasks/Task.h"
#include "game/steps/AssetIndex.h"
#include "net/NetJob.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QList>

#include <memory>

class MinecraftInstance;

// Downloads the launch profile's asset index into the cache, reads it and
// downloads the objects the store lacks. Reading the index and looking for its
// objects run on a worker; the downloads are queued a slice per event-loop
// turn, so the thread that runs the task keeps its loop.
class AssetUpdateTask : public Task {
    Q_OBJECT
public:
    explicit AssetUpdateTask(MinecraftInstance* instance);
    ~AssetUpdateTask() override;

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
    // What the worker found: whether the index read, and the objects to fetch.
    struct Check {
        bool indexRead = false;
        QList<AssetEntry> missing;
    };

    void follow(const NetJob::Ptr& job);
    void objectsChecked();
    void queueDownloads();

    MinecraftInstance* m_instance;
    NetJob::Ptr m_job;
    QFuture<void> m_future;
    QFutureWatcher<void> m_watcher;
    std::shared_ptr<Check> m_check;
    // Between the index download and the objects' job: the worker's look, then the queueing.
    bool m_preparing = false;
    bool m_abortRequested = false;
    NetJob::Ptr m_objects;
    QList<AssetEntry> m_pending;
    qsizetype m_queued = 0;
    QString m_baseUrl;
};
