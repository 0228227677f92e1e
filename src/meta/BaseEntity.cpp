#include "meta/BaseEntity.h"

#include "buildconfig/BuildConfig.h"
#include "meta/BaseEntityLoadTask.h"
#include "meta/MetaEnvironment.h"

namespace Meta {

BaseEntity::~BaseEntity()
{
    if (m_updateTask)
        m_updateTask->detachEntity();
}

QUrl BaseEntity::url() const
{
    QString base = MetaEnvironment::get()->metaUrlOverride();
    if (base.isEmpty())
        base = BuildConfig.metaUrl;
    return QUrl(base).resolved(QUrl(localFilename()));
}

bool BaseEntity::isLoaded() const
{
    if (m_sha256.isEmpty())
        return m_loadStatus == LoadStatus::Remote;
    return m_loadStatus != LoadStatus::NotLoaded && m_currentSha256 == m_sha256;
}

std::expected<void, QString> BaseEntity::checkFilename() const
{
    return {};
}

Task::Ptr BaseEntity::loadTask(Net::Mode mode, bool force)
{
    if (m_updateTask && m_updateTask->isRunning())
        return m_updateTask;
    m_updateTask = makeShared<BaseEntityLoadTask>(this, mode, force);
    return m_updateTask;
}

}  // namespace Meta
