#include "content/LocalResourceUpdateTask.h"

#include "core/FileSystem.h"
#include "platforms/Packwiz.h"
#include "platforms/RecordIndex.h"

#include <QDebug>

LocalResourceUpdateTask::LocalResourceUpdateTask(QDir indexDir, ModPlatform::IndexedPack& project,
                                                 ModPlatform::IndexedVersion& version, bool lockUpdate)
    : Task(true),
      m_index_dir(std::move(indexDir)),
      m_project(std::move(project)),
      m_version(std::move(version)),
      m_lock_update(lockUpdate)
{
    m_folder_failed = !FS::ensureFolderPathExists(m_index_dir.path());
}

bool LocalResourceUpdateTask::abort()
{
    emitAborted();
    return true;
}

void LocalResourceUpdateTask::executeTask()
{
    if (m_folder_failed) {
        emitFailed(tr("Unable to create index directory at %1!").arg(m_index_dir.absolutePath()));
        return;
    }
    setStatus(tr("Updating index for resource:\n%1").arg(m_project.name));

    const Packwiz::V1::Mod old = m_records ? m_records->find(m_project.projectId)
                                          : Packwiz::V1::findModMetadataByProjectId(m_index_dir, m_project.projectId);
    if (old.isValid()) {
        emit hasOldResource(old.name, old.filename);
        if (m_project.slug.isEmpty())
            m_project.slug = old.slug;
    }

    Packwiz::V1::Mod record = Packwiz::V1::buildModMetadata(m_index_dir, m_project, m_version);
    if (!record.isValid()) {
        qCritical() << "Tried to update an invalid resource!";
        emitFailed(tr("Invalid metadata"));
        return;
    }
    record.lockUpdate = m_lock_update;
    // Callers rely on the record being there after success. With the
    // folder's files known, the writer does not list the folder again.
    const QString resolved = m_records && Packwiz::V1::isSafeSlug(record.slug)
                                 ? m_records->resolveFileName(Packwiz::V1::indexFileName(record.slug))
                                 : QString();
    const bool written = m_records ? Packwiz::V1::writeModMetadata(m_index_dir, record, resolved)
                                   : Packwiz::V1::writeModMetadata(m_index_dir, record);
    if (!written) {
        emitFailed(tr("Could not write the metadata of %1").arg(m_project.name));
        return;
    }
    if (m_records)
        m_records->put(record, resolved);
    emitSucceeded();
}
