/*
 * Shared helpers of the task tests: a task that the test drives by hand, a recorder for the order
 * of its end signals and a collector for log lines. A case usually creates the FakeTask first,
 * attaches an EndLog before starting it, and puts a LogCapture around just the steps whose lines
 * it wants to count.
 */
#pragma once

#include "tasks/Task.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QStringList>
#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>

// A task driven by the test: it records its starts and ends only when told to, or at
// once when given an outcome up front.
class FakeTask : public Task {
public:
    // Wait leaves the task running until the test ends it; the other three end it inside start().
    enum class Outcome { Wait, Succeed, Fail, Abort };

    explicit FakeTask(Outcome outcome = Outcome::Wait, QString reason = {}, bool debugLog = true)
        : Task(debugLog), m_outcome(outcome), m_reason(std::move(reason))
    {}

    // Raised on entry to executeTask(), so a start that is refused because the task already runs
    // does not count.
    int starts = 0;

    void succeed() { emitSucceeded(); }
    void fail(const QString& reason) { emitFailed(reason); }
    void failWithoutReason() { emitFailed(); }
    void abortSelf() { emitAborted(); }
    void warn(const QString& line) { logWarning(line); }
    void step(const TaskStepProgress& record) { propagateStepProgress(record); }
    State currentState() const { return state; }

protected:
    void executeTask() override
    {
        ++starts;
        switch (m_outcome) {
            case Outcome::Wait:
                break;
            case Outcome::Succeed:
                emitSucceeded();
                break;
            case Outcome::Fail:
                emitFailed(m_reason);
                break;
            case Outcome::Abort:
                emitAborted();
                break;
        }
    }

private:
    Outcome m_outcome;
    QString m_reason;
};

// Scripts of outcomes in the tests' data tables.
Q_DECLARE_METATYPE(QList<FakeTask::Outcome>)

// Records the order in which a task's end signals arrive.
class EndLog {
public:
    // The connections use m_context as their receiver, so they end with this object and the task
    // may outlive it. As m_context is declared after events, it is destroyed first, and no handler
    // can append to a list that is gone.
    explicit EndLog(Task& task)
    {
        QObject::connect(&task, &Task::succeeded, &m_context, [this] { events.append("succeeded"); });
        QObject::connect(&task, &Task::failed, &m_context, [this](const QString& r) { events.append("failed:" + r); });
        QObject::connect(&task, &Task::aborted, &m_context, [this] { events.append("aborted"); });
        QObject::connect(&task, &Task::finished, &m_context, [this] { events.append("finished"); });
    }

    QStringList events;

private:
    QObject m_context;
};

// Collects the log lines written while it exists.
class LogCapture {
public:
    struct Line {
        QtMsgType type;
        QString category;
        QString text;
    };

    LogCapture()
    {
        // Set before the handler goes in, so the first line after the switch finds its target.
        // There is room for one capture at a time: the destructor clears this pointer.
        s_current = this;
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    // A copy would put the previous handler back a second time when it is destroyed.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QList<Line> lines;

    // Type and category must be equal, the text only has to contain the needle. The matches keep
    // the order in which they were logged.
    QList<Line> matching(QtMsgType type, const QString& category, const QString& needle) const
    {
        QList<Line> found;
        for (const auto& line : lines)
            if (line.type == type && line.category == category && line.text.contains(needle))
                found.append(line);
        return found;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        // A message may come without a category; it is stored with an empty one.
        if (s_current)
            s_current->lines.append({ type, QString::fromLatin1(context.category ? context.category : ""), text });
    }

    static inline LogCapture* s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
};
