/*
 * Drives the mods folder page and its two variants, core mods and Nilmods. The constructor wires
 * the toolbar and the update menu, and the download, update, metadata and version actions go
 * straight on to m_actions. Removal is handled here: removeItems() asks first if the game is
 * running, then removeWithDependents() asks about mods that need the ones going, and m_mods
 * deletes last. The questions don't block: each continues in a callback, so what it needs is
 * captured by value. The variants differ in when they are displayed, and the core mods page may
 * first load the components that decision depends on.
 */
#include "ui/pages/instance/ModFolderPage.h"

#include "content/Mod.h"
#include "content/ModFolderModel.h"
#include "core/settings/Setting.h"
#include "core/settings/SettingsObject.h"
#include "game/Component.h"
#include "game/MinecraftInstance.h"
#include "game/ComponentUpdateTask.h"
#include "game/PackProfile.h"
#include "ui/FileChooser.h"
#include "ui/dialogs/GuardedDialog.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/ExportToModListDialog.h"
#include "ui/instance/InstanceWindowServices.h"
#include "ui/pages/BasePageContainer.h"
#include "ui/pages/instance/ContentActions.h"
#include "ui/widgets/InfoFrame.h"
#include "ui/widgets/WideBar.h"

#include <QAction>
#include <QDebug>
#include <QMenu>
#include <QMessageBox>
#include <QPersistentModelIndex>

#include <algorithm>
#include <functional>

namespace {

// A warning asked without waiting; answer gets the button, never once
// context is gone.
void askModal(QWidget* parent, const QString& title, const QString& text, QMessageBox::StandardButtons buttons,
              QMessageBox::StandardButton defaultButton, QObject* context, std::function<void(int)> answer,
              const QString& details = {})
{
    // The box comes back unopened, so its format and details can still be set before
    // openGuardedDialog shows it.
    QMessageBox* box = makeSelectableMessageBox(parent, title, text, QMessageBox::Warning, buttons, defaultButton);
    // Mod names end up in these texts, and a name with angle brackets must appear as typed and not
    // be taken for markup.
    box->setTextFormat(Qt::PlainText);
    if (!details.isEmpty())
        box->setDetailedText(details);
    openGuardedDialog(box, context, std::move(answer), {});
}

// Gives null for a null instance as well as for one that isn't a Minecraft instance, so callers
// need a single check.
PackProfile* profileOf(BaseInstance* instance)
{
    auto* game = dynamic_cast<MinecraftInstance*>(instance);
    return game ? game->getPackProfile() : nullptr;
}

}  // namespace

// Each insertion names an action already on the toolbar, so the order of the calls matters.
// Download and then Update go before Add, Change Version goes after Update, and the two lock
// actions follow it, which gives Download, Update, Change Version, Lock, Unlock, Add.
ModFolderPage::ModFolderPage(MinecraftInstance* instance, ModFolderModel* model, Services services, QWidget* parent)
    : ExternalResourcesPage(instance, model, services, parent), m_mods(model),
      m_actions(new ContentActions(this, ContentKind::Mods))
{
    ui->actionDownloadItem->setText(tr("Download Mods"));
    ui->actionDownloadItem->setToolTip(tr("Download mods from online mod platforms"));
    ui->actionDownloadItem->setEnabled(true);
    ui->actionsToolbar->insertActionBefore(ui->actionAddItem, ui->actionDownloadItem);
    connect(ui->actionDownloadItem, &QAction::triggered, this, &ModFolderPage::downloadMods);

    ui->actionUpdateItem->setToolTip(tr("Try to check or update all selected mods (all mods if none are selected)"));
    // A lambda, because triggered carries a checked flag: connected directly to the bool overload,
    // that flag would arrive as includeDeps.
    connect(ui->actionUpdateItem, &QAction::triggered, this, [this] { updateMods(); });
    ui->actionsToolbar->insertActionBefore(ui->actionAddItem, ui->actionUpdateItem);

    auto* updateMenu = new QMenu(this);
    // The types are captured by value, since the menu entries are triggered long after this
    // constructor and its locals are gone.
    const auto addCheck = [this, updateMenu](const QString& text, QList<ModPlatform::IndexedVersionType> types) {
        QAction* check = updateMenu->addAction(text);
        connect(check, &QAction::triggered, this, [this, types] { updateMods(false, types); });
    };
    using Type = ModPlatform::IndexedVersionType;
    // An empty list makes this entry do the same as pressing the button itself, which also ends in
    // updateMods(false, {}). The entries below widen the list step by step: release, then beta,
    // then alpha.
    addCheck(tr("Check for Updates"), {});
    addCheck(tr("Check for Updates (Release only)"), { Type::Release });
    addCheck(tr("Check for Updates (Release and Beta)"), { Type::Release, Type::Beta });
    addCheck(tr("Check for Updates (Release, Beta and Alpha)"), { Type::Release, Type::Beta, Type::Alpha });
    updateMenu->addAction(ui->actionVerifyItemDependencies);
    connect(ui->actionVerifyItemDependencies, &QAction::triggered, this, [this] { updateMods(true); });
    updateMenu->addAction(ui->actionResetItemMetadata);
    connect(ui->actionResetItemMetadata, &QAction::triggered, this, &ModFolderPage::deleteModMetadata);
    ui->actionUpdateItem->setMenu(updateMenu);

    // The signal reports changes, not the present value, so visibility is set once here and then
    // again on each change. Both the settings object and the setting may be null, and the entry
    // then keeps its visibility.
    if (SettingsObject* settings = m_services.instanceWindow->globalSettings()) {
        if (std::shared_ptr<Setting> setting = settings->getSetting(QStringLiteral("ModDependenciesDisabled"))) {
            ui->actionVerifyItemDependencies->setVisible(!setting->get().toBool());
            connect(setting.get(), &Setting::SettingChanged, this, [this](const Setting&, const QVariant& value) {
                ui->actionVerifyItemDependencies->setVisible(!value.toBool());
            });
        }
    }

    ui->actionChangeVersion->setToolTip(tr("Change a mod's version."));
    connect(ui->actionChangeVersion, &QAction::triggered, this, &ModFolderPage::changeModVersion);
    ui->actionsToolbar->insertActionAfter(ui->actionUpdateItem, ui->actionChangeVersion);

    ui->actionViewHomepage->setToolTip(tr("View the homepages of all selected mods."));

    ui->actionExportMetadata->setToolTip(tr("Export mod's metadata to text."));
    connect(ui->actionExportMetadata, &QAction::triggered, this, &ModFolderPage::exportModMetadata);
    ui->actionsToolbar->insertActionAfter(ui->actionViewHomepage, ui->actionExportMetadata);

    ui->actionsToolbar->insertActionAfter(ui->actionViewFolder, ui->actionViewConfigs);
    ui->actionsToolbar->insertActionAfter(ui->actionChangeVersion, ui->actionLockUpdates);
    ui->actionsToolbar->insertActionAfter(ui->actionLockUpdates, ui->actionUnlockUpdates);
}

