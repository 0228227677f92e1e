/*
 * Carries out the download, update, version change and metadata removal actions of a resource
 * folder page for one kind of content. A table row picked in the constructor supplies the texts
 * and flags that set the kinds apart. The actions run as chains of callbacks: conditions and
 * questions come first, then a dialog, and the tasks it yields end in runDownloads, which shows
 * progress and refreshes the folder. The current dialogs are kept in m_dialog and m_update, and
 * callbacks that arrive later check these before they go on.
 */
#include "ui/pages/instance/ContentActions.h"

#include "content/ResourceFolderModel.h"
#include "core/settings/SettingsObject.h"
#include "tasks/ConcurrentTask.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/InstallLoaderDialog.h"
#include "ui/dialogs/DownloadCenterOpener.h"
#include "ui/dialogs/GuardedDialog.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/instance/InstanceWindowServices.h"
#include "ui/pages/BasePageContainer.h"
#include "ui/pages/PageBoxes.h"
#include "ui/pages/instance/ExternalResourcesPage.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDialog>
#include <QMessageBox>
#include <QPersistentModelIndex>
#include <QSettings>

namespace {

// Rows are filled by position, so a new or moved field has to change in all of them; neighbouring
// texts share a type and would swap unnoticed. QT_TR_NOOP only marks a text for translation, and
// the lookup happens later in text(). The flag after the download name says whether that name is
// translated. The three flags at the end are true for mods alone. Mods must stay first, because it
// is the fallback row.
const ContentKindValues kinds[] = {
    { ContentKind::Mods, QT_TR_NOOP("Download Mods"), true, "Download Mods",
      QT_TR_NOOP("Mod updates are unavailable when metadata is disabled!"),
      QT_TR_NOOP("Updating mods while the game is running may cause mod duplication and game crashes.\nThe old files may not be deleted as they are in use.\nAre you sure you want to do this?"),
      QT_TR_NOOP("All selected mods are up-to-date! :)"), QT_TR_NOOP("All mods are up-to-date! :)"),
      QT_TR_NOOP("You are about to remove the metadata for %1 mods.\nAre you sure?"), true, true, true },
    { ContentKind::ResourcePacks, "Download Resource Pack", false, "Download Resource Packs",
      QT_TR_NOOP("Resource pack updates are unavailable when metadata is disabled!"),
      QT_TR_NOOP("Updating resource packs while the game is running may cause pack duplication and game crashes.\nThe old files may not be deleted as they are in use.\nAre you sure you want to do this?"),
      QT_TR_NOOP("All selected resource packs are up-to-date! :)"), QT_TR_NOOP("All resource packs are up-to-date! :)"),
      QT_TR_NOOP("You are about to remove the metadata for %1 resource packs.\nAre you sure?"), false, false, false },
    { ContentKind::TexturePacks, "Download Texture Packs", false, "Download Texture Packs",
      QT_TR_NOOP("Texture pack updates are unavailable when metadata is disabled!"),
      QT_TR_NOOP("Updating texture packs while the game is running may cause pack duplication and game crashes.\nThe old files may not be deleted as they are in use.\nAre you sure you want to do this?"),
      QT_TR_NOOP("All selected texture packs are up-to-date! :)"), QT_TR_NOOP("All texture packs are up-to-date! :)"),
      QT_TR_NOOP("You are about to remove the metadata for %1 texture packs.\nAre you sure?"), false, false, false },
    { ContentKind::ShaderPacks, "Download Shader Packs", false, "Download Shader Packs",
      QT_TR_NOOP("Shader pack updates are unavailable when metadata is disabled!"),
      QT_TR_NOOP("Updating shader packs while the game is running may pack duplication and game crashes.\nThe old files may not be deleted as they are in use.\nAre you sure you want to do this?"),
      QT_TR_NOOP("All selected shader packs are up-to-date! :)"), QT_TR_NOOP("All shader packs are up-to-date! :)"),
      QT_TR_NOOP("You are about to remove the metadata for %1 shader packs.\nAre you sure?"), false, false, false },
    { ContentKind::DataPacks, QT_TR_NOOP("Download Data Packs"), true, "Download Data Packs",
      QT_TR_NOOP("Data pack updates are unavailable when metadata is disabled!"),
      QT_TR_NOOP("Updating data packs while the game is running may cause pack duplication and game crashes.\nThe old files may not be deleted as they are in use.\nAre you sure you want to do this?"),
      QT_TR_NOOP("All selected data packs are up-to-date! :)"), QT_TR_NOOP("All data packs are up-to-date! :)"),
      QT_TR_NOOP("You are about to remove the metadata for %1 data packs.\nAre you sure?"), false, false, false },
};

// May return null, so callers need a default of their own.
SettingsObject* globalSettingsOf(const ExternalResourcesPage* page)
{
    InstanceWindowServices* services = page->services().instanceWindow;
    return services ? services->globalSettings() : nullptr;
}

// Missing settings count as off, so a restriction controlled by such a key does not apply then.
bool settingOn(const ExternalResourcesPage* page, const char* key)
{
    SettingsObject* settings = globalSettingsOf(page);
    return settings && settings->get(QString::fromLatin1(key)).toBool();
}

}  // namespace

