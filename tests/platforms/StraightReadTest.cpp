/*
 * Checks the readers that work directly on reply bytes against those that work on a parsed JSON
 * tree. Each table row edits a complete sample reply and says whether the bytes reader must take
 * it. If it does, both results are turned into text by the same describeRecord functions and
 * compared; if it must not, the row checks that it declines. For Modrinth, the parser used for
 * project searches is run on every row as well and must agree with the tree in packs or error.
 */
#include "buildconfig/BuildConfigOverride.h"
#include "core/Json.h"
#include "platforms/FlamePackIndex.h"
#include "platforms/ModrinthAPI.h"
#include "platforms/ModrinthPackIndex.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

// The readers that take a reply straight from its bytes must read exactly
// what the parsed tree's readers read, or leave the reply to them.

using namespace ModPlatform;

namespace {

// Flattens a record into one line, so two reads can be compared at once and a failure prints both.
// A field that is not listed here is not compared, so a new member of IndexedVersion has to be
// added by hand.
QString describeRecord(const IndexedVersion& v)
{
    QStringList dependencies;
    for (const Dependency& d : v.dependencies)
        dependencies << QStringLiteral("%1/%2/%3").arg(d.projectId.toString()).arg(int(d.type)).arg(d.version);
    // The type name of projectId is part of the text because toString() alone would make the
    // number 22 and the string "22" look alike. typeName() can be null for an unset variant, hence
    // the guard.
    return QStringList{ v.projectId.toString(), QString::fromLatin1(v.projectId.typeName() ? v.projectId.typeName() : ""),
                        v.fileId.toString(), v.version, v.versionNumber, QString::number(int(v.versionType)),
                        v.gameVersions.join(QLatin1Char('|')), v.downloadUrl, v.date, v.fileName, QString::number(int(v.loaders)),
                        v.hashType, v.hash, QString::number(v.isPreferred), v.changelog, dependencies.join(QLatin1Char('|')),
                        QString::number(int(v.side)) }
        .join(QLatin1Char(';'));
}

// The same for packs, with authors, donations and extra data included. Of the versions only the
// versionsLoaded flag takes part, not the list itself.
QString describeRecord(const IndexedPack& p)
{
    QStringList authors;
    for (const ModAuthor& a : p.authors)
        authors << a.name + QLatin1Char('@') + a.url;
    QStringList donations;
    for (const DonationData& d : p.extraData.donate)
        donations << d.id + QLatin1Char('/') + d.platform + QLatin1Char('/') + d.url;
    const ExtraPackData& e = p.extraData;
    return QStringList{ p.projectId.toString(), QString::fromLatin1(p.projectId.typeName() ? p.projectId.typeName() : ""),
                        QString::number(int(p.provider)), p.name, p.slug, p.description, authors.join(QLatin1Char('|')),
                        p.logoName, p.logoUrl, p.websiteUrl, QString::number(int(p.side)), QString::number(p.versionsLoaded),
                        QString::number(p.extraDataLoaded), donations.join(QLatin1Char('|')), e.issuesUrl, e.sourceUrl,
                        e.wikiUrl, e.discordUrl, e.status, e.body, QString::number(int(p.resourceType)) }
        .join(QLatin1Char(';'));
}

// The file list as the tree readers read it: every file, or the first error.
QString flameByTree(const QByteArray& reply)
{
    auto document = parseJsonDocument(reply, QStringLiteral("Document"));
    if (!document)
        return QStringLiteral("error: ") + document.error();
    const QJsonObject object = document->object();
    QStringList lines;
    // toArray() and toObject() give empty values when the type is wrong. A missing "data" thus
    // gives no files instead of an error, and an entry that is no object fails on its first
    // required key.
    for (const QJsonValue& value : object.value(QLatin1String("data")).toArray()) {
        auto version = Flame::readIndexedVersion(value.toObject());
        if (!version)
            return QStringLiteral("error: ") + version.error();
        // The name as given, before cleaning: pack imports judge that one.
        lines << describeRecord(*version) << QStringLiteral("given ") + value.toObject().value(QLatin1String("fileName")).toString();
    }
    // Absent or unsuitable page numbers come out as 0, so a reply without "pagination" ends in
    // "pages 0 0 0". The bytes reader has to report the same zeros.
    const QJsonObject pagination = object.value(QLatin1String("pagination")).toObject();
    lines << QStringLiteral("pages %1 %2 %3")
                 .arg(pagination.value(QLatin1String("index")).toInteger())
                 .arg(pagination.value(QLatin1String("resultCount")).toInteger())
                 .arg(pagination.value(QLatin1String("totalCount")).toInteger());
    return lines.join(QLatin1Char('\n'));
}

// Writes a page in the layout flameByTree uses. The two have to change together, or equal results
// would no longer compare equal.
QString flameStraight(const Flame::FileListPage& page)
{
    QStringList lines;
    // The given names run parallel to the files by index. If the sizes differ, this text cannot
    // match the tree's, so the test fails with both counts, and at(i) below never goes past the
    // end.
    if (page.givenFileNames.size() != page.files.size())
        return QStringLiteral("%1 given names for %2 files").arg(page.givenFileNames.size()).arg(page.files.size());
    for (qsizetype i = 0; i < page.files.size(); ++i)
        lines << describeRecord(page.files.at(i)) << QStringLiteral("given ") + page.givenFileNames.at(i);
    lines << QStringLiteral("pages %1 %2 %3").arg(page.index).arg(page.resultCount).arg(page.totalCount);
    return lines.join(QLatin1Char('\n'));
}

// The expected search result: one line per hit, or the first error with a prefix that
// modrinthSearch looks for.
QString modrinthByTree(const QByteArray& reply)
{
    auto object = parseJsonObject(reply, QStringLiteral("Document"));
    if (!object)
        return QStringLiteral("error: ") + object.error();
    // Unlike "data" in flameByTree, "hits" is required here, so a reply without it is an error and
    // not an empty result.
    auto hits = requireKey<QJsonArray>(*object, QStringLiteral("hits"));
    if (!hits)
        return QStringLiteral("error: ") + hits.error();
    QStringList lines;
    for (const QJsonValue& value : *hits) {
        // A new pack for each hit, so nothing from the one before can carry over into a field that
        // this hit leaves out.
        IndexedPack pack;
        if (auto read = Modrinth::readIndexedPack(pack, value.toObject()); !read)
            return QStringLiteral("error: ") + read.error();
        lines << describeRecord(pack);
    }
    return lines.join(QLatin1Char('\n'));
}

// No error form is needed, as it is only called with packs that were read.
QString modrinthStraight(const QList<IndexedPack>& packs)
{
    QStringList lines;
    for (const IndexedPack& pack : packs)
        lines << describeRecord(pack);
    return lines.join(QLatin1Char('\n'));
}

// (Plain string literals: moc misreads raw strings holding quotes.)
const QByteArray straightFlameFile = "{\"id\": 11, \"gameId\": 432, \"modId\": 22, \"isAvailable\": true, \"displayName\": \"File 1.0\", "
                             "\"fileName\": \"f-1.0.jar\", \"releaseType\": 2, \"fileStatus\": 4, "
                             "\"hashes\": [{\"value\": \"5a\", \"algo\": 1}, {\"value\": \"6b\", \"algo\": 2}], "
                             "\"fileDate\": \"2025-05-02T10:00:00.000Z\", \"fileLength\": 1048576, "
                             "\"downloadUrl\": \"https://edge.example/files/f-1.0.jar\", "
                             "\"gameVersions\": [\"1.21.11\", \"1.21.10\", \"Fabric\", \"NeoForge\", \"Client\", \"Server\", \"Java 21\"], "
                             "\"sortableGameVersions\": [{\"gameVersionName\": \"1.21.11\", \"gameVersion\": \"1.21.11\"}], "
                             "\"dependencies\": [{\"modId\": 306612, \"relationType\": 3}, {\"modId\": 419699, \"relationType\": 2}], "
                             "\"alternateFileId\": 0, \"isServerPack\": false, \"fileFingerprint\": 3000000001, "
                             "\"modules\": [{\"name\": \"META-INF\", \"fingerprint\": 1234567}], \"score\": -1.5e3}";

// The text with its first `from` replaced by `to`.
QByteArray straightEdited(QByteArray text, const QByteArray& from, const QByteArray& to)
{
    // An empty `from` returns the text unchanged, since it would otherwise match at the very
    // start.
    if (!from.isEmpty()) {
        const qsizetype at = text.indexOf(from);
        // The searched text has to be there. Otherwise the row would silently test the unedited
        // sample and say nothing about its case.
        Q_ASSERT(at >= 0);
        // Only the first match changes, so the order of members in the samples matters:
        // "f-1.0.jar" is found in "fileName" and not in the later "downloadUrl".
        text.replace(at, from.size(), to);
    }
    return text;
}

QByteArray straightFileWith(const QByteArray& from, const QByteArray& to)
{
    return straightEdited(straightFlameFile, from, to);
}

// The elements joined into `around` where it holds %1.
QByteArray straightJoined(const QList<QByteArray>& elements, QByteArray around)
{
    QByteArray joined;
    // The line break and spaces after the comma make each list of two or more also test that the
    // reader skips white space between elements.
    for (const QByteArray& element : elements)
        joined += (joined.isEmpty() ? "" : ",\n  ") + element;
    // Works on bytes rather than on a QString, so rows holding invalid UTF-8 reach the reader
    // unaltered.
    return around.replace("%1", joined);
}

// The page numbers in the default text are fixed and do not follow the number of files. The
// readers only hand them on, so this does not disturb the comparison.
QByteArray straightFileList(const QList<QByteArray>& files, const QByteArray& around = "{\"data\": [%1], "
                                                                                        "\"pagination\": {\"index\": 50, \"pageSize\": 50, "
                                                                                        "\"resultCount\": 2, \"totalCount\": 120}}")
{
    return straightJoined(files, around);
}

// Holds members the records do not use, such as an array, a number and a null, which the reader
// must step over. "color" is where rows insert members: they replace the key by new members plus
// "c", which then takes over the old value and keeps the JSON well-formed.
const QByteArray straightModrinthHit = "{\"project_id\": \"AANobbMI\", \"project_type\": \"mod\", \"slug\": \"sodium\", \"author\": \"jelly\", "
                               "\"title\": \"Sodium\", \"description\": \"A rendering engine\", "
                               "\"categories\": [\"optimization\"], \"display_categories\": [\"optimization\"], "
                               "\"versions\": [\"1.21.1\", \"1.21.4\"], \"downloads\": 1000, \"follows\": 10, "
                               "\"icon_url\": \"https://cdn.example/data/AANobbMI/icon.png\", "
                               "\"date_created\": \"2023-04-01T12:00:00.000000Z\", \"latest_version\": \"V1\", "
                               "\"license\": \"MIT\", \"client_side\": \"required\", \"server_side\": \"unsupported\", "
                               "\"gallery\": [\"https://cdn.example/a.png\"], \"loaders\": [\"fabric\", \"quilt\"], "
                               "\"featured_gallery\": null, \"color\": 8703084}";

QByteArray straightHitWith(const QByteArray& from, const QByteArray& to)
{
    return straightEdited(straightModrinthHit, from, to);
}

// As with the file list, the counts in the text are constant; a row that needs another frame
// passes its own with %1 in it.
QByteArray straightSearchReply(const QList<QByteArray>& hits,
                               const QByteArray& around = "{\"hits\": [%1], \"offset\": 0, \"limit\": 20, \"total_hits\": 2}")
{
    return straightJoined(hits, around);
}

}  // namespace

