#pragma once

#include "launch/LaunchStep.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// A launch step whose file work runs on the worker pool, so the thread
// that drives the launch keeps its event loop. The work gets a probe telling it
// that the launch was aborted; an aborted step ends aborted once the work has
// stopped. A step destroyed first leaves the work cancelled and never hears it.
class WorkerStep : public LaunchStep {
    Q_OBJECT
public:
    explicit WorkerStep(LaunchTask* parent);
    ~WorkerStep() override;

    bool canAbort() const override { return true; }

public slots:
    bool abort() override;

protected:
    // What the work came to: the step's end, and a line for the launch log when it has one.
    struct Outcome {
        bool ok = true;
        QString failReason;
        QString line;
        MessageLevel level = MessageLevel::Launcher;
        // Written after `line`, at the same level.
        QStringList lines = {};
    };
    static Outcome failure(const QString& reason) { return { false, reason, QString(), MessageLevel::Launcher }; }
    using Cancelled = std::function<bool()>;
    // Runs on a pool thread: it must touch nothing of the step, only what it was given.
    using Work = std::function<Outcome(const Cancelled& cancelled)>;

    // Starts the work; the step ends as its outcome says once it has returned.
    void runOnWorker(Work work);

private:
    void workEnded();

    QFuture<void> m_future;
    QFutureWatcher<void> m_watcher;
    std::shared_ptr<Outcome> m_outcome;
    bool m_abortRequested = false;
};
