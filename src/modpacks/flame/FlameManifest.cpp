/*
 * Reads a pack's manifest from disk into a Manifest, stopping at the first error and returning its
 * text. readManifestFile checks the type and the version, then hands the same JSON root to
 * readManifestV1, which has readManifestGame fill the game part before it reads the file list. The
 * target is filled in place as reading goes on, so after an error it may hold part of the data;
 * isLoaded marks a complete read.
 */
#include "modpacks/flame/FlameManifest.h"

#include "core/Json.h"

#include <QJsonArray>

namespace Flame {

namespace {

// A whole number that fits 32 bits, else nothing.
std::optional<int> wholeNumber(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    const auto whole = qint64(number);
    // The way back to double exposes a fraction: 4096.5 becomes 4096, which differs, so nothing is
    // returned. 3000000000 survives that test but is above the int maximum of 2147483647 and is
    // refused too.
    if (double(whole) != number || whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(whole);
}

}  // namespace

std::expected<void, QString> readManifestFile(Manifest& manifest, const QString& path)
{
    auto root = readJsonObjectFile(path, QStringLiteral("Document"));
    if (!root)
        return std::unexpected(root.error());
    auto type = requireKey<QString>(*root, QStringLiteral("manifestType"));
    if (!type)
        return std::unexpected(type.error());
    // Stored before it is checked, as is the version below, so a refused manifest still shows what
    // it claimed to be.
    manifest.manifestType = *type;
    if (*type != QLatin1String("minecraftModpack"))
        return std::unexpected(QStringLiteral("Not a modpack manifest!"));
    auto version = requireKey<int>(*root, QStringLiteral("manifestVersion"));
    if (!version)
        return std::unexpected(version.error());
    manifest.manifestVersion = *version;
    if (*version != 1)
        return std::unexpected(QStringLiteral("Unknown manifest version (%1)").arg(*version));
    return readManifestV1(manifest, *root);
}

std::expected<void, QString> readManifestV1(Manifest& manifest, const QJsonObject& root)
{
    auto minecraft = requireKey<QJsonObject>(root, QStringLiteral("minecraft"));
    if (!minecraft)
        return std::unexpected(minecraft.error());
    if (auto game = readManifestGame(manifest.minecraft, *minecraft); !game)
        return game;
    manifest.name = root.value(QStringLiteral("name")).toString(QStringLiteral("Unnamed"));
    manifest.version = root.value(QStringLiteral("version")).toString();
    manifest.author = root.value(QStringLiteral("author")).toString(QStringLiteral("Anonymous"));
    // A missing list is allowed and means no files. A value of another type has to be refused
    // here, since toArray would turn it into an empty list and the pack would seem to have no
    // files.
    if (root.contains(QStringLiteral("files")) && !root.value(QStringLiteral("files")).isArray())
        return std::unexpected(QStringLiteral("The manifest's 'files' is not a list of files"));
    // Same reason: toString would quietly replace a value of another type with the default name.
    if (root.contains(QStringLiteral("overrides")) && !root.value(QStringLiteral("overrides")).isString())
        return std::unexpected(QStringLiteral("The manifest's 'overrides' is not a folder name"));
    for (const QJsonValue& element : root.value(QStringLiteral("files")).toArray()) {
        auto object = requireObject(element, QStringLiteral("Value"));
        if (!object)
            return std::unexpected(object.error());
        auto projectId = requireKey<int>(*object, QStringLiteral("projectID"));
        if (!projectId)
            return std::unexpected(projectId.error());
        auto fileId = requireKey<int>(*object, QStringLiteral("fileID"));
        if (!fileId)
            return std::unexpected(fileId.error());
        // The platform numbers its files from 1; any other id names no file,
        // and would stand in the pack as a nameless file to fetch by hand.
        if (*fileId <= 0)
            return std::unexpected(QStringLiteral("The 'fileID' %1 of project %2 names no file").arg(*fileId).arg(*projectId));
        File file;
        file.projectId = *projectId;
        file.fileId = *fileId;
        // A file counts as required when the key is missing or isn't a boolean.
        file.required = object->value(QStringLiteral("required")).toBool(true);
        // Keyed by file id, so a repeated id keeps the last entry, while two files of one project
        // both stay.
        manifest.files.insert(file.fileId, file);
    }
    manifest.overrides = root.value(QStringLiteral("overrides")).toString(QStringLiteral("overrides"));
    manifest.isLoaded = true;
    return {};
}

std::expected<void, QString> readManifestGame(ManifestGame& game, const QJsonObject& minecraft)
{
    auto version = requireKey<QString>(minecraft, QStringLiteral("version"));
    if (!version)
        return std::unexpected(version.error());
    game.version = *version;
    game.libraries = minecraft.value(QStringLiteral("libraries")).toString();
    for (const QJsonValue& element : minecraft.value(QStringLiteral("modLoaders")).toArray()) {
        auto object = requireObject(element, QStringLiteral("Value"));
        if (!object)
            return std::unexpected(object.error());
        auto id = requireKey<QString>(*object, QStringLiteral("id"));
        if (!id)
            return std::unexpected(id.error());
        // Loaders are appended to what the list already holds, so game should come in fresh.
        game.modLoaders.append({ *id, object->value(QStringLiteral("primary")).toBool(false) });
    }
    // 0 stands for no recommendation; a missing key, text or a fraction ends up there as well.
    game.recommendedRam = wholeNumber(minecraft.value(QStringLiteral("recommendedRam"))).value_or(0);
    return {};
}

}  // namespace Flame
