/*
 * Turns Modrinth's JSON into IndexedPack and IndexedVersion values. Projects can be read in two
 * ways: readIndexedPack works on a parsed tree and reports errors as text, while readSearchReply
 * walks the raw bytes of a whole search reply and gives up without a message when it meets
 * something it does not handle. Both must fill a pack alike, which is why they share the small
 * setters and the type table below. Versions are read from a tree only, and readIndexedVersion
 * reduces each one to a single file.
 */
#include "platforms/ModrinthPackIndex.h"

#include "core/FileSystem.h"
#include "core/Json.h"
#include "platforms/JsonCursor.h"
#include "platforms/JsonRead.h"

#include <QDebug>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include <array>
#include <optional>
#include <utility>

namespace Modrinth {

using PlatformJson::need;

namespace {

// Read in both directions: typeFromText looks up the text and projectTypeName the value. Each text
// and each value occurs once, so the two lookups undo each other.
constexpr std::array<std::pair<const char*, ModPlatform::ResourceType>, 5> projectTypes{ {
    { "mod", ModPlatform::ResourceType::Mod },
    { "resourcepack", ModPlatform::ResourceType::ResourcePack },
    { "shader", ModPlatform::ResourceType::ShaderPack },
    { "datapack", ModPlatform::ResourceType::DataPack },
    { "modpack", ModPlatform::ResourceType::Modpack },
} };

// A missing key and a value that is not an array both count as not holding the text; the
// comparison is exact, letter case included.
bool arrayHolds(const QJsonObject& object, const char* key, const QString& text)
{
    return object.contains(QLatin1String(key)) && object.value(QLatin1String(key)).toArray().contains(text);
}

// An unfamiliar word becomes Unknown instead of an error, so the dependency stays in the list and
// the version remains readable.
ModPlatform::DependencyType dependencyTypeFromText(const QString& text)
{
    if (text == QLatin1String("required"))
        return ModPlatform::DependencyType::Required;
    if (text == QLatin1String("optional"))
        return ModPlatform::DependencyType::Optional;
    if (text == QLatin1String("incompatible"))
        return ModPlatform::DependencyType::Incompatible;
    if (text == QLatin1String("embedded"))
        return ModPlatform::DependencyType::Embedded;
    return ModPlatform::DependencyType::Unknown;
}

// The first file whose name holds the preferred name or that is primary; the
// last file otherwise.
std::expected<QJsonObject, QString> chooseFile(const QJsonArray& files, const QString& preferredFileName)
{
    // The loop stops one short of the end, because the last file is taken whether or not it
    // matches. A lone file is therefore returned without its name or flag being looked at, and the
    // caller has to check those itself. The list must not be empty.
    for (qsizetype i = 0; i + 1 < files.size(); ++i) {
        const QJsonObject file = files.at(i).toObject();
        auto name = need<QString>(file, QLatin1StringView("filename"));
        if (!name)
            return std::unexpected(name.error());
        if (!preferredFileName.isEmpty() && name->contains(preferredFileName))
            return file;
        auto primary = need<bool>(file, QLatin1StringView("primary"));
        if (!primary)
            return std::unexpected(primary.error());
        if (*primary)
            return file;
    }
    return files.last().toObject();
}

// The project type's resource kind; none for a type the table lacks.
std::optional<ModPlatform::ResourceType> typeFromText(const QString& type)
{
    for (const auto& [text, value] : projectTypes) {
        if (type == QLatin1String(text))
            return value;
    }
    return std::nullopt;
}

// Works from slug and logoUrl, so both must be filled in first. The suffix is taken from the path
// of the logo address, which leaves out a query part: slug "abc" with a logo at ".../icon.png?x=1"
// gives the name "abc.png".
void setAddresses(ModPlatform::IndexedPack& pack)
{
    pack.websiteUrl = pack.slug.isEmpty() ? QString() : ModPlatform::modrinthWebsiteUrl() + QStringLiteral("/mod/") + pack.slug;
    pack.logoName = QStringLiteral("%1.%2").arg(pack.slug, QFileInfo(QUrl(pack.logoUrl).path()).suffix());
}

void setAuthor(ModPlatform::IndexedPack& pack, const QString& author)
{
    pack.authors = { { author, ModPlatform::modrinthWebsiteUrl() + QStringLiteral("/user/") + author } };
}

// When neither side is supported the field is not touched, so a fresh pack keeps None.
void setSide(ModPlatform::IndexedPack& pack, const QString& clientSide, const QString& serverSide)
{
    const bool client = isSideSupported(clientSide);
    const bool server = isSideSupported(serverSide);
    if (client && server)
        pack.side = ModPlatform::Side::Both;
    else if (client)
        pack.side = ModPlatform::Side::Client;
    else if (server)
        pack.side = ModPlatform::Side::Server;
}

// The body is taken by value because remove() edits it in place. The pack counts as complete only
// if text is left afterwards: a body of "<br>" alone, or a missing one, leaves extraDataLoaded
// false.
void setBody(ModPlatform::IndexedPack& pack, QString body)
{
    pack.extraData.body = body.remove(QStringLiteral("<br>"));
    pack.extraDataLoaded = !pack.extraData.body.isEmpty();
}

}  // namespace

QString gameVersionDisplayName(const QString& name)
{
    static const QString preRelease = QStringLiteral(" Pre-Release ");
    QString result = name;
    // Remembered before the first change, since the marker is gone once it has been replaced.
    const bool marked = result.contains(QLatin1String("-pre"));
    if (marked)
        result.replace(QLatin1String("-pre"), preRelease);
    // This also breaks the hyphen inside the marker just inserted, giving "1.14 Pre Release 2";
    // the step below puts it back.
    result.replace(QLatin1Char('-'), QLatin1Char(' '));
    if (marked)
        result.replace(QLatin1String(" Pre Release "), preRelease);
    return result;
}

// The reverse of typeFromText. A kind outside the table is logged and gives a null string.
QString projectTypeName(ModPlatform::ResourceType type)
{
    for (const auto& [text, value] : projectTypes) {
        if (value == type)
            return QString::fromLatin1(text);
    }
    qWarning() << "Invalid resource type for Modrinth API!" << int(type);
    return {};
}

// Any word other than these two, an empty text included, means the side is not supported.
bool isSideSupported(const QString& side)
{
    return side == QLatin1String("required") || side == QLatin1String("optional");
}

// Reads both a search hit and the reply for a single project. Only an id and a title are demanded
// from the main fields; the other texts fall back to empty. On an error the pack may already be
// partly filled, so the caller should drop it.
std::expected<void, QString> readIndexedPack(ModPlatform::IndexedPack& pack, const QJsonObject& object)
{
    // Search hits carry the id as "project_id" and single projects as "id". A missing or null
    // "project_id" reads as empty and leads to the second key, which is then required.
    const QString projectId = object.value(QLatin1String("project_id")).toString();
    pack.projectId = projectId;
    if (projectId.isEmpty()) {
        auto id = need<QString>(object, QLatin1StringView("id"));
        if (!id)
            return std::unexpected(id.error());
        pack.projectId = *id;
    }
    pack.provider = ModPlatform::ResourceProvider::Modrinth;

    auto title = need<QString>(object, QLatin1StringView("title"));
    if (!title)
        return std::unexpected(title.error());
    pack.name = *title;

    const QString type = object.value(QLatin1String("project_type")).toString();
    const auto known = typeFromText(type);
    // An unfamiliar type is not an error here: the pack is kept as Unknown and the type is logged.
    pack.resourceType = known.value_or(ModPlatform::ResourceType::Unknown);
    if (!known)
        qWarning() << "Invalid resource type for Modrinth API!" << type;
    // The data pack mark outranks the project type: a project of type "mod" whose loaders include
    // "datapack" ends up as a DataPack. The test must therefore follow the assignment from the
    // table.
    const QString datapack = QStringLiteral("datapack");
    if (arrayHolds(object, "loaders", datapack) || arrayHolds(object, "all_project_types", datapack))
        pack.resourceType = ModPlatform::ResourceType::DataPack;

    pack.slug = object.value(QLatin1String("slug")).toString();
    pack.description = object.value(QLatin1String("description")).toString();
    pack.logoUrl = object.value(QLatin1String("icon_url")).toString();
    setAddresses(pack);

    if (object.contains(QLatin1String("author")))
        setAuthor(pack, object.value(QLatin1String("author")).toString());

    setSide(pack, object.value(QLatin1String("client_side")).toString(), object.value(QLatin1String("server_side")).toString());

    // A new IndexedPack starts with this flag true. It is cleared here so that an early error
    // return from readExtraPackData does not leave the pack marked complete; on success setBody
    // decides the value.
    pack.extraDataLoaded = false;
    return readExtraPackData(pack, object);
}

// Missing links and texts read as empty. A "donation_urls" value that is not an array counts as no
// donations, but an entry in the array that is not an object is an error.
std::expected<void, QString> readExtraPackData(ModPlatform::IndexedPack& pack, const QJsonObject& object)
{
    ModPlatform::ExtraPackData& extra = pack.extraData;
    extra.issuesUrl = ModPlatform::withoutOneTrailingSlash(object.value(QLatin1String("issues_url")).toString());
    extra.sourceUrl = ModPlatform::withoutOneTrailingSlash(object.value(QLatin1String("source_url")).toString());
    extra.wikiUrl = ModPlatform::withoutOneTrailingSlash(object.value(QLatin1String("wiki_url")).toString());
    extra.discordUrl = ModPlatform::withoutOneTrailingSlash(object.value(QLatin1String("discord_url")).toString());

    const QJsonArray donations = object.value(QLatin1String("donation_urls")).toArray();
    for (const QJsonValue& entry : donations) {
        auto donation = requireObject(entry, QStringLiteral("Value"));
        if (!donation)
            return std::unexpected(donation.error());
        extra.donate.append({ donation->value(QLatin1String("id")).toString(),
                              donation->value(QLatin1String("platform")).toString(),
                              donation->value(QLatin1String("url")).toString() });
    }

    extra.status = object.value(QLatin1String("status")).toString();
    // Comes last, so the pack can be marked complete only after the donations have been read
    // without an error.
    setBody(pack, object.value(QLatin1String("body")).toString());
    return {};
}

// Has three outcomes. Missing or mistyped required fields give an error text; a well-formed
// version that cannot be used, with no game versions, no files or no file address, gives a default
// IndexedVersion; otherwise the filled version is returned. A caller can recognise the default one
// by its unset fileId.
std::expected<ModPlatform::IndexedVersion, QString> readIndexedVersion(const QJsonObject& object,
                                                                      const QString& preferredHashType,
                                                                      const QString& preferredFileName)
{
    ModPlatform::IndexedVersion version;
    auto projectId = need<QString>(object, QLatin1StringView("project_id"));
    if (!projectId)
        return std::unexpected(projectId.error());
    auto fileId = need<QString>(object, QLatin1StringView("id"));
    if (!fileId)
        return std::unexpected(fileId.error());
    auto date = need<QString>(object, QLatin1StringView("date_published"));
    if (!date)
        return std::unexpected(date.error());
    version.projectId = *projectId;
    version.fileId = *fileId;
    version.date = *date;

    auto gameVersions = need<QJsonArray>(object, QLatin1StringView("game_versions"));
    if (!gameVersions)
        return std::unexpected(gameVersions.error());
    if (gameVersions->isEmpty())
        return ModPlatform::IndexedVersion();
    // Each game version goes in twice, display name first and Modrinth's own form second, so a
    // lookup by either form succeeds. "1.14-pre2" adds "1.14 Pre-Release 2" and "1.14-pre2";
    // "1.20.1" simply appears twice.
    for (const QJsonValue& entry : std::as_const(*gameVersions)) {
        const QString name = entry.toString();
        version.gameVersions.append(gameVersionDisplayName(name));
        version.gameVersions.append(name);
    }

    auto loaders = need<QJsonArray>(object, QLatin1StringView("loaders"));
    if (!loaders)
        return std::unexpected(loaders.error());
    // Words that are not a file loader give 0, and combining 0 changes nothing, so they are passed
    // over without an error.
    for (const QJsonValue& entry : std::as_const(*loaders))
        version.loaders |= ModPlatform::fileLoaderFromName(entry.toString());

    auto name = need<QString>(object, QLatin1StringView("name"));
    if (!name)
        return std::unexpected(name.error());
    auto number = need<QString>(object, QLatin1StringView("version_number"));
    if (!number)
        return std::unexpected(number.error());
    auto type = need<QString>(object, QLatin1StringView("version_type"));
    if (!type)
        return std::unexpected(type.error());
    version.version = *name;
    version.versionNumber = *number;
    version.versionType = ModPlatform::versionTypeFromName(*type);

    // The API documents a null change log; it reads as none.
    const QJsonValue changelog = object.value(QLatin1String("changelog"));
    if (!changelog.isUndefined() && !changelog.isNull()) {
        auto text = need<QString>(object, QLatin1StringView("changelog"));
        if (!text)
            return std::unexpected(text.error());
        version.changelog = *text;
    }

    // Dependencies are optional as a whole, but each entry must state its type. An entry with a
    // "version_id" is later looked up by that version in ModrinthAPI::getDependencyURL, and one
    // without it by its project.
    const QJsonArray dependencies = object.value(QLatin1String("dependencies")).toArray();
    for (const QJsonValue& entry : dependencies) {
        const QJsonObject dependency = entry.toObject();
        auto dependencyType = need<QString>(dependency, QLatin1StringView("dependency_type"));
        if (!dependencyType)
            return std::unexpected(dependencyType.error());
        version.dependencies.append({ dependency.value(QLatin1String("project_id")).toString(QStringLiteral("")),
                                      dependencyTypeFromText(*dependencyType),
                                      dependency.value(QLatin1String("version_id")).toString() });
    }

    auto files = need<QJsonArray>(object, QLatin1StringView("files"));
    if (!files)
        return std::unexpected(files.error());
    // chooseFile takes the last element, so an empty list has to be dealt with before the call.
    if (files->isEmpty()) {
        qWarning().noquote() << "Modrinth returned an unexpected empty list of files:"
                             << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
        return ModPlatform::IndexedVersion();
    }
    auto chosen = chooseFile(*files, preferredFileName);
    if (!chosen)
        return std::unexpected(chosen.error());
    const QJsonObject& file = *chosen;
    if (!file.contains(QLatin1String("url")))
        return ModPlatform::IndexedVersion();

    // The name and the flag are required again here because chooseFile may return the last file
    // without having examined it.
    auto url = need<QString>(file, QLatin1StringView("url"));
    if (!url)
        return std::unexpected(url.error());
    auto fileName = need<QString>(file, QLatin1StringView("filename"));
    if (!fileName)
        return std::unexpected(fileName.error());
    auto primary = need<bool>(file, QLatin1StringView("primary"));
    if (!primary)
        return std::unexpected(primary.error());
    version.downloadUrl = *url;
    // The name comes from the reply and becomes a local file name, while IndexedVersion::fileName
    // promises to hold no folder part.
    version.fileName = FS::removeInvalidFilenameChars(*fileName, QLatin1Char('-'));
    // A lone file is the preferred one even if it is not flagged as primary.
    version.isPreferred = *primary || files->size() == 1;

    auto hashes = need<QJsonObject>(file, QLatin1StringView("hashes"));
    if (!hashes)
        return std::unexpected(hashes.error());
    // The caller's algorithm is tried first, then the provider's list in its own order, and the
    // first one present wins. With "sha512" preferred and both "sha1" and "sha512" offered, the
    // SHA-512 value is taken. If none is present, hash and hashType stay empty and the version is
    // still returned.
    QStringList candidates{ preferredHashType };
    candidates += ModPlatform::providerHashAlgorithms(ModPlatform::ResourceProvider::Modrinth);
    for (const QString& algorithm : candidates) {
        if (algorithm.isEmpty() || !hashes->contains(algorithm))
            continue;
        auto hash = requireKey<QString>(*hashes, algorithm);
        if (!hash)
            return std::unexpected(hash.error());
        version.hash = *hash;
        version.hashType = algorithm;
        break;
    }
    return version;
}

}  // namespace Modrinth

