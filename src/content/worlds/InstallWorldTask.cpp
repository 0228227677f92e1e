/*
 * Works in two stages: a job loads the world from the archive, then worldRead() checks it, claims
 * a new folder and starts the extraction that fills it. The extraction's signals decide how this
 * task ends. From the moment m_createdFolder is set, each unsuccessful end of the extraction
 * removes that folder. Aborting merely ends the task; the destructor is what stops an extraction
 * still running.
 */
#include "content/worlds/InstallWorldTask.h"

#include "content/worlds/World.h"
#include "content/worlds/WorldList.h"
#include "content/worlds/WorldTask.h"
#include "core/FileSystem.h"
#include "core/archives/ExtractZipTask.h"

#include <QDir>

InstallWorldTask::InstallWorldTask(WorldList* list, const QFileInfo& source, const QString& targetFolder)
    : Task(true), m_list(list), m_source(source.absoluteFilePath()), m_targetFolder(targetFolder)
{
}

InstallWorldTask::~InstallWorldTask()
{
    if (!m_extraction || !m_extraction->isRunning())
        return;
    // Its worker still runs: cancel it and let it go once it has stopped, with
    // what it unpacked so far.
    auto* keep = new std::shared_ptr<VRKZip::ExtractZipTask>(std::move(m_extraction));
    VRKZip::ExtractZipTask* extraction = keep->get();
    // The handlers connected in worldRead() use this object's members, so they must be cut off
    // before it goes away.
    extraction->disconnect(this);
    const QString folder = m_createdFolder;
    // The extraction is its own context here, since this task will be gone when it finishes.
    // Connecting before abort() means a finish raised inside that call is caught too.
    connect(extraction, &Task::finished, extraction, [keep, folder] {
        if (!(*keep)->wasSuccessful())
            QDir(folder).removeRecursively();
        // Deleting the holder right here could destroy the extraction while it is still emitting
        // finished, so the release is queued to the application object.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [keep] { delete keep; }, Qt::QueuedConnection);
    });
    extraction->abort();
}

bool InstallWorldTask::abort()
{
    if (!isRunning())
        return true;
    // The worker's unpacking stops and its folder goes once this task is let go.
    emitAborted();
    return true;
}

void InstallWorldTask::executeTask()
{
    setStatus(QCoreApplication::translate("Task", "Importing world..."));
    setDetails(m_source.fileName());
    setProgress(0, 0);
    const QString source = m_source.absoluteFilePath();
    WorldTaskDetail::runThenReport<World>(
        this,
        [source] {
            World world{ QFileInfo(source) };
            world.load();
            return world;
        },
        [this](const World& world) { worldRead(world); });
}

void InstallWorldTask::worldRead(const World& world)
{
    // An abort may have ended the task while the archive was being read; going on would create a
    // folder for nothing.
    if (!isRunning())
        return;
    const QString name = m_source.fileName();
    if (!QFileInfo(m_source.absoluteFilePath()).isFile()) {
        emitFailed(QCoreApplication::translate("Task", "%1 is not a zip file.").arg(name));
        return;
    }
    if (!world.isValid()) {
        emitFailed(QCoreApplication::translate("Task", "%1 is not a Minecraft world: it holds no level.dat.").arg(name));
        return;
    }
    if (!world.levelDataRead()) {
        emitFailed(QCoreApplication::translate("Task", "The level.dat in %1 cannot be read.").arg(name));
        return;
    }
    const QString dirName = FS::uniqueDirName(world.levelName(), { m_targetFolder });
    const QString finalPath = FS::combinePath(m_targetFolder, dirName);
    // No free name means no folder of our own.
    if (dirName.isEmpty() || QFileInfo::exists(finalPath) || !FS::ensureFolderPathExists(finalPath)) {
        emitFailed(QCoreApplication::translate("Task", "Failed to import world."));
        return;
    }
    // Set only once the folder is known to be new and this task's own, because the handlers below
    // delete it with everything in it.
    m_createdFolder = finalPath;
    m_extraction = std::make_shared<VRKZip::ExtractZipTask>(m_source.absoluteFilePath(), QDir(finalPath), world.zipPrefix());
    connect(m_extraction.get(), &Task::progress, this, &InstallWorldTask::setProgress);
    connect(m_extraction.get(), &Task::failed, this, [this](const QString& reason) {
        // Nothing half unpacked stays behind to list as a world.
        QDir(m_createdFolder).removeRecursively();
        emitFailed(reason);
    });
    connect(m_extraction.get(), &Task::aborted, this, [this] {
        QDir(m_createdFolder).removeRecursively();
        emitFailed(QCoreApplication::translate("Task", "Failed to import world."));
    });
    connect(m_extraction.get(), &Task::succeeded, this, [this] {
        if (m_list)
            m_list->reload();
        emitSucceeded();
    });
    m_extraction->start();
}
