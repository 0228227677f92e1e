/*
 * Looks up the account of an online session at construction, then holds a UseLock on it from
 * executeTask until finalize.
 */
#include "game/steps/ClaimAccount.h"

#include "auth/AccountList.h"
#include "auth/MinecraftAccount.h"
#include "game/steps/LaunchStepServices.h"

ClaimAccount::ClaimAccount(LaunchTask* parent, AuthSessionPtr session) : LaunchStep(parent)
{
    AccountList* accounts = LaunchStepServices::get()->accounts();
    if (session && session->status == LaunchMode::Online && accounts)
        m_account = accounts->getAccountByProfileName(session->player_name);
}

ClaimAccount::~ClaimAccount() = default;

void ClaimAccount::executeTask()
{
    // Without an account, as for an offline session or an unknown profile name, the step succeeds
    // and locks nothing.
    if (m_account) {
        auto lock = std::make_unique<UseLock>(m_account.get());
        m_lock = std::move(lock);
    }
    emitSucceeded();
}

void ClaimAccount::finalize()
{
    m_lock.reset();
}
