/*
 * Gives launch tests an instance that does almost nothing and steps whose behaviour is set by
 * fields. World supplies the settings and the instance; a test makes a LaunchTask, fills it
 * through addStep and lets it run. The steps write their calls into one journal owned by the test,
 * so the order of its entries shows how the task drove them.
 */
#pragma once

// A bare instance and scripted steps for the launch-core tests.

#include "core/settings/INISettingsObject.h"
#include "launch/LaunchStep.h"
#include "launch/LaunchTask.h"
#include "instances/BaseInstance.h"

#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace launchtest {

// An instance with just the settings the launch core reads.
class StubInstance : public BaseInstance {
public:
    StubInstance(SettingsObject* global, const QString& root)
        : BaseInstance(global, std::make_shared<INISettingsObject>(root + "/instance.cfg"), root)
    {}

    // Returned for both the general and the launch environment.
    QProcessEnvironment environment;

    void saveNow() override {}
    QString modsRoot() const override { return {}; }
    QSet<QString> traits() const override { return {}; }
    // Registers nothing, it only marks the registration as done.
    void registerInstanceSettings() override { m_settingsRegistered = true; }
    QList<Task::Ptr> createUpdateTasks() override { return {}; }
    LaunchTask* createLaunchTask(AuthSessionPtr, MinecraftTargetPtr) override { return nullptr; }
    QProcessEnvironment createEnvironment() override { return environment; }
    QProcessEnvironment createLaunchEnvironment() override { return environment; }
    QStringList logSearchPaths() override { return {}; }
    QString statusText() const override { return {}; }
    QString configFolder() const override { return instanceRoot(); }
    QMap<QString, QString> launchVariables() const override { return {}; }
    bool canEdit() const override { return true; }
    bool canExport() const override { return false; }
    void populateLaunchMenu(LaunchMenu&) override {}
    QStringList launchDescription(AuthSessionPtr, MinecraftTargetPtr) override { return {}; }
};

// Global settings with the console keys, and one instance over them.
struct World {
    // Declared first so that it goes last: the settings and the instance have their files in it.
    QTemporaryDir dir;
    std::unique_ptr<INISettingsObject> global;
    std::unique_ptr<StubInstance> instance;

    // A QVariant, so a test can also store a value that isn't a number. The defaults equal the
    // registered ones.
    explicit World(QVariant maxLines = 100000, bool stopOnOverflow = true)
    {
        global = std::make_unique<INISettingsObject>(dir.path() + "/global.cfg");
        global->registerSetting("ConsoleMaxLines", 100000);
        global->registerSetting("ConsoleOverflowStop", true);
        global->set("ConsoleMaxLines", maxLines);
        global->set("ConsoleOverflowStop", stopOnOverflow);
        instance = std::make_unique<StubInstance>(global.get(), dir.path() + "/inst");
    }
};

// What a scripted step does when started.
enum class Outcome { Succeed, Fail, Hang, AskGoAhead, AskProgress };

// A step that records its calls into a shared journal.
class ScriptedStep : public LaunchStep {
public:
    ScriptedStep(LaunchTask* parent, QString name, Outcome outcome, QStringList* journal)
        : LaunchStep(parent), name(std::move(name)), outcome(outcome), journal(journal)
    {}

    QString name;
    Outcome outcome;
    // Borrowed and shared between steps, so it must outlive them all.
    QStringList* journal;
    bool abortable = true;
    bool acceptAbort = true;
    // Where an accepted abort leads: an aborted end, or none (the step ends later by itself).
    bool abortEnds = true;

    bool canAbort() const override { return abortable; }
    // A refused abort is journaled too. With acceptAbort false the step runs on; with abortEnds
    // false it returns true but stays running until finish() or fail().
    bool abort() override
    {
        journal->append(name + ":abort");
        if (!acceptAbort)
            return false;
        if (abortEnds)
            emitAborted();
        return true;
    }
    void proceed() override
    {
        journal->append(name + ":proceed");
        emitSucceeded();
    }
    void finalize() override { journal->append(name + ":finalize"); }
    // Ends a step from outside, such as one that hangs or only asked for something.
    void finish() { emitSucceeded(); }
    void fail(const QString& reason) { emitFailed(reason); }

protected:
    void executeTask() override
    {
        // Written before the outcome, as an end emitted below may start the next step within the
        // same call; "a:start" then still precedes "b:start".
        journal->append(name + ":start");
        switch (outcome) {
            case Outcome::Succeed:
                emitSucceeded();
                break;
            case Outcome::Fail:
                emitFailed(name + " broke");
                break;
            case Outcome::Hang:
                break;
            // Stays running after the request until proceed(), which succeeds at once, or another
            // end.
            case Outcome::AskGoAhead:
                emit readyForLaunch();
                break;
            case Outcome::AskProgress:
                emit progressReportingRequest();
                break;
        }
    }
};

// The task and the caller share the step, so a test can still read and drive it through the
// returned pointer. Steps are appended in call order.
inline shared_qobject_ptr<ScriptedStep> addStep(LaunchTask* task, const QString& name, Outcome outcome, QStringList* journal)
{
    shared_qobject_ptr<ScriptedStep> step(new ScriptedStep(task, name, outcome, journal));
    task->appendStep(step);
    return step;
}

}  // namespace launchtest
