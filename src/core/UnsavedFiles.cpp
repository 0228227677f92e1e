/*
 * Keeps the list under one mutex and announces changes by signal. tell() turns a save's result
 * into saved() or failed(), which both match entries by absolute path.
 */
#include "core/UnsavedFiles.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// The player is told full paths, and one file is one entry however it was named.
QString absolute(const QString& path)
{
    // A relative path is completed from the working folder; an empty one stays empty instead of
    // naming that folder.
    return path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
}

}  // namespace

bool UnsavedFiles::failed(const QString& path, const QString& reason)
{
    const UnsavedFile file{ absolute(path), reason };
    {
        const QMutexLocker locker(&m_mutex);
        const auto known = std::find_if(m_files.begin(), m_files.end(),
                                        [&file](const UnsavedFile& listed) { return listed.path == file.path; });
        if (known != m_files.end()) {
            known->reason = reason;
            return false;
        }
        m_files.append(file);
    }
    // The lock is released by now: a directly connected slot may call all() or isEmpty(), which
    // would otherwise deadlock on the non-recursive mutex.
    emit added(file);
    return true;
}

bool UnsavedFiles::saved(const QString& path)
{
    const QString file = absolute(path);
    {
        const QMutexLocker locker(&m_mutex);
        // Nothing removed means the file was not listed, so no signal goes out.
        if (m_files.removeIf([&file](const UnsavedFile& listed) { return listed.path == file; }) == 0)
            return false;
    }
    emit removed(file);
    return true;
}

QList<UnsavedFile> UnsavedFiles::all() const
{
    const QMutexLocker locker(&m_mutex);
    return m_files;
}

bool UnsavedFiles::isEmpty() const
{
    const QMutexLocker locker(&m_mutex);
    return m_files.isEmpty();
}

void UnsavedFiles::tell(const QString& path, const std::expected<void, QString>& result)
{
    if (result)
        get()->saved(path);
    else
        get()->failed(path, result.error());
}
