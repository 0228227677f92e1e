/*
 * Wraps Qt's asynchronous DNS calls and turns their results into plain answer structs for the
 * callback. Failures travel inside the answer, so the callback runs for them as well.
 */
#include "content/worlds/ServerNameLookup.h"

#include <QDnsLookup>
#include <QHostInfo>
#include <QObject>

void ServerNameLookup::lookupSrv(const QString& name, QObject* context, std::function<void(const SrvAnswer&)> done)
{
    // The context is the parent, so destroying it takes a pending lookup along.
    auto* lookup = new QDnsLookup(QDnsLookup::SRV, name, context);
    if (!m_nameserver.isNull())
        lookup->setNameserver(m_nameserver);
    QObject::connect(lookup, &QDnsLookup::finished, context, [lookup, done = std::move(done)] {
        // Deferred deletion, because this code runs inside the lookup's own finished signal and
        // still reads its error and records below.
        lookup->deleteLater();
        SrvAnswer answer;
        if (lookup->error() != QDnsLookup::NoError) {
            answer.error = lookup->errorString();
        } else {
            for (const QDnsServiceRecord& record : lookup->serviceRecords())
                answer.records.append({ record.target(), record.port() });
        }
        done(answer);
    });
    lookup->lookup();
}

void ServerNameLookup::lookupHost(const QString& host, QObject* context, std::function<void(const HostAnswer&)> done)
{
    QHostInfo::lookupHost(host, context, [done = std::move(done)](const QHostInfo& info) {
        HostAnswer answer;
        answer.failed = info.error() != QHostInfo::NoError;
        answer.addresses = info.addresses();
        done(answer);
    });
}
