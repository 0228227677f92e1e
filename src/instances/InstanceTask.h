#pragma once

#include "core/tasks/Task.h"
#include "instances/InstanceName.h"
#include "instances/InstancePrompts.h"

#include <QPointer>
#include <QString>
#include <QStringList>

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
    void setConfirmUpdate(bool confirm) { m_confirmUpdate = confirm; }
    bool shouldConfirmUpdate() const { return m_confirmUpdate; }

    // Absolute paths, each inside the folder it was scheduled under.
    QStringList filesToRemove() const { return m_filesToRemove; }
    // Schedules folder/relativePath (and optionally its ".disabled" twin) for
    // removal. Save files are asked about once per task; a path that would
    // leave the folder is refused.
    void scheduleFileRemoval(QWidget* parent, const QString& folder, const QString& relativePath,
                             bool alsoDisabledVariant);

    // Ends the task: downloads the new instance's game files when the settings
    // ask for it. A failed or skipped download is reported but never fails it.
    // What the download changed in the instance is saved before the task
    // succeeds, while the instance still lives in the staging folder.
    void downloadGameFiles(BaseInstance* instance);

public slots:
    bool abort() override;

private:
    void downloadFinished();

    SettingsObject* m_globalSettings = nullptr;
    QString m_icon;
    QString m_group;
    QString m_targetRoot;
    QString m_stagingPath;
    bool m_override = false;
    bool m_confirmUpdate = true;
    QString m_overriddenId;
    QStringList m_filesToRemove;
    SaveRemovalAnswer m_saveRemoval = SaveRemovalAnswer::NotAsked;
    Task::Ptr m_child;
    QPointer<BaseInstance> m_downloading;
};
