#pragma once

// A library of instances on disk for the grid's tests: an instance list over
// a temporary root with the services installed, and writers for the files an
// import can leave in an instance folder (features.json, cover.png).

#include "instances/InstanceFixtures.h"
#include "instances/InstanceList.h"
#include "ui/instanceview/InstanceProxyModel.h"

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

// Named, not anonymous: test classes hold these types, and a class holding a
// type of an anonymous namespace is warned of outside the main file. Only
// classes here, whose members are inline.
namespace gridfixtures {

class GridLibrary {
public:
    QTemporaryDir dir;
    std::unique_ptr<INISettingsObject> global;
    TestServices services;
    std::unique_ptr<InstanceServices::Scoped> scope;
    std::unique_ptr<InstanceList> list;

    GridLibrary()
    {
        global = fixtures::makeGlobalSettings(dir.filePath("global.cfg"));
        global->registerSetting("InstSortMode", "Name");
        services.global = global.get();
        scope = std::make_unique<InstanceServices::Scoped>(&services);
    }

    QString root() const { return dir.filePath("instances"); }
    QString instanceRoot(const QString& id) const { return root() + "/" + id; }

    // Instances as (id, name, group); the list is (re)loaded.
    void add(const QString& id, const QString& name, const QString& group = QString(),
             const QByteArray& extra = QByteArray())
    {
        fixtures::makeInstance(root(), id, name, extra);
        pendingGroups.append({ id, group });
    }

    InstanceList* load()
    {
        list = std::make_unique<InstanceList>(global.get(), QStringList{ root() });
        list->setGroupFilePathForTests(dir.filePath("instgroups.json"));
        list->loadList();
        for (const auto& [id, group] : pendingGroups)
            if (!group.isEmpty())
                list->setInstanceGroup(id, group);
        services.list = list.get();
        return list.get();
    }

    void writeFeatures(const QString& id, const QByteArray& content, qint64 mtimeMs = 0)
    {
        const QString path = instanceRoot(id) + "/.quorvale/features.json";
        fixtures::writeFile(path, content);
        if (mtimeMs) {
            QFile file(path);
            file.open(QIODevice::ReadWrite);
            file.setFileTime(QDateTime::fromMSecsSinceEpoch(mtimeMs), QFileDevice::FileModificationTime);
        }
    }

    void writeFeatures(const QString& id, const QJsonObject& object, qint64 mtimeMs = 0)
    {
        writeFeatures(id, QJsonDocument(object).toJson(), mtimeMs);
    }

    QList<QPair<QString, QString>> pendingGroups;
};

}  // namespace gridfixtures

using namespace gridfixtures;