namespace Modrinth {

namespace {

// Whether an array member holds the string "datapack" (QJsonArray::contains);
// false for any other value. False in `ok` when the cursor stopped.
bool holdsDatapack(const PlatformJson::Members<19>& members, std::size_t index, bool& ok)
{
    if (!members.has(index) || members.values[index].front() != '[')
        return false;
    PlatformJson::Cursor cursor = members.at(index);
    cursor.beginArray();
    bool found = false;
    // The walk goes on after a match, since the rest of the array must also be well formed before
    // the answer may be used.
    while (cursor.nextElement()) {
        std::string_view raw;
        const bool isString = cursor.peek() == '"';
        if (!cursor.skipValue(raw))
            break;
        QString text;
        if (isString && !found && (raw == "\"datapack\"" || (raw.find('\\') != raw.npos && PlatformJson::stringOrNull(raw, true, text) &&
                                                                text == QLatin1String("datapack"))))
            found = true;
    }
    // Combined with the earlier value, so a failure in one array is not wiped out by a clean read
    // of the next.
    ok = ok && !cursor.failed();
    return found;
}

// readIndexedPack over the bytes of one search hit into a fresh pack; false
// when the cursor stopped (on anything the tree reader might read otherwise,
// a warning it would give included).
bool readHitFast(PlatformJson::Cursor& cursor, ModPlatform::IndexedPack& pack)
{
    enum {
        ProjectId, Id, Title, ProjectType, Loaders, AllProjectTypes, Slug, Description, IconUrl, Author,
        ClientSide, ServerSide, IssuesUrl, SourceUrl, WikiUrl, DiscordUrl, DonationUrls, Status, Body,
    };
    // The positions must match the enumerators above, which serve as indexes into the members. A
    // new key needs an entry in both at the same place, and the count of 19 raised here, in
    // Members and in holdsDatapack.
    static constexpr std::array<std::string_view, 19> names{
        "project_id", "id",          "title",      "project_type", "loaders",    "all_project_types", "slug",
        "description", "icon_url",   "author",     "client_side",  "server_side", "issues_url",       "source_url",
        "wiki_url",   "discord_url", "donation_urls", "status",    "body",
    };
    PlatformJson::Members<19> members;
    if (!PlatformJson::readMembers(cursor, names, members))
        return false;
    const auto text = [&members](std::size_t index, QString& out) {
        return PlatformJson::stringOrNull(members.values[index], members.has(index), out);
    };
    QString projectId;
    if (!text(ProjectId, projectId))
        return false;
    // The second key is consulted only when the first is empty, the same order as in
    // readIndexedPack.
    if (projectId.isEmpty() && (!members.has(Id) || !members.at(Id).readString(projectId)))
        return false;
    pack.projectId = projectId;
    pack.provider = ModPlatform::ResourceProvider::Modrinth;
    if (!members.has(Title) || !members.at(Title).readString(pack.name))
        return false;

    QString type;
    if (!text(ProjectType, type))
        return false;
    const auto known = typeFromText(type);
    if (!known)
        return false;
    pack.resourceType = *known;
    bool ok = true;
    // If the loaders already hold the word, the second array is not examined. A failure in either
    // is kept in ok and tested further down.
    if (holdsDatapack(members, Loaders, ok) || holdsDatapack(members, AllProjectTypes, ok))
        pack.resourceType = ModPlatform::ResourceType::DataPack;

    QString clientSide;
    QString serverSide;
    if (!ok || !text(Slug, pack.slug) || !text(Description, pack.description) || !text(IconUrl, pack.logoUrl) ||
        !text(ClientSide, clientSide) || !text(ServerSide, serverSide))
        return false;
    // Slug and logo address have been read just above, as setAddresses requires.
    setAddresses(pack);
    if (members.has(Author)) {
        QString author;
        if (!text(Author, author))
            return false;
        setAuthor(pack, author);
    }
    setSide(pack, clientSide, serverSide);

    ModPlatform::ExtraPackData& extra = pack.extraData;
    QString body;
    if (!text(IssuesUrl, extra.issuesUrl) || !text(SourceUrl, extra.sourceUrl) || !text(WikiUrl, extra.wikiUrl) ||
        !text(DiscordUrl, extra.discordUrl) || !text(Status, extra.status) || !text(Body, body))
        return false;
    // The tree reader trims each link as it reads it; here the four are trimmed together once all
    // have been read.
    for (QString* url : { &extra.issuesUrl, &extra.sourceUrl, &extra.wikiUrl, &extra.discordUrl })
        *url = ModPlatform::withoutOneTrailingSlash(std::move(*url));
    static constexpr std::array<std::string_view, 3> donationNames{ "id", "platform", "url" };
    // A donation that cannot be read stops the walk and rejects the whole hit, so no pack with a
    // shortened list is passed on.
    const bool donationsRead =
        PlatformJson::eachObject(members.values[DonationUrls], members.has(DonationUrls), donationNames, [&extra](const auto& donation) {
            ModPlatform::DonationData data;
            if (!PlatformJson::stringOrNull(donation.values[0], donation.has(0), data.id) ||
                !PlatformJson::stringOrNull(donation.values[1], donation.has(1), data.platform) ||
                !PlatformJson::stringOrNull(donation.values[2], donation.has(2), data.url))
                return PlatformJson::Step::Stop;
            extra.donate.append(std::move(data));
            return PlatformJson::Step::Next;
        });
    if (!donationsRead)
        return false;
    // Needed even for a hit without a body: a fresh pack has extraDataLoaded set to true, and this
    // call turns it false when there is no text.
    setBody(pack, std::move(body));
    return true;
}

}  // namespace

// A nullopt means that this reader gave up, not that the reply is bad; the caller then reads the
// same bytes as a tree. The result is all or nothing: one hit it cannot handle discards the packs
// read before it. The cursor walks the reply's own memory, so the reply must stay unchanged during
// the call.
std::optional<QList<ModPlatform::IndexedPack>> readSearchReply(const QByteArray& reply)
{
    PlatformJson::Cursor cursor(reply.constData(), reply.constData() + reply.size());
    QList<ModPlatform::IndexedPack> packs;
    bool hits = false;
    std::string_view key;
    if (!cursor.beginObject())
        return std::nullopt;
    // The long array is read where it stands, not skipped and read again.
    while (cursor.nextKey(key)) {
        if (key != "hits") {
            if (!cursor.skipValue())
                return std::nullopt;
            continue;
        }
        // The exchange sets the flag and yields its former value, so the first "hits" goes on and
        // a second one ends the attempt instead of adding its packs to those of the first.
        if (std::exchange(hits, true) || !cursor.beginArray())
            return std::nullopt;
        while (cursor.nextElement()) {
            ModPlatform::IndexedPack pack;
            if (!readHitFast(cursor, pack))
                return std::nullopt;
            packs.append(std::move(pack));
        }
    }
    // Both loops also end when the cursor stops on an error, so that is checked here. Bytes after
    // the closing brace and a reply without "hits" are turned down too; an empty "hits" array
    // passes and gives an empty list.
    if (cursor.failed() || !cursor.atEnd() || !hits)
        return std::nullopt;
    return packs;
}

}  // namespace Modrinth