// Returns a reference into the static table, which stays valid for the whole run. A kind without a
// row gets the one for mods.
const ContentKindValues& ContentKindValues::of(ContentKind kind)
{
    for (const ContentKindValues& values : kinds) {
        if (values.kind == kind)
            return values;
    }
    return kinds[0];
}

// The page is also the QObject parent, so it deletes this object together with its other children.
ContentActions::ContentActions(ExternalResourcesPage* page, ContentKind kind)
    : QObject(page), m_page(page), m_values(ContentKindValues::of(kind))
{}

// Looks the text up under the page's run-time class name, so translations belong to the concrete
// page class and not to ContentActions.
QString ContentActions::text(const char* source) const
{
    return QCoreApplication::translate(m_page->metaObject()->className(), source);
}

bool ContentActions::hasModLoader(ExternalResourcesPage* page)
{
    auto* instance = dynamic_cast<MinecraftInstance*>(page->instance());
    PackProfile* profile = instance ? instance->getPackProfile() : nullptr;
    if (!profile)
        return false;
    // An optional that holds an empty set of loaders counts as no loader, just like one without a
    // value.
    const auto loaders = profile->getModLoaders();
    return loaders.has_value() && *loaders != ModPlatform::ModLoaderTypes();
}

// goOn runs only if the user agrees, accepts the install dialog and a loader is then really found.
// In the other cases the pending action is dropped.
void ContentActions::askToInstallModLoader(ExternalResourcesPage* page, std::function<void()> goOn)
{
    // The class name lives in static meta-object data, so the bare pointer can be kept in the
    // callbacks.
    const char* context = page->metaObject()->className();
    auto* question = new QMessageBox(
        QMessageBox::Question, QCoreApplication::translate(context, "Missing Mod Loader"),
        QCoreApplication::translate(context, "You need to install a compatible mod loader before installing mods. Would you like to do so?"),
        QMessageBox::Yes | QMessageBox::No, page);
    question->setDefaultButton(QMessageBox::Yes);
    confirmThen(question, page, [page, context, goOn = std::move(goOn)] {
        // The profile is looked up again after the answer instead of being carried over from
        // before the question.
        auto* instance = dynamic_cast<MinecraftInstance*>(page->instance());
        PackProfile* profile = instance ? instance->getPackProfile() : nullptr;
        if (!profile)
            return;
        auto* dialog = new InstallLoaderDialog(profile, QString(), page);
        openGuardedDialog(
            dialog, page,
            [page, context, goOn](int result) {
                // Refreshes before the result is looked at, so it happens after a cancelled dialog
                // too.
                if (page->ownerContainer)
                    page->ownerContainer->refreshContainer();
                if (result != QDialog::Accepted)
                    return;
                // Accepting the dialog is not taken as proof: the profile is asked again before
                // the action goes on.
                if (hasModLoader(page)) {
                    goOn();
                    return;
                }
                showNotice(page, QMessageBox::Warning, QCoreApplication::translate(context, "Error"),
                           QCoreApplication::translate(context, "No mod loader was installed. Please try again."));
            },
            {});
    });
}

// Calls goOn at once if the kind needs no loader or one is present; otherwise it may run later, or
// not at all. Code after a call must not assume that goOn has run.
void ContentActions::whenLoaderReady(std::function<void()> goOn) const
{
    if (!m_values.modLoaderCheck || hasModLoader(m_page)) {
        goOn();
        return;
    }
    askToInstallModLoader(m_page, std::move(goOn));
}

