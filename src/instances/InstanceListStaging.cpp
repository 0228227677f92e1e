// Staging and committing new instances into the instance roots.
#include "instances/InstanceList.h"

#include "core/DeletePathTask.h"
#include "core/FileSystem.h"
#include "instances/InstanceStaging.h"
#include "instances/InstanceTask.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QUuid>

Task::Ptr InstanceList::clearStagingLeftovers(const QStringList& roots)
{
    // ".tmp" is renamed first, so a creation started meanwhile gets a fresh
    // one; names left by a clearing that was cut short are taken along.
    const QString leftoverPrefix = QStringLiteral(".tmp-clearing-");
    QStringList doomed;
    for (const QString& root : roots) {
        const QDir dir(root);
        if (QFileInfo(dir.filePath(".tmp")).isDir() && !QFileInfo(dir.filePath(".tmp")).isSymLink()) {
            const QString moved = dir.filePath(leftoverPrefix + QUuid::createUuid().toString(QUuid::Id128).left(8));
            if (!QDir().rename(dir.filePath(".tmp"), moved))
                doomed << dir.filePath(".tmp");
        }
        for (const QString& name : dir.entryList({ leftoverPrefix + "*" }, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks))
            doomed << dir.filePath(name);
    }
    return makeShared<DeletePathTask>(doomed);
}

Task* InstanceList::wrapInstanceTask(InstanceTask* task)
{
    return new InstanceStaging(this, task, m_globalSettings);
}

QString InstanceList::getStagedInstancePath(const QString& requestedRoot)
{
    QString root = m_instanceRoots.value(0);
    if (!requestedRoot.isEmpty()) {
        if (!m_instanceRoots.contains(requestedRoot) || !QFileInfo(requestedRoot).isDir()) {
            qCritical() << "Requested instance directory" << requestedRoot
                        << "is no longer configured or accessible on disk";
            return QString();
        }
        root = requestedRoot;
    }
    const QString parent = FS::combinePath(root, ".tmp");
    for (int attempt = 0; attempt < 256; ++attempt) {
        const QString key = QUuid::createUuid().toString(QUuid::Id128).left(6);
        const QString path = FS::combinePath(parent, key);
        if (QFileInfo::exists(path))
            continue;
        if (!QDir().mkpath(path))
            return QString();
        return path;
    }
    return QString();
}

bool InstanceList::commitStagedInstance(const QString& stagingPath, const InstanceName& name,
                                        const QString& groupName, const InstanceTask& task)
{
    return tryCommitStagedInstance(stagingPath, name, groupName, task) == CommitResult::Committed;
}

QString InstanceList::overrideDestination(const InstanceTask& task) const
{
    QString root = task.targetRoot();
    if (!root.isEmpty() && !m_instanceRoots.contains(root))
        return QString();
    if (root.isEmpty())
        root = m_instanceRoots.value(0);
    const QString id = task.overriddenInstanceId();
    if (root.isEmpty() || id.isEmpty())
        return QString();
    return FS::combinePath(root, id);
}

InstanceList::CommitResult InstanceList::tryCommitStagedInstance(const QString& stagingPath,
                                                                 const InstanceName& name,
                                                                 const QString& groupName, const InstanceTask& task,
                                                                 bool filesInPlace, QString* committedId)
{
    const QString group = groupName.isEmpty() ? QString() : groupName;
    QString root = task.targetRoot();
    if (!root.isEmpty() && !m_instanceRoots.contains(root)) {
        qCritical() << "Target directory" << root << "for instance is no longer configured or accessible";
        return CommitResult::Refused;
    }
    if (root.isEmpty())
        root = m_instanceRoots.value(0);

    const QString id = task.shouldOverride() ? task.overriddenInstanceId()
                                             : FS::uniqueDirName(name.modifiedName(), m_instanceRoots);
    if (id.isEmpty()) {
        // Joined with an empty id the destination would be the root itself.
        qCritical() << "No free folder name for instance" << name.name() << "in" << root;
        return CommitResult::Refused;
    }

    const bool watched = m_watcher->directories().contains(root);
    if (watched)
        m_watcher->removePath(root);
    const auto resumeWatching = [&] {
        if (watched)
            m_watcher->addPath(root);
    };

    // The group file is read before the first instance is loaded; read it now
    // when the list is still empty, or that first read would drop this entry.
    if (!m_groupsLoaded)
        loadGroupList();

    const QString destination = FS::combinePath(root, id);
    if (!task.shouldOverride()) {
        if (!FS::move(stagingPath, destination)) {
            qWarning() << "Failed to move" << stagingPath << "to" << destination;
            resumeWatching();
            return CommitResult::Retry;
        }
        m_groupIndex.insert(id, group);
        if (!group.isEmpty())
            increaseGroupCount(group);
        m_rootById.insert(id, root);
    } else if (!filesInPlace && !FS::overrideFolder(destination, stagingPath)) {
        qWarning() << "Failed to override" << stagingPath << "to" << destination;
        resumeWatching();
        return CommitResult::Retry;
    }

    if (committedId)
        *committedId = id;
    emit instancesChanged();
    emit instanceSelectRequest(id);
    resumeWatching();
    // The sync of the group file would hold the window (see whenGroupListSaved).
    saveGroupListLater();
    return CommitResult::Committed;
}
