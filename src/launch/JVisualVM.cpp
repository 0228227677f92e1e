/*
 * Runs VisualVM on the game's process: its start leads to readyToLaunch, its exit to
 * releaseProfilerProcess. The factory supplies the program path, so registerSettings has to come
 * before createTool.
 */
#include "launch/JVisualVM.h"

#include "core/settings/SettingsObject.h"
#include "launch/LaunchTask.h"

#include <QFileInfo>
#include <QStandardPaths>

void JVisualVM::beginProfilingImpl(LaunchTask* process)
{
    const QStringList arguments{ QStringLiteral("--openpid"), QString::number(process ? process->processId() : -1) };
    // This setting names the program file itself, not an install folder.
    const QString program = globalSettings ? globalSettings->get("JVisualVMPath").toString() : QString();
    QProcess* profiler = makeProfilerProcess(program, arguments);
    connect(profiler, &QProcess::started, this, &JVisualVM::profilerStarted);
    connect(profiler, &QProcess::finished, this, &JVisualVM::profilerFinished);
    // Must be set before start(), or a failed start would not abort the launch.
    m_profilerProcess = profiler;
    profiler->start(QIODevice::ReadWrite);
}

void JVisualVM::profilerStarted()
{
    emit readyToLaunch(tr("VisualVM started"));
}

void JVisualVM::profilerFinished(int exit, QProcess::ExitStatus status)
{
    Q_UNUSED(exit);
    releaseProfilerProcess(status == QProcess::CrashExit);
}

void JVisualVMFactory::registerSettings(SettingsObject* settings)
{
    // Searches the PATH at registration, trying "jvisualvm" before "visualvm". If neither is found
    // the default stays empty, and check answers "Empty path" until one is set.
    QString defaultPath = QStandardPaths::findExecutable(QStringLiteral("jvisualvm"));
    if (defaultPath.isEmpty())
        defaultPath = QStandardPaths::findExecutable(QStringLiteral("visualvm"));
    settings->registerSetting(QStringLiteral("JVisualVMPath"), defaultPath);
    globalSettings = settings;
}

BaseExternalTool* JVisualVMFactory::createTool(BaseInstance* instance, QObject* parent)
{
    return new JVisualVM(globalSettings, instance, parent);
}

bool JVisualVMFactory::check(QString* error)
{
    return check(globalSettings ? globalSettings->get("JVisualVMPath").toString() : QString(), error);
}

bool JVisualVMFactory::check(const QString& path, QString* error)
{
    if (path.isEmpty()) {
        if (error)
            *error = QObject::tr("Empty path");
        return false;
    }
    const QFileInfo info(path);
    // The name test is case-sensitive and takes any name containing "visualvm", so "jvisualvm" and
    // "visualvm.exe" fit but "VisualVM" does not.
    if (info.isFile() && info.isExecutable() && info.fileName().contains(QStringLiteral("visualvm")))
        return true;
    if (error)
        *error = QObject::tr("Invalid path to VisualVM");
    return false;
}
