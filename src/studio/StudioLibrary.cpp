/*
 * Runs the library tools on one instance: grouping, export, disk usage, cache removal, repair, a
 * health text and the launch record. Slow disk walks go through runBusy, which brings back a text,
 * and most results end in a report window. Cache removal and repair are chains of callbacks:
 * checks first, then a question, then the work. An instance can go away between two such steps, so
 * the later ones hold it in a QPointer and stop when it is null.
 */
#include "studio/StudioLibrary.h"

#include "core/settings/SettingsObject.h"
#include "tasks/ConcurrentTask.h"
#include "game/MinecraftInstance.h"
#include "game/ComponentUpdateTask.h"
#include "game/PackProfile.h"
#include "launch/Fabric12111.h"
#include "instances/InstanceList.h"
#include "meta/NetMode.h"
#include "studio/StudioContext.h"
#include "studio/StudioKit.h"
#include "studio/StudioModTools.h"
#include "studio/StudioServices.h"
#include "studio/StudioStore.h"
#include "studio/StudioSupport.h"
#include "ui/WindowOpeners.h"
#include "ui/dialogs/DownloadCenterOpener.h"
#include "ui/dialogs/ProgressDialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QStorageInfo>
#include <QTimer>

#include <algorithm>
#include <fts.h>
#include <memory>
#include <unistd.h>

