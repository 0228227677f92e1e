/*
 * Runs whole ATLauncher pack installs against a local test server and checks the outcome, the
 * requests made, the questions put to the user and the files on disk. Each test first serves mod
 * files and a manifest through the shared fixture, then sets the user's scripted answers, and
 * calls install last, since the install reads all of these while it runs. Refusal tests also check
 * that the instances folder holds nothing new afterwards. Table-driven tests take their rows from
 * the function of the same name ending in _data.
 */
#include "AtlInstallFixtures.h"

#include <QSettings>

using namespace atl_fixtures;
using ATLauncher::InstallMode;

namespace {

// Builds one manifest entry that a plain install accepts: a client mod downloaded from the pack
// server. Entries in extra win over these defaults, so { "download", "direct" } replaces "server"
// and { "client", false } turns the mod into one the client must not fetch.
QJsonObject mod(const QString& name, const QString& file, const QString& type, const QJsonObject& extra = {})
{
    // The url is relative to the server's /containers/atl/ root, so core.jar is requested as
    // /containers/atl/mods/core.jar. A test has to serve the file under the same "mods/" path.
    QJsonObject object{ { "name", name }, { "version", "1" }, { "url", "mods/" + file }, { "file", file },
                        { "download", "server" }, { "type", type }, { "client", true } };
    // QJsonObject::insert replaces the value of a key that already exists, which is what lets
    // extra override a default as well as add a key.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

// Reduces the instance's component list to "uid=version" strings, for example
// "net.minecraft=1.21.11". File order is kept, so comparing the result also checks the order of
// the components. Text that does not parse as a JSON object gives an empty list, which then fails
// the comparison.
QStringList componentsOf(const QString& instanceRoot)
{
    const QJsonObject pack = QJsonDocument::fromJson(fixtures::readFile(instanceRoot + "/vrk-pack.json")).object();
    QStringList result;
    for (const QJsonValue& component : pack.value("components").toArray())
        result << component["uid"].toString() + "=" + component["version"].toString();
    return result;
}

}  // namespace

// Qt Test calls init before and cleanup after each test function, and for a table-driven test once
// per row. Every row therefore starts with its own server, folders and scripted user, and nothing
// served or cached by one row reaches the next.
class PackInstallTaskTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AtlInstallFixture> m_f;

    // A pack of one mod of this kind, for the refusal cases.
    QJsonObject onePack(const QJsonObject& theMod, const QString& minecraft = "1.21.11")
    {
        // The defaults let an install run without a question: noConfigs means no config archive is
        // needed, and the loader is pinned to 0.18.1. Minecraft 1.21.11 with Fabric is also the
        // pair the instance check demands, as fixedForgePackFailsTheGate shows, so a test that
        // changes either one changes what it is testing.
        return { { "version", "1.0" }, { "minecraft", minecraft }, { "noConfigs", true },
                 { "loader", QJsonObject{ { "type", "fabric" }, { "metadata", QJsonObject{ { "loader", "0.18.1" } } } } },
                 { "mods", QJsonArray{ theMod } } };
    }

private slots:
    // A failed check here makes Qt Test skip the test function, so no test runs on a fixture that
    // did not come up.
    void init()
    {
        m_f = std::make_unique<AtlInstallFixture>();
        QVERIFY(m_f->ok());
        // The game metadata has to be on the server before any install, because versions and
        // loaders are looked up there. The server is new for each row, so this is repeated each
        // time.
        MetaTree::game().serve(m_f->server());
    }

    // Runs after a failed test too, so the fixture of a failing row is gone before the next init.
    void cleanup() { m_f.reset(); }

    // Runs the same install with the user's answer given inside the call and with it given later
    // from the event loop. The two cancellation tests further down reuse these rows.
    void myPackBecomesAnInstance_data()
    {
        QTest::addColumn<bool>("later");
        QTest::newRow("answered at once") << false;
        QTest::newRow("answered from the event loop") << true;
    }

