#include "content/LocalResourceUpdateTask.h"

#include "content/RecordWriter.h"
#include "core/FileSystem.h"

LocalResourceUpdateTask::LocalResourceUpdateTask(QDir indexDir, ModPlatform::IndexedPack& project,
                                                 ModPlatform::IndexedVersion& version, bool lockUpdate)
    // A pack install runs one per file: its start and success lines would be
    // two of every three log lines kept for the run. Failures are still logged.
    : Task(false),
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

    RecordWriter writer(m_index_dir, m_records);
    const Packwiz::V1::Mod old = writer.earlier(m_project.projectId);
    if (old.isValid()) {
        emit hasOldResource(old.name, old.filename);
        if (m_project.slug.isEmpty())
            m_project.slug = old.slug;
    }

    if (auto written = writer.write(m_project, m_version, m_lock_update); !written) {
        emitFailed(written.error());
        return;
    }
    emitSucceeded();
}
