#pragma once

#include "tasks/QObjectPtr.h"
#include "auth/AuthSession.h"
#include "auth/Usable.h"
#include "launch/LaunchStep.h"

#include <memory>

class MinecraftAccount;

// Marks the account of an online launch as in use until the launch ends.
class ClaimAccount : public LaunchStep {
    Q_OBJECT
public:
    ClaimAccount(LaunchTask* parent, AuthSessionPtr session);
    ~ClaimAccount() override;

    bool canAbort() const override { return false; }
    void finalize() override;

protected:
    void executeTask() override;

private:
    shared_qobject_ptr<MinecraftAccount> m_account;
    std::unique_ptr<UseLock> m_lock;
};