    void myPackBecomesAnInstance()
    {
        QFETCH(bool, later);
        // Has to be set before install, which asks its questions while it runs.
        m_f->user.later = later;
        // The configs bring an old copy of a mod, which the download replaces.
        const QByteArray configs = zip(m_f->path("configs.zip"), { Fixture::file("config/pack.cfg", "pack=1"),
                                                                   Fixture::file("mods/core.jar", "old core") });
        // Each payload has different bytes, so comparing contents later tells which file landed
        // where, not only that some file did.
        const QByteArray core = "core mod", extra = "extra mod", skipped = "skipped mod", server = "server mod";
        // The archive has two top-level folders. Only what lies under pack/ is named by
        // extractFolder, so other/b.txt must stay out of the instance.
        const QByteArray shaders = zip(m_f->path("shaders.zip"), { Fixture::file("pack/shaders/a.txt", "shader"),
                                                                    Fixture::file("other/b.txt", "not taken") });
        // The pack "My Pack 2!" is addressed as MyPack2: spaces and punctuation are dropped for
        // server paths, while the display name keeps them.
        m_f->serve("packs/MyPack2/versions/1.0/Configs.zip", configs);
        m_f->serve("mods/core.jar", core);
        m_f->serve("mods/extra.jar", extra);
        m_f->serve("mods/skipped.jar", skipped);
        m_f->serve("mods/server.jar", server);
        m_f->serve("mods/shaders.zip", shaders);
        // The loader asks for the latest version instead of naming one, so the result depends on
        // the served metadata. The five mods cover a required, a chosen optional, a declined
        // optional, a server-only and an extracted mod.
        m_f->serveManifest(
            "MyPack2", "1.0",
            { { "version", "1.0" },
              { "minecraft", "1.21.11" },
              { "loader", QJsonObject{ { "type", "fabric" }, { "metadata", QJsonObject{ { "latest", true } } } } },
              { "configs", QJsonObject{ { "filesize", configs.size() }, { "sha1", sha1(configs) } } },
              { "messages", QJsonObject{ { "install", "Welcome" }, { "update", "Updated" } } },
              { "mods", QJsonArray{ mod("Core", "core.jar", "mods", { { "md5", md5(core) } }),
                                    mod("Extra", "extra.jar", "mods", { { "optional", true }, { "md5", md5(extra) } }),
                                    mod("Skipped", "skipped.jar", "mods", { { "optional", true } }),
                                    mod("Server", "server.jar", "mods", { { "client", false } }),
                                    mod("Shaders", "shaders.zip", "extract",
                                        { { "extractTo", "root" }, { "extractFolder", "%s%pack%s%" },
                                          { "download", "direct" }, { "url", m_f->url("mods/shaders.zip").toString() } }) } } });
        // Accepts Extra and leaves out Skipped. Both are offered, because both are optional.
        m_f->user.modsAnswer = QList<QString>{ "Extra" };
        // Starts at -1 so that the later comparison with 1 fails if the message is never shown.
        int requestsAtMessage = -1;
        m_f->user.onMessage = [&] { requestsAtMessage = int(m_f->server().requests().size()); };

        const Outcome outcome = m_f->install("My Pack 2!", "1.0");
        QVERIFY2(outcome.succeeded, qPrintable(outcome.reason));
        // The list fixes the order as well: the message comes before the choice of mods. Core is
        // not offered because it is required, and Server is not offered either.
        QCOMPARE(m_f->user.calls, (QStringList{ "message:Welcome", "mods:Extra,Skipped" }));
        QCOMPARE(requestsAtMessage, 1);  // the manifest alone: no metadata, no configs yet
        QCOMPARE(m_f->server().requests().first().path,
                 QByteArray("/containers/atl/packs/MyPack2/versions/1.0/Configs.json"));
        // Both files are on the server, so a count of zero shows that they were never requested,
        // which is stronger than finding them absent from the instance.
        QCOMPARE(m_f->server().requestCount("/containers/atl/mods/skipped.jar"), 0);
        QCOMPARE(m_f->server().requestCount("/containers/atl/mods/server.jar"), 0);

        const QString root = outcome.instanceRoot;
        QSettings config(root + "/instance.cfg", QSettings::IniFormat);
        QCOMPARE(config.value("name").toString(), QStringLiteral("My Pack 2! 1.0"));
        // Compared as text because QSettings reads values from an INI file back as strings.
        QCOMPARE(config.value("ManagedPack").toString(), QStringLiteral("true"));
        QCOMPARE(config.value("ManagedPackType").toString(), QStringLiteral("atlauncher"));
        // The ID is the reduced name used in server paths, while ManagedPackName below keeps the
        // name as it was typed.
        QCOMPARE(config.value("ManagedPackID").toString(), QStringLiteral("MyPack2"));
        QCOMPARE(config.value("ManagedPackName").toString(), QStringLiteral("My Pack 2!"));
        QCOMPARE(config.value("ManagedPackVersionID").toString(), QStringLiteral("1.0"));
        QCOMPARE(config.value("ManagedPackVersionName").toString(), QStringLiteral("1.0"));
        // "latest" has been resolved to a concrete version, so the instance records 0.18.1 and not
        // a floating choice.
        QCOMPARE(componentsOf(root), (QStringList{ "net.minecraft=1.21.11", "net.fabricmc.fabric-loader=0.18.1" }));
        QVERIFY(!QFileInfo::exists(root + "/patches"));

        QCOMPARE(fixtures::readFile(root + "/minecraft/config/pack.cfg"), QByteArray("pack=1"));
        // The config archive also carried mods/core.jar with the text "old core". Finding the
        // downloaded bytes here shows that mods are put in place after the configs are unpacked;
        // the reverse order would leave the old copy.
        QCOMPARE(fixtures::readFile(root + "/minecraft/mods/core.jar"), core);
        QCOMPARE(fixtures::readFile(root + "/minecraft/mods/extra.jar"), extra);
        QVERIFY(!QFileInfo::exists(root + "/minecraft/mods/skipped.jar"));
        QVERIFY(!QFileInfo::exists(root + "/minecraft/mods/server.jar"));
        // In extractFolder "%s%" stands for a path separator, so "%s%pack%s%" selects pack/. That
        // folder's own name is dropped: with extractTo "root", pack/shaders/a.txt becomes
        // minecraft/shaders/a.txt.
        QCOMPARE(fixtures::readFile(root + "/minecraft/shaders/a.txt"), QByteArray("shader"));
        QVERIFY(!QFileInfo::exists(root + "/minecraft/other"));
        // The cache names carry the digest: "core-<md5>.jar", "skipped-." is never made.
        QVERIFY(QFileInfo::exists(m_f->path("cache/ATLauncherPacks/core-" + md5(core) + ".jar")));
        // Shaders has no md5, so the digest part is empty and the dash stays: "shaders-.zip".
        QVERIFY(QFileInfo::exists(m_f->path("cache/ATLauncherPacks/shaders-.zip")));
    }

