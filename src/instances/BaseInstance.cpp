/*
 * Keeps what is common to an instance: its settings, its running, crashed and broken state, its
 * play time, its links to other instances and its shortcuts. The constructor registers the common
 * keys, and the getters and setters then work on that settings object, so a lasting value lives
 * there and not in a member. Setters that matter to a view store first and signal afterwards, so a
 * listener reads the new value. Play time is tracked in two calls, one at the start and one at the
 * end of a session.
 */
#include "instances/BaseInstance.h"

#include "buildconfig/BuildConfig.h"
#include "core/Clock.h"
#include "core/CommandLineUtils.h"
#include "core/Json.h"
#include "instances/InstanceServices.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>

#include <utility>

namespace {

// A stored 64-bit number; settings files give texts back.
qint64 readLongLong(const QVariant& value)
{
    // Text that is not a number gives 0, so a damaged entry counts as no time.
    return value.toLongLong();
}

}  // namespace

BaseInstance::BaseInstance(SettingsObject* globalSettings, SettingsObjectPtr settings, const QString& rootDir)
    : QObject(nullptr), m_rootDir(rootDir), m_id(QFileInfo(rootDir).fileName()), m_settings(std::move(settings)),
      m_global(globalSettings)
{
    // Every listed instance registers these: keys as static data, not a text made per call.
    auto& s = *m_settings;
    s.registerSetting(QStringLiteral("name"), QStringLiteral("Unnamed Instance"));
    s.registerSetting(QStringLiteral("iconKey"), QStringLiteral("default"));
    s.registerSetting(QStringLiteral("notes"), "");
    s.registerSetting(QStringLiteral("lastLaunchTime"), 0);
    s.registerSetting(QStringLiteral("totalTimePlayed"), 0);
    // A negative total goes back to the default of 0 before any session is added to it.
    if (readLongLong(s.get(QStringLiteral("totalTimePlayed"))) < 0)
        s.reset(QStringLiteral("totalTimePlayed"));

    s.registerSetting(QStringLiteral("lastTimePlayed"), 0);
    s.registerSetting(QStringLiteral("linkedInstances"), QStringLiteral("[]"));
    s.registerSetting(QStringLiteral("shortcuts"), QString());
    s.registerSetting(QStringLiteral("uuid"), QString());
    const QString storedUuid = s.get(QStringLiteral("uuid")).toString();
    // An instance without a stored id gets one now. It is written to the settings at once, so the
    // next load finds the same id.
    if (!storedUuid.isEmpty())
        m_uuid = storedUuid;
    else
        regenerateUuid();

    // Without a global settings object the lookup gives a null setting.
    const auto global = [this](const QString& key) { return m_global ? m_global->getSetting(key) : nullptr; };

    // One switch governs both game time settings, so an instance overrides them together.
    auto gameTimeGate = s.registerSetting(QStringLiteral("OverrideGameTime"), false);
    s.registerOverride(global(QStringLiteral("ShowGameTime")), gameTimeGate);
    s.registerOverride(global(QStringLiteral("RecordGameTime")), gameTimeGate);
    s.registerSetting(QStringLiteral("CountGameTime"), true);
    // The settings object may come with this key already registered; that registration is then
    // kept.
    if (!s.getSetting(QStringLiteral("InstanceType")))
        s.registerSetting(QStringLiteral("InstanceType"), QString());

    // A single switch, known under two keys, covers the four commands below.
    auto commandsGate =
        s.registerSetting(QStringList{ QStringLiteral("OverrideCommands"), QStringLiteral("OverrideLaunchCmd") }, false);
    s.registerOverride(global(QStringLiteral("PreLoadCommand")), commandsGate);
    s.registerOverride(global(QStringLiteral("PreLaunchCommand")), commandsGate);
    s.registerOverride(global(QStringLiteral("WrapperCommand")), commandsGate);
    s.registerOverride(global(QStringLiteral("PostExitCommand")), commandsGate);

    auto consoleGate = s.registerSetting(QStringLiteral("OverrideConsole"), false);
    s.registerOverride(global(QStringLiteral("ShowConsole")), consoleGate);
    s.registerOverride(global(QStringLiteral("AutoCloseConsole")), consoleGate);
    s.registerOverride(global(QStringLiteral("ShowConsoleOnError")), consoleGate);
    s.registerOverride(global(QStringLiteral("LogPrePostOutput")), consoleGate);

    // The console limits are registered without a switch, unlike the console settings above.
    s.registerPassthrough(global(QStringLiteral("ConsoleMaxLines")));
    s.registerPassthrough(global(QStringLiteral("ConsoleOverflowStop")));

    s.registerSetting(QStringLiteral("ManagedPack"), false);
    s.registerSetting(QStringLiteral("ManagedPackType"), QString());
    s.registerSetting(QStringLiteral("ManagedPackID"), QString());
    s.registerSetting(QStringLiteral("ManagedPackName"), QString());
    s.registerSetting(QStringLiteral("ManagedPackVersionID"), QString());
    s.registerSetting(QStringLiteral("ManagedPackVersionName"), QString());
    s.registerSetting(QStringLiteral("ManagedPackURL"), QString());
    s.registerSetting(QStringLiteral("Profiler"), QString());
}

