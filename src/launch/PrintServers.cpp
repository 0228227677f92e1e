/*
 * Starts one asynchronous lookup per listed name and collects the texts by name as answers arrive
 * in any order. The last answer triggers the logging and ends the step.
 */
#include "launch/PrintServers.h"

#include <QHostAddress>

PrintServers::PrintServers(LaunchTask* parent, const QStringList& servers) : LaunchStep(parent), m_hostNames(servers) {}

void PrintServers::executeTask()
{
    if (m_hostNames.isEmpty()) {
        emitSucceeded();
        return;
    }
    // Cleared so that a second run does not count or print earlier answers.
    m_answers = 0;
    m_textByHost.clear();
    m_nameByLookup.clear();
    for (const QString& host : m_hostNames)
        m_nameByLookup.insert(QHostInfo::lookupHost(host, this, &PrintServers::onHostLookedUp), host);
}

void PrintServers::onHostLookedUp(const QHostInfo& result)
{
    const QString host = m_nameByLookup.value(result.lookupId(), result.hostName());
    QString text = host + QStringLiteral(" resolves to:\n  ");
    const QList<QHostAddress> addresses = result.addresses();
    // A failed lookup has no addresses; it prints N/A and still counts as an answer, so it neither
    // fails the step nor holds it up.
    if (addresses.isEmpty()) {
        text += QStringLiteral("N/A");
    } else {
        QStringList forms;
        forms.reserve(addresses.size());
        for (const QHostAddress& address : addresses)
            forms.append(address.toString());
        text += forms.join(QStringLiteral(", "));
    }
    text += QLatin1Char('\n');
    m_textByHost.insert(host, text);

    // Counted against the list, not the map, which holds a repeated name once.
    if (++m_answers < m_hostNames.size())
        return;
    for (const QString& host : m_hostNames)
        emit logLine(m_textByHost.value(host), MessageLevel::Launcher);
    emitSucceeded();
}
