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

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace

void ComponentUpdateTask::applyPendingActions()
{
    if (!d->profile)
        return;
    PackProfile* profile = d->profile;
    const QByteArray prefix = (profile->instance()->name() + " |").toUtf8();

    bool changed = true;
    while (changed) {
        changed = false;
        QStringList toRemove;
        // Rows are looked up anew: the blocking loads below run event loops.
        // The blocking loads below run event loops: the list may even go away.
        for (qsizetype row = 0; d->profile && row < profile->d->components.size(); ++row) {
            const ComponentPtr component = profile->d->components.at(row);
            if (!component)
                continue;
            const UpdateAction action = component->getUpdateAction();
            const QString uid = component->getID();
            std::visit(
                Overloaded{
                    [](const UpdateActionNone&) {},
                    [&](const UpdateActionChangeVersion& change) {
                        qCDebug(instanceProfileResolveLogC) << prefix.constData() << "UpdateActionChangeVersion" << uid << ":" << component->getVersion() << "change to"
                              << change.targetVersion;
                        component->setVersion(change.targetVersion);
                        component->loadMetadataNow();
                    },
                    [&](const UpdateActionLatestRecommendedCompatible& latest) {
                        qCDebug(instanceProfileResolveLogC) << prefix.constData() << "UpdateActionLatestRecommendedCompatible" << uid << ":" << component->getVersion()
                              << "updating to latest recommend or compatible with" << latest.parentUid
                              << latest.version;
                        const auto versions = metadataIndex()->get(uid);
                        versions->waitToLoad();
                        auto chosen = versions->getRecommendedForParent(latest.parentUid, latest.version);
                        if (!chosen)
                            chosen = versions->getLatestForParent(latest.parentUid, latest.version);
                        if (!chosen) {
                            component->addComponentProblem(ProblemSeverity::Error,
                                                           tr("No compatible version of %1 found for %2 %3")
                                                               .arg(component->getName(), latest.parentName,
                                                                    latest.version));
                            return;
                        }
                        component->setVersion(chosen->descriptor());
                        component->loadMetadataNow();
                    },
                    [&](const UpdateActionRemove&) {
                        qCDebug(instanceProfileResolveLogC) << prefix.constData() << "UpdateActionRemove" << uid << ":" << component->getVersion() << "removing";
                        toRemove.append(uid);
                    },
                    [&](const UpdateImportantChanged& importantChange) {
                        qCDebug(instanceProfileResolveLogC) << prefix.constData() << "UpdateImportantChanged" << uid << ":" << component->getVersion()
                              << "was changed from" << importantChange.oldVersion << "updating linked components";
                        const auto oldVersion = metadataIndex()->getLoadedVersion(uid, importantChange.oldVersion);
                        if (!d->profile)
                            return;
                        for (const auto& oldRequire : oldVersion->requiredSet()) {
                            if (component->cachedRequires.contains(Meta::Require{ oldRequire.uid, {}, {} }))
                                continue;
                            if (const auto stale = profile->getComponent(oldRequire.uid)) {
                                stale->setUpdateAction(UpdateActionRemove{});
                                changed = true;
                            }
                        }
                        for (const ComponentPtr& linked : collectLinkedComponents(uid)) {
                            if (linked->isCustom())
                                continue;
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
                    },
                },
                action);
            component->clearUpdateAction();
        }
        if (!d->profile)
            return;
        for (const QString& uid : std::as_const(toRemove))
            profile->removeByUid(uid);
    }
}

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
        target->refreshCachedValues();
        qCDebug(instanceProfileResolveLogC) << prefix.constData() << target->getID() << ":" << target->getVersion()
                                            << "has" << target->cachedRequires.size() << "dependencies";
        for (const auto& require : target->cachedRequires) {
            qCDebug(instanceProfileLogC) << prefix.constData() << uid << "depends on" << require.uid;
            if (const auto dependency = profile->getComponent(require.uid)) {
                qCDebug(instanceProfileLogC) << prefix.constData() << dependency->getID() << "is present";
                linked.append(dependency);
            }
        }
    }
    return linked;
}

void ComponentUpdateTask::recordRequirementProblems()
{
    if (!d->profile)
        return;
    PackProfile* profile = d->profile;
    const QList<ComponentPtr> components = profile->d->components;
    for (const ComponentPtr& component : components) {
        for (const auto& require : component->cachedRequires) {
            const auto dependency = profile->getComponent(require.uid);
            if (!dependency) {
                const QString wanted = require.equalsVersion.isEmpty() ? require.suggests : require.equalsVersion;
                component->addComponentProblem(ProblemSeverity::Error, tr("%1 is missing requirement %2 %3")
                                                                           .arg(component->getName(), require.uid,
                                                                                wanted));
                continue;
            }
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
                    continue;
                }
            }
            if (!require.suggests.isEmpty() && dependency->getVersion() != require.suggests)
                component->addComponentProblem(ProblemSeverity::Warning,
                                               tr("%1, a dependency of this component, is not the suggested version %2")
                                                   .arg(dependency->getName(), require.suggests));
        }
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
