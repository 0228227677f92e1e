/*
 * Checks an instance's component file against the pinned game version, and collects loader
 * versions from that file and from a metadata answer. validateComponentFile is strict and returns
 * the first refusal it meets, or an empty text. The two readers are lenient: unreadable or oddly
 * shaped input gives an empty result and no message. No state is kept, so each call on the
 * component file reads it again.
 */
#include "launch/Fabric12111.h"

#include "core/DataFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace Fabric12111 {

namespace {

QString componentFilePath(const QString& instanceRoot)
{
    return instanceRoot + QStringLiteral("/vrk-pack.json");
}

QString notExactlyOnce()
{
    return QStringLiteral("Instance requires Minecraft %1 and Fabric exactly once.").arg(gameVersion);
}

}  // namespace

QString intermediaryRefusal()
{
    return QStringLiteral("Fabric intermediary must target %1.").arg(gameVersion);
}

QString unsupportedComponentRefusal(const QString& uid)
{
    return QStringLiteral("Unsupported component: %1").arg(uid);
}

QString validateComponentFile(const QString& instanceRoot)
{
    const auto bytes = FS::readDataFile(componentFilePath(instanceRoot));
    if (!bytes)
        return QStringLiteral("Cannot read instance components.");
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return QStringLiteral("Invalid instance components.");
    const QJsonValue components = document.object().value(QStringLiteral("components"));
    if (!components.isArray())
        return QStringLiteral("Invalid instance components.");
    const QJsonArray list = components.toArray();
    // The counts below would refuse an empty list with the same message.
    if (list.isEmpty())
        return notExactlyOnce();

    // Counted rather than flagged, so that a duplicate entry is noticed after the loop.
    int game = 0;
    int loader = 0;
    int intermediary = 0;
    for (const QJsonValue& value : list) {
        if (!value.isObject())
            return QStringLiteral("Invalid instance component.");
        const QJsonObject element = value.toObject();
        const QString uid = element.value(QStringLiteral("uid")).toString();
        const QString version = element.value(QStringLiteral("version")).toString();
        if (uid == minecraftUid) {
            // The text must match exactly; a missing version reads as empty and is refused too.
            if (version != gameVersion)
                return QStringLiteral("Minecraft must be exactly %1.").arg(gameVersion);
            ++game;
        } else if (uid == loaderUid) {
            // Any version text will do for the loader, as long as there is one. A missing
            // "disabled" reads as false, so the loader counts as enabled.
            if (version.isEmpty() || element.value(QStringLiteral("disabled")).toBool())
                return QStringLiteral("An enabled Fabric Loader is required.");
            ++loader;
        } else if (uid == intermediaryUid) {
            if (version != gameVersion)
                return intermediaryRefusal();
            ++intermediary;
        } else if (uid != lwjglUid) {
            // Reached for uids other than the four known ones, including a missing uid, which
            // reads as empty. An entry with lwjglUid passes with its version unchecked and
            // uncounted.
            return unsupportedComponentRefusal(uid);
        }
    }
    // The intermediary may be absent: counts of 1, 1 and 0 pass, while 1, 2 and 1 fail for the
    // second loader.
    if (game != 1 || loader != 1 || intermediary > 1)
        return notExactlyOnce();
    return {};
}

QString readInstalledLoaderVersion(const QString& instanceRoot)
{
    const auto bytes = FS::readDataFile(componentFilePath(instanceRoot));
    if (!bytes)
        return {};
    // Broken JSON gives a null document, which this chain turns into an empty array, so the
    // function ends with an empty text.
    const QJsonArray components = QJsonDocument::fromJson(*bytes).object().value(QStringLiteral("components")).toArray();
    for (const QJsonValue& value : components) {
        const QJsonObject element = value.toObject();
        // The first loader entry decides, even if it is disabled or has no version.
        if (element.value(QStringLiteral("uid")).toString() == loaderUid)
            return element.value(QStringLiteral("version")).toString();
    }
    return {};
}

QSet<QString> parseCompatibleLoaderVersions(const QByteArray& body)
{
    QSet<QString> versions;
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isArray())
        return versions;
    const QJsonArray entries = document.array();
    for (const QJsonValue& value : entries) {
        const QJsonObject entry = value.toObject();
        const QString intermediary = entry.value(QStringLiteral("intermediary")).toObject().value(QStringLiteral("version")).toString();
        const QString loader = entry.value(QStringLiteral("loader")).toObject().value(QStringLiteral("version")).toString();
        // Each entry pairs one loader with one intermediary, so pairs for other game versions are
        // dropped. The set folds repeated loaders into one.
        if (intermediary == gameVersion && !loader.isEmpty())
            versions.insert(loader);
    }
    return versions;
}

}  // namespace Fabric12111
