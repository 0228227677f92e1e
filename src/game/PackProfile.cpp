/*
 * Ties edits, saving, resolution and the cached launch profile of one component list together
 * through the shared state in d. An edit reaches scheduleSave(), which marks the list dirty and
 * restarts a timer whose timeout writes the file. reload() saves what is pending, loads the file
 * and starts a resolution task, whose signals come back to updateSucceeded() or updateFailed().
 * Both drop the cached profile, so the next getProfile() builds it from the resolved components.
 * scheduleSave() accepts nothing until load() has succeeded or startFromScratch() was called.
 */
#include "game/PackProfile.h"

#include "core/FileSystem.h"
#include "core/LaterSaves.h"
#include "core/settings/Setting.h"
#include "game/ComponentUpdateTask.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile_p.h"
#include "meta/LaunchProfile.h"
#include "meta/MetaLogging.h"
#include "meta/VersionFileFormat.h"

#include <QDebug>
#include <QTimer>

namespace {

const QString minecraftUid = QStringLiteral("net.minecraft");

}  // namespace

PackProfile::PackProfile(MinecraftInstance* instance) : QAbstractListModel(nullptr), d(std::make_unique<PackProfileData>())
{
    d->instance = instance;
    // Single shot, and started anew by each scheduleSave(), so a burst of edits ends in one write
    // five seconds after the last of them.
    d->saveTimer.setSingleShot(true);
    d->saveTimer.setInterval(5000);
    // The signal connected below tells of later changes; the state at construction has to be read
    // here, or a profile made while the game runs would start out editable.
    d->editingBlocked = instance->isRunning();
    connect(instance, &BaseInstance::runningStatusChanged, this, &PackProfile::disableInteraction);
    connect(&d->saveTimer, &QTimer::timeout, this, &PackProfile::save_internal);
}

void PackProfile::followLatestVersionSetting(const std::shared_ptr<Setting>& setting)
{
    if (!setting)
        return;
    connect(setting.get(), &Setting::SettingChanged, this, [this] {
        // The version text of the game's row depends on this setting. The loop may stop at the
        // first hit because load() and insertComponent() keep uids unique.
        for (int row = 0; row < d->components.size(); ++row) {
            if (d->components.at(row)->uid == minecraftUid) {
                emit dataChanged(index(row, 0), index(row, columnCount() - 1));
                return;
            }
        }
    });
}

PackProfile::~PackProfile()
{
    // The timer dies with d, so a pending edit has to be written now. The instance must still be
    // usable here, since the save takes the file path from it.
    if (d->dirty && save_internal())
        d->saveTimer.stop();
    // Others may hold the task through getCurrentTask() and keep it running; its signals must not
    // reach a profile whose d is gone.
    if (d->updateTask)
        d->updateTask->disconnect(this);
}

QString PackProfile::logPrefix() const
{
    return d->instance->name() + " |";
}

MinecraftInstance* PackProfile::instance() const
{
    return d->instance;
}

int PackProfile::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(d->components.size());
}

int PackProfile::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant PackProfile::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= d->components.size())
        return {};
    const auto& component = d->components.at(index.row());
    const int column = index.column();
    switch (role) {
        case Qt::DisplayRole:
            if (column == 0)
                return component->getName();
            if (column == 1) {
                if (component->isCustom())
                    return QStringLiteral("%1 (Custom)").arg(component->getVersion());
                // The custom test comes first, so a customized game component reads "(Custom)"
                // even while the setting is on.
                if (component->uid == minecraftUid
                    && d->instance->settings()->get("UseLatestMinecraftVersion").toBool())
                    return QStringLiteral("%1 (auto-update)").arg(component->getVersion());
                return component->getVersion();
            }
            return {};
        case Qt::DecorationRole:
            if (column != 0)
                return {};
            switch (component->getProblemSeverity()) {
                case ProblemSeverity::Warning:
                    return QStringLiteral("warning");
                case ProblemSeverity::Error:
                    return QStringLiteral("error");
                default:
                    return {};
            }
        case Qt::CheckStateRole:
            if (column != 0)
                return {};
            return component->isEnabled() ? int(Qt::Checked) : int(Qt::Unchecked);
        default:
            return {};
    }
}

