// Carrying out the components' pending update actions, and the requirement
// problems recorded on every component at the end of a run.
#include "game/ComponentUpdateTask.h"

#include "game/ComponentUpdateTask_p.h"
#include "game/MetadataAccess.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "game/PackProfile_p.h"
#include "meta/MetaLogging.h"
#include "meta/MetaVersion.h"
#include "meta/MetaVersionList.h"

#include <QDebug>

namespace {

// Joins several lambdas into one object that inherits all their call operators, so std::visit can
// pick the branch by the alternative it holds. An alternative without a matching branch does not
// compile, which makes a newly added action show up here.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
// Lets Overloaded{ ... } deduce its parameters from the lambdas in the braces, whose types cannot
// be written out.
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

QString versionKey(const QString& uid, const QString& version)
{
    return uid + QLatin1Char('@') + version;
}

// Wraps the load in a function, so no task is made when actionData can answer from memory or from
// an outcome already recorded.
std::function<Task::Ptr()> versionLoader(Net::Mode netmode, const QString& uid, const QString& version)
{
    return [netmode, uid, version] { return metadataIndex()->loadVersion(uid, version, netmode, false); };
}

}  // namespace

// Checks memory first, then the outcomes recorded in this run, and only then makes a load. Since
// each outcome is recorded under its key, a pass that starts again from the top does not load the
// same data twice, not even after a failure.
ComponentUpdateTask::ActionData ComponentUpdateTask::actionData(const QString& key, bool inMemory,
                                                                const std::function<Task::Ptr()>& load, bool checkOnly)
{
    // A recorded success counts even if inMemory is still false; otherwise such a key would be
    // loaded again on each restarted pass.
    if (inMemory || d->actionLoaded.contains(key))
        return ActionData::Ready;
    if (d->actionFailed.contains(key))
        return ActionData::Failed;
    Task::Ptr task = load();
    const auto record = [this, key](const Task::Ptr& ended) {
        if (ended->wasSuccessful())
            d->actionLoaded.insert(key);
        else
            d->actionFailed.insert(key, ended->failReason().isEmpty() ? tr("Aborted") : ended->failReason());
    };
    // A load that is already running or has already ended is used as it stands and not started a
    // second time.
    if (!task->isRunning() && !task->isFinished())
        task->start();
    // The load can end inside start(). Its finished signal is then already gone and a connection
    // made now would wait for ever, so the result is read directly.
    if (task->isFinished()) {
        record(task);
        return task->wasSuccessful() ? ActionData::Ready : ActionData::Failed;
    }
    // The list or this task may go away meanwhile: the connection ends with
    // this task, and the continuation checks the list first.
    d->actionLoad = task;
    // The lambda holds the task and so keeps it alive until it ends. The single-shot connection
    // drops the lambda after the first signal, which also ends the circle of a task owning a
    // reference to itself.
    connect(
        task.get(), &Task::finished, this,
        [this, task, record, checkOnly] {
            // Cleared before the actions continue, because applyPendingActions may store the next
            // load here and a later reset would drop that one.
            d->actionLoad.reset();
            // Must come before applyPendingActions: the restarted pass finds the key recorded and
            // does not begin the same load again.
            record(task);
            // This task may have ended while the load ran; it must not report a second result.
            if (!isRunning())
                return;
            if (!d->profile || d->abortRequested) {
                emitFailed(tr("Aborted"));
                return;
            }
            // Starts over at the first row. Actions that were completed have been cleared, so only
            // the pending ones run.
            applyPendingActions(checkOnly);
        },
        Qt::SingleShotConnection);
    return ActionData::Waiting;
}


