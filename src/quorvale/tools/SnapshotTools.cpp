/*
 * Takes and restores snapshots of an instance's worlds, mods and settings. The dialog-level
 * functions run on the caller's thread, check that the instance is stopped, and pass plain paths
 * to a worker through runWithProgress. An empty error string means success throughout. A restore
 * first checks the manifest, then takes a fresh snapshot, and only then replaces files one item at
 * a time.
 */
#include "quorvale/tools/SnapshotTools.h"

#include "game/MinecraftInstance.h"
#include "quorvale/features/Snapshots.h"
#include "quorvale/shell/Notices.h"
#include "quorvale/tools/ToolRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>

namespace Quorvale {

namespace {

// A restore touches only these names below the game folder; anything else there stays as it is.
// They are handled in this order, which decides what is already replaced when a later one fails.
const char* const kItems[] = { "saves", "config", "mods", "options.txt", "servers.dat" };

bool isLink(const QFileInfo& info)
{
    return info.isSymLink() || info.isShortcut() || info.isJunction();
}

// Removes a folder recursively or a file; true when nothing is left there.
bool removeItem(const QString& path)
{
    // exists() follows links, so restoreSnapshotFiles turns linked targets away with isLink before
    // it calls this.
    const QFileInfo info(path);
    if (!info.exists())
        return true;
    if (info.isDir())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

// A missing, unreadable or malformed manifest gives false just as another game version does; the
// version must match exactly, so "1.21.10" is refused.
bool manifestMatches(const QString& snapshotDir)
{
    if (isLink(QFileInfo(snapshotDir)))
        return false;
    QFile file(snapshotDir + QStringLiteral("/snapshot.json"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    return document.isObject() && document.object().value(QStringLiteral("minecraft")) == QStringLiteral("1.21.11");
}

}  // namespace

QString backupsFolder(MinecraftInstance* instance)
{
    return instance->instanceRoot() + QStringLiteral("/.quorvale/backups");
}

bool backupInstance(QWidget* parent, MinecraftInstance* instance)
{
    // A null instance takes the same path as a running one, so callers may pass either and get
    // false.
    if (!instance || instance->isRunning()) {
        showSummary(parent, QStringLiteral("Stop Minecraft first"),
                    QStringLiteral("Snapshots require a stopped instance so worlds and settings are consistent."));
        return false;
    }
    // Both paths are worked out here and captured by value, so the worker never touches the
    // instance object.
    const QString gameRoot = instance->gameRoot();
    const QString backups = backupsFolder(instance);
    const QString error = runWithProgress(parent, QStringLiteral("Backing up worlds, mods and settings"),
                                          [gameRoot, backups] { return createSnapshot(gameRoot, backups); });
    if (!error.isEmpty()) {
        showSummary(parent, QStringLiteral("Backup failed"), error);
        return false;
    }
    // Some desktops render markup in notices.
    Features::notify(QStringLiteral("backups"), QStringLiteral("Snapshot created"), instance->name().toHtmlEscaped());
    return true;
}

void refreshSnapshotList(QListWidget* list, MinecraftInstance* instance)
{
    list->clear();
    if (instance)
        list->addItems(listSnapshots(backupsFolder(instance)));
}

void restoreSelectedSnapshot(QListWidget* list, MinecraftInstance* instance, QWidget* parent)
{
    // An item can stay current after it is deselected, so both states are checked before files are
    // replaced.
    if (!instance || instance->isRunning() || !list->currentItem() || !list->currentItem()->isSelected())
        return;
    const QString snapshotDir = backupsFolder(instance) + QLatin1Char('/') + list->currentItem()->text();
    if (!manifestMatches(snapshotDir)) {
        showSummary(parent, QStringLiteral("Invalid snapshot"), QStringLiteral("The snapshot manifest is missing or incompatible."));
        return;
    }
    // Without a safety snapshot nothing is restored. backupInstance has already shown the reason,
    // and it checks again that the instance is stopped.
    if (!backupInstance(parent, instance))
        return;
    const QString gameRoot = instance->gameRoot();
    const QString error = runWithProgress(parent, QStringLiteral("Restoring snapshot"),
                                          [snapshotDir, gameRoot] { return restoreSnapshotFiles(snapshotDir, gameRoot); });
    if (!error.isEmpty())
        showSummary(parent, QStringLiteral("Restore failed"), error);
    else
        showSummary(parent, QStringLiteral("Snapshot restored"), QStringLiteral("Start Minecraft to use the restored files."));
    // Runs after a failed restore too, because the safety snapshot has added a folder to the list.
    refreshSnapshotList(list, instance);
}

QString restoreSnapshotFiles(const QString& snapshotDir, const QString& gameRoot)
{
    // There is no rollback across items: if "mods" fails, "saves" and "config" are already
    // restored while "options.txt" and "servers.dat" are untouched.
    for (const char* itemName : kItems) {
        const QString item = QString::fromLatin1(itemName);
        const QFileInfo source(snapshotDir + QLatin1Char('/') + item);
        const QString target = gameRoot + QLatin1Char('/') + item;
        const QFileInfo targetInfo(target);
        if (isLink(targetInfo))
            return QStringLiteral("Refusing to replace a symbolic link: ") + item;
        // A link planted in a backups folder would pull an outside file in.
        if (isLink(source))
            return QStringLiteral("Refusing to restore a symbolic link: ") + item;
        // An item the snapshot lacks is deleted from the game folder, so a snapshot without
        // servers.dat leaves none behind.
        if (!source.exists()) {
            if (!removeItem(target))
                return QStringLiteral("Cannot remove ") + item;
            continue;
        }
        // The copy is built beside its target, for example options.txt.quorvale-restore, so the
        // last step is a rename within one folder.
        const QString staging = target + QStringLiteral(".quorvale-restore");
        const QFileInfo stagingInfo(staging);
        // exists() is false for a link whose target is gone, so the link itself is tested as well.
        if (stagingInfo.exists() || stagingInfo.isSymLink())
            return QStringLiteral("A prior restore staging path exists: ") + staging;
        if (source.isDir()) {
            if (const QString error = copyDirectory(source.filePath(), staging); !error.isEmpty())
                return error;
        } else if (!QFile::copy(source.filePath(), staging)) {
            return QStringLiteral("Cannot stage ") + item;
        }
        // The old item goes only once its replacement is fully staged; a failed copy therefore
        // leaves it in place.
        if (!removeItem(target))
            return QStringLiteral("Cannot replace ") + item;
        if (!QDir().rename(staging, target))
            return QStringLiteral("Cannot restore ") + item;
    }
    return {};
}

}  // namespace Quorvale
