#pragma once

#include "net/JobFailurePrompt.h"

// Answers a failed download job's question with NetworkJobFailedDialog, opened
// window-modal over the active window without blocking. The application
// installs one at start-up with Net::JobFailurePrompt::install.
class NetworkJobFailedPrompt : public Net::JobFailurePrompt {
public:
    void ask(const Net::JobFailureReport& report, QObject* context, std::function<void(bool retry)> answer) override;
};
