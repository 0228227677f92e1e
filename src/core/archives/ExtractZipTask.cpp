#include "core/archives/ExtractZipTask.h"

#include "core/FileSystem.h"
#include "core/archives/ArchiveExtraction.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThreadPool>
#include <QUrl>
#include <QtConcurrent>

namespace VRKZip {

ExtractZipTask::ExtractZipTask(QString input, QDir outputDir, QString subdirectory)
    : Task(true), m_input(std::move(input)), m_outputDir(std::move(outputDir)), m_subdirectory(std::move(subdirectory))
{}

void ExtractZipTask::executeTask()
{
    m_zipFuture = QtConcurrent::run(QThreadPool::globalInstance(),
                                    [this](QPromise<Result>& promise) {
                                        m_outcome = extractZip(promise);
                                        promise.addResult(*m_outcome);
                                    });
    connect(&m_zipWatcher, &QFutureWatcherBase::finished, this, &ExtractZipTask::finish);
    m_zipWatcher.setFuture(m_zipFuture);
}

bool ExtractZipTask::abort()
{
    if (m_zipFuture.isRunning()) {
        m_zipFuture.cancel();
        return true;
    }
    return false;
}

ExtractZipTask::Result ExtractZipTask::extractZip(QPromise<Result>& promise)
{
    const QString target = m_outputDir.absolutePath();
    const QUrl targetUrl = QUrl::fromLocalFile(target);
    const QString diskRoot = resolvedPath(target);

    qDebug() << "Extracting subdir" << m_subdirectory << "from" << m_input.archivePath() << "to" << target;
    if (auto listed = m_input.collectFiles(true); !listed)
        return std::unexpected(listed.error());

    // Reports reach the task on its own thread, in the order sent.
    if (m_input.getFiles().isEmpty()) {
        QMetaObject::invokeMethod(this, [this] { logWarning(tr("Extracting empty archives seems odd...")); },
                                  Qt::QueuedConnection);
        return {};
    }

    QMetaObject::invokeMethod(this, [this] { setStatus(QStringLiteral("Extracting files...")); }, Qt::QueuedConnection);
    const qint64 total = m_input.getFiles().size();
    QMetaObject::invokeMethod(this, [this, total] { setProgress(0, total); }, Qt::QueuedConnection);

    ExtractedPaths paths;
    Result result;
    runWithOwnWorkingFolder([&](bool canMove) {
        // A cancel also stops a large entry between its data blocks.
        EntryWriter entries(diskRoot, m_subdirectory, canMove, paths, [&promise] { return promise.isCanceled(); });
        qint64 visited = 0;
        QElapsedTimer sinceReport;
        sinceReport.start();
        result = m_input.parse([&](ArchiveReader::File* file) -> Result {
            if (promise.isCanceled()) {
                m_stoppedByCancel = true;
                return std::unexpected(QStringLiteral("Cancelled"));
            }
            const qint64 current = ++visited;
            // Reports at most every 20 ms (and for the first and last entry):
            // one per entry of a large pack would flood the task's thread.
            const bool report = current == 1 || current == total || sinceReport.elapsed() >= 20;
            if (report) {
                sinceReport.start();
                QMetaObject::invokeMethod(this, [this, current, total] { setProgress(current, total); },
                                          Qt::QueuedConnection);
            }

            const QString name = file->filename();
            if (!isBelowFolder(name, m_subdirectory))
                return file->skip();

            QString relative = QDir::fromNativeSeparators(name.mid(m_subdirectory.size()));
            const QString originalRelative = relative;
            if (report)
                QMetaObject::invokeMethod(
                    this, [this, relative] { setStatus(QStringLiteral("Unpacking: ") + relative); },
                    Qt::QueuedConnection);
            if (relative.startsWith(QLatin1Char('/')))
                relative.remove(0, 1);

            QString folderPart;
            if (relative.contains(QLatin1Char('/')) && !relative.endsWith(QLatin1Char('/'))) {
                folderPart = relative.section(QLatin1Char('/'), 0, -2) + QLatin1Char('/');
                relative = relative.section(QLatin1Char('/'), -1);
            }
            QString targetFile;
            if (relative.isEmpty()) {
                targetFile = target + QLatin1Char('/');
            } else {
                targetFile = FS::combinePath(targetUrl.toLocalFile(), folderPart, relative);
                if (relative.endsWith(QLatin1Char('/')) && !targetFile.endsWith(QLatin1Char('/')))
                    targetFile += QLatin1Char('/');
            }

            if (!isParentPath(targetUrl.toLocalFile(), targetFile))
                return std::unexpected(
                    tr("Extracting %1 was cancelled, because it was effectively outside of the target path %2")
                        .arg(relative, target));

            const QString diskFile = pathOnDisk(diskRoot, target, targetFile);
            if (auto written = entries.write(file, targetFile, diskFile, QFileInfo(diskFile).path(), true); !written) {
                if (promise.isCanceled()) {
                    m_stoppedByCancel = true;
                    return std::unexpected(QStringLiteral("Cancelled"));
                }
                return std::unexpected(
                    tr("Failed to extract file %1 to %2: %3").arg(originalRelative, targetFile, written.error()));
            }
            qDebug() << "Extracted file" << relative << "to" << targetFile;
            return {};
        });
    });
    return finishExtraction(result, target, paths);
}

void ExtractZipTask::finish()
{
    // What the worker did decides, not whether a cancel came: one that came
    // after the last entry left every file in place. A worker that never
    // started (cancelled first) wrote nothing.
    if (!m_outcome || m_stoppedByCancel) {
        emitAborted();
        return;
    }
    if (!*m_outcome) {
        emitFailed(m_outcome->error());
        return;
    }
    emitSucceeded();
}

}  // namespace VRKZip
