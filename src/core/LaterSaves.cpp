/*
 * Queues saves per path and runs them on the worker pool, with two slots for each path: the save
 * being written and the one waiting. ask() fills the waiting slot and starts drain() when the path
 * has no entry yet; drain() moves waiting to running, writes with the lock released, and repeats
 * until nothing waits, then removes the entry. An entry in the table therefore means that a worker
 * has the path or is about to take it. The callers' answers travel with the job and are given
 * after the lock is released.
 */
#include "core/LaterSaves.h"

#include "core/AnsweredPromise.h"
#include "core/AtomicSave.h"
#include "core/SavingPaths.h"
#include "core/UnsavedFiles.h"
#include "core/WorkerPool.h"

#include <QDebug>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QThreadPool>

#include <memory>
#include <utility>
#include <vector>

namespace {

using Answer = std::shared_ptr<QPromise<bool>>;

struct Job {
    FS::LaterWrite write;
    std::optional<QByteArray> content;
    std::vector<Answer> answers;
};

// A path with a save under way (running) and at most one waiting behind it.
struct PathSaves {
    std::optional<Job> running;
    std::optional<Job> waiting;
};

struct LaterSaves {
    QMutex lock;
    QHash<QString, PathSaves> paths;  // under lock; a path leaves once its last save ended
    QSet<QString> failed;  // under lock: the paths whose latest save failed
    std::function<void(const QString&)> hook;  // under lock
};

LaterSaves& laterSaves()
{
    static LaterSaves saves;
    return saves;
}

void answer(const std::vector<Answer>& answers, bool saved)
{
    for (const Answer& promise : answers) {
        promise->addResult(saved);
        promise->finish();
    }
}

// The path's saves one after another, until none waits.
void drain(const QString& path)
{
    LaterSaves& saves = laterSaves();
    for (;;) {
        FS::LaterWrite write;
        std::function<void(const QString&)> hook;
        {
            QMutexLocker locker(&saves.lock);
            PathSaves& state = saves.paths[path];
            // The exchange empties the waiting slot. A plain move would leave the optional
            // engaged, and the next round would run a moved-from job.
            state.running = std::exchange(state.waiting, std::nullopt);
            if (!state.running) {
                // The check and the removal share one lock, so ask() either finds the entry and
                // leaves its job to this loop, or finds none and starts a new worker.
                saves.paths.remove(path);
                return;
            }
            // Copied, not moved out: the job stays in the table during the write, where
            // pendingContent() reads its bytes and whenSaved() adds answers.
            write = state.running->write;
            hook = saves.hook;
        }
        if (hook)
            hook(path);
        // Sweeps of temporary files leave this save's alone.
        SavingPaths::addSavingPath(path);
        const auto result = write();
        SavingPaths::removeSavingPath(path);
        UnsavedFiles::tell(path, result);
        const bool saved = result.has_value();
        std::vector<Answer> answers;
        {
            QMutexLocker locker(&saves.lock);
            // Looked up again because other paths may have been inserted while the lock was free,
            // and a QHash that grows invalidates references.
            PathSaves& state = saves.paths[path];
            // Taken after the write, so answers that whenSaved() added meanwhile are included.
            answers = std::move(state.running->answers);
            state.running.reset();
            if (saved)
                saves.failed.remove(path);
            else
                saves.failed.insert(path);
        }
        answer(answers, saved);
    }
}

}  // namespace

namespace FS {

namespace {

void ask(const QString& path, LaterWrite write, std::optional<QByteArray> content, QObject* context,
         std::function<void(bool)> done)
{
    Answer promise = answeredPromise(context, std::move(done));
    LaterSaves& saves = laterSaves();
    {
        QMutexLocker locker(&saves.lock);
        // Must be read before the next line, where operator[] creates the entry.
        const bool idle = !saves.paths.contains(path);
        PathSaves& state = saves.paths[path];
        std::vector<Answer> answers;
        // The replaced job's callers move to the new one. If A is being written and B, then C are
        // asked, B is dropped and the callers of both B and C get C's result.
        if (state.waiting)
            answers = std::move(state.waiting->answers);
        answers.push_back(std::move(promise));
        state.waiting = Job{ std::move(write), std::move(content), std::move(answers) };
        if (!idle)
            return;
    }
    workerPool()->start([path] { drain(path); });
}

}  // namespace

void saveLater(const QString& path, LaterWrite write, QObject* context, std::function<void(bool)> done)
{
    ask(path, std::move(write), std::nullopt, context, std::move(done));
}

void saveLater(const QString& path, LaterWrite write, QByteArray content, QObject* context,
               std::function<void(bool)> done)
{
    ask(path, std::move(write), std::move(content), context, std::move(done));
}

void saveFileLater(const QString& path, QByteArray data, QObject* context, std::function<void(bool)> done)
{
    auto write = [path, data]() -> std::expected<void, QString> {
        auto saved = FS::saveFile(path, data);
        if (!saved)
            qCritical().noquote() << saved.error();
        return saved;
    };
    ask(path, std::move(write), data, context, std::move(done));
}

bool savePending(const QString& path)
{
    LaterSaves& saves = laterSaves();
    QMutexLocker locker(&saves.lock);
    return saves.paths.contains(path);
}

std::optional<QByteArray> pendingContent(const QString& path)
{
    LaterSaves& saves = laterSaves();
    QMutexLocker locker(&saves.lock);
    const auto it = saves.paths.constFind(path);
    if (it == saves.paths.cend())
        return std::nullopt;
    // The waiting save is newer than the running one. Both slots can be empty for a moment,
    // between the end of a write and the next round of drain().
    const std::optional<Job>& latest = it->waiting ? it->waiting : it->running;
    return latest ? latest->content : std::nullopt;
}

void whenSaved(const QString& path, QObject* context, std::function<void(bool)> done)
{
    Answer promise = answeredPromise(context, std::move(done));
    LaterSaves& saves = laterSaves();
    bool saved = true;
    {
        QMutexLocker locker(&saves.lock);
        const auto it = saves.paths.find(path);
        if (it != saves.paths.end()) {
            std::optional<Job>& latest = it->waiting ? it->waiting : it->running;
            if (latest) {
                latest->answers.push_back(std::move(promise));
                return;
            }
        }
        saved = !saves.failed.contains(path);
    }
    answer({ promise }, saved);
}

void setLaterSaveHookForTests(std::function<void(const QString& path)> hook)
{
    LaterSaves& saves = laterSaves();
    QMutexLocker locker(&saves.lock);
    saves.hook = std::move(hook);
}

}  // namespace FS
