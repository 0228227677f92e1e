#include "modpacks/PackRecordsTask.h"

#include "content/RecordWriter.h"
#include "core/RunOnWorker.h"
#include "core/WorkerPool.h"
#include "platforms/Packwiz.h"
#include "platforms/RecordIndex.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFutureWatcher>
#include <QSet>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <utility>

namespace {

using Entry = PackRecordsTask::Entry;
using Entries = PackRecordsTask::Entries;

// A run of consecutive entries written in order by one worker, against its
// own copy of the folder's index.
struct Lane {
    std::shared_ptr<const Entries> entries;
    qsizetype begin = 0;
    qsizetype end = 0;
    // A path, not a QDir: copies of one QDir share the state it fills lazily.
    QString folder;
    std::shared_ptr<const Packwiz::V1::RecordIndex> index;
    bool lockUpdate = false;
};

struct Prepared {
    // Set when the folder could not be made: nothing is written.
    QString folderError;
    QList<Lane> lanes;
};

// Whether no entry's record can meet another's: every project once, every
// slug safe and its file name (in any case) once, also against the name a
// slug taken by another project's record would get instead. Then the order
// in which the entries are written does not matter and lanes may write at
// once; else one lane writes them all in order, as each may depend on the
// records before it.
bool entriesIndependent(const Entries& entries)
{
    QSet<QString> projects;
    QSet<QString> names;
    QStringList fallbacks;
    projects.reserve(entries.size());
    names.reserve(entries.size());
    fallbacks.reserve(entries.size());
    for (const auto& held : entries) {
        const Entry& entry = *held;
        const QString slug = entry.project.slug;
        if (slug.isEmpty() || !Packwiz::V1::isSafeSlug(slug))
            return false;
        const QString project = entry.project.projectId.toString();
        if (project.isEmpty() || projects.contains(project))
            return false;
        projects.insert(project);
        const QString name = Packwiz::V1::indexFileName(slug).toLower();
        if (names.contains(name))
            return false;
        names.insert(name);
        fallbacks << Packwiz::V1::indexFileName(slug + QLatin1Char('-') + ModPlatform::providerName(entry.project.provider))
                         .toLower();
    }
    for (const QString& fallback : std::as_const(fallbacks))
        if (names.contains(fallback))
            return false;
    return true;
}

// Blocking: a worker runs it. Makes the folder and reads its records once.
Prepared prepare(const QDir& folder, const std::shared_ptr<const Entries>& entries, bool lockUpdate)
{
    Prepared prepared;
    if (!RecordWriter(folder).makeFolder()) {
        prepared.folderError = QCoreApplication::translate("LocalResourceUpdateTask", "Unable to create index directory at %1!")
                                   .arg(folder.absolutePath());
        return prepared;
    }
    const auto index = std::make_shared<const Packwiz::V1::RecordIndex>(folder);
    // The file system takes creates in one folder from a few threads faster
    // than from one; a few lanes, each worth its start.
    constexpr qsizetype perLaneAtLeast = 256;
    const qsizetype count = entries->size();
    const qsizetype most = qBound(1, workerPool()->maxThreadCount(), 3);
    const qsizetype lanes = entriesIndependent(*entries) ? qBound<qsizetype>(1, count / perLaneAtLeast, most) : 1;
    // Each lane changes its own entries only.
    for (qsizetype lane = 0; lane < lanes; ++lane)
        prepared.lanes.append({ entries, count * lane / lanes, count * (lane + 1) / lanes, folder.path(), index, lockUpdate });
    return prepared;
}

// Blocking: a worker runs it. Why each record not written was not, in order.
QStringList writeLane(const Lane& lane)
{
    RecordWriter writer(QDir(lane.folder), std::make_shared<Packwiz::V1::RecordIndex>(*lane.index));
    QStringList failures;
    for (qsizetype i = lane.begin; i < lane.end; ++i) {
        Entry& entry = *lane.entries->at(i);
        // An earlier record of the project lends its slug to a version without one.
        if (entry.project.slug.isEmpty()) {
            const Packwiz::V1::Mod old = writer.earlier(entry.project.projectId);
            if (old.isValid())
                entry.project.slug = old.slug;
        }
        if (auto written = writer.write(entry.project, entry.version, lane.lockUpdate); !written) {
            qCritical().noquote() << "Record not written:" << written.error();
            failures << written.error();
        }
    }
    return failures;
}

}  // namespace

PackRecordsTask::PackRecordsTask(const QString& name, QDir indexDir, Entries entries, bool lockUpdate)
    : m_indexDir(std::move(indexDir)), m_entries(std::make_shared<const Entries>(std::move(entries))), m_lockUpdate(lockUpdate)
{
    setObjectName(name);
}

void PackRecordsTask::executeTask()
{
    const qint64 total = m_entries->size();
    setProgress(0, total);
    // The entries go with the work and are freed on a worker.
    runOnWorker(
        this,
        [dir = m_indexDir, entries = std::exchange(m_entries, std::make_shared<const Entries>()), lock = m_lockUpdate] {
            return prepare(dir, entries, lock);
        },
        [this, total](Prepared prepared) {
            if (!prepared.folderError.isEmpty()) {
                emitFailed(prepared.folderError);
                return;
            }
            auto* watcher = new QFutureWatcher<QStringList>(this);
            connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, total] {
                watcher->deleteLater();
                if (!isRunning())
                    return;
                QStringList failures;
                for (const QStringList& lane : watcher->future().results())
                    failures << lane;
                setProgress(total, total);
                if (failures.isEmpty()) {
                    emitSucceeded();
                    return;
                }
                // As a container of one task per record put it.
                if (failures.size() == 1)
                    emitFailed(failures.first());
                else
                    emitFailed(QCoreApplication::translate("ConcurrentTask", "Multiple subtasks failed\n%1")
                                   .arg(failures.join(QLatin1Char('\n'))));
            });
            watcher->setFuture(QtConcurrent::mapped(workerPool(), std::move(prepared.lanes), writeLane));
        });
}
