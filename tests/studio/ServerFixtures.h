#pragma once

// Instances in a temporary folder for the server, library and chart pages'
// tests: listed by an instance list of game instances that the instance
// services and the studio's recording services hand out, with servers.dat
// files and feature stores written by the test, and the second settings
// store kept in the same folder.

#include "../instances/InstanceFixtures.h"
#include "StudioFixtures.h"
#include "game/GameInstanceFactory.h"
#include "game/MinecraftInstance.h"
#include "instances/FeatureStore.h"
#include "instances/InstanceList.h"
#include "libraries/nbt/nbt_tags.h"
#include "support/WorldFixtures.h"

#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace studiofixtures {

struct Server {
    QString name;
    QString address;
};

inline QByteArray serversDat(const QList<Server>& servers)
{
    nbt::tag_list list;
    for (const Server& server : servers) {
        nbt::tag_compound entry;
        entry.put("ip", nbt::value(nbt::tag_string(server.address.toStdString())));
        entry.put("name", nbt::value(nbt::tag_string(server.name.toStdString())));
        list.pushBack(nbt::value(std::move(entry)));
    }
    nbt::tag_compound root;
    root.put("servers", nbt::value(std::move(list)));
    return WorldFixtures::nbtBytes(root);
}

class StudioInstances {
public:
    QTemporaryDir dir;

    // Instances with the ids given, each named after its id with a capital.
    explicit StudioInstances(const QStringList& ids = {})
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath("config"));
        m_global = fixtures::makeGlobalSettings(dir.filePath("global.cfg"));
        for (const QString& id : ids)
            fixtures::makeInstance(dir.filePath("instances"), id, id.left(1).toUpper() + id.mid(1));
        m_list = std::make_unique<InstanceList>(m_global.get(), QStringList{ dir.filePath("instances") });
        m_list->setInstanceFactory(gameInstanceFactory());
        m_list->setGroupFilePathForTests(dir.filePath("instgroups.json"));
        m_list->loadList();
        m_services.global = m_global.get();
        m_services.list = m_list.get();
        m_scope.emplace(&m_services);
        studio.list = m_list.get();
        m_studioScope.emplace(&studio);
    }
    ~StudioInstances()
    {
        m_studioScope.reset();
        m_scope.reset();
        m_list.reset();
    }

    // Launches and windows the pages asked for.
    RecordingServices studio;

    InstanceList* list() const { return m_list.get(); }
    // The instance ids in the list's own order.
    QStringList ids() const
    {
        QStringList out;
        for (int row = 0; row < m_list->count(); ++row)
            out.append(m_list->at(row)->id());
        return out;
    }
    MinecraftInstance* instance(const QString& id) const
    {
        return dynamic_cast<MinecraftInstance*>(m_list->getInstanceById(id));
    }
    QString root(const QString& id) const { return dir.filePath("instances/" + id); }

    void writeServers(const QString& id, const QList<Server>& servers) const
    {
        fixtures::writeFile(root(id) + "/minecraft/servers.dat", serversDat(servers));
    }
    void writeFeatures(const QString& id, const QJsonObject& store) const { QVERIFY(FeatureStore::write(root(id), store)); }
    QJsonObject features(const QString& id) const { return FeatureStore::read(root(id)); }
    bool hasFeatures(const QString& id) const { return QFile::exists(FeatureStore::filePath(root(id))); }

    // Removes an instance from the list and its folder, as a deletion does.
    void remove(const QString& id)
    {
        QDir(root(id)).removeRecursively();
        m_list->loadList();
    }

private:
    std::unique_ptr<INISettingsObject> m_global;
    std::unique_ptr<InstanceList> m_list;
    TestServices m_services;
    std::optional<InstanceServices::Scoped> m_scope;
    std::optional<Quorvale::Studio::StudioServices::Scoped> m_studioScope;
};

// Title (without "Quorvale / ") and text of each report shown.
inline QList<QStringList> reports(const DialogRecorder& recorder)
{
    QList<QStringList> out;
    for (const Shown& one : recorder.shown)
        out.append({ QString(one.title).remove(QStringLiteral("Quorvale / ")), one.text });
    return out;
}

}  // namespace studiofixtures
