/*
 * Resolves one component's version file from one of two sources, the metadata index or a local
 * patch, and answers the list's questions from it. getVersionFile() prefers the metadata version,
 * so code that switches source must set one and drop the other: customize() writes the patch and
 * moves to it, revert() deletes it and goes back to the index. refreshCachedValues() copies the
 * name, version and requirements out of the current file. Changes are announced through
 * dataChanged().
 */
#include "game/Component.h"

#include "core/AtomicSave.h"
#include "core/FileSystem.h"
#include "game/MetadataAccess.h"
#include "game/ModLoaderTable.h"
#include "game/PackProfile.h"
#include "meta/LaunchProfile.h"
#include "meta/MetaVersion.h"
#include "meta/MetaVersionList.h"
#include "meta/VersionFileFormat.h"


namespace {

template <class T>
bool assignIfChanged(T& target, const T& value)
{
    if (target == value)
        return false;
    target = value;
    return true;
}

}  // namespace

Component::Component(PackProfile* parent, const QString& uid) : parent(parent), uid(uid) {}

Component::Component(PackProfile* parent, const QString& uid, const VersionFile::Ptr& file)
    : parent(parent), uid(uid), file(file), loaded(true)
{
    if (file) {
        cachedName = file->name;
        cachedVersion = file->version;
    }
}

Component::~Component() = default;

QString Component::getName() const
{
    return cachedName.isEmpty() ? uid : cachedName;
}

QString Component::getFilename() const
{
    return parent ? parent->patchFilePath(uid) : QString();
}

QDateTime Component::getReleaseDateTime() const
{
    if (metaVersion)
        return metaVersion->time();
    if (file)
        return file->releaseTime;
    return QDateTime::currentDateTime();
}

void Component::setOrder(int newOrder)
{
    // The flag, not the value, marks an override, so an order of 0 set here still wins over the
    // version file's.
    hasOrderOverride = true;
    order = newOrder;
}

int Component::getOrder() const
{
    if (hasOrderOverride)
        return order;
    if (const auto versionFile = getVersionFile())
        return versionFile->order;
    return 0;
}

bool Component::isEnabled() const
{
    // The stored flag counts only for a component that is neither important nor a mere dependency;
    // those two stay enabled whatever it says.
    return important || dependencyOnly || !disabled;
}

bool Component::canBeDisabled() const
{
    return !important && !dependencyOnly;
}

bool Component::isRemovable() const
{
    return !important;
}

bool Component::isMoveable() const
{
    return true;
}

bool Component::isCustom() const
{
    return !file.isNull();
}

bool Component::isCustomizable() const
{
    return metaVersion && metaVersion->data();
}

bool Component::isRevertible() const
{
    return file && metadataIndex()->hasUid(uid);
}

bool Component::isVersionChangeable() const
{
    Meta::Index* index = metadataIndex();
    return index->hasUid(uid) && index->get(uid)->count() > 0;
}

bool Component::setEnabled(bool state)
{
    // The flag is never set for a component that cannot be disabled. For a dependency-only one,
    // setEnabled(false) gives !(false || true) = false; if the flag was already clear, the call
    // returns false and emits nothing.
    const bool newDisabled = important ? false : !(state || dependencyOnly);
    if (newDisabled == disabled)
        return false;
    disabled = newDisabled;
    emit dataChanged();
    return true;
}

void Component::setImportant(bool state)
{
    if (important == state)
        return;
    important = state;
    emit dataChanged();
}

VersionFile::Ptr Component::getVersionFile() const
{
    // An attached metadata version decides alone: while its data is null the result is null, with
    // no fall back to the local file.
    if (metaVersion)
        return metaVersion->data();
    return file;
}

std::shared_ptr<Meta::VersionList> Component::getVersionList() const
{
    Meta::Index* index = metadataIndex();
    return index->hasUid(uid) ? index->get(uid) : nullptr;
}

bool Component::isModLoader() const
{
    return modLoaderTable.contains(uid);
}

QStringList Component::conflictingLoaderUids() const
{
    const auto entry = modLoaderTable.constFind(uid);
    return entry == modLoaderTable.constEnd() ? QStringList() : entry->second;
}

void Component::attachLoadedMetaVersion()
{
    auto candidate = metadataIndex()->get(uid, version);
    if (candidate->isLoaded()) {
        metaVersion = candidate;
    } else {
        // Both callers have no local file at this point, so getVersionFile() now returns null and
        // getProblems() reports an error until a loading pass attaches a version.
        metaVersion.reset();
        loaded = false;
    }
}

