/*
 * Turns the JSON object of a pack manifest into a PackManifest record. loadPackManifest is the
 * entry point: it reads the top-level keys and hands each nested object to the loader for its
 * record, which works in the same way. Required values go through requireKey or requireString, and
 * their error text travels up unchanged and ends the whole load. Optional values fall back to an
 * empty string or false without an error. Words that select an enum value are translated by the
 * two parse functions, which yield Unknown instead of failing, and the original text is kept
 * beside the result.
 */
#include "modpacks/atlauncher/PackManifest.h"

#include "core/Json.h"

#include <QRegularExpression>

#include <optional>

namespace ATLauncher {

namespace {

// Stores a read value, or hands its error back.
template <typename T, typename U>
std::optional<QString> take(T& target, std::expected<U, QString> value)
{
    if (!value)
        return value.error();
    target = *value;
    return std::nullopt;
}

// A missing key and a value that is not a string both give an empty string, so callers cannot tell
// these cases from a text that is really empty.
QString optionalString(const QJsonObject& object, const QString& key)
{
    return object.value(key).toString();
}

// Only a JSON true gives true; a missing key, a number or the text "true" gives false.
bool optionalBool(const QJsonObject& object, const QString& key)
{
    return object.value(key).toBool();
}

// Reads "files" and then "folders" of a keeps or deletes object.
template <typename Rule>
std::expected<void, QString> loadRules(QList<Rule>& files, QList<Rule>& folders, const QJsonObject& object,
                                       std::expected<void, QString> (*readRule)(Rule&, const QJsonObject&))
{
    // The pairs hold pointers to the lists, so appending through the copied pair still reaches the
    // caller's record.
    for (auto [key, list] : { std::pair{ QStringLiteral("files"), &files }, std::pair{ QStringLiteral("folders"), &folders } }) {
        if (!object.contains(key))
            continue;
        auto array = requireKey<QJsonArray>(object, key);
        if (!array)
            return std::unexpected(array.error());
        for (const QJsonValue& element : *array) {
            auto ruleObject = requireObject(element, QStringLiteral("Value"));
            if (!ruleObject)
                return std::unexpected(ruleObject.error());
            // A fresh rule for each element, appended only once it has been read completely. Rules
            // read before a failing element stay in the list.
            Rule rule;
            if (auto result = readRule(rule, *ruleObject); !result)
                return result;
            list->append(rule);
        }
    }
    return {};
}

// Lenient about the container but strict about its contents: a missing or non-object value counts
// as an empty map, while an entry that fails requireString ends the load. Existing entries of the
// map are not cleared, and an equal key is overwritten.
std::expected<void, QString> loadStringMap(QMap<QString, QString>& map, const QJsonValue& value, const QString& label)
{
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        auto text = requireString(it.value(), label);
        if (!text)
            return std::unexpected(text.error());
        map.insert(it.key(), *text);
    }
    return {};
}

}  // namespace

bool isMd5Hex(const QString& text)
{
    // Static, so the expression is built on the first call and reused. Both letter cases are
    // accepted, and an empty text does not match, so an absent optional md5 counts as no digest.
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{32}$"));
    return hex.match(text).hasMatch();
}

// The comparison is exact and case-sensitive: "direct" gives Direct, but "Direct" gives Unknown.
// No error is raised here, so a caller has to handle Unknown itself and can use the raw text for
// its message.
DownloadType parseDownloadType(const QString& text)
{
    if (text == u"server")
        return DownloadType::Server;
    if (text == u"browser")
        return DownloadType::Browser;
    if (text == u"direct")
        return DownloadType::Direct;
    return DownloadType::Unknown;
}

// Also used for "extractTo" and "decompType", so those accept the same words as a mod's "type".
// Matching is exact and case-sensitive.
ModType parseModType(const QString& text)
{
    // Two spellings lead to Dependency, and both must stay in the table for manifests with either
    // one to be recognised. The list is static and so built only once.
    static const QList<std::pair<QString, ModType>> table{
        { QStringLiteral("root"), ModType::Root },
        { QStringLiteral("forge"), ModType::Forge },
        { QStringLiteral("jar"), ModType::Jar },
        { QStringLiteral("mods"), ModType::Mods },
        { QStringLiteral("flan"), ModType::Flan },
        { QStringLiteral("dependency"), ModType::Dependency },
        { QStringLiteral("depandency"), ModType::Dependency },
        { QStringLiteral("ic2lib"), ModType::Ic2Lib },
        { QStringLiteral("denlib"), ModType::DenLib },
        { QStringLiteral("coremods"), ModType::Coremods },
        { QStringLiteral("mcpc"), ModType::MCPC },
        { QStringLiteral("plugins"), ModType::Plugins },
        { QStringLiteral("extract"), ModType::Extract },
        { QStringLiteral("decomp"), ModType::Decomp },
        { QStringLiteral("texturepack"), ModType::TexturePack },
        { QStringLiteral("resourcepack"), ModType::ResourcePack },
        { QStringLiteral("shaderpack"), ModType::ShaderPack },
        { QStringLiteral("texturepackextract"), ModType::TexturePackExtract },
        { QStringLiteral("resourcepackextract"), ModType::ResourcePackExtract },
        { QStringLiteral("millenaire"), ModType::Millenaire },
    };
    for (const auto& [name, type] : table) {
        if (text == name)
            return type;
    }
    return ModType::Unknown;
}