// Has one pair of slots per provider. A row is a reply and the answer expected from the bytes
// reader: taken or left.
class StraightReadTest : public QObject {
    Q_OBJECT

    BuildConfigOverride m_config;

private slots:
    // Both ways of reading build page and author addresses on this setting, so it is in place
    // before the first comparison.
    void initTestCase() { m_config.setAddress("MODRINTH_WEBSITE", QStringLiteral("https://mr.example")); }

    // False in the second column does not have to mean that the reply is bad, only that the bytes
    // reader leaves it. Some such rows, like an id written as 11.0, are valid JSON.
    void flameFileList_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("straight");  // whether the bytes reader takes it
        // Differs from the sample in its id alone, so files swapped or read twice would show in
        // the comparison.
        const QByteArray second = straightFileWith("\"id\": 11", "\"id\": 12");
        QTest::newRow("usual") << straightFileList({ straightFlameFile, second }) << true;
        QTest::newRow("empty list") << straightFileList({}) << true;
        QTest::newRow("no pagination") << straightFileList({ straightFlameFile }, "{\"data\": [%1]}") << true;
        QTest::newRow("pagination not an object") << straightFileList({ straightFlameFile }, "{\"data\": [%1], \"pagination\": 3}") << true;
        // The tree would read 1.5 as no integer and report 0; the bytes reader gives the reply up
        // instead.
        QTest::newRow("pagination as fractions") << straightFileList({ straightFlameFile }, "{\"data\": [%1], \"pagination\": {\"index\": 1.5}}") << false;
        // The "data" inside "x" is nested and must not be mistaken for the file list. The odd
        // white space around the members has to be skipped as well.
        QTest::newRow("data after other members") << straightFileList({ straightFlameFile }, " \r\n\t{\"x\": {\"data\": 1}, \"data\" : [ %1 ] } \n") << true;
        // For the tree this is an empty list, but the bytes reader does not answer without having
        // seen "data".
        QTest::newRow("no data") << QByteArray("{\"pagination\": {}}") << false;
        // With a repeated key the result would depend on which value counts, so the bytes reader
        // leaves the reply. The same goes for "id twice", "hits twice" and "title twice".
        QTest::newRow("data twice") << straightFileList({ straightFlameFile }, "{\"data\": [%1], \"data\": []}") << false;
        QTest::newRow("top-level array") << straightFileList({ straightFlameFile }, "[%1]") << false;
        // The expected name holds the decoded characters, so a reader that copied the bytes
        // between the quotes would fail here.
        QTest::newRow("escapes") << straightFileList({ straightFileWith("File 1.0", "F\\u00e9\\\"l\\\\e\\/\\n\\t 1.0") }) << true;
        // Characters of two, four and three bytes, to cover each length of multi-byte sequence.
        QTest::newRow("utf-8") << straightFileList({ straightFileWith("File 1.0", "Fichier \xc3\xa9t\xc3\xa9 \xf0\x9f\x98\x80 \xe2\x82\xac") }) << true;
        // The byte c3 announces a second byte of the sequence, but "(" cannot be one.
        QTest::newRow("bad utf-8") << straightFileList({ straightFileWith("File 1.0", "F\xc3(") }) << false;
        // c0 af is a two-byte spelling of "/", which UTF-8 forbids because the character fits in
        // one byte.
        QTest::newRow("overlong utf-8") << straightFileList({ straightFileWith("File 1.0", "F\xc0\xaf") }) << false;
        // The pair stands for the same character as f0 9f 98 80 in the "utf-8" row. Written as
        // escapes it is left to the tree reader.
        QTest::newRow("surrogate escape") << straightFileList({ straightFileWith("File 1.0", "\\ud83d\\ude00") }) << false;
        QTest::newRow("raw control character") << straightFileList({ straightFileWith("File 1.0", "F\x01") }) << false;
        // Two results are compared: the cleaned name in the record and the name as given, which
        // has to keep its slash, backslash and control character.
        QTest::newRow("file name to clean") << straightFileList({ straightFileWith("f-1.0.jar", "a/b\\\\c\\u0001:d*e?.jar") }) << true;
        QTest::newRow("file name non-ascii") << straightFileList({ straightFileWith("f-1.0.jar", "\xc3\xa9t\xc3\xa9.jar") }) << true;
        // Entries that are no strings must not end the read, and the names after them still count.
        QTest::newRow("game version not a string") << straightFileList({ straightFileWith("\"Fabric\"", "3, null, {\"a\": [1]}, \"FORGE\"") }) << true;
        // The old array moves to a key "x", so the reply stays well-formed and only the type of
        // "gameVersions" is wrong.
        QTest::newRow("game versions not an array") << straightFileList({ straightFileWith("\"gameVersions\": [", "\"gameVersions\": 1, \"x\": [") })
                                                    << false;
        // Decodes to "Fabric" and "1.20". Entries have to be unescaped before they are told apart
        // as loader or version.
        QTest::newRow("escaped game version") << straightFileList({ straightFileWith("\"Fabric\"", "\"F\\u0061bric\", \"1\\u002e20\"") }) << true;
        // Turns the first hash into md5, so hash type and value must again come from the first
        // entry.
        QTest::newRow("md5 first") << straightFileList({ straightFileWith("\"algo\": 1", "\"algo\": 2") }) << true;
        QTest::newRow("algo missing") << straightFileList({ straightFileWith(", \"algo\": 1", "") }) << true;
        QTest::newRow("algo a string") << straightFileList({ straightFileWith("\"algo\": 1", "\"algo\": \"2\"") }) << true;
        // The same value as 2, but the bytes reader takes whole numbers only when they are written
        // without a fraction.
        QTest::newRow("algo a fraction") << straightFileList({ straightFileWith("\"algo\": 1", "\"algo\": 2.0") }) << false;
        QTest::newRow("hash value missing") << straightFileList({ straightFileWith("\"value\": \"5a\", ", "") }) << false;
        QTest::newRow("hash value a number") << straightFileList({ straightFileWith("\"value\": \"5a\"", "\"value\": 5") }) << false;
        QTest::newRow("hash not an object") << straightFileList({ straightFileWith("{\"value\": \"5a\", \"algo\": 1}", "7") }) << false;
        // A null list is taken as no hashes, whereas a broken entry inside a list, as in the three
        // rows above, makes the reader decline.
        QTest::newRow("hashes null") << straightFileList({ straightFileWith("\"hashes\": [{\"value\": \"5a\", \"algo\": 1}, {\"value\": \"6b\", \"algo\": 2}]",
                                                            "\"hashes\": null") })
                                     << true;
        QTest::newRow("dependencies empty") << straightFileList({ straightFileWith("{\"modId\": 306612, \"relationType\": 3}, {\"modId\": 419699, \"relationType\": 2}", "") })
                                            << true;
        // The first edit opens an object in front of the array and the second, made on the
        // finished reply, closes it behind, so the braces still balance.
        QTest::newRow("dependencies an object") << straightFileList({ straightFileWith("\"dependencies\": [", "\"dependencies\": {\"a\": [") }).replace("\"relationType\": 2}]", "\"relationType\": 2}]}")
                                                << true;
        // A dependency cannot be read without its modId, so one bad entry is enough to give up the
        // whole reply.
        QTest::newRow("dependency without modId") << straightFileList({ straightFileWith("\"modId\": 306612, ", "") }) << false;
        QTest::newRow("dependency relation a string") << straightFileList({ straightFileWith("\"relationType\": 3", "\"relationType\": \"3\"") }) << false;
        // Null, a number and a missing member are all accepted for the address and must end up the
        // same as in the tree's record.
        QTest::newRow("download address null") << straightFileList({ straightFileWith("\"https://edge.example/files/f-1.0.jar\"", "null") }) << true;
        QTest::newRow("download address a number") << straightFileList({ straightFileWith("\"https://edge.example/files/f-1.0.jar\"", "12") }) << true;
        QTest::newRow("download address missing") << straightFileList({ straightFileWith("\"downloadUrl\": \"https://edge.example/files/f-1.0.jar\", ", "") })
                                                  << true;
        QTest::newRow("id written as a fraction") << straightFileList({ straightFileWith("\"id\": 11", "\"id\": 11.0") }) << false;
        QTest::newRow("id with an exponent") << straightFileList({ straightFileWith("\"id\": 11", "\"id\": 1e2") }) << false;
        // 3000000000 is above 2147483647, the largest 32-bit int, so the id would not fit. A
        // negative id, further below, does.
        QTest::newRow("id past int") << straightFileList({ straightFileWith("\"id\": 11", "\"id\": 3000000000") }) << false;
        // The closing quote and comma in the searched text pin the edit to the end of the member's
        // value. The given name must keep its "../../" while the record holds the cleaned one.
        QTest::newRow("name leading out") << straightFileList({ straightFileWith("f-1.0.jar\",", "../../f-1.0.jar\",") }) << true;
        // Mixes an escaped backslash, an escaped letter and raw UTF-8 bytes in one string, so the
        // decoding has to switch between them.
        QTest::newRow("name escaped and not ASCII") << straightFileList({ straightFileWith("f-1.0.jar\",", "sub\\\\f-\\u00e9\xc3\xa9.jar\",") }) << true;
        QTest::newRow("id negative") << straightFileList({ straightFileWith("\"id\": 11", "\"id\": -11") }) << true;
        QTest::newRow("id a string") << straightFileList({ straightFileWith("\"id\": 11", "\"id\": \"11\"") }) << false;
        QTest::newRow("id twice") << straightFileList({ straightFileWith("\"id\": 11", "\"id\": 11, \"id\": 13") }) << false;
        // The escape spells "i", so this is the key "id" a second time. Comparing only raw key
        // bytes would miss it and quietly take 13.
        QTest::newRow("key escaped") << straightFileList({ straightFileWith("\"id\": 11", "\"\\u0069d\": 11, \"id\": 13") }) << false;
        QTest::newRow("display name missing") << straightFileList({ straightFileWith("\"displayName\": \"File 1.0\", ", "") }) << false;
        QTest::newRow("release type missing") << straightFileList({ straightFileWith("\"releaseType\": 2, ", "") }) << false;
        // One unreadable file makes the reader give up the page, never handing out the files
        // around it as if they were complete.
        QTest::newRow("bad file in the middle") << straightFileList({ straightFlameFile, straightFileWith("\"fileName\": \"f-1.0.jar\", ", ""), second })
                                                << false;
        QTest::newRow("file not an object") << straightFileList({ straightFlameFile, "[]" }) << false;
        // Overflows a double. "score" reaches no record, so this and the next row show that
        // skipped values are checked too.
        QTest::newRow("number too large") << straightFileList({ straightFileWith("-1.5e3", "1e999") }) << false;
        QTest::newRow("number with leading zero") << straightFileList({ straightFileWith("-1.5e3", "01") }) << false;
        // About -1.2e39, well inside the range of a double, though it has more digits than one can
        // hold; capital E and a plus sign are allowed as well.
        QTest::newRow("big but finite number") << straightFileList({ straightFileWith("-1.5e3", "-12345678901234567890.25E+20") }) << true;
        QTest::newRow("trailing comma") << straightFileList({ straightFlameFile + "," }) << false;
        QTest::newRow("garbage after") << straightFileList({ straightFlameFile }) + " x" << false;
        // Cuts "120}}" down to "12", so the text ends in a number that still looks whole while
        // both closing braces are gone.
        QTest::newRow("truncated") << straightFileList({ straightFlameFile }).chopped(3) << false;
        QTest::newRow("empty") << QByteArray() << false;
        // 300 arrays inside each other go beyond the depth the bytes reader follows, even in a
        // member it only skips.
        QTest::newRow("deep nesting") << straightFileList({ straightFileWith("-1.5e3", QByteArray(300, '[') + QByteArray(300, ']')) }) << false;
        QTest::newRow("bad literal") << straightFileList({ straightFileWith("false", "fals") }) << false;
    }
    void flameFileList()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, straight);
        const QString byTree = flameByTree(reply);
        const auto page = Flame::readFileListPage(reply);
        // Fails in both directions: when a reply that should be taken is left, and when one that
        // should be left is taken.
        QCOMPARE(page.has_value(), straight);
        // If the tree gave an error for a reply the bytes reader took, this fails too, because
        // byTree then holds the error text.
        if (page)
            QCOMPARE(flameStraight(*page), byTree);

    }

    // As in flameFileList_data, but a row marked false is also run through the search parser,
    // which still has to give the tree's packs or error.
    void modrinthSearch_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("straight");
        // Replaces only the project id; the icon address further on keeps the old one.
        const QByteArray second = straightHitWith("AANobbMI", "P2");
        QTest::newRow("usual") << straightSearchReply({ straightModrinthHit, second }) << true;
        // An empty list is a valid answer with no packs, unlike the next row, where "hits" is
        // absent.
        QTest::newRow("no hits") << straightSearchReply({}) << true;
        QTest::newRow("hits missing") << QByteArray("{\"offset\": 0}") << false;
        QTest::newRow("hits twice") << straightSearchReply({ straightModrinthHit }, "{\"hits\": [%1], \"hits\": []}") << false;
        QTest::newRow("hits not an array") << QByteArray("{\"hits\": {}}") << false;
        QTest::newRow("id fallback") << straightSearchReply({ straightHitWith("\"project_id\": \"AANobbMI\"", "\"id\": \"X\"") }) << true;
        // An empty project_id counts as absent, so "id" is used here as well.
        QTest::newRow("empty id, fallback") << straightSearchReply({ straightHitWith("\"project_id\": \"AANobbMI\"", "\"project_id\": \"\", \"id\": \"X\"") })
                                            << true;
        QTest::newRow("no id") << straightSearchReply({ straightHitWith("\"project_id\": \"AANobbMI\", ", "") }) << false;
        QTest::newRow("id a number") << straightSearchReply({ straightHitWith("\"project_id\": \"AANobbMI\"", "\"id\": 5") }) << false;
        QTest::newRow("title missing") << straightSearchReply({ straightHitWith("\"title\": \"Sodium\", ", "") }) << false;
        // For the tree this is a readable pack of type Unknown, but the bytes reader leaves such a
        // reply to it.
        QTest::newRow("unknown type warns") << straightSearchReply({ straightHitWith("\"mod\"", "\"plugin\"") }) << false;
        QTest::newRow("shader") << straightSearchReply({ straightHitWith("\"mod\"", "\"shader\"") }) << true;
        QTest::newRow("datapack loader") << straightSearchReply({ straightHitWith("\"quilt\"", "\"datapack\"") }) << true;
        // The entry has to be decoded before it is compared with "datapack", and the number in
        // front of it must not end the search.
        QTest::newRow("escaped datapack") << straightSearchReply({ straightHitWith("\"quilt\"", "3, \"d\\u0061tapack\"") }) << true;
        QTest::newRow("datapack in all types") << straightSearchReply({ straightHitWith("\"color\"", "\"all_project_types\": [\"mod\", \"datapack\"], \"c\"") })
                                               << true;
        // A string in place of the array is accepted; the resulting type has to be whatever the
        // tree makes of it.
        QTest::newRow("loaders a string") << straightSearchReply({ straightHitWith("[\"fabric\", \"quilt\"]", "\"datapack\"") }) << true;
        QTest::newRow("author a number") << straightSearchReply({ straightHitWith("\"jelly\"", "7") }) << true;
        QTest::newRow("no author") << straightSearchReply({ straightHitWith("\"author\": \"jelly\", ", "") }) << true;
        // Changes only server_side, since "unsupported" occurs once. With a required client this
        // makes both sides supported.
        QTest::newRow("both sides") << straightSearchReply({ straightHitWith("\"unsupported\"", "\"optional\"") }) << true;
        QTest::newRow("no icon") << straightSearchReply({ straightHitWith("\"icon_url\": \"https://cdn.example/data/AANobbMI/icon.png\", ", "") }) << true;
        // The logo name is built from the extension in the icon address, so both readers must
        // treat the query and fragment after it alike.
        QTest::newRow("icon with query") << straightSearchReply({ straightHitWith("icon.png", "icon.webp?x=1#y") }) << true;
        // Mixes usable links with a number and a null, and adds a body, so that extraDataLoaded is
        // compared in its set state too.
        QTest::newRow("links and body") << straightSearchReply({ straightHitWith("\"color\"", "\"issues_url\": \"https://i.example//\", \"source_url\": \"s/\", "
                                                                              "\"wiki_url\": 3, \"discord_url\": null, \"status\": \"approved\", "
                                                                              "\"body\": \"one<br>two\", \"c\"") })
                                        << true;
        // The second donation has a number as its id and lacks the other members, yet it does not
        // make the reader decline.
        QTest::newRow("donations") << straightSearchReply({ straightHitWith("\"color\"", "\"donation_urls\": [{\"id\": \"k\", \"platform\": \"Ko-fi\", "
                                                                         "\"url\": \"https://ko-fi.example\"}, {\"id\": 3}], \"c\"") })
                                   << true;
        // An entry that is no object is an error for the tree, so the bytes reader declines
        // instead of returning the donation before it.
        QTest::newRow("donation not an object") << straightSearchReply({ straightHitWith("\"color\"", "\"donation_urls\": [{\"id\": \"k\"}, 3], \"c\"") })
                                                << false;
        QTest::newRow("utf-8 and escapes") << straightSearchReply({ straightHitWith("A rendering engine", "Un moteur \xc3\xa9l\\u00e9gant \\\"vite\\\"") })
                                           << true;
        QTest::newRow("title twice") << straightSearchReply({ straightHitWith("\"title\": \"Sodium\"", "\"title\": \"A\", \"title\": \"B\"") }) << false;
        QTest::newRow("bad hit in the middle") << straightSearchReply({ straightModrinthHit, straightHitWith("\"title\": \"Sodium\", ", ""), second }) << false;
        QTest::newRow("hit not an object") << straightSearchReply({ straightModrinthHit, "1" }) << false;
        // Removes "2}", so the last key is left without a value.
        QTest::newRow("truncated") << straightSearchReply({ straightModrinthHit }).chopped(2) << false;
    }
    // Makes two comparisons: the bytes reader against the tree where it takes the reply, and then
    // the search parser against the tree in every row.
    void modrinthSearch()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, straight);
        const auto packs = Modrinth::readSearchReply(reply);
        QCOMPARE(packs.has_value(), straight);
        if (packs)
            QCOMPARE(modrinthStraight(*packs), modrinthByTree(reply));

        // The client's search parser: the same packs or the same error.
        auto spec = ResourceAPI::forProvider(ResourceProvider::Modrinth).searchProjects(ResourceAPI::SearchArgs{});
        // The parser gets a QByteArray of its own, as reply is read again by modrinthByTree below.
        QByteArray bytes = reply;
        const auto parsed = spec.parser(bytes);
        QString byTree = modrinthByTree(reply);
        if (byTree.startsWith(QLatin1String("error: "))) {
            QVERIFY(!parsed.has_value());
            // The two name the document differently when the JSON itself cannot be parsed, so the
            // name is exchanged before comparing. Errors about a key do not hold that word and
            // stay as they are.
            QCOMPARE(QStringLiteral("error: ") + parsed.error(), byTree.replace(QLatin1String("Document"), QLatin1String("Modrinth project search")));
        } else {
            QVERIFY(parsed.has_value());
            // Holds for rows the bytes reader leaves as well: where the tree can read the reply,
            // the parser must return those packs.
            QCOMPARE(modrinthStraight(*parsed), byTree);
        }
    }
};

// Needs no display, as it creates a QCoreApplication. The include after it supplies the
// meta-object code of the class above.
QTEST_GUILESS_MAIN(StraightReadTest)
#include "StraightReadTest.moc"
