// Reading and writing the component list file "vrk-pack.json".
#include "game/PackProfile.h"

#include "core/AtomicSave.h"
#include "core/DataFileProblem.h"
#include "core/FileSystem.h"
#include "core/Json.h"
#include "core/KeptFiles.h"
#include "core/LaterSaves.h"
#include "core/StaleTempFiles.h"
#include "core/UnsavedFiles.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile_p.h"
#include "meta/MetaLogging.h"
#include "meta/VersionFileFormat.h"

#include <QDebug>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kValue = QStringLiteral("Value");

// A missing key and a value of another type both read as an empty text, so a wrong type here does
// not make load() fail.
QString optionalString(const QJsonObject& object, const QString& key)
{
    return object.value(key).toString();
}

bool optionalBool(const QJsonObject& object, const QString& key)
{
    return object.value(key).toBool();
}

// Checks and reads just the uid; load() fills in the other fields. An error here makes load()
// refuse the whole file, not this entry alone.
std::expected<ComponentPtr, QString> componentFromJson(PackProfile* parent, const QJsonValue& value)
{
    auto object = requireObject(value, QStringLiteral("Component must be an object."));
    if (!object)
        return std::unexpected(object.error());
    auto uid = requireString(object->value("uid"), kValue);
    if (!uid)
        return std::unexpected(uid.error());
    // The uid names the component's patch file; refuse anything that could
    // lead that name out of "patches".
    if (!isValidComponentUid(*uid))
        return std::unexpected(QStringLiteral("'%1' is not a valid component uid").arg(*uid));
    return ComponentPtr(new Component(parent, *uid));
}

// What load() would refuse in one component of the list, or empty.
QString componentProblem(const QJsonValue& value, qsizetype number)
{
    const QString which = QStringLiteral("Component %1 of its list").arg(number);
    if (!value.isObject())
        return QStringLiteral("%1 is %2 where an object belongs.").arg(which, FS::jsonKind(value));
    const QJsonObject object = value.toObject();
    const QJsonValue uid = object.value("uid");
    if (!uid.isString())
        return QStringLiteral("%1 has %2 as its \"uid\" where a text belongs.").arg(which, FS::jsonKind(uid));
    if (!isValidComponentUid(uid.toString()))
        return QStringLiteral("%1 has the \"uid\" \"%2\", which cannot name a component.").arg(which, uid.toString());
    for (const char* key : { "cachedRequires", "cachedConflicts" }) {
        Meta::RequireSet set;
        if (auto parsed = Meta::parseRequires(object, &set, key); !parsed)
            return QStringLiteral("%1 has a broken \"%2\": %3.").arg(which, QLatin1String(key), parsed.error());
    }
    return {};
}

}  // namespace

// Follows the order of the checks in load() and returns the first problem found. Duplicate uids
// are no problem here, since load() skips them and goes on.
QString PackProfile::fileProblem(const QString& path)
{
    const auto bytes = FS::readDataFile(path);
    if (!bytes)
        return FS::readProblem(bytes.error());
    if (const QString problem = FS::jsonObjectProblem(*bytes); !problem.isEmpty())
        return problem;
    const QJsonObject root = QJsonDocument::fromJson(*bytes).object();
    const QJsonValue format = root.value("formatVersion");
    // isDouble() holds for any JSON number; requireInteger() then has to accept it as a whole one
    // before toInt() is used.
    if (!format.isDouble() || !requireInteger(format, kValue))
        return QStringLiteral("Its \"formatVersion\" is %1 where a whole number belongs.").arg(FS::jsonKind(format));
    const int version = format.toInt();
    if (version > 1)
        return QStringLiteral("It is in format %1, newer than this version of the program reads (1).").arg(version);
    if (version != 1)
        return QStringLiteral("It is in format %1, which this program does not read (it reads 1).").arg(version);
    const QJsonValue components = root.value("components");
    if (!components.isArray())
        return QStringLiteral("Its \"components\" is %1 where a list belongs.").arg(FS::jsonKind(components));
    const QJsonArray list = components.toArray();
    for (qsizetype i = 0; i < list.size(); ++i)
        if (const QString problem = componentProblem(list.at(i), i + 1); !problem.isEmpty())
            return problem;
    return {};
}