    // The cache name is the file name split at its last dot, with a dash and the digest put
    // between the parts. "a.b.jar" gives "a.b-D.jar", and "plain" has an empty suffix, so its name
    // ends in a bare dot.
    void cacheNames_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("withMd5");
        QTest::addColumn<QString>("cached");  // "D" stands for the digest
        QTest::newRow("two dots") << "a.b.jar" << true << "a.b-D.jar";
        QTest::newRow("no dot") << "plain" << true << "plain-D.";
        QTest::newRow("no md5") << "c.jar" << false << "c-.jar";
    }

    void cacheNames()
    {
        QFETCH(QString, file);
        QFETCH(bool, withMd5);
        QFETCH(QString, cached);
        // The content is derived from the file name, so each row has its own digest.
        const QByteArray data = "mod " + file.toUtf8();
        m_f->serve("mods/" + file, data);
        m_f->serveManifest("Pack", "1", onePack(mod("M", file, "mods", { { "md5", withMd5 ? md5(data) : QString() } })));
        const Outcome outcome = m_f->install("Pack", "1");
        QVERIFY2(outcome.succeeded, qPrintable(outcome.reason));
        // replace swaps every capital D in the expected name, so a file name added to the table
        // must not contain one. For "c-.jar" there is nothing to swap and the name is used as it
        // stands.
        QCOMPARE(fixtures::readFile(m_f->path("cache/ATLauncherPacks/" + cached.replace("D", md5(data)))), data);
        // The digest belongs to the cache name only; the instance gets the mod under its plain
        // file name.
        QCOMPARE(fixtures::readFile(outcome.instanceRoot + "/minecraft/mods/" + file), data);
    }

    // The manifest promises the digest of "original" while the server sends other bytes, so the
    // install must fail after the download and leave no instance behind.
    void modMd5Mismatch()
    {
        m_f->serve("mods/core.jar", "tampered");
        m_f->serveManifest("Pack", "1", onePack(mod("Core", "core.jar", "mods", { { "md5", md5("original") } })));
        const Outcome outcome = m_f->install("Pack", "1");
        QVERIFY(!outcome.succeeded);
        QVERIFY2(outcome.reason.contains("Checksum mismatch"), qPrintable(outcome.reason));
        QCOMPARE(m_f->leftovers(), QStringList());
    }

    // The version becomes a folder in the request path, as in packs/Pack/versions/1/Configs.json,
    // so separators and dot names would point somewhere else.
    void unsafeVersionNamesAreRefused_data()
    {
        QTest::addColumn<QString>("version");
        QTest::newRow("slash") << "a/b";
        QTest::newRow("backslash") << "a\\b";
        QTest::newRow("dot") << ".";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("climbing") << "../../x";
    }

    void unsafeVersionNamesAreRefused()
    {
        QFETCH(QString, version);
        const Outcome outcome = m_f->install("Pack", version);
        QVERIFY(!outcome.succeeded);
        QCOMPARE(outcome.reason,
                 QStringLiteral("Refusing the pack version name \"%1\": it is not a plain name").arg(version));
        // No manifest is served in this test. The empty request list proves that the name is
        // checked before the network is used.
        QVERIFY(m_f->server().requests().isEmpty());
        QCOMPARE(m_f->leftovers(), QStringList());
    }

    // The mode is kept as an int so that a row can hold 3, which is none of the three supported
    // modes. Reinstall and update both show the update message, and the unknown mode stops before
    // any message.
    void installModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("reason");
        QTest::newRow("install") << 0 << QStringList{ "message:Welcome" } << "";
        QTest::newRow("reinstall") << 1 << QStringList{ "message:Updated" } << "";
        QTest::newRow("update") << 2 << QStringList{ "message:Updated" } << "";
        QTest::newRow("unknown") << 3 << QStringList{} << "Unsupported installation mode";
    }

    void installModes()
    {
        QFETCH(int, mode);
        QFETCH(QString, reason);
        QJsonObject manifest = onePack(mod("Core", "core.jar", "mods"));
        manifest.insert("messages", QJsonObject{ { "install", "Welcome" }, { "update", "Updated" } });
        m_f->serve("mods/core.jar", "core");
        m_f->serveManifest("Pack", "1", manifest);
        const Outcome outcome = m_f->install("Pack", "1", static_cast<InstallMode>(mode));
        // QTEST compares with the column of that name in the current row, which is why calls has
        // no QFETCH above.
        QTEST(m_f->user.calls, "calls");
        QCOMPARE(outcome.reason, reason);
        // An empty reason in the table stands for a successful install.
        QCOMPARE(outcome.succeeded, reason.isEmpty());
    }

    // Configs.zip is not served here. The manifest has no messages, optional mods or loader choice
    // either, so the user must not be asked anything.
    void noConfigsSkipsTheArchive()
    {
        m_f->serve("mods/core.jar", "core");
        m_f->serveManifest("Pack", "1", onePack(mod("Core", "core.jar", "mods")));
        const Outcome outcome = m_f->install("Pack", "1");
        QVERIFY2(outcome.succeeded, qPrintable(outcome.reason));
        QCOMPARE(m_f->server().requestCount("/containers/atl/packs/Pack/versions/1/Configs.zip"), 0);
        QCOMPARE(m_f->user.calls, QStringList());
    }

    // The star at the end of each reason marks the text as a fragment; the test cuts it off and
    // looks for the rest within the message.
    void configsFailures_data()
    {
        QTest::addColumn<QByteArray>("archive");
        QTest::addColumn<bool>("wrongSha1");
        QTest::addColumn<QString>("reason");
        QTest::newRow("sha1 mismatch") << QByteArray("anything") << true << "Checksum mismatch*";
        QTest::newRow("not an archive") << QByteArray("this is no archive") << false
                                        << "Could not extract the pack's configs: *";
    }

    void configsFailures()
    {
        QFETCH(QByteArray, archive);
        QFETCH(bool, wrongSha1);
        QFETCH(QString, reason);
        QJsonObject manifest = onePack(mod("Core", "core.jar", "mods"));
        // onePack sets noConfigs, which would skip the archive and with it both failures under
        // test.
        manifest.remove("noConfigs");
        // For the "not an archive" row the digest is correct, so the file passes the checksum and
        // the failure comes from unpacking it.
        manifest.insert("configs", QJsonObject{ { "filesize", archive.size() },
                                                { "sha1", wrongSha1 ? sha1("other") : sha1(archive) } });
        m_f->serve("packs/Pack/versions/1/Configs.zip", archive);
        m_f->serve("mods/core.jar", "core");
        m_f->serveManifest("Pack", "1", manifest);
        const Outcome outcome = m_f->install("Pack", "1");
        QVERIFY(!outcome.succeeded);
        // chopped(1) drops the star, so "Checksum mismatch*" is searched for as "Checksum
        // mismatch".
        QVERIFY2(outcome.reason.contains(reason.chopped(1)), qPrintable(outcome.reason));
        // The configs have to pass before any mod is requested.
        QCOMPARE(m_f->server().requestCount("/containers/atl/mods/core.jar"), 0);
        QCOMPARE(m_f->leftovers(), QStringList());
    }

    // Each row is a one-mod pack that must be refused with exactly this reason. The minecraft
    // column exists for the "dependency" row, where the harmful path comes from the Minecraft
    // version and not from the file name.
    void refusedMods_data()
    {
        QTest::addColumn<QJsonObject>("theMod");
        QTest::addColumn<QString>("minecraft");
        QTest::addColumn<QString>("reason");

        QTest::newRow("file climbs out") << mod("Evil", "../../evil.jar", "mods") << "1.21.11"
                                         << "Blocked path traversal in ../../evil.jar";
        QTest::newRow("minecraft climbs out") << mod("Evil", "evil.jar", "dependency") << "../.."
                                              << "Blocked path traversal in evil.jar";
        // With "%s%" read as a separator, this folder is /../../, so the climb only shows once the
        // placeholders are replaced.
        QTest::newRow("extract folder climbs out")
            << mod("Evil", "evil.zip", "extract", { { "extractTo", "mods" }, { "extractFolder", "%s%..%s%..%s%" } })
            << "1.21.11" << "Failed to extract mods...";
        QTest::newRow("decomp file climbs out")
            << mod("Evil", "evil.zip", "decomp", { { "decompType", "mods" }, { "decompFile", "../../../evil.txt" } })
            << "1.21.11" << "Failed to extract mods...";
        QTest::newRow("unknown extract target")
            << mod("Odd", "evil.zip", "extract", { { "extractTo", "bogus" } }) << "1.21.11" << "Unknown mod type: bogus";
        // Targets are matched by case: "mods" is accepted in the row above that climbs out, while
        // "Mods" is unknown.
        QTest::newRow("unknown decomp target")
            << mod("Odd", "evil.zip", "decomp", { { "decompType", "Mods" }, { "decompFile", "a.txt" } }) << "1.21.11"
            << "Unknown mod type: Mods";
        QTest::newRow("unknown type") << mod("Odd", "odd.jar", "weird") << "1.21.11" << "Unknown mod type: weird";
        QTest::newRow("unknown download") << mod("Odd", "odd.jar", "mods", { { "download", "ftp" } }) << "1.21.11"
                                          << "Unknown download type: ftp";
        // The md5 is part of the cache file name, so a value with separators in it could change
        // the path and not just fail to match.
        QTest::newRow("bad md5") << mod("Odd", "odd.jar", "mods", { { "md5", "../../x" } }) << "1.21.11"
                                 << "The MD5 checksum of odd.jar is not 32 hexadecimal digits";
        QTest::newRow("file scheme")
            << mod("Odd", "odd.jar", "mods", { { "download", "direct" }, { "url", "file:///etc/passwd" } }) << "1.21.11"
            << "Refusing to download odd.jar from \"file:///etc/passwd\": only https is allowed, or http for a file "
               "with an MD5 checksum";
        QTest::newRow("data scheme")
            << mod("Odd", "odd.jar", "mods", { { "download", "direct" }, { "url", "data:,hello" } }) << "1.21.11"
            << "Refusing to download odd.jar from \"data:,hello\": only https is allowed, or http for a file "
               "with an MD5 checksum";
        // Plain http is refused here because the entry has no md5 to check the received bytes
        // against.
        QTest::newRow("plain http without md5")
            << mod("Odd", "odd.jar", "mods", { { "download", "direct" }, { "url", "http://example.invalid/odd.jar" } })
            << "1.21.11"
            << "Refusing to download odd.jar from \"http://example.invalid/odd.jar\": only https is allowed, or http "
               "for a file with an MD5 checksum";
    }

    void refusedMods()
    {
        QFETCH(QJsonObject, theMod);
        QFETCH(QString, minecraft);
        QFETCH(QString, reason);
        // The canary sits in the instances folder next to where an instance would go, so an
        // install that clears or overwrites too much would be noticed.
        const QString canary = m_f->path("instances/canary.txt");
        fixtures::writeFile(canary, "alive");
        // The files these rows could fetch from the server are all present, so a refusal cannot be
        // mistaken for a missing download.
        const QByteArray archive = zip(m_f->path("evil.zip"), { Fixture::file("a.txt", "a") });
        m_f->serve("mods/evil.zip", archive);
        m_f->serve("mods/odd.jar", "odd");
        m_f->serve("mods/evil.jar", "evil");
        m_f->serveManifest("Pack", "1", onePack(theMod, minecraft));

        const Outcome outcome = m_f->install("Pack", "1");
        QVERIFY(!outcome.succeeded);
        QCOMPARE(outcome.reason, reason);
        QCOMPARE(fixtures::readFile(canary), QByteArray("alive"));
        // The canary itself is the one expected entry; anything else would be the remains of the
        // refused install.
        QCOMPARE(m_f->leftovers(), QStringList{ "canary.txt" });
        QVERIFY(!QFileInfo::exists(m_f->path("evil.txt")));
        QVERIFY(!QFileInfo::exists(m_f->path("instances/evil.jar")));
    }

    // A "browser" mod cannot be downloaded by the task, so the user is prompted to fetch it. If
    // the prompt is rejected, the mod fails as an unknown download type.
    void blockedMods_data()
    {
        QTest::addColumn<bool>("reject");
        QTest::addColumn<QString>("reason");
        QTest::newRow("fetched by hand") << false << "";
        QTest::newRow("dialog rejected") << true << "Unknown download type: browser";
    }

    void blockedMods()
    {
        QFETCH(bool, reject);
        QFETCH(QString, reason);
        const QByteArray blocked = "only through a browser";
        // The name differs from the manifest's blocked.jar on purpose: the file is to be
        // recognised by its md5. The second file is a decoy with other content.
        fixtures::writeFile(m_f->prompt.downloads + "/Blocked-1.0.jar", blocked);
        fixtures::writeFile(m_f->prompt.downloads + "/unrelated.jar", "other");
        m_f->prompt.reject = reject;
        m_f->serveManifest("Pack", "1",
                           onePack(mod("Blocked", "blocked.jar", "mods",
                                       { { "download", "browser" }, { "url", "https://example.invalid/blocked" },
                                         { "md5", md5(blocked) } })));
        const Outcome outcome = m_f->install("Pack", "1");
        QCOMPARE(outcome.reason, reason);
        QCOMPARE(m_f->prompt.hashType, QStringLiteral("md5"));
        QCOMPARE(m_f->prompt.asked.size(), 1);
        QCOMPARE(m_f->prompt.asked[0].name, QStringLiteral("blocked.jar"));
        QCOMPARE(m_f->prompt.asked[0].websiteUrl, QStringLiteral("https://example.invalid/blocked"));
        // A rejected prompt leaves no instance to look into.
        if (reject)
            return;
        QCOMPARE(fixtures::readFile(outcome.instanceRoot + "/minecraft/mods/blocked.jar"), blocked);
        // The user's own download must still be there, so it is copied into the instance and not
        // moved.
        QVERIFY(QFileInfo::exists(m_f->prompt.downloads + "/Blocked-1.0.jar"));
    }

    // Qt Test finds rows by function name, so each test needs its own _data function even when the
    // rows are shared.
    void optionalModsCancelled_data() { myPackBecomesAnInstance_data(); }
    void optionalModsCancelled()
    {
        QFETCH(bool, later);
        m_f->user.later = later;
        m_f->serveManifest("Pack", "1", onePack(mod("Extra", "extra.jar", "mods", { { "optional", true } })));
        // nullopt means that the dialog was cancelled, unlike a list, which is an answer. The
        // install then ends as aborted.
        m_f->user.modsAnswer = std::nullopt;
        const Outcome outcome = m_f->install("Pack", "1");
        QVERIFY(outcome.aborted);
        QCOMPARE(m_f->leftovers(), QStringList());
    }

    void emptyLoaderChoiceAborts_data() { myPackBecomesAnInstance_data(); }
    // versionAnswer is left unset, in contrast to chosenLoaderIsInstalled. Without a chosen
    // version the install must end as aborted.
    void emptyLoaderChoiceAborts()
    {
        QFETCH(bool, later);
        m_f->user.later = later;
        QJsonObject manifest = onePack(mod("Core", "core.jar", "mods"));
        // Replaces the pinned loader of onePack. With "choose" set and no version in the metadata,
        // the task has to ask the user.
        manifest.insert("loader", QJsonObject{ { "type", "fabric" }, { "choose", true }, { "metadata", QJsonObject{} } });
        m_f->serve("mods/core.jar", "core");
        m_f->serveManifest("Pack", "1", manifest);
        const Outcome outcome = m_f->install("Pack", "1");
        QVERIFY(outcome.aborted);
        QCOMPARE(m_f->user.calls, QStringList{ "version:net.fabricmc.fabric-loader:" });
        QCOMPARE(m_f->leftovers(), QStringList());
    }

    void chosenLoaderIsInstalled()
    {
        QJsonObject manifest = onePack(mod("Core", "core.jar", "mods"));
        manifest.insert("loader", QJsonObject{ { "type", "fabric" }, { "choose", true }, { "metadata", QJsonObject{} } });
        m_f->serve("mods/core.jar", "core");
        m_f->serveManifest("Pack", "1", manifest);
        m_f->user.versionAnswer = "0.18.1";
        const Outcome outcome = m_f->install("Pack", "1");
        QVERIFY2(outcome.succeeded, qPrintable(outcome.reason));
        // A version picked by the user ends up in the instance just as a pinned one does.
        QCOMPARE(componentsOf(outcome.instanceRoot),
                 (QStringList{ "net.minecraft=1.21.11", "net.fabricmc.fabric-loader=0.18.1" }));
    }

    // The pack names both a different Minecraft version and a different loader than the instance
    // check allows, so it is refused even though its manifest is well formed.
    void fixedForgePackFailsTheGate()
    {
        QJsonObject manifest = onePack(mod("Core", "core.jar", "mods"), "1.12.2");
        manifest.insert("loader", QJsonObject{ { "type", "forge" }, { "metadata", QJsonObject{ { "version", "14.23.5.2847" } } } });
        m_f->serve("mods/core.jar", "core");
        m_f->serveManifest("Pack", "1", manifest);
        const Outcome outcome = m_f->install("Pack", "1");
        QVERIFY(!outcome.succeeded);
        QCOMPARE(outcome.reason, QStringLiteral("Instance requires Minecraft 1.21.11 and Fabric exactly once."));
        QCOMPARE(m_f->leftovers(), QStringList());
    }

    // Covers both answers of abort: false while the manifest is still on its way, true once
    // progress has been reported.
    void abortWaitsForTheFirstProgress()
    {
        // The manifest answers late; abort does nothing meanwhile.
        TestHttpServer::Response late = TestHttpServer::Response::ok(
            QJsonDocument(onePack(mod("Slow", "slow.jar", "mods"))).toJson());
        // The delay keeps the manifest pending while the first abort call is made.
        late.delayMs = 200;
        m_f->server().setResponse("/containers/atl/packs/Pack/versions/1/Configs.json", late);
        TestHttpServer::Response stalled;
        // The mod download never completes, so the install is still running when the second abort
        // comes.
        stalled.stall = true;
        m_f->server().setResponse("/containers/atl/mods/slow.jar", stalled);

        // Both flags start at the opposite of what is expected. If the callback does not run, or
        // returns early, the checks after the install fail.
        bool earlyAbort = true;
        bool lateAbort = false;
        const Outcome outcome = m_f->install("Pack", "1", InstallMode::Install, [&](ATLauncher::PackInstallTask* task) {
            earlyAbort = task->abort();
            QSignalSpy progress(task, &Task::progress);
            // Returns as soon as progress is signalled; ten seconds is only the upper limit. A
            // failed QVERIFY leaves just this lambda, and lateAbort then stays false.
            QVERIFY(progress.wait(10000));
            lateAbort = task->abort();
        });
        QVERIFY(!earlyAbort);
        QVERIFY(lateAbort);
        QVERIFY(outcome.aborted);
        QCOMPARE(m_f->leftovers(), QStringList());
    }
};

// The guiless main creates a QCoreApplication, which gives an event loop without a display. The
// moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(PackInstallTaskTest)
#include "PackInstallTaskTest.moc"
