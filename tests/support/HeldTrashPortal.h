#pragma once

// A trash portal that answers no call until the test lets it go, to show that
// nothing waits for the portal on the thread that asked. Installs itself for
// its lifetime. Once let go it removes what the descriptor names and answers
// "trashed", or, when refusing, leaves it and answers "not trashed". Should a caller still be waiting after holdLimitMs (only when a
// caller blocks the thread that would let it go), it answers anyway and says
// so in heldTooLong(). Header-only; link quorvale_core.

#include "core/TrashPortal.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QWaitCondition>

class HeldTrashPortal : public TrashPortal {
public:
    explicit HeldTrashPortal(int holdLimitMs = 20000) : m_holdLimitMs(holdLimitMs), m_installed(this) {}

    ~HeldTrashPortal() override
    {
        // Calls under way leave before the portal goes.
        QMutexLocker lock(&m_mutex);
        m_released = true;
        m_changed.wakeAll();
        while (m_inside > 0)
            m_changed.wait(&m_mutex);
    }

    std::expected<quint32, QString> trashFile(int fd) override
    {
        QMutexLocker lock(&m_mutex);
        ++m_calls;
        ++m_inside;
        m_changed.wakeAll();
        QDeadlineTimer limit(m_holdLimitMs);
        while (!m_released) {
            if (!m_changed.wait(&m_mutex, limit)) {
                m_heldTooLong = true;
                break;
            }
        }
        if (m_refuse) {
            --m_inside;
            m_changed.wakeAll();
            return 0u;
        }
        const QString path = QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd));
        const QFileInfo target(path);
        const bool removed = target.isDir() && !target.isSymLink() ? QDir(path).removeRecursively() : QFile::remove(path);
        --m_inside;
        m_changed.wakeAll();
        return removed ? 1u : 0u;
    }

    void setRefusing(bool refuse)
    {
        QMutexLocker lock(&m_mutex);
        m_refuse = refuse;
    }

    void release()
    {
        QMutexLocker lock(&m_mutex);
        m_released = true;
        m_changed.wakeAll();
    }

    int calls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }

    bool heldTooLong() const
    {
        QMutexLocker lock(&m_mutex);
        return m_heldTooLong;
    }

private:
    mutable QMutex m_mutex;
    QWaitCondition m_changed;
    int m_holdLimitMs;
    int m_calls = 0;
    int m_inside = 0;
    bool m_released = false;
    bool m_refuse = false;
    bool m_heldTooLong = false;
    TrashPortal::Scoped m_installed;
};
