#pragma once

#include "core/Installable.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

namespace Net {

// What a failed download job tells the user.
struct JobFailureReport {
    struct Failure {
        QUrl url;
        QString error;
    };
    QString jobName;
    int attempts = 0;
    int requests = 0;
    int failed = 0;
    QList<Failure> failures;
};

// Asks the user whether a failed download job should try once more. The UI
// installs an implementation that opens its failure dialog; with none installed
// a failed job fails at once without asking.
class JobFailurePrompt : public Installable<JobFailurePrompt> {
public:
    virtual ~JobFailurePrompt();

    // Shows the question without blocking and later calls `answer` exactly once
    // on the caller's thread, with true for "retry". `context` is the job: when
    // it is destroyed first, `answer` must not be called.
    virtual void ask(const JobFailureReport& report, QObject* context, std::function<void(bool retry)> answer) = 0;
};

}  // namespace Net
