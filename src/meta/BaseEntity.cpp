/*
 * Answers where a metadata file lives, whether its data are current and whether it could be saved,
 * and hands out the task that loads it. The load task writes the status and digest that isLoaded()
 * reads.
 */
#include "meta/BaseEntity.h"

#include "buildconfig/BuildConfig.h"
#include "meta/BaseEntityLoadTask.h"
#include "core/FileSystem.h"
#include "meta/MetaEnvironment.h"
#include "net/Environment.h"
#include "net/HttpMetaCache.h"

#include <QDir>
#include <QFileInfo>

namespace Meta {

BaseEntity::~BaseEntity()
{
    *m_handle = nullptr;
    if (m_updateTask)
        m_updateTask->detachEntity();
}

QUrl BaseEntity::url() const
{
    QString base = MetaEnvironment::get()->metaUrlOverride();
    if (base.isEmpty())
        base = BuildConfig.metaUrl;
    // A relative name replaces whatever follows the last slash of the base, so a base that names a
    // folder must end in a slash.
    return QUrl(base).resolved(QUrl(localFilename()));
}

bool BaseEntity::isLoaded() const
{
    // With no listed digest there is nothing to compare, so only data confirmed by the server
    // count as loaded.
    if (m_sha256.isEmpty())
        return m_loadStatus == LoadStatus::Remote;
    return m_loadStatus != LoadStatus::NotLoaded && m_currentSha256 == m_sha256;
}

bool BaseEntity::hasLocalCopy() const
{
    if (!checkFilename())
        return false;
    const auto path = FS::safeCombinePath(QDir::current().absoluteFilePath(QStringLiteral("meta")), localFilename());
    return path && QFileInfo(*path).isFile();
}

QString BaseEntity::unwritableCacheFolder() const
{
    QString base;
    if (auto* cache = Net::Environment::get()->metacache())
        base = cache->getBasePath(QStringLiteral("meta"));
    if (base.isEmpty())
        base = QDir::current().absoluteFilePath(QStringLiteral("meta"));
    const auto path = FS::safeCombinePath(base, localFilename());
    if (!path)
        return {};
    // The nearest part of the path that exists decides: missing folders
    // below it are made when the file is saved.
    QFileInfo folder(QFileInfo(*path).absolutePath());
    // The root and the comparison of a path with its own parent end the climb, so it cannot loop
    // forever.
    while (!folder.exists() && !folder.isRoot() && folder.absoluteFilePath() != folder.absolutePath())
        folder = QFileInfo(folder.absolutePath());
    if (folder.isDir() && folder.isWritable())
        return {};
    return folder.absoluteFilePath();
}

std::expected<void, QString> BaseEntity::checkFilename() const
{
    return {};
}

Task::Ptr BaseEntity::loadTask(Net::Mode mode, bool force)
{
    // While a task runs, the mode and force of a second call have no effect.
    if (m_updateTask && m_updateTask->isRunning())
        return m_updateTask;
    m_updateTask = makeShared<BaseEntityLoadTask>(this, mode, force);
    return m_updateTask;
}

}  // namespace Meta
