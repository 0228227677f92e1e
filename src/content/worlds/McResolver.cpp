/*
 * Chains two lookups through ServerNameLookup: the service record first, then the address of
 * whichever host that step chose. A failed or empty service lookup is not an error and falls back
 * to the given domain and port, whereas a failed or empty address lookup ends the resolver with
 * failed. Both lookups take this object as their context, which ties their callbacks to its
 * lifetime.
 */
#include "content/worlds/McResolver.h"

#include "content/worlds/ServerNameLookup.h"

#include <QDebug>

McResolver::McResolver(QObject* parent, QString domain, int port) : QObject(parent), m_domain(std::move(domain)), m_port(port) {}

void McResolver::start()
{
    lookupSrv(m_domain, m_port);
}

void McResolver::lookupSrv(const QString& domain, int port)
{
    ServerNameLookup::get()->lookupSrv(QStringLiteral("_minecraft._tcp.%1").arg(domain), this,
                                       [this, domain, port](const ServerNameLookup::SrvAnswer& answer) {
                                           if (!answer.error.isEmpty()) {
                                               qDebug() << QStringLiteral("Warning: SRV record lookup failed (%1), trying A record lookup")
                                                               .arg(answer.error);
                                               lookupHost(domain, port);
                                           } else if (answer.records.isEmpty()) {
                                               qDebug() << "Warning: no SRV entries found for domain, trying A record lookup";
                                               lookupHost(domain, port);
                                           } else {
                                               // The record replaces the port as well as the host:
                                               // asked for port 25565, a first record naming port
                                               // 25570 leads to 25570. If that host has no address,
                                               // the original domain is not tried.
                                               lookupHost(answer.records.first().first, answer.records.first().second);
                                           }
                                       });
}

void McResolver::lookupHost(const QString& host, int port)
{
    // The port plays no part in the lookup and is carried along for the success signal; the first
    // address in the answer is used.
    ServerNameLookup::get()->lookupHost(host, this, [this, port](const ServerNameLookup::HostAnswer& answer) {
        if (answer.failed)
            reportFailure(QStringLiteral("A record lookup failed"));
        else if (answer.addresses.isEmpty())
            reportFailure(QStringLiteral("No A entries found for domain"));
        else
            reportSuccess(answer.addresses.first().toString(), port);
    });
}

void McResolver::reportSuccess(const QString& ip, int port)
{
    emit succeeded(ip, port);
    emit finished();
}

void McResolver::reportFailure(const QString& error)
{
    qDebug() << "DNS resolver error:" << error;
    emit failed(error);
    emit finished();
}
