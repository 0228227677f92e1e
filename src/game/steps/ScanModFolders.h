#pragma once

#include "launch/LaunchStep.h"

// Brings the instance's three mod folder models up to date before the game
// starts: waits for each rescan, or counts a folder already rescanning as done.
class ScanModFolders : public LaunchStep {
    Q_OBJECT
public:
    explicit ScanModFolders(LaunchTask* parent) : LaunchStep(parent) {}
    bool canAbort() const override { return false; }

private slots:
    void modsDone();
    void coreModsDone();
    void nilModsDone();

protected:
    void executeTask() override;

private:
    void checkDone();

    bool m_modsDone = false;
    bool m_nilModsDone = false;
    bool m_coreModsDone = false;
};
