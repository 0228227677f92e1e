/*
 * Writes metadata records on the worker pool, chaining each batch to the future of the one before
 * so that no two run at once. The queued closures share ownership of the State, so it outlives the
 * BackgroundRecords object while a batch is pending. Folder and lock setting are filled in before
 * the first batch; after that the atomic stop flag is what both threads touch.
 */
#include "modpacks/BackgroundRecords.h"

#include "content/RecordWriter.h"
#include "core/WorkerPool.h"
#include "platforms/RecordIndex.h"

#include <QDebug>
#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>

// What the batches share; only the worker writing a batch touches the writer.
struct BackgroundRecords::State {
    QDir folder;
    bool lockUpdate = false;
    std::atomic<bool> stopped = false;
    // Made by the first batch, on its worker: reading the folder's records is disk work too.
    std::unique_ptr<RecordWriter> writer;
    bool folderFailed = false;

    void writeBatch(const Batch& batch)
    {
        if (stopped)
            return;
        // Runs once: the writer is made even if the folder could not be, so later batches neither
        // retry nor log the failure again.
        if (!writer) {
            folderFailed = !makeFolder();
            writer = std::make_unique<RecordWriter>(folder, std::make_shared<Packwiz::V1::RecordIndex>(folder));
        }
        if (folderFailed)
            return;
        batch([this](const ModPlatform::IndexedPack& project, const ModPlatform::IndexedVersion& version) {
            if (stopped)
                return false;
            ModPlatform::IndexedPack pack = project;
            // A pack that comes without a slug keeps the one in its earlier record, which
            // rewriting would otherwise lose.
            if (const Packwiz::V1::Mod old = writer->earlier(pack.projectId); old.isValid() && pack.slug.isEmpty())
                pack.slug = old.slug;
            if (auto written = writer->write(pack, version, lockUpdate); !written)
                qWarning().noquote() << written.error();
            // A record that could not be written does not end the batch.
            return true;
        });
    }

    bool makeFolder()
    {
        if (RecordWriter(folder).makeFolder())
            return true;
        qWarning() << "Unable to create index directory at" << folder.absolutePath();
        return false;
    }
};

BackgroundRecords::BackgroundRecords(QObject* context, QDir indexFolder, bool lockUpdate)
    : m_context(context), m_state(std::make_shared<State>())
{
    m_state->folder = std::move(indexFolder);
    m_state->lockUpdate = lockUpdate;
}

BackgroundRecords::~BackgroundRecords()
{
    m_state->stopped = true;
}

void BackgroundRecords::write(Batch batch)
{
    if (m_state->stopped)
        return;
    auto work = [state = m_state, batch = std::move(batch)] { state->writeBatch(batch); };
    m_done = m_done.isValid() ? m_done.then(workerPool(), std::move(work)) : QtConcurrent::run(workerPool(), std::move(work));
}

void BackgroundRecords::whenDone(std::function<void()> then)
{
    auto* watcher = new QFutureWatcher<void>(m_context);
    // Connected before the future is set, so the signal cannot be missed.
    QObject::connect(watcher, &QFutureWatcherBase::finished, m_context, [watcher, then = std::move(then)] {
        watcher->deleteLater();
        then();
    });
    // A future that has finished (or none) still answers through the event loop.
    watcher->setFuture(m_done.isValid() ? m_done : QtFuture::makeReadyFuture());
}

void BackgroundRecords::stopThen(std::function<void()> then)
{
    // Queued batches still run, but return at once on seeing the flag, so the wait is short.
    m_state->stopped = true;
    whenDone(std::move(then));
}

bool BackgroundRecords::isRunning() const
{
    return m_done.isValid() && !m_done.isFinished();
}
