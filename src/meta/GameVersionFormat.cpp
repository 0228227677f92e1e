/*
 * Translates the game's version JSON to a VersionFile and back. Reading starts in
 * gameVersionFileFromJson, which fills the top-level properties first and then turns the entries
 * of "libraries" into Library objects. The first structural error ends the read and travels up as
 * text in std::expected, while milder findings are recorded as problems on the file and reading
 * goes on. Writing follows the same split and leaves out values that are unset, so that a later
 * read sees the key as absent again.
 */
#include "meta/GameVersionFormat.h"

#include "buildconfig/BuildConfig.h"
#include "core/Json.h"
#include "meta/Rule.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonArray>

namespace {

// Newest version file format this launcher understands.
constexpr int kSupportedLauncherVersion = 18;

const QString kValue = QStringLiteral("Value");

// Reads the four values into locals and assigns them at the end, so out is unchanged when one of
// them fails. Taking the base type by reference lets the same code fill a plain download and an
// asset index. "path" may be missing; "sha1", "url" and "size" may not.
std::expected<void, QString> fillDownloadInfo(const QJsonObject& obj, MojangDownloadInfo& out)
{
    auto path = readOptionalString(obj, QStringLiteral("path"));
    if (!path)
        return std::unexpected(path.error());
    auto sha1 = requireKey<QString>(obj, QStringLiteral("sha1"));
    if (!sha1)
        return std::unexpected(sha1.error());
    auto url = requireKey<QString>(obj, QStringLiteral("url"));
    if (!url)
        return std::unexpected(url.error());
    auto size = requireKey<int>(obj, QStringLiteral("size"));
    if (!size)
        return std::unexpected(size.error());
    out.path = *path;
    out.sha1 = *sha1;
    out.url = *url;
    out.size = *size;
    return {};
}

} // namespace

// An absent key is a success with a null string, not an error. Callers rely on that null to tell
// absence, as the isNull() tests on the assets name and on a download's path do.
std::expected<QString, QString> readOptionalString(const QJsonObject& in, const QString& key)
{
    if (!in.contains(key))
        return QString();
    return requireString(in.value(key), kValue);
}

std::expected<MojangDownloadInfo::Ptr, QString> downloadInfoFromJson(const QJsonObject& obj)
{
    auto info = MojangDownloadInfo::Ptr::create();
    if (auto filled = fillDownloadInfo(obj, *info); !filled)
        return std::unexpected(filled.error());
    return info;
}

QJsonObject downloadInfoToJson(const MojangDownloadInfo::Ptr& info)
{
    QJsonObject out;
    // The path is optional on reading, so a null one is left out here instead of being written as
    // an empty string. The other three keys are required by fillDownloadInfo and are therefore
    // written unconditionally. The info pointer must not be null.
    if (!info->path.isNull())
        out.insert(u"path", info->path);
    out.insert(u"sha1", info->sha1);
    out.insert(u"size", info->size);
    out.insert(u"url", info->url);
    return out;
}

