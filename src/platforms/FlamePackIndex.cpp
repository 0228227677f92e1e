/*
 * Turns CurseForge mod and file objects into ModPlatform records along two paths. The tree path
 * takes parsed JSON objects and reports the first error as text; the fast path, readFileListPage
 * with readVersionFast, walks the reply's bytes with a PlatformJson::Cursor and gives up without a
 * reason. Both share the number mappings, the choice of hash, the file name cleaning and the
 * meaning of game version entries. A field's rules are still spelled out once per path, so a
 * change to one reader has to be made in the other, or the same file would read differently.
 */
#include "platforms/FlamePackIndex.h"

#include "core/FileSystem.h"
#include "core/Json.h"
#include "platforms/JsonCursor.h"
#include "platforms/JsonRead.h"

#include <array>
#include <utility>
#include <vector>

namespace Flame {

using PlatformJson::need;

namespace {

// The count in the type has to match the rows. A spare slot would be filled with id 0, and that
// would match the 0 readIndexedPack puts in for a missing classId.
constexpr std::array<std::pair<int, ModPlatform::ResourceType>, 6> classIds{ {
    { 6, ModPlatform::ResourceType::Mod },
    { 12, ModPlatform::ResourceType::ResourcePack },
    { 17, ModPlatform::ResourceType::World },
    { 6552, ModPlatform::ResourceType::ShaderPack },
    { 4471, ModPlatform::ResourceType::Modpack },
    { 6945, ModPlatform::ResourceType::DataPack },
} };

// An unlisted number such as 4 becomes Unknown instead of an error, so one odd file does not cost
// the whole list.
ModPlatform::IndexedVersionType releaseType(int value)
{
    switch (value) {
        case 1:
            return ModPlatform::IndexedVersionType::Release;
        case 2:
            return ModPlatform::IndexedVersionType::Beta;
        case 3:
            return ModPlatform::IndexedVersionType::Alpha;
        default:
            return ModPlatform::IndexedVersionType::Unknown;
    }
}

// An unlisted relation such as 7 keeps the dependency and marks it Unknown.
ModPlatform::DependencyType relationType(int value)
{
    switch (value) {
        case 1:
            return ModPlatform::DependencyType::Embedded;
        case 2:
            return ModPlatform::DependencyType::Optional;
        case 3:
            return ModPlatform::DependencyType::Required;
        case 4:
            return ModPlatform::DependencyType::Tool;
        case 5:
            return ModPlatform::DependencyType::Incompatible;
        case 6:
            return ModPlatform::DependencyType::Include;
        default:
            return ModPlatform::DependencyType::Unknown;
    }
}

// What a game version entry without a dot says: a loader, a side, or nothing.
struct EntryMeaning {
    // Zero stands for no loader. meaningOf sets at most one of the two fields, and apply counts on
    // that when it returns right after adding a loader.
    ModPlatform::ModLoaderType loader = ModPlatform::ModLoaderType(0);
    ModPlatform::Side side = ModPlatform::Side::None;
};

EntryMeaning meaningOf(const QString& entry)
{
    const QString word = entry.toLower();
    if (const auto loader = ModPlatform::fileLoaderFromName(word))
        return { loader, ModPlatform::Side::None };
    // Tested before sideFromName is asked, so that no word but these two can set a side here.
    if (word != QLatin1String("client") && word != QLatin1String("server"))
        return {};
    return { ModPlatform::ModLoaderType(0), ModPlatform::sideFromName(word) };
}

// Merges one entry into the version. Loaders add up as flags, so a file may list several.
void apply(ModPlatform::IndexedVersion& version, const EntryMeaning& meaning)
{
    if (meaning.loader) {
        version.loaders |= meaning.loader;
        return;
    }
    if (meaning.side == ModPlatform::Side::None)
        return;
    // Two different sides make Both, and Both then stays: client, server, client goes from None to
    // Client, to Both, and remains Both.
    if (version.side == ModPlatform::Side::None)
        version.side = meaning.side;
    else if (version.side != meaning.side)
        version.side = ModPlatform::Side::Both;
}

// Game versions carry a dot; loader and side words are recognised; anything else is ignored.
void readGameVersionEntry(ModPlatform::IndexedVersion& version, const QString& entry)
{
    // A game version ("1.21.1"); no loader or side name holds a dot.
    if (entry.contains(QLatin1Char('.'))) {
        // Kept in reply order, and duplicates are not dropped.
        version.gameVersions.append(entry);
        return;
    }
    apply(version, meaningOf(entry));
}

// The few distinct game version entries of a file list, each read once: the
// versions share their texts.
class EntryCache {
public:
    // `raw` is the string value as written; false when it does not read.
    bool read(ModPlatform::IndexedVersion& version, std::string_view raw)
    {
        // Compared as written, quotes included, so a hit needs no decoding. The same text spelled
        // with an escape just gets an entry of its own.
        for (const Entry& known : m_entries) {
            if (known.raw == raw) {
                known.isVersion ? version.gameVersions.append(known.text) : apply(version, known.meaning);
                return true;
            }
        }
        QString entry;
        if (!PlatformJson::stringOrNull(raw, true, entry))
            return false;
        Entry entered{ raw, entry.contains(QLatin1Char('.')), entry, {} };
        if (!entered.isVersion)
            entered.meaning = meaningOf(entry);
        entered.isVersion ? version.gameVersions.append(entry) : apply(version, entered.meaning);
        // The cap bounds both memory and the linear search above. Past 32 distinct entries a new
        // one is still read and applied, but not remembered, so it is decoded again the next time.
        if (m_entries.size() < 32)
            m_entries.push_back(std::move(entered));
        return true;
    }

private:
    struct Entry {
        // Points into the reply's bytes, so the cache must not outlive the reply.
        std::string_view raw;
        bool isVersion;
        QString text;
        EntryMeaning meaning;
    };
    std::vector<Entry> m_entries;
};

// The hash algorithm readIndexedVersion takes from an entry's "algo".
QString hashAlgorithm(int algo)
{
    // Only 2 gives md5. Any other number gives sha1, including the 1 both readers put in when
    // "algo" is missing or no number.
    return algo == 2 ? QStringLiteral("md5") : QStringLiteral("sha1");
}

bool hashAccepted(const QString& algorithm)
{
    // Asked for once and kept, because this runs for the hashes of every file.
    static const QStringList accepted = ModPlatform::providerHashAlgorithms(ModPlatform::ResourceProvider::CurseForge);
    return accepted.contains(algorithm);
}

// Whether FS::removeInvalidFilenameChars keeps each ASCII character: judged
// once per character by that function itself.
bool keepsAscii(const QString& text)
{
    // Filled on the first call, one character at a time. The shortcut holds as long as the
    // cleaning function judges a character without regard to its neighbours, its position or the
    // length of the name.
    static const std::array<bool, 128> kept = [] {
        std::array<bool, 128> table{};
        for (char16_t c = 0; c < 128; ++c)
            table[c] = FS::removeInvalidFilenameChars(QString(QChar(c)), QLatin1Char('-')) == QString(QChar(c));
        return table;
    }();
    for (const QChar c : text) {
        // The range test has to come first, as it guards the table index. A name with a single
        // non-ASCII character takes the full cleaning.
        if (c.unicode() >= 128 || !kept[c.unicode()])
            return false;
    }
    return true;
}

// Both readers clean names through here, so a file gets the same name on either path.
QString validFileName(const QString& name)
{
    return keepsAscii(name) ? name : FS::removeInvalidFilenameChars(name, QLatin1Char('-'));
}

// readIndexedVersion over the bytes of one file object; false when the
// cursor stopped (on anything the tree reader might read otherwise). fileName
// gets the name as the reply gave it.
bool readVersionFast(PlatformJson::Cursor& cursor, ModPlatform::IndexedVersion& version, EntryCache& cache, QString& fileName)
{
    // The enumerators index the names below and the slots of members alike, so both lists must
    // keep the same order and length.
    enum { GameVersions, ModId, Id, FileDate, DisplayName, DownloadUrl, FileName, ReleaseType, Hashes, Dependencies };
    static constexpr std::array<std::string_view, 10> names{ "gameVersions", "modId",    "id",          "fileDate", "displayName",
                                                             "downloadUrl",  "fileName", "releaseType", "hashes",   "dependencies" };
    PlatformJson::Members<10> members;
    // Takes in the whole object and leaves the outer cursor behind it. The fields can then be read
    // in the order this function wants, whatever their order in the reply.
    if (!PlatformJson::readMembers(cursor, names, members))
        return false;
    // The same fields readIndexedVersion insists on. downloadUrl, hashes and dependencies may be
    // absent on both paths.
    for (const int required : { GameVersions, ModId, Id, FileDate, DisplayName, FileName, ReleaseType }) {
        if (!members.has(required))
            return false;
    }
    PlatformJson::Cursor entries = members.at(GameVersions);
    if (!entries.beginArray())
        return false;
    while (entries.nextElement()) {
        std::string_view raw;
        // A value that is no string reads as an empty entry, which is ignored.
        const bool isString = entries.peek() == '"';
        if (!entries.skipValue(raw) || (isString && !cache.read(version, raw)))
            return false;
    }
    // nextElement also returns false when the text is bad, so the end of the loop alone does not
    // prove that the array was closed.
    if (entries.failed())
        return false;

    int modId = 0;
    int fileId = 0;
    int release = 0;
    // readInt takes plain integers only: 12 passes, while 12.0 stops this reader and leaves the
    // reply to the tree path.
    if (!members.at(ModId).readInt(modId) || !members.at(Id).readInt(fileId) || !members.at(ReleaseType).readInt(release))
        return false;
    version.projectId = modId;
    version.fileId = fileId;
    version.versionType = releaseType(release);
    if (!members.at(FileDate).readString(version.date) || !members.at(DisplayName).readString(version.version) ||
        !members.at(FileName).readString(fileName))
        return false;
    version.fileName = validFileName(fileName);
    // Null or absent gives an empty URL and is no failure.
    if (!PlatformJson::stringOrNull(members.values[DownloadUrl], members.has(DownloadUrl), version.downloadUrl))
        return false;

    using PlatformJson::Step;
    static constexpr std::array<std::string_view, 2> hashNames{ "algo", "value" };
    // Step::Done ends the walk at the first accepted hash. An entry with another algorithm is
    // passed over before its value is looked at, so a missing value there does no harm.
    const bool hashesRead = PlatformJson::eachObject(members.values[Hashes], members.has(Hashes), hashNames, [&](const auto& hash) {
        int algo = 1;
        if (!PlatformJson::intOr(hash.values[0], hash.has(0), 1, algo))
            return Step::Stop;
        const QString algorithm = hashAlgorithm(algo);
        if (!hashAccepted(algorithm))
            return Step::Next;
        if (!hash.has(1) || !hash.at(1).readString(version.hash))
            return Step::Stop;
        version.hashType = algorithm;
        return Step::Done;
    });
    static constexpr std::array<std::string_view, 2> dependencyNames{ "modId", "relationType" };
    // An entry that lacks either number stops the read, where readIndexedVersion returns an error.
    // The API names no version for a dependency here, so that field stays empty.
    return hashesRead &&
           PlatformJson::eachObject(members.values[Dependencies], members.has(Dependencies), dependencyNames, [&](const auto& dependency) {
               int dependencyId = 0;
               int relation = 0;
               if (!dependency.has(0) || !dependency.has(1) || !dependency.at(0).readInt(dependencyId) ||
                   !dependency.at(1).readInt(relation))
                   return Step::Stop;
               version.dependencies.append({ dependencyId, relationType(relation), QString() });
               return Step::Next;
           });
}

// The numbers of a file list's "pagination" as FlameAPI reads them
// (QJsonValue::toInteger): zero for anything but a number.
bool readPagination(std::string_view raw, FileListPage& page)
{
    // The text comes from a successful skipValue and so has at least one character. A pagination
    // that is null or otherwise no object leaves the page's numbers at zero.
    if (raw.front() != '{')
        return true;
    static constexpr std::array<std::string_view, 3> names{ "index", "resultCount", "totalCount" };
    PlatformJson::Members<3> numbers;
    PlatformJson::Cursor cursor(raw);
    if (!PlatformJson::readMembers(cursor, names, numbers))
        return false;
    // Read as 32-bit although the page holds 64-bit numbers: a totalCount of 3000000000 makes this
    // return false, and the whole reply goes back to the caller for the tree reader.
    int values[3] = {};
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!PlatformJson::intOr(numbers.values[i], numbers.has(i), 0, values[i]))
            return false;
    }
    page.index = values[0];
    page.resultCount = values[1];
    page.totalCount = values[2];
    return true;
}

}  // namespace

