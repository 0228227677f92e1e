/*
 * Asks the supplied function on each call; an empty function means the base class answers.
 */
#include "application/ApplicationAuthEnvironment.h"

ApplicationAuthEnvironment::ApplicationAuthEnvironment(std::function<QString()> clientId) : m_clientId(std::move(clientId)) {}

QString ApplicationAuthEnvironment::msaClientId() const
{
    return m_clientId ? m_clientId() : AuthEnvironment::msaClientId();
}
