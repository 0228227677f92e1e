#pragma once

// Counts the times one file is saved whole, seen from outside through inotify
// on its folder: each time a new file arrives under its name, renamed or
// linked into place, as every atomic save (QSaveFile, QSettings) ends. A file
// merely opened for writing and closed is no save: QSettings does that to read.
// The kernel queues the events when the saves happen, so a count taken after
// the saving calls returned is complete. Header-only, Linux.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstring>

#include <sys/inotify.h>
#include <unistd.h>

class FileWriteCount {
public:
    // The file's folder is made when it is missing.
    explicit FileWriteCount(const QString& path) : m_name(QFile::encodeName(QFileInfo(path).fileName()))
    {
        const QString folder = QFileInfo(path).absolutePath();
        QDir().mkpath(folder);
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd >= 0)
            m_watch = inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_MOVED_TO | IN_CREATE);
    }
    ~FileWriteCount()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileWriteCount(const FileWriteCount&) = delete;
    FileWriteCount& operator=(const FileWriteCount&) = delete;

    bool watching() const { return m_fd >= 0 && m_watch >= 0; }

    // Saves seen since the counter was made.
    int count()
    {
        drain();
        return m_count;
    }

private:
    void drain()
    {
        if (!watching())
            return;
        alignas(inotify_event) char buffer[16 * 1024];
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got <= 0)
                return;
            for (ssize_t at = 0; at < got;) {
                inotify_event event;
                std::memcpy(&event, buffer + at, sizeof event);
                const char* name = buffer + at + sizeof(inotify_event);
                if (event.len > 0 && m_name == QByteArray(name))
                    ++m_count;
                at += ssize_t(sizeof(inotify_event) + event.len);
            }
        }
    }

    QByteArray m_name;
    int m_fd = -1;
    int m_watch = -1;
    int m_count = 0;
};