// 4471 gives Modpack. An id without a row, such as 0 for a missing classId, gives Unknown.
ModPlatform::ResourceType resourceTypeFromClassId(int classId)
{
    for (const auto& [id, type] : classIds) {
        if (id == classId)
            return type;
    }
    return ModPlatform::ResourceType::Unknown;
}

// Fills the pack as it reads, so an error leaves it half changed: without a slug, the id, provider
// and name are already set. Required are id, name, slug and, for each listed author, a name and a
// url; the other fields fall back to empty values.
std::expected<void, QString> readIndexedPack(ModPlatform::IndexedPack& pack, const QJsonObject& object)
{
    auto id = need<int>(object, QLatin1StringView("id"));
    if (!id)
        return std::unexpected(id.error());
    pack.projectId = *id;
    pack.provider = ModPlatform::ResourceProvider::CurseForge;

    auto name = need<QString>(object, QLatin1StringView("name"));
    if (!name)
        return std::unexpected(name.error());
    pack.name = *name;
    auto slug = need<QString>(object, QLatin1StringView("slug"));
    if (!slug)
        return std::unexpected(slug.error());
    pack.slug = *slug;

    // A missing or null "links" becomes an empty object, from which the lookups here and below get
    // empty strings.
    const QJsonObject links = object.value(QLatin1String("links")).toObject();
    pack.websiteUrl = links.value(QLatin1String("websiteUrl")).toString();
    pack.description = object.value(QLatin1String("summary")).toString();

    const QJsonObject logo = object.value(QLatin1String("logo")).toObject();
    pack.logoName = logo.value(QLatin1String("title")).toString();
    pack.logoUrl = logo.value(QLatin1String("thumbnailUrl")).toString();
    if (pack.logoUrl.isEmpty())
        pack.logoUrl = logo.value(QLatin1String("url")).toString();

    const QJsonArray authors = object.value(QLatin1String("authors")).toArray();
    // The pack's authors are replaced only when the reply names some; an empty or missing list
    // keeps the ones it had.
    if (!authors.isEmpty()) {
        pack.authors.clear();
        for (const QJsonValue& entry : authors) {
            auto author = requireObject(entry, QStringLiteral("Value"));
            if (!author)
                return std::unexpected(author.error());
            auto authorName = need<QString>(*author, QLatin1StringView("name"));
            if (!authorName)
                return std::unexpected(authorName.error());
            auto authorUrl = need<QString>(*author, QLatin1StringView("url"));
            if (!authorUrl)
                return std::unexpected(authorUrl.error());
            pack.authors.append({ *authorName, *authorUrl });
        }
    }

    pack.resourceType = resourceTypeFromClassId(object.value(QLatin1String("classId")).toInt(0));

    pack.extraDataLoaded = false;
    pack.extraData.issuesUrl = ModPlatform::withoutOneTrailingSlash(links.value(QLatin1String("issuesUrl")).toString());
    pack.extraData.sourceUrl = ModPlatform::withoutOneTrailingSlash(links.value(QLatin1String("sourceUrl")).toString());
    pack.extraData.wikiUrl = ModPlatform::withoutOneTrailingSlash(links.value(QLatin1String("wikiUrl")).toString());
    // The body is not read here. The flag therefore goes up only when the pack already carried a
    // body from an earlier load; the links alone do not count as the extra data.
    if (!pack.extraData.body.isEmpty())
        pack.extraDataLoaded = true;
    return {};
}