std::expected<void, QString> readVersionProperties(const QJsonObject& in, VersionFile* out)
{
    // Pairs each key with the member it fills, so one loop handles all the optional texts. A new
    // plain text key needs a row here and a matching line in writeVersionProperties.
    const std::pair<const char*, QString VersionFile::*> texts[] = {
        {"id", &VersionFile::minecraftVersion},
        {"mainClass", &VersionFile::mainClass},
        {"minecraftArguments", &VersionFile::minecraftArguments},
        {"type", &VersionFile::type},
        {"assets", &VersionFile::assets},
    };
    for (const auto& [key, field] : texts) {
        auto value = readOptionalString(in, QString::fromLatin1(key));
        if (!value)
            return std::unexpected(value.error());
        // The assignment also happens for an absent key, which resets the field to null. Values
        // that out held before the call do not survive.
        out->*field = *value;
    }

    if (in.contains(u"assetIndex")) {
        auto object = requireKey<QJsonObject>(in, QStringLiteral("assetIndex"));
        if (!object)
            return std::unexpected(object.error());
        auto index = MojangAssetIndexInfo::Ptr::create();
        // Marks an index that came with full download data. writeVersionProperties writes back an
        // index with this flag and omits one without it.
        index->known = true;
        if (auto filled = fillDownloadInfo(*object, *index); !filled)
            return std::unexpected(filled.error());
        auto totalSize = requireKey<int>(*object, QStringLiteral("totalSize"));
        if (!totalSize)
            return std::unexpected(totalSize.error());
        auto id = requireKey<QString>(*object, QStringLiteral("id"));
        if (!id)
            return std::unexpected(id.error());
        index->totalSize = *totalSize;
        index->id = *id;
        out->assetIndex = index;
    } else if (!out->assets.isNull()) {
        // With a name in "assets" but no "assetIndex" object, the index is built from the name
        // alone. "legacy" gets its own fixed address; another name such as "1.7.10" gets the old
        // base address followed by "1.7.10.json". Hash and sizes are not set here, hence known is
        // false. This branch reads out->assets, so it has to come after the loop over the texts.
        auto index = MojangAssetIndexInfo::Ptr::create();
        index->id = out->assets;
        index->known = false;
        if (out->assets == u"legacy")
            index->url = QString::fromLatin1(kLegacyAssetIndexUrl);
        else
            index->url = QString::fromLatin1(kOldAssetIndexBaseUrl) + out->assets + QStringLiteral(".json");
        out->assetIndex = index;
    }

    // toString() gives a null string for a missing key and for a value of another type, so neither
    // case ends the read with an error here, unlike the checked keys around it.
    out->releaseTime = parseS3Time(in.value(u"releaseTime").toString());
    out->updateTime = parseS3Time(in.value(u"time").toString());

    if (in.contains(u"minimumLauncherVersion")) {
        auto value = requireInteger(in.value(u"minimumLauncherVersion"), kValue);
        if (!value)
            return std::unexpected(value.error());
        out->minimumLauncherVersion = *value;
        // A newer format is kept and loaded all the same; it just earns a warning. With a limit of
        // 18, the value 18 passes silently and 21 is reported.
        if (*value > kSupportedLauncherVersion) {
            // arg() replaces the lowest-numbered marker left, so the calls follow the order %1,
            // %2, %3 even though the text mentions %3 before %2. Translations may move the markers
            // freely, but the order of the calls must stay.
            out->addProblem(ProblemSeverity::Warning,
                            QCoreApplication::translate("VersionFile",
                                                        "The 'minimumLauncherVersion' value of this version (%1) is "
                                                        "higher than supported by %3 (%2). It might not work properly!")
                                .arg(*value)
                                .arg(kSupportedLauncherVersion)
                                .arg(BuildConfig.displayName));
        }
    }

    if (in.contains(u"compatibleJavaMajors")) {
        auto array = requireArray(in.value(u"compatibleJavaMajors"), kValue);
        if (!array)
            return std::unexpected(array.error());
        // Majors are appended in file order without removing duplicates, and entries already in
        // out are kept. An element that is not an integer fails the whole read, with the earlier
        // elements already appended.
        for (const QJsonValue& element : *array) {
            auto major = requireInteger(element, kValue);
            if (!major)
                return std::unexpected(major.error());
            out->compatibleJavaMajors.append(*major);
        }
    }

    if (in.contains(u"compatibleJavaName")) {
        auto name = requireString(in.value(u"compatibleJavaName"), kValue);
        if (!name)
            return std::unexpected(name.error());
        out->compatibleJavaName = *name;
    }

    if (in.contains(u"downloads")) {
        auto downloads = requireKey<QJsonObject>(in, QStringLiteral("downloads"));
        if (!downloads)
            return std::unexpected(downloads.error());
        // The keys are not checked against a known set: each one is stored as it stands, which
        // lets writeVersionProperties restore it under the same name. One malformed entry fails
        // the whole read.
        for (auto it = downloads->constBegin(); it != downloads->constEnd(); ++it) {
            auto object = requireObject(it.value(), kValue);
            if (!object)
                return std::unexpected(object.error());
            auto info = downloadInfoFromJson(*object);
            if (!info)
                return std::unexpected(info.error());
            out->downloads.insert(it.key(), *info);
        }
    }
    return {};
}

