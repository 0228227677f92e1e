#pragma once

#include "platforms/ModPlatform.h"

#include <QDir>
#include <QFuture>

#include <functional>
#include <memory>

class QObject;

// Writes a pack's metadata records on a worker while the rest of its install
// goes on: thousands of small files, each a create and a rename, that would
// otherwise hold the task's thread after the downloads. Batches are written
// in the order given. The task that owns it waits for it before it ends, so
// nothing is written into a staging folder that is being removed.
class BackgroundRecords {
public:
    // Writes one record on the worker; false once the writer has been stopped.
    using Record = std::function<bool(const ModPlatform::IndexedPack&, const ModPlatform::IndexedVersion&)>;
    // Goes through its records on the worker, giving each to the Record, and
    // stops when that says so. It owns what it reads (a shared copy, not
    // copies of every record), and reads it only.
    using Batch = std::function<void(const Record&)>;

    // Records go into indexFolder (made when missing); then-calls come on the context's thread.
    BackgroundRecords(QObject* context, QDir indexFolder, bool lockUpdate);
    // Stops the writer after the record it is at; it does not wait.
    ~BackgroundRecords();

    // Writes the batch after those queued before it.
    void write(Batch batch);
    // Calls then once every batch queued so far is written, never inside this call.
    void whenDone(std::function<void()> then);
    // Drops what is not written yet, then calls then once the writer has stopped.
    void stopThen(std::function<void()> then);
    // Whether a batch is being written or waits.
    bool isRunning() const;

private:
    struct State;
    QObject* m_context;
    std::shared_ptr<State> m_state;
    QFuture<void> m_done;
};
