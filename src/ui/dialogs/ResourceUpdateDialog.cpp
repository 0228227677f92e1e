/*
 * Finds newer versions for a set of installed resources and lists them as checkable rows for the
 * user to confirm. The run is a chain of steps, from runUpdateCheck() through metadata, platform
 * checks and dependencies to finishRows(), and each waiting step returns at once and goes on from
 * a callback. Steps pass their results through members: modrinthToUpdate and curseForgeToUpdate
 * feed the checks, while failedMetadata and failedChecks feed the questions and the report. The
 * run ends with updateCheckFinished, after which checkAborted and nothingToUpdate tell how it
 * went. collectUpdateTasks() then reads the rows, so it belongs after the user's choice.
 */
#include "ui/dialogs/ResourceUpdateDialog.h"

#include "content/ModFolderModel.h"
#include "content/Resource.h"
#include "content/ResourceFolderModel.h"
#include "content/EnsureMetadataTask.h"
#include "core/PinnedGame.h"
#include "core/StringUtils.h"
#include "tasks/SequentialTask.h"
#include "game/FlameCheckUpdate.h"
#include "game/MinecraftInstance.h"
#include "game/ModrinthCheckUpdate.h"
#include "game/PackProfile.h"
#include "platforms/FlameAPI.h"
#include "platforms/Packwiz.h"
#include "ui/Markdown.h"
#include "ui/dialogs/ChooseProviderDialog.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/GuardedDialog.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/dialogs/ScrollMessageBox.h"
#include "ui/pages/modplatform/ContentSettings.h"

#include <QDebug>
#include <QDesktopServices>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QTextBrowser>
#include <QTreeWidget>

#include <utility>