// Needs both "metadata" and "type" to be present, even when the type is empty. The choose flag
// comes from the loader object itself, the other two flags from its metadata.
std::expected<void, QString> loadManifestLoader(ManifestLoader& loader, const QJsonObject& object)
{
    loader.choose = optionalBool(object, QStringLiteral("choose"));
    QJsonObject metadata;
    if (auto error = take(metadata, requireKey<QJsonObject>(object, QStringLiteral("metadata"))))
        return std::unexpected(*error);
    loader.latest = optionalBool(metadata, QStringLiteral("latest"));
    loader.recommended = optionalBool(metadata, QStringLiteral("recommended"));

    QString type;
    if (auto error = take(type, requireKey<QString>(object, QStringLiteral("type"))))
        return std::unexpected(*error);
    // An empty type is accepted as "no loader": the type and version fields keep the values they
    // had on entry, and the load succeeds.
    if (type.isEmpty())
        return {};
    loader.type = ModPlatform::modLoaderFromName(type);
    // The version sits under a different metadata key for each family. With metadata {"version":
    // "1", "loader": "2"}, Forge and NeoForge take "1" while Fabric takes "2". A missing key gives
    // an empty version, not an error.
    switch (loader.type) {
        case ModPlatform::NeoForge:
        case ModPlatform::Forge:
            loader.version = optionalString(metadata, QStringLiteral("version"));
            return {};
        case ModPlatform::Fabric:
            loader.version = optionalString(metadata, QStringLiteral("loader"));
            return {};
        // A loader outside the three cases is an error that makes loadPackManifest fail as a
        // whole. The type field has already been set by then.
        default:
            return std::unexpected(QStringLiteral("unknown launcher: ") + type);
    }
}

// The md5 is required here, unlike in loadVersionMod, but its form is not checked. An unrecognised
// download word is stored as Unknown with its text in downloadRaw.
std::expected<void, QString> loadManifestLibrary(ManifestLibrary& library, const QJsonObject& object)
{
    if (auto error = take(library.url, requireKey<QString>(object, QStringLiteral("url"))))
        return std::unexpected(*error);
    if (auto error = take(library.file, requireKey<QString>(object, QStringLiteral("file"))))
        return std::unexpected(*error);
    if (auto error = take(library.md5, requireKey<QString>(object, QStringLiteral("md5"))))
        return std::unexpected(*error);
    if (auto error = take(library.downloadRaw, requireKey<QString>(object, QStringLiteral("download"))))
        return std::unexpected(*error);
    library.download = parseDownloadType(library.downloadRaw);
    library.server = optionalString(object, QStringLiteral("server"));
    return {};
}

