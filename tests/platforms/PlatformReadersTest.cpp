/*
 * Feeds small JSON fixtures to the Modrinth and Flame readers and checks the records they fill or
 * the exact error text they return. The fixture builders in the unnamed namespace give a complete
 * object that reads without error, and a test changes or removes the members it is about.
 * Table-driven tests come as a pair: a slot ending in _data fills rows, and Qt Test runs the slot
 * of the same name once per row. The Modrinth website address is set in initTestCase before the
 * other slots, because expected page and author addresses are built on it. Parsers are called
 * directly on bytes in memory, so these tests send no request.
 */
#include "buildconfig/BuildConfigOverride.h"
#include "platforms/FlamePackIndex.h"
#include "platforms/ModrinthPackIndex.h"
#include "platforms/ResourceAPI.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace ModPlatform;

// Addresses inside the JSON fixtures write "/" as "\/": moc mistakes "//" in a raw
// string for a comment.
namespace {

// Malformed text does not stop here: fromJson then gives a null document and object() an empty
// object. A typo in a fixture therefore shows up later, as a missing key reported by the reader
// under test.
QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// One entry for the "files" array of a version. The name goes into both the address and the file
// name, so either field of the result tells which entry the reader chose. modrinthHashes relies on
// the default "s1".
QJsonObject modrinthFile(const char* name, bool primary, const char* sha1 = "s1")
{
    return QJsonObject{ { "url", QStringLiteral("https://cdn.example/%1").arg(QLatin1String(name)) },
                        { "filename", QLatin1String(name) },
                        { "primary", primary },
                        { "hashes", QJsonObject{ { "sha1", QLatin1String(sha1) } } } };
}

// A version that reads without error, with one primary file unless the test passes others. It has
// no "dependencies" and no "changelog", which shows that both are optional; tests that need them
// add them.
QJsonObject platformReadersModrinthVersion(QJsonArray files = { modrinthFile("a.jar", true) })
{
    return QJsonObject{ { "project_id", "P" },
                        { "id", "V" },
                        { "date_published", "2025-01-01T00:00:00Z" },
                        { "game_versions", QJsonArray{ "1.21.11" } },
                        { "loaders", QJsonArray{ "fabric" } },
                        { "name", "Version" },
                        { "version_number", "1.0" },
                        { "version_type", "release" },
                        { "files", files } };
}

// The Flame counterpart of platformReadersModrinthVersion. In the record, "modId" becomes
// projectId, "id" becomes fileId and "displayName" becomes version. Each call parses a new object,
// so a test can edit its own without touching another.
QJsonObject flameFile()
{
    return json(R"({"id": 11, "modId": 22, "fileDate": "2025-05-02T00:00:00Z", "displayName": "File",
        "downloadUrl": "https:\/\/edge.example/f.jar", "fileName": "f.jar", "releaseType": 1,
        "gameVersions": ["1.21.11", "Fabric"], "hashes": [{"algo": 1, "value": "abc"}]})");
}

}  // namespace

class PlatformReadersTest : public QObject {
    Q_OBJECT

    BuildConfigOverride m_config;

private slots:
    // Qt Test calls this once, before the first test. The override is a member rather than a local
    // here, so it lives as long as the test object and spans all the slots.
    void initTestCase() { m_config.setAddress("MODRINTH_WEBSITE", QStringLiteral("https://mr.example")); }