QString PackProfile::tellDamagedFile(const QString& path)
{
    const QString problem = fileProblem(path);
    // A missing file gives its problem to the caller without a report, because there is no file
    // that could have been kept.
    if (problem.isEmpty() || FS::pathKind(path) == FS::PathKind::Missing)
        return problem;
    KeptFiles::report({ QFileInfo(path).absoluteFilePath(), {},
                        problem + QLatin1Char(' ') +
                            tr("It was left as it is; the instance cannot be launched until the file is mended.") });
    return problem;
}

// Works in two phases: the file is parsed into a separate list, and the model is touched only when
// all of it was good. A failure therefore leaves the components, the index and the loaded flag as
// they were.
std::expected<void, QString> PackProfile::load()
{
    const QString path = componentsFilePath();
    FS::removeStaleTempFiles(path);
    const QString fileName = QFileInfo(path).fileName();
    const auto fail = [this, &path](const QString& error) -> std::expected<void, QString> {
        qCritical() << qUtf8Printable(logPrefix()) << "Failed to load the component config";
        // This leaves the missing file out; for one that exists, the cause is worked out again by
        // fileProblem() as a sentence for the player.
        if (QFileInfo::exists(path))
            tellDamagedFile(path);
        return std::unexpected(error);
    };

    if (!QFileInfo::exists(path)) {
        const QString error = tr("Components file %1 doesn't exist. This should never happen.").arg(path);
        qCWarning(instanceProfileLogC).noquote() << error;
        return fail(error);
    }
    const auto root = readJsonObjectFile(path, fileName);
    if (!root) {
        const QString error = tr("Couldn't parse file: %1").arg(root.error());
        qCCritical(instanceProfileLogC).noquote() << error;
        qCWarning(instanceProfileLogC) << "Ignoring overridden order";
        return fail(error);
    }

    QList<ComponentPtr> read;
    const auto parse = [&]() -> std::expected<void, QString> {
        const auto formatVersion = requireInteger(root->value("formatVersion"), kValue);
        if (!formatVersion)
            return std::unexpected(formatVersion.error());
        if (*formatVersion != 1)
            return std::unexpected(tr("Invalid component file version, expected %1").arg(1));
        const auto components = requireArray(root->value("components"), kValue);
        if (!components)
            return std::unexpected(components.error());
        for (const QJsonValue& value : *components) {
            auto component = componentFromJson(this, value);
            if (!component)
                return std::unexpected(component.error());
            const QJsonObject object = value.toObject();
            Component& c = **component;
            c.version = optionalString(object, "version");
            c.dependencyOnly = optionalBool(object, "dependencyOnly");
            c.important = optionalBool(object, "important");
            c.cachedVersion = optionalString(object, "cachedVersion");
            c.cachedName = optionalString(object, "cachedName");
            if (auto requires_ = Meta::parseRequires(object, &c.cachedRequires, "cachedRequires"); !requires_)
                return std::unexpected(requires_.error());
            if (auto conflicts = Meta::parseRequires(object, &c.cachedConflicts, "cachedConflicts"); !conflicts)
                return std::unexpected(conflicts.error());
            c.cachedVolatile = optionalBool(object, "cachedVolatile");
            // The file stores the opposite flag, so an entry without "disabled" is enabled.
            // Nothing is connected to the component yet, so setting it here cannot schedule a
            // save.
            c.setEnabled(!optionalBool(object, "disabled"));
            read.append(*component);
        }
        return {};
    };
    if (auto parsed = parse(); !parsed) {
        const QString error = tr("Couldn't parse %1 : bad file format").arg(fileName);
        qCCritical(instanceProfileLogC).noquote() << error;
        qCWarning(instanceProfileLogC).noquote() << "error:" << parsed.error();
        return fail(error);
    }

    beginResetModel();
    // Old components may live on in handles held elsewhere; still connected, their changes would
    // arrive here as coming from a stranger.
    for (const auto& component : std::as_const(d->components))
        disconnect(component.get(), &Component::dataChanged, this, &PackProfile::componentDataChanged);
    d->components.clear();
    d->uidIndex.clear();
    for (const auto& component : std::as_const(read)) {
        // The first entry of a uid wins: A 1, B, A 2 loads as A 1, B.
        if (d->uidIndex.contains(component->uid)) {
            qWarning() << qUtf8Printable(logPrefix()) << "Ignoring duplicate component entry" << component->uid;
            continue;
        }
        connect(component.get(), &Component::dataChanged, this, &PackProfile::componentDataChanged);
        d->components.append(component);
        d->uidIndex.insert(component->uid, component);
    }
    endResetModel();
    d->loaded = true;
    // Keeps the file as it was read, so writeComponents() can tell whether anything differs.
    // Skipped duplicates or unknown keys make it differ, and the next save then writes the file
    // anew.
    d->savedRoot = *root;
    return {};
}

