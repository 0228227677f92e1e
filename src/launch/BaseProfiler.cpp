/*
 * Carries the shared life of a profiler: the public calls forward to virtual steps, and a subclass
 * with its own program stores it in m_profilerProcess. Abort, failed start and exit each clear
 * that field.
 */
#include "launch/BaseProfiler.h"

#include <QProcess>

void BaseProfiler::beginProfiling(LaunchTask* process)
{
    beginProfilingImpl(process);
}

void BaseProfiler::abortProfiling()
{
    abortProfilingImpl();
}

void BaseProfiler::abortProfilingImpl()
{
    if (!m_profilerProcess)
        return;
    m_profilerProcess->terminate();
    m_profilerProcess->deleteLater();
    // Cleared before the signal, so a receiver that calls abortProfiling again returns at the null
    // check.
    m_profilerProcess = nullptr;
    emit abortLaunch(tr("Profiler aborted"));
}

QProcess* BaseProfiler::makeProfilerProcess(const QString& program, const QStringList& arguments)
{
    auto* process = new QProcess(this);
    process->setProgram(program);
    process->setArguments(arguments);
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        // A program that fails to start never emits finished, so it is handled here. The field
        // must be set before start(), or this handler ignores the failure.
        if (error != QProcess::FailedToStart || m_profilerProcess != process)
            return;
        const QString reason = process->errorString();
        process->deleteLater();
        m_profilerProcess = nullptr;
        emit abortLaunch(tr("Profiler aborted") + QStringLiteral(": ") + reason);
    });
    return process;
}

void BaseProfiler::releaseProfilerProcess(bool crashed)
{
    if (crashed)
        emit abortLaunch(tr("Profiler aborted"));
    if (m_profilerProcess) {
        m_profilerProcess->deleteLater();
        m_profilerProcess = nullptr;
    }
}

BaseProfiler* BaseProfilerFactory::createProfiler(BaseInstance* instance, QObject* parent)
{
    return createToolOf<BaseProfiler>(instance, parent);
}
