#pragma once

#include "core/Installable.h"

#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class QObject;

// The DNS lookups of the server status ping. The default asks the system
// through QDnsLookup and QHostInfo; tests install a fake that answers from a table.
class ServerNameLookup : public Installable<ServerNameLookup> {
public:
    struct SrvAnswer {
        QString error; // empty when the lookup worked
        QList<QPair<QString, quint16>> records; // target host and port, in the answer's order
    };
    struct HostAnswer {
        bool failed = false;
        QList<QHostAddress> addresses;
    };

    virtual ~ServerNameLookup() = default;

    // Both answer once, on the context's thread, unless the context is destroyed first.
    virtual void lookupSrv(const QString& name, QObject* context, std::function<void(const SrvAnswer&)> done);
    virtual void lookupHost(const QString& host, QObject* context, std::function<void(const HostAnswer&)> done);

    // The DNS server the default SRV lookup asks; null for the system's.
    void setNameserver(const QHostAddress& server) { m_nameserver = server; }

private:
    QHostAddress m_nameserver;
};