BaseInstance::~BaseInstance()
{
    // The launch task goes first, while the settings it may use during its destruction are still
    // held.
    m_launchTask.reset();
    m_settings.reset();
}

QString BaseInstance::gameRoot() const
{
    return instanceRoot();
}

QStringList BaseInstance::extraArguments()
{
    // JvmArgs is not among the constructor's keys, so it is read through settings(), which sees to
    // the further registrations first.
    return splitArguments(settings()->get("JvmArgs").toString());
}

// Runs the further registration on each call before handing out the object, so it must stand being
// repeated. Methods that need only the constructor's keys can read m_settings directly, which also
// lets them be const.
SettingsObjectPtr BaseInstance::settings()
{
    registerInstanceSettings();
    return m_settings;
}

void BaseInstance::updateRuntimeContext() {}

bool BaseInstance::canLaunch() const
{
    return !isBroken() && !isRunning();
}

QString BaseInstance::id() const
{
    return m_id;
}

QString BaseInstance::name() const
{
    return m_settings->get("name").toString();
}

// The name is only a setting; the id comes from the folder name and stays as it is.
void BaseInstance::setName(const QString& name)
{
    m_settings->set("name", name);
    emit propertiesChanged();
}

QString BaseInstance::iconKey() const
{
    return m_settings->get("iconKey").toString();
}

void BaseInstance::setIconKey(const QString& key)
{
    m_settings->set("iconKey", key);
    emit propertiesChanged();
}

QString BaseInstance::notes() const
{
    return m_settings->get("notes").toString();
}

void BaseInstance::setNotes(const QString& notes)
{
    m_settings->set("notes", notes);
}

QString BaseInstance::windowTitle() const
{
    return BuildConfig.displayName + ": " + name();
}

void BaseInstance::setRunning(bool running)
{
    // An unchanged state returns early, so that listeners get one signal for each real change.
    if (running == m_isRunning)
        return;
    m_isRunning = running;
    emit runningStatusChanged(running);
}

void BaseInstance::setStatus(Status status)
{
    if (status == m_status)
        return;
    // The old status is kept aside because the signal reports both, and the member must already
    // hold the new one by then.
    const Status old = m_status;
    m_status = status;
    emit statusChanged(old, status);
}

void BaseInstance::invalidate()
{
    setStatus(Status::Gone);
    qDebug() << "Instance" << id() << "has been invalidated.";
}

void BaseInstance::setCrashed(bool crashed)
{
    if (crashed == m_crashed)
        return;
    m_crashed = crashed;
    emit propertiesChanged();
}

void BaseInstance::setBroken(bool broken)
{
    if (broken == m_broken)
        return;
    m_broken = broken;
    emit propertiesChanged();
}

// Takes ownership of the new task; a null pointer just clears the current one.
void BaseInstance::setLaunchTask(std::unique_ptr<Task> task)
{
    // A launch may be built from a handler of the task it replaces: that task
    // goes on the next turn of the event loop, not under its own feet.
    std::unique_ptr<Task> previous = std::exchange(m_launchTask, std::move(task));
    // Listeners hear of the new task while the old one still exists, so they can let go of it
    // without touching freed memory.
    emit launchTaskChanged(m_launchTask.get());
    if (previous)
        previous.release()->deleteLater();
}

bool BaseInstance::reloadSettings()
{
    return m_settings->reload();
}

QString BaseInstance::getPreLaunchCommand()
{
    return settings()->get("PreLaunchCommand").toString();
}

QString BaseInstance::getPreLoadCommand()
{
    return settings()->get("PreLoadCommand").toString();
}

QString BaseInstance::getWrapperCommand()
{
    return settings()->get("WrapperCommand").toString();
}

QString BaseInstance::getPostExitCommand()
{
    return settings()->get("PostExitCommand").toString();
}

// During a session the time since its start is added on the fly: 3600 stored seconds and a start
// 90 seconds ago give 3690. Nothing is written here.
qint64 BaseInstance::totalTimePlayed() const
{
    qint64 total = readLongLong(m_settings->get("totalTimePlayed"));
    if (m_isRunning && m_timeStarted.isValid())
        total += m_timeStarted.secsTo(Clock::currentDateTime());
    return total;
}

