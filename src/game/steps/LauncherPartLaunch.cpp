/*
 * Builds the Java command line and the launch script, starts the process and follows its states
 * until the game ends. executeTask validates everything first and then waits for the GPU answer,
 * from which startGame runs the process. Once it is running, on_state writes the script to its
 * standard input and announces readiness; proceed then sends the line that lets the game go on.
 * m_waitingForGpu and m_mayProceed record which phase the step is in, and abort picks its action
 * from them.
 */
#include "game/steps/LauncherPartLaunch.h"

#include "core/FileSystem.h"
#include "game/MinecraftInstance.h"
#include "launch/LaunchTask.h"
#include "game/steps/LaunchStepServices.h"
#include "java/JavaVersion.h"

#include <QDebug>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

namespace {

const QString entryClass = QStringLiteral("org.dadidazarizer.EntryPoint");

// Takes the task as an argument because the constructor needs the result to initialise m_process.
// A missing instance gives the system encoding.
QStringConverter::Encoding outputEncoding(LaunchTask* task)
{
    auto* instance = static_cast<MinecraftInstance*>(task->instance());
    return instance && instance->javaVersion().defaultsToUtf8() ? QStringConverter::Utf8 : QStringConverter::System;
}

}  // namespace

LauncherPartLaunch::LauncherPartLaunch(LaunchTask* parent) : LaunchStep(parent), m_process(outputEncoding(parent))
{
    if (instance() && instance()->settings()->get("CloseAfterLaunch").toBool()) {
        static const QRegularExpression settingUser(QStringLiteral(".*Setting user.+"), QRegularExpression::CaseInsensitiveOption);
        // The connection is kept so that the handler can remove itself after the first match;
        // otherwise later matching lines would close the windows again. The pattern ignores case
        // and needs text after the words: "Setting user: Alex" matches, a line ending in "Setting
        // user" does not.
        m_startupWatcher = connect(&m_process, &LoggedProcess::log, this, [this](const QStringList& lines, MessageLevel) {
            // The program's log gets the game's lines only through the censor.
            QStringList censored;
            for (const QString& line : lines)
                censored << m_parent->censorText(line);
            qDebug() << censored;
            for (const QString& line : lines) {
                if (settingUser.match(line).hasMatch()) {
                    LaunchStepServices::get()->closeAllWindows();
                    disconnect(m_startupWatcher);
                    return;
                }
            }
        });
    }
    connect(&m_process, &LoggedProcess::log, this, &LaunchStep::logLines);
    connect(&m_process, &LoggedProcess::stateChanged, this, &LauncherPartLaunch::on_state);
}

LauncherPartLaunch::~LauncherPartLaunch() = default;

MinecraftInstance* LauncherPartLaunch::instance() const
{
    return static_cast<MinecraftInstance*>(m_parent->instance());
}

void LauncherPartLaunch::setWorkingDirectory(const QString& workingDirectory)
{
    m_process.setWorkingDirectory(workingDirectory);
}

// Checks line by line, taking the text before the first space as the key. A user name "Al\nex"
// produces a second line "ex", which is no known key. A window title "A\nserverPort 1" adds a
// known key, which is caught as a repeat if the script also sets serverPort.
QString LauncherPartLaunch::checkLaunchScript(const QString& script)
{
    static const QSet<QString> singleValued{ "mainClass",      "appletClass",   "serverAddress",    "serverPort",       "worldName",
                                             "windowTitle",    "windowParams",  "launcherBrand",    "launcherVersion",  "instanceName",
                                             "instanceIconKey", "instanceIconPath", "userName",      "sessionId",        "onlineFixes",
                                             "launcher" };
    static const QSet<QString> multiValued{ "param", "traits" };
    QSet<QString> seen;
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        // A script ending in a line break splits into one extra empty piece, which is accepted. An
        // empty line elsewhere has an empty key and is refused.
        if (line.isEmpty() && i == lines.size() - 1)
            break;
        const QString key = line.section(QLatin1Char(' '), 0, 0);
        // These keys may occur many times, so they skip the duplicate test.
        if (multiValued.contains(key))
            continue;
        // Only the key is named: values may hold secrets.
        if (!singleValued.contains(key))
            return tr("The launch script has a line without a known key (line %1); a name or address with a line break cannot be passed to "
                      "the game.")
                .arg(i + 1);
        if (seen.contains(key))
            return tr("The launch script sets \"%1\" twice (line %2); a name or address with a line break cannot be passed to the game.")
                .arg(key)
                .arg(i + 1);
        seen.insert(key);
    }
    return {};
}