void ModFolderPage::askToInstallModLoader(std::function<void()> goOn)
{
    ContentActions::askToInstallModLoader(this, std::move(goOn));
}

// The current index belongs to the filter model, whose rows differ from the folder model's once
// sorted or filtered, hence the mapping. If no Mod is found for the row, the frame keeps what it
// showed.
void ModFolderPage::updateFrame(const QModelIndex& current, const QModelIndex&)
{
    const QModelIndex source = m_filterModel->mapToSource(current);
    if (auto* mod = dynamic_cast<Mod*>(m_mods->at(source.row())))
        ui->frame->showMod(*mod);
}

void ModFolderPage::removeItems(const QItemSelection& selection)
{
    // Without an instance there is no running game to ask about, so removal goes ahead as for a
    // stopped one.
    if (!m_instance || !m_instance->isRunning()) {
        removeWithDependents(selection);
        return;
    }
    // The selection is copied into the callback. Its ranges hold persistent indexes, so they
    // follow their rows if the model changes before the answer.
    askModal(this, tr("Confirm Delete"),
             tr("If you remove mods while the game is running it may crash your game.\nAre you sure you want to do this?"),
             QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this, [this, selection](int answer) {
                 if (answer == QMessageBox::Yes)
                     removeWithDependents(selection);
             });
}

// Expects indexes of the folder model, not of the filter model, as they go to m_mods unmapped.
// With no dependents the deletion happens at once; otherwise Yes disables the dependents and
// deletes, No just deletes, and Cancel does neither.
void ModFolderPage::removeWithDependents(const QItemSelection& selection)
{
    const QModelIndexList dependents = m_mods->dependentMods(selection.indexes(), EnableAction::DISABLE);
    if (dependents.isEmpty()) {
        m_mods->deleteResources(selection.indexes());
        return;
    }
    // Goes into the box's details, one line per mod, such as "- Some Mod (somemod.jar)"; the
    // question itself gives just their number.
    QString details = tr("The following mods depend on the mod(s) you want to remove:");
    for (const QModelIndex& index : dependents) {
        if (Resource* mod = m_mods->at(index.row()))
            details += QStringLiteral("\n- %1 (%2)").arg(mod->name(), mod->fileinfo().fileName());
    }
    // Persistent: the rows may move while the question is open.
    const QList<QPersistentModelIndex> held(dependents.begin(), dependents.end());
    askModal(
        this, tr("Confirm Disable"),
        tr("The mods you are trying to delete are required by %1 mods.\nDo you want to disable them?").arg(dependents.size()),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel, this,
        [this, selection, held](int answer) {
            // Cancel, or any result other than the two answers, leaves every mod as it was.
            if (answer != QMessageBox::Yes && answer != QMessageBox::No)
                return;
            // The user has chosen for these mods: no second question about what
            // they relate to (the mods being removed among them).
            if (answer == QMessageBox::Yes) {
                // A dependent removed while the question was open has an invalid persistent index
                // by now and is skipped.
                QModelIndexList stillThere;
                for (const QPersistentModelIndex& index : held) {
                    if (index.isValid())
                        stillThere << index;
                }
                // Must come before the deletion: stillThere holds plain indexes, which are no
                // longer reliable once rows are removed.
                m_mods->disableDependents(stillThere);
            }
            m_mods->deleteResources(selection.indexes());
        },
        details);
}

