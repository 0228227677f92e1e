/*
 * Connects a step's signals to its task as the step is built. The finished connection is the one
 * that moves the chain on, through LaunchTask::onStepFinished().
 */
#include "launch/LaunchStep.h"

#include "launch/LaunchTask.h"

LaunchStep::LaunchStep(LaunchTask* parent) : Task(true), m_parent(parent)
{
    registerMessageLevelType();
    connect(this, &LaunchStep::readyForLaunch, parent, &LaunchTask::onReadyForLaunch);
    connect(this, &LaunchStep::logLine, parent, &LaunchTask::onLogLine);
    connect(this, &LaunchStep::logLines, parent, &LaunchTask::onLogLines);
    connect(this, &Task::finished, parent, &LaunchTask::onStepFinished);
    connect(this, &LaunchStep::progressReportingRequest, parent, &LaunchTask::onProgressReportingRequested);
}
