#pragma once

#include "game/auth/AuthSession.h"
#include "game/launch/LaunchStep.h"
#include "game/launch/MinecraftTarget.h"

// Writes the machine's description (system, processor, memory, graphics) and
// the instance's launch description into the launch log.
class PrintInstanceInfo : public LaunchStep {
    Q_OBJECT
public:
    PrintInstanceInfo(LaunchTask* parent, AuthSessionPtr session, MinecraftTargetPtr target)
        : LaunchStep(parent), m_session(std::move(session)), m_target(std::move(target))
    {}
    bool canAbort() const override { return false; }

protected:
    void executeTask() override;

private:
    AuthSessionPtr m_session;
    MinecraftTargetPtr m_target;
};
