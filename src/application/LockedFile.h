#pragma once

#include <QFile>
#include <QString>

// A file with an fcntl advisory record lock over its whole length. The lock
// belongs to the process, so the system releases it when the process dies.
class LockedFile : public QFile {
public:
    enum LockMode { NoLock = 0, ReadLock = 1, WriteLock = 2 };

    LockedFile();
    explicit LockedFile(const QString& name);
    ~LockedFile() override;

    // Refuses Truncate: truncating would wipe a file another process holds.
    bool open(OpenMode mode) override;

    bool lock(LockMode mode, bool block = true);
    bool unlock();
    bool isLocked() const { return m_lockMode != NoLock; }
    LockMode lockMode() const { return m_lockMode; }

private:
    LockMode m_lockMode = NoLock;
};