// Reads the fields in a fixed order, which decides the error reported when several are bad. The
// version is a local, so a caller gets a complete one or just the error.
std::expected<ModPlatform::IndexedVersion, QString> readIndexedVersion(const QJsonObject& object)
{
    auto gameVersions = need<QJsonArray>(object, QLatin1StringView("gameVersions"));
    if (!gameVersions)
        return std::unexpected(gameVersions.error());
    ModPlatform::IndexedVersion version;
    // as_const keeps the loop from detaching the shared array. An entry that is no string reads as
    // empty text.
    for (const QJsonValue& entry : std::as_const(*gameVersions))
        readGameVersionEntry(version, entry.toString());

    auto modId = need<int>(object, QLatin1StringView("modId"));
    if (!modId)
        return std::unexpected(modId.error());
    auto fileId = need<int>(object, QLatin1StringView("id"));
    if (!fileId)
        return std::unexpected(fileId.error());
    version.projectId = *modId;
    version.fileId = *fileId;

    auto date = need<QString>(object, QLatin1StringView("fileDate"));
    if (!date)
        return std::unexpected(date.error());
    version.date = *date;
    auto displayName = need<QString>(object, QLatin1StringView("displayName"));
    if (!displayName)
        return std::unexpected(displayName.error());
    version.version = *displayName;

    // Null for files the platform blocks from third-party downloads.
    version.downloadUrl = object.value(QLatin1String("downloadUrl")).toString();

    auto fileName = need<QString>(object, QLatin1StringView("fileName"));
    if (!fileName)
        return std::unexpected(fileName.error());
    version.fileName = validFileName(*fileName);

    auto release = need<int>(object, QLatin1StringView("releaseType"));
    if (!release)
        return std::unexpected(release.error());
    version.versionType = releaseType(*release);

    const QJsonArray hashes = object.value(QLatin1String("hashes")).toArray();
    for (const QJsonValue& entry : hashes) {
        const QJsonObject hash = entry.toObject();
        const QString algorithm = hashAlgorithm(hash.value(QLatin1String("algo")).toInt(1));
        if (!hashAccepted(algorithm))
            continue;
        auto value = need<QString>(hash, QLatin1StringView("value"));
        if (!value)
            return std::unexpected(value.error());
        version.hash = *value;
        version.hashType = algorithm;
        // The first accepted hash wins, so the reply's order decides when a file lists several.
        // Entries after it are not checked.
        break;
    }

    const QJsonArray dependencies = object.value(QLatin1String("dependencies")).toArray();
    for (const QJsonValue& entry : dependencies) {
        // An entry that is no object becomes an empty one, and the missing "modId" then fails the
        // file.
        const QJsonObject dependency = entry.toObject();
        auto dependencyId = need<int>(dependency, QLatin1StringView("modId"));
        if (!dependencyId)
            return std::unexpected(dependencyId.error());
        auto relation = need<int>(dependency, QLatin1StringView("relationType"));
        if (!relation)
            return std::unexpected(relation.error());
        version.dependencies.append({ *dependencyId, relationType(*relation), QString() });
    }
    return version;
}

