#pragma once

#include "instances/BaseInstance.h"

// A placeholder over an instance's settings whose hooks do nothing; it is
// broken and so can never be launched. Copy and import tasks use it to write
// the base settings of a new instance.
class NullInstance : public BaseInstance {
    Q_OBJECT
public:
    NullInstance(SettingsObject* globalSettings, SettingsObjectPtr settings, const QString& rootDir);

    void saveNow() override {}
    QString modsRoot() const override { return {}; }
    QSet<QString> traits() const override { return {}; }
    void registerInstanceSettings() override { m_settingsRegistered = true; }
    QList<Task::Ptr> createUpdateTasks() override { return {}; }
    LaunchTask* createLaunchTask(AuthSessionPtr, MinecraftTargetPtr) override { return nullptr; }
    QProcessEnvironment createEnvironment() override { return {}; }
    QProcessEnvironment createLaunchEnvironment() override { return {}; }
    QStringList logSearchPaths() override { return {}; }
    QString statusText() const override;
    QString configFolder() const override { return instanceRoot(); }
    QMap<QString, QString> launchVariables() const override { return {}; }
    bool canLaunch() const override { return false; }
    bool canEdit() const override { return false; }
    bool canExport() const override { return false; }
    void populateLaunchMenu(LaunchMenu&) override {}
    QStringList launchDescription(AuthSessionPtr, MinecraftTargetPtr) override;
};
