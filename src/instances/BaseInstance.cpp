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
    return value.toLongLong();
}

}  // namespace

BaseInstance::BaseInstance(SettingsObject* globalSettings, SettingsObjectPtr settings, const QString& rootDir)
    : QObject(nullptr), m_rootDir(rootDir), m_id(QFileInfo(rootDir).fileName()), m_settings(std::move(settings)),
      m_global(globalSettings)
{
    auto& s = *m_settings;
    s.registerSetting("name", "Unnamed Instance");
    s.registerSetting("iconKey", "default");
    s.registerSetting("notes", "");
    s.registerSetting("lastLaunchTime", 0);
    s.registerSetting("totalTimePlayed", 0);
    if (readLongLong(s.get("totalTimePlayed")) < 0)
        s.reset("totalTimePlayed");

    s.registerSetting("lastTimePlayed", 0);
    s.registerSetting("linkedInstances", "[]");
    s.registerSetting("shortcuts", QString());
    s.registerSetting("uuid", QString());
    const QString storedUuid = s.get("uuid").toString();
    if (!storedUuid.isEmpty())
        m_uuid = storedUuid;
    else
        regenerateUuid();

    const auto global = [this](const QString& key) { return m_global ? m_global->getSetting(key) : nullptr; };

    auto gameTimeGate = s.registerSetting("OverrideGameTime", false);
    s.registerOverride(global("ShowGameTime"), gameTimeGate);
    s.registerOverride(global("RecordGameTime"), gameTimeGate);
    s.registerSetting("CountGameTime", true);
    if (!s.getSetting("InstanceType"))
        s.registerSetting("InstanceType", QString());

    auto commandsGate = s.registerSetting(QStringList{ "OverrideCommands", "OverrideLaunchCmd" }, false);
    s.registerOverride(global("PreLoadCommand"), commandsGate);
    s.registerOverride(global("PreLaunchCommand"), commandsGate);
    s.registerOverride(global("WrapperCommand"), commandsGate);
    s.registerOverride(global("PostExitCommand"), commandsGate);

    auto consoleGate = s.registerSetting("OverrideConsole", false);
    s.registerOverride(global("ShowConsole"), consoleGate);
    s.registerOverride(global("AutoCloseConsole"), consoleGate);
    s.registerOverride(global("ShowConsoleOnError"), consoleGate);
    s.registerOverride(global("LogPrePostOutput"), consoleGate);

    s.registerPassthrough(global("ConsoleMaxLines"));
    s.registerPassthrough(global("ConsoleOverflowStop"));

    s.registerSetting("ManagedPack", false);
    s.registerSetting("ManagedPackType", QString());
    s.registerSetting("ManagedPackID", QString());
    s.registerSetting("ManagedPackName", QString());
    s.registerSetting("ManagedPackVersionID", QString());
    s.registerSetting("ManagedPackVersionName", QString());
    s.registerSetting("ManagedPackURL", QString());
    s.registerSetting("Profiler", QString());
}

BaseInstance::~BaseInstance()
{
    m_launchTask.reset();
    m_settings.reset();
}

QString BaseInstance::gameRoot() const
{
    return instanceRoot();
}

QStringList BaseInstance::extraArguments()
{
    return splitArguments(settings()->get("JvmArgs").toString());
}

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
    if (running == m_isRunning)
        return;
    m_isRunning = running;
    emit runningStatusChanged(running);
}

void BaseInstance::setStatus(Status status)
{
    if (status == m_status)
        return;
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

void BaseInstance::setLaunchTask(std::unique_ptr<Task> task)
{
    // A launch may be built from a handler of the task it replaces: that task
    // goes on the next turn of the event loop, not under its own feet.
    std::unique_ptr<Task> previous = std::exchange(m_launchTask, std::move(task));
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

qint64 BaseInstance::totalTimePlayed() const
{
    qint64 total = readLongLong(m_settings->get("totalTimePlayed"));
    if (m_isRunning && m_timeStarted.isValid())
        total += m_timeStarted.secsTo(Clock::currentDateTime());
    return total;
}

qint64 BaseInstance::lastTimePlayed() const
{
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
    const qint64 elapsed = m_timeStarted.isValid() ? m_timeStarted.secsTo(Clock::currentDateTime()) : 0;
    s->set("totalTimePlayed", readLongLong(s->get("totalTimePlayed")) + elapsed);
    s->set("lastTimePlayed", elapsed);
    if (countsTowardGlobalPlayTime()) {
        if (auto* playTime = InstanceServices::get()->playTimeSettings())
            playTime->set("TotalPlayTime", readLongLong(playTime->get("TotalPlayTime")) + elapsed);
    }
    emit propertiesChanged();
}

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
    if (global && global->get("AutomaticJavaSwitch").toBool() && s.get("AutomaticJava").toBool() &&
        s.get("OverrideJavaLocation").toBool()) {
        s.set("OverrideJavaLocation", false);
        s.set("JavaPath", QString());
    }
}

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

void BaseInstance::addLinkedInstanceId(const QString& id)
{
    auto ids = linkedInstances();
    ids.append(id);
    setLinkedInstances(ids);
}

bool BaseInstance::removeLinkedInstanceId(const QString& id)
{
    auto ids = linkedInstances();
    const bool removed = ids.removeAll(id) > 0;
    setLinkedInstances(ids);
    return removed;
}

void BaseInstance::regenerateUuid()
{
    m_uuid = QUuid::createUuid().toString(QUuid::Id128);
    m_settings->set("uuid", m_uuid);
}

QList<ShortcutEntry> BaseInstance::shortcuts() const
{
    const auto array = parseJsonArray(m_settings->get("shortcuts").toString().toUtf8(), "Document");
    if (!array)
        return {};
    QList<ShortcutEntry> result;
    for (const auto& value : *array) {
        if (!value.isObject())
            continue;
        const QJsonObject object = value.toObject();
        if (!object.contains("name") || !object.contains("filePath") || !object.contains("target"))
            continue;
        const int target = requireInteger(object.value("target"), "target").value_or(-1);
        if (!object.value("name").isString() || !object.value("filePath").isString() || target < 0 || target > 2)
            continue;
        ShortcutEntry entry{ object.value("name").toString(), object.value("filePath").toString(),
                             static_cast<ShortcutTarget>(target) };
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
    auto list = shortcuts();
    list.append(entry);
    qDebug() << "Registering shortcut for instance" << id() << "with name" << entry.name << "and path"
             << entry.filePath;
    setShortcuts(list);
}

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

void BaseInstance::iconUpdated(QString key)
{
    if (key == iconKey())
        emit propertiesChanged();
}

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

bool shouldStopOnConsoleOverflow(SettingsObject* settings)
{
    return settings && settings->get("ConsoleOverflowStop").toBool();
}
