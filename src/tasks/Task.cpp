/*
 * Drives a job through a small state machine: start() sets Running and calls the subclass's
 * executeTask(), and one of the three emit methods later moves it to an end state and sends its
 * own signal followed by finished(). Outside a run those methods only log, so a late second end is
 * dropped. The text and progress setters signal only on a change, which lets mirrorTask() connect
 * one task's signals straight to another's setters.
 */
#include "tasks/Task.h"

#include "tasks/TaskLog.h"

#include <QDebug>
#include <QRandomGenerator>

namespace {
void registerStepTypes()
{
    // The static initialiser runs on the first call only, so creating thousands of tasks registers
    // the types once.
    static const bool registered = [] {
        qRegisterMetaType<TaskStepProgress>("TaskStepProgress");
        qRegisterMetaType<TaskStepState>("TaskStepState");
        return true;
    }();
    Q_UNUSED(registered);
}

// A task's id only tells tasks apart in log lines and progress rows, so the
// seeded generator does: a draw from the system source (QUuid::createUuid)
// takes about 2 µs on some machines, and a job makes thousands of tasks at once.
QUuid newTaskUid()
{
    quint32 words[4];
    QRandomGenerator::global()->fillRange(words);
    // Reads bytes 0 to 7 out of words[2] and words[3], lowest byte first: byte(5) is words[3]
    // shifted right by 8.
    const auto byte = [&](int i) { return uchar(words[2 + i / 4] >> (8 * (i % 4))); };
    // Fixed bits replace random ones where the UUID format demands it: with words[1] = 0xABCD1234
    // the second field is 0x1234 and the third is 0x0BCD | 0x4000 = 0x4BCD.
    return QUuid(words[0], ushort(words[1]), ushort((words[1] >> 16 & 0x0fff) | 0x4000),  // version 4
                 uchar((byte(0) & 0x3f) | 0x80),  // RFC 4122 variant
                 byte(1), byte(2), byte(3), byte(4), byte(5), byte(6), byte(7));
}

}  // namespace

Task::Task(bool showDebugLog) : QObject(nullptr), showDebugLog(showDebugLog), uid(newTaskUid())
{
    registerStepTypes();
    // A thread pool deletes an auto-delete runnable after run(), which would clash with the shared
    // pointers that own tasks.
    setAutoDelete(false);
}

Task::~Task()
{
    // The subclass part is already destroyed here, so describe() gives the class name as Task.
    if (isRunning())
        qCWarning(taskLogC) << "Task" << describe() << "disposed while running!";
}

bool Task::isRunning() const
{
    return state == State::Running;
}

bool Task::isFinished() const
{
    return state == State::Succeeded || state == State::Failed || state == State::AbortedByUser;
}

bool Task::wasSuccessful() const
{
    return state == State::Succeeded;
}

QString Task::failReason() const
{
    return m_failReason;
}

QString Task::getStatus() const
{
    return m_status;
}

QString Task::getDetails() const
{
    return m_details;
}

qint64 Task::getProgress() const
{
    return m_progress;
}

qint64 Task::getTotalProgress() const
{
    return m_progressTotal;
}

QUuid Task::getUid() const
{
    return uid;
}

bool Task::isMultiStep() const
{
    return false;
}

QStringList Task::warnings() const
{
    return m_warnings;
}

bool Task::canAbort() const
{
    return m_abortable;
}

QList<std::shared_ptr<TaskStepProgress>> Task::getStepProgress() const
{
    return {};
}

void Task::run()
{
    start();
}

void Task::start()
{
    // A second start during a run is ignored, so executeTask() is not entered twice for one run.
    if (isRunning()) {
        if (showDebugLog)
            qCWarning(taskLogC) << "The launcher tried to start task" << describe() << "while it was already running!";
        return;
    }
    if (showDebugLog) {
        const char* how = nullptr;
        switch (state) {
            case State::Inactive:
                how = "starting for the first time";
                break;
            case State::Succeeded:
                how = "restarting for after succeeding at first";
                break;
            case State::Failed:
                how = "restarting for after failing at first";
                break;
            case State::AbortedByUser:
                how = "restarting for after being aborted by user";
                break;
            case State::Running:
                break;
        }
        if (how)
            qCDebug(taskLogC) << "Task" << describe() << how;
    }
    // Set before started() and executeTask(), because the work may end inside this very call and
    // the emit methods accept an end only while Running.
    state = State::Running;
    emit started();
    executeTask();
}