namespace {

// The usual words of the step that failed, then the cause the save gave.
void logSaveFailure(const QString& path, const QString& cause)
{
    // Picks the words by the beginning of the cause, so a change to those texts where the save
    // makes them would send both cases to the last branch.
    if (cause.startsWith(QLatin1String("Couldn't open ")))
        qCCritical(instanceProfileLogC).noquote() << cause;
    else if (cause.startsWith(QLatin1String("Error while committing ")))
        qCCritical(instanceProfileLogC).noquote() << "Couldn't save" << path << "because:" << cause;
    else
        qCCritical(instanceProfileLogC).noquote() << "Couldn't write all the data into" << path << "because:" << cause;
}

}  // namespace

// Target of the timer and of the direct saves. It asks for a write on this thread, yet
// writeComponents() still uses the worker when an earlier write is waiting there.
bool PackProfile::save_internal()
{
    return writeComponents(false);
}

// Returns true only when the file on the disk already holds the list. False means a failed write
// or one handed to the worker, and in both cases the list stays dirty for now.
bool PackProfile::writeComponents(bool onWorker)
{
    const auto componentToJson = [](const Component& component) {
        QJsonObject object;
        object.insert("uid", component.uid);
        // Empty texts and false flags are left out, which matches the defaults that
        // optionalString() and optionalBool() give for missing keys.
        const auto putString = [&object](const char* key, const QString& value) {
            if (!value.isEmpty())
                object.insert(key, value);
        };
        const auto putFlag = [&object](const char* key, bool value) {
            if (value)
                object.insert(key, true);
        };
        putString("version", component.version);
        putFlag("dependencyOnly", component.dependencyOnly);
        putFlag("important", component.important);
        putFlag("disabled", component.disabled);
        putString("cachedVersion", component.cachedVersion);
        putString("cachedName", component.cachedName);
        Meta::serializeRequires(object, &component.cachedRequires, "cachedRequires");
        Meta::serializeRequires(object, &component.cachedConflicts, "cachedConflicts");
        putFlag("cachedVolatile", component.cachedVolatile);
        return object;
    };
    QJsonArray components;
    for (const auto& component : std::as_const(d->components))
        components.append(componentToJson(*component));
    QJsonObject root;
    root.insert("formatVersion", 1);
    root.insert("components", components);
    const QString path = componentsFilePath();
    // The resolution at every start marks the list changed; writing the same
    // again would only risk the file.
    const bool pending = FS::savePending(path);
    // A pending write rules out the shortcut. With A on the disk, B queued and the edit then
    // undone, the list equals savedRoot again, yet B would still land; A has to be queued after
    // it.
    if (root == d->savedRoot && QFileInfo::exists(path) && !pending) {
        d->dirty = false;
        return true;
    }
    qDebug() << qUtf8Printable(logPrefix()) << "Component list save performed now";
    const QByteArray data = QJsonDocument(root).toJson(QJsonDocument::Indented);
    // One still on the worker would land after one written here.
    if (onWorker || pending) {
        // The callback gets the snapshot and the change count of this moment. If the count was 7
        // and an edit made it 8 during the write, savedRoot is updated but the list stays dirty
        // and the timer keeps running for the newer state.
        FS::saveFileLater(path, data, this, [this, root, changes = d->changes](bool saved) {
            // Still only in memory: tried again, and the player told meanwhile.
            if (!saved) {
                d->saveTimer.start();
                return;
            }
            d->savedRoot = root;
            if (changes == d->changes) {
                d->dirty = false;
                d->saveTimer.stop();
            }
        });
        return false;  // not on the disk yet
    }
    const auto saved = FS::saveFile(path, data);
    // Told of success as well as failure, hence before the result is tested.
    UnsavedFiles::tell(path, saved);
    if (!saved) {
        logSaveFailure(path, saved.error());
        // The list is still dirty, so the write is tried again after the timer's interval.
        d->saveTimer.start();
        return false;
    }
    // Set only after a successful write; set earlier, a failed save would make the next try look
    // unnecessary.
    d->savedRoot = root;
    d->dirty = false;
    return true;
}
