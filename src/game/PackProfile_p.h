#pragma once

#include "tasks/QObjectPtr.h"
#include "game/Component.h"
#include "game/ComponentUpdateTask.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QTimer>

#include <memory>

class LaunchProfile;
class MinecraftInstance;

struct PackProfileData {
    MinecraftInstance* instance = nullptr;
    mutable std::shared_ptr<LaunchProfile> launchProfile;
    QList<ComponentPtr> components;
    QMap<QString, ComponentPtr> uidIndex;
    bool dirty = false;
    // Counts the changes, so a save written on a worker knows whether it saved the latest.
    quint64 changes = 0;
    // What the file held when read or last written; a save of the same is skipped.
    QJsonObject savedRoot;
    QTimer saveTimer;
    shared_qobject_ptr<ComponentUpdateTask> updateTask;
    // Why the last update task failed; empty after a success.
    QString updateFailure;
    bool loaded = false;
    bool editingBlocked = false;
};
