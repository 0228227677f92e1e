/*
 * Gathers notices in a mutex-guarded list and emits a signal for each new one; report() goes
 * through get() and logs what add() accepted.
 */
#include "core/KeptFiles.h"

#include <QDebug>

bool KeptFiles::add(const KeptFile& file)
{
    {
        const QMutexLocker locker(&m_mutex);
        // A folder listed again, or a file read again, is told once.
        for (const KeptFile& known : std::as_const(m_files))
            if (known.path == file.path && known.keptAs == file.keptAs && known.what == file.what)
                return false;
        m_files.append(file);
    }
    // Emitted after the lock is released, since a directly connected slot that calls all() would
    // otherwise deadlock on the non-recursive mutex.
    emit added(file);
    return true;
}

QList<KeptFile> KeptFiles::all() const
{
    const QMutexLocker locker(&m_mutex);
    return m_files;
}

void KeptFiles::report(const KeptFile& file)
{
    if (!get()->add(file))
        return;
    if (file.keptAs.isEmpty())
        qWarning().noquote() << file.path << "-" << file.what;
    else
        qWarning().noquote() << file.path << "-" << file.what << "Kept as" << file.keptAs;
}