qint64 BaseInstance::lastTimePlayed() const
{
    // While running, this is the length of the current session so far, or 0 if no start was
    // recorded; otherwise it is the stored length of the last one.
    if (m_isRunning)
        return m_timeStarted.isValid() ? m_timeStarted.secsTo(Clock::currentDateTime()) : 0;
    return readLongLong(m_settings->get("lastTimePlayed"));
}

qint64 BaseInstance::lastLaunch() const
{
    return readLongLong(m_settings->get("lastLaunchTime"));
}

void BaseInstance::setLastLaunch(qint64 msecsSinceEpoch)
{
    m_settings->set("lastLaunchTime", msecsSinceEpoch);
    emit propertiesChanged();
}

bool BaseInstance::countsTowardGlobalPlayTime() const
{
    return m_settings->get("CountGameTime").toBool();
}

// Called with true when a session starts and with false when it ends. Both calls do nothing while
// recording of game time is off.
void BaseInstance::trackPlayTime(bool starting)
{
    auto s = settings();
    if (!s->get("RecordGameTime").toBool())
        return;
    if (starting) {
        m_timeStarted = Clock::currentDateTime();
        setLastLaunch(m_timeStarted.toMSecsSinceEpoch());
        return;
    }
    // A missing start counts as 0 seconds. For a session of 120 seconds on a stored total of 3600,
    // the total becomes 3720 and the last time 120.
    const qint64 elapsed = m_timeStarted.isValid() ? m_timeStarted.secsTo(Clock::currentDateTime()) : 0;
    s->set("totalTimePlayed", readLongLong(s->get("totalTimePlayed")) + elapsed);
    s->set("lastTimePlayed", elapsed);
    // The launcher-wide total grows by the same amount, but only if this instance counts toward it
    // and the store for it exists.
    if (countsTowardGlobalPlayTime()) {
        if (auto* playTime = InstanceServices::get()->playTimeSettings())
            playTime->set("TotalPlayTime", readLongLong(playTime->get("TotalPlayTime")) + elapsed);
    }
    emit propertiesChanged();
}

// Clears the instance's own two values; what was already added to the launcher-wide total stays
// there.
void BaseInstance::resetTimePlayed()
{
    auto s = settings();
    s->reset("totalTimePlayed");
    s->reset("lastTimePlayed");
}

bool BaseInstance::isManagedPack() const
{
    return m_settings->get("ManagedPack").toBool();
}

QString BaseInstance::getManagedPackType() const
{
    return m_settings->get("ManagedPackType").toString();
}

QString BaseInstance::getManagedPackID() const
{
    return m_settings->get("ManagedPackID").toString();
}

QString BaseInstance::getManagedPackName() const
{
    return m_settings->get("ManagedPackName").toString();
}

QString BaseInstance::getManagedPackVersionID() const
{
    return m_settings->get("ManagedPackVersionID").toString();
}

QString BaseInstance::getManagedPackVersionName() const
{
    return m_settings->get("ManagedPackVersionName").toString();
}

// Records which pack and version the instance was made from. ManagedPackURL is not written here
// and keeps its value.
void BaseInstance::setManagedPack(const QString& type, const QString& id, const QString& name,
                                  const QString& versionId, const QString& versionName)
{
    auto& s = *m_settings;
    s.set("ManagedPack", true);
    s.set("ManagedPackType", type);
    s.set("ManagedPackID", id);
    s.set("ManagedPackName", name);
    s.set("ManagedPackVersionID", versionId);
    s.set("ManagedPackVersionName", versionName);

    auto* global = InstanceServices::get()->settings();
    // With automatic switching on in the global settings and automatic Java on in the instance, a
    // Java location fixed on the instance is dropped. If one of the three conditions is off, the
    // location stays.
    if (global && global->get("AutomaticJavaSwitch").toBool() && s.get("AutomaticJava").toBool() &&
        s.get("OverrideJavaLocation").toBool()) {
        s.set("OverrideJavaLocation", false);
        s.set("JavaPath", QString());
    }
}

// The ids are kept as a JSON array inside one text setting, so a change means reading, editing and
// writing the whole list.
QStringList BaseInstance::linkedInstances() const
{
    return stringListFromJsonString(m_settings->get("linkedInstances").toString());
}

void BaseInstance::setLinkedInstances(const QStringList& ids)
{
    m_settings->set("linkedInstances", stringListToJsonString(ids));
}

bool BaseInstance::isLinkedToInstanceId(const QString& id) const
{
    return linkedInstances().contains(id, Qt::CaseSensitive);
}

// Duplicates are not checked: adding an id twice stores it twice.
void BaseInstance::addLinkedInstanceId(const QString& id)
{
    auto ids = linkedInstances();
    ids.append(id);
    setLinkedInstances(ids);
}

