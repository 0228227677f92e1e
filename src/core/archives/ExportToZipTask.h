#pragma once

#include "core/archives/ArchiveWriter.h"
#include "tasks/Task.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfoList>
#include <QFuture>
#include <QFutureWatcher>
#include <QHash>
#include <QPromise>
#include <QString>
#include <QStringList>

#include <expected>
#include <functional>

namespace VRKZip {

// Packs files of a folder, after entries held in memory, into a new zip on a
// pool thread. A failed or aborted export leaves no file at the output path.
class ExportToZipTask : public Task {
    Q_OBJECT
public:
    ExportToZipTask(QString outputPath, QDir dir, QFileInfoList files, QString destinationPrefix = QString(),
                    bool followSymlinks = false);
    ~ExportToZipTask() override = default;

    // Written at the given name before the listed files; a second call replaces the bytes.
    void addGeneratedFile(const QString& name, const QByteArray& data) { m_extraFiles.insert(name, data); }
    // Paths relative to the folder that are counted but not written.
    void setSkippedFiles(const QStringList& files) { m_excludeFiles = files; }
    // Lists the folder on the worker before packing, in place of the files
    // given; the filter (called there, so it must hold its own copies) answers
    // true to leave a file out.
    void collectFilesFirst(std::function<bool(const QFileInfo&)> excludeFilter)
    {
        m_collect = true;
        m_collectFilter = std::move(excludeFilter);
    }

public slots:
    bool abort() override;

protected:
    void executeTask() override;

private:
    using Result = std::expected<void, QString>;
    Result exportZip(QPromise<Result>& promise);
    std::expected<void, QString> addListedFile(const QFileInfo& file, const QString& relative);
    void finish();
    void reportStatus(const QString& status);
    void reportProgress(qint64 current, qint64 total);

    QString m_outputPath;
    ArchiveWriter m_output;
    QDir m_dir;
    QFileInfoList m_files;
    QString m_destinationPrefix;
    bool m_followSymlinks;
    QStringList m_excludeFiles;
    QHash<QString, QByteArray> m_extraFiles;
    bool m_collect = false;
    std::function<bool(const QFileInfo&)> m_collectFilter;
    QFuture<Result> m_build;
    QFutureWatcher<Result> m_buildWatcher;
};

}  // namespace VRKZip