namespace Quorvale::Studio {

namespace {

constexpr double kMebibyte = 1048576.0;

// One decimal place: 1572864 bytes give "1.5", while a file of a few kilobytes shows as "0.0".
QString mebibytes(qint64 bytes)
{
    return QString::number(double(bytes) / kMebibyte, 'f', 1);
}

// Any request of the manager (or below it) that has not finished.
bool requestsInFlight(QNetworkAccessManager* manager)
{
    if (!manager)
        return false;
    // The manager is the parent of its replies, and a finished reply stays a child until it is
    // deleted. Finding one is therefore not enough; its state has to be asked.
    const QList<QNetworkReply*> replies = manager->findChildren<QNetworkReply*>();
    return std::any_of(replies.begin(), replies.end(), [](QNetworkReply* reply) { return !reply->isFinished(); });
}

// Whether the cache folder is one the cleanup may remove: not a link itself,
// and strictly inside the data folder once every link and dot is resolved.
bool isVerifiedCache(const QString& cache, const QString& dataRoot)
{
    const QFileInfo info(cache);
    // Tested before resolving, since canonicalFilePath() follows the link and would describe its
    // target instead.
    if (info.isSymLink())
        return false;
    const QString canonicalCache = info.canonicalFilePath();
    const QString canonicalData = QFileInfo(dataRoot).canonicalFilePath();
    // canonicalFilePath() is empty for a path that does not exist. An empty data folder would turn
    // the prefix below into a bare "/", which every absolute path starts with.
    if (canonicalCache.isEmpty() || canonicalData.isEmpty() || canonicalCache == canonicalData)
        return false;
    // The added slash makes the match end at a folder boundary: with the data folder "/home/data",
    // "/home/data/cache" passes but "/home/data-old/cache" does not.
    return canonicalCache.startsWith(canonicalData + QLatin1Char('/'), Qt::CaseSensitive);
}

// Removes the folder and all below it; links are removed as links, never
// followed. False when anything stayed.
bool removeTree(const QString& path)
{
    QByteArray root = QFile::encodeName(path);
    char* roots[] = { root.data(), nullptr };
    // FTS_NOCHDIR keeps the walk from changing the working directory, which all threads of the
    // process share. It also means fts_accpath can be used as it stands in the calls below.
    FTS* walk = ::fts_open(roots, FTS_PHYSICAL | FTS_NOCHDIR, nullptr);
    if (!walk)
        return false;
    bool complete = true;
    while (FTSENT* entry = ::fts_read(walk)) {
        switch (entry->fts_info) {
        case FTS_D:
            break;  // removed on the way back up
        case FTS_DP:
            // A folder comes up here after its contents, so it is empty if they could all be
            // removed. The removal stands left of the && so that it still runs after an earlier
            // failure; the other way round, the first failure would stop all later removals.
            complete = ::rmdir(entry->fts_accpath) == 0 && complete;
            break;
        case FTS_DNR:
        case FTS_ERR:
        case FTS_NS:
            // These entries could not be read or examined, so the walk goes on with the rest but
            // the result is already false.
            complete = false;
            break;
        default:  // files, links (dangling or not) and the rest
            complete = ::unlink(entry->fts_accpath) == 0 && complete;
        }
    }
    ::fts_close(walk);
    // fts_read also returns null when it fails, which ends the loop early with complete still
    // true. Looking for the root folder itself catches that case.
    return complete && !QFileInfo::exists(path);
}

}  // namespace

void instanceFolders(const StudioContext& services, QWidget* parent, MinecraftInstance* instance)
{
    InstanceList* list = services.studio->instances();
    if (!list)
        return;
    const QString current = list->getInstanceGroup(instance->id());
    // The callback keeps the id and a guarded list instead of the instance, because either object
    // may be gone by the time the user answers.
    askText(services.prompts, parent, QStringLiteral("Instance folder"), QStringLiteral("Group name"), current,
            [list = QPointer(list), id = instance->id()](const QString& name) {
                // An emptied field leaves the current group as it is; it does not take the
                // instance out of its group.
                if (list && !name.isEmpty())
                    list->setInstanceGroup(id, name);
            });
}

void portableExport(const StudioContext& services, QWidget* parent, MinecraftInstance* instance)
{
    WindowOpeners* openers = services.ui.openers;
    if (!openers || !openers->exportInstance)
        return;
    // The opener runs the dialog itself; its title is set once it shows.
    QTimer::singleShot(0, qApp, [parent] {
        QWidget* dialog = QApplication::activeModalWidget();
        // Only a modal window directly below parent is renamed, so some other dialog that is
        // active at that moment keeps its title.
        if (dialog && dialog != parent && dialog->parentWidget() == parent)
            dialog->setWindowTitle(QStringLiteral("Quorvale / Portable instance export"));
    });
    // Comes after the timer is queued, because this call may not return until the dialog closes.
    // The timer then fires from the dialog's own event loop.
    openers->exportInstance(instance, parent);
}

QString storageText(const QString& gameRoot, const QString& instanceRoot)
{
    QString text;
    // A folder that does not exist still gets its line, with 0.0 MiB. Other folders of the game
    // root are not counted, so the lines need not add up to the whole instance.
    for (const char* folder : { "saves", "mods", "config", "resourcepacks", "shaderpacks", "screenshots", "logs" }) {
        const QString name = QString::fromLatin1(folder);
        text += QStringLiteral("%1: %2 MiB\n").arg(name, mebibytes(folderSize(gameRoot + QLatin1Char('/') + name)));
    }
    // Snapshots lie below the instance root and not the game root, which is why both paths are
    // passed in.
    text += QStringLiteral("Backups: %1 MiB\n").arg(mebibytes(folderSize(instanceRoot + QStringLiteral("/.quorvale/backups"))));
    return text;
}

void storage(QWidget* parent, MinecraftInstance* instance)
{
    // Both paths are read here, before the work starts, so the worker gets plain strings and does
    // not touch the instance.
    const QString game = instance->gameRoot();
    const QString root = instance->instanceRoot();
    runBusy(parent, QStringLiteral("Calculating instance storage"), [game, root] { return storageText(game, root); },
            [parent](const BusyOutcome& outcome) {
                if (!outcome.cancelled)
                    report(parent, QStringLiteral("Storage usage"), outcome.text);
            });
}

namespace {

// The cleanup's last steps once the size is known: ask, remove, tell.
void confirmCacheCleanup(QWidget* parent, const QString& cache, qint64 bytes)
{
    const QString message =
        QStringLiteral("Remove %1 MiB from:\n%2\n\nThis cache can be rebuilt. Assets, libraries, saves and mods are excluded.")
            .arg(mebibytes(bytes), cache);
    confirm(parent, QStringLiteral("Preview cache cleanup"), message, [parent, cache] {
        // An empty text from the worker means that everything was removed; the last step turns it
        // into "Cache removed." and shows any other text as it is.
        runBusy(parent, QStringLiteral("Clearing cached downloads"), [cache] {
            return removeTree(cache) ? QString() : QStringLiteral("Some cache files could not be removed.");
        }, [parent](const BusyOutcome& outcome) {
            if (!outcome.cancelled)
                report(parent, QStringLiteral("Cache cleanup"), outcome.text.isEmpty() ? QStringLiteral("Cache removed.") : outcome.text);
        });
    });
}

// Reloads the component list, lets its resolution end, then runs the update
// tasks made from the resolved components.
void repairInstance(const StudioContext& services, QWidget* parent, MinecraftInstance* instance)
{
    PackProfile* profile = instance->getPackProfile();
    // A reload that fails at once ends the repair here, before any window opens. A failure during
    // the resolution it starts shows up later, through lastUpdateFailure().
    if (auto reloaded = profile->reload(Net::Mode::Online); !reloaded) {
        report(parent, QStringLiteral("Metadata repair failed"), reloaded.error());
        return;
    }
    DownloadCenterOpener* downloadCenter = services.ui.downloadCenter;
    // Runs either directly, when the reload left no task to wait for, or when the progress window
    // ends. The instance may be deleted during that wait, hence the guard.
    const auto update = [parent, downloadCenter, guard = QPointer(instance)] {
        if (!guard)
            return;
        // The flag that comes with the window's end is ignored; the failure text kept by the
        // profile decides whether the update goes on.
        if (const QString failure = guard->getPackProfile()->lastUpdateFailure(); !failure.isEmpty()) {
            report(parent, QStringLiteral("Metadata repair failed"), failure);
            return;
        }
        auto repair = std::make_unique<ConcurrentTask>(QStringLiteral("Quorvale / Repair instance"), 4);
        for (const Task::Ptr& task : guard->createUpdateTasks())
            repair->addTask(task);
        auto* progress = new ProgressDialog(parent);
        progress->setDownloadCenter(downloadCenter);
        // This window takes over the combined task. The resolution further down is only lent to
        // its window as a raw pointer, and the shared pointer captured in the connection keeps it
        // alive.
        progress->runOwnedTask(std::move(repair));
    };
    const Task::Ptr resolution = profile->getCurrentTask();
    if (!resolution) {
        update();
        return;
    }
    auto* progress = new ProgressDialog(parent);
    progress->setDownloadCenter(downloadCenter);
    // Held until the window has followed it to its end.
    QObject::connect(progress, &ProgressDialog::ended, parent ? static_cast<QObject*>(parent) : progress,
                     [update, resolution](bool) { update(); });
    // Started after the connection is made, so that a task which ends at once still leads to the
    // update.
    progress->runTask(resolution.get());
}

}  // namespace

void cacheCleanup(const StudioContext& services, QWidget* parent, MinecraftInstance*)
{
    StudioServices* studio = services.studio;
    // The preconditions run from here down, and each one that fails ends in its own report before
    // anything is measured or removed.
    if (requestsInFlight(studio->network())) {
        report(parent, QStringLiteral("Cache in use"), QStringLiteral("Wait for current network operations to finish before clearing the cache."));
        return;
    }
    const QString dataRoot = studio->dataRoot();
    const QString cache = dataRoot + QStringLiteral("/cache");
    // A missing folder has to stop here, since its empty canonical path would otherwise be
    // reported as a failed verification. isDir() follows links, so a link to a folder gets past
    // this test and is refused by the next one.
    if (!QFileInfo(cache).isDir()) {
        report(parent, QStringLiteral("Cache cleanup"),
               QStringLiteral("The launcher cache directory is empty or absent. Game files, mods and worlds are excluded from this tool."));
        return;
    }
    if (!isVerifiedCache(cache, dataRoot)) {
        report(parent, QStringLiteral("Cache cleanup stopped"), QStringLiteral("The cache path could not be verified."));
        return;
    }
    // A large cache takes a while to walk: measured off the window's thread.
    runBusy(parent, QStringLiteral("Measuring the cache"), [cache] { return QString::number(folderSize(cache)); },
            [parent, cache](const BusyOutcome& outcome) {
                // The size travels as text because the outcome carries text: 1572864 bytes come
                // back as "1572864", are parsed again and appear in the question as 1.5 MiB.
                if (!outcome.cancelled)
                    confirmCacheCleanup(parent, cache, outcome.text.toLongLong());
            });
}

void instanceRepair(const StudioContext& services, QWidget* parent, MinecraftInstance* instance)
{
    // An empty text means the component file is accepted; anything else is the reason to show.
    // Checking first spares the user a question about a repair that would be refused.
    const QString refusal = Fabric12111::validateComponentFile(instance->instanceRoot());
    if (!refusal.isEmpty()) {
        report(parent, QStringLiteral("Repair stopped"), refusal);
        return;
    }
    const QString question =
        QStringLiteral("Verify the selected instance's game files and download missing or damaged dependencies. Worlds, mods and configuration are preserved.");
    // services is copied into the callback, because the caller's reference need not outlive this
    // function and the answer comes later.
    confirm(parent, QStringLiteral("Repair game dependencies"), question, [services, parent, guard = QPointer(instance)] {
        // It may have started meanwhile.
        if (guard && requireStopped(parent, guard))
            repairInstance(services, parent, guard);
    });
}

void healthReport(QWidget* parent, MinecraftInstance* instance)
{
    getAudit(parent, instance, false, [parent, guard = QPointer(instance)](const ModAudit& audit) {
        if (!guard)
            return;
        const QString refusal = Fabric12111::validateComponentFile(guard->instanceRoot());
        const QStorageInfo volume(guard->gameRoot());
        // bytesAvailable() is what the current user may write, which can be less than the free
        // space of the volume. The division drops the fraction, and an invalid volume counts as 0.
        const qint64 freeMebibytes = volume.isValid() ? volume.bytesAvailable() / 1048576 : 0;
        const QString java = guard->settings()->get(QStringLiteral("JavaPath")).toString();

        QString text = refusal.isEmpty() ? QStringLiteral("Minecraft/Fabric component policy: accepted\n") : refusal + QLatin1Char('\n');
        text += QStringLiteral("Free disk space: %1 MiB\nConfigured Java: %2\n\n").arg(qMax<qint64>(freeMebibytes, 0)).arg(java);
        text += jvmArgumentReport(guard);
        text += QStringLiteral("\n\n");
        text += auditReport(audit);
        report(parent, QStringLiteral("Instance health"), text);
    });
}

void launchHistory(QWidget* parent, MinecraftInstance* instance)
{
    // A missing or non-array value turns into an empty array here, so an instance without records
    // gets the explanatory sentence.
    const QJsonArray history = readFeatures(instance->instanceRoot()).value(QStringLiteral("launchHistory")).toArray();
    const QString text = history.isEmpty()
                             ? QStringLiteral("No new launches have been recorded. Future launches and failures are recorded locally.")
                             : QString::fromUtf8(QJsonDocument(history).toJson(QJsonDocument::Indented));
    report(parent, QStringLiteral("Launch history"), text);
}

}  // namespace Quorvale::Studio
