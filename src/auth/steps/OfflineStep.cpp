#include "auth/steps/OfflineStep.h"

#include "auth/MinecraftAccount.h"

QString OfflineStep::describe() const
{
    return tr("Creating offline account.");
}

void OfflineStep::perform()
{
    m_data->yggdrasilToken.token = QStringLiteral("0");
    if (m_data->minecraftProfile.id.isEmpty() && !m_data->minecraftProfile.name.isEmpty())
        m_data->minecraftProfile.id = uuidToHexId(MinecraftAccount::uuidFromUsername(m_data->minecraftProfile.name));
    m_data->minecraftEntitlement.ownsMinecraft = true;
    m_data->minecraftEntitlement.canPlayMinecraft = true;
    emit finished(Succeeded, QString());
}
