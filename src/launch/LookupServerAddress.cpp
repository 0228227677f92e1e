/*
 * Launch step that looks up the SRV record of a Minecraft server and writes the host and port to
 * connect to into the output object. A lookup that fails or finds nothing still succeeds, with the
 * given host and port 25565. The address and output must be set before the step runs, and the
 * lookup object is released at the end, so it serves one run.
 */
#include "launch/LookupServerAddress.h"

#include <QDnsLookup>

LookupServerAddress::LookupServerAddress(LaunchTask* parent) : LaunchStep(parent), m_dnsLookup(new QDnsLookup(this))
{
    connect(m_dnsLookup, &QDnsLookup::finished, this, &LookupServerAddress::on_dnsLookupFinished);
    m_dnsLookup->setType(QDnsLookup::SRV);
}

void LookupServerAddress::setLookupAddress(const QString& lookupAddress)
{
    // The bare host is kept for the fallback, as the prefixed name below is only good for the SRV
    // query.
    m_hostToResolve = lookupAddress;
    if (m_dnsLookup)
        m_dnsLookup->setName(QStringLiteral("_minecraft._tcp.%1").arg(lookupAddress));
}

void LookupServerAddress::setOutputAddressPtr(MinecraftTargetPtr output)
{
    m_output = std::move(output);
}

void LookupServerAddress::setNameserver(const QHostAddress& nameserver)
{
    if (m_dnsLookup)
        m_dnsLookup->setNameserver(nameserver);
}

void LookupServerAddress::executeTask()
{
    m_dnsLookup->lookup();
}

bool LookupServerAddress::abort()
{
    if (m_dnsLookup)
        m_dnsLookup->abort();
    emitAborted();
    return true;
}

void LookupServerAddress::on_dnsLookupFinished()
{
    if (isFinished() || !m_dnsLookup)
        return;
    const QString name = m_dnsLookup->name();
    // Many servers publish no SRV record, so this is logged as ordinary launcher output.
    if (m_dnsLookup->error() != QDnsLookup::NoError) {
        emit logLine(QStringLiteral("Failed to resolve server address (this is NOT an error!) %1: %2\n").arg(name, m_dnsLookup->errorString()),
                     MessageLevel::Launcher);
        finishWith(m_hostToResolve, 25565);
        return;
    }
    const QList<QDnsServiceRecord> records = m_dnsLookup->serviceRecords();
    if (records.isEmpty()) {
        emit logLine(
            QStringLiteral("Failed to resolve server address %1: the DNS lookup succeeded, but no records were returned.\n").arg(name),
            MessageLevel::Warning);
        finishWith(m_hostToResolve, 25565);
        return;
    }
    // Qt returns service records in order of preference, so the first is the one to try.
    const QDnsServiceRecord& first = records.first();
    emit logLine(QStringLiteral("Resolved server address %1 to %2 with port %3\n").arg(name, first.target()).arg(first.port()),
                 MessageLevel::Launcher);
    finishWith(first.target(), first.port());
}

void LookupServerAddress::finishWith(const QString& address, quint16 port)
{
    if (m_output) {
        m_output->address = address;
        m_output->port = port;
    }
    // This runs inside the lookup's own finished signal, so deleting it directly would destroy the
    // sender during its emission. The null pointer then makes later calls skip it.
    m_dnsLookup->deleteLater();
    m_dnsLookup = nullptr;
    emitSucceeded();
}