// Expects a newly constructed record: the extract and decompression fields are written only when
// their keys exist, and dependencies are appended, so a reused record would carry over values from
// the mod before.
std::expected<void, QString> loadVersionMod(VersionMod& mod, const QJsonObject& object)
{
    // Each key is paired with a pointer to its field, so the four required texts are read in this
    // order and the first one that fails decides the error.
    for (auto [key, field] : { std::pair{ "name", &mod.name }, std::pair{ "version", &mod.version },
                               std::pair{ "url", &mod.url }, std::pair{ "file", &mod.file } }) {
        if (auto error = take(*field, requireKey<QString>(object, QString::fromLatin1(key))))
            return std::unexpected(*error);
    }
    mod.md5 = optionalString(object, QStringLiteral("md5"));
    if (auto error = take(mod.downloadRaw, requireKey<QString>(object, QStringLiteral("download"))))
        return std::unexpected(*error);
    mod.download = parseDownloadType(mod.downloadRaw);
    if (auto error = take(mod.typeRaw, requireKey<QString>(object, QStringLiteral("type"))))
        return std::unexpected(*error);
    mod.type = parseModType(mod.typeRaw);
    // Forge listed as an ordinary jar is reclassified, so that name "Minecraft Forge" with type
    // "jar" ends up as Forge with raw text "forge". This has to follow parseModType, and both
    // fields change together so that they keep agreeing.
    if (mod.name == u"Minecraft Forge" && mod.type == ModType::Jar) {
        mod.typeRaw = QStringLiteral("forge");
        mod.type = ModType::Forge;
    }
    // The folder is read only together with "extractTo"; alone it is ignored. Its separator tokens
    // are expanded right here, so "a%s%b" is stored as "a/b", whereas keep and delete targets are
    // stored with their tokens.
    if (object.contains(QStringLiteral("extractTo"))) {
        if (auto error = take(mod.extractToRaw, requireKey<QString>(object, QStringLiteral("extractTo"))))
            return std::unexpected(*error);
        mod.extractTo = parseModType(mod.extractToRaw);
        mod.extractFolder = optionalString(object, QStringLiteral("extractFolder")).replace(QStringLiteral("%s%"), QStringLiteral("/"));
    }
    // Once "decompType" is present, "decompFile" becomes required; without it, neither is read.
    if (object.contains(QStringLiteral("decompType"))) {
        if (auto error = take(mod.decompTypeRaw, requireKey<QString>(object, QStringLiteral("decompType"))))
            return std::unexpected(*error);
        mod.decompType = parseModType(mod.decompTypeRaw);
        if (auto error = take(mod.decompFile, requireKey<QString>(object, QStringLiteral("decompFile"))))
            return std::unexpected(*error);
    }
    mod.description = optionalString(object, QStringLiteral("description"));
    mod.optional = optionalBool(object, QStringLiteral("optional"));
    mod.recommended = optionalBool(object, QStringLiteral("recommended"));
    mod.selected = optionalBool(object, QStringLiteral("selected"));
    mod.hidden = optionalBool(object, QStringLiteral("hidden"));
    mod.library = optionalBool(object, QStringLiteral("library"));
    mod.group = optionalString(object, QStringLiteral("group"));
    // The list may be absent, but when present each element must pass requireString. Names are
    // stored in manifest order and are not checked against the pack's mods.
    if (object.contains(QStringLiteral("depends"))) {
        auto depends = requireKey<QJsonArray>(object, QStringLiteral("depends"));
        if (!depends)
            return std::unexpected(depends.error());
        for (const QJsonValue& element : *depends) {
            auto name = requireString(element, QStringLiteral("Value"));
            if (!name)
                return std::unexpected(name.error());
            mod.depends.append(*name);
        }
    }
    mod.colour = optionalString(object, QStringLiteral("colour"));
    mod.warning = optionalString(object, QStringLiteral("warning"));
    mod.client = optionalBool(object, QStringLiteral("client"));
    // Derived from two flags, so it must come after both are read: hidden false and library true
    // gives true. It is not updated if either flag changes later.
    mod.effectivelyHidden = mod.hidden || mod.library;
    return {};
}

// Both keys are required, but loadPackManifest calls this only when the manifest has a "configs"
// object.
std::expected<void, QString> loadManifestConfigs(ManifestConfigs& configs, const QJsonObject& object)
{
    if (auto error = take(configs.filesize, requireKey<int>(object, QStringLiteral("filesize"))))
        return std::unexpected(*error);
    if (auto error = take(configs.sha1, requireKey<QString>(object, QStringLiteral("sha1"))))
        return std::unexpected(*error);
    return {};
}

// Stores base and target as written. An unrecognised base or a separator token passes here and is
// dealt with when the rule is turned into a path.
std::expected<void, QString> loadManifestKeep(ManifestKeep& keep, const QJsonObject& object)
{
    if (auto error = take(keep.base, requireKey<QString>(object, QStringLiteral("base"))))
        return std::unexpected(*error);
    if (auto error = take(keep.target, requireKey<QString>(object, QStringLiteral("target"))))
        return std::unexpected(*error);
    return {};
}

std::expected<void, QString> loadManifestDelete(ManifestDelete& rule, const QJsonObject& object)
{
    if (auto error = take(rule.base, requireKey<QString>(object, QStringLiteral("base"))))
        return std::unexpected(*error);
    if (auto error = take(rule.target, requireKey<QString>(object, QStringLiteral("target"))))
        return std::unexpected(*error);
    return {};
}

std::expected<void, QString> loadManifestKeeps(ManifestKeeps& keeps, const QJsonObject& object)
{
    return loadRules<ManifestKeep>(keeps.files, keeps.folders, object, &loadManifestKeep);
}

std::expected<void, QString> loadManifestDeletes(ManifestDeletes& deletes, const QJsonObject& object)
{
    return loadRules<ManifestDelete>(deletes.files, deletes.folders, object, &loadManifestDelete);
}

