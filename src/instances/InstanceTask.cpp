#include "instances/InstanceTask.h"

#include "core/FileSystem.h"
#include "core/settings/SettingsObject.h"
#include "core/tasks/SequentialTask.h"
#include "instances/BaseInstance.h"
#include "instances/InstanceServices.h"

#include <QDebug>

InstanceTask::InstanceTask() = default;

InstanceTask::~InstanceTask() = default;

void InstanceTask::setOverride(bool override, const QString& instanceId)
{
    m_override = override;
    if (!instanceId.isEmpty())
        m_overriddenId = instanceId;
}

void InstanceTask::scheduleFileRemoval(QWidget* parent, const QString& folder, const QString& relativePath,
                                       bool alsoDisabledVariant)
{
    if (relativePath.isEmpty())
        return;
    if (relativePath.startsWith("saves/")) {
        if (m_saveRemoval == SaveRemovalAnswer::NotAsked)
            m_saveRemoval = askToDeleteSaves(parent);
        if (m_saveRemoval == SaveRemovalAnswer::Keep)
            return;
    }

    // The paths come from a pack's file list: keep every removal inside the folder.
    const auto schedule = [&](const QString& relative) {
        const auto path = FS::safeCombinePath(folder, relative);
        if (!path) {
            qWarning() << "Not removing" << relative << "because it is outside" << folder;
            return false;
        }
        m_filesToRemove.append(QDir(*path).absolutePath());
        return true;
    };

    qDebug() << "Scheduling" << relativePath << "for removal";
    if (!schedule(relativePath))
        return;
    if (alsoDisabledVariant) {
        if (relativePath.endsWith(".disabled"))
            schedule(relativePath.chopped(9));
        else
            schedule(relativePath + ".disabled");
    }
}

void InstanceTask::downloadGameFiles(BaseInstance* instance)
{
    auto* settings = InstanceServices::get()->settings();
    if (settings && !settings->get("DownloadGameFilesDuringInstanceCreation").toBool()) {
        emitSucceeded();
        return;
    }
    setAbortable(true);
    setAbortButtonText(tr("Skip"));
    qDebug() << "Downloading game files";

    const auto updateTasks = instance ? instance->createUpdateTasks() : QList<Task::Ptr>();
    if (updateTasks.isEmpty()) {
        emitSucceeded();
        return;
    }

    Task::Ptr sequence(new SequentialTask(QString()));
    auto* steps = static_cast<SequentialTask*>(sequence.get());
    if (auto check = InstanceServices::get()->createLoadAndCheckTask(instance))
        steps->addTask(check);
    for (const auto& task : updateTasks)
        steps->addTask(task);

    m_downloading = instance;
    connect(sequence.get(), &Task::finished, this, &InstanceTask::downloadFinished);
    mirrorTask(sequence.get());
    setDetails(tr("Downloading game files"));
    m_child = sequence;
    m_child->start();
}

void InstanceTask::downloadFinished()
{
    if (!isRunning())
        return;
    if (m_child && !m_child->wasSuccessful())
        InstancePrompts::get()->showDownloadError(m_child->failReason());
    // The staging folder moves when the task succeeds: a save left for later
    // would go to a folder that is gone.
    if (m_downloading)
        m_downloading->saveNow();
    emitSucceeded();
}

bool InstanceTask::abort()
{
    if (!canAbort())
        return false;
    if (m_child)
        return m_child->abort();
    if (isRunning())
        emitAborted();
    return true;
}
