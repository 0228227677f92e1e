/*
 * Spreads watched paths over several QFileSystemWatcher objects and forwards their change signals
 * as one. The path map and the per-watcher counts must change together, since addPath() picks a
 * watcher by its count.
 */
#include "ui/pages/instance/screenshots/FileWatchList.h"

FileWatchList::FileWatchList(QObject* parent) : QObject(parent) {}

FileWatchList::~FileWatchList() = default;

bool FileWatchList::addPath(const QString& path)
{
    if (m_watcherOf.contains(path))
        return false;
    QFileSystemWatcher* watcher = nullptr;
    for (const auto& candidate : m_watchers) {
        // Places freed by removePath() are filled before another watcher is made: with 256 and 255
        // paths, the second is chosen.
        if (m_sizes.value(candidate.get()) < pathsPerWatcher) {
            watcher = candidate.get();
            break;
        }
    }
    if (!watcher) {
        m_watchers.push_back(std::make_unique<QFileSystemWatcher>());
        watcher = m_watchers.back().get();
        connect(watcher, &QFileSystemWatcher::fileChanged, this, &FileWatchList::fileChanged);
    }
    if (!watcher->addPath(path))
        return false;
    m_watcherOf.insert(path, watcher);
    ++m_sizes[watcher];
    return true;
}

bool FileWatchList::removePath(const QString& path)
{
    QFileSystemWatcher* watcher = m_watcherOf.take(path);
    if (!watcher)
        return false;
    // Counted down even if the watcher has already dropped the path itself, as it does for deleted
    // files.
    --m_sizes[watcher];
    return watcher->removePath(path);
}