    // Reads a search hit with the usual members and checks the values the reader has to derive,
    // besides those it takes over as they are.
    void modrinthSearchHit()
    {
        IndexedPack pack;
        const auto result = Modrinth::readIndexedPack(pack, json(R"({"project_id": "AAN", "title": "Sodium", "slug": "sodium",
            "icon_url": "https:\/\/cdn.example/data/AAN/icon.png", "author": "jelly", "project_type": "mod",
            "client_side": "required", "server_side": "unsupported"})"));
        QVERIFY(result.has_value());
        QCOMPARE(pack.projectId, QVariant(QStringLiteral("AAN")));
        QCOMPARE(pack.provider, ResourceProvider::Modrinth);
        QCOMPARE(pack.websiteUrl, QStringLiteral("https://mr.example/mod/sodium"));
        // The slug followed by the extension of the icon address, so ".../icon.png" gives
        // "sodium.png". The "no icon" row below shows what is left when there is no extension.
        QCOMPARE(pack.logoName, QStringLiteral("sodium.png"));
        QCOMPARE(pack.authors.size(), 1);
        // The hit gives only the author's name; the reader builds the address of the user page
        // from it.
        QCOMPARE(pack.authors[0].url, QStringLiteral("https://mr.example/user/jelly"));
        QCOMPARE(pack.side, Side::Client);
        QCOMPARE(pack.resourceType, ResourceType::Mod);
        // The hit has no body, so the pack still counts as lacking its extra data. The "body br"
        // row covers the case where the flag is set.
        QVERIFY(!pack.extraDataLoaded);
    }

    // Each row holds a pack object, the expected error (empty for a successful read), the name of
    // the field to look at and its value. Enums are stored as int on both sides, so that the two
    // QVariants hold the same type when compared.
    void modrinthPackCases_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("expected");