bool Task::abort()
{
    // The result tells whether the task can be aborted, not whether a run was stopped: an idle
    // abortable task returns true and sends no signal.
    const bool abortable = canAbort();
    if (abortable && isRunning())
        emitAborted();
    return abortable;
}

void Task::setAbortable(bool can_abort)
{
    m_abortable = can_abort;
    emit abortStatusChanged(can_abort);
}

void Task::setAbortButtonText(QString text)
{
    emit abortButtonTextChanged(text);
}

void Task::emitSucceeded()
{
    if (!isRunning()) {
        qCCritical(taskLogC) << "Task" << describe() << "succeeded while not running!!!!";
        return;
    }
    // The state changes before the signals, so a slot on succeeded() or finished() already reads
    // wasSuccessful() as true.
    state = State::Succeeded;
    if (showDebugLog)
        qCDebug(taskLogC) << "Task" << describe() << "succeeded";
    emit succeeded();
    emit finished();
}

void Task::emitAborted()
{
    if (!isRunning()) {
        qCCritical(taskLogC) << "Task" << describe() << "aborted while not running!!!!";
        return;
    }
    state = State::AbortedByUser;
    m_failReason = tr("Aborted");
    if (showDebugLog)
        qCDebug(taskLogC) << "Task" << describe() << "aborted.";
    emit aborted();
    emit finished();
}

void Task::emitFailed(QString reason)
{
    if (!isRunning()) {
        qCCritical(taskLogC) << "Task" << describe() << "failed while not running!!!!:" << reason;
        return;
    }
    state = State::Failed;
    // Stored before failed() is sent, so slots on finished(), which carries no reason, can ask
    // failReason().
    m_failReason = reason;
    qCCritical(taskLogC) << "Task" << describe() << "failed:" << reason;
    emit failed(reason);
    emit finished();
}

void Task::propagateStepProgress(const TaskStepProgress& task_progress)
{
    emit stepProgress(task_progress);
}

void Task::setStatus(const QString& newStatus)
{
    if (m_status == newStatus)
        return;
    m_status = newStatus;
    emit status(m_status);
}

void Task::setDetails(const QString& newDetails)
{
    if (m_details == newDetails)
        return;
    m_details = newDetails;
    emit details(m_details);
}

void Task::setProgress(qint64 current, qint64 total)
{
    // Both numbers must match to be skipped: going from 5 of 10 to 5 of 20 is still reported.
    if (m_progress == current && m_progressTotal == total)
        return;
    m_progress = current;
    m_progressTotal = total;
    emit progress(current, total);
}

void Task::logWarning(const QString& line)
{
    qWarning() << line;
    m_warnings.append(line);
    emit warningLogged(line);
}

void Task::mirrorTask(Task* other)
{
    // Connecting comes first and copying second, so the current values are taken over with the
    // link already in place. The other task is not owned here; its destruction simply ends the
    // connections.
    connect(other, &Task::status, this, &Task::setStatus);
    connect(other, &Task::details, this, &Task::setDetails);
    connect(other, &Task::progress, this, &Task::setProgress);
    connect(other, &Task::stepProgress, this, &Task::propagateStepProgress);

    setStatus(other->getStatus());
    setDetails(other->getDetails());
    setProgress(other->getProgress(), other->getTotalProgress());
    const auto steps = other->getStepProgress();
    for (const auto& step : steps)
        propagateStepProgress(*step);
}

QString Task::describe() const
{
    QString name = objectName();
    // An unnamed task is told apart by its address in hexadecimal.
    if (name.isEmpty())
        name = QStringLiteral("0x") + QString::number(reinterpret_cast<quintptr>(this), 16);
    return QStringLiteral("%1(%2 ID: %3)")
        .arg(QString::fromLatin1(metaObject()->className()), name, uid.toString(QUuid::WithoutBraces));
}
