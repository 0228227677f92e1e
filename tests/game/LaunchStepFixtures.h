#pragma once

// Set-up shared by the tests of single launch steps: a temporary folder with
// global settings and one instance over an empty component list, and the
// launch log read back as text.

#include "game/GameFixtures.h"

#include "launch/LaunchTask.h"
#include "launch/LogModel.h"
#include "support/HeldWorkers.h"
#include "support/LaunchFixtures.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <functional>
#include <memory>

namespace game_fixtures {

// The launch log's lines as the console shows them.
inline QStringList logLines(LaunchTask* task)
{
    QStringList out;
    auto model = task->getLogModel();
    for (int r = 0; r < model->rowCount(); ++r)
        out << model->data(model->index(r), Qt::DisplayRole).toString();
    return out;
}

// A temporary folder holding "global.cfg" and the instance "inst".
struct InstanceWorld {
    QTemporaryDir dir;
    std::unique_ptr<INISettingsObject> global = makeGlobalSettings(dir.path() + "/global.cfg");
    std::unique_ptr<MinecraftInstance> instance = makeInstance(global.get(), makeInstanceFolder(dir.path(), "inst", componentFile({})));
};

// Holds the pool so work a step hands to a worker waits.
using ::HeldWorkers;

// One file step ahead of a step that holds the chain at the go-ahead, so the
// step's files can be looked at before the chain's end removes them.
struct FileStepRun {
    std::unique_ptr<LaunchTask> task;
    shared_qobject_ptr<LaunchStep> step;
    QStringList journal;
    std::unique_ptr<QSignalSpy> stepEnded;
    std::unique_ptr<QSignalSpy> stepAborted;
    std::unique_ptr<QSignalSpy> chainEnded;
    // Whether start() came back while the step still ran: its work is on a worker.
    bool runningAfterStart = false;

    FileStepRun(BaseInstance* instance, const std::function<LaunchStep*(LaunchTask*)>& make)
        : task(LaunchTask::create(instance)), step(make(task.get()))
    {
        task->appendStep(step);
        launchtest::addStep(task.get(), "hold", launchtest::Outcome::AskGoAhead, &journal);
        stepEnded = std::make_unique<QSignalSpy>(step.get(), &Task::finished);
        stepAborted = std::make_unique<QSignalSpy>(step.get(), &Task::aborted);
        chainEnded = std::make_unique<QSignalSpy>(task.get(), &Task::finished);
    }

    // Starts the chain, aborts it at once when asked, and waits for the step's end.
    bool start(bool abortAtOnce)
    {
        task->start();
        runningAfterStart = step->isRunning();
        if (abortAtOnce && !task->abort())
            return false;
        return QTest::qWaitFor([this] { return !stepEnded->isEmpty(); }, 20000);
    }
    // After start(true): the step ended aborted, and the chain ended without reaching the hold.
    bool endedAborted()
    {
        return stepAborted->size() == 1 && QTest::qWaitFor([this] { return !chainEnded->isEmpty(); }, 20000) &&
               !journal.contains("hold:start");
    }
    // Lets the held chain end (finalizing the steps).
    bool finish()
    {
        task->proceed();
        return QTest::qWaitFor([this] { return !chainEnded->isEmpty(); }, 20000);
    }
};

}  // namespace game_fixtures