// Counterpart of readVersionProperties. It adds to the object it is given, so a caller can put
// further keys beside these, as gameVersionFileToJson does with "libraries".
void writeVersionProperties(const VersionFile* in, QJsonObject& out)
{
    writeStringIfNotEmpty(out, QStringLiteral("id"), in->minecraftVersion);
    writeStringIfNotEmpty(out, QStringLiteral("mainClass"), in->mainClass);
    writeStringIfNotEmpty(out, QStringLiteral("minecraftArguments"), in->minecraftArguments);
    writeStringIfNotEmpty(out, QStringLiteral("type"), in->type);
    if (!in->releaseTime.isNull())
        out.insert(u"releaseTime", formatS3Time(in->releaseTime));
    if (!in->updateTime.isNull())
        out.insert(u"time", formatS3Time(in->updateTime));
    // -1 stands for "not given"; writing it would turn an absent key into a real value on the next
    // read.
    if (in->minimumLauncherVersion != -1)
        out.insert(u"minimumLauncherVersion", in->minimumLauncherVersion);
    writeStringIfNotEmpty(out, QStringLiteral("assets"), in->assets);
    // An index that was derived from the assets name is skipped. The "assets" text written just
    // above is enough for readVersionProperties to build the same index again, whereas writing the
    // object would make it look like one with real hash and size data.
    if (in->assetIndex && in->assetIndex->known) {
        QJsonObject index;
        if (!in->assetIndex->path.isNull())
            index.insert(u"path", in->assetIndex->path);
        index.insert(u"sha1", in->assetIndex->sha1);
        index.insert(u"size", in->assetIndex->size);
        index.insert(u"url", in->assetIndex->url);
        index.insert(u"totalSize", in->assetIndex->totalSize);
        index.insert(u"id", in->assetIndex->id);
        out.insert(u"assetIndex", index);
    }
    if (!in->downloads.isEmpty()) {
        QJsonObject downloads;
        // downloadInfoToJson dereferences its argument, so the map must hold no null entries.
        for (auto it = in->downloads.constBegin(); it != in->downloads.constEnd(); ++it)
            downloads.insert(it.key(), downloadInfoToJson(it.value()));
        out.insert(u"downloads", downloads);
    }
    if (!in->compatibleJavaMajors.isEmpty()) {
        QJsonArray majors;
        for (qint32 major : in->compatibleJavaMajors)
            majors.append(major);
        out.insert(u"compatibleJavaMajors", majors);
    }
    writeStringIfNotEmpty(out, QStringLiteral("compatibleJavaName"), in->compatibleJavaName);
}

