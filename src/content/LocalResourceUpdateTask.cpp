#include "content/LocalResourceUpdateTask.h"

#include "core/FileSystem.h"
#include "platforms/Packwiz.h"
#include "platforms/RecordIndex.h"

#include <QDebug>
#include <QFileInfo>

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

bool LocalResourceUpdateTask::recordOfAnotherProject(const QString& slug, ModPlatform::ResourceProvider provider,
                                                     const QString& projectId) const
{
    if (!Packwiz::V1::isSafeSlug(slug))
        return false;
    const QString name = Packwiz::V1::indexFileName(slug);
    const QString resolved = m_records ? m_records->resolveFileName(name)
                                       : Packwiz::V1::resolveIndexFileName(m_index_dir, name, false);
    if (!QFileInfo::exists(m_index_dir.filePath(resolved)))
        return false;
    const Packwiz::V1::Mod taken = Packwiz::V1::readModMetadata(m_index_dir, slug);
    return taken.isValid()
        && (taken.provider != provider || taken.projectId.toString() != projectId);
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
    // The same slug can name another project (the other platform's pack of
    // that name): its record stays, and this one gets a name of its own.
    if (recordOfAnotherProject(record.slug, record.provider, record.projectId.toString()))
        record.slug = QStringLiteral("%1-%2").arg(record.slug, ModPlatform::providerName(record.provider).toLower());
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
