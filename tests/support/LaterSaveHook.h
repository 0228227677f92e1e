#pragma once

#include "core/LaterSaves.h"

#include <QMutex>
#include <QStringList>
#include <QThread>

// Records the saves written through FS::saveLater while it lives: each one's
// path and the thread that wrote it.
class LaterSaveHook {
public:
    LaterSaveHook()
    {
        FS::setLaterSaveHookForTests([this](const QString& path) {
            QMutexLocker locker(&m_lock);
            m_paths << path;
            m_threads << QThread::currentThread();
        });
    }
    ~LaterSaveHook() { FS::setLaterSaveHookForTests({}); }
    LaterSaveHook(const LaterSaveHook&) = delete;
    LaterSaveHook& operator=(const LaterSaveHook&) = delete;

    QStringList paths() const
    {
        QMutexLocker locker(&m_lock);
        return m_paths;
    }
    QList<QThread*> threads() const
    {
        QMutexLocker locker(&m_lock);
        return m_threads;
    }
    // Whether any save was written on the calling thread.
    bool ranHere() const { return threads().contains(QThread::currentThread()); }

private:
    mutable QMutex m_lock;
    QStringList m_paths;
    QList<QThread*> m_threads;
};