std::expected<void, QString> readIndexedVersions(ModPlatform::IndexedPack& pack, const QJsonArray& files)
{
    // Every file is read before the pack is touched; one bad file therefore keeps the old versions
    // in place.
    auto read = PlatformJson::readEach<ModPlatform::IndexedVersion>(files, readIndexedVersion);
    if (!read)
        return std::unexpected(read.error());
    QList<ModPlatform::IndexedVersion> versions;
    versions.reserve(read->size());
    for (auto& version : *read) {
        // The pack's own id fills the gap, so it has to be set before this call. A version without
        // a valid file id is dropped below, and the list may come out shorter than the array.
        if (!version.projectId.isValid())
            version.projectId = pack.projectId;
        if (version.fileId.isValid())
            versions.append(std::move(version));
    }
    ModPlatform::sortVersionsNewestFirst(versions);
    pack.versions = std::move(versions);
    // Set for an empty list as well: loaded with no versions differs from not loaded.
    pack.versionsLoaded = true;
    return {};
}

std::optional<FileListPage> readFileListPage(const QByteArray& reply)
{
    PlatformJson::Cursor cursor(reply.constData(), reply.constData() + reply.size());
    FileListPage page;
    bool data = false;
    bool pagination = false;
    EntryCache cache;
    std::string_view key;
    if (!cursor.beginObject())
        return std::nullopt;
    // The long array is read where it stands, not skipped and read again.
    while (cursor.nextKey(key)) {
        if (key == "data") {
            // exchange raises the flag and hands back its old value, so a second "data" key ends
            // the fast read instead of adding its files to the first.
            if (std::exchange(data, true) || !cursor.beginArray())
                return std::nullopt;
            while (cursor.nextElement()) {
                ModPlatform::IndexedVersion version;
                QString fileName;
                if (!readVersionFast(cursor, version, cache, fileName))
                    return std::nullopt;
                // Appended in step with givenFileNames, so an index means the same file in both.
                // Unlike readIndexedVersions, this neither sorts nor drops versions.
                page.files.append(std::move(version));
                page.givenFileNames.append(std::move(fileName));
            }
        } else if (key == "pagination") {
            std::string_view raw;
            if (std::exchange(pagination, true) || !cursor.skipValue(raw) || !readPagination(raw, page))
                return std::nullopt;
        } else if (!cursor.skipValue()) {
            return std::nullopt;
        }
    }
    // nextKey returns false at the closing brace and on bad text alike, hence the failed() test.
    // Text after the object is refused too. "data" has to be there, if only as an empty array,
    // while "pagination" may be missing.
    if (cursor.failed() || !cursor.atEnd() || !data)
        return std::nullopt;
    return page;
}

}  // namespace Flame
