/*
 * Runs a launch's steps one at a time and gathers their output into one log. executeTask() starts
 * the chain, and each step's finished signal brings control back to onStepFinished(), which starts
 * the next step or ends the chain through finishChain(). m_currentStep holds the position, and
 * m_phase tells whether the chain waits for a go-ahead or was aborted. Output takes its own path:
 * lines from the two standard streams pass through a log4j reader, and text is censored before it
 * reaches the model.
 */
#include "launch/LaunchTask.h"

#include "core/CommandLineUtils.h"
#include "launch/FindText.h"
#include "launch/GuessLogLevel.h"
#include "launch/LaunchStep.h"
#include "launch/LogModel.h"
#include "instances/BaseInstance.h"

#include <utility>

namespace {

// The console limit when the setting holds no usable number of lines.
constexpr int defaultConsoleMaxLines = 100000;

}  // namespace

// A null instance is allowed: there is then no running mark to set, and the other methods check
// for it too. emitSucceeded() and emitFailed() take the mark away.
std::unique_ptr<LaunchTask> LaunchTask::create(BaseInstance* instance)
{
    std::unique_ptr<LaunchTask> task(new LaunchTask(instance));
    if (instance)
        instance->setRunning(true);
    return task;
}

LaunchTask::LaunchTask(BaseInstance* instance) : Task(true), m_instance(instance)
{
    registerMessageLevelType();
}

LaunchTask::~LaunchTask() = default;

void LaunchTask::appendStep(shared_qobject_ptr<LaunchStep> step)
{
    m_steps.append(std::move(step));
}

void LaunchTask::prependStep(shared_qobject_ptr<LaunchStep> step)
{
    m_steps.prepend(std::move(step));
}

QStringList LaunchTask::splitCommand(const QString& command) const
{
    // Without an instance the environment is empty, not the launcher's own.
    const QProcessEnvironment environment = m_instance ? m_instance->createEnvironment() : QProcessEnvironment();
    return splitArgumentsWithEnvironment(command, environment);
}

void LaunchTask::executeTask()
{
    // Clears the flag an earlier launch may have left; emitFailed() sets it again.
    if (m_instance)
        m_instance->setCrashFlag(false);
    // onStepFinished() starts m_steps[0] without a check, so an empty chain has to end here.
    if (m_steps.isEmpty()) {
        m_phase = Phase::Finished;
        emitSucceeded();
        return;
    }
    m_phase = Phase::Running;
    onStepFinished();
}

// With three steps m_currentStep goes from -1 to 0, 1 and 2, and the end of step 2, which equals
// size() - 1, ends the chain. Failure is tested before the abort, so a step that fails after being
// aborted passes on its own reason.
void LaunchTask::onStepFinished()
{
    if (m_currentStep == -1) {
        m_currentStep = 0;
        m_steps[0]->start();
        return;
    }
    const auto& step = m_steps[m_currentStep];
    if (!step->wasSuccessful()) {
        finishChain(false, step->failReason());
        return;
    }
    // An accepted abort stops the chain even when the step still succeeded.
    if (m_phase == Phase::Aborted) {
        finishChain(false, tr("Aborted"));
        return;
    }
    if (m_currentStep == m_steps.size() - 1) {
        finishChain(true, QString());
        return;
    }
    m_currentStep += 1;
    m_steps[m_currentStep]->start();
}

// Goes from the current step down to 0, which leaves out steps that were never started: when step
// 1 of four fails, steps 1 and 0 are finalized. This is done before the result is signalled, so
// listeners find the steps already finalized.
void LaunchTask::finishChain(bool successful, const QString& reason)
{
    for (int i = m_currentStep; i >= 0; --i)
        m_steps[i]->finalize();
    if (successful)
        emitSucceeded();
    else
        emitFailed(reason);
}

