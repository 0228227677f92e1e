#pragma once

#include "core/LaterSaves.h"

#include <QMutex>
#include <QStringList>
#include <QThread>

#include <memory>

// Records the saves written through FS::saveLater while it lives: each one's
// path and the thread that wrote it.
class LaterSaveHook {
public:
    LaterSaveHook()
    {
        // The saver calls a copy of the hook outside its lock, so it may run
        // just after this object went: it holds the record, not the object.
        FS::setLaterSaveHookForTests([record = m_record](const QString& path) {
            QMutexLocker locker(&record->lock);
            record->paths << path;
            record->threads << QThread::currentThread();
        });
    }
    ~LaterSaveHook() { FS::setLaterSaveHookForTests({}); }
    LaterSaveHook(const LaterSaveHook&) = delete;
    LaterSaveHook& operator=(const LaterSaveHook&) = delete;

    QStringList paths() const
    {
        QMutexLocker locker(&m_record->lock);
        return m_record->paths;
    }
    QList<QThread*> threads() const
    {
        QMutexLocker locker(&m_record->lock);
        return m_record->threads;
    }
    // Whether any save was written on the calling thread.
    bool ranHere() const { return threads().contains(QThread::currentThread()); }

private:
    struct Record {
        QMutex lock;
        QStringList paths;
        QList<QThread*> threads;
    };
    std::shared_ptr<Record> m_record = std::make_shared<Record>();
};
