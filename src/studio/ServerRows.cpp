/*
 * Turns the collected server entries into rows for a view, and keeps small server preferences in a
 * settings store. ServerRowSource groups the entries by instance, reuses the rows of an unchanged
 * instance and filters them last, so that typing a search text does not change row keys. The group
 * and extra-server helpers work on a features object passed in and return the new value without
 * writing it; the watch, profile and clipboard functions read or write the settings themselves.
 */
#include "studio/ServerRows.h"

#include "instances/BaseInstance.h"
#include "instances/FeatureStore.h"
#include "instances/InstanceList.h"
#include "features/ServerAddressCheck.h"
#include "studio/StudioServices.h"

#include <QSettings>
#include <QStringMatcher>

namespace Quorvale::Studio {

namespace {

// Returned as a fresh object that lives only for the caller's scope; QSettings writes pending
// changes when it is destroyed.
QSettings serversStore()
{
    return QSettings(QStringLiteral("Quorvale"), QStringLiteral("Servers"));
}

const QString kGroups = QStringLiteral("serverGroups");

}  // namespace

QString serverGroup(const QJsonObject& features, const QString& address)
{
    // A missing object, a missing address and a value of another type all end as an empty text,
    // because the Qt conversions fall back instead of failing.
    const QJsonValue group = features.value(kGroups).toObject().value(address);
    return group.isString() ? group.toString() : QString();
}

QJsonObject withServerGroup(const QJsonObject& features, const QString& address, const QString& group)
{
    // Starts from the stored object so that the groups of other addresses survive; an existing
    // entry for this address is replaced.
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

QList<ServerRow> ServerRowSource::rows(StudioServices* studio, const QString& search)
{
    QList<ServerRow> shown;
    InstanceList* owners = studio->instances();
    if (!owners) {
        // The counter m_lastKey is not reset here, so rows built later get new keys and cannot be
        // mistaken for the dropped ones.
        m_instances.clear();
        return shown;
    }
    const QList<Features::ServerEntry> entries = Features::collectServers();
    const QStringMatcher matcher(search, Qt::CaseInsensitive);
    QHash<QString, InstanceRows> kept;
    // The entries come instance by instance; each instance and its store are
    // looked up once (a lookup by id walks the whole list).
    for (qsizetype start = 0, end = 0; start < entries.size(); start = end) {
        const QString id = entries.at(start).instanceId;
        while (end < entries.size() && entries.at(end).instanceId == id)
            ++end;
        BaseInstance* owner = owners->getInstanceById(id);
        if (!owner)
            continue;
        // A run holds at least one entry, so an instance not seen before, whose kept entries are
        // empty, always differs and gets its rows built.
        const QList<Features::ServerEntry> own = entries.mid(start, end - start);
        const QJsonValue groups = FeatureStore::readCached(owner->instanceRoot()).value(kGroups);
        const QString name = owner->name();
        InstanceRows rows = m_instances.value(id);
        if (rows.entries != own || rows.groups != groups || rows.name != name) {
            const QJsonObject store{ { kGroups, groups } };
            rows = InstanceRows{ own, groups, name, {}, {} };
            rows.rows.reserve(own.size());
            rows.searched.reserve(own.size());
            for (const Features::ServerEntry& entry : own) {
                const QString group = serverGroup(store, entry.address);
                // A rebuild gives new keys to all rows of the instance: three rows keyed 1 to 3
                // become 4 to 6 after a rename.
                rows.rows.append({ entry.name, entry.address, group, id, name, ++m_lastKey });
                rows.searched.append(entry.name + QLatin1Char(' ') + entry.address + QLatin1Char(' ') + group);
            }
        }
        // Both lists share the row index. A server "Lobby" at "host" in group "Main" is searched
        // as "Lobby host Main", so "main" finds it.
        for (qsizetype row = 0; row < rows.rows.size(); ++row) {
            if (search.isEmpty() || matcher.indexIn(rows.searched.at(row)) >= 0)
                shown.append(rows.rows.at(row));
        }
        kept.insert(id, std::move(rows));
    }
    // Replacing the whole table forgets instances that were deleted or have no servers left.
    m_instances = std::move(kept);
    return shown;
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
    // The map is read, changed and written back whole, so the profiles of other addresses are
    // kept.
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
    // Trimmed before the check, so a line break copied along with the address neither spoils it
    // nor shows up in the line.
    const QString text = clipboardText.trimmed();
    if (Features::isValidServerAddress(text))
        return QStringLiteral("Copied server: ") + text;
    return QStringLiteral("No server address detected in the clipboard.");
}

}  // namespace Quorvale::Studio