// Builds one library and sorts failures into two groups. A missing name or a wrongly typed section
// returns an error and no library; a name that cannot be parsed is added to problems, and the
// library is still returned.
std::expected<Library::Ptr, QString> libraryFromJson(ProblemContainer& problems, const QJsonObject& libObj,
                                                     const QString& filename)
{
    if (!libObj.contains(u"name"))
        return std::unexpected(filename + QStringLiteral(" contains a library that doesn't have a 'name' field"));

    // A name that is not a string becomes empty text here and is then judged by the validity check
    // below, like any other text.
    const QString nameText = libObj.value(u"name").toString();
    auto library = Library::Ptr::create(nameText);
    if (!library->name.valid) {
        // Recorded with severity Error but without leaving the function, so the remaining sections
        // are still read and the user can be told which library is at fault.
        problems.addProblem(ProblemSeverity::Error,
                            QCoreApplication::translate("VersionFile", "Library %1 name is broken and cannot be processed.")
                                .arg(nameText));
    }

    auto url = readOptionalString(libObj, QStringLiteral("url"));
    if (!url)
        return std::unexpected(url.error());
    library->repositoryUrl = *url;

    if (libObj.contains(u"extract")) {
        // Set as soon as the key exists, so an empty exclude list can be told from a library that
        // has no "extract" section.
        library->hasExcludes = true;
        auto extract = requireObject(libObj.value(u"extract"), kValue);
        if (!extract)
            return std::unexpected(extract.error());
        auto excludes = requireArray(extract->value(u"exclude"), kValue);
        if (!excludes)
            return std::unexpected(excludes.error());
        for (const QJsonValue& element : *excludes) {
            auto exclude = requireString(element, kValue);
            if (!exclude)
                return std::unexpected(exclude.error());
            library->extractExcludes.append(*exclude);
        }
    }

    if (libObj.contains(u"natives")) {
        auto natives = requireObject(libObj.value(u"natives"), kValue);
        if (!natives)
            return std::unexpected(natives.error());
        for (auto it = natives->constBegin(); it != natives->constEnd(); ++it) {
            // This is more lenient than the other sections: a value that is not a string costs
            // that one entry, not the library. For { "linux": "natives-linux", "osx": 5 } the
            // linux classifier is kept and osx is dropped with a log line.
            if (!it.value().isString()) {
                qWarning() << filename << "contains an invalid native (skipping)";
                continue;
            }
            library->nativeClassifiers.insert(it.key(), it.value().toString());
        }
    }

    if (libObj.contains(u"rules")) {
        // Like hasExcludes, this records that the key was there, which an empty rules list alone
        // could not show.
        library->hasRules = true;
        auto rules = requireArray(libObj.value(u"rules"), kValue);
        if (!rules)
            return std::unexpected(rules.error());
        for (const QJsonValue& element : *rules) {
            auto rule = requireObject(element, kValue);
            if (!rule)
                return std::unexpected(rule.error());
            // Rules keep the order of the array, and libraryToJson writes them back in that order.
            library->rules.append(ruleFromJson(*rule));
        }
    }

    if (libObj.contains(u"downloads")) {
        auto downloads = requireObject(libObj.value(u"downloads"), kValue);
        if (!downloads)
            return std::unexpected(downloads.error());
        // Created even when the section names neither an artifact nor classifiers. A non-null
        // mojangDownloads therefore means that "downloads" was present, not that there is an
        // artifact; code using it must test the artifact separately.
        auto info = MojangLibraryDownloadInfo::Ptr::create();
        if (downloads->contains(u"artifact")) {
            auto artifact = requireKey<QJsonObject>(*downloads, QStringLiteral("artifact"));
            if (!artifact)
                return std::unexpected(artifact.error());
            auto artifactInfo = downloadInfoFromJson(*artifact);
            if (!artifactInfo)
                return std::unexpected(artifactInfo.error());
            info->artifact = *artifactInfo;
        }
        if (downloads->contains(u"classifiers")) {
            auto classifiers = requireKey<QJsonObject>(*downloads, QStringLiteral("classifiers"));
            if (!classifiers)
                return std::unexpected(classifiers.error());
            for (auto it = classifiers->constBegin(); it != classifiers->constEnd(); ++it) {
                auto object = requireObject(it.value(), kValue);
                if (!object)
                    return std::unexpected(object.error());
                auto classifierInfo = downloadInfoFromJson(*object);
                if (!classifierInfo)
                    return std::unexpected(classifierInfo.error());
                // Keyed by the classifier name from the file, which is also the key libraryToJson
                // writes.
                info->classifiers.insert(it.key(), *classifierInfo);
            }
        }
        library->mojangDownloads = info;
    }
    return library;
}