void LaunchTask::emitSucceeded()
{
    // The mark goes before the base class reports the end, so listeners no longer see the instance
    // as running.
    if (m_instance)
        m_instance->setRunning(false);
    Task::emitSucceeded();
}

void LaunchTask::emitFailed(QString reason)
{
    if (m_instance) {
        m_instance->setRunning(false);
        m_instance->setCrashFlag(true);
    }
    Task::emitFailed(reason);
}

void LaunchTask::onReadyForLaunch()
{
    // proceed() passes the go-ahead on only in this phase.
    m_phase = Phase::Waiting;
    emit readyForLaunch();
}

void LaunchTask::onProgressReportingRequested()
{
    m_phase = Phase::Waiting;
    // Steps run one at a time, so the step that asked is the current one.
    emit requestProgress(m_steps[m_currentStep].get());
}

void LaunchTask::proceed()
{
    if (m_phase != Phase::Waiting)
        return;
    m_steps[m_currentStep]->proceed();
}

// m_currentStep stays where the chain ended, so the answer holds after a failure too. At -1 the
// loop does not run and the answer is false.
bool LaunchTask::reachedTheGame() const
{
    for (int i = 0; i <= m_currentStep && i < m_steps.size(); ++i)
        if (m_steps[i]->startsTheGame())
            return true;
    return false;
}

bool LaunchTask::canAbort() const
{
    switch (m_phase) {
        case Phase::Idle:
            return true;
        case Phase::Running:
        case Phase::Waiting:
            return m_currentStep >= 0 && m_steps[m_currentStep]->canAbort();
        case Phase::Failed:
        case Phase::Aborted:
        case Phase::Finished:
            return false;
    }
    return false;
}

bool LaunchTask::abort()
{
    switch (m_phase) {
        case Phase::Failed:
        case Phase::Aborted:
        case Phase::Finished:
            return true;
        case Phase::Idle:
            // No step has started, so no finished signal will come and the task ends at once.
            m_phase = Phase::Aborted;
            emitAborted();
            return true;
        case Phase::Running:
        case Phase::Waiting: {
            if (m_currentStep < 0)
                return false;
            const auto& step = m_steps[m_currentStep];
            if (!step->canAbort())
                return false;
            if (!step->abort())
                return false;
            // Set only once the step has agreed, so a refused abort leaves the chain as it was.
            // The chain itself ends in onStepFinished(), when the step reports its end.
            m_phase = Phase::Aborted;
            return true;
        }
    }
    return false;
}

void LaunchTask::setCensorFilter(const QMap<QString, QString>& filter)
{
    m_censorFilter = filter;
}

QString LaunchTask::censorText(QString text) const
{
    // Most lines hold no secret: a search is cheaper than a replace that
    // finds nothing.
    for (auto it = m_censorFilter.cbegin(); it != m_censorFilter.cend(); ++it) {
        // An empty key would match everywhere and put its replacement between all characters. Keys
        // are applied in the map's sorted order, each to the result of the one before.
        if (!it.key().isEmpty() && containsText(text, it.key()))
            text.replace(it.key(), it.value());
    }
    return text;
}

LogModelPtr LaunchTask::getLogModel()
{
    if (m_logModel)
        return m_logModel;
    m_logModel = LogModelPtr(new LogModel());
    SettingsObject* settings = m_instance ? m_instance->settings().get() : nullptr;
    int maxLines = settings ? getConsoleMaxLines(settings) : defaultConsoleMaxLines;
    // A limit of 0 or less counts as unusable and becomes 100000.
    if (maxLines < 1)
        maxLines = defaultConsoleMaxLines;
    m_logModel->setMaxLines(maxLines);
    m_logModel->setStopOnOverflow(settings ? shouldStopOnConsoleOverflow(settings) : true);
    // Quotes the limit back from the model, so the limit has to be set first.
    m_logModel->setOverflowMessage(
        tr("Stopped watching the game log because the log length surpassed %1 lines.\nYou may have to fix your mods because "
           "the game is still logging to files and likely wasting harddrive space at an alarming rate!")
            .arg(m_logModel->getMaxLines()));
    return m_logModel;
}