// Expects a newly constructed manifest: libraries, mods and rules are appended, so loading twice
// into one record would double them. On failure, the fields read before the error stay filled.
std::expected<void, QString> loadPackManifest(PackManifest& manifest, const QJsonObject& object)
{
    if (auto error = take(manifest.version, requireKey<QString>(object, QStringLiteral("version"))))
        return std::unexpected(*error);
    if (auto error = take(manifest.minecraft, requireKey<QString>(object, QStringLiteral("minecraft"))))
        return std::unexpected(*error);
    manifest.noConfigs = optionalBool(object, QStringLiteral("noConfigs"));

    // The contains test separates absent from malformed: without the key the record keeps its
    // initial values, while a key whose value requireKey rejects ends the load. The sections down
    // to "configs" follow the same pattern.
    if (object.contains(QStringLiteral("mainClass"))) {
        QJsonObject mainClass;
        if (auto error = take(mainClass, requireKey<QJsonObject>(object, QStringLiteral("mainClass"))))
            return std::unexpected(*error);
        manifest.mainClass.mainClass = optionalString(mainClass, QStringLiteral("mainClass"));
        manifest.mainClass.depends = optionalString(mainClass, QStringLiteral("depends"));
    }
    if (object.contains(QStringLiteral("extraArguments"))) {
        QJsonObject arguments;
        if (auto error = take(arguments, requireKey<QJsonObject>(object, QStringLiteral("extraArguments"))))
            return std::unexpected(*error);
        manifest.extraArguments.arguments = optionalString(arguments, QStringLiteral("arguments"));
        manifest.extraArguments.depends = optionalString(arguments, QStringLiteral("depends"));
    }
    if (object.contains(QStringLiteral("loader"))) {
        QJsonObject loader;
        if (auto error = take(loader, requireKey<QJsonObject>(object, QStringLiteral("loader"))))
            return std::unexpected(*error);
        if (auto result = loadManifestLoader(manifest.loader, loader); !result)
            return result;
    }
    if (object.contains(QStringLiteral("libraries"))) {
        QJsonArray libraries;
        if (auto error = take(libraries, requireKey<QJsonArray>(object, QStringLiteral("libraries"))))
            return std::unexpected(*error);
        for (const QJsonValue& element : libraries) {
            auto libraryObject = requireObject(element, QStringLiteral("Value"));
            if (!libraryObject)
                return std::unexpected(libraryObject.error());
            // Constructed anew in each pass and appended only after a complete read, so no element
            // inherits fields from the one before.
            ManifestLibrary library;
            if (auto result = loadManifestLibrary(library, *libraryObject); !result)
                return result;
            manifest.libraries.append(library);
        }
    }
    if (object.contains(QStringLiteral("mods"))) {
        QJsonArray mods;
        if (auto error = take(mods, requireKey<QJsonArray>(object, QStringLiteral("mods"))))
            return std::unexpected(*error);
        for (const QJsonValue& element : mods) {
            auto modObject = requireObject(element, QStringLiteral("Value"));
            if (!modObject)
                return std::unexpected(modObject.error());
            VersionMod mod;
            if (auto result = loadVersionMod(mod, *modObject); !result)
                return result;
            manifest.mods.append(mod);
        }
    }
    if (object.contains(QStringLiteral("configs"))) {
        QJsonObject configs;
        if (auto error = take(configs, requireKey<QJsonObject>(object, QStringLiteral("configs"))))
            return std::unexpected(*error);
        if (auto result = loadManifestConfigs(manifest.configs, configs); !result)
            return result;
    }
    // From here on, a missing section needs no contains test: value() gives an undefined value,
    // which toObject turns into an empty object, and that loads as empty.
    if (auto result = loadStringMap(manifest.colours, object.value(QStringLiteral("colours")), QStringLiteral("colour")); !result)
        return result;
    if (auto result = loadStringMap(manifest.warnings, object.value(QStringLiteral("warnings")), QStringLiteral("warning")); !result)
        return result;
    const QJsonObject messages = object.value(QStringLiteral("messages")).toObject();
    manifest.messages.install = optionalString(messages, QStringLiteral("install"));
    manifest.messages.update = optionalString(messages, QStringLiteral("update"));
    if (auto result = loadManifestKeeps(manifest.keeps, object.value(QStringLiteral("keeps")).toObject()); !result)
        return result;
    // The last step, so its result is the result of the whole load.
    return loadManifestDeletes(manifest.deletes, object.value(QStringLiteral("deletes")).toObject());
}

}  // namespace ATLauncher
