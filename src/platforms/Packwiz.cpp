/*
 * Turns mod metadata into TOML files in an index folder, one per slug, and back again. Reading
 * goes from the slug to a file name, then through a size-bounded read and a TOML parse to a Mod; a
 * failure on the way gives a default Mod, so callers have to test isValid(). Writing checks the
 * mod, prints it whole, commits it through a temporary file and then removes an older spelling of
 * the name. Both directions share the slug check and the case-insensitive name lookup, and a key
 * survives a round trip when parseRecord and printRecord both handle it. No state is kept here
 * between calls.
 */
#include "platforms/Packwiz.h"

#include "core/FileSystem.h"
#include "core/SavingPaths.h"
#include "core/StaleTempFiles.h"
#include "meta/Version.h"
#include "net/DownloadSaveFile.h"
#include "platforms/RecordCache.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <toml++/toml.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include <dirent.h>
#include <sys/stat.h>

namespace Packwiz::V1 {

namespace {

// Compared with case wherever it is tested below, unlike the lookup of a whole file name, which
// falls back to ignoring case.
constexpr auto indexSuffix = ".pw.toml";

// Serves both directions, so a type added here can be written and read back. The array size has to
// grow with it.
constexpr std::array<std::pair<ModPlatform::DependencyType, const char*>, 7> dependencyTypeTexts{ {
    { ModPlatform::DependencyType::Required, "REQUIRED" },
    { ModPlatform::DependencyType::Optional, "OPTIONAL" },
    { ModPlatform::DependencyType::Incompatible, "INCOMPATIBLE" },
    { ModPlatform::DependencyType::Embedded, "EMBEDDED" },
    { ModPlatform::DependencyType::Tool, "TOOL" },
    { ModPlatform::DependencyType::Include, "INCLUDE" },
    { ModPlatform::DependencyType::Unknown, "UNKNOWN" },
} };

QString dependencyTypeText(ModPlatform::DependencyType type)
{
    for (const auto& [value, text] : dependencyTypeTexts) {
        if (value == type)
            return QString::fromLatin1(text);
    }
    // A type outside the table is written as an empty text, which dependencyTypeFromText reads
    // back as Unknown.
    return {};
}

ModPlatform::DependencyType dependencyTypeFromText(const QString& text)
{
    // The table holds upper case, so "required" and "Required" both match REQUIRED. Missing or
    // unrecognised text falls through to Unknown, and the dependency is still kept.
    const QString upper = text.toUpper();
    for (const auto& [value, name] : dependencyTypeTexts) {
        if (upper == QLatin1String(name))
            return value;
    }
    return ModPlatform::DependencyType::Unknown;
}

std::string toStd(const QString& text)
{
    return text.toStdString();
}

QString fromStd(std::string_view text)
{
    // A string_view need not end in a null byte, so the length is passed along with the pointer.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Folder listing for the case-insensitive match: plain files only, unsorted.
QStringList plainFiles(const QDir& indexDir)
{
    // readdir's entry types spare a stat per file; links and unknown types are looked at.
    QStringList names;
    const QByteArray folder = QFile::encodeName(indexDir.absolutePath());
    DIR* dir = ::opendir(folder.constData());
    // A folder that is missing or cannot be opened looks the same to callers as an empty one.
    if (!dir)
        return names;
    // The descriptor belongs to dir: closedir closes it, so it must not be closed separately or
    // used after that.
    const int fd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        // Besides "." and "..", this leaves out hidden files, so a caller that needs those has to
        // list the folder another way.
        if (entry->d_name[0] == '.')
            continue;
        bool regular = entry->d_type == DT_REG;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat info {};
            // With flags 0 the call follows links, so a link to a plain file is listed, while a
            // dangling link or one to a folder is not. The entry name is looked up relative to fd,
            // which avoids building a path.
            regular = ::fstatat(fd, entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode);
        }
        if (regular)
            names.append(QFile::decodeName(entry->d_name));
    }
    ::closedir(dir);
    return names;
}

// Null when the name would leave the folder (never for names checked by isSafeSlug).
QString pathIn(const QDir& indexDir, const QString& fileName)
{
    return FS::safeCombinePath(indexDir.absolutePath(), fileName).value_or(QString());
}

QStringList sortedVersions(const QStringList& versions)
{
    // Empty names and exact duplicates are dropped before sorting: "1.20.1", "", "1.20.1" leaves
    // one entry. Both the reader and buildModMetadata pass through here, so equal sets of versions
    // end up in equal order however they arrived.
    QStringList result;
    for (const QString& version : versions) {
        if (!version.isEmpty() && !result.contains(version))
            result.append(version);
    }
    std::sort(result.begin(), result.end(), gameVersionLess);
    return result;
}

// Zero stands for a missing key, a wrong type and a number that does not fit alike; hasProviderIds
// later treats a zero CurseForge id as missing. So 3000000000 gives 0, 4.0 gives 4, 4.5 gives 0
// and true gives 1.
int readIntProperty(const toml::table& table, const QString& key)
{
    const toml::node* node = table.get(toStd(key));
    if (!node) {
        qDebug().noquote() << QStringLiteral("Failed to read int property '") + key + QStringLiteral("' in mod metadata.");
        return 0;
    }
    constexpr auto low = std::numeric_limits<int>::min();
    constexpr auto high = std::numeric_limits<int>::max();
    if (const auto* integer = node->as_integer()) {
        const std::int64_t value = integer->get();
        return value >= low && value <= high ? int(value) : 0;
    }
    if (const auto* floating = node->as_floating_point()) {
        const double value = floating->get();
        // The range is tested on the double before the cast, because converting an out-of-range
        // double to int is undefined. Infinity and NaN are turned away first.
        if (std::isfinite(value) && std::trunc(value) == value && value >= low && value <= high)
            return int(value);
        return 0;
    }
    if (const auto* boolean = node->as_boolean())
        return boolean->get() ? 1 : 0;
    return 0;
}

// A missing key gives a null string and is logged at debug level; a key of another type gives an
// empty string that is not null. Callers testing isEmpty() see no difference.
QString readStringProperty(const toml::table& table, const QString& key)
{
    const toml::node* node = table.get(toStd(key));
    if (!node) {
        qDebug().noquote() << QStringLiteral("Failed to read str property '") + key + QStringLiteral("' in mod metadata.");
        return {};
    }
    if (const auto* text = node->as_string())
        return fromStd(text->get());
    return QStringLiteral("");
}

QList<ModPlatform::Dependency> readDependencies(const toml::table& root)
{
    QList<ModPlatform::Dependency> result;
    const auto* array = root["x-dadidazarizer-dependencies"].as_array();
    // The key is optional: when it is absent or not an array, the record simply has no
    // dependencies and stays readable.
    if (!array)
        return result;
    for (const toml::node& element : *array) {
        const auto* table = element.as_table();
        // An element that is not a table is skipped by itself, and the ones after it are still
        // read.
        if (!table)
            continue;
        ModPlatform::Dependency dependency;
        dependency.projectId = readStringProperty(*table, QStringLiteral("addonId"));
        // The writer leaves this key out when there is no version, so its absence is normal.
        // Asking first avoids a debug message for each such dependency.
        if (table->contains("version"))
            dependency.version = readStringProperty(*table, QStringLiteral("version"));
        dependency.type = dependencyTypeFromText(readStringProperty(*table, QStringLiteral("type")));
        result.append(dependency);
    }
    return result;
}

// Gives nothing when the download table, the update table or a known provider is missing. The
// other keys are optional, and their absence does not reject the record. The slug comes from the
// caller, not from the file's contents.
std::optional<Mod> parseRecord(const toml::table& root, const QString& slug)
{
    Mod mod;
    mod.slug = slug;
    mod.name = readStringProperty(root, QStringLiteral("name"));
    mod.filename = readStringProperty(root, QStringLiteral("filename"));
    mod.side = ModPlatform::sideFromName(readStringProperty(root, QStringLiteral("side")));

    const auto* releaseType = root["x-dadidazarizer-release-type"].as_string();
    mod.releaseType = ModPlatform::versionTypeFromName(releaseType ? fromStd(releaseType->get()) : QString());

    // Accepts a boolean or an integer, where nonzero means locked. A missing key or another type
    // leaves the field at the default Mod gives it.
    if (const toml::node* lock = root.get("x-dadidazarizer-lock-update")) {
        if (const auto* boolean = lock->as_boolean())
            mod.lockUpdate = boolean->get();
        else if (const auto* integer = lock->as_integer())
            mod.lockUpdate = integer->get() != 0;
    }
    if (const auto* loaders = root["x-dadidazarizer-loaders"].as_array()) {
        for (const toml::node& element : *loaders) {
            // Loader names are combined as flags, so their order and repeats in the file do not
            // matter. Elements that are not strings are passed over.
            if (const auto* name = element.as_string())
                mod.loaders |= ModPlatform::modLoaderFromName(fromStd(name->get()));
        }
    }
    if (const auto* versions = root["x-dadidazarizer-mc-versions"].as_array()) {
        QStringList read;
        for (const toml::node& element : *versions) {
            if (const auto* version = element.as_string())
                read.append(fromStd(version->get()));
        }
        mod.mcVersions = sortedVersions(read);
    }
    if (const auto* number = root["x-dadidazarizer-version-number"].as_string())
        mod.versionNumber = fromStd(number->get());

    const auto* download = root["download"].as_table();
    if (!download) {
        qCritical() << "No [download] section found on mod metadata!";
        return std::nullopt;
    }
    mod.mode = readStringProperty(*download, QStringLiteral("mode"));
    mod.url = QUrl(readStringProperty(*download, QStringLiteral("url")));
    mod.hashFormat = readStringProperty(*download, QStringLiteral("hash-format"));
    mod.hash = readStringProperty(*download, QStringLiteral("hash"));

    const auto* update = root["update"].as_table();
    if (!update) {
        qCritical() << "No [update] section found on mod metadata!";
        return std::nullopt;
    }
    // The CurseForge table wins when both are present. The ids are stored as integers for it and
    // as strings for Modrinth, and hasProviderIds and printRecord convert them in the same way.
    if (const auto* flame = (*update)["curseforge"].as_table()) {
        mod.provider = ModPlatform::ResourceProvider::CurseForge;
        mod.fileId = readIntProperty(*flame, QStringLiteral("file-id"));
        mod.projectId = readIntProperty(*flame, QStringLiteral("project-id"));
    } else if (const auto* modrinth = (*update)["modrinth"].as_table()) {
        mod.provider = ModPlatform::ResourceProvider::Modrinth;
        mod.projectId = readStringProperty(*modrinth, QStringLiteral("mod-id"));
        mod.fileId = readStringProperty(*modrinth, QStringLiteral("version"));
    } else {
        qCritical() << "No mod provider on mod metadata!";
        return std::nullopt;
    }
    mod.dependencies = readDependencies(root);
    return mod;
}

QByteArray printRecord(const Mod& mod)
{
    toml::table update;
    if (mod.provider == ModPlatform::ResourceProvider::CurseForge) {
        // Text that is not a number would convert to 0 here. The writer calls hasProviderIds
        // beforehand, so such a mod is turned away before it is printed.
        update.insert("curseforge", toml::table{ { "file-id", std::int64_t(mod.fileId.toInt()) },
                                                 { "project-id", std::int64_t(mod.projectId.toInt()) } });
    } else {
        update.insert("modrinth", toml::table{ { "mod-id", toStd(mod.projectId.toString()) },
                                               { "version", toStd(mod.fileId.toString()) } });
    }

    toml::array loaders;
    for (const ModPlatform::ModLoaderType loader : ModPlatform::modLoaderList(mod.loaders))
        loaders.push_back(toStd(ModPlatform::modLoaderName(loader)));
    toml::array versions;
    for (const QString& version : mod.mcVersions)
        versions.push_back(toStd(version));
    toml::array dependencies;
    for (const ModPlatform::Dependency& dependency : mod.dependencies) {
        toml::table entry{ { "addonId", toStd(dependency.projectId.toString()) },
                           { "type", toStd(dependencyTypeText(dependency.type)) } };
        if (!dependency.version.isEmpty())
            entry.insert("version", toStd(dependency.version));
        dependencies.push_back(std::move(entry));
    }

    // toml++ keeps the keys of a table sorted, so the order of this list does not decide the order
    // in the file. The arrays keep the order in which they were filled.
    toml::table root{
        { "name", toStd(mod.name) },
        { "filename", toStd(mod.filename) },
        { "side", toStd(ModPlatform::sideName(mod.side)) },
        { "x-dadidazarizer-loaders", std::move(loaders) },
        { "x-dadidazarizer-mc-versions", std::move(versions) },
        { "x-dadidazarizer-release-type", toStd(ModPlatform::versionTypeName(mod.releaseType)) },
        { "x-dadidazarizer-version-number", toStd(mod.versionNumber) },
        { "x-dadidazarizer-lock-update", mod.lockUpdate },
        { "x-dadidazarizer-dependencies", std::move(dependencies) },
        { "download",
          toml::table{ { "mode", toStd(mod.mode) },
                       { "url", toStd(mod.url.toString()) },
                       { "hash-format", toStd(mod.hashFormat) },
                       { "hash", toStd(mod.hash) } } },
        { "update", std::move(update) },
    };
    std::ostringstream out;
    out << root << '\n';
    const std::string text = out.str();
    // Copies the bytes, which is needed because text ends with this function. The explicit length
    // keeps the result whole even if it held a null byte.
    return QByteArray(text.data(), qsizetype(text.size()));
}

bool hasProviderIds(const Mod& mod)
{
    // CurseForge ids must convert to nonzero integers, so "abc" and 0 both count as missing. For
    // other providers any text that is not empty will do.
    if (mod.provider == ModPlatform::ResourceProvider::CurseForge)
        return mod.projectId.toInt() != 0 && mod.fileId.toInt() != 0;
    return !mod.projectId.toString().isEmpty() && !mod.fileId.toString().isEmpty();
}

// Whether two existing paths are the same file (a case-insensitive file system
// gives one file two spellings).
bool sameFile(const QString& a, const QString& b)
{
    struct stat first {};
    struct stat second {};
    // A path that cannot be looked at counts as a different file. Links are followed, so a link
    // and the file it points to compare as the same.
    if (::stat(QFile::encodeName(a).constData(), &first) != 0 || ::stat(QFile::encodeName(b).constData(), &second) != 0)
        return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace

QString indexFileName(const QString& slug)
{
    // Leaves a name that already has the suffix alone, so a slug may be a bare name or a whole
    // file name: "sodium" and "sodium.pw.toml" both give "sodium.pw.toml". readAllModMetadata
    // relies on this.
    if (slug.endsWith(QLatin1String(indexSuffix)))
        return slug;
    return slug + QLatin1String(indexSuffix);
}

bool isSafeSlug(const QString& slug)
{
    if (slug.isEmpty() || slug == QLatin1String(".") || slug == QLatin1String(".."))
        return false;
    // Without separators a slug stays a single path component, so "../x" is refused while "a..b"
    // passes. Control characters, which include newline and the null character, are refused as
    // well.
    return std::none_of(slug.cbegin(), slug.cend(), [](QChar c) {
        return c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control;
    });
}

QString resolveIndexFileName(const QDir& indexDir, const QString& fileName, bool mustMatch)
{
    // The exact name is tried first, which avoids listing the folder in the usual case and prefers
    // it over another spelling that may lie beside it.
    if (QFileInfo::exists(pathIn(indexDir, fileName)))
        return fileName;
    // The listing is unsorted, so if several spellings differ from the wanted name by case alone,
    // whichever the folder yields first is taken.
    for (const QString& candidate : plainFiles(indexDir)) {
        if (candidate.compare(fileName, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    // Without mustMatch a miss gives back the wanted name, which suits a file about to be created.
    // With it the miss is logged and an empty name returned.
    if (!mustMatch)
        return fileName;
    qCritical() << "Could not find a match for a valid metadata file!";
    qCritical() << "File:" << fileName;
    return {};
}

bool gameVersionLess(const QString& a, const QString& b)
{
    const int order = Version(a).compare(Version(b));
    if (order != 0)
        return order < 0;
    // Falls back to the text when Version finds two names equal, so that different spellings still
    // have a fixed order in the sorted list.
    return a < b;
}

Mod buildModMetadata(const QDir&, const ModPlatform::IndexedPack& pack, const ModPlatform::IndexedVersion& version)
{
    const bool flame = pack.provider == ModPlatform::ResourceProvider::CurseForge;
    Mod mod;
    mod.slug = pack.slug;
    mod.name = pack.name;
    mod.filename = version.fileName;
    mod.mode = flame ? QStringLiteral("metadata:curseforge") : QStringLiteral("url");
    // CurseForge records get no address, just the mode that marks them as such; the ids set below
    // are what identifies the file.
    if (!flame)
        mod.url = QUrl(version.downloadUrl);
    mod.hashFormat = version.hashType;
    mod.hash = version.hash;
    mod.provider = pack.provider;
    mod.fileId = version.fileId;
    mod.projectId = pack.projectId;
    // The version's own side takes precedence, and the project's side fills in when the version
    // states none.
    mod.side = version.side != ModPlatform::Side::None ? version.side : pack.side;
    mod.loaders = version.loaders;
    mod.mcVersions = sortedVersions(version.gameVersions);
    mod.releaseType = version.versionType;
    mod.versionNumber = version.versionNumber.isEmpty() ? version.version : version.versionNumber;
    mod.dependencies = version.dependencies;
    // A newly built record starts unlocked. The folder argument is not used, so a lock in a record
    // already on disk is not carried over here.
    mod.lockUpdate = false;
    return mod;
}

Mod readModMetadata(const QDir& indexDir, const QString& slug)
{
    // Checked before any path is built from the name. The default Mod returned here is also the
    // answer for a missing, oversized or unparsable file.
    if (!isSafeSlug(slug)) {
        qWarning() << "Refusing to read metadata under the name" << slug;
        return {};
    }
    const QString name = indexFileName(slug);
    const QString resolved = resolveIndexFileName(indexDir, name, true);
    if (resolved.isEmpty())
        return {};

    QFile file(pathIn(indexDir, resolved));
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) {
        // Read no more than the bound, whatever the size said (a file may grow).
        bytes = file.size() > maxRecordSize ? QByteArray() : file.read(maxRecordSize + 1);
        // The second test catches a file that grew after its size was taken: reading one byte past
        // the bound is enough to tell. A file of exactly maxRecordSize is still accepted.
        if (file.size() > maxRecordSize || bytes.size() > maxRecordSize) {
            qWarning().noquote() << QStringLiteral("Not reading metadata file %1: it is larger than %2 MiB.")
                                        .arg(name)
                                        .arg(maxRecordSize / (1024 * 1024));
            return {};
        }
    }
    // Covers both a failed open, where bytes stayed empty, and an error during the read, whose
    // partial bytes must not reach the parser.
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        qWarning().noquote() << QStringLiteral("Could not open file %1!").arg(name);
        qWarning() << "Reason:" << file.errorString();
        return {};
    }
    toml::table root;
    try {
        // The view points into bytes without copying, so bytes has to stay unchanged until the
        // parse returns. Malformed TOML arrives as an exception and is turned into a default Mod
        // like the other failures.
        root = toml::parse(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    } catch (const toml::parse_error& error) {
        qWarning().noquote() << QStringLiteral("Could not open file %1!").arg(name);
        qWarning() << "Reason:" << QString::fromUtf8(error.description().data(), qsizetype(error.description().size()));
        return {};
    }
    return parseRecord(root, slug).value_or(Mod());
}

QStringList indexFolderFiles(const QDir& indexDir)
{
    return plainFiles(indexDir);
}

bool writeModMetadata(const QDir& indexDir, const Mod& mod)
{
    // An unsafe slug is handed on with an empty name, so the other overload logs and refuses it
    // before a path is made from it.
    if (!isSafeSlug(mod.slug))
        return writeModMetadata(indexDir, mod, QString());
    return writeModMetadata(indexDir, mod, resolveIndexFileName(indexDir, indexFileName(mod.slug), false));
}

// Takes the existing file's name from the caller, which saves the folder lookup when it is already
// known, for instance from indexFolderFiles. The checks run before anything on disk is touched.
bool writeModMetadata(const QDir& indexDir, const Mod& mod, const QString& resolvedName)
{
    if (!mod.isValid()) {
        qCritical() << "Tried to update metadata of an invalid mod!";
        return false;
    }
    if (!isSafeSlug(mod.slug)) {
        qCritical() << "Refusing to write metadata under the name" << mod.slug;
        return false;
    }
    const QString name = indexFileName(mod.slug);
    if (!hasProviderIds(mod)) {
        qCritical().noquote() << QStringLiteral("Did not write file %1 because missing information!").arg(name);
        return false;
    }
    const QString target = pathIn(indexDir, name);
    // Another case of the same name only; anything else is the record's own file.
    const QString resolved = resolvedName != name && resolvedName.compare(name, Qt::CaseInsensitive) == 0 &&
                                     !pathIn(indexDir, resolvedName).isEmpty()
                                 ? resolvedName
                                 : name;
    // The new file replaces the old one in a single rename, so readers and a
    // crash see the old record or the new one, never a part of either. The
    // writer's one look at the target also tells whether it is there.
    auto file = std::make_unique<Net::DownloadSaveFile>(target);
    // A file over the bound was never read: it is left for the user to look at.
    QStringList existingPaths;
    if (file->targetExisted())
        existingPaths << target;
    // For a mod "sodium" stored as "Sodium.pw.toml", target is the lower-case path and this adds
    // the stored one. Both need the size check, since the commit replaces the first and the
    // clean-up further down removes the second.
    if (resolved != name)
        existingPaths << pathIn(indexDir, resolved);
    for (const QString& existing : std::as_const(existingPaths)) {
        if (const QFileInfo info(existing); info.exists() && info.size() > maxRecordSize) {
            qCritical().noquote() << QStringLiteral("Not replacing metadata file %1: it is larger than %2 MiB.")
                                         .arg(info.fileName())
                                         .arg(maxRecordSize / (1024 * 1024));
            return false;
        }
    }

    const QByteArray content = printRecord(mod);
    // The folder is usually there (a pack writes thousands of records into
    // one), so it is only made when the file cannot be.
    if (!file->openTemporary()) {
        FS::ensureFilePathExists(target);
        file = std::make_unique<Net::DownloadSaveFile>(target);
        // The result is not looked at here, because isOpen() just below catches a second failure.
        file->openTemporary();
    }
    // The order matters: commit() is reached only after the whole content has been written, so a
    // short write, as on a full disk, does not replace the old record.
    if (!file->isOpen() || file->write(content) != content.size() || !file->commit()) {
        qCritical() << "Could not open file" << name << "error:" << file->errorString();
        return false;
    }
    if (resolved != name) {
        const QString oldPath = pathIn(indexDir, resolved);
        // Runs after the commit, so a failed write leaves the old spelling in place. On a
        // case-insensitive file system the old path names the file just written, and without
        // sameFile the new record would be deleted.
        if (QFileInfo::exists(oldPath) && !sameFile(oldPath, target) && !QFile::remove(oldPath))
            qWarning() << "Failed to remove the old metadata file" << resolved;
    }
    // A leftover old spelling is just a warning, since the new record is in place by then.
    return true;
}

Mod findModMetadataByProjectId(const QDir& indexDir, const QVariant& projectId)
{
    // The search is left to RecordCache, so no record is read or parsed by this function itself.
    return RecordCache::get()->findByProjectId(indexDir, projectId);
}

QList<Mod> readAllModMetadata(const QDir& indexDir)
{
    QList<Mod> result;
    const QStringList names = plainFiles(indexDir);
    // Uses the same listing as the loop below, so the folder is read once. A file that disappears
    // in between reads as a default Mod and is dropped by the isValid() test.
    removeStaleTemporaryFiles(indexDir, names);
    for (const QString& fileName : names) {
        if (!fileName.endsWith(QLatin1String(indexSuffix)))
            continue;
        // Passes the whole file name as the slug, so each resulting mod's slug ends in ".pw.toml".
        // The exact name is then found at once, and writing or removing by that slug reaches the
        // same file.
        Mod mod = readModMetadata(indexDir, fileName);
        if (mod.isValid())
            result.append(std::move(mod));
    }
    return result;
}

int removeStaleTemporaryFiles(const QDir& indexDir)
{
    // Asks for hidden entries too, which plainFiles leaves out, so this form can reach leftovers
    // whose names start with a dot.
    return removeStaleTemporaryFiles(indexDir, indexDir.entryList(QDir::Files | QDir::Hidden | QDir::System));
}

int removeStaleTemporaryFiles(const QDir& indexDir, const QStringList& names)
{
    // The test limits the clean-up to targets with the record suffix, so temporary files that
    // belong to other files in the folder are not claimed.
    return FS::removeStaleTempFilesIn(indexDir.absolutePath(), names, [](const QString& target) {
        return target.endsWith(QLatin1String(indexSuffix));
    });
}

void removeModMetadata(const QDir& indexDir, const QString& slug)
{
    if (!isSafeSlug(slug)) {
        qWarning() << "Refusing to remove metadata under the name" << slug;
        return;
    }
    // With mustMatch off, a miss gives back the plain name, and the existence test below reports
    // it as a single warning instead of the lookup's critical messages.
    const QString resolved = resolveIndexFileName(indexDir, indexFileName(slug), false);
    const QString path = pathIn(indexDir, resolved);
    if (!QFileInfo::exists(path)) {
        qWarning().noquote() << QStringLiteral("Tried to delete non-existent mod metadata for %1!").arg(slug);
        return;
    }
    // The caller gets no result, so a failed removal shows up in the log alone and the record
    // stays on disk.
    if (!QFile::remove(path))
        qWarning().noquote() << QStringLiteral("Failed to remove metadata for mod %1!").arg(slug);
}

}  // namespace Packwiz::V1
