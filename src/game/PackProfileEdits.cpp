// Edits of the component list: versions within the pin, inserts, copied
// component files, local patches and moves.
#include "game/PackProfile.h"

#include "core/FileSystem.h"
#include "core/PinnedGame.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile_p.h"
#include "meta/MetaLogging.h"
#include "meta/VersionFileFormat.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

bool PackProfile::setComponentVersion(const QString& uid, const QString& version, bool important)
{
    // Every instance stays on the pinned game with the Fabric loader.
    if (!Fabric12111::allowsComponent(uid, version))
        return false;
    if (const auto component = getComponent(uid)) {
        // Local changes are undone first, so the old version read next is the one without them. If
        // that fails, the component keeps its version.
        if (!component->revert())
            return false;
        const QString oldVersion = component->getVersion();
        component->setVersion(version);
        component->setImportant(important);
        if (important) {
            // The action has to be set before resolve() starts the task that works on the
            // components.
            component->setUpdateAction(UpdateImportantChanged{ oldVersion });
            resolve(Net::Mode::Online);
        }
        return true;
    }
    auto component = makeShared<Component>(this, uid);
    component->version = version;
    component->important = important;
    appendComponent(component);
    return true;
}

// The way in for single components: it refuses null, empty, invalid and already listed uids with a
// warning and no other sign to the caller. A row out of range is clamped, so -1 inserts at the
// front and 99 in a list of 3 appends at 3.
void PackProfile::insertComponent(int row, ComponentPtr component)
{
    const QString uid = component ? component->uid : QString();
    if (uid.isEmpty()) {
        qCWarning(instanceProfileLogC) << qUtf8Printable(logPrefix()) << "Attempt to add a component with empty ID!";
        return;
    }
    if (!isValidComponentUid(uid)) {
        qCWarning(instanceProfileLogC) << qUtf8Printable(logPrefix()) << "Attempt to add a component with an invalid ID!"
                                                 << uid;
        return;
    }
    if (d->uidIndex.contains(uid)) {
        qCWarning(instanceProfileLogC)
            << qUtf8Printable(logPrefix()) << "Attempt to add a component that is already present!";
        return;
    }
    row = std::clamp(row, 0, int(d->components.size()));
    beginInsertRows(QModelIndex(), row, row);
    // List and index change together between the begin and end calls, so views never see one
    // without the other.
    d->components.insert(row, component);
    d->uidIndex.insert(uid, component);
    endInsertRows();
    // Connected after the insert, because componentDataChanged() expects to find the sender in the
    // list.
    connect(component.get(), &Component::dataChanged, this, &PackProfile::componentDataChanged);
    scheduleSave();
}

void PackProfile::appendComponent(ComponentPtr component)
{
    insertComponent(int(d->components.size()), std::move(component));
}

bool PackProfile::installComponents(const QStringList& selectedFiles)
{
    const QString patchDir = FS::combinePath(d->instance->instanceRoot(), "patches");
    if (!FS::ensureFolderPathExists(patchDir))
        return false;
    bool result = true;
    for (const QString& source : selectedFiles) {
        const QFileInfo sourceInfo(source);
        auto versionFile = loadVersionFile(sourceInfo, false);
        const QString uid = versionFile->uid;
        const QString target = patchFilePath(uid);
        // QFile::copy does not overwrite, so an existing patch file of the same uid makes this
        // source fail. The remaining files are still tried, and the result tells that at least one
        // failed.
        if (target.isEmpty() || !QFile::copy(source, target)) {
            qCWarning(instanceProfileLogC)
                << qUtf8Printable(logPrefix()) << "Component" << source << "could not be copied to target"
                << (target.isEmpty() ? QStringLiteral("(the uid \"%1\" cannot name a file)").arg(uid) : target);
            result = false;
            continue;
        }
        appendComponent(makeShared<Component>(this, uid, versionFile));
    }
    scheduleSave();
    invalidateLaunchProfile();
    return result;
}

