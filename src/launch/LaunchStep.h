#pragma once

#include "tasks/Task.h"
#include "launch/MessageLevel.h"

#include <QString>
#include <QStringList>

class LaunchTask;

// One link of a launch chain. A step reaches its task only through its
// signals; the task drives it through Task and the two hooks below.
class LaunchStep : public Task {
    Q_OBJECT
public:
    explicit LaunchStep(LaunchTask* parent);

    // The step that runs the game's process: a failure from it on is the
    // game's, one before it is the launch's preparation.
    virtual bool startsTheGame() const { return false; }

signals:
    void logLines(QStringList lines, MessageLevel level);
    void logLine(QString line, MessageLevel level);
    void readyForLaunch();
    void progressReportingRequest();

public slots:
    // The go-ahead after readyForLaunch or progressReportingRequest.
    virtual void proceed() {}
    // Called once the chain has ended, newest step first.
    virtual void finalize() {}

protected:
    LaunchTask* m_parent = nullptr;
};