// Follows a changed important component: drops what only its old version
// required and moves the components linked to it along. Waiting while the
// old version's metadata loads.
ComponentUpdateTask::ActionData ComponentUpdateTask::followImportantChange(const shared_qobject_ptr<Component>& component,
                                                                           const QString& oldVersionName, bool checkOnly, bool& changed)
{
    PackProfile* profile = d->profile;
    const QString uid = component->getID();
    const auto oldVersion = metadataIndex()->get(uid, oldVersionName);
    // Without the old version's data its requirements are
    // simply not known; the linked components still follow.
    if (actionData(versionKey(uid, oldVersionName), oldVersion->isLoaded(),
                   versionLoader(d->netmode, uid, oldVersionName), checkOnly)
        == ActionData::Waiting) {
        // Nothing has been changed up to here, so the action can simply be run again from its
        // beginning once the load has ended.
        return ActionData::Waiting;
    }
    // Compares by uid only. If the old version required org.lwjgl and the new one lists just
    // org.lwjgl3, org.lwjgl is marked for removal, while a requirement present in both stays,
    // whatever its version.
    for (const auto& oldRequire : oldVersion->requiredSet()) {
        if (component->cachedRequires.contains(Meta::Require{ oldRequire.uid, {}, {} }))
            continue;
        // The removal is only set as an action here; raising changed makes the caller run another
        // pass that carries it out.
        if (const auto stale = profile->getComponent(oldRequire.uid)) {
            stale->setUpdateAction(UpdateActionRemove{});
            changed = true;
        }
    }
    // The list holds components this one requires as well as those that require it. Collecting it
    // also refreshes this component's cached requirements, so the lookups in the loop see the
    // refreshed values.
    for (const ComponentPtr& linked : collectLinkedComponents(uid)) {
        // Custom components keep their version even when a linked component changes.
        if (linked->isCustom())
            continue;
        // An exact version wins over a suggested one: with equalsVersion "3.3.3" and suggests
        // "3.3.1" the linked component goes to "3.3.3". With neither, or when the link runs the
        // other way, a version fitting this component's new version is looked up.
        const auto found = component->cachedRequires.find(Meta::Require{ linked->getID(), {}, {} });
        if (found != component->cachedRequires.end() && !found->equalsVersion.isEmpty())
            linked->setUpdateAction(UpdateActionChangeVersion{ found->equalsVersion });
        else if (found != component->cachedRequires.end() && !found->suggests.isEmpty())
            linked->setUpdateAction(UpdateActionChangeVersion{ found->suggests });
        else
            linked->setUpdateAction(UpdateActionLatestRecommendedCompatible{
                uid, component->getName(), component->getVersion() });
        changed = true;
    }
    return ActionData::Ready;
}