// Counterpart of libraryFromJson. Optional sections are written when they have content, and the
// name is rebuilt from the parsed coordinate instead of being copied from the text that was read.
QJsonObject libraryToJson(const Library* library)
{
    QJsonObject out;
    out.insert(u"name", library->name.serialize());
    writeStringIfNotEmpty(out, QStringLiteral("url"), library->repositoryUrl);
    if (!library->nativeClassifiers.isEmpty()) {
        QJsonObject natives;
        for (auto it = library->nativeClassifiers.constBegin(); it != library->nativeClassifiers.constEnd(); ++it)
            natives.insert(it.key(), it.value());
        out.insert(u"natives", natives);
        if (!library->extractExcludes.isEmpty()) {
            QJsonObject extract;
            extract.insert(u"exclude", QJsonArray::fromStringList(library->extractExcludes));
            out.insert(u"extract", extract);
        }
    }
    if (!library->rules.isEmpty()) {
        QJsonArray rules;
        for (const Rule& rule : library->rules)
            rules.append(ruleToJson(rule));
        out.insert(u"rules", rules);
    }
    if (library->mojangDownloads) {
        QJsonObject downloads;
        // The artifact is null for a library that lists just classifiers, and downloadInfoToJson
        // would dereference that null.
        if (library->mojangDownloads->artifact)
            downloads.insert(u"artifact", downloadInfoToJson(library->mojangDownloads->artifact));
        if (!library->mojangDownloads->classifiers.isEmpty()) {
            QJsonObject classifiers;
            const auto& map = library->mojangDownloads->classifiers;
            for (auto it = map.constBegin(); it != map.constEnd(); ++it)
                classifiers.insert(it.key(), downloadInfoToJson(it.value()));
            downloads.insert(u"classifiers", classifiers);
        }
        out.insert(u"downloads", downloads);
    }
    return out;
}

std::expected<VersionFile::Ptr, QString> gameVersionFileFromJson(const QJsonDocument& doc, const QString& filename)
{
    // A null document is what QJsonDocument::fromJson returns for text it cannot parse, so broken
    // JSON ends here, while a valid top-level array such as [1, 2] reaches the next check and gets
    // the other message.
    if (doc.isEmpty() || doc.isNull())
        return std::unexpected(filename + QStringLiteral(" is empty or null"));
    if (!doc.isObject())
        return std::unexpected(filename + QStringLiteral(" is not an object"));
    const QJsonObject root = doc.object();

    auto file = VersionFile::Ptr::create();
    if (auto read = readVersionProperties(root, file.get()); !read)
        return std::unexpected(read.error());
    // Name and uid are fixed because this format describes the game itself and is not asked for
    // them. The version is a copy of "id", so this must follow readVersionProperties: an id of
    // "1.20.1" gives the version "1.20.1".
    file->name = QStringLiteral("Minecraft");
    file->uid = QStringLiteral("net.minecraft");
    file->version = file->minecraftVersion;

    if (root.contains(u"libraries")) {
        auto libraries = requireArray(root.value(u"libraries"), kValue);
        if (!libraries)
            return std::unexpected(libraries.error());
        for (const QJsonValue& element : *libraries) {
            auto object = requireObject(element, kValue);
            if (!object)
                return std::unexpected(object.error());
            // The file is passed as the problem container, so a broken library name ends up among
            // the problems of the file being built. A returned error, by contrast, discards the
            // file along with the libraries read so far.
            auto library = libraryFromJson(*file, *object, filename);
            if (!library)
                return std::unexpected(library.error());
            file->libraries.append(*library);
        }
    }
    return file;
}

// Name, uid and version are not written, since gameVersionFileFromJson sets them again by itself.
// The file pointer must not be null.
QJsonDocument gameVersionFileToJson(const VersionFile::Ptr& file)
{
    QJsonObject root;
    writeVersionProperties(file.get(), root);
    if (!file->libraries.isEmpty()) {
        QJsonArray libraries;
        for (const auto& library : file->libraries)
            libraries.append(libraryToJson(library.get()));
        root.insert(u"libraries", libraries);
    }
    return QJsonDocument(root);
}