bool BaseInstance::removeLinkedInstanceId(const QString& id)
{
    auto ids = linkedInstances();
    // Removes every copy of the id: "a", "b", "a" without "a" leaves "b" and returns true. An
    // unknown id returns false and the same list is written back.
    const bool removed = ids.removeAll(id) > 0;
    setLinkedInstances(ids);
    return removed;
}

void BaseInstance::regenerateUuid()
{
    // Id128 is the form of 32 hexadecimal digits without braces or dashes. The "uuid" key has to
    // be registered before this call, as the constructor does.
    m_uuid = QUuid::createUuid().toString(QUuid::Id128);
    m_settings->set("uuid", m_uuid);
}

QString BaseInstance::instanceType() const
{
    return m_settings->get("InstanceType").toString();
}

// Reads the stored shortcuts and leaves out what can't be used: entries that are not objects, lack
// a field, have a wrong type or point to nothing. One bad entry does not affect the others, while
// text that is not a JSON array gives an empty list.
QList<ShortcutEntry> BaseInstance::shortcuts() const
{
    // Most instances have none; the list asks every one of them at load.
    const QByteArray stored = m_settings->get(QStringLiteral("shortcuts")).toString().toUtf8();
    if (stored.isEmpty())
        return {};
    const auto array = parseJsonArray(stored, "Document");
    if (!array)
        return {};
    QList<ShortcutEntry> result;
    for (const auto& value : *array) {
        if (!value.isObject())
            continue;
        const QJsonObject object = value.toObject();
        if (!object.contains("name") || !object.contains("filePath") || !object.contains("target"))
            continue;
        // A target that is not an integer becomes -1 and fails the range check below. Only 0 to 2
        // get through to the cast, so 3 is skipped as well.
        const int target = requireInteger(object.value("target"), "target").value_or(-1);
        if (!object.value("name").isString() || !object.value("filePath").isString() || target < 0 || target > 2)
            continue;
        ShortcutEntry entry{ object.value("name").toString(), object.value("filePath").toString(),
                             static_cast<ShortcutTarget>(target) };
        // exists() follows links and is false for a link whose target is gone. The second test
        // keeps such a shortcut, as the link itself is still there.
        if (!QFileInfo::exists(entry.filePath) && !QFileInfo(entry.filePath).isSymLink()) {
            qWarning() << "Shortcut" << entry.name << "for instance" << name() << "have non-existent path"
                       << entry.filePath;
            continue;
        }
        result.append(entry);
    }
    return result;
}

void BaseInstance::setShortcuts(const QList<ShortcutEntry>& shortcuts)
{
    QJsonArray array;
    for (const auto& entry : shortcuts) {
        array.append(QJsonObject{ { "name", entry.name },
                                  { "filePath", entry.filePath },
                                  { "target", static_cast<int>(entry.target) } });
    }
    m_settings->set("shortcuts", QString::fromUtf8(toJsonBytes(array)));
}

void BaseInstance::registerShortcut(const ShortcutEntry& entry)
{
    // The list is read through shortcuts(), so entries filtered out there are no longer in the
    // settings after this write.
    auto list = shortcuts();
    list.append(entry);
    qDebug() << "Registering shortcut for instance" << id() << "with name" << entry.name << "and path"
             << entry.filePath;
    setShortcuts(list);
}

// The same path counts as done. Otherwise the folder is renamed, which fails if something already
// exists at the new path. m_rootDir is not changed, so this object goes on naming the old folder.
bool BaseInstance::moveFolderTo(const QString& newPath)
{
    if (newPath == m_rootDir)
        return true;
    return QFile::rename(m_rootDir, newPath);
}

bool BaseInstance::isLegacy() const
{
    const auto t = traits();
    return t.contains("legacyLaunch") || t.contains("alphaLaunch");
}

// Receives the key of any changed icon and passes the change on only if this instance uses that
// icon.
void BaseInstance::iconUpdated(QString key)
{
    if (key == iconKey())
        emit propertiesChanged();
}

// Without settings, or without the key, the result is 0. A stored "5000" gives 5000, while "abc"
// logs a warning and gives the setting's default.
int getConsoleMaxLines(SettingsObject* settings)
{
    const auto setting = settings ? settings->getSetting("ConsoleMaxLines") : nullptr;
    if (!setting)
        return 0;
    bool ok = false;
    const int lines = setting->get().toInt(&ok);
    if (ok)
        return lines;
    const int fallback = setting->defValue().toInt();
    qWarning() << "ConsoleMaxLines has nonsensical value, defaulting to" << fallback;
    return fallback;
}

// Missing settings count as not stopping.
bool shouldStopOnConsoleOverflow(SettingsObject* settings)
{
    return settings && settings->get("ConsoleOverflowStop").toBool();
}
