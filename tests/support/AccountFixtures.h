#pragma once

#include "auth/MinecraftAccount.h"

#include <QString>

namespace fixtures {

// A signed-in Microsoft account with a profile of the given name; no tokens.
inline MinecraftAccountPtr microsoftAccount(const QString& name)
{
    auto account = MinecraftAccount::createBlankMSA();
    account->accountData()->minecraftProfile.id = QStringLiteral("id-") + name;
    account->accountData()->minecraftProfile.name = name;
    account->accountData()->accountState = AccountState::Ready;
    return account;
}

}  // namespace fixtures
