#pragma once

#include <QList>
#include <QString>

namespace Quorvale::Features {

// One server address that an instance keeps.
struct ServerEntry {
    QString name;
    QString address;
    QString instanceId;

    friend bool operator==(const ServerEntry&, const ServerEntry&) = default;
};

// Every server address of every instance in list order: the entries of each
// game folder's "servers.dat" (read only below 4 MiB), then the
// "extraServers" of the instance's feature store. Addresses that fail the
// address check are left out; a fault in a file keeps what was read before
// it. Reads the files in the caller; a file whose size, modification time
// and inode are unchanged since the last read is not read nor checked again.
QList<ServerEntry> collectServers();

// The servers of one instance, in the same order.
void collectInstanceServers(const QString& gameRoot, const QString& instanceRoot, const QString& instanceId, QList<ServerEntry>& out);

}  // namespace Quorvale::Features
