// Dependency resolution: obsolete volatile dependencies go, missing
// requirements are added, dependency-only components follow exact versions.
#include "game/ComponentUpdateTask.h"

#include "game/ComponentUpdateTask_p.h"
#include "game/PackProfile.h"
#include "game/PackProfile_p.h"
#include "meta/MetaLogging.h"
#include "meta/Version.h"

#include <QDebug>

namespace {

// Merges what another component asks for into the gathered entry; false on
// two different exact versions.
bool mergeRequire(const GatheredRequire& added, GatheredRequire& gathered)
{
    // Built aside and stored only at the end, so after a conflict the gathered entry is untouched
    // and the caller can log both versions.
    GatheredRequire merged = added;
    merged.position = std::min(added.position, gathered.position);
    // Empty means that no exact version is asked for. "" merged with "3.3.3" gives "3.3.3", equal
    // texts stay, and "3.3.3" against "3.3.1" is a conflict.
    if (added.equals.isEmpty())
        merged.equals = gathered.equals;
    else if (!gathered.equals.isEmpty() && gathered.equals != added.equals)
        return false;
    // The higher suggestion wins: "3.1.2" merged with "3.2.1" leaves "3.2.1". Differing
    // suggestions are therefore no conflict.
    if (added.suggests.isEmpty())
        merged.suggests = gathered.suggests;
    else if (!gathered.suggests.isEmpty() && Version(added.suggests).compare(Version(gathered.suggests)) < 0)
        merged.suggests = gathered.suggests;
    gathered = merged;
    return true;
}

// The version a missing requirement without an exact version is added at.
QString defaultVersion(const GatheredRequire& require, const PackProfileData& list)
{
    // A suggestion goes before the built-in defaults below.
    if (!require.suggests.isEmpty())
        return require.suggests;
    if (require.uid == u"org.lwjgl")
        return QStringLiteral("2.9.1");
    if (require.uid == u"org.lwjgl3")
        return QStringLiteral("3.1.2");
    // These two follow the game: with net.minecraft at "1.21.1" they are added at "1.21.1" as
    // well. Without net.minecraft in the list the result is empty.
    if (require.uid == u"net.fabricmc.intermediary" || require.uid == u"org.quiltmc.hashed") {
        for (const auto& component : list.components) {
            if (component->getID() == u"net.minecraft")
                return component->getVersion();
        }
    }
    return {};
}

}  // namespace

// Works in rounds, since removing one component also takes away its requirements. If nobody asks
// for A and only A asks for B, with both volatile and dependency-only, the first round removes A,
// the second B, and the third finds nothing and returns true.
bool ComponentUpdateTask::gatherRequirements(std::map<QString, GatheredRequire>& gathered)
{
    PackProfile* profile = d->profile;
    while (true) {
        gathered.clear();
        bool conflictFree = true;
        // A copy, so the rows and components of this round stay the same while removals change the
        // list itself.
        const QList<ComponentPtr> components = profile->d->components;
        for (qsizetype row = 0; row < components.size(); ++row) {
            for (const auto& require : components.at(row)->cachedRequires) {
                const GatheredRequire added{ require.uid, require.equalsVersion, require.suggests, size_t(row) };
                auto existing = gathered.find(require.uid);
                if (existing == gathered.end()) {
                    gathered.emplace(require.uid, added);
                } else if (!mergeRequire(added, existing->second)) {
                    // The loop goes on after a conflict, so that every conflicting requirement
                    // gets into the log before the task fails.
                    conflictFree = false;
                    qCCritical(instanceProfileResolveLogC) << "Conflicting requirements:" << require.uid
                                                           << "versions:" << added.equals << ";"
                                                           << existing->second.equals;
                }
            }
        }
        if (!conflictFree) {
            recordRequirementProblems();
            emitFailed(tr("Conflicting requirements detected during dependency checking!"));
            return false;
        }

        QStringList obsolete;
        for (const ComponentPtr& component : components) {
            const QString uid = component->getID();
            // Just components that came in as dependencies and are volatile may go. One that the
            // user's list holds in its own right stays, even when nothing requires it.
            if (component->dependencyOnly && component->cachedVolatile && !gathered.contains(uid)
                && !d->refusedRemovals.contains(uid))
                obsolete.append(uid);
        }
        // With nothing removed in this round, the gathered requirements match the list as it is
        // now, and resolveRequirements can rely on them.
        if (obsolete.isEmpty())
            return true;
        qCDebug(instanceProfileResolveLogC) << "Removing obsolete components...";
        for (const QString& uid : std::as_const(obsolete)) {
            qCDebug(instanceProfileResolveLogC) << "Removing" << uid;
            // A refused removal would be found obsolete again on every round.
            if (!profile->removeByUid(uid))
                d->refusedRemovals.insert(uid);
        }
    }
}

