#pragma once

#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

// Single files watched for changes, any number of them. One file system
// watcher looks through all its paths on each one added, so a grid of
// thousands of pictures watched one by one took ever longer; the paths are
// spread over watchers of a bounded size instead.
class FileWatchList : public QObject {
    Q_OBJECT
public:
    static constexpr int pathsPerWatcher = 256;

    explicit FileWatchList(QObject* parent = nullptr);
    ~FileWatchList() override;

    // False when the path is watched already or cannot be.
    bool addPath(const QString& path);
    bool removePath(const QString& path);
    bool contains(const QString& path) const { return m_watcherOf.contains(path); }

signals:
    void fileChanged(const QString& path);

private:
    std::vector<std::unique_ptr<QFileSystemWatcher>> m_watchers;
    QHash<QString, QFileSystemWatcher*> m_watcherOf;
    QHash<QFileSystemWatcher*, int> m_sizes;
};
