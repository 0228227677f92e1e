#pragma once

#include "launch/LaunchStep.h"

// Makes sure the game folder and its "server-resource-packs" folder exist.
class CreateGameFolders : public LaunchStep {
    Q_OBJECT
public:
    explicit CreateGameFolders(LaunchTask* parent) : LaunchStep(parent) {}
    bool canAbort() const override { return false; }

protected:
    void executeTask() override;
};
