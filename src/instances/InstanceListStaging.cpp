// Staging and committing new instances into the instance roots.
#include "instances/InstanceList.h"

#include "core/DeletePathTask.h"
#include "core/FileSystem.h"
#include "core/TemporaryName.h"
#include "instances/InstanceStaging.h"
#include "instances/InstanceTask.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>

namespace {

// Staging folders are named ".tmp/instance" plus the program's temporary mark:
// the start-up clearing takes only those, never what else a player keeps in a
// ".tmp" of a folder they chose as the instances folder.
const QString kStagingName = QStringLiteral("instance");

}  // namespace

Task::Ptr InstanceList::clearStagingLeftovers(const QStringList& roots)
{
    // Listed now: a creation started while these are deleted makes a fresh
    // name, which is not among them.
    QStringList doomed;
    for (const QString& root : roots) {
        const QDir staging(FS::combinePath(root, QStringLiteral(".tmp")));
        if (QFileInfo(staging.path()).isSymLink())
            continue;
        for (const QString& name : staging.entryList(QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot)) {
            if (FS::targetOfTemporary(name) == kStagingName)
                doomed << staging.filePath(name);
        }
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
    if (!QDir().mkpath(parent))
        return QString();
    for (int attempt = 0; attempt < 256; ++attempt) {
        const QString path = FS::temporaryPathFor(FS::combinePath(parent, kStagingName));
        // mkdir, not mkpath: a name already there is someone else's.
        if (QDir().mkdir(path))
            return path;
        if (!QFileInfo(parent).isDir())
            return QString();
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