void LaunchTask::appendLine(MessageLevel level, QString line)
{
    // While onLogLines() is collecting, lines wait here and the model is not touched.
    if (m_collectingLines) {
        m_pendingLines.append(LogModel::Line{ level, std::move(line) });
        return;
    }
    if (!m_logModel)
        getLogModel();
    m_logModel->append(level, std::move(line));
}

MessageLevel LaunchTask::lastLineLevel() const
{
    // Waiting lines are newer than those in the model. Without this, a level guessed in the middle
    // of a batch would lean on the line before the batch.
    if (!m_pendingLines.isEmpty())
        return m_pendingLines.constLast().level;
    return m_logModel ? m_logModel->lastLevel() : MessageLevel::Unknown;
}

void LaunchTask::onLogLines(const QStringList& lines, MessageLevel defaultLevel)
{
    // The lines of one read reach the views as one insertion, not one per line.
    const bool outer = !m_collectingLines;
    m_collectingLines = true;
    for (const QString& line : lines)
        onLogLine(line, defaultLevel);
    // A nested call leaves its lines to the call that began the collecting.
    if (!outer)
        return;
    m_collectingLines = false;
    // The reader may have kept the whole read back as an unfinished event.
    if (m_pendingLines.isEmpty())
        return;
    if (!m_logModel)
        getLogModel();
    m_logModel->append(std::exchange(m_pendingLines, {}));
}

void LaunchTask::onLogLine(QString line, MessageLevel defaultLevel)
{
    // True means the reader took the line, even if it gave nothing back yet. On false the line is
    // logged as it came, under the given level.
    if (feedLog4jReader(line, defaultLevel))
        return;
    appendLine(defaultLevel, censorText(std::move(line)));
}

// Each stream has its own reader, because an event may span several lines and lines of the other
// stream in between would break it.
bool LaunchTask::feedLog4jReader(const QString& line, MessageLevel level)
{
    Log4jEventReader* reader = nullptr;
    if (level == MessageLevel::StandardOutput)
        reader = &m_stdoutReader;
    else if (level == MessageLevel::StandardError)
        reader = &m_stderrReader;
    else
        return false;

    reader->feedLine(line);
    const QList<Log4jReadItem> items = reader->readAll();
    if (const auto error = reader->lastError()) {
        // Censored like every other line: the parser's message may quote the event.
        appendLine(MessageLevel::Error,
                   censorText(tr("[Log4j Parse Error] Failed to parse log4j log event: %1").arg(error->message)));
        // The reader has dropped its text by now, so the caller shows the raw line below the
        // error.
        return false;
    }

    for (const Log4jReadItem& item : items) {
        if (const auto* event = std::get_if<Log4jEvent>(&item)) {
            const QString time = event->timestamp.isValid() ? event->timestamp.toString(QStringLiteral("HH:mm:ss")) : QString();
            QString text = QStringLiteral("[%1] [%2/%3] [%4]: %5")
                               .arg(time)
                               .arg(event->thread)
                               .arg(event->levelName)
                               .arg(event->logger)
                               .arg(event->message);
            // Censored after it is put together, so a secret in the thread or logger name is
            // caught as well.
            appendLine(event->level, censorText(std::move(text)));
        } else if (const auto* run = std::get_if<Log4jTextRun>(&item)) {
            QString text = run->text;
            MessageLevel runLevel = messageLevelFromMarker(text);
            if (runLevel == MessageLevel::Unknown) {
                const MessageLevel previous = lastLineLevel();
                // Released text comes from earlier lines, so its level is guessed from itself and
                // not from the line just fed.
                runLevel = guessLogLevel(run->released ? run->text : line, previous);
            }
            appendLine(runLevel, censorText(std::move(text)));
        }
    }
    return true;
}
