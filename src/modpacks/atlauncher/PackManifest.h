/*
 * Declares the records a pack manifest is read into and the functions that fill them. PackManifest
 * is the root and holds the other records by value, so copying it copies the whole description and
 * nothing has to be freed. loadPackManifest fills it from a JSON object by way of the smaller
 * loaders, which report failure as an error text. Where a word in the JSON selects an enum value,
 * the record keeps both the value and the original text.
 */
#pragma once

#include "platforms/ModLoaderType.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <expected>

// The ATLauncher pack version manifest ("Configs.json") as this launcher reads it.
namespace ATLauncher {

// Unknown is both the initial value and the result for an unrecognised word; the raw text beside
// it tells the two apart.
enum class DownloadType : qint32 { Server = 0, Browser = 1, Direct = 2, Unknown = 3 };

// Describes a mod's own type and also the targets of its extractTo and decompType fields.
enum class ModType : qint32 {
    Root = 0,
    Forge = 1,
    Jar = 2,
    Mods = 3,
    Flan = 4,
    Dependency = 5,
    Ic2Lib = 6,
    DenLib = 7,
    Coremods = 8,
    MCPC = 9,
    Plugins = 10,
    Extract = 11,
    Decomp = 12,
    TexturePack = 13,
    ResourcePack = 14,
    ShaderPack = 15,
    TexturePackExtract = 16,
    ResourcePackExtract = 17,
    Millenaire = 18,
    Unknown = 19,
};

struct ManifestMainClass {
    QString mainClass;
    QString depends;
};

struct ManifestExtraArguments {
    QString arguments;
    QString depends;
};

struct ManifestLoader {
    // Zero stands for no loader read; it remains when the manifest has no "loader" object or that
    // object's type is empty.
    ModPlatform::ModLoaderType type = static_cast<ModPlatform::ModLoaderType>(0);
    bool latest = false;
    bool recommended = false;
    bool choose = false;
    QString version;
};

struct ManifestLibrary {
    QString url;
    QString file;
    // Optional in the manifest, and empty when absent; the other texts of this record are
    // required.
    QString server;
    QString md5;
    DownloadType download = DownloadType::Unknown;
    QString downloadRaw;
};

struct VersionMod {
    QString name;
    QString version;
    QString url;
    QString file;
    // May be empty, since the manifest need not give one for a mod.
    QString md5;
    DownloadType download = DownloadType::Unknown;
    QString downloadRaw;
    ModType type = ModType::Unknown;
    QString typeRaw;
    // Without "extractTo" or "decompType" these stay Unknown with empty raw texts.
    ModType extractTo = ModType::Unknown;
    QString extractToRaw;
    QString extractFolder;
    ModType decompType = ModType::Unknown;
    QString decompTypeRaw;
    QString decompFile;
    QString description;
    bool optional = false;
    bool recommended = false;
    bool selected = false;
    bool hidden = false;
    bool library = false;
    QString group;
    QList<QString> depends;
    QString colour;
    QString warning;
    bool client = false;
    // True when hidden or library is set; computed once by loadVersionMod.
    bool effectivelyHidden = false;
};

struct ManifestConfigs {
    qint32 filesize = 0;
    QString sha1;
};

struct ManifestMessages {
    QString install;
    QString update;
};

// The base is "root" or "config", and the target is a path below it that may use %s% as its
// separator.
struct ManifestKeep {
    QString base;
    QString target;
};

struct ManifestDelete {
    QString base;
    QString target;
};

struct ManifestKeeps {
    QList<ManifestKeep> files;
    QList<ManifestKeep> folders;
};

// A files rule names one path, while a folders rule covers what is found below its folder.
struct ManifestDeletes {
    QList<ManifestDelete> files;
    QList<ManifestDelete> folders;
};

struct PackManifest {
    QString version;
    QString minecraft;
    bool noConfigs = false;
    ManifestMainClass mainClass;
    ManifestExtraArguments extraArguments;
    ManifestLoader loader;
    QList<ManifestLibrary> libraries;
    QList<VersionMod> mods;
    ManifestConfigs configs;
    QMap<QString, QString> colours;
    QMap<QString, QString> warnings;
    ManifestMessages messages;
    ManifestKeeps keeps;
    ManifestDeletes deletes;
};
// Also called PackVersion where the optional-mods dialog takes it.
using PackVersion = PackManifest;

DownloadType parseDownloadType(const QString& text);
// Whether a manifest's md5 text is a digest: 32 hexadecimal digits.
bool isMd5Hex(const QString& text);
// Neither parse function reports an error, so callers must expect Unknown.
ModType parseModType(const QString& text);

// Each fills the record and stops at the first error; after a failure the
// record is partly filled.
std::expected<void, QString> loadPackManifest(PackManifest& manifest, const QJsonObject& object);
std::expected<void, QString> loadManifestLoader(ManifestLoader& loader, const QJsonObject& object);
std::expected<void, QString> loadManifestLibrary(ManifestLibrary& library, const QJsonObject& object);
std::expected<void, QString> loadVersionMod(VersionMod& mod, const QJsonObject& object);
std::expected<void, QString> loadManifestConfigs(ManifestConfigs& configs, const QJsonObject& object);
std::expected<void, QString> loadManifestKeeps(ManifestKeeps& keeps, const QJsonObject& object);
std::expected<void, QString> loadManifestDeletes(ManifestDeletes& deletes, const QJsonObject& object);
std::expected<void, QString> loadManifestKeep(ManifestKeep& keep, const QJsonObject& object);
std::expected<void, QString> loadManifestDelete(ManifestDelete& rule, const QJsonObject& object);

}  // namespace ATLauncher