        QTest::newRow("id fallback") << QByteArray(R"({"id": "X", "title": "T"})") << "" << "projectId" << QVariant("X");
        // When both ids are absent the error names 'id', the fallback, and not 'project_id'. The
        // field is compared after a failed read too: projectId is then an empty string.
        QTest::newRow("neither id") << QByteArray(R"({"title": "T"})") << "'id' is missing from its parent object"
                                    << "projectId" << QVariant("");
        QTest::newRow("missing title") << QByteArray(R"({"id": "X"})") << "'title' is missing from its parent object"
                                       << "name" << QVariant("");
        // A type the reader does not know is no error; the pack is read and marked Unknown.
        QTest::newRow("unknown type") << QByteArray(R"({"id": "X", "title": "T", "project_type": "plugin"})") << ""
                                      << "type" << QVariant(int(ResourceType::Unknown));
        // A "datapack" loader outweighs project_type: this "mod" is read as DataPack. The next row
        // reaches the same result through all_project_types.
        QTest::newRow("datapack loader") << QByteArray(R"({"id": "X", "title": "T", "project_type": "mod", "loaders": ["datapack"]})")
                                         << "" << "type" << QVariant(int(ResourceType::DataPack));
        QTest::newRow("datapack all types") << QByteArray(R"({"id": "X", "title": "T", "project_type": "mod", "all_project_types": ["mod", "datapack"]})")
                                            << "" << "type" << QVariant(int(ResourceType::DataPack));
        QTest::newRow("shader") << QByteArray(R"({"id": "X", "title": "T", "project_type": "shader"})") << "" << "type"
                                << QVariant(int(ResourceType::ShaderPack));
        // "optional" counts as supported just as "required" does, so two optional sides give Both.
        QTest::newRow("both sides") << QByteArray(R"({"id": "X", "title": "T", "client_side": "optional", "server_side": "optional"})")
                                    << "" << "side" << QVariant(int(Side::Both));
        QTest::newRow("server only") << QByteArray(R"({"id": "X", "title": "T", "client_side": "unsupported", "server_side": "required"})")
                                     << "" << "side" << QVariant(int(Side::Server));
        QTest::newRow("neither side") << QByteArray(R"({"id": "X", "title": "T", "client_side": "unsupported", "server_side": "unsupported"})")
                                      << "" << "side" << QVariant(int(Side::None));
        // Without an icon the extension is empty but the dot stays: "s" + "." gives "s.".
        QTest::newRow("no icon") << QByteArray(R"({"id": "X", "title": "T", "slug": "s"})") << "" << "logoName" << QVariant("s.");
        // Without a slug the page address stays empty instead of ending in a path that names no
        // project.
        QTest::newRow("no slug") << QByteArray(R"({"id": "X", "title": "T"})") << "" << "websiteUrl" << QVariant("");
        // The tag is dropped and nothing takes its place: "one<br>two" becomes "onetwo".
        QTest::newRow("body br") << QByteArray(R"({"id": "X", "title": "T", "body": "one<br>two"})") << "" << "body"
                                 << QVariant("onetwo");
        QTest::newRow("no body") << QByteArray(R"({"id": "X", "title": "T"})") << "" << "extraDataLoaded" << QVariant(false);
        QTest::newRow("issues double slash") << QByteArray(R"({"id": "X", "title": "T", "issues_url": "https:\/\/i.example\/\/"})")
                                             << "" << "issuesUrl" << QVariant("https://i.example/");
        // Reading stops at the first bad entry. The donation before it is already in the list, so
        // one is expected, and "status" is never taken over. A failed read can thus leave a partly
        // filled pack.
        QTest::newRow("donation not object") << QByteArray(R"({"id": "X", "title": "T", "donation_urls": [{"id": "k"}, 3], "status": "approved"})")
                                             << "Value is not an object" << "donations" << QVariant(1);
    }
    // Reads the object into a new pack, checks the error, then picks the field named by the row. A
    // field name that no branch knows leaves actual invalid, so a misspelled row fails at the last
    // comparison.
    void modrinthPackCases()
    {
        QFETCH(QByteArray, object);
        QFETCH(QString, error);
        QFETCH(QString, field);
        QFETCH(QVariant, expected);
        IndexedPack pack;
        const auto result = Modrinth::readIndexedPack(pack, QJsonDocument::fromJson(object).object());
        // Comparing the text instead of has_value() makes a failure print the reader's message. A
        // null and an empty QString compare equal, so "" in the table matches a successful read.
        QCOMPARE(result.has_value() ? QString() : result.error(), error);
        QVariant actual;
        if (field == "projectId")
            actual = pack.projectId;
        else if (field == "name")
            actual = pack.name;
        else if (field == "type")
            actual = int(pack.resourceType);
        else if (field == "side")
            actual = int(pack.side);
        else if (field == "logoName")
            actual = pack.logoName;
        else if (field == "websiteUrl")
            actual = pack.websiteUrl;
        else if (field == "body") {
            actual = pack.extraData.body;
            // A body is what marks the extra data as loaded, so the flag is checked together with
            // the text.
            QVERIFY(pack.extraDataLoaded);
        } else if (field == "extraDataLoaded")
            actual = pack.extraDataLoaded;
        else if (field == "issuesUrl")
            actual = pack.extraData.issuesUrl;
        else if (field == "donations") {
            actual = int(pack.extraData.donate.size());
            // The object does hold "status": "approved"; the field is empty because the read ended
            // at the bad donation.
            QCOMPARE(pack.extraData.status, QString());
        }
        QCOMPARE(actual, expected);
    }

    // Long replies are read in slices: the order and the first error stay those of the array.
    void longSearchReplies()
    {
        QJsonArray hits;
        // Every hit has its own id, so a slice put back in the wrong place shows at the first
        // index where the ids differ.
        for (int i = 0; i < 700; ++i)
            hits.append(QJsonObject{ { "project_id", QStringLiteral("P%1").arg(i) }, { "title", QStringLiteral("T%1").arg(i) } });
        // The spec is used only for its parser, which gets the bytes directly. The same parser is
        // called again below with a second reply.
        const auto spec = ResourceAPI::forProvider(ResourceProvider::Modrinth).searchProjects({});
        QByteArray reply = QJsonDocument(QJsonObject{ { "hits", hits } }).toJson();
        const auto packs = spec.parser(reply);
        QVERIFY(packs.has_value());
        QCOMPARE(packs->size(), 700);
        for (int i = 0; i < 700; ++i)
            QCOMPARE(packs->at(i).projectId, QVariant(QStringLiteral("P%1").arg(i)));

        // The two broken hits fail in different ways: 600 lacks an id, 300 lacks a title. The
        // error about 'title' proves that the lower index wins, even if a later slice meets its
        // own error.
        hits[600] = QJsonObject{ { "title", "no id" } };
        hits[300] = QJsonObject{ { "project_id", "P300" } };
        reply = QJsonDocument(QJsonObject{ { "hits", hits } }).toJson();
        QCOMPARE(spec.parser(reply).error(), QStringLiteral("'title' is missing from its parent object"));
    }

    // Each version sent yields two entries: a readable spelling, then the text as sent.
    // "1.20.5-pre1" gives "1.20.5 Pre-Release 1" first, while "-rc1" only turns into " rc1".
    void modrinthGameVersions_data()
    {
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("pre-release") << "1.20.5-pre1" << QStringList{ "1.20.5 Pre-Release 1", "1.20.5-pre1" };
        // When there is nothing to rewrite both entries are the same, and the duplicate is kept.
        QTest::newRow("release") << "1.21.11" << QStringList{ "1.21.11", "1.21.11" };
        QTest::newRow("rc") << "1.21.5-rc1" << QStringList{ "1.21.5 rc1", "1.21.5-rc1" };
        QTest::newRow("snapshot") << "25w14a" << QStringList{ "25w14a", "25w14a" };
    }
    void modrinthGameVersions()
    {
        QFETCH(QString, sent);
        QFETCH(QStringList, expected);
        QJsonObject object = platformReadersModrinthVersion();
        object["game_versions"] = QJsonArray{ sent };
        // The second argument is the preferred hash type and the third a preferred file name, here
        // none. Neither affects the game versions.
        const auto version = Modrinth::readIndexedVersion(object, "sha512", QString());
        QVERIFY(version.has_value());
        QCOMPARE(version->gameVersions, expected);
    }

    // Checks the members that need translating: loader names into flags, the release type and
    // dependency types into enums, and ids into QVariants.
    void modrinthVersionFields()
    {
        QJsonObject object = platformReadersModrinthVersion();
        // "babric" adds nothing to the expected flags: a loader name without a matching flag is
        // passed over and does not fail the read.
        object["loaders"] = QJsonArray{ "fabric", "quilt", "babric" };
        // Upper case on purpose: the release type is matched without regard to case.
        object["version_type"] = "RELEASE";
        object["changelog"] = "notes";
        // The second dependency has no project_id and an unknown type. Both are tolerated, giving
        // an empty id and Unknown; a dependency without any dependency_type is an error, as
        // modrinthVersionErrors shows.
        object["dependencies"] = QJsonArray{ QJsonObject{ { "project_id", "D" }, { "dependency_type", "required" }, { "version_id", "dv" } },
                                             QJsonObject{ { "dependency_type", "weird" } } };
        const auto version = Modrinth::readIndexedVersion(object, "sha512", QString());
        QVERIFY(version.has_value());
        QCOMPARE(version->loaders, Fabric | Quilt);
        QCOMPARE(version->versionType, IndexedVersionType::Release);
        QCOMPARE(version->changelog, QStringLiteral("notes"));
        QCOMPARE(version->dependencies.size(), 2);
        QCOMPARE(version->dependencies[0].type, DependencyType::Required);
        QCOMPARE(version->dependencies[0].version, QStringLiteral("dv"));
        QCOMPARE(version->dependencies[1].type, DependencyType::Unknown);
        QCOMPARE(version->dependencies[1].projectId, QVariant(QString("")));
        // The id has to be a string that is empty, not an unset variant, so this is checked apart
        // from its value.
        QVERIFY(!version->dependencies[1].projectId.isNull());
        QCOMPARE(version->projectId, QVariant("P"));
        QCOMPARE(version->fileId, QVariant("V"));

        object["version_type"] = "nightly";
        QCOMPARE(Modrinth::readIndexedVersion(object, "sha512", QString())->versionType, IndexedVersionType::Unknown);
    }

    // The API documents a null change log: the version is still read.
    void modrinthNullChangelog()
    {
        QJsonObject object = platformReadersModrinthVersion();
        object["changelog"] = QJsonValue::Null;
        const auto version = Modrinth::readIndexedVersion(object, "sha512", QString());
        QVERIFY2(version.has_value(), qPrintable(version.error()));
        QCOMPARE(version->changelog, QString());
        // The download address shows that the read went on past the null and filled the rest of
        // the record.
        QCOMPARE(version->downloadUrl, QStringLiteral("https://cdn.example/a.jar"));
        // Only null is let through; any other value that is not a string, here a number, fails the
        // read.
        object["changelog"] = 5;
        QCOMPARE(Modrinth::readIndexedVersion(object, "sha512", QString()).error(), QStringLiteral("'changelog' is not a string"));
    }

    // Members a version cannot do without. Each row removes one from the complete object, so the
    // error must name exactly that key.
    void modrinthVersionErrors_data()
    {
        QTest::addColumn<QString>("remove");
        QTest::addColumn<QString>("error");
        QTest::newRow("project_id") << "project_id" << "'project_id' is missing from its parent object";
        QTest::newRow("date") << "date_published" << "'date_published' is missing from its parent object";
        QTest::newRow("loaders") << "loaders" << "'loaders' is missing from its parent object";
        QTest::newRow("files") << "files" << "'files' is missing from its parent object";
    }
    void modrinthVersionErrors()
    {
        QFETCH(QString, remove);
        QFETCH(QString, error);
        QJsonObject object = platformReadersModrinthVersion();
        object.remove(remove);
        QCOMPARE(Modrinth::readIndexedVersion(object, "sha512", QString()).error(), error);
        // Starts again from a complete object, since the removed member would otherwise be
        // reported before the dependency is reached.
        object = platformReadersModrinthVersion();
        object["dependencies"] = QJsonArray{ QJsonObject{ { "project_id", "D" } } };
        QCOMPARE(Modrinth::readIndexedVersion(object, "sha512", QString()).error(),
                 QStringLiteral("'dependency_type' is missing from its parent object"));
    }

    // The file is chosen by preferred name first, then by the primary flag, and otherwise the last
    // one is taken. isPreferred says whether the choice counts as the version's main file.
    void modrinthPrimaryFile_data()
    {
        QTest::addColumn<QJsonArray>("files");
        QTest::addColumn<QString>("preferred");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("isPreferred");
        QTest::newRow("primary in the middle") << QJsonArray{ modrinthFile("a.jar", false), modrinthFile("b.jar", true), modrinthFile("c.jar", false) }
                                               << "" << "b.jar" << true;
        // Falling back to the last of several files is a guess, so isPreferred is false.
        QTest::newRow("no primary takes last") << QJsonArray{ modrinthFile("a.jar", false), modrinthFile("b.jar", false) } << ""
                                               << "b.jar" << false;
        // A lone file leaves no choice, so it counts as preferred although its primary flag is
        // false.
        QTest::newRow("single non-primary") << QJsonArray{ modrinthFile("a.jar", false) } << "" << "a.jar" << true;
        // "dev" is matched as a part of the file name. The match wins over b.jar, but the chosen
        // file is not the primary one, so isPreferred stays false.
        QTest::newRow("preferred name beats primary") << QJsonArray{ modrinthFile("sodium-dev.jar", false), modrinthFile("b.jar", true) }
                                                      << "dev" << "sodium-dev.jar" << false;
        // Slashes and backslashes both become "-", so "../x\y/z.jar" turns into a plain name
        // without path separators.
        QTest::newRow("slashes replaced") << QJsonArray{ modrinthFile("../x\\y/z.jar", true) } << "" << "..-x-y-z.jar" << true;
    }
    void modrinthPrimaryFile()
    {
        QFETCH(QJsonArray, files);
        QFETCH(QString, preferred);
        QFETCH(QString, chosen);
        QFETCH(bool, isPreferred);
        const auto version = Modrinth::readIndexedVersion(platformReadersModrinthVersion(files), "sha512", preferred);
        QVERIFY2(version.has_value(), qPrintable(version.error()));
        QCOMPARE(version->fileName, chosen);
        QCOMPARE(version->isPreferred, isPreferred);
    }

    // Follows the choice of hash when the preferred type is there, is absent but sha1 is there,
    // and when neither is.
    void modrinthHashes()
    {
        auto version = Modrinth::readIndexedVersion(platformReadersModrinthVersion(), "sha512", QString());
        // sha512 was asked for, but the file has only sha1, which is then used instead.
        QCOMPARE(version->hashType, QStringLiteral("sha1"));
        QCOMPARE(version->hash, QStringLiteral("s1"));
        QJsonObject file = modrinthFile("a.jar", true);
        // md5 is not a fallback for sha512. The version is still read, with hash and hashType both
        // empty.
        file["hashes"] = QJsonObject{ { "md5", "m" } };
        version = Modrinth::readIndexedVersion(platformReadersModrinthVersion({ file }), "sha512", QString());
        QVERIFY(version.has_value());
        QVERIFY(version->hash.isEmpty() && version->hashType.isEmpty());
        file["hashes"] = QJsonObject{ { "md5", "m" }, { "sha512", "big" } };
        // When md5 is the preferred type it is chosen, even though a sha512 value is there too.
        version = Modrinth::readIndexedVersion(platformReadersModrinthVersion({ file }), "md5", QString());
        QCOMPARE(version->hashType, QStringLiteral("md5"));
    }

    // Three shapes that read without error but yield a record left at its defaults, because they
    // offer nothing to download.
    void modrinthDefaultRecords_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::newRow("no game versions") << "gameVersions";
        QTest::newRow("no files") << "files";
        QTest::newRow("no url") << "url";
    }
    void modrinthDefaultRecords()
    {
        QFETCH(QString, shape);
        QJsonObject object = platformReadersModrinthVersion();
        if (shape == "gameVersions") {
            object["game_versions"] = QJsonArray();
            // A missing "loaders" is an error elsewhere. That the read succeeds here shows that an
            // empty game version list ends it before the loaders are looked at.
            object.remove("loaders");
        } else if (shape == "files") {
            object["files"] = QJsonArray();
        } else {
            QJsonObject file = modrinthFile("a.jar", true);
            file.remove("url");
            object["files"] = QJsonArray{ file };
        }
        const auto version = Modrinth::readIndexedVersion(object, "sha512", QString());
        QVERIFY(version.has_value());
        QVERIFY(version->downloadUrl.isEmpty());
        // The object does have the id "V", yet fileId is unset. A caller that only checks
        // has_value() would take such a record for a usable version.
        QVERIFY(!version->fileId.isValid());
        QVERIFY(version->isPreferred);
    }

    // A type without a Modrinth name, such as World, gives an empty string, and an unknown side
    // value counts as unsupported.
    void modrinthProjectTypes()
    {
        QCOMPARE(Modrinth::projectTypeName(ResourceType::ShaderPack), QStringLiteral("shader"));
        QCOMPARE(Modrinth::projectTypeName(ResourceType::World), QString());
        QVERIFY(!Modrinth::isSideSupported("unknown"));
        QVERIFY(Modrinth::isSideSupported("optional"));
    }

    // Flame puts game versions, loaders, sides and Java versions into one list. Each row gives
    // such a list and how the reader has to sort it into versions, loader flags and side.
    void flameGameVersions_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("versions");
        QTest::addColumn<int>("loaders");
        QTest::addColumn<int>("side");
        QTest::newRow("both sides") << QStringList{ "1.21.11", "Fabric", "Client", "Server" } << QStringList{ "1.21.11" }
                                    << int(Fabric) << int(Side::Both);
        QTest::newRow("server") << QStringList{ "Server" } << QStringList{} << 0 << int(Side::Server);
        // "Java 21" is neither version, loader nor side, so it must vanish from the result.
        QTest::newRow("client and java") << QStringList{ "Client", "Java 21" } << QStringList{} << 0 << int(Side::Client);
        QTest::newRow("no side") << QStringList{ "1.20.1" } << QStringList{ "1.20.1" } << 0 << int(Side::None);
        // The flags are compared exactly, so "NeoForge" must not set the Forge flag as well,
        // although it contains that name.
        QTest::newRow("neoforge") << QStringList{ "NeoForge" } << QStringList{} << int(NeoForge) << 0;
        QTest::newRow("upper forge") << QStringList{ "FORGE" } << QStringList{} << int(Forge) << 0;
        QTest::newRow("snapshot suffix") << QStringList{ "1.21-Snapshot" } << QStringList{ "1.21-Snapshot" } << 0 << 0;
    }
    void flameGameVersions()
    {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, versions);
        QFETCH(int, loaders);
        QFETCH(int, side);
        QJsonObject file = flameFile();
        file["gameVersions"] = QJsonArray::fromStringList(entries);
        const auto version = Flame::readIndexedVersion(file);
        QVERIFY(version.has_value());
        QCOMPARE(version->gameVersions, versions);
        QCOMPARE(int(version->loaders), loaders);
        QCOMPARE(int(version->side), side);
    }

    // Covers the remaining file members, then edits the same object step by step to reach single
    // cases and errors.
    void flameFileFields()
    {
        QJsonObject file = flameFile();
        // A null address must not fail the file; it reads as an empty downloadUrl.
        file["downloadUrl"] = QJsonValue::Null;
        file["fileName"] = "a/b\\c.jar";
        // The first hash in the array wins: algo 2 gives md5, and the sha1 entry after it is
        // ignored.
        file["hashes"] = QJsonArray{ QJsonObject{ { "algo", 2 }, { "value", "m" } }, QJsonObject{ { "algo", 1 }, { "value", "s" } } };
        // Four relation numbers in the order of the types list below: 3 is Required, 1 Embedded, 6
        // Include, and 0 has no meaning to the reader and gives Unknown.
        file["dependencies"] = QJsonArray{ QJsonObject{ { "modId", 5 }, { "relationType", 3 } },
                                           QJsonObject{ { "modId", 6 }, { "relationType", 1 } },
                                           QJsonObject{ { "modId", 7 }, { "relationType", 6 } },
                                           QJsonObject{ { "modId", 8 }, { "relationType", 0 } } };
        const auto version = Flame::readIndexedVersion(file);
        QVERIFY2(version.has_value(), qPrintable(version.error()));
        QVERIFY(version->downloadUrl.isEmpty());
        QCOMPARE(version->fileName, QStringLiteral("a-b-c.jar"));
        QCOMPARE(version->hashType, QStringLiteral("md5"));
        QCOMPARE(version->projectId, QVariant(22));
        QCOMPARE(version->fileId, QVariant(11));
        QCOMPARE(version->versionType, IndexedVersionType::Release);
        QCOMPARE(version->version, QStringLiteral("File"));
        // The display name goes into version alone; versionNumber stays empty for Flame files.
        QVERIFY(version->versionNumber.isEmpty());
        const QList<DependencyType> types{ DependencyType::Required, DependencyType::Embedded, DependencyType::Include,
                                           DependencyType::Unknown };
        for (int i = 0; i < types.size(); ++i)
            QCOMPARE(version->dependencies[i].type, types[i]);
        QCOMPARE(version->dependencies[0].projectId, QVariant(5));

        // Two cases in one edit: a hash without "algo" counts as sha1, and release type 4 is
        // Unknown rather than an error.
        file["hashes"] = QJsonArray{ QJsonObject{ { "value", "s" } } };
        file["releaseType"] = 4;
        QCOMPARE(Flame::readIndexedVersion(file)->hashType, QStringLiteral("sha1"));
        QCOMPARE(Flame::readIndexedVersion(file)->versionType, IndexedVersionType::Unknown);
        file["releaseType"] = 2;
        QCOMPARE(Flame::readIndexedVersion(file)->versionType, IndexedVersionType::Beta);
        // An unknown number is tolerated, a missing member is not.
        file.remove("releaseType");
        QCOMPARE(Flame::readIndexedVersion(file).error(), QStringLiteral("'releaseType' is missing from its parent object"));
        // The file is built anew because the missing releaseType would hide the error about modId.
        file = flameFile();
        file["dependencies"] = QJsonArray{ QJsonObject{ { "relationType", 3 } } };
        QCOMPARE(Flame::readIndexedVersion(file).error(), QStringLiteral("'modId' is missing from its parent object"));
    }

    void flamePack()
    {
        IndexedPack pack;
        // Set beforehand to show that an empty "authors" array in the reply leaves the authors
        // already known in place.
        pack.authors = { { "kept", "u" } };
        // The empty thumbnailUrl makes the reader fall back to the logo's "url", and class 6552
        // maps to ShaderPack.
        auto result = Flame::readIndexedPack(pack, json(R"({"id": 238222, "name": "JEI", "slug": "jei", "classId": 6552,
            "logo": {"title": "logo.png", "thumbnailUrl": "", "url": "https:\/\/media.example/logo.png"},
            "links": {"websiteUrl": "https:\/\/cf.example/jei", "issuesUrl": "https:\/\/i.example\/\/"}, "authors": []})"));
        QVERIFY(result.has_value());
        QCOMPARE(pack.projectId, QVariant(238222));
        QCOMPARE(pack.provider, ResourceProvider::CurseForge);
        QCOMPARE(pack.logoUrl, QStringLiteral("https://media.example/logo.png"));
        QCOMPARE(pack.resourceType, ResourceType::ShaderPack);
        QCOMPARE(pack.extraData.issuesUrl, QStringLiteral("https://i.example/"));
        QCOMPARE(pack.authors.size(), 1);
        QCOMPARE(pack.authors[0].name, QStringLiteral("kept"));
        // Links are filled from this reply, but they alone do not mark the extra data as loaded.
        QVERIFY(!pack.extraDataLoaded);

        // Logo, links, authors and classId may all be absent; the type is then Unknown.
        IndexedPack plain;
        QVERIFY(Flame::readIndexedPack(plain, json(R"({"id": 1, "name": "n", "slug": "s"})")).has_value());
        QCOMPARE(plain.resourceType, ResourceType::Unknown);
    }

    // Checks that a version list is sorted newest first and that it is stored as a whole or not at
    // all.
    void flameVersionList()
    {
        IndexedPack pack;
        pack.projectId = 22;
        QJsonObject second = flameFile();
        second["fileDate"] = "2025-05-02T10:00:00Z";
        second["id"] = 1;
        QJsonObject tenth = flameFile();
        tenth["fileDate"] = "2025-05-10T10:00:00Z";
        tenth["id"] = 2;
        QVERIFY(Flame::readIndexedVersions(pack, QJsonArray{ second, tenth }).has_value());
        QVERIFY(pack.versionsLoaded);
        QCOMPARE(pack.versions.size(), 2);
        // The older file came first in the array, so finding id 2, dated 10 May, in front shows
        // that the reader sorts by date.
        QCOMPARE(pack.versions[0].fileId, QVariant(2));

        IndexedPack untouched;
        QJsonObject broken = flameFile();
        // The broken file comes last, after two good ones. The pack must still have no versions,
        // so the reader may not store them before every file has been read.
        broken.remove("fileName");
        QVERIFY(!Flame::readIndexedVersions(untouched, QJsonArray{ second, tenth, broken }).has_value());
        QVERIFY(!untouched.versionsLoaded);
        QVERIFY(untouched.versions.isEmpty());
    }
};

// Runs on a QCoreApplication, so no display is needed. The .moc file has to be included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(PlatformReadersTest)
#include "PlatformReadersTest.moc"
