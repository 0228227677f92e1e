#pragma once

#include "platforms/ModPlatform.h"

#include <QDir>
#include <QFuture>
#include <QList>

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
    struct Entry {
        ModPlatform::IndexedPack pack;
        ModPlatform::IndexedVersion version;
    };

    // Records go into indexFolder (made when missing); then-calls come on the context's thread.
    BackgroundRecords(QObject* context, QDir indexFolder, bool lockUpdate);
    // Stops the writer after the record it is at; it does not wait.
    ~BackgroundRecords();

    // Writes the batch after those queued before it.
    void write(QList<Entry> entries);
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
