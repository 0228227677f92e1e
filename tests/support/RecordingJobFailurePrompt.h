#pragma once

// A job-failure prompt that keeps each report and leaves the answer to the
// test (pending). Header-only; tests that include it link quorvale_net.

#include "net/JobFailurePrompt.h"

#include <QList>

#include <functional>

struct RecordingJobFailurePrompt : Net::JobFailurePrompt {
    QList<Net::JobFailureReport> reports;
    std::function<void(bool)> pending;
    void ask(const Net::JobFailureReport& report, QObject*, std::function<void(bool)> answer) override
    {
        reports.append(report);
        pending = std::move(answer);
    }
};
