#pragma once

#include "auth/AuthSession.h"
#include "launch/MinecraftTarget.h"
#include "launch/WorkerStep.h"

// Writes the machine's description (system, processor, memory, graphics) and
// the instance's launch description into the launch log. The machine is read
// on a worker: finding the graphics runs a program.
class PrintInstanceInfo : public WorkerStep {
    Q_OBJECT
public:
    PrintInstanceInfo(LaunchTask* parent, AuthSessionPtr session, MinecraftTargetPtr target)
        : WorkerStep(parent), m_session(std::move(session)), m_target(std::move(target))
    {}

protected:
    void executeTask() override;

private:
    AuthSessionPtr m_session;
    MinecraftTargetPtr m_target;
};
