#pragma once

// The instance layer's services for tests: the test's own settings and icon
// list, and a trash that records every request. Header-only; tests that include
// it link quorvale_instances.

#include "instances/InstanceServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

class TestServices : public InstanceServices {
public:
    SettingsObject* global = nullptr;
    SettingsObject* playTime = nullptr;
    IconList* iconList = nullptr;
    InstanceList* list = nullptr;
    // Trashed paths move into this folder, numbered as a real trash does; when
    // empty they are removed.
    QString trashFolder;
    bool refuseTrash = false;
    // Hands trashing on to the desktop trash (FS::trash, so to an installed
    // trash portal) instead.
    bool desktopTrash = false;
    // Every path asked to be trashed, also the refused ones. Trashing runs on
    // worker threads: read this once the trash has ended.
    QStringList trashed;

    SettingsObject* settings() override { return global; }
    SettingsObject* playTimeSettings() override { return playTime; }
    IconList* icons() override { return iconList; }
    InstanceList* instanceList() override { return list; }
    bool trash(const QString& path, QString* pathInTrash) override
    {
        trashed << path;
        if (desktopTrash)
            return InstanceServices::trash(path, pathInTrash);
        if (refuseTrash || !QFileInfo::exists(path))
            return false;
        if (trashFolder.isEmpty()) {
            if (pathInTrash)
                pathInTrash->clear();
            return QFile::remove(path);
        }
        QDir().mkpath(trashFolder);
        const QString target = trashFolder + "/" + QString::number(trashed.size() - 1) + "-" + QFileInfo(path).fileName();
        if (!QFile::rename(path, target))
            return false;
        if (pathInTrash)
            *pathInTrash = target;
        return true;
    }
};