bool PackProfile::setData(const QModelIndex& index, const QVariant&, int role)
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount(index.parent()))
        return false;
    if (role != Qt::CheckStateRole)
        return false;
    const auto& component = d->components.at(index.row());
    // Every check-state edit toggles; the value is not looked at.
    return component->setEnabled(!component->isEnabled());
}

QVariant PackProfile::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    switch (section) {
        case 0:
            return tr("Name");
        case 1:
            return tr("Version");
        default:
            return {};
    }
}

Qt::ItemFlags PackProfile::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= d->components.size())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // While editing is blocked, rows stay selectable and enabled and lose just their check boxes.
    if (d->components.at(index.row())->canBeDisabled() && !d->editingBlocked)
        result |= Qt::ItemIsUserCheckable;
    return result;
}

ComponentPtr PackProfile::getComponent(const QString& uid) const
{
    // Reads uidIndex, not the list, so code that changes components has to change both together,
    // as load() and insertComponent() do.
    return d->uidIndex.value(uid);
}

QString PackProfile::getComponentVersion(const QString& uid) const
{
    const auto component = getComponent(uid);
    return component ? component->getVersion() : QString();
}

ComponentPtr PackProfile::getComponentAt(int index) const
{
    if (index < 0 || index >= d->components.size())
        return {};
    return d->components.at(index);
}

shared_qobject_ptr<ComponentUpdateTask> PackProfile::getCurrentTask() const
{
    return d->updateTask;
}

QString PackProfile::lastUpdateFailure() const
{
    return d->updateFailure;
}

QString PackProfile::componentsFilePath() const
{
    return FS::combinePath(d->instance->instanceRoot(), "vrk-pack.json");
}

QString PackProfile::patchFilePattern() const
{
    return FS::combinePath(d->instance->instanceRoot(), "patches", "%1.json");
}

QString PackProfile::patchFilePath(const QString& uid) const
{
    if (!isValidComponentUid(uid))
        return {};
    return patchFilePattern().arg(uid);
}

std::shared_ptr<LaunchProfile> PackProfile::getProfile() const
{
    // Kept until invalidateLaunchProfile() is called. That only drops the cache: a caller still
    // holding the earlier pointer keeps a complete, older profile.
    if (d->launchProfile)
        return d->launchProfile;
    auto profile = std::make_shared<LaunchProfile>();
    const QString prefix = logPrefix();
    for (const auto& component : d->components) {
        qCDebug(instanceProfileLogC).noquote()
            << prefix << "Applying" << component->uid
            << (component->getProblemSeverity() == ProblemSeverity::Error ? "ERROR" : "GOOD");
        // Components are applied in list order, which is why move() has to invalidate the profile.
        component->applyTo(profile.get());
    }
    d->launchProfile = profile;
    return profile;
}

void PackProfile::invalidateLaunchProfile()
{
    d->launchProfile.reset();
}

RuntimeContext PackProfile::runtimeContext() const
{
    return d->instance->runtimeContext();
}

void PackProfile::startFromScratch()
{
    // Counts as loaded without a file being read, so that scheduleSave() accepts edits. The timer
    // is not started here; the dirty flag alone makes saveNow(), reload() or the destructor write
    // the list.
    d->loaded = true;
    d->dirty = true;
    ++d->changes;
}

std::expected<void, QString> PackProfile::reload(Net::Mode netmode)
{
    // A task already running in the same mode does the job; one in another mode is given up for a
    // new one.
    if (d->updateTask) {
        if (d->updateTask->netMode() == netmode)
            return {};
        // The task leaves d->updateTask and loses its aborted connections before abort(), so
        // giving it up is not recorded by updateFailed() as a failure. The local handle keeps it
        // alive for the call.
        auto task = std::move(d->updateTask);
        d->updateTask.reset();
        disconnect(task.get(), &Task::aborted, nullptr, nullptr);
        task->abort();
    }
    // Comes before load(), which replaces the list with the file's content and would drop edits
    // not yet written.
    if (d->dirty && save_internal())
        d->saveTimer.stop();
    invalidateLaunchProfile();
    if (auto loadResult = load(); !loadResult)
        return loadResult;
    resolve(netmode);
    return {};
}

