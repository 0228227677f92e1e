/*
 * Brings mods into an instance along two paths: local files are checked and then installed one by
 * one, while provider content goes through a download dialog whose accepted tasks run as one job.
 * Both take a snapshot first and stop if it was not written. installOptimization() puts a lookup
 * in front of the second path, which finds one release per slug and fills the dialog with them for
 * review. Most steps answer later through callbacks, so the windows and instances they need may be
 * gone by then, and QPointer guards or context objects deal with that.
 */
#include "tools/ContentTools.h"

#include "buildconfig/BuildConfig.h"
#include "content/FabricModCheck.h"
#include "content/ModFolderModel.h"
#include "tasks/ConcurrentTask.h"
#include "game/MinecraftInstance.h"
#include "net/Environment.h"
#include "net/NetJob.h"
#include "platforms/ModrinthPackIndex.h"
#include "tools/ModDownloadDialogs.h"
#include "tools/SnapshotTools.h"
#include "tools/ToolContext.h"
#include "tools/ToolRunner.h"
#include "ui/FileChooser.h"
#include "ui/dialogs/DownloadCenterOpener.h"
#include "ui/dialogs/GuardedDialog.h"
#include "ui/dialogs/ProgressDialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>
#include <QUrlQuery>

#include <memory>

namespace Quorvale {

namespace {

// Used to test the releases that come back; the lookup's query and the user texts spell the same
// version out themselves, so a change has to reach them all.
const QString kGameVersion = QStringLiteral("1.21.11");

QString stoppedInstanceTitle()
{
    return QStringLiteral("Select a stopped instance");
}

bool isCompatibleRelease(const QJsonObject& version)
{
    // All three conditions must hold. A missing field reads as an empty string or array, so
    // incomplete metadata is refused rather than let through.
    return version.value(QStringLiteral("version_type")).toString() == QLatin1String("release") &&
           version.value(QStringLiteral("game_versions")).toArray().contains(kGameVersion) &&
           version.value(QStringLiteral("loaders")).toArray().contains(QStringLiteral("fabric"));
}

// Runs an accepted dialog's downloads after a safety snapshot; at most four
// at once. The tasks are taken now: the dialog goes once it has closed.
void runAcceptedDownloads(const ToolContext& tools, QWidget* parent, MinecraftInstance* instance, QDialog* dialog,
                          const QString& jobName)
{
    const QList<Task::Ptr> tasks = tools.modDownloads->collectDownloadTasks(dialog);
    DownloadCenterOpener* downloadCenter = tools.ui.downloadCenter;
    // The callback holds its own list of task pointers, so the tasks outlive the dialog while the
    // snapshot is being written.
    backupInstance(tools.shell, parent, instance, [parent, tasks, jobName, downloadCenter](bool written) {
        if (!written)
            return;
        // Built only once the snapshot exists; ownership then moves into the progress dialog's
        // run.
        auto job = std::make_unique<ConcurrentTask>(jobName, 4);
        for (const Task::Ptr& task : tasks)
            job->addTask(task);
        auto* progress = new ProgressDialog(parent);
        progress->setDownloadCenter(downloadCenter);
        progress->setSkipButton(true, QCoreApplication::translate("ProgressDialog", "Abort"));
        progress->runOwnedTask(std::move(job));
    });
}

// Opens a download dialog without waiting; once accepted, its downloads run.
void openDownloadDialog(const ToolContext& tools, QWidget* parent, MinecraftInstance* instance, QDialog* dialog,
                        const QString& jobName)
{
    // The instance is the context: a dialog whose instance goes closes unanswered.
    openGuardedDialog(dialog, instance, [tools, parent = QPointer(parent), instance, dialog, jobName](int result) {
        // Any other result, such as closing the dialog, leaves the instance untouched and takes no
        // snapshot.
        if (result == QDialog::Accepted)
            runAcceptedDownloads(tools, parent, instance, dialog, jobName);
    }, {});
}

// Installs the files one after another; the first failure ends the import
// and what was installed before it stays.
void installLocalFiles(QPointer<QWidget> parent, MinecraftInstance* instance, const QStringList& files, qsizetype index)
{
    // The end of the chain: with 3 files, indexes 0, 1 and 2 each install one, and index 3 shows
    // the summary.
    if (index == files.size()) {
        showSummary(parent, QStringLiteral("Files imported"),
                    QStringLiteral("Minecraft and Fabric metadata were checked. Review required mod dependencies in the mod manager before playing."));
        return;
    }
    const QString file = files.at(index);
    const auto failed = [parent, file] { showSummary(parent, QStringLiteral("Import failed"), QFileInfo(file).fileName()); };
    ModFolderModel* mods = instance->loaderModList();
    // An instance without a mod list and a refused file both give a null task, and so end in the
    // same failure message.
    const Task::Ptr task = mods ? mods->installResource(file) : Task::Ptr();
    if (!task) {
        failed();
        return;
    }
    // Carries the chain on: the next file is started only from the successful end of this one, so
    // two installs of one import never overlap.
    const auto next = [parent, instance, files, index, failed](bool succeeded) {
        if (succeeded)
            installLocalFiles(parent, instance, files, index + 1);
        else
            failed();
    };
    // A task that has already ended will not send finished() again for that run, so waiting for
    // the signal would stall the import; its result is read directly.
    if (task->isFinished()) {
        next(task->wasSuccessful());
        return;
    }
    Task* raw = task.get();
    // The instance is the context, so the chain stops if it is destroyed. Single-shot matters
    // because a task can be started again, and a second finished() would install the following
    // files twice. The lambda takes a raw pointer so that the connection does not own its own
    // sender.
    QObject::connect(raw, &Task::finished, instance, [raw, next] { next(raw->wasSuccessful()); }, Qt::SingleShotConnection);
}

void importLocalFiles(ShellServices* shell, QPointer<QWidget> parent, MinecraftInstance* instance, const QStringList& files)
{
    if (files.isEmpty())
        return;
    // The whole selection is checked before anything is written: if the third of five files is
    // incompatible, the first two are not installed either.
    for (const QString& file : files) {
        if (const QString error = checkFabricModFile(file); !error.isEmpty()) {
            showSummary(parent, QStringLiteral("Incompatible file"), QFileInfo(file).fileName() + QStringLiteral(": ") + error);
            return;
        }
    }
    // The instance may be destroyed while the snapshot is written, so it is held weakly and tested
    // before the first install.
    backupInstance(shell, parent, instance, [parent, guard = QPointer(instance), files](bool written) {
        if (written && guard)
            installLocalFiles(parent, guard, files, 0);
    });
}

// Opens the review of the releases the lookup found (or says why not).
void reviewOptimizationReleases(const ToolContext& tools, QWidget* parent, MinecraftInstance* instance, const QString& error,
                                const QList<OptimizationRelease>& releases)
{
    if (!error.isEmpty()) {
        showSummary(parent, QStringLiteral("Optimization resolution failed"), error);
        return;
    }
    ModDownloadDialogs* dialogs = tools.modDownloads;
    QPointer<QDialog> dialog = dialogs->create(parent, instance, true);
    if (!dialog)
        return;
    dialog->setWindowTitle(QStringLiteral("Quorvale / Optimization review"));
    for (const OptimizationRelease& release : releases) {
        auto pack = std::make_shared<ModPlatform::IndexedPack>();
        const auto packRead = Modrinth::readIndexedPack(*pack, release.project);
        auto version = Modrinth::readIndexedVersion(release.version, QStringLiteral("sha512"), QString());
        if (!packRead || !version) {
            // The dialog has not been opened yet, so it is deleted here, and the releases added in
            // earlier rounds of the loop go with it.
            delete dialog.data();
            showSummary(parent, QStringLiteral("Invalid mod metadata"),
                        QStringLiteral("The provider metadata could not be validated. Nothing was installed."));
            return;
        }
        dialogs->addResource(dialog.data(), pack, *version, QStringLiteral("standalone"));
    }
    // Opens straight into the review once the dialog shows.
    QTimer::singleShot(0, dialog.data(), [dialog] { QMetaObject::invokeMethod(dialog.data(), "confirm", Qt::QueuedConnection); });
    // From here on the path is the same as for content the user picked: nothing is downloaded
    // until the dialog is accepted.
    openDownloadDialog(tools, parent, instance, dialog.data(), QStringLiteral("Quorvale / Optimization downloads"));
}

}  // namespace

QStringList optimizationSlugs()
{
    return { QStringLiteral("sodium"),          QStringLiteral("lithium"),        QStringLiteral("ferrite-core"),
             QStringLiteral("immediatelyfast"), QStringLiteral("entityculling"), QStringLiteral("fabric-api") };
}

Task::Ptr lookUpOptimizationReleases(Net::Environment* net, const QString& apiBase,
                                     std::function<void(const QString& error, const QList<OptimizationRelease>& releases)> done)
{
    // Ties a slug to its two requests and their byte buffers, so the end handler can go through
    // the slugs in order, whatever order the replies arrive in.
    struct Answer {
        QString slug;
        Net::Request::Ptr project{};
        QByteArray* projectBytes = nullptr;
        Net::Request::Ptr versions{};
        QByteArray* versionBytes = nullptr;
    };
    auto job = makeShared<NetJob>(QStringLiteral("Quorvale / Optimization releases"), net->network());
    job->setAskRetry(false);
    QList<Answer> answers;
    for (const QString& slug : optimizationSlugs()) {
        // For sodium the two requests go to /project/sodium and /project/sodium/version below
        // apiBase.
        const QString projectAddress = apiBase + QStringLiteral("/project/") + slug;
        QUrl versionsUrl(projectAddress + QStringLiteral("/version"));
        QUrlQuery query;
        // The filter values are JSON arrays written as text. The server's filtering is not relied
        // on alone: isCompatibleRelease() tests each entry again.
        query.addQueryItem(QStringLiteral("game_versions"), QStringLiteral("[\"1.21.11\"]"));
        query.addQueryItem(QStringLiteral("loaders"), QStringLiteral("[\"fabric\"]"));
        versionsUrl.setQuery(query);
        Answer answer{ slug };
        std::tie(answer.project, answer.projectBytes) = Net::Request::makeByteArray(QUrl(projectAddress), Net::Request::ApiHeaders);
        std::tie(answer.versions, answer.versionBytes) = Net::Request::makeByteArray(versionsUrl, Net::Request::ApiHeaders);
        job->addNetAction(answer.project);
        job->addNetAction(answer.versions);
        answers.append(answer);
    }
    // An aborted job ends with neither signal.
    const auto ended = [answers, done = std::move(done)] {
        // A request that failed reads as an empty document.
        const auto read = [](const Net::Request::Ptr& request, const QByteArray* bytes) {
            return request->wasSuccessful() ? QJsonDocument::fromJson(*bytes) : QJsonDocument();
        };
        QList<OptimizationRelease> releases;
        for (const Answer& answer : answers) {
            const QJsonDocument project = read(answer.project, answer.projectBytes);
            QJsonObject chosen;
            bool found = false;
            // The first match in the order of the reply wins: for a beta followed by two
            // compatible releases, the second entry is chosen. A failed request gives an empty
            // array, so the loop body does not run.
            for (const QJsonValue& entry : read(answer.versions, answer.versionBytes).array()) {
                if (isCompatibleRelease(entry.toObject())) {
                    chosen = entry.toObject();
                    found = true;
                    break;
                }
            }
            // One slug without a project or a release rejects the whole set. The return keeps done
            // from being called again for a later slug or with a partial list.
            if (!project.isObject() || !found) {
                done(QStringLiteral("No official compatible release could be established for ") + answer.slug +
                         QStringLiteral(". Nothing was installed."),
                     {});
                return;
            }
            releases.append({ project.object(), chosen });
        }
        done(QString(), releases);
    };
    // Success and failure share one handler, since a failed request shows up there as a slug
    // without data and gets a message naming it. The handler does not capture the job, which would
    // otherwise keep itself alive through its own connection.
    QObject::connect(job.get(), &Task::succeeded, job.get(), ended);
    QObject::connect(job.get(), &Task::failed, job.get(), ended);
    // Started after both connections are made, so an end that comes during start() still reaches
    // the handler. In that case done runs before this function has returned.
    job->start();
    return job;
}

void addContent(const ToolContext& tools, QWidget* parent, MinecraftInstance* instance, const QString& source, const QString& search)
{
    // A missing instance and a running one get the same message, and no dialog is opened.
    if (!instance || instance->isRunning()) {
        showSummary(parent, stoppedInstanceTitle(), QStringLiteral("Choose a Fabric 1.21.11 instance before installing content."));
        return;
    }
    if (source == QLatin1String("local")) {
        // The file chooser answers later, when the parent may be gone, so the callback gets a
        // guarded pointer.
        QPointer<QWidget> guard(parent);
        tools.ui.files->chooseFiles(parent, QStringLiteral("Fabric 1.21.11 mod files"), QString(), QStringLiteral("Java mods (*.jar)"),
                                    instance, [shell = tools.shell, guard, instance](const QStringList& files) {
                                        importLocalFiles(shell, guard, instance, files);
                                    });
        return;
    }

    ModDownloadDialogs* dialogs = tools.modDownloads;
    QPointer<QDialog> dialog = dialogs->create(parent, instance, false);
    if (!dialog)
        return;
    if (!source.isEmpty())
        dialogs->selectPage(dialog.data(), source);
    if (!search.isEmpty()) {
        // Without a current page there is nowhere to put the text, so no search is scheduled
        // either.
        if (QObject* page = dialogs->selectedPage(dialog.data())) {
            dialogs->setSearchTerm(page, search);
            // Searches once the dialog runs, on the page current by then.
            QTimer::singleShot(0, dialog.data(), [dialogs, dialog] {
                if (QObject* current = dialogs->selectedPage(dialog.data()))
                    QMetaObject::invokeMethod(current, "triggerSearch", Qt::QueuedConnection);
            });
        }
    }
    openDownloadDialog(tools, parent, instance, dialog.data(), QStringLiteral("Quorvale / Content downloads"));
}

void installOptimization(const ToolContext& tools, QWidget* parent, MinecraftInstance* instance)
{
    if (!instance || instance->isRunning()) {
        showSummary(parent, stoppedInstanceTitle(), QStringLiteral("Optimization mods require a stopped Fabric 1.21.11 instance."));
        return;
    }
    // The busy window's Cancel (or Escape) aborts the lookup; the window
    // follows it and the review opens once it has answered.
    auto* busy = buildBusyWindow(parent, QStringLiteral("Finding official compatible optimization releases"), true);
    // The window's handlers need the job, but the job exists only once the lookup call returns.
    // They share this holder, which is filled by then and keeps the job alive for as long as their
    // connections last.
    auto lookup = std::make_shared<Task::Ptr>();
    *lookup = lookUpOptimizationReleases(
        tools.ui.net, BuildConfig.modrinthApiUrl,
        [tools, parent = QPointer(parent), guard = QPointer(instance), busy = QPointer(busy)](
            const QString& error, const QList<OptimizationRelease>& releases) {
            // With the window gone there is nobody waiting, so the answer is dropped.
            if (!busy)
                return;
            // Queued: the lookup's own end must not delete it from inside.
            QMetaObject::invokeMethod(busy, [tools, parent, guard, busy, error, releases] {
                // Closes through accept() because rejected() is wired to abort the lookup; the
                // busy window is closed before the review or error appears.
                busy->accept();
                if (guard)
                    reviewOptimizationReleases(tools, parent, guard, error, releases);
            }, Qt::QueuedConnection);
        });
    // Cancelled or gone with its parent, the window takes the lookup along.
    QObject::connect(busy, &QDialog::rejected, busy, [lookup] { (*lookup)->abort(); });
    // destroyed() also comes after an ordinary close, so a lookup that has already ended is left
    // alone.
    QObject::connect(busy, &QObject::destroyed, [lookup] {
        if (!(*lookup)->isFinished())
            (*lookup)->abort();
    });
    // The result callback is empty because the connections above already handle every outcome.
    openGuardedDialog(busy, busy, [](int) {}, {});
}

}  // namespace Quorvale