void ModFolderPage::downloadMods()
{
    m_actions->download();
}

void ModFolderPage::downloadDialogFinished(int result)
{
    m_actions->downloadDialogFinished(result);
}

void ModFolderPage::updateMods(bool includeDeps, const QList<ModPlatform::IndexedVersionType>& releaseTypes)
{
    m_actions->update(includeDeps, releaseTypes);
}

void ModFolderPage::deleteModMetadata()
{
    m_actions->deleteMetadata();
}

void ModFolderPage::changeModVersion()
{
    m_actions->changeVersion();
}

// Exports the selected mods, or the whole folder when none are selected.
void ModFolderPage::exportModMetadata()
{
    QList<Mod*> mods = m_mods->selectedMods(sourceSelection().indexes());
    if (mods.isEmpty())
        mods = m_mods->allMods();
    // By character codes, so "Zeta" sorts before "alpha".
    std::sort(mods.begin(), mods.end(), [](Mod* a, Mod* b) { return a->name() < b->name(); });
    // The dialog stays open after this method returns, and the folder may be reloaded meanwhile.
    // Shared pointers keep the mods alive for it, where the raw ones could dangle. A mod the model
    // no longer finds by its id is left out.
    QList<std::shared_ptr<Mod>> held;
    held.reserve(mods.size());
    for (Mod* mod : mods)
        if (std::shared_ptr<Resource> item = m_mods->find(mod->internal_id()))
            held << std::static_pointer_cast<Mod>(item);
    auto* dialog = new ExportToModListDialog({ services().files }, m_instance ? m_instance->name() : QString(), held, this);
    openGuardedDialog(dialog, this, [](int) {}, {});
}

CoreModFolderPage::CoreModFolderPage(MinecraftInstance* instance, ModFolderModel* model, Services services,
                                     QWidget* parent)
    : ModFolderPage(instance, model, services, parent)
{
    // shouldDisplay() needs the game component loaded to know its release time. If this is a Forge
    // instance and that hasn't happened, the constructor starts the load and has the container ask
    // again afterwards.
    PackProfile* profile = instance ? instance->getPackProfile() : nullptr;
    if (!profile)
        return;
    const ComponentPtr game = profile->getComponent(QStringLiteral("net.minecraft"));
    // Without Forge the page isn't shown whatever the release time, and a loaded game component
    // already has it, so neither case needs a reload.
    if (!profile->getComponent(QStringLiteral("net.minecraftforge")) || !game || game->isLoaded())
        return;
    if (auto result = profile->reload(Net::Mode::Offline); !result)
        qWarning() << "Failed to reload components:" << result.error();
    if (auto task = profile->getCurrentTask()) {
        // Connected before the start, so that a task ending quickly is still noticed. The
        // container is looked up when the task ends, as the page may not have one yet during
        // construction.
        connect(task.get(), &Task::finished, this, [this] {
            if (ownerContainer)
                ownerContainer->refreshContainer();
        });
        // The profile's current task may already be under way, and must not be started a second
        // time.
        if (!task->isRunning())
            task->start();
    }
}

// Answers false while the game component is still loading; the refresh set up in the constructor
// gives it another chance.
bool CoreModFolderPage::shouldDisplay() const
{
    PackProfile* profile = profileOf(m_instance);
    if (!profile)
        return false;
    const ComponentPtr game = profile->getComponent(QStringLiteral("net.minecraft"));
    if (!profile->getComponent(QStringLiteral("net.minecraftforge")) || !game || !game->isLoaded())
        return false;
    // Forge stopped reading this folder with the game's release after this moment.
    static const QDateTime cutOff = QDateTime::fromString(QStringLiteral("2013-06-25T15:08:56+02:00"), Qt::ISODate);
    // The comparison is strict, so a game released at exactly that moment doesn't get the page.
    // The offset in the text makes it a fixed instant, whatever the local time zone.
    return game->getReleaseDateTime() < cutOff;
}

NilModFolderPage::NilModFolderPage(MinecraftInstance* instance, ModFolderModel* model, Services services,
                                   QWidget* parent)
    : ModFolderPage(instance, model, services, parent)
{}

// Looks at the disk on each call, so the answer follows the folder being created or removed.
bool NilModFolderPage::shouldDisplay() const
{
    return m_mods->dir().exists();
}
