#pragma once

#include "tasks/Task.h"

#include <QDir>
#include <QFuture>
#include <QFutureWatcher>
#include <QPromise>
#include <QString>

#include <expected>
#include <memory>

namespace VRKZip {

// Unpacks one subfolder of an archive (all of it for an empty subfolder) into a
// folder on a pool thread. A run that stops early removes the files it wrote.
class ExtractZipTask : public Task {
    Q_OBJECT
public:
    ExtractZipTask(QString input, QDir outputDir, QString subdirectory = QString());
    // A running extraction is cancelled and left to its worker, which takes
    // back what it wrote, as an abort does; this never waits for it.
    ~ExtractZipTask() override;

    // Refuses, before anything is written, an archive with an entry whose
    // name is absolute or holds control characters, instead of placing it
    // below the target. For archives from outside (packs).
    void setRefuseOddNames(bool refuse);

    // No archive unpacks to more than this many bytes, nor to more than
    // maxInflationRatio times its own size once past it: no real archive
    // does, a zip bomb does.
    static constexpr qint64 minInflatedBound = qint64(512) << 20;
    static constexpr qint64 maxInflationRatio = 100;
    static qint64 inflatedBound(qint64 archiveSize);

public slots:
    bool abort() override;

protected:
    void executeTask() override;

private:
    using Result = std::expected<void, QString>;
    struct Job;
    static Result extractZip(Job& job, QPromise<Result>& promise);
    static Result checkEntries(Job& job, QPromise<Result>& promise, const QString& target, qint64 bound, qint64& fileCount);
    void finish();

    // What the worker reads and writes, shared with it: the worker never
    // reaches the task, which may be destroyed while it runs.
    std::shared_ptr<Job> m_job;
    QFuture<Result> m_zipFuture;
    QFutureWatcher<Result> m_zipWatcher;
};

}  // namespace VRKZip
