#pragma once

#include "tasks/Task.h"
#include "meta/NetMode.h"

#include <QList>
#include <QString>

#include <functional>

#include <map>
#include <memory>

class Component;
class PackProfile;
struct ComponentUpdateState;
struct GatheredRequire;

// Brings a component list into a usable state: loads every component's
// version file (local patch, memory or download), then carries out pending
// update actions and resolves requirements. Runs on the GUI thread; without
// downloads it can end inside start().
class ComponentUpdateTask : public Task {
    Q_OBJECT
public:
    enum Mode { Launch = 0, Resolution = 1 };

    ComponentUpdateTask(Mode mode, Net::Mode netmode, PackProfile* list);
    ~ComponentUpdateTask() override;

    bool canAbort() const override;
    bool abort() override;
    Net::Mode netMode() const;

protected:
    void executeTask() override;

private:
    enum class LoadOutcome { Ready = 0, NeedsDownload = 1, Failed = 2 };

    void runLoadingPass();
    void downloadSucceeded(size_t taskIndex);
    void downloadFailed(size_t taskIndex, const QString& reason);
    void downloadReported();
    // False when the index does not name an unfinished download; disconnects it.
    bool acceptReport(size_t taskIndex);
    // Carries out the pending update actions, then resolves the requirements.
    // An action whose metadata is not in memory waits for its load and the
    // actions continue when that load ends.
    void applyPendingActions(bool checkOnly);
    enum class ActionData { Ready = 0, Waiting = 1, Failed = 2 };
    // Whether the metadata under `key` is there for an action; starts `load`
    // (made on demand) and answers Waiting when it does not end at once.
    ActionData actionData(const QString& key, bool inMemory, const std::function<Task::Ptr()>& load, bool checkOnly);
    QList<shared_qobject_ptr<Component>> collectLinkedComponents(const QString& uid);
    ActionData followImportantChange(const shared_qobject_ptr<Component>& component, const QString& oldVersionName, bool checkOnly,
                                     bool& changed);
    void recordRequirementProblems();
    void resolveRequirements(bool checkOnly);
    // Removes obsolete volatile dependencies until none is left; false when
    // requirements contradict each other (the task has then failed).
    bool gatherRequirements(std::map<QString, GatheredRequire>& gathered);

    std::unique_ptr<ComponentUpdateState> d;
};
