#include "instances/InstanceTask.h"

#include "core/FileSystem.h"
#include "core/LaterSaves.h"
#include "core/settings/INISettingsObject.h"
#include "core/settings/SettingsObject.h"
#include "tasks/SequentialTask.h"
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

void InstanceTask::scheduleFileRemoval(const QString& folder, const QString& relativePath, bool alsoDisabledVariant)
{
    if (relativePath.isEmpty())
        return;
    QStringList& scheduled = relativePath.startsWith("saves/") ? m_saveFilesToRemove : m_filesToRemove;

    // The paths come from a pack's file list: keep every removal inside the folder.
    const auto schedule = [&](const QString& relative) {
        const auto path = FS::safeCombinePath(folder, relative);
        if (!path) {
            qWarning() << "Not removing" << relative << "because it is outside" << folder;
            return false;
        }
        scheduled.append(QDir(*path).absolutePath());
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

void InstanceTask::confirmSaveRemoval(QWidget* parent, std::function<void()> then)
{
    const auto apply = [this] {
        if (m_saveRemoval == SaveRemovalAnswer::Remove)
            m_filesToRemove += m_saveFilesToRemove;
        m_saveFilesToRemove.clear();
    };
    if (m_saveFilesToRemove.isEmpty() || m_saveRemoval != SaveRemovalAnswer::NotAsked) {
        apply();
        then();
        return;
    }
    QPointer<InstanceTask> self(this);
    InstancePrompts::get()->askToDeleteSaves(parent, this, [self, apply, then = std::move(then)](SaveRemovalAnswer answer) {
        if (!self || !self->isRunning())
            return;
        if (answer == SaveRemovalAnswer::Cancel) {
            self->emitAborted();
            return;
        }
        self->m_saveRemoval = answer;
        apply();
        then();
    });
}

void InstanceTask::overrideInstance(QWidget* parent, BaseInstance* existing, std::function<void(BaseInstance*)> then)
{
    QPointer<BaseInstance> target(existing);
    confirmSaveRemoval(parent, [this, target, then = std::move(then)] {
        if (!target) {
            emitAborted();
            return;
        }
        setOverride(true, target->id());
        qDebug() << "Will override instance!";
        then(target);
    });
}

void InstanceTask::failInstanceGone()
{
    emitFailed(tr("The instance to update was deleted while its update was prepared."));
}

void InstanceTask::chooseUpdateOrNew(QWidget* parent, BaseInstance* existing, std::function<void()> createNew,
                                     std::function<void(BaseInstance*)> update)
{
    if (!shouldConfirmUpdate()) {
        update(existing);
        return;
    }
    const QString versionName = existing->getManagedPackVersionName();
    const QString suffix = versionName.isEmpty() ? QString() : tr(" (version %1)").arg(versionName);
    QPointer<InstanceTask> self(this);
    QPointer<BaseInstance> target(existing);
    askUpdateOrCreate(parent, suffix, this,
                      [self, target, createNew = std::move(createNew), update = std::move(update)](UpdateChoice choice) {
                          if (!self || !self->isRunning())
                              return;
                          if (choice == UpdateChoice::CreateNew)
                              createNew();
                          else if (choice == UpdateChoice::Update && target)
                              update(target);
                          else
                              self->emitAborted();
                      });
}

void InstanceTask::offerNewVersionName(QWidget* parent, BaseInstance* existing, BaseInstance* staged,
                                       const QString& newName, std::function<void()> then)
{
    const QString oldName = existing->name();
    if (!oldName.contains(existing->getManagedPackVersionName()) || oldName == newName) {
        then();
        return;
    }
    QPointer<InstanceTask> self(this);
    QPointer<BaseInstance> updated(existing);
    QPointer<BaseInstance> copy(staged);
    InstancePrompts::get()->askRenameToNewVersion(
        parent, oldName, newName, this, [self, updated, copy, newName, then = std::move(then)](RenameChoice choice) {
            if (!self || !self->isRunning())
                return;
            // An instance deleted meanwhile leaves nothing to update.
            if (choice == RenameChoice::Cancel || !updated) {
                self->emitAborted();
                return;
            }
            if (choice != RenameChoice::Change) {
                then();
                return;
            }
            self->changeSettingsOffThread(
                { updated.data(), copy.data() },
                [&] {
                    updated->setName(newName);
                    if (copy)
                        copy->setName(newName);
                },
                then);
        });
}

namespace {

void whenAllSaved(QObject* context, QStringList paths, std::function<void()> then)
{
    if (paths.isEmpty()) {
        then();
        return;
    }
    const QString path = paths.takeFirst();
    FS::whenSaved(path, context, [context, paths = std::move(paths), then = std::move(then)](bool) mutable {
        whenAllSaved(context, std::move(paths), std::move(then));
    });
}

}  // namespace

void InstanceTask::changeSettingsOffThread(const QList<BaseInstance*>& instances, const std::function<void()>& change,
                                           std::function<void()> then)
{
    QList<INISettingsObject*> files;
    for (BaseInstance* instance : instances) {
        auto* settings = instance ? qobject_cast<INISettingsObject*>(instance->settings().get()) : nullptr;
        if (settings && !files.contains(settings))
            files << settings;
    }
    for (INISettingsObject* settings : std::as_const(files))
        settings->setSavesOnWorker(true);
    change();
    QStringList paths;
    for (INISettingsObject* settings : std::as_const(files)) {
        settings->setSavesOnWorker(false);
        paths << settings->filePath();
    }
    QPointer<InstanceTask> self(this);
    whenAllSaved(this, paths, [self, then = std::move(then)] {
        if (self && self->isRunning())
            then();
    });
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