// Repeats passes over the rows until one sets no further actions, then hands over to
// resolveRequirements. A pass can also end the run with a failure, or return without a result
// while a load runs; the continuation in actionData then calls this method again.
void ComponentUpdateTask::applyPendingActions(bool checkOnly)
{
    if (!d->profile) {
        emitFailed(tr("Aborted"));
        return;
    }
    PackProfile* profile = d->profile;
    const QByteArray prefix = (profile->instance()->name() + " |").toUtf8();
    const Net::Mode netmode = d->netmode;

    bool changed = true;
    // An action can be set on a row the pass has already gone by. If row 2 changes and its linked
    // component is in row 0, that component's new action is only reached in the next pass.
    while (changed) {
        changed = false;
        // Removals are collected and done after the loop, so that rows do not shift under the
        // running index.
        QStringList toRemove;
        // An action that waits for metadata stays pending; the pass starts
        // again from the top once the load has ended.
        bool waiting = false;
        QString failure;
        // Rows are looked up anew: removals and loads change the list.
        for (qsizetype row = 0; row < profile->d->components.size(); ++row) {
            const ComponentPtr component = profile->d->components.at(row);
            if (!component)
                continue;
            // The branches below work on this copy and can hold references into it while the
            // component's own action changes.
            const UpdateAction action = component->getUpdateAction();
            const QString uid = component->getID();
            // The metadata version of the component's requested version, once
            // it is there; false while waiting or after a failed load. A
            // component still loaded (a local one, or a version in memory)
            // keeps what it has.
            const auto attachVersion = [&]() {
                if (component->loaded)
                    return true;
                const QString version = component->requestedVersion();
                const auto metaVersion = metadataIndex()->get(uid, version);
                switch (actionData(versionKey(uid, version), metaVersion->isLoaded(), versionLoader(netmode, uid, version), checkOnly)) {
                    case ActionData::Waiting:
                        waiting = true;
                        return false;
                    // A version that cannot be loaded fails the whole task, whereas a version list
                    // that cannot be loaded only leaves a problem on the component.
                    case ActionData::Failed:
                        failure = tr("Component metadata update task failed while downloading from remote server:\n%1")
                                      .arg(metadataFailureLine(component->getName(), uid, version));
                        return false;
                    case ActionData::Ready:
                        break;
                }
                // The cached values are refreshed right after the metadata is attached, because
                // following links and resolving requirements both read cachedRequires.
                component->metaVersion = metaVersion;
                component->loaded = true;
                component->refreshCachedValues();
                return true;
            };
            std::visit(
                Overloaded{
                    [](const UpdateActionNone&) {},
                    [&](const UpdateActionChangeVersion& change) {
                        qCDebug(instanceProfileResolveLogC) << prefix.constData() << "UpdateActionChangeVersion" << uid << ":" << component->getVersion() << "change to"
                              << change.targetVersion;
                        // The version is set first because attachVersion loads what
                        // requestedVersion() names.
                        component->setVersion(change.targetVersion);
                        // The result is not needed: waiting and failure, captured by reference,
                        // tell the loop how it went.
                        attachVersion();
                    },
                    [&](const UpdateActionLatestRecommendedCompatible& latest) {
                        qCDebug(instanceProfileResolveLogC) << prefix.constData() << "UpdateActionLatestRecommendedCompatible" << uid << ":" << component->getVersion()
                              << "updating to latest recommend or compatible with" << latest.parentUid
                              << latest.version;
                        const auto versions = metadataIndex()->get(uid);
                        const auto listLoad = [versions, netmode] {
                            return netmode == Net::Mode::Online ? versions->getLoadTask(false)
                                                                : versions->loadTask(Net::Mode::Offline, false);
                        };
                        // A list that cannot be loaded offers no version: the
                        // component gets the problem below.
                        if (actionData(uid, versions->isLoaded(), listLoad, checkOnly) == ActionData::Waiting) {
                            waiting = true;
                            return;
                        }
                        // A recommended version is preferred, and the latest one that fits the
                        // parent is the fallback.
                        auto chosen = versions->getRecommendedForParent(latest.parentUid, latest.version);
                        if (!chosen)
                            chosen = versions->getLatestForParent(latest.parentUid, latest.version);
                        if (!chosen) {
                            // The component keeps its version and the task goes on. The action
                            // still counts as done and is cleared, so the search is not repeated.
                            component->addComponentProblem(ProblemSeverity::Error,
                                                           tr("No compatible version of %1 found for %2 %3")
                                                               .arg(component->getName(), latest.parentName,
                                                                    latest.version));
                            return;
                        }
                        component->setVersion(chosen->descriptor());
                        attachVersion();
                    },
                    [&](const UpdateActionRemove&) {
                        qCDebug(instanceProfileResolveLogC) << prefix.constData() << "UpdateActionRemove" << uid << ":" << component->getVersion() << "removing";
                        toRemove.append(uid);
                    },
                    [&](const UpdateImportantChanged& importantChange) {
                        qCDebug(instanceProfileResolveLogC) << prefix.constData() << "UpdateImportantChanged" << uid << ":" << component->getVersion()
                              << "was changed from" << importantChange.oldVersion << "updating linked components";
                        if (followImportantChange(component, importantChange.oldVersion, checkOnly, changed) == ActionData::Waiting)
                            waiting = true;
                    },
                },
                action);
            // Leaving before clearUpdateAction keeps this row's action pending, which is what lets
            // the restarted pass take it up again.
            if (waiting || !failure.isEmpty())
                break;
            component->clearUpdateAction();
        }
        // Removals decided before a wait are carried out now; the actions
        // left pending run when the pass starts again.
        for (const QString& uid : std::as_const(toRemove))
            profile->removeByUid(uid);
        // Comes after the removals, so those already collected take effect even when the run
        // fails.
        if (!failure.isEmpty()) {
            emitFailed(failure);
            return;
        }
        // No result is reported here; the connection made in actionData carries the run on.
        if (waiting)
            return;
    }
    resolveRequirements(checkOnly);
}