std::expected<void, QString> PackProfile::reloadIfUnresolved(Net::Mode netmode)
{
    // A running online task serves both modes, while an offline one serves offline callers only:
    // asked for online during an offline run, this goes on to reload(), which aborts that run.
    if (d->updateTask && (d->updateTask->netMode() == netmode || d->updateTask->netMode() == Net::Mode::Online))
        return {};
    const bool everyLoaded = std::all_of(d->components.cbegin(), d->components.cend(),
                                         [](const ComponentPtr& component) { return component->isLoaded(); });
    // The loaded flag is needed because all_of is true for an empty list, so a profile that was
    // never read would otherwise pass as complete.
    if (!d->updateTask && d->loaded && d->updateFailure.isEmpty() && everyLoaded)
        return {};
    return reload(netmode);
}

void PackProfile::resolve(Net::Mode netmode)
{
    auto task = makeShared<ComponentUpdateTask>(ComponentUpdateTask::Resolution, netmode, this);
    // The task is stored, the old failure cleared and the signals connected before start(), since
    // the task may finish inside that call. The local handle keeps it alive when a handler resets
    // d->updateTask meanwhile.
    d->updateTask = task;
    d->updateFailure.clear();
    connect(task.get(), &Task::succeeded, this, &PackProfile::updateSucceeded);
    connect(task.get(), &Task::failed, this, &PackProfile::updateFailed);
    connect(task.get(), &Task::aborted, this, [this] { updateFailed(tr("Aborted")); });
    task->start();
}

bool PackProfile::isCurrentTaskSender() const
{
    // A direct call has no sender and is accepted. A signal from a task that resolve() has since
    // replaced is ignored, so it cannot reset its successor.
    QObject* origin = sender();
    return !origin || origin == d->updateTask.get();
}

void PackProfile::updateSucceeded()
{
    if (!isCurrentTaskSender())
        return;
    qCDebug(instanceProfileLogC) << qUtf8Printable(logPrefix()) << "Component list update/resolve task succeeded";
    d->updateTask.reset();
    invalidateLaunchProfile();
}

void PackProfile::updateFailed(const QString& error)
{
    if (!isCurrentTaskSender())
        return;
    qCDebug(instanceProfileLogC) << qUtf8Printable(logPrefix()) << "Component list update/resolve task failed. Reason:"
                                           << error;
    d->updateTask.reset();
    // Never left empty, because reloadIfUnresolved() takes an empty text as success.
    d->updateFailure = error.isEmpty() ? tr("The component list could not be loaded.") : error;
    invalidateLaunchProfile();
}

void PackProfile::scheduleSave()
{
    // Writing before a successful load would replace the player's file with a list that never came
    // from it.
    if (!d->loaded) {
        qDebug() << qUtf8Printable(logPrefix()) << "Component list should never save if it didn't successfully load";
        return;
    }
    // Counted on every call, even when already dirty, so that a worker save can tell whether the
    // list changed after its snapshot was taken.
    ++d->changes;
    if (!d->dirty) {
        d->dirty = true;
        qDebug() << qUtf8Printable(logPrefix()) << "Component list save is scheduled";
    }
    d->saveTimer.start();
}

void PackProfile::saveNow()
{
    // The timer is left alone on false, which means either that the write failed or that it was
    // handed to the worker.
    if (d->dirty && save_internal())
        d->saveTimer.stop();
}

void PackProfile::saveNowLater(QObject* context, std::function<void(bool)> done)
{
    if (d->dirty)
        writeComponents(true);
    // Asked for after the write is queued, so that done waits for that write too.
    FS::whenSaved(componentsFilePath(), context, std::move(done));
}

bool PackProfile::isDirty() const
{
    return d->dirty;
}

QTimer* PackProfile::saveTimer() const
{
    return &d->saveTimer;
}

void PackProfile::disableInteraction(bool disable)
{
    if (disable == d->editingBlocked)
        return;
    d->editingBlocked = disable;
    // An empty list has no last row to name in the signal. Column 0 is enough, as it alone has a
    // check state.
    if (!d->components.isEmpty())
        emit dataChanged(index(0, 0), index(int(d->components.size()) - 1, 0));
}
