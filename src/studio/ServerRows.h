#pragma once

#include "features/ServerCollection.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

namespace Quorvale::Studio {

class StudioServices;

// One row of the server page: a saved address of one instance.
struct ServerRow {
    QString name;
    QString address;
    QString group;
    QString instanceId;
    QString instanceName;
    // The same while the row's instance keeps its servers, groups and name,
    // so that a view can keep the row's item.
    quint64 key = 0;
};

// The saved servers of every listed instance, kept from call to call.
class ServerRowSource {
public:
    // Every saved server in collection order whose name, address and group
    // hold the search text (any case). Entries whose instance is gone are
    // left out. Reads every store again on each call (a file unchanged
    // since is answered from its kept parse); an instance's rows are only
    // made again when its servers, groups or name changed.
    QList<ServerRow> rows(StudioServices* studio, const QString& search);

private:
    struct InstanceRows {
        QList<Features::ServerEntry> entries;
        QJsonValue groups;
        QString name;
        QList<ServerRow> rows;
        // What the search looks in, per row: name, address and group.
        QStringList searched;
    };
    QHash<QString, InstanceRows> m_instances;
    quint64 m_lastKey = 0;
};

// The group stored for the address under "serverGroups"; empty when there is
// none or it is not a text.
QString serverGroup(const QJsonObject& features, const QString& address);

// The "serverGroups" object with the address's group set to the text; an
// empty text leaves the address without a group.
QJsonObject withServerGroup(const QJsonObject& features, const QString& address, const QString& group);

// The "extraServers" array with one more {name, address}.
QJsonArray withExtraServer(const QJsonObject& features, const QString& name, const QString& address);

// The "Servers" store: watched addresses, launch profiles and the clipboard
// switch, opened and closed within each call.
// Removes every occurrence of a watched address, or appends it once; the
// watched addresses afterwards.
QStringList toggleServerWatch(const QString& address);
// The id of the instance chosen to join the address with, empty for none.
QString serverProfile(const QString& address);
void setServerProfile(const QString& address, const QString& instanceId);
bool clipboardDetection();
void setClipboardDetection(bool on);

// The clipboard line of the detection tool for a clipboard text.
QString clipboardLine(const QString& clipboardText);

}  // namespace Quorvale::Studio
