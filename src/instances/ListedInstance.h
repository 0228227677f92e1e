#pragma once

#include "instances/BaseInstance.h"

// What the instance list builds when no higher layer installed its factory:
// enough to list, group, rename and remove an instance, nothing to run it.
class ListedInstance : public BaseInstance {
    Q_OBJECT
public:
    using BaseInstance::BaseInstance;

    void saveNow() override {}
    QString modsRoot() const override { return {}; }
    QSet<QString> traits() const override { return {}; }
    void registerInstanceSettings() override { m_settingsRegistered = true; }
    QList<Task::Ptr> createUpdateTasks() override { return {}; }
    LaunchTask* createLaunchTask(AuthSessionPtr, MinecraftTargetPtr) override { return nullptr; }
    QProcessEnvironment createEnvironment() override { return {}; }
    QProcessEnvironment createLaunchEnvironment() override { return {}; }
    QStringList logSearchPaths() override { return {}; }
    QString statusText() const override { return {}; }
    QString configFolder() const override { return instanceRoot(); }
    QMap<QString, QString> launchVariables() const override { return {}; }
    bool canLaunch() const override { return false; }
    bool canEdit() const override { return false; }
    bool canExport() const override { return false; }
    void populateLaunchMenu(LaunchMenu&) override {}
    QStringList launchDescription(AuthSessionPtr, MinecraftTargetPtr) override { return {}; }
};
