#pragma once

#include "core/archives/ArchiveReader.h"
#include "core/tasks/Task.h"

#include <QDir>
#include <QFuture>
#include <QFutureWatcher>
#include <QPromise>
#include <QString>

#include <expected>
#include <optional>

namespace VRKZip {

// Unpacks one subfolder of an archive (all of it for an empty subfolder) into a
// folder on a pool thread. A run that stops early removes the files it wrote.
class ExtractZipTask : public Task {
    Q_OBJECT
public:
    ExtractZipTask(QString input, QDir outputDir, QString subdirectory = QString());
    ~ExtractZipTask() override = default;

public slots:
    bool abort() override;

protected:
    void executeTask() override;

private:
    using Result = std::expected<void, QString>;
    Result extractZip(QPromise<Result>& promise);
    void finish();

    ArchiveReader m_input;
    QDir m_outputDir;
    QString m_subdirectory;
    // The worker's own outcome, kept here as well: a cancel drops the
    // future's result even when it came after the last entry was written.
    std::optional<Result> m_outcome;
    bool m_stoppedByCancel = false;
    QFuture<Result> m_zipFuture;
    QFutureWatcher<Result> m_zipWatcher;
};

}  // namespace VRKZip
