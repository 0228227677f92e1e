#pragma once

#include "core/tasks/Task.h"
#include "meta/NetMode.h"

#include <QList>
#include <QString>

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
    void applyPendingActions();
    QList<shared_qobject_ptr<Component>> collectLinkedComponents(const QString& uid);
    void recordRequirementProblems();
    void resolveRequirements(bool checkOnly);
    // Removes obsolete volatile dependencies until none is left; false when
    // requirements contradict each other (the task has then failed).
    bool gatherRequirements(std::map<QString, GatheredRequire>& gathered);

    std::unique_ptr<ComponentUpdateState> d;
};
