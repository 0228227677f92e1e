#pragma once

#include "platforms/ModPlatform.h"
#include "tasks/Task.h"

#include <QDir>
#include <QList>
#include <QString>

#include <memory>

// Writes the metadata records of a pack's files into one index folder, one
// after another in the given order, on a worker: for a pack of thousands of
// mods each record's create and link would otherwise hold the thread that
// runs the install. Reads the folder's records once first. Ends once every
// record has been tried; fails when one was not written, each such record
// logged. Cannot be aborted while it writes: the folder lies where an abort
// of the install removes it.
class PackRecordsTask : public Task {
    Q_OBJECT
public:
    struct Entry {
        ModPlatform::IndexedPack project;
        ModPlatform::IndexedVersion version;
    };
    // Each entry a block of its own: thousands of them in one block would
    // take fresh memory where the freed blocks of the downloads could serve.
    using Entries = QList<std::shared_ptr<Entry>>;

    PackRecordsTask(const QString& name, QDir indexDir, Entries entries, bool lockUpdate);

    bool canAbort() const override { return false; }

protected:
    void executeTask() override;

private:
    QDir m_indexDir;
    std::shared_ptr<const Entries> m_entries;
    bool m_lockUpdate = false;
};