// True means the caller has to stop, and the user has already been told why.
bool ContentActions::metadataRefused() const
{
    if (!settingOn(m_page, "ModMetadataDisabled"))
        return false;
    showNotice(new QMessageBox(QMessageBox::Critical, text("Error"), text(m_values.metadataRefusal), QMessageBox::Ok, m_page));
    return true;
}

// Shared by the download and the version dialog, so both end in downloadDialogFinished. The dialog
// is also closed when the page is destroyed.
void ContentActions::connectDialog(QDialog* dialog)
{
    m_dialog = dialog;
    connect(m_page, &QObject::destroyed, dialog, &QWidget::close);
    connect(dialog, &QDialog::finished, this, &ContentActions::downloadDialogFinished);
}

void ContentActions::download()
{
    whenLoaderReady([this] { openDownloadDialog(); });
}

void ContentActions::openDownloadDialog()
{
    ContentDownloadOpener* opener = m_page->services().contentDownloads;
    QDialog* dialog =
        opener ? opener->createDownloadDialog(m_values.kind, m_page, m_page->folderModel(), m_page->instance(), false)
               : nullptr;
    if (!dialog) {
        qWarning() << "No content download dialog is available";
        return;
    }
    connectDialog(dialog);
    dialog->open();
}

// Any result but 0, the value of QDialog::Rejected, starts the downloads. The tasks have to be
// fetched while the dialog still exists.
void ContentActions::downloadDialogFinished(int result)
{
    if (result) {
        QList<Task::Ptr> tasks;
        if (m_dialog) {
            if (ContentDownloadOpener* opener = m_page->services().contentDownloads)
                tasks = opener->collectDownloadTasks(m_dialog);
        } else {
            qWarning() << "ResourceDownloadDialog vanished before we could collect tasks!";
        }
        const QString name = m_values.translateDownloadTaskName ? text(m_values.downloadTaskName)
                                                                : QString::fromLatin1(m_values.downloadTaskName);
        runDownloads(name, tasks);
    }
    // Deferred, because this slot runs inside the dialog's own finished signal and deleting it
    // here would pull it away from under the emitting code.
    if (m_dialog)
        m_dialog->deleteLater();
}

void ContentActions::runDownloads(const QString& taskName, const QList<Task::Ptr>& tasks)
{
    SettingsObject* settings = globalSettingsOf(m_page);
    // Without settings the limit is 6. A stored 0, a negative number or text that is no number
    // ends as 1 below, so at least one download can run.
    const int limit = settings ? settings->get(QStringLiteral("NumberOfConcurrentDownloads")).toInt() : 6;
    auto task = std::make_unique<ConcurrentTask>(taskName, limit > 0 ? limit : 1);
    for (const Task::Ptr& sub : tasks)
        task->addTask(sub);
    auto* progress = new ProgressDialog(m_page);
    progress->setDownloadCenter(m_page->services().downloadCenter);
    progress->setSkipButton(true, QCoreApplication::translate("ProgressDialog", "Abort"));
    progress->setOutcomeBoxes(text("Error"), text("Warnings"));
    // Whatever the outcome, the folder shows what the downloads left.
    connect(progress, &ProgressDialog::ended, m_page, [page = m_page] { page->folderModel()->update(); });
    // Started last, after the ended signal is connected, so that even a task that finishes quickly
    // refreshes the folder. Ownership of the task moves to the dialog.
    progress->runOwnedTask(std::move(task));
}

// The checks run in this order: loader, metadata setting, running game. The arguments are captured
// by value because an answer may come after this method has returned.
void ContentActions::update(bool withDependencies, const QList<ModPlatform::IndexedVersionType>& releaseTypes)
{
    whenLoaderReady([this, withDependencies, releaseTypes] {
        if (metadataRefused())
            return;
        BaseInstance* instance = m_page->instance();
        // A page without an instance is treated like one that is not running, so nothing is asked.
        if (!instance || !instance->isRunning()) {
            checkForUpdates(withDependencies, releaseTypes);
            return;
        }
        askToConfirm(m_page, text("Confirm Update"), text(m_values.runningUpdateQuestion), this,
                     [this, withDependencies, releaseTypes] { checkForUpdates(withDependencies, releaseTypes); });
    });
}