// Collects links in both directions: components that require the uid, then present components the
// uid itself requires. One linked both ways appears twice, which followImportantChange can take
// since it sets the same action again.
QList<ComponentPtr> ComponentUpdateTask::collectLinkedComponents(const QString& uid)
{
    QList<ComponentPtr> linked;
    if (!d->profile)
        return linked;
    PackProfile* profile = d->profile;
    const QByteArray prefix = (profile->instance()->name() + " |").toUtf8();
    for (const ComponentPtr& other : std::as_const(profile->d->components)) {
        qCDebug(instanceProfileResolveLogC) << prefix.constData() << "scanning" << other->getID() << ":"
                                            << other->getVersion() << "for tree link";
        if (other->cachedRequires.contains(Meta::Require{ uid, {}, {} })) {
            qCDebug(instanceProfileResolveLogC) << prefix.constData() << other->getID() << ":" << other->getVersion()
                                                << "depends on" << uid;
            linked.append(other);
        }
    }
    if (const auto target = profile->getComponent(uid)) {
        // Brings the requirements up to date first, so the links followed are those of the version
        // now attached.
        target->refreshCachedValues();
        qCDebug(instanceProfileResolveLogC) << prefix.constData() << target->getID() << ":" << target->getVersion()
                                            << "has" << target->cachedRequires.size() << "dependencies";
        for (const auto& require : target->cachedRequires) {
            qCDebug(instanceProfileLogC) << prefix.constData() << uid << "depends on" << require.uid;
            // A requirement that is not in the list is passed over here; resolveRequirements adds
            // it later.
            if (const auto dependency = profile->getComponent(require.uid)) {
                qCDebug(instanceProfileLogC) << prefix.constData() << dependency->getID() << "is present";
                linked.append(dependency);
            }
        }
    }
    return linked;
}

// Called just before a result is reported, when the list is no longer going to change in this run.
// It only adds problems to components and does not decide how the task ends.
void ComponentUpdateTask::recordRequirementProblems()
{
    if (!d->profile)
        return;
    PackProfile* profile = d->profile;
    const QList<ComponentPtr> components = profile->d->components;
    // Rows are handled in list order, and a dependency's problems count as they stand at that
    // moment. If A requires B and B lacks C, the error B gets here is passed on to A only when B
    // comes before A.
    for (const ComponentPtr& component : components) {
        for (const auto& require : component->cachedRequires) {
            const auto dependency = profile->getComponent(require.uid);
            if (!dependency) {
                // The text names the exact version if there is one, else the suggested one; with
                // neither, that place stays empty.
                const QString wanted = require.equalsVersion.isEmpty() ? require.suggests : require.equalsVersion;
                component->addComponentProblem(ProblemSeverity::Error, tr("%1 is missing requirement %2 %3")
                                                                           .arg(component->getName(), require.uid,
                                                                                wanted));
                continue;
            }
            // Passes on the severity of the dependency, so a mere warning there does not become an
            // error here.
            if (!dependency->getProblems().isEmpty())
                component->addComponentProblem(
                    dependency->getProblemSeverity(),
                    tr("%1, a dependency of this component, has reported issues").arg(dependency->getName()));
            if (!require.equalsVersion.isEmpty()) {
                if (dependency->getVersion() != require.equalsVersion) {
                    component->addComponentProblem(
                        ProblemSeverity::Error,
                        tr("%1, a dependency of this component, is not the required version %2")
                            .arg(dependency->getName(), require.equalsVersion));
                    // One complaint per version is enough: with "3.3.3" required, "3.3.1"
                    // suggested and "3.3.2" present, the error is added and the suggestion is not
                    // checked.
                    continue;
                }
            }
            if (!require.suggests.isEmpty() && dependency->getVersion() != require.suggests)
                component->addComponentProblem(ProblemSeverity::Warning,
                                               tr("%1, a dependency of this component, is not the suggested version %2")
                                                   .arg(dependency->getName(), require.suggests));
        }
        // Known conflicts only warn and do not stop the run. A custom component on the other side
        // is not counted as a conflict.
        for (const QString& conflicting : component->conflictingLoaderUids()) {
            const auto other = profile->getComponent(conflicting);
            if (other && !other->isCustom())
                component->addComponentProblem(
                    ProblemSeverity::Warning,
                    tr("%1 and %2 are known to not work together. It is recommended to remove one of them.")
                        .arg(component->getName(), other->getName()));
        }
    }
}
