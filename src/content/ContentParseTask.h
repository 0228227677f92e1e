#pragma once

#include "tasks/Task.h"

#include <atomic>

// Base of the parse tasks a content folder runs per item. An abort is only
// noted: the reading goes on, and a success then ends as aborted.
class ContentParseTask : public Task {
    Q_OBJECT
public:
    explicit ContentParseTask(int token) : Task(false), m_token(token) {}

    // The folder model's ticket for this parse.
    int token() const { return m_token; }

    bool canAbort() const override { return true; }
    bool abort() override
    {
        m_aborted.exchange(true);
        return true;
    }

protected:
    // A failure ends as failed with the reason, aborted or not.
    void finish(bool processed, const QString& failure = QString())
    {
        if (!processed)
            emitFailed(failure);
        else if (m_aborted)
            emitAborted();
        else
            emitSucceeded();
    }

private:
    int m_token;
    std::atomic<bool> m_aborted = false;
};