// Sorts each gathered requirement into met, to be added, to be changed or impossible. Without work
// left the run succeeds; otherwise the list is altered and loading starts again, because new
// components bring requirements of their own.
void ComponentUpdateTask::resolveRequirements(bool checkOnly)
{
    if (!d->profile) {
        emitFailed(tr("Aborted"));
        return;
    }
    PackProfile* profile = d->profile;
    qCDebug(instanceProfileResolveLogC) << "Resolving dependencies";

    std::map<QString, GatheredRequire> gathered;
    // The failure has already been reported by gatherRequirements.
    if (!gatherRequirements(gathered))
        return;

    std::map<QString, GatheredRequire> toAdd;
    std::map<QString, GatheredRequire> toChange;
    bool allMet = true;
    for (const auto& [uid, require] : gathered) {
        const QString text =
            require.equals.isEmpty() ? QString("Req: %1").arg(uid) : QString("Req: %1 == %2").arg(uid, require.equals);
        // Only exact versions are enforced. A present component of a different version than the
        // suggested one counts as met and merely gets a warning from recordRequirementProblems.
        const auto present = profile->getComponent(uid);
        if (!present) {
            qCDebug(instanceProfileResolveLogC).noquote() << text << "Is missing and should be added at"
                                                          << require.position;
            toAdd.emplace(uid, require);
        } else if (require.equals.isEmpty() || present->getVersion() == require.equals) {
            qCDebug(instanceProfileResolveLogC).noquote() << text << "Is met.";
        } else if (!present->isCustom() && present->dependencyOnly) {
            qCDebug(instanceProfileResolveLogC).noquote() << text
                                                          << "already has different version that can be changed.";
            // Changing is allowed just for components that are neither custom nor chosen for
            // themselves; a mismatch on others ends the run.
            toChange.emplace(uid, require);
        } else {
            qCDebug(instanceProfileResolveLogC).noquote() << text
                                                          << "already has different version that cannot be changed.";
            allMet = false;
        }
    }

    if (!allMet) {
        recordRequirementProblems();
        emitFailed(tr("Instance has conflicting dependencies."));
        return;
    }
    // A check leaves the list alone: anything that would have to be added or changed is reported
    // as a failure.
    if (checkOnly) {
        recordRequirementProblems();
        if (toAdd.empty() && toChange.empty())
            emitSucceeded();
        else
            emitFailed(tr("Instance has unresolved dependencies while loading/checking for launch."));
        return;
    }
    if (toAdd.empty() && toChange.empty()) {
        recordRequirementProblems();
        emitSucceeded();
        return;
    }

    // Each addition and change happens once per run: a component that cannot
    // be added, or loads under another version text than the one asked for,
    // would otherwise restart the loading for ever.
    for (const auto& [uid, require] : toAdd) {
        if (d->added.contains(uid)) {
            recordRequirementProblems();
            emitFailed(tr("The required component %1 could not be added to the list.").arg(uid));
            return;
        }
    }
    for (const auto& [uid, require] : toChange) {
        // For a uid not changed before, value() gives an empty text. That cannot match, as entries
        // in toChange have a non-empty exact version. A second change to a different version
        // remains possible.
        if (d->changedTo.value(uid) == require.equals) {
            recordRequirementProblems();
            emitFailed(tr("The component %1 did not load as the required version %2.").arg(uid, require.equals));
            return;
        }
    }

    for (const auto& [uid, require] : toAdd) {
        auto component = makeShared<Component>(profile, uid);
        if (!require.equals.isEmpty()) {
            qCDebug(instanceProfileResolveLogC) << "Adding" << uid << "version" << require.equals << "at position"
                                                << require.position;
            component->version = require.equals;
        } else {
            qCDebug(instanceProfileResolveLogC) << "Adding" << uid << "at position" << require.position;
            component->version = defaultVersion(require, *profile->d);
        }
        // Marks the component as one that later rounds may change, or remove if it is volatile and
        // no longer required.
        component->dependencyOnly = true;
        d->added.insert(uid);
        // The position is the first row that asks for the component, so it goes in ahead of that
        // row. It is capped at the list size: 7 in a list of 3 becomes 3, the end.
        profile->insertComponent(int(std::min<size_t>(require.position, size_t(profile->d->components.size()))),
                                 component);
    }
    for (const auto& [uid, require] : toChange) {
        qCDebug(instanceProfileResolveLogC) << "Setting version of" << uid << "to" << require.equals;
        d->changedTo.insert(uid, require.equals);
        if (const auto component = profile->getComponent(uid))
            component->setVersion(require.equals);
    }
    // The new versions need their metadata before their requirements are known. The local maps are
    // gathered afresh next time, while added and changedTo stay in d and keep this from repeating
    // without end.
    runLoadingPass();
}
