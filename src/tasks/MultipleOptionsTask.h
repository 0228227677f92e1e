#pragma once

#include "tasks/ConcurrentTask.h"

// Tries its subtasks one after another, preferred option first, until one succeeds;
// fails only when every option has failed.
class MultipleOptionsTask : public ConcurrentTask {
    Q_OBJECT
public:
    explicit MultipleOptionsTask(QString taskName = QString());

private slots:
    void executeNextSubTask() override;
    void updateState() override;
};