namespace {

bool resourceUpdateDialogIsWebAddress(const QUrl& url)
{
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

// A change log is text from the platform: it loads nothing itself and opens only web links.
class ChangelogBrowser : public QTextBrowser {
public:
    explicit ChangelogBrowser(QWidget* parent) : QTextBrowser(parent)
    {
        setObjectName(QStringLiteral("changelogBrowser"));
        // With links not opened by the browser itself, a click only emits anchorClicked, and the
        // handler below decides what happens. Without this the view would try to navigate away
        // from the change log.
        setOpenLinks(false);
        setOpenExternalLinks(false);
        setLineWrapMode(QTextEdit::WidgetWidth);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setAccessibleName(tr("Changelog"));
        connect(this, &QTextBrowser::anchorClicked, this, [](const QUrl& url) {
            if (resourceUpdateDialogIsWebAddress(url))
                QDesktopServices::openUrl(url);
        });
    }
    // QTextBrowser asks here for images and style sheets named in the HTML. The empty QVariant
    // leaves them out, so showing a change log neither fetches from the network nor reads local
    // files.
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

// Modrinth text is Markdown and is converted first; text from the other provider is taken as HTML
// already. Both then pass through htmlListPatch(), so a new provider has to fit one of these two
// forms.
QString changelogHtml(const QString& changelog, ModPlatform::ResourceProvider provider)
{
    const QString html = provider == ModPlatform::ResourceProvider::Modrinth ? markdownToHTML(changelog) : changelog;
    return htmlListPatch(html);
}

}  // namespace

// Only prepares the window; no check starts until runUpdateCheck() is called. The title goes to
// the base class and the explaining text is set on its label further down.
ResourceUpdateDialog::ResourceUpdateDialog(QWidget* parent, BaseInstance* instance, ResourceFolderModel* model,
                                           QList<Resource*>& searchFor, bool includeDeps, Services services,
                                           QList<ModPlatform::ModLoaderType> loadersList,
                                           std::vector<ModPlatform::IndexedVersionType> releaseTypesList)
    : ReviewMessageBox(parent, tr("Confirm resources to update"), QString())
    , m_services(services)
    , ownerWidget(parent)
    , contentModel(model)
    , candidates(searchFor)
    , instance(instance)
    , includeDependencies(includeDeps)
    , loaders(std::move(loadersList))
    , releaseTypes(std::move(releaseTypesList))
{
    // Created before any search because onMetadataFailed() adds retries to it while the first
    // round is still running. The setting limits how many run at once, with 10 as the fallback.
    secondMetadataSearch.reset(new ConcurrentTask(QStringLiteral("Second Metadata Search"),
                                                  ResourceDownload::contentSetting(m_services.settings, QStringLiteral("NumberOfConcurrentTasks"), 10).toInt()));
    // Only the size: a set position would open it at the screen's corner
    // instead of over the page that asked.
    resize(800, 600);
    // A list handed in by the caller wins; the preferred types from the settings are used only
    // when it is empty.
    if (releaseTypes.empty()) {
        for (auto type : ResourceDownload::preferredReleaseTypes(m_services.settings))
            releaseTypes.push_back(type);
    }
    ui->explainLabel->setText(tr("You're about to update the following resources:"));
    ui->onlyCheckedLabel->setText(tr("Only resources with a check will be updated!"));
    // Stays hidden until finishRows() has a count above zero to show.
    m_uncheckedLabel = new QLabel(this);
    m_uncheckedLabel->setObjectName(QStringLiteral("uncheckedLabel"));
    m_uncheckedLabel->setTextFormat(Qt::PlainText);
    m_uncheckedLabel->hide();
    ui->gridLayout->addWidget(m_uncheckedLabel, 3, 0);
}

ResourceUpdateDialog::~ResourceUpdateDialog() = default;

void ResourceUpdateDialog::abandon()
{
    checkAborted = true;
    // Queued before the signal of finishCheck(), and queued calls to one object run in order, so
    // the dialog is already rejected when a listener hears updateCheckFinished. Keep this order:
    // the listener may delete the dialog, which would drop a reject still waiting.
    QMetaObject::invokeMethod(this, "reject", Qt::QueuedConnection);
    finishCheck();
}

// Reports a problem without ending the run: no flag is set and no step is cut short, so the search
// that failed still reaches its own end.
void ResourceUpdateDialog::showError(const QString& reason)
{
    // Over the page: this dialog is not shown while it checks.
    auto* box = makeSelectableMessageBox(ownerWidget, tr("Error"), reason, QMessageBox::Critical);
    // The reason is shown letter for letter; any tags in it are not rendered.
    box->setTextFormat(Qt::PlainText);
    openNotice(box);
}

// The result is HTML, so names and reasons are escaped before they go in. The three values are
// filled in by one arg() call, which replaces them in a single pass: a mod named "%2" keeps its
// name instead of receiving the file name.
QString ResourceUpdateDialog::metadataFailureBody(const QList<QPair<Resource*, QString>>& failures)
{
    QString body;
    for (const auto& [resource, reason] : failures) {
        body += tr("Mod name: %1<br>File name: %2<br>Reason: %3<br><br>")
                    .arg(resource->name().toHtmlEscaped(), resource->fileinfo().fileName().toHtmlEscaped(), reason.toHtmlEscaped());
    }
    return body;
}

// Builds one HTML block per failed check. The reason and the manual address are optional, and an
// empty one drops its whole line; the closing line break keeps the blocks apart.
QString ResourceUpdateDialog::checkFailureBody(const QList<std::tuple<Resource*, QString, QUrl>>& failures)
{
    QString body;
    for (const auto& [resource, reason, recover] : failures) {
        qDebug() << resource->name() << "failed to check for updates!";
        body += tr("Mod name: %1").arg(resource->name().toHtmlEscaped()) + QStringLiteral("<br>");
        if (!reason.isEmpty())
            body += tr("Reason: %1").arg(reason.toHtmlEscaped()) + QStringLiteral("<br>");
        if (!recover.isEmpty()) {
            const QString address = recover.toString().toHtmlEscaped();
            // Only a web address becomes a link, with the address as both target and text. Any
            // other scheme is shown as plain words that can't be clicked.
            const QString shown = resourceUpdateDialogIsWebAddress(recover) ? QStringLiteral("<a href='%1'>%1</a>").arg(address) : address;
            body += tr("Possible solution: Getting the latest version manually:<br>%1<br>").arg(shown);
        }
        body += QStringLiteral("<br>");
    }
    return body;
}

// Plain text, one line per resource, so nothing is escaped here, unlike in the two bodies above. A
// failed check without a reason reads "Name: the check failed". Resources passed over while
// choosing providers are in neither list and don't appear.
QString ResourceUpdateDialog::uncheckedReport() const
{
    QStringList lines;
    for (const auto& [resource, reason] : failedMetadata)
        lines << tr("%1: %2").arg(resource->name(), reason);
    for (const auto& [resource, reason, recover] : failedChecks)
        lines << tr("%1: %2").arg(resource->name(), reason.isEmpty() ? tr("the check failed") : reason);
    return lines.join(QLatin1Char('\n'));
}

// Turns each dependency found into the same Update record the platform checks deliver, so that
// addUpdateRow() and collectUpdateTasks() need no separate path for new downloads.
void ResourceUpdateDialog::addDependencyRows(GetModDependenciesTask& task)
{
    const auto usage = task.usageByProject();
    for (const auto& dependency : task.foundDependencies()) {
        // A project missing from the usage table yields a default entry, which leads to an empty
        // dependentOn below. If several versions require the project, the download names just the
        // first.
        const auto info = usage.value(dependency->version.projectId.toString());
        // Without a requiring version the download names none.
        const QString dependentOn = info.requiredByVersionIds().isEmpty() ? QString() : info.requiredByVersionIds().first();
        DownloadTaskPtr download(new ResourceDownloadTask(dependency->pack, dependency->version, contentModel, true,
                                                          QStringLiteral("dependency"), dependentOn));
        CheckUpdateTask::Update update;
        update.name = dependency->pack->name;
        // More than a label: addUpdateRow() compares the old version with this same translated
        // text to recognise a new dependency and request its change log. Change both places
        // together.
        update.oldVersion = tr("Not installed");
        update.newVersion = dependency->version.version;
        update.newVersionType = dependency->version.versionType;
        update.changelog = dependency->version.changelog;
        update.provider = dependency->pack->provider;
        update.download = download;
        // A dependency that may already be there starts unchecked, so it is downloaded only if the
        // user ticks it.
        update.enabled = !info.possiblyInstalled;
        addUpdateRow(update, info.neededBy);
    }
}

// Starts the run and returns long before it is done; wait for updateCheckFinished before using the
// rows.
void ResourceUpdateDialog::runUpdateCheck()
{
    generateMissingMetadata([this](bool generated) {
        // False means that a provider question was left without an answer or that the metadata
        // window ended without success. Only the flag and the signal follow here; no reject is
        // queued as in abandon().
        if (!generated) {
            checkAborted = true;
            finishCheck();
            return;
        }
        if (failedMetadata.isEmpty()) {
            checkPlatforms();
            return;
        }
        // Resources that failed were never added to the lists for the platform checks, so going on
        // without them needs no clean-up. Service failures come first in the text, ahead of the
        // single files.
        auto* box = new ScrollMessageBox(
            ownerWidget, tr("Metadata generation failed"),
            tr("Could not generate metadata for the following resources:<br>Do you wish to proceed without those resources?"),
            serviceFailureLines() + metadataFailureBody(failedMetadata));
        askThen(box, [this](int result) {
            if (result == QDialog::Accepted)
                checkPlatforms();
            else
                abandon();
        });
    });
}

// One note per provider, created on first use and kept in the map through the reference. The first
// search and the later retries for the same provider thus share one string.
std::shared_ptr<QString> ResourceUpdateDialog::reachNote(ModPlatform::ResourceProvider provider)
{
    auto& note = m_reachNotes[int(provider)];
    if (!note)
        note = std::make_shared<QString>();
    return note;
}

// Has to run before onMetadataFailed(), which takes the m_unasked entry out to word its reason. An
// empty failure means there is nothing to record. A message is kept once even if it hits many
// files, while the provider is noted for each resource.
void ResourceUpdateDialog::noteUnasked(const EnsureMetadataTask& search, Resource* resource)
{
    const QString& failure = search.serviceFailure();
    if (failure.isEmpty())
        return;
    if (!m_serviceFailures.contains(failure))
        m_serviceFailures.append(failure);
    m_unasked[resource].append(ModPlatform::providerName(search.askedProvider()));
}

QString ResourceUpdateDialog::serviceFailureLines() const
{
    if (m_serviceFailures.isEmpty())
        return {};
    // Escaping comes before the line breaks are turned into tags; the other way round, the tags
    // would be escaped too and show up as text.
    return m_serviceFailures.join(QLatin1Char('\n')).toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"))
           + QStringLiteral("<br><br>");
}

void ResourceUpdateDialog::askThen(QDialog* dialog, std::function<void(int)> then)
{
    // A window gone unanswered ends the run like a refusal.
    openGuardedDialog(dialog, this, std::move(then), [this] { abandon(); });
}

// Returns a window that has not started yet, so callers can connect to ended before they run a
// task in it. It sits over the owner widget because this dialog is still hidden.
ProgressDialog* ResourceUpdateDialog::progressFor(const QString& title)
{
    auto* progress = new ProgressDialog(ownerWidget);
    progress->setDownloadCenter(m_services.downloadCenter);
    progress->setSkipButton(true, tr("Abort"));
    progress->setWindowTitle(title);
    progress->setOutcomeBoxes(tr("Error"), tr("Warnings"));
    return progress;
}

void ResourceUpdateDialog::checkPlatforms()
{
    QString gameVersion;
    // For an instance of another kind the version stays an empty string, and the list still holds
    // one entry.
    if (auto* minecraft = dynamic_cast<MinecraftInstance*>(instance))
        gameVersion = minecraft->getPackProfile()->getComponentVersion(QString(Fabric12111::minecraftUid));
    gameVersions = { Version(gameVersion) };

    auto checks = std::make_unique<SequentialTask>(QStringLiteral("Checking for updates"));
    // A provider with nothing to check gets no task and its member stays null, which
    // reviewChecks() tests for.
    if (!modrinthToUpdate.isEmpty()) {
        modrinthCheck.reset(new ModrinthCheckUpdate(modrinthToUpdate, gameVersions, loaders, contentModel, releaseTypes));
        // A single failure is collected instead of stopping the run, so the user gets one question
        // about all of them after both checks.
        connect(modrinthCheck.get(), &CheckUpdateTask::checkFailed, this,
                [this](Resource* resource, QString reason, QUrl recover) { failedChecks.append({ resource, reason, recover }); });
        // The member keeps its own hold on the check, because reviewChecks() reads updates and
        // dependencies from it after the sequence has ended.
        checks->addTask(modrinthCheck);
    }
    if (!curseForgeToUpdate.isEmpty()) {
        curseForgeCheck.reset(new FlameCheckUpdate(curseForgeToUpdate, gameVersions, loaders, contentModel, releaseTypes));
        connect(curseForgeCheck.get(), &CheckUpdateTask::checkFailed, this,
                [this](Resource* resource, QString reason, QUrl recover) { failedChecks.append({ resource, reason, recover }); });
        checks->addTask(curseForgeCheck);
    }
    ProgressDialog* progress = progressFor(tr("Checking for updates..."));
    connect(progress, &ProgressDialog::ended, this, [this](bool succeeded) {
        if (succeeded)
            reviewChecks();
        else
            abandon();
    });
    progress->runOwnedTask(std::move(checks));
}

// Adds the update rows first and asks about failures afterwards. Dependencies from both providers
// are gathered into one list so that they are looked up together.
void ResourceUpdateDialog::reviewChecks()
{
    QList<GetModDependenciesTask::PackDependencyPtr> dependencies;
    // The casts bring both checks to their common base, so one loop can handle them.
    for (CheckUpdateTask* check : { static_cast<CheckUpdateTask*>(modrinthCheck.get()), static_cast<CheckUpdateTask*>(curseForgeCheck.get()) }) {
        if (!check)
            continue;
        for (auto& update : check->takeUpdates()) {
            qDebug() << QStringLiteral("Mod %1 has an update available!").arg(update.name);
            addUpdateRow(update, {});
        }
        dependencies.append(check->getDependencies());
    }
    if (failedChecks.isEmpty()) {
        checkDependencies(dependencies);
        return;
    }
    auto* box = new ScrollMessageBox(
        ownerWidget, tr("Failed to check for updates"),
        tr("Could not check or get the following resources for updates:<br>Do you wish to proceed without those resources?"),
        checkFailureBody(failedChecks), tr("Disable unavailable mods"));
    askThen(box, [this, box, dependencies](int result) {
        if (result != QDialog::Accepted) {
            abandon();
            return;
        }
        // Reached only when the user chose to go on; the tick in the box is ignored on refusal. It
        // then disables the installed resource behind each failed check.
        if (box->isChecked()) {
            for (const auto& failure : std::as_const(failedChecks))
                std::get<0>(failure)->enable(EnableAction::DISABLE);
        }
        checkDependencies(dependencies);
    });
}

// The lookup needs three things: the caller asked for it, the folder is a mod folder, and the
// setting does not turn it off. If one is missing the run still has to pass through finishRows(),
// or updateCheckFinished would never be sent.
void ResourceUpdateDialog::checkDependencies(const QList<GetModDependenciesTask::PackDependencyPtr>& dependencies)
{
    auto* mods = qobject_cast<ModFolderModel*>(contentModel);
    if (!includeDependencies || !mods
        || ResourceDownload::contentSetting(m_services.settings, QStringLiteral("ModDependenciesDisabled"), false).toBool()) {
        finishRows();
        return;
    }
    // The handler below holds a reference, which keeps the task alive while the progress window
    // runs it by plain pointer. The last reference may go while the task is still delivering a
    // signal, so it is deleted from the event loop instead of on the spot.
    std::shared_ptr<GetModDependenciesTask> task(new GetModDependenciesTask(dynamic_cast<MinecraftInstance*>(instance), mods, dependencies),
                                                 [](GetModDependenciesTask* t) { t->deleteLater(); });
    ProgressDialog* progress = progressFor(tr("Checking for dependencies..."));
    connect(progress, &ProgressDialog::ended, this, [this, task](bool succeeded) {
        if (!succeeded) {
            abandon();
            return;
        }
        addDependencyRows(*task);
        finishRows();
    });
    progress->runTask(task.get());
}

void ResourceUpdateDialog::finishRows()
{
    // No row means no update and no dependency. The failure lists are kept, so uncheckedReport()
    // can still explain why a resource is absent.
    if (ui->root->childCount() == 0) {
        nothingToUpdate = true;
        QMetaObject::invokeMethod(this, "reject", Qt::QueuedConnection);
        finishCheck();
        return;
    }
    ui->root->sortChildren(0, Qt::AscendingOrder);
    // Detail rows are sorted by their translated text, backwards. In English this puts Provider
    // above Old version, and both above the change log.
    for (int i = 0; i < ui->root->childCount(); ++i)
        ui->root->child(i)->sortChildren(0, Qt::DescendingOrder);
    if (const int unchecked = uncheckedCount(); unchecked > 0) {
        m_uncheckedLabel->setText(unchecked == 1 ? tr("1 item could not be checked.")
                                                 : tr("%1 items could not be checked.").arg(unchecked));
        m_uncheckedLabel->show();
    }
    finishCheck();
}

void ResourceUpdateDialog::finishCheck()
{
    // From the event loop: whoever hears it may delete this dialog.
    QMetaObject::invokeMethod(this, &ResourceUpdateDialog::updateCheckFinished, Qt::QueuedConnection);
}

// The questions span several windows, so progress is kept in members instead of locals. A fresh
// choice and a copy of the candidates let a new run start clean, and the continuation is called by
// endMetadata().
void ResourceUpdateDialog::generateMissingMetadata(std::function<void(bool generated)> then)
{
    m_providerChoice = {};
    m_choicesLeft = candidates;
    m_afterMetadata = std::move(then);
    chooseNextProvider();
}

// Works through the remaining resources until one needs a question, opens that window and returns;
// the answer calls this method again for the rest. The search starts once the list is empty.
// Example: of three files without metadata, the first is answered with Modrinth for all remaining,
// so the other two join forModrinth without a window.
void ResourceUpdateDialog::chooseNextProvider()
{
    auto& choice = m_providerChoice;
    while (!m_choicesLeft.isEmpty()) {
        Resource* resource = m_choicesLeft.takeFirst();
        if (resource->status() != ResourceStatus::NO_METADATA) {
            onMetadataEnsured(resource);
            continue;
        }
        // Continues instead of leaving the loop: after "skip remaining", later resources that
        // already have metadata must still reach onMetadataEnsured(). Folders are passed over
        // without being listed as failures.
        if (choice.skipRemaining || resource->fileinfo().isDir() || resource->type() == ResourceLayout::FOLDER)
            continue;
        const QString fileName = resource->fileinfo().fileName();
        if (choice.applyToRemaining) {
            (choice.provider == ModPlatform::ResourceProvider::CurseForge ? choice.forCurseForge : choice.forModrinth).append(resource);
            choice.tryOthers.insert(fileName, choice.tryOtherProvider);
            continue;
        }
        auto* chooser = new ChooseProviderDialog(this, false, true);
        chooser->setExplanation(tr("The resource '%1' does not have a metadata yet. We need to generate it in order to track relevant "
                                   "information on how to update this mod. To do this, please select a mod provider which we can use to "
                                   "check for updates for this mod.")
                                    .arg(resource->name()));
        openGuardedDialog(
            chooser, this,
            [this, chooser, resource, fileName](int result) {
                auto& choice = m_providerChoice;
                const auto answer = chooser->answer();
                if (answer.skipRemaining)
                    choice.skipRemaining = true;
                if (answer.applyToRemaining) {
                    choice.applyToRemaining = true;
                    choice.provider = answer.provider;
                    choice.tryOtherProvider = answer.tryOtherProvider;
                }
                // Kept by file name, the key searchMetadata() uses when a lookup fails and it must
                // decide on a retry with the other provider.
                choice.tryOthers.insert(fileName, answer.tryOtherProvider);
                // Refusing leaves out just this resource; the loop goes on with the next one.
                if (result == QDialog::Accepted)
                    (answer.provider == ModPlatform::ResourceProvider::CurseForge ? choice.forCurseForge : choice.forModrinth)
                        .append(resource);
                chooseNextProvider();
            },
            [this] { endMetadata(false); });
        return;
    }
    searchMetadata();
}

// Queues the lookups per provider, then the retries, in one sequence behind a progress window.
void ResourceUpdateDialog::searchMetadata()
{
    const QDir indexDir = contentModel->indexDir();
    auto sequence = std::make_unique<SequentialTask>(QStringLiteral("Looking for metadata"));
    const auto tryOthers = m_providerChoice.tryOthers;
    auto addSearch = [&](QList<Resource*>& list, ModPlatform::ResourceProvider provider) {
        if (list.isEmpty())
            return;
        shared_qobject_ptr<EnsureMetadataTask> task(new EnsureMetadataTask(list, indexDir, provider));
        task->shareReachNote(reachNote(provider));
        connect(task.get(), &EnsureMetadataTask::metadataReady, this, &ResourceUpdateDialog::onMetadataEnsured);
        // The handler holds the search as a plain pointer; a shared one would make the task keep
        // itself alive through its own connection.
        connect(task.get(), &EnsureMetadataTask::metadataFailed, this, [this, tryOthers, provider, search = task.get()](Resource* resource) {
            noteUnasked(*search, resource);
            onMetadataFailed(resource, tryOthers.value(resource->fileinfo().fileName(), false), provider);
        });
        connect(task.get(), &Task::failed, this, &ResourceUpdateDialog::showError);
        // The hashes are queued ahead of the lookup that uses them. There may be no hashing task,
        // in which case the lookup goes in alone.
        if (auto hashing = task->getHashingTask())
            sequence->addTask(hashing);
        sequence->addTask(task);
    };
    addSearch(m_providerChoice.forModrinth, ModPlatform::ResourceProvider::Modrinth);
    addSearch(m_providerChoice.forCurseForge, ModPlatform::ResourceProvider::CurseForge);
    // Must stay last. Failures in the searches above fill it with retries, so a file not found on
    // Modrinth is looked up on CurseForge once the first round is over.
    sequence->addTask(secondMetadataSearch);

    auto* progress = new ProgressDialog(ownerWidget);
    progress->setDownloadCenter(m_services.downloadCenter);
    progress->setSkipButton(true, tr("Abort"));
    progress->setWindowTitle(tr("Generating metadata..."));
    connect(progress, &ProgressDialog::ended, this, [this](bool succeeded) { endMetadata(succeeded); });
    progress->runOwnedTask(std::move(sequence));
}

void ResourceUpdateDialog::endMetadata(bool generated)
{
    // The member is emptied before the call, so the continuation runs at most once per generation
    // and may itself set up another.
    if (auto then = std::exchange(m_afterMetadata, {}))
        then(generated);
}

// Used both for resources that had metadata from the start and for those just found. One with its
// updates locked is dropped quietly: it is neither checked nor reported as a failure.
void ResourceUpdateDialog::onMetadataEnsured(Resource* resource)
{
    const auto& meta = resource->metadata();
    if (!meta || resource->isUpdateLocked())
        return;
    if (meta->provider == ModPlatform::ResourceProvider::CurseForge)
        curseForgeToUpdate.append(resource);
    else
        modrinthToUpdate.append(resource);
}

// Either schedules a second lookup with the other provider or records the final failure, which
// runUpdateCheck() later lists.
void ResourceUpdateDialog::onMetadataFailed(Resource* resource, bool tryOthers, ModPlatform::ResourceProvider firstChoice)
{
    if (!tryOthers) {
        // A service that could not be asked said nothing about the file.
        const QStringList unasked = m_unasked.take(resource);
        // Notes from both rounds count. If the first service could not be asked and the second
        // found nothing, the text names the first; if neither could be asked, it names both,
        // joined by "and".
        failedMetadata.append({ resource, unasked.isEmpty() ? tr("Couldn't find a valid version on the selected mod provider(s)")
                                                            : tr("%1 could not be asked about this file").arg(unasked.join(tr(" and "))) });
        return;
    }
    const auto other = firstChoice == ModPlatform::ResourceProvider::Modrinth ? ModPlatform::ResourceProvider::CurseForge
                                                                              : ModPlatform::ResourceProvider::Modrinth;
    shared_qobject_ptr<EnsureMetadataTask> task(new EnsureMetadataTask(resource, contentModel->indexDir(), other));
    task->shareReachNote(reachNote(other));
    connect(task.get(), &EnsureMetadataTask::metadataReady, this, &ResourceUpdateDialog::onMetadataEnsured);
    connect(task.get(), &EnsureMetadataTask::metadataFailed, this, [this, search = task.get()](Resource* r) {
        noteUnasked(*search, r);
        onMetadataFailed(r);
    });
    connect(task.get(), &Task::failed, this, &ResourceUpdateDialog::showError);
    // The second search runs its tasks side by side, so hashing and lookup are wrapped in their
    // own sequence. Added separately, the lookup could start before its hashes exist.
    if (auto hashing = task->getHashingTask()) {
        shared_qobject_ptr<SequentialTask> both(new SequentialTask(QString()));
        both->addTask(hashing);
        both->addTask(task);
        secondMetadataSearch->addTask(both);
    } else {
        secondMetadataSearch->addTask(task);
    }
}

// Builds one top-level row for an update or a dependency and ties its download to it. The check
// box is the only thing that later decides whether the download is used.
void ResourceUpdateDialog::addUpdateRow(const CheckUpdateTask::Update& info, const QStringList& requiredBy)
{
    auto* row = new QTreeWidgetItem(ui->root);
    row->setCheckState(0, info.enabled ? Qt::Checked : Qt::Unchecked);
    if (!info.enabled)
        row->setToolTip(0, tr("Mod was disabled as it may be already installed."));
    row->setText(0, info.name);
    row->setExpanded(true);
    const QString provider = ModPlatform::providerName(info.provider);
    addDetail(row, tr("Provider: %1").arg(provider), provider);
    addDetail(row, tr("Old version: %1").arg(info.oldVersion), info.oldVersion);
    addDetail(row, tr("New version: %1").arg(info.newVersion), info.newVersion);
    if (info.newVersionType) {
        const QString type = ModPlatform::versionTypeName(*info.newVersionType);
        addDetail(row, tr("New Version Type: %1").arg(type), type);
    }
    addRequiredBy(row, requiredBy);

    auto* changelogRow = new QTreeWidgetItem(row, { tr("Changelog of the latest version") });
    auto* changelogItem = new QTreeWidgetItem(changelogRow);
    // The text as delivered is stored on the item, while the browser shows the converted HTML; a
    // late change log has to replace both.
    changelogItem->setData(0, Qt::UserRole, info.changelog);
    auto* browser = new ChangelogBrowser(ui->modTreeWidget);
    browser->setHtml(changelogHtml(info.changelog, info.provider));
    ui->modTreeWidget->setItemWidget(changelogItem, 0, browser);

    // A CurseForge dependency's change log comes from its own request; it fills the view when it lands.
    if (info.changelog.isEmpty() && info.provider == ModPlatform::ResourceProvider::CurseForge && info.download
        && info.oldVersion == tr("Not installed")) {
        const auto& version = info.download->getVersion();
        const auto& flame = static_cast<const FlameAPI&>(ResourceAPI::forProvider(ModPlatform::ResourceProvider::CurseForge));
        auto handle = flame.getModFileChangelog(version.projectId.toInt(), version.fileId.toInt());
        if (handle.job) {
            // The reply may arrive after the view is gone. QPointer turns null then, and the
            // handler leaves before touching the view or its item.
            QPointer<QTextBrowser> view = browser;
            auto* text = handle.result;
            connect(handle.job.get(), &Task::succeeded, this, [view, text, changelogItem] {
                if (!view || !text)
                    return;
                changelogItem->setData(0, Qt::UserRole, *text);
                view->setHtml(changelogHtml(*text, ModPlatform::ResourceProvider::CurseForge));
            });
            // Holding the job in a member keeps it running after this method returns. It starts
            // only after the connection is made, so its success can't be missed.
            changelogJobs.append(handle.job);
            handle.job->start();
        }
    }
    // Keyed by the row itself and not its position, so the sorting in finishRows() doesn't mix up
    // the downloads.
    updateTasks.insert(row, info.download);
}

// Goes through the rows in displayed order and takes the checked ones, updates and dependencies
// alike. With three rows and the second unchecked, it returns the downloads of the first and
// third. A row without a download adds nothing.
QList<DownloadTaskPtr> ResourceUpdateDialog::collectUpdateTasks()
{
    QList<DownloadTaskPtr> tasks;
    for (int i = 0; i < ui->root->childCount(); ++i) {
        auto* row = ui->root->child(i);
        if (row->checkState(0) == Qt::Checked) {
            if (auto task = updateTasks.value(row))
                tasks.append(task);
        }
    }
    return tasks;
}
