#include "core/archives/ExtractZipTask.h"

#include "core/AtomicSave.h"
#include "core/FileSystem.h"
#include "core/StringUtils.h"
#include "core/archives/ArchiveReader.h"
#include "core/archives/ArchiveExtraction.h"
#include "core/WorkerPool.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QThreadPool>
#include <QUrl>
#include <QtConcurrent>

#include <functional>
#include <optional>

namespace VRKZip {

struct ExtractZipTask::Job {
    Job(QString input, QDir outputDir, QString subdirectory)
        : input(std::move(input)), outputDir(std::move(outputDir)), subdirectory(std::move(subdirectory))
    {}

    // Runs call on the task's thread, in the order sent, while the task
    // exists. Posting holds the lock, so nothing is posted to a task whose
    // destructor has begun, and what was posted before dies with it.
    void report(std::function<void(ExtractZipTask&)> call)
    {
        QMutexLocker locker(&lock);
        if (!owner)
            return;
        QMetaObject::invokeMethod(owner, [task = owner, call = std::move(call)] { call(*task); },
                                  Qt::QueuedConnection);
    }

    ArchiveReader input;
    const QDir outputDir;
    const QString subdirectory;
    bool refuseOddNames = false;
    // The worker's own outcome: a cancel drops the future's result even when
    // it came after the last entry was written.
    std::optional<Result> outcome;
    bool stoppedByCancel = false;

    QMutex lock;
    ExtractZipTask* owner = nullptr;
};

ExtractZipTask::ExtractZipTask(QString input, QDir outputDir, QString subdirectory)
    : Task(true), m_job(std::make_shared<Job>(std::move(input), std::move(outputDir), std::move(subdirectory)))
{
    m_job->owner = this;
    connect(&m_zipWatcher, &QFutureWatcherBase::finished, this, &ExtractZipTask::finish);
}

void ExtractZipTask::setRefuseOddNames(bool refuse)
{
    m_job->refuseOddNames = refuse;
}

qint64 ExtractZipTask::inflatedBound(qint64 archiveSize)
{
    return qMax(minInflatedBound, archiveSize * maxInflationRatio);
}

namespace {

// The refusal of an archive that unpacks past its bound, naming the entry
// that passes it.
QString pastTheBound(const QString& archivePath, const QString& entry, qint64 bound)
{
    return ExtractZipTask::tr("The archive %1 would unpack to more than %2 by its entry %3, far more than an archive of its "
                              "size holds; it is not extracted.")
        .arg(escapeControlCharacters(QFileInfo(archivePath).fileName()), humanReadableFileSize(double(bound)),
             escapeControlCharacters(entry));
}

// The inflated sizes a zip's central directory declares, by entry name; empty
// for anything that is not a plain zip (zip64 sizes are left to libarchive).
QHash<QString, qint64> zipDirectorySizes(const QString& path)
{
    QHash<QString, qint64> sizes;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 22)
        return sizes;
    const qint64 tailSize = qMin<qint64>(file.size(), 22 + 0xffff);
    file.seek(file.size() - tailSize);
    const QByteArray tail = file.read(tailSize);
    const qsizetype end = tail.lastIndexOf(QByteArrayLiteral("PK\x05\x06"));
    if (end < 0 || end + 22 > tail.size())
        return sizes;
    const auto u16 = [](const QByteArray& b, qsizetype at) { return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8; };
    const auto u32 = [&u16](const QByteArray& b, qsizetype at) { return u16(b, at) | u16(b, at + 2) << 16; };
    const quint32 directorySize = u32(tail, end + 12);
    const quint32 directoryOffset = u32(tail, end + 16);
    if (directoryOffset == 0xffffffffu || directorySize == 0xffffffffu || directorySize > (64u << 20))
        return sizes;
    if (!file.seek(directoryOffset))
        return sizes;
    const QByteArray directory = file.read(directorySize);
    qsizetype at = 0;
    while (at + 46 <= directory.size() && directory.mid(at, 4) == QByteArrayLiteral("PK\x01\x02")) {
        const quint32 size = u32(directory, at + 24);
        const qsizetype nameLength = u16(directory, at + 28);
        const qsizetype next = at + 46 + nameLength + u16(directory, at + 30) + u16(directory, at + 32);
        if (next > directory.size())
            break;
        if (size != 0xffffffffu)
            sizes.insert(QString::fromUtf8(directory.mid(at + 46, nameLength)), size);
        at = next;
    }
    return sizes;
}

}  // namespace

ExtractZipTask::~ExtractZipTask()
{
    {
        QMutexLocker locker(&m_job->lock);
        m_job->owner = nullptr;
    }
    m_zipFuture.cancel();
}