void Component::setVersion(const QString& newVersion)
{
    if (newVersion == version)
        return;
    version = newVersion;
    // A local file goes on supplying the data whatever version is requested, and a component not
    // yet loaded uses the new version in its next loading pass. Only loaded metadata has to be
    // swapped here.
    if (loaded && !file) {
        // Set by hand because refreshCachedValues() leaves the cached version alone when the new
        // one is not loaded, and the list would go on showing the old one.
        cachedVersion = newVersion;
        attachLoadedMetaVersion();
        refreshCachedValues();
    }
    emit dataChanged();
}

bool Component::customize()
{
    if (file)
        return false;
    const QString path = getFilename();
    if (path.isEmpty() || !FS::ensureFilePathExists(path))
        return false;
    const auto current = getVersionFile();
    if (!current)
        return false;
    // Saved before any member changes, so a failed write leaves the component on its metadata
    // version.
    if (const auto saved = FS::saveFile(path, versionFileToJson(current).toJson(QJsonDocument::Indented)); !saved) {
        qWarning().noquote() << saved.error();
        return false;
    }
    file = current;
    // Has to go, or getVersionFile() would still prefer it over the new local file.
    metaVersion.reset();
    emit dataChanged();
    return true;
}

bool Component::revert()
{
    if (!file)
        return true;
    const QString path = getFilename();
    // Deleted before the members change: a failed delete keeps the component customized, and a
    // patch left on disk could be picked up again by a later load.
    if (!path.isEmpty() && QFileInfo::exists(path) && !FS::deletePath(path))
        return false;
    file.reset();
    attachLoadedMetaVersion();
    emit dataChanged();
    return true;
}

void Component::refreshCachedValues()
{
    const auto current = getVersionFile();
    // With nothing loaded the last known name and version stay for display, but requirements are
    // dropped, since they belong to a version file that is no longer there.
    if (!current) {
        cachedRequires.clear();
        cachedConflicts.clear();
        emit dataChanged();
        return;
    }
    bool changed = false;
    // With |= each assignment runs; a chain of || would stop at the first changed value and leave
    // the others stale.
    changed |= assignIfChanged(cachedName, current->name);
    changed |= assignIfChanged(cachedVersion, current->version);
    changed |= assignIfChanged(cachedVolatile, current->isVolatile);
    // Sets compare by uid only; a changed version or suggestion counts too.
    const auto sameRequires = [](const Meta::RequireSet& a, const Meta::RequireSet& b) {
        // The form with both end iterators also compares lengths, so a set that merely begins like
        // the other counts as different.
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Meta::Require& x, const Meta::Require& y) {
            return x.uid == y.uid && x.equalsVersion == y.equalsVersion && x.suggests == y.suggests;
        });
    };
    if (!sameRequires(cachedRequires, current->requirements)) {
        cachedRequires = current->requirements;
        changed = true;
    }
    if (!sameRequires(cachedConflicts, current->conflicts)) {
        cachedConflicts = current->conflicts;
        changed = true;
    }
    if (changed)
        emit dataChanged();
}

QList<ProblemEntry> Component::getProblems() const
{
    const auto current = getVersionFile();
    if (!current)
        return { ProblemEntry{ ProblemSeverity::Error, QObject::tr("Patch is not loaded yet.") } };
    return current->getProblems() + ownProblems;
}

ProblemSeverity Component::getProblemSeverity() const
{
    const auto current = getVersionFile();
    if (!current)
        return ProblemSeverity::Error;
    return std::max(current->getProblemSeverity(), ownProblemSeverity);
}

void Component::addComponentProblem(ProblemSeverity severity, const QString& description)
{
    ownProblems.append(ProblemEntry{ severity, description });
    // A running maximum, so the severity can only rise until resetComponentProblems() clears it
    // together with the list.
    ownProblemSeverity = std::max(ownProblemSeverity, severity);
    emit dataChanged();
}

void Component::resetComponentProblems()
{
    ownProblems.clear();
    ownProblemSeverity = ProblemSeverity::None;
    emit dataChanged();
}

void Component::applyTo(LaunchProfile* profile) const
{
    if (!isEnabled())
        return;
    if (const auto current = getVersionFile()) {
        current->applyTo(profile, parent ? parent->runtimeContext() : RuntimeContext{});
        return;
    }
    // There is nothing to apply without a version file, but getProblemSeverity() gives Error in
    // that case, so the profile still records the gap.
    profile->applyProblemSeverity(getProblemSeverity());
}

QDebug operator<<(QDebug debug, const Component& component)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "Component(" << component.uid << " : " << component.cachedVersion << ")";
    return debug;
}
