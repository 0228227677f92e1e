// The download job of the pack's files. A worker checks each file's place
// against the game folder and hands the checked files back in chunks; the
// job is made from one chunk while the worker checks the next.
#include "modpacks/flame/FlameCreationTask.h"

#include "core/WorkerPool.h"
#include "modpacks/PackPaths.h"
#include "net/ApiHeaderProxy.h"
#include "net/ChecksumValidator.h"
#include "net/Environment.h"
#include "net/NetJob.h"

#include <QDebug>
#include <QDir>
#include <QFuture>
#include <QFutureWatcher>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace {

// A resolved file to download, in the manifest's order.
struct PlannedFile {
    QString relative;  // below the game folder
    QString url;       // empty for a file the platform does not hand out
    QString hash;
    QString hashType;
    bool named = false;
};

// The places of the next files checked, in order. A refused file ends the
// checks; it is the one after the last place given.
struct CheckedChunk {
    QStringList destinations;
    bool refused = false;
};

void checkDestinations(QPromise<CheckedChunk>& promise, const QString& game, const QList<PlannedFile>& planned)
{
    constexpr qsizetype chunkSize = 500;
    QDir().mkpath(game);
    const Modpacks::PathsInside inside(game);
    // Nothing is written below the game folder until every file is checked.
    VRKZip::InsideCheck::FolderCache folders;
    CheckedChunk chunk;
    for (const PlannedFile& file : planned) {
        if (promise.isCanceled())
            return;
        const auto destination = file.named ? inside(file.relative, folders) : std::nullopt;
        if (!destination) {
            chunk.refused = true;
            break;
        }
        chunk.destinations << *destination;
        if (chunk.destinations.size() == chunkSize)
            promise.addResult(std::exchange(chunk, CheckedChunk{}));
    }
    if (chunk.refused || !chunk.destinations.isEmpty())
        promise.addResult(std::move(chunk));
}

void addDownload(NetJob& job, const PlannedFile& file, const QString& destination)
{
    auto download = Net::Request::makeFile(QUrl(file.url), destination);
    download->addHeaderProxy(new Net::ApiHeaderProxy());
    // Checked against the resolved record before it is placed.
    if (!file.hash.isEmpty()) {
        const auto algorithm = file.hashType == QLatin1String("md5") ? QCryptographicHash::Md5 : QCryptographicHash::Sha1;
        download->addValidator(new Net::ChecksumValidator(algorithm, file.hash));
    }
    job.addNetAction(download);
}

}  // namespace

void FlameCreationTask::setupDownloadJob()
{
    auto job = makeShared<NetJob>(tr("Mod Download Flame"), Net::Environment::get()->network());
    auto planned = std::make_shared<QList<PlannedFile>>();
    const QSet<QString> chosen(m_selectedOptionalFiles.cbegin(), m_selectedOptionalFiles.cend());
    for (const Flame::File& file : m_resolver->resolvedManifest().files) {
        QString relative = file.targetFolder + QLatin1Char('/') + file.version.fileName;
        if (!file.required && !chosen.contains(relative))
            relative += QStringLiteral(".disabled");
        planned->append({ relative, file.version.downloadUrl, file.version.hash, file.version.hashType,
                          !file.version.fileName.isEmpty() });
    }
    auto* watcher = new QFutureWatcher<CheckedChunk>(this);
    // The "Will download" lines of the checked files, written in order on a
    // worker beside the next checks: a line through the program's log takes
    // about as long as a file's check.
    auto logged = std::make_shared<QFuture<void>>(QtFuture::makeReadyFuture());
    // A task that has ended stops the checks.
    connect(this, &Task::finished, watcher, &QFutureWatcherBase::cancel);
    connect(watcher, &QFutureWatcherBase::resultsReadyAt, this,
            [this, watcher, job, planned, logged, next = qsizetype(0)](int begin, int end) mutable {
                if (!isRunning())
                    return;
                for (int index = begin; index < end; ++index) {
                    const CheckedChunk chunk = watcher->resultAt(index);
                    QList<std::pair<QString, QString>> lines;
                    lines.reserve(chunk.destinations.size());
                    for (const QString& destination : chunk.destinations) {
                        const PlannedFile& file = planned->at(next++);
                        if (file.url.isEmpty())
                            continue;
                        lines.append({ file.url, destination });
                        addDownload(*job, file, destination);
                    }
                    *logged = logged->then(workerPool(), [lines = std::move(lines)] {
                        for (const auto& [url, destination] : lines)
                            qDebug() << "Will download" << url << "to" << destination;
                    });
                    if (chunk.refused) {
                        emitFailed(downloadOutside(m_rootPath + QLatin1Char('/') + planned->at(next).relative));
                        return;
                    }
                }
            });
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, job, logged] {
        watcher->deleteLater();
        if (!isRunning())
            return;
        // The lines come before the job's own.
        auto* lines = new QFutureWatcher<void>(this);
        connect(lines, &QFutureWatcherBase::finished, this, [this, lines, job] {
            lines->deleteLater();
            if (isRunning())
                startFilesJob(job);
        });
        lines->setFuture(*logged);
    });
    watcher->setFuture(QtConcurrent::run(workerPool(), checkDestinations, gameFolder(), *planned));
}

void FlameCreationTask::startFilesJob(const shared_qobject_ptr<NetJob>& job)
{
    m_filesJob = job;
    connect(job.get(), &Task::succeeded, this, [this] {
        m_filesJob.reset();
        validateOtherResources();
    });
    connect(job.get(), &Task::failed, this, [this](const QString& reason) {
        m_filesJob.reset();
        emitFailed(reason);
    });
    // The job reports every step of every file; the text changes only with a file done.
    connect(job.get(), &Task::progress, this, [this, last = std::pair<qint64, qint64>{ -1, -1 }](qint64 current, qint64 total) mutable {
        if (last == std::pair{ current, total })
            return;
        last = { current, total };
        setDetails(tr("%1 out of %2 complete").arg(current).arg(total));
        setProgress(current, total);
    });
    connect(job.get(), &Task::stepProgress, this, &FlameCreationTask::propagateStepProgress);
    setStatus(tr("Downloading mods..."));
    job->start();
}