void LauncherPartLaunch::executeTask()
{
    MinecraftInstance* minecraft = instance();
    LaunchStepServices* services = LaunchStepServices::get();
    const QString entryJar = services->jarPath(QStringLiteral("Ignite.jar"));
    if (entryJar.isEmpty()) {
        const QString error = tr("Launcher library could not be found. Please check your installation.");
        emit logLine(error, MessageLevel::Fatal);
        emitFailed(error);
        return;
    }
    QString legacyJar;
    // The legacy jar is required for the legacy launcher type and also when online fixes apply;
    // otherwise its absence does not matter.
    if (minecraft->launcherType() == QLatin1String("legacy") || minecraft->shouldApplyOnlineFixes()) {
        legacyJar = services->jarPath(QStringLiteral("IgniteLegacy.jar"));
        if (legacyJar.isEmpty()) {
            const QString error = tr("Legacy launcher library could not be found. Please check your installation.");
            emit logLine(error, MessageLevel::Fatal);
            emitFailed(error);
            return;
        }
    }

    // Kept in a member because the script is written later, when on_state reports the process as
    // running. Checking it here means that a malformed script fails the step before a process
    // exists.
    m_launchScript = minecraft->createLaunchScript(m_session, m_targetToJoin);
    if (const QString error = checkLaunchScript(m_launchScript); !error.isEmpty()) {
        emit logLine(error, MessageLevel::Fatal);
        emitFailed(error);
        return;
    }

    QStringList arguments = minecraft->javaArguments();
    emit logLine(QStringLiteral("Java arguments:\n  ") + m_parent->censorText(arguments.join(QLatin1Char(' '))) + QStringLiteral("\n"),
                 MessageLevel::Launcher);

    const QString java = FS::resolveExecutable(minecraft->settings()->get("JavaPath").toString());
    QStringList classPath = minecraft->classPath();
    // Prepending twice puts the legacy jar first, then the entry jar, then the instance's own
    // class path. Java searches in that order, so the launcher's classes win over others of the
    // same name.
    classPath.prepend(entryJar);
    if (!legacyJar.isEmpty())
        classPath.prepend(legacyJar);
    arguments << QStringLiteral("-Djava.library.path=") + minecraft->getNativePath() << QStringLiteral("-cp")
              << classPath.join(QLatin1Char(':')) << entryClass;
    qDebug().noquote() << m_parent->censorText(arguments.join(QLatin1Char(' ')));

    QString program = java;
    const QString wrapper = minecraft->getWrapperCommand().trimmed();
    if (!wrapper.isEmpty()) {
        // The wrapper becomes the program, and Java moves into its arguments. With "wrap -x" the
        // result is program "wrap" with arguments "-x", the Java path, then the Java arguments.
        QStringList wrapperArguments = m_parent->splitCommand(wrapper);
        const QString wrapperProgram = wrapperArguments.isEmpty() ? QString() : wrapperArguments.takeFirst();
        if (wrapperProgram.isEmpty() || QStandardPaths::findExecutable(wrapperProgram).isEmpty()) {
            const QString error = tr("The wrapper command \"%1\" couldn't be found.").arg(wrapperProgram.isEmpty() ? wrapper : wrapperProgram);
            emit logLine(error, MessageLevel::Fatal);
            emitFailed(error);
            return;
        }
        emit logLine(QStringLiteral("Wrapper command is:\n") + wrapper + QStringLiteral("\n\n"), MessageLevel::Launcher);
        arguments.prepend(java);
        arguments = wrapperArguments + arguments;
        program = wrapperProgram;
    }

    // The GPU answer comes back in a later turn; the game starts from there.
    m_waitingForGpu = true;
    // Program and arguments are copied into the callback, since these locals are gone by the time
    // it runs. The isRunning() test keeps a step aborted in the meantime from starting the game.
    minecraft->askDiscreteGpu(this, [this, program, arguments] {
        m_waitingForGpu = false;
        if (isRunning())
            startGame(program, arguments);
    });
}