void ContentActions::checkForUpdates(bool withDependencies, const QList<ModPlatform::IndexedVersionType>& releaseTypes)
{
    BaseInstance* instance = m_page->instance();
    ResourceFolderModel* model = m_page->folderModel();
    // An empty selection means the whole folder. wholeFolder remembers this for the wording
    // further down.
    QList<Resource*> items = model->selectedResources(m_page->selectedRows());
    const bool wholeFolder = items.isEmpty();
    if (wholeFolder)
        items = model->allResources();

    ContentDownloadOpener* opener = m_page->services().contentDownloads;
    if (!opener) {
        qWarning() << "No content update dialog is available";
        return;
    }
    QList<ModPlatform::ModLoaderType> loaders;
    auto* game = dynamic_cast<MinecraftInstance*>(instance);
    if (m_values.kind == ContentKind::Mods && game && game->getPackProfile())
        loaders = game->getPackProfile()->getModLoaderList();
    else if (m_values.kind == ContentKind::DataPacks)
        loaders = { ModPlatform::DataPack };
    // Dependencies and release types are passed on for mods only; other kinds get false and an
    // empty list, whatever the caller gave.
    const bool dependencies = m_values.kind == ContentKind::Mods && withDependencies;
    const QList<ModPlatform::IndexedVersionType> types =
        m_values.kind == ContentKind::Mods ? releaseTypes : QList<ModPlatform::IndexedVersionType>();
    // A new check replaces one still open: its dialog goes with it.
    m_update = opener->createUpdateDialog(m_values.kind, m_page, instance, model, items, dependencies, loaders, types);
    if (!m_update)
        return;
    // The names are read now: the items may be gone once the check ends.
    QString message;
    // One item is named even if the whole folder was checked: a folder with a single mod gets its
    // name, one with three gets the text for all. An empty folder gives an empty name.
    if (items.size() <= 1)
        message = text("'%1' is up-to-date! :)").arg(items.isEmpty() || !items.first() ? QString() : items.first()->name());
    else
        message = wholeFolder ? text(m_values.upToDateAll) : text(m_values.upToDateSelection);
    // The raw pointer serves as a mark of this check. If a newer check has replaced m_update, the
    // callback finds a different pointer and leaves the new dialog alone.
    ContentUpdateDialog* dialog = m_update.get();
    dialog->runUpdateCheck(this, [this, dialog, message](ContentUpdateDialog::CheckResult result) {
        if (m_update.get() != dialog)
            return;
        switch (result) {
        case ContentUpdateDialog::CheckResult::Aborted:
            m_update.reset();
            return;
        case ContentUpdateDialog::CheckResult::NoUpdates: {
            m_update.reset();
            QMessageBox* box = makeSelectableMessageBox(m_page, text("Update checker"), message);
            // Item names go into the message, and plain text shows characters such as < as they
            // are instead of reading them as markup.
            box->setTextFormat(Qt::PlainText);
            showNotice(box);
            return;
        }
        case ContentUpdateDialog::CheckResult::NotChecked: {
            // The report has to be copied before the reset, which destroys the dialog it comes
            // from.
            const QStringList lines = dialog->uncheckedReport().split(QLatin1Char('\n'));
            m_update.reset();
            qWarning().noquote() << "The update check could not check" << lines.size() << "items:" << lines.join(QStringLiteral("; "));
            // A few in the text, all in the details: a thousand lines would outgrow the screen.
            QString shown = lines.mid(0, 5).join(QLatin1Char('\n'));
            // With 8 lines the text shows five and "and 3 more.", and the details hold all 8. With
            // exactly 5 there is neither a suffix nor a details section.
            if (lines.size() > 5)
                shown += QLatin1Char('\n') + text("and %1 more.").arg(lines.size() - 5);
            // The count is put in first and the lines last, so a %1 inside a reported line is not
            // taken for a placeholder.
            QMessageBox* box = makeSelectableMessageBox(
                m_page, text("Update checker"),
                text("The update check failed for %1 of the items, so they may not be up to date:\n\n%2")
                    .arg(lines.size()).arg(shown),
                QMessageBox::Warning);
            box->setTextFormat(Qt::PlainText);
            if (lines.size() > 5)
                box->setDetailedText(lines.join(QLatin1Char('\n')));
            showNotice(box);
            return;
        }
        case ContentUpdateDialog::CheckResult::HasUpdates:
            // Checks the mark again, since m_update may have changed while the dialog was open.
            dialog->open(this, [this, dialog](int answer) {
                if (m_update.get() == dialog)
                    updateChosen(answer == QDialog::Accepted);
            });
            return;
        }
    });
}