// Shared path of customize() and revertToBase(), which pass the test and the action as member
// pointers. The profile is invalidated and a save scheduled only once the action has succeeded; a
// bad row, a refusal or a failure returns false before that.
bool PackProfile::changePatch(int row, bool (Component::*allowed)() const, bool (Component::*change)(),
                              const char* refusal, const char* failure)
{
    const auto component = getComponentAt(row);
    if (!component)
        return false;
    if (!(component.get()->*allowed)()) {
        qCDebug(instanceProfileLogC) << qUtf8Printable(logPrefix()) << "Patch" << component->uid << refusal;
        return false;
    }
    if (!(component.get()->*change)()) {
        qCCritical(instanceProfileLogC) << qUtf8Printable(logPrefix()) << "Patch" << component->uid << failure;
        return false;
    }
    invalidateLaunchProfile();
    scheduleSave();
    return true;
}

bool PackProfile::customize(int row)
{
    return changePatch(row, &Component::isCustomizable, &Component::customize, "is not customizable",
                       "could not be customized");
}

bool PackProfile::revertToBase(int row)
{
    return changePatch(row, &Component::isRevertible, &Component::revert, "is not revertible",
                       "could not be reverted");
}

void PackProfile::move(int row, MoveDirection direction)
{
    const int count = int(d->components.size());
    if (row < 0 || row >= count)
        return;
    int other = direction == MoveUp ? row - 1 : row + 1;
    // Moving the last row down gives other == count, which becomes the row itself and ends below
    // as no move. Moving row 0 up gives -1 and becomes the last row.
    if (other >= count || other == -1)
        other = count - 1;
    if (other == row)
        return;
    const auto first = getComponentAt(row);
    const auto second = getComponentAt(other);
    // Both rows must be moveable, since the other one changes its place as well.
    if (!first || !second || !first->isMoveable() || !second->isMoveable())
        return;

    const int low = std::min(row, other);
    const int high = std::max(row, other);
    if (high - low == 1) {
        // Qt names the row before which the moved one lands, counted before the move. Row 1 going
        // down to 2 therefore passes 3, while row 2 going up to 1 passes 1.
        beginMoveRows(QModelIndex(), row, row, QModelIndex(), other > row ? other + 1 : other);
        d->components.swapItemsAt(row, other);
        endMoveRows();
    } else {
        // The first row going up wraps to the end: the first and last rows
        // exchange places, told to views as two moves.
        beginMoveRows(QModelIndex(), low, low, QModelIndex(), high + 1);
        // With A B C D and row 0 going up, low is 0 and high is 3: this step gives B C D A.
        d->components.move(low, high);
        endMoveRows();
        // The former last row has slid to high - 1 by now. In the example D moves from 2 to 0,
        // giving D B C A.
        beginMoveRows(QModelIndex(), high - 1, high - 1, QModelIndex(), low);
        d->components.move(high - 1, low);
        endMoveRows();
    }
    invalidateLaunchProfile();
    scheduleSave();
}

void PackProfile::componentDataChanged()
{
    // Works through sender(), so it has to run as a slot of a component's signal; a direct call
    // ends in the warning.
    auto* component = qobject_cast<Component*>(sender());
    if (!component) {
        qCWarning(instanceProfileLogC) << qUtf8Printable(logPrefix())
                                                 << "PackProfile got dataChanged signal from a non-Component!";
        return;
    }
    if (component->uid == u"net.minecraft")
        emit minecraftChanged();
    // Compared by pointer, not by uid, so an object that was replaced by another with the same uid
    // is not taken for the listed one.
    const auto found = std::find_if(d->components.cbegin(), d->components.cend(),
                                    [component](const ComponentPtr& entry) { return entry.get() == component; });
    if (found == d->components.cend()) {
        qCWarning(instanceProfileLogC)
            << qUtf8Printable(logPrefix()) << "PackProfile got dataChanged signal from a Component which does not belong to it!";
        return;
    }
    const int row = int(found - d->components.cbegin());
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    scheduleSave();
}
