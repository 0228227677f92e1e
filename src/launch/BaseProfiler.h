#pragma once

#include "launch/BaseExternalTool.h"

class LaunchTask;
class QProcess;

// Attaches a profiler to the game of a launch while it waits for its start.
class BaseProfiler : public BaseExternalTool {
    Q_OBJECT
public:
    using BaseExternalTool::BaseExternalTool;

public slots:
    void beginProfiling(LaunchTask* process);
    void abortProfiling();

signals:
    void readyToLaunch(const QString& message);
    void abortLaunch(const QString& message);

protected:
    virtual void beginProfilingImpl(LaunchTask* process) = 0;
    virtual void abortProfilingImpl();

    // Makes the profiler's own process (not started yet). A program that
    // cannot start at all aborts the launch instead of leaving it waiting.
    QProcess* makeProfilerProcess(const QString& program, const QStringList& arguments);
    // A crash exit aborts the launch; the process is released either way.
    void releaseProfilerProcess(bool crashed);

    QProcess* m_profilerProcess = nullptr;
};

class BaseProfilerFactory : public BaseExternalToolFactory {
public:
    BaseProfiler* createProfiler(BaseInstance* instance, QObject* parent = nullptr);
};