// Moving the dialog out empties m_update first, so a callback still pending for it no longer
// matches. The tasks are collected before the local owner destroys the dialog.
void ContentActions::updateChosen(bool accepted)
{
    // The dialog goes once this returns, whatever follows.
    const std::unique_ptr<ContentUpdateDialog> dialog = std::move(m_update);
    if (!accepted)
        return;
    const QString taskName = QString::fromLatin1(m_values.updateTaskName);
    const QList<Task::Ptr> tasks = dialog->collectUpdateTasks();
    if (m_values.snapshotBeforeUpdate) {
        // This switch lives in its own QSettings store, not in the global settings object. A
        // missing key counts as on.
        QSettings quorvale(QStringLiteral("Quorvale"), QStringLiteral("Appearance"));
        if (quorvale.value(QStringLiteral("autoBackup"), true).toBool()) {
            ContentDownloadOpener* opener = m_page->services().contentDownloads;
            auto* game = dynamic_cast<MinecraftInstance*>(m_page->instance());
            // Without an opener no snapshot can be made, so the update ends here instead of going
            // on without one.
            if (!opener)
                return;
            // The downloads follow the snapshot; a refused or failed one (already told) stops them.
            opener->backupInstance(m_page, game, [this, taskName, tasks](bool written) {
                if (written)
                    runDownloads(taskName, tasks);
            });
            return;
        }
    }
    // Reached by kinds that take no snapshot, and by mods when the switch is off.
    runDownloads(taskName, tasks);
}

// Asks about the running game first and checks loader and metadata afterwards, the reverse of
// update().
void ContentActions::changeVersion()
{
    BaseInstance* instance = m_page->instance();
    auto goOn = [this] {
        whenLoaderReady([this] {
            if (!metadataRefused())
                openVersionDialog();
        });
    };
    if (!m_values.askWhileRunningChangeVersion || !instance || !instance->isRunning()) {
        goOn();
        return;
    }
    const QString question =
        text("Changing version of mods while the game is running may cause mod duplication and game crashes.\nThe old files may not be deleted as they are in use.\nAre you sure you want to do this?");
    askToConfirm(m_page, text("Confirm Change Version"), question, this, goOn);
}

// Needs exactly one selected item that has metadata; anything else returns without a message.
void ContentActions::openVersionDialog()
{
    const QList<Resource*> items = m_page->folderModel()->selectedResources(m_page->selectedRows());
    if (items.size() != 1 || !items.first() || !items.first()->metadata())
        return;
    ContentDownloadOpener* opener = m_page->services().contentDownloads;
    QDialog* dialog = opener ? opener->createDownloadDialog(m_values.kind, m_page, m_page->folderModel(),
                                                            m_page->instance(), true)
                             : nullptr;
    if (!dialog) {
        qWarning() << "No content download dialog is available";
        return;
    }
    connectDialog(dialog);
    // The opener cannot be null here, since the dialog came from it. The metadata is set before
    // the dialog opens, so it is there from the start.
    opener->setResourceMetadata(dialog, items.first()->metadata());
    dialog->open();
}

// Removes metadata for the selected rows: one row goes at once, two or more need a confirmation.
void ContentActions::deleteMetadata()
{
    const QModelIndexList indexes = m_page->sourceSelection().indexes();
    // The count comes from the rows, because indexes() lists every selected cell and a row with
    // several columns would count more than once.
    const qsizetype count = m_page->selectedRows().size();
    if (count == 0)
        return;
    // Held as persistent indexes: the rows may move while the question is open.
    QList<QPersistentModelIndex> held(indexes.begin(), indexes.end());
    auto remove = [this, held] {
        QModelIndexList rows;
        // A persistent index follows its row when it moves and turns invalid when the row is
        // removed, so vanished items are left out.
        for (const QPersistentModelIndex& index : held) {
            if (index.isValid())
                rows << index;
        }
        m_page->folderModel()->deleteMetadata(rows);
    };
    if (count == 1) {
        remove();
        return;
    }
    askToConfirm(m_page, text("Confirm Removal"), text(m_values.metadataQuestion).arg(count), this, remove);
}
