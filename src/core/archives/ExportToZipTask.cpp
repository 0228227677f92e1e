#include "core/archives/ExportToZipTask.h"

#include "core/FileSystem.h"
#include "core/archives/ArchiveReader.h"
#include "core/archives/ModdedJar.h"
#include "core/WorkerPool.h"

#include <QDebug>
#include <QThreadPool>
#include <QtConcurrent>

namespace VRKZip {

ExportToZipTask::ExportToZipTask(QString outputPath, QDir dir, QFileInfoList files, QString destinationPrefix,
                                 bool followSymlinks)
    : Task(true)
    , m_outputPath(std::move(outputPath))
    , m_output(m_outputPath)
    , m_dir(std::move(dir))
    , m_files(std::move(files))
    , m_destinationPrefix(std::move(destinationPrefix))
    , m_followSymlinks(followSymlinks)
{
    setAbortable(true);
}

void ExportToZipTask::executeTask()
{
    if (m_collect) {
        setStatus(tr("Searching for files..."));
        setProgress(0, 0);
    } else {
        setStatus(QStringLiteral("Adding files..."));
        setProgress(0, m_files.size());
    }
    m_build = QtConcurrent::run(workerPool(),
                                [this](QPromise<Result>& promise) { promise.addResult(exportZip(promise)); });
    connect(&m_buildWatcher, &QFutureWatcherBase::finished, this, &ExportToZipTask::finish);
    m_buildWatcher.setFuture(m_build);
}

bool ExportToZipTask::abort()
{
    if (m_build.isRunning()) {
        m_build.cancel();
        return true;
    }
    return false;
}

// Status and progress are stored on the task's own thread, in the order sent.
void ExportToZipTask::reportStatus(const QString& status)
{
    QMetaObject::invokeMethod(this, [this, status] { setStatus(status); }, Qt::QueuedConnection);
}

void ExportToZipTask::reportProgress(qint64 current, qint64 total)
{
    QMetaObject::invokeMethod(this, [this, current, total] { setProgress(current, total); }, Qt::QueuedConnection);
}

std::expected<void, QString> ExportToZipTask::addListedFile(const QFileInfo& file, const QString& relative)
{
    const QString entryName = m_destinationPrefix + relative;
    const QString root = m_dir.canonicalPath();
    const QString real = file.canonicalFilePath();

    // Links never carry content from outside the folder into the zip. A link
    // that stays inside is stored as a link, relative to where it sits.
    if (file.isSymLink() && !real.isEmpty()) {
        if (!isStrictlyInside(root, real)) {
            qWarning() << "Leaving out" << relative << "- it points outside" << m_dir.absolutePath();
            return {};
        }
        const QString linkFolder = QFileInfo(QDir(root).filePath(relative)).absolutePath();
        return m_output.addLink(entryName, QDir(linkFolder).relativeFilePath(real));
    }
    if (!real.isEmpty() && !isStrictlyInside(root, real)) {
        qWarning() << "Leaving out" << relative << "- it lies outside" << m_dir.absolutePath();
        return {};
    }

    QString source = file.absoluteFilePath();
    if (m_followSymlinks)
        source = file.isSymLink() ? file.symLinkTarget() : real;
    return m_output.addFile(source, entryName);
}

ExportToZipTask::Result ExportToZipTask::exportZip(QPromise<Result>& promise)
{
    if (!m_dir.exists())
        return std::unexpected(tr("Folder doesn't exist"));
    if (m_collect) {
        // A large instance takes a while to list: it is done here, where an
        // abort stops it, rather than on the thread that shows the progress.
        m_files.clear();
        const bool listed = collectFileListRecursively(m_dir.absolutePath(), QString(), &m_files, m_collectFilter,
                                                       [&promise] { return promise.isCanceled(); });
        if (promise.isCanceled())
            return {};
        if (!listed)
            return std::unexpected(tr("Could not search for files"));
        reportStatus(QStringLiteral("Adding files..."));
    }
    if (auto opened = m_output.open(); !opened)
        return std::unexpected(tr("Failed to open output file: %1").arg(opened.error()));

    // Whatever ends the work early closes the zip here, so that removing the
    // output afterwards is final.
    auto stop = [this](std::expected<void, QString> result) {
        if (auto closed = m_output.close(); !closed)
            qWarning() << "Discarding close failure:" << closed.error();
        return result;
    };

    for (auto it = m_extraFiles.cbegin(); it != m_extraFiles.cend(); ++it) {
        if (promise.isCanceled())
            return stop({});
        if (auto added = m_output.addFile(it.key(), it.value()); !added)
            return stop(std::unexpected(m_output.outputFailed() ? added.error()
                                                                 : tr("Could not add %1: %2").arg(it.key(), added.error())));
    }

    const qint64 total = m_files.size();
    qint64 done = 0;
    for (const QFileInfo& file : m_files) {
        if (promise.isCanceled())
            return stop({});
        const QString relative = m_dir.relativeFilePath(file.absoluteFilePath());
        reportStatus(QStringLiteral("Compressing: ") + relative);
        reportProgress(++done, total);
        if (m_excludeFiles.contains(relative))
            continue;
        // The zip that could not take the bytes is named, not the file they came from.
        if (auto added = addListedFile(file, relative); !added)
            return stop(std::unexpected(m_output.outputFailed()
                                            ? added.error()
                                            : tr("Could not read and compress %1: %2").arg(relative, added.error())));
    }

    if (auto closed = m_output.close(); !closed)
        return std::unexpected(m_output.outputFailed() ? closed.error()
                                                       : tr("Failed to close output file: %1").arg(closed.error()));
    return {};
}

void ExportToZipTask::finish()
{
    // Only a zip this task began goes: a file the player had at that path
    // stays as long as the export never opened it.
    const auto removeBegunOutput = [this] {
        if (m_output.outputOpened())
            FS::deletePath(m_outputPath);
    };
    if (m_build.isCanceled()) {
        removeBegunOutput();
        emitAborted();
        return;
    }
    const auto result = m_build.result();
    if (!result) {
        removeBegunOutput();
        emitFailed(result.error());
        return;
    }
    emitSucceeded();
}

}  // namespace VRKZip
