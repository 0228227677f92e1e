/*
 * Attaches by running a helper program with the game's process id and a port; its start leads to
 * readyToLaunch and its exit to releaseProfilerProcess. The factory must have run registerSettings
 * first, since that sets the globalSettings it hands to its tools. Without them the path is empty
 * and the port 0.
 */
#include "launch/JProfiler.h"

#include "core/settings/SettingsObject.h"
#include "launch/LaunchTask.h"

#include <QDir>
#include <QFileInfo>

void JProfiler::beginProfilingImpl(LaunchTask* process)
{
    // Kept in a member because profilerStarted names the port later, when the process reports its
    // start.
    m_port = globalSettings ? globalSettings->get("JProfilerPort").toInt() : 0;
    const QStringList arguments{ QStringLiteral("-d"), QString::number(process ? process->processId() : -1), QStringLiteral("--gui"),
                                 QStringLiteral("-p"), QString::number(m_port) };
    const QString home = globalSettings ? globalSettings->get("JProfilerPath").toString() : QString();
    const QString program = QDir(home).absoluteFilePath(QStringLiteral("bin/jpenable"));

    QProcess* profiler = makeProfilerProcess(program, arguments);
    connect(profiler, &QProcess::started, this, &JProfiler::profilerStarted);
    connect(profiler, &QProcess::finished, this, &JProfiler::profilerFinished);
    // Stored before start(), since the failed start handler only acts on the process held in this
    // field.
    m_profilerProcess = profiler;
    profiler->start(QIODevice::ReadWrite);
}

void JProfiler::profilerStarted()
{
    emit readyToLaunch(tr("Listening on port: %1").arg(m_port));
}

void JProfiler::profilerFinished(int exit, QProcess::ExitStatus status)
{
    Q_UNUSED(exit);
    // Only a crash aborts the launch; a normal exit with a nonzero code merely releases the
    // process.
    releaseProfilerProcess(status == QProcess::CrashExit);
}

void JProfilerFactory::registerSettings(SettingsObject* settings)
{
    // The path is registered without a default, so it has to be configured before check(error) can
    // pass.
    settings->registerSetting(QStringLiteral("JProfilerPath"));
    settings->registerSetting(QStringLiteral("JProfilerPort"), 42042);
    globalSettings = settings;
}

BaseExternalTool* JProfilerFactory::createTool(BaseInstance* instance, QObject* parent)
{
    return new JProfiler(globalSettings, instance, parent);
}

bool JProfilerFactory::check(QString* error)
{
    return check(globalSettings ? globalSettings->get("JProfilerPath").toString() : QString(), error);
}

bool JProfilerFactory::check(const QString& path, QString* error)
{
    // Callers may pass a null error when they only want the answer. It returns false so that each
    // test can fail in one statement.
    const auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (path.isEmpty())
        return fail(QObject::tr("Empty path"));
    const QDir dir(path);
    if (!QFileInfo(path).isDir())
        return fail(QObject::tr("Path does not exist"));
    if (!dir.exists(QStringLiteral("bin")))
        return fail(QObject::tr("Invalid JProfiler install"));
    const bool hasProgram = dir.exists(QStringLiteral("bin/jprofiler")) || dir.exists(QStringLiteral("bin/jprofiler.exe"));
    // Either launcher name will do, but the agent must be there as well.
    if (hasProgram && dir.exists(QStringLiteral("bin/agent.jar")))
        return true;
    return fail(QObject::tr("Invalid JProfiler install"));
}
