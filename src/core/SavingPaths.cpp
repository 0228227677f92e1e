/*
 * Counts registrations per path under a mutex, so overlapping saves of one path keep it listed
 * until the last of them removes it.
 */
#include "core/SavingPaths.h"

#include <QMutexLocker>

void SavingPaths::add(const QString& path)
{
    QMutexLocker locker(&m_savingPathsMutex);
    ++m_counts[path];
}

void SavingPaths::remove(const QString& path)
{
    QMutexLocker locker(&m_savingPathsMutex);
    auto it = m_counts.find(path);
    // Removing a path that is not registered does nothing, so a count cannot fall below zero.
    if (it == m_counts.end())
        return;
    if (it.value() >= 2)
        --it.value();
    else
        m_counts.erase(it);
}

bool SavingPaths::contains(const QString& path) const
{
    QMutexLocker locker(&m_savingPathsMutex);
    for (auto it = m_counts.cbegin(); it != m_counts.cend(); ++it) {
        // Keys are prefixes, hence the scan instead of a hash lookup: "/a/b.cfg." covers
        // "/a/b.cfg.Xy12".
        if (it.value() > 0 && path.startsWith(it.key()))
            return true;
    }
    return false;
}

void SavingPaths::addSavingPath(const QString& path)
{
    get()->add(path);
}

void SavingPaths::removeSavingPath(const QString& path)
{
    get()->remove(path);
}

bool SavingPaths::isSavingPath(const QString& path)
{
    return get()->contains(path);
}
