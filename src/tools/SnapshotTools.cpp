#include "tools/SnapshotTools.h"

#include "core/FileSystem.h"
#include "core/StringUtils.h"
#include "game/MinecraftInstance.h"
#include "features/Snapshots.h"
#include "shell/Notices.h"
#include "tools/ToolRunner.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>
#include <QThreadPool>
#include <QUuid>

namespace Quorvale {

namespace {

const char* const kItems[] = { "saves", "config", "mods", "options.txt", "servers.dat" };

// The note of a restore under way, beside the snapshots. A file, so the
// snapshot list (folders only) never shows it.
const QString kPendingFile = QStringLiteral(".restore-pending.json");

bool snapshotToolsIsLink(const QFileInfo& info)
{
    return info.isSymLink() || info.isShortcut() || info.isJunction();
}

// Removes a folder recursively or a file; true when nothing is left there.
bool removeItem(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return true;
    if (info.isDir())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

// A name from the pending note names one folder of the backups folder, not
// a link out of it, and reads as one line.
bool namesSnapshotHere(const QString& backups, const QString& name)
{
    return QFileInfo(name).fileName() == name && name != QLatin1String(".") && name != QLatin1String("..") &&
           !holdsControlCharacters(name) && !snapshotToolsIsLink(QFileInfo(backups + QLatin1Char('/') + name));
}

bool manifestMatches(const QString& snapshotDir)
{
    if (snapshotToolsIsLink(QFileInfo(snapshotDir)))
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

void backupInstance(ShellServices* shell, QWidget* parent, MinecraftInstance* instance, std::function<void(bool)> done)
{
    if (!instance || instance->isRunning()) {
        showSummary(parent, QStringLiteral("Stop Minecraft first"),
                    QStringLiteral("Snapshots require a stopped instance so worlds and settings are consistent."));
        if (done)
            done(false);
        return;
    }
    const QString gameRoot = instance->gameRoot();
    const QString backups = backupsFolder(instance);
    runBusy(
        parent, QStringLiteral("Backing up worlds, mods and settings"),
        [gameRoot, backups](std::stop_token stop) { return writeSnapshot(gameRoot, backups, stop); },
        [shell, parent, name = instance->name(), done = std::move(done)](const BusyOutcome& outcome) {
            // A snapshot the user stopped is no failure to report; what needed it stops too.
            if (outcome.cancelled && !outcome.text.isEmpty()) {
                if (done)
                    done(false);
                return;
            }
            if (!outcome.text.isEmpty()) {
                showSummary(parent, QStringLiteral("Backup failed"), outcome.text);
                if (done)
                    done(false);
                return;
            }
            // Some desktops render markup in notices.
            Features::notify(shell, QStringLiteral("backups"), QStringLiteral("Snapshot created"), name.toHtmlEscaped());
            if (done)
                done(true);
        });
}

void refreshSnapshotList(QListWidget* list, MinecraftInstance* instance)
{
    list->clear();
    if (instance)
        list->addItems(listSnapshots(backupsFolder(instance)));
}

void restoreSelectedSnapshot(ShellServices* shell, QListWidget* list, MinecraftInstance* instance, QWidget* parent,
                             std::function<void()> done)
{
    if (!instance || instance->isRunning() || !list->currentItem() || !list->currentItem()->isSelected())
        return;
    const QString snapshot = list->currentItem()->text();
    const QString snapshotDir = backupsFolder(instance) + QLatin1Char('/') + snapshot;
    if (!manifestMatches(snapshotDir)) {
        showSummary(parent, QStringLiteral("Invalid snapshot"), QStringLiteral("The snapshot manifest is missing or incompatible."));
        return;
    }
    QStringList listed;
    for (int row = 0; row < list->count(); ++row)
        listed << list->item(row)->text();
    const QString gameRoot = instance->gameRoot();
    const QString backups = backupsFolder(instance);
    // The list belongs to the window the restore runs over; it and the
    // instance are checked again once the safety snapshot is there.
    QPointer<QListWidget> listGuard(list);
    QPointer<MinecraftInstance> instanceGuard(instance);
    const auto restore = [=](bool written) {
        if (!written || !instanceGuard || instanceGuard->isRunning())
            return;
        runBusy(parent, QStringLiteral("Restoring snapshot"), [=](std::stop_token stop) {
            // The safety snapshot is the one that was not listed before it.
            QString safety;
            for (const QString& name : listSnapshots(backups)) {
                if (!listed.contains(name)) {
                    safety = name;
                    break;
                }
            }
            const QJsonObject note{ { QStringLiteral("snapshot"), snapshot }, { QStringLiteral("safety"), safety } };
            if (const auto written = FS::write(backups + QLatin1Char('/') + kPendingFile, QJsonDocument(note).toJson()); !written)
                return written.error();
            const QString failure = restoreSnapshotFiles(snapshotDir, gameRoot, stop);
            if (failure.isEmpty())
                QFile::remove(backups + QLatin1Char('/') + kPendingFile);
            return failure;
        }, [=](const BusyOutcome& outcome) {
            if (!outcome.text.isEmpty())
                showSummary(parent, QStringLiteral("Restore failed"), outcome.text);
            else
                showSummary(parent, QStringLiteral("Snapshot restored"), QStringLiteral("Start Minecraft to use the restored files."));
            if (listGuard && instanceGuard)
                refreshSnapshotList(listGuard, instanceGuard);
            if (done)
                done();
        });
    };
    backupInstance(shell, parent, instance, restore);
}

std::optional<PendingRestore> pendingRestore(MinecraftInstance* instance)
{
    if (!instance)
        return std::nullopt;
    const QString backups = backupsFolder(instance);
    const QByteArray bytes = FS::readRegularFileTail(backups + QLatin1Char('/') + kPendingFile, 4096, backups);
    const QJsonObject note = QJsonDocument::fromJson(bytes).object();
    const QString snapshot = note.value(QStringLiteral("snapshot")).toString();
    if (snapshot.isEmpty())
        return std::nullopt;
    const QString safety = note.value(QStringLiteral("safety")).toString();
    // Refused as it is read, so nothing is offered that would restore from elsewhere.
    if (!namesSnapshotHere(backups, snapshot) || (!safety.isEmpty() && !namesSnapshotHere(backups, safety))) {
        qWarning() << "Ignoring the restore note in" << backups << "because it names a folder outside it";
        return std::nullopt;
    }
    return PendingRestore{ snapshot, safety };
}

void resumePendingRestore(QWidget* parent, MinecraftInstance* instance, bool rollBack, std::function<void(bool)> done)
{
    const auto refuse = [&done] {
        if (done)
            done(false);
    };
    const std::optional<PendingRestore> pending = pendingRestore(instance);
    if (!pending || instance->isRunning())
        return refuse();
    const QString name = rollBack ? pending->safety : pending->snapshot;
    const QString backups = backupsFolder(instance);
    const QString snapshotDir = backups + QLatin1Char('/') + name;
    if (name.isEmpty() || !manifestMatches(snapshotDir)) {
        showSummary(parent, QStringLiteral("Invalid snapshot"), QStringLiteral("The snapshot manifest is missing or incompatible."));
        return refuse();
    }
    const QString gameRoot = instance->gameRoot();
    runBusy(parent, QStringLiteral("Restoring snapshot"), [=](std::stop_token stop) {
        const QString failure = restoreSnapshotFiles(snapshotDir, gameRoot, stop);
        if (failure.isEmpty())
            QFile::remove(backups + QLatin1Char('/') + kPendingFile);
        return failure;
    }, [parent, done = std::move(done)](const BusyOutcome& outcome) {
        if (!outcome.text.isEmpty())
            showSummary(parent, QStringLiteral("Restore failed"), outcome.text);
        else
            showSummary(parent, QStringLiteral("Snapshot restored"), QStringLiteral("Start Minecraft to use the restored files."));
        if (done)
            done(outcome.text.isEmpty());
    });
}

namespace {

constexpr QLatin1StringView kAsidePrefix(".restore-old-");

// Removes replaced items after the restore has finished, off its path: on a
// large instance the removal takes longer than the copy. Leftovers of a run
// that was cut short go with the next restore.
void removeAsideLater(const QString& backupsDir)
{
    // Only the names a restore gives its aside folder (the prefix and twelve
    // digits of a fresh UUID): a player's folder of another name stays.
    static const QRegularExpression own(QStringLiteral("^\\.restore-old-[0-9a-f]{12}$"));
    QStringList leftovers =
        QDir(backupsDir).entryList({ QString(kAsidePrefix) + QLatin1Char('*') }, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks);
    leftovers.removeIf([](const QString& name) { return !own.match(name).hasMatch(); });
    if (leftovers.isEmpty())
        return;
    toolWorkPool()->start([backupsDir, leftovers] {
        for (const QString& name : leftovers)
            QDir(backupsDir + QLatin1Char('/') + name).removeRecursively();
    });
}

}  // namespace

QString restoreSnapshotFiles(const QString& snapshotDir, const QString& gameRoot, std::stop_token stop)
{
    // Replaced items are moved beside the snapshots (same disk, not in the
    // game folder) and removed once the restore is done.
    const QString backupsDir = QFileInfo(snapshotDir).absolutePath();
    const QString aside =
        backupsDir + QLatin1Char('/') + QString(kAsidePrefix) + QUuid::createUuid().toString(QUuid::Id128).left(12);
    bool asideMade = false;
    // A restore killed half way leaves its staging copies; the snapshot
    // still holds what they held, so they go (a link only as a link).
    for (const char* itemName : kItems) {
        const QString staging = gameRoot + QLatin1Char('/') + QString::fromLatin1(itemName) + QStringLiteral(".quorvale-restore");
        const QFileInfo info(staging);
        if (snapshotToolsIsLink(info))
            QFile::remove(staging);
        else if (info.exists())
            removeItem(staging);
    }
    const auto replace = [&](const QString& target, const QString& item) {
        if (!QFileInfo::exists(target) && !QFileInfo(target).isSymLink())
            return true;
        if (!asideMade)
            asideMade = QDir().mkpath(aside);
        // Another disk, or no room to move: removed in place instead.
        return (asideMade && QDir().rename(target, aside + QLatin1Char('/') + item)) || removeItem(target);
    };
    const QString error = [&]() -> QString {
        for (const char* itemName : kItems) {
            // Stopped between items, the ones before stay restored and the
            // pending note offers the rest again.
            if (stop.stop_requested())
                return copyCancelled();
            const QString item = QString::fromLatin1(itemName);
            const QFileInfo source(snapshotDir + QLatin1Char('/') + item);
            const QString target = gameRoot + QLatin1Char('/') + item;
            const QFileInfo targetInfo(target);
            if (snapshotToolsIsLink(targetInfo))
                return QStringLiteral("Refusing to replace a symbolic link: ") + item;
            // A link planted in a backups folder would pull an outside file in.
            if (snapshotToolsIsLink(source))
                return QStringLiteral("Refusing to restore a symbolic link: ") + item;
            if (!source.exists()) {
                if (!replace(target, item))
                    return QStringLiteral("Cannot remove ") + item;
                continue;
            }
            const QString staging = target + QStringLiteral(".quorvale-restore");
            const QFileInfo stagingInfo(staging);
            if (stagingInfo.exists() || stagingInfo.isSymLink())
                return QStringLiteral("A prior restore staging path exists: ") + staging;
            // A staging copy left behind would block the next restore of the
            // item and hold the room a full disk lacks; the snapshot still
            // has everything it held.
            const auto failed = [&staging](const QString& reason) {
                removeItem(staging);
                return reason;
            };
            const QString copyError = source.isDir() ? copyTree(source.filePath(), staging, stop)
                                                     : copySnapshotFile(source.filePath(), staging, item,
                                                                        QStringLiteral("Cannot stage ") + item);
            if (!copyError.isEmpty())
                return failed(copyError);
            if (!replace(target, item))
                return failed(QStringLiteral("Cannot replace ") + item);
            if (!QDir().rename(staging, target)) {
                QDir().rename(aside + QLatin1Char('/') + item, target);
                return failed(QStringLiteral("Cannot restore ") + item);
            }
        }
        return {};
    }();
    removeAsideLater(backupsDir);
    return error;
}

}  // namespace Quorvale