void ExtractZipTask::executeTask()
{
    m_job->outcome.reset();
    m_job->stoppedByCancel = false;
    m_zipFuture = QtConcurrent::run(workerPool(), [job = m_job](QPromise<Result>& promise) {
        job->outcome = extractZip(*job, promise);
        promise.addResult(*job->outcome);
    });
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

// Reads the headers only: refuses odd names, sizes the directory and the
// entry disagree on, and a total past the bound; counts the files.
ExtractZipTask::Result ExtractZipTask::checkEntries(Job& job, QPromise<Result>& promise, const QString& target, qint64 bound,
                                                    qint64& fileCount)
{
    qint64 declaredTotal = 0;
    QString refusal;
    // A zip's directory and an entry's own header must tell one size: the
    // bounds are judged by it, and libarchive inflates by the header.
    const QHash<QString, qint64> directorySizes = zipDirectorySizes(job.input.archivePath());
    const auto listed = job.input.walkEntries([&](ArchiveReader::File* file) -> std::expected<bool, QString> {
        if (promise.isCanceled())
            return true;
        const QString name = file->filename();
        if (job.refuseOddNames && (name.startsWith(QLatin1Char('/')) || holdsControlCharacters(name))) {
            refusal = tr("Extracting %1 was cancelled, because it was effectively outside of the target path %2")
                          .arg(escapeControlCharacters(name), target);
            return true;
        }
        if (file->isFile()) {
            const auto listedSize = directorySizes.constFind(name);
            if (listedSize != directorySizes.cend() && file->sizeDeclared() && *listedSize != file->size()) {
                refusal = tr("The archive is damaged: its directory declares %1 bytes for %2, which inflates to %3")
                              .arg(*listedSize)
                              .arg(escapeControlCharacters(name))
                              .arg(file->size());
                return true;
            }
            ++fileCount;
            if (file->sizeDeclared() && file->size() > 0)
                declaredTotal += file->size();
            else if (listedSize != directorySizes.cend())
                declaredTotal += *listedSize;
        }
        if (declaredTotal > bound) {
            refusal = pastTheBound(job.input.archivePath(), name, bound);
            return true;
        }
        return false;
    });
    if (!listed)
        return std::unexpected(listed.error());
    if (promise.isCanceled()) {
        job.stoppedByCancel = true;
        return std::unexpected(QStringLiteral("Cancelled"));
    }
    if (!refusal.isEmpty())
        return std::unexpected(refusal);
    return {};
}

ExtractZipTask::Result ExtractZipTask::extractZip(Job& job, QPromise<Result>& promise)
{
    const QString target = job.outputDir.absolutePath();
    const QUrl targetUrl = QUrl::fromLocalFile(target);
    const QString diskRoot = resolvedPath(target);

    qDebug() << "Extracting subdir" << job.subdirectory << "from" << job.input.archivePath() << "to" << target;
    // The headers are read first: the names and the declared sizes are judged
    // before anything is written.
    const qint64 bound = inflatedBound(QFileInfo(job.input.archivePath()).size());
    qint64 fileCount = 0;
    if (auto checked = checkEntries(job, promise, target, bound, fileCount); !checked)
        return checked;

    // Reports reach the task on its own thread, in the order sent.
    if (fileCount == 0) {
        job.report([](ExtractZipTask& task) { task.logWarning(tr("Extracting empty archives seems odd...")); });
        return {};
    }

    job.report([](ExtractZipTask& task) { task.setStatus(QStringLiteral("Extracting files...")); });
    const qint64 total = fileCount;
    job.report([total](ExtractZipTask& task) { task.setProgress(0, total); });

    ExtractedPaths paths;
    Result result;
    // Entries that declare no size, or lie about it, are held to the bound as
    // they inflate.
    qint64 inflated = 0;
    const auto withinBound = [&inflated, bound](qint64 bytes) {
        inflated += bytes;
        return inflated <= bound;
    };
    runWithOwnWorkingFolder([&](bool canMove) {
        // A cancel also stops a large entry between its data blocks.
        EntryWriter entries(diskRoot, job.subdirectory, canMove, paths, [&promise] { return promise.isCanceled(); },
                            withinBound);
        qint64 visited = 0;
        QElapsedTimer sinceReport;
        sinceReport.start();
        result = job.input.parse([&](ArchiveReader::File* file) -> Result {
            if (promise.isCanceled()) {
                job.stoppedByCancel = true;
                return std::unexpected(QStringLiteral("Cancelled"));
            }
            const qint64 current = ++visited;
            // Reports at most every 20 ms (and for the first and last entry):
            // one per entry of a large pack would flood the task's thread.
            const bool report = current == 1 || current == total || sinceReport.elapsed() >= 20;
            if (report) {
                sinceReport.start();
                job.report([current, total](ExtractZipTask& task) { task.setProgress(current, total); });
            }

            const QString name = file->filename();
            if (!isBelowFolder(name, job.subdirectory))
                return file->skip();

            QString relative = QDir::fromNativeSeparators(name.mid(job.subdirectory.size()));
            const QString originalRelative = relative;
            if (report)
                job.report([shown = escapeControlCharacters(relative)](ExtractZipTask& task) {
                    task.setStatus(QStringLiteral("Unpacking: ") + shown);
                });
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
                        .arg(escapeControlCharacters(relative), target));

            const QString diskFile = pathOnDisk(diskRoot, target, targetFile);
            if (auto written = entries.write(file, targetFile, diskFile, QFileInfo(diskFile).path(), true); !written) {
                if (promise.isCanceled()) {
                    job.stoppedByCancel = true;
                    return std::unexpected(QStringLiteral("Cancelled"));
                }
                // An entry without a declared size is held to the bound as it inflates.
                if (inflated > bound)
                    return std::unexpected(pastTheBound(job.input.archivePath(), name, bound));
                // A full disk is told as it stands, the file named in it.
                if (FS::saysDiskFull(written.error()))
                    return std::unexpected(written.error());
                return std::unexpected(tr("Failed to extract file %1 to %2: %3")
                                           .arg(escapeControlCharacters(originalRelative), escapeControlCharacters(targetFile),
                                                escapeControlCharacters(written.error())));
            }
            qCDebug(archiveEntriesLogC) << "Extracted file" << relative << "to" << targetFile;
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
    if (!m_job->outcome || m_job->stoppedByCancel) {
        emitAborted();
        return;
    }
    if (!*m_job->outcome) {
        emitFailed(m_job->outcome->error());
        return;
    }
    emitSucceeded();
}

}  // namespace VRKZip
