/*
 * Runs the copy as a job whose first lambda does the disk work and whose second reports the
 * outcome. The job works on copies of the paths and the name, not on the task's fields. A single
 * string carries the result between them: empty means copied, anything else is passed to
 * emitFailed as it stands.
 */
#include "content/worlds/CopyWorldTask.h"

#include "content/worlds/World.h"
#include "content/worlds/WorldList.h"
#include "content/worlds/WorldTask.h"
#include "core/AtomicSave.h"

CopyWorldTask::CopyWorldTask(WorldList* list, const QFileInfo& source, const QString& targetFolder, const QString& newName)
    : Task(true), m_list(list), m_source(source.absoluteFilePath()), m_targetFolder(targetFolder), m_newName(newName)
{
}

void CopyWorldTask::executeTask()
{
    setStatus(QCoreApplication::translate("Task", "Copying world..."));
    setDetails(m_newName.isEmpty() ? m_source.fileName() : m_newName);
    setProgress(0, 0);
    const QString source = m_source.absoluteFilePath();
    const QString target = m_targetFolder;
    const QString name = m_newName;
    // Empty when copied, else the words of the failure.
    WorldTaskDetail::runThenReport<QString>(
        this,
        [source, target, name] {
            World world{ QFileInfo(source) };
            // A folder brought in from elsewhere may be no world at all; say so.
            if (!world.isValid() && name.isEmpty())
                return QCoreApplication::translate("Task", "%1 is not a Minecraft world: it holds no level.dat.")
                    .arg(QFileInfo(source).fileName());
            QString cause;
            if (world.isValid() && world.install(target, name, &cause))
                return QString();
            const QString failed = QCoreApplication::translate("Task", "Failed to copy world.");
            // The disk-full text is given alone; another cause follows the general sentence, so
            // "X" becomes "Failed to copy world. X".
            if (FS::saysDiskFull(cause))
                return cause;
            return cause.isEmpty() ? failed : failed + QLatin1Char(' ') + cause;
        },
        [this](const QString& failure) {
            if (!failure.isEmpty()) {
                emitFailed(failure);
                return;
            }
            // The list is held by a QPointer, which turns null if the list is destroyed during the
            // copy; the task still succeeds then.
            if (m_list)
                m_list->reload();
            setProgress(1, 1);
            emitSucceeded();
        });
}
