#pragma once

#include "tasks/Task.h"
#include "instances/InstanceName.h"
#include "instances/InstancePrompts.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class BaseInstance;
class QWidget;
class SettingsObject;

// Base of every task that creates an instance or updates one. The staging task
// hands it a staging folder and the global settings, runs it, and commits the
// staged folder using its name, group, target root and override data.
class InstanceTask : public Task, public InstanceName {
    Q_OBJECT
public:
    InstanceTask();
    ~InstanceTask() override;

    void setParentSettings(SettingsObject* settings) { m_globalSettings = settings; }
    SettingsObject* parentSettings() const { return m_globalSettings; }
    void setIcon(const QString& icon) { m_icon = icon; }
    QString icon() const { return m_icon; }
    void setGroup(const QString& group) { m_group = group; }
    QString group() const { return m_group; }
    void setTargetRoot(const QString& root) { m_targetRoot = root; }
    QString targetRoot() const { return m_targetRoot; }
    void setStagingPath(const QString& path) { m_stagingPath = path; }
    QString stagingPath() const { return m_stagingPath; }

    // An empty id keeps the one set before.
    void setOverride(bool override, const QString& instanceId = QString());
    bool shouldOverride() const { return m_override; }
    QString overriddenInstanceId() const { return m_overriddenId; }
    void setConfirmUpdate(bool confirm) { m_askBeforeUpdate = confirm; }
    bool shouldConfirmUpdate() const { return m_askBeforeUpdate; }

    // Absolute paths, each inside the folder it was scheduled under.
    QStringList filesToRemove() const { return m_filesToRemove; }
    // Schedules folder/relativePath (and optionally its ".disabled" twin) for
    // removal; a path that would leave the folder is refused. Save files wait
    // for confirmSaveRemoval.
    void scheduleFileRemoval(const QString& folder, const QString& relativePath, bool alsoDisabledVariant);
    // Asks once whether the save files scheduled so far go too, then runs
    // `then`; at once when there are none. The question's window going
    // unanswered aborts the task.
    void confirmSaveRemoval(QWidget* parent, std::function<void()> then);
    // The user's answer about save files: NotAsked until asked, then kept for the task.
    SaveRemovalAnswer saveRemovalAnswer() const { return m_saveRemoval; }
    // The update goes ahead over `existing`: after confirmSaveRemoval, marks
    // the task as overriding it and runs `then` with it; the instance deleted
    // meanwhile aborts the task.
    void overrideInstance(QWidget* parent, BaseInstance* existing, std::function<void(BaseInstance*)> then);

    // An update's first question, about the installed `existing`: update it
    // (`update`, given the instance) or make a new one (`createNew`). Asked
    // only when the task confirms updates; Cancel, or the instance deleted
    // meanwhile, aborts the task.
    void chooseUpdateOrNew(QWidget* parent, BaseInstance* existing, std::function<void()> createNew,
                           std::function<void(BaseInstance*)> update);
    // An update's last question: when the updated instance's name still holds
    // the pack's old version, offers newName for it and for the staged copy.
    // `then` runs once answered, or at once when there is nothing to ask; the
    // question's window going unanswered aborts the task.
    void offerNewVersionName(QWidget* parent, BaseInstance* existing, BaseInstance* staged, const QString& newName,
                             std::function<void()> then);

    // Ends the task: downloads the new instance's game files when the settings
    // ask for it. A failed or skipped download is reported but never fails it.
    // What the download changed in the instance is saved before the task
    // succeeds, while the instance still lives in the staging folder.
    void downloadGameFiles(BaseInstance* instance);

    // Runs `change`, whose writes of the instances' settings go to the worker
    // pool instead of this thread, then `then` once they are on the disk (a
    // failed one is logged and tried again by the settings), while the task runs.
    void changeSettingsOffThread(const QList<BaseInstance*>& instances, const std::function<void()>& change,
                                 std::function<void()> then);

public slots:
    bool abort() override;

protected:
    // Fails an update whose instance went (deleted from the list) while the
    // update waited on a question, a lookup or a download.
    void failInstanceGone();

private:
    void downloadFinished();

    SettingsObject* m_globalSettings = nullptr;
    QString m_icon;
    QString m_group;
    QString m_targetRoot;
    QString m_stagingPath;
    bool m_override = false;
    bool m_askBeforeUpdate = true;
    QString m_overriddenId;
    QStringList m_filesToRemove;
    QStringList m_saveFilesToRemove;
    SaveRemovalAnswer m_saveRemoval = SaveRemovalAnswer::NotAsked;
    Task::Ptr m_child;
    QPointer<BaseInstance> m_downloading;
};
