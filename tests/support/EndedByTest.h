#pragma once

#include "tasks/Task.h"

#include <QString>
#include <QStringList>

// A task the test ends, with the warnings it carries.
class EndedByTest : public Task {
public:
    QStringList carried;
    QStringList warnings() const override { return carried; }
    void succeed() { emitSucceeded(); }
    void fail(const QString& reason) { emitFailed(reason); }
    void abortNow() { emitAborted(); }

protected:
    void executeTask() override { setStatus("working"); }
};