void LauncherPartLaunch::startGame(const QString& program, const QStringList& arguments)
{
    // Environment and leave-running mode must be set before start() to apply to this process.
    m_process.setProcessEnvironment(instance()->createLaunchEnvironment());
    m_process.setLeaveRunning(true);
    m_process.start(program, arguments, QIODevice::ReadWrite);
}

// Turns process states into the step's progress and result. The states that end the process reset
// the task's process id to -1 and stop play time tracking before the step finishes.
void LauncherPartLaunch::on_state(LoggedProcess::State state)
{
    switch (state) {
        case LoggedProcess::Idle:
        case LoggedProcess::Starting:
            return;
        case LoggedProcess::FailedToStart: {
            const QString error = tr("Could not launch Minecraft: %1").arg(m_process.errorString());
            emit logLine(error, MessageLevel::Fatal);
            emitFailed(error);
            return;
        }
        case LoggedProcess::Running:
            emit logLine(QStringLiteral("Minecraft process ID: %1\n\n").arg(m_process.processId()), MessageLevel::Launcher);
            m_parent->setProcessId(m_process.processId());
            if (instance()->settings()->get("EnableFeralGamemode").toBool() && m_process.processId() != 0)
                LaunchStepServices::get()->requestGameModeFor(m_process.processId());
            m_process.write(m_launchScript.toUtf8());
            // Set before the signal because a directly connected receiver may call proceed() at
            // once, and proceed() does nothing while the flag is false. The script is written
            // earlier still, so that it precedes the "launch" line.
            m_mayProceed = true;
            emit readyForLaunch();
            return;
        case LoggedProcess::Finished:
            if (instance()->settings()->get("CloseAfterLaunch").toBool())
                LaunchStepServices::get()->showMainWindow();
            m_parent->setProcessId(-1);
            instance()->trackPlayTime(false);
            // A normal exit still counts as a crash if the code is not zero: 0 succeeds, 1 fails
            // the step.
            if (m_process.exitCode() == 0)
                emitSucceeded();
            else
                emitFailed(tr("Game crashed."));
            return;
        case LoggedProcess::Crashed:
        case LoggedProcess::Aborted:
            m_parent->setProcessId(-1);
            instance()->trackPlayTime(false);
            emitFailed(tr("Game crashed."));
            return;
    }
}

// Clearing the flag makes a second call do nothing, so "launch" is sent once per readiness. Play
// time starts counting here, not when the process starts, so waiting for the go-ahead is left out.
void LauncherPartLaunch::proceed()
{
    if (!m_mayProceed)
        return;
    instance()->trackPlayTime(true);
    m_process.write("launch\n");
    m_mayProceed = false;
}

// Acts by phase: while waiting for the GPU answer the step ends directly, before the go-ahead the
// process is told to quit, and afterwards it is killed. In the last two cases the step's end comes
// through on_state.
bool LauncherPartLaunch::abort()
{
    if (m_waitingForGpu) {
        // Nothing was started yet: the step ends here, the answer finds it ended.
        m_waitingForGpu = false;
        emitAborted();
        return true;
    }
    // The process is still waiting for its go-ahead, so it gets "abort" in place of "launch". With
    // the flag cleared, a late proceed() sends nothing.
    if (m_mayProceed) {
        m_mayProceed = false;
        m_process.write("abort\n");
        return true;
    }
    // Reached while the process is starting or once "launch" has been sent. In other states there
    // is nothing to kill, and the call still returns true.
    const auto state = m_process.currentState();
    if (state == LoggedProcess::Starting || state == LoggedProcess::Running)
        m_process.kill();
    return true;
}
