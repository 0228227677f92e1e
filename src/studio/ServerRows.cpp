#include "studio/ServerRows.h"

#include "instances/BaseInstance.h"
#include "instances/FeatureStore.h"
#include "instances/InstanceList.h"
#include "features/ServerAddressCheck.h"
#include "features/ServerCollection.h"
#include "studio/StudioServices.h"

#include <QHash>
#include <QSettings>

namespace Quorvale::Studio {

namespace {

QSettings serversStore()
{
    return QSettings(QStringLiteral("Quorvale"), QStringLiteral("Servers"));
}

const QString kGroups = QStringLiteral("serverGroups");

}  // namespace

QString serverGroup(const QJsonObject& features, const QString& address)
{
    const QJsonValue group = features.value(kGroups).toObject().value(address);
    return group.isString() ? group.toString() : QString();
}

QJsonObject withServerGroup(const QJsonObject& features, const QString& address, const QString& group)
{
    QJsonObject groups = features.value(kGroups).toObject();
    groups.insert(address, group);
    return groups;
}

QJsonArray withExtraServer(const QJsonObject& features, const QString& name, const QString& address)
{
    QJsonArray extra = features.value(QStringLiteral("extraServers")).toArray();
    extra.append(QJsonObject{ { QStringLiteral("name"), name }, { QStringLiteral("address"), address } });
    return extra;
}

QList<ServerRow> serverRows(StudioServices* studio, const QString& search)
{
    QList<ServerRow> rows;
    InstanceList* list = studio->instances();
    if (!list)
        return rows;
    const QList<Features::ServerEntry> entries = Features::collectServers();
    // Each instance and its store are looked up once per refill: every row of
    // the instance shares them (a lookup by id walks the whole list).
    struct Owner {
        BaseInstance* instance = nullptr;
        QJsonObject store;
        QString name;
    };
    QHash<QString, Owner> owners;
    for (const Features::ServerEntry& entry : entries) {
        auto owner = owners.constFind(entry.instanceId);
        if (owner == owners.constEnd()) {
            BaseInstance* instance = list->getInstanceById(entry.instanceId);
            Owner found{ instance, {}, {} };
            if (instance) {
                found.store = FeatureStore::readCached(instance->instanceRoot());
                found.name = instance->name();
            }
            owner = owners.insert(entry.instanceId, found);
        }
        if (!owner->instance)
            continue;
        const QString group = serverGroup(owner->store, entry.address);
        if (!search.isEmpty()) {
            const QString match = entry.name + QLatin1Char(' ') + entry.address + QLatin1Char(' ') + group;
            if (!match.contains(search, Qt::CaseInsensitive))
                continue;
        }
        rows.append({ entry.name, entry.address, group, entry.instanceId, owner->name });
    }
    return rows;
}

QStringList watchedServers()
{
    return serversStore().value(QStringLiteral("watches")).toStringList();
}

QStringList toggleServerWatch(const QString& address)
{
    QSettings store = serversStore();
    QStringList watches = store.value(QStringLiteral("watches")).toStringList();
    if (watches.contains(address))
        watches.removeAll(address);
    else
        watches.append(address);
    store.setValue(QStringLiteral("watches"), watches);
    return watches;
}

QString serverProfile(const QString& address)
{
    return serversStore().value(QStringLiteral("profiles")).toMap().value(address).toString();
}

void setServerProfile(const QString& address, const QString& instanceId)
{
    QSettings store = serversStore();
    QVariantMap profiles = store.value(QStringLiteral("profiles")).toMap();
    profiles.insert(address, instanceId);
    store.setValue(QStringLiteral("profiles"), profiles);
}

bool clipboardDetection()
{
    return serversStore().value(QStringLiteral("detectClipboard"), false).toBool();
}

void setClipboardDetection(bool on)
{
    serversStore().setValue(QStringLiteral("detectClipboard"), on);
}

QString clipboardLine(const QString& clipboardText)
{
    const QString text = clipboardText.trimmed();
    if (Features::isValidServerAddress(text))
        return QStringLiteral("Copied server: ") + text;
    return QStringLiteral("No server address detected in the clipboard.");
}

}  // namespace Quorvale::Studio
