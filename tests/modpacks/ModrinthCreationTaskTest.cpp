/*
 * Runs Modrinth packs through import, update, refusal and abort against a fake file host, and
 * compares what is on disk, what was asked and what was requested. Update tests first import a
 * version v1 of a pack, alter the installed instance on disk, reload the instance list and then
 * import v2 under the same name. Refusal tests set canary files around the instances and compare
 * folder listings from before and after. Prompt answers are set on the environment ahead of the
 * import, because the questions are answered while it runs.
 */
#include "PackFixtures.h"

#include "core/FileSystem.h"
#include "core/settings/INISettingsObject.h"
#include "instances/BaseInstance.h"

#include <QPointer>

using namespace pack_fixtures;

namespace {

// Gives 0 when the file can't be examined; a file that exists has at least one link. The path goes
// through encodeName because stat takes the bytes of the local file name encoding.
quint64 hardLinks(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_nlink : 0;
}

}  // namespace

class ModrinthCreationTaskTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PackEnvironment> m_env;
    int m_scratch = 0;

    // A new path for each jar, as two jars built on the same one would overwrite each other within
    // a test.
    QString scratch() { return m_env->path(QStringLiteral("scratch-%1.zip").arg(++m_scratch)); }

    void serve(const QList<PackJar>& jars) { m_env->serve(jars); }
    QJsonObject fileEntry(const PackJar& jar) const { return m_env->fileEntry(jar); }
    QString mrpack(const QString& name, const QString& version, const QJsonArray& files,
                   const QList<Fixture::Entry>& extra = {})
    {
        return m_env->mrpack(name, version, files, extra);
    }

    // Empty both for no instance and for more than one, so a test that checks the result also
    // checks that the import made exactly one.
    QString onlyInstance() const
    {
        const QStringList folders = m_env->instanceFolders();
        return folders.size() == 1 ? m_env->root() + "/" + folders.first() : QString();
    }

    // Reads the file through a settings object of its own. Values come back as text, so a number
    // set elsewhere as 1234 is compared with the string "1234".
    static QString setting(const QString& folder, const QString& key)
    {
        INISettingsObject settings(folder + "/instance.cfg");
        settings.registerSetting(key, QString());
        return settings.get(key).toString();
    }

private slots:
    void init() { m_env = std::make_unique<PackEnvironment>(); }
    void cleanup() { m_env.reset(); }

    void installsAPublicFormPack()
    {
        const PackJar a{ "mods/a.jar", jar(scratch(), "a") };
        const PackJar b{ "mods/b.jar", jar(scratch(), "b") };
        PackJar optional{ "mods/opt.jar", jar(scratch(), "opt") };
        // The client value is what makes the file optional to a launcher, and so the subject of
        // the question checked below.
        optional.env = QJsonObject{ { "client", "optional" }, { "server", "optional" } };
        serve({ a, b, optional });
        const QString pack = mrpack("Pack", "v1", { fileEntry(a), fileEntry(b), fileEntry(optional) },
                                    { Fixture::file("overrides/config/x.txt", "x"),
                                      Fixture::file("client-overrides/options.txt", "o") });
        const auto run = m_env->import(QUrl::fromLocalFile(pack), "Pack");
        QVERIFY2(run.succeeded, qPrintable(run.reason));
        const QString instance = onlyInstance();
        QVERIFY(!instance.isEmpty());
        QCOMPARE(TestFiles::read(instance + "/minecraft/mods/a.jar"), a.bytes);
        QCOMPARE(TestFiles::read(instance + "/minecraft/mods/b.jar"), b.bytes);
        // The optional file is downloaded like the others but lands with .disabled after its name,
        // which keeps it from being loaded as a mod.
        QCOMPARE(TestFiles::read(instance + "/minecraft/mods/opt.jar.disabled"), optional.bytes);
        QCOMPARE(TestFiles::read(instance + "/minecraft/config/x.txt"), QByteArray("x"));
        QCOMPARE(TestFiles::read(instance + "/minecraft/options.txt"), QByteArray("o"));
        QVERIFY(QFileInfo::exists(instance + "/mrpack/modrinth.index.json"));
        // One path per line, relative to the game folder. It lists the files from overrides only:
        // options.txt came from client-overrides and was installed, yet isn't named here.
        QCOMPARE(TestFiles::read(instance + "/mrpack/overrides.txt"), QByteArray("config/x.txt\n"));
        QCOMPARE(m_env->prompts.optionalAsked, QStringList{ "mods/opt.jar" });
        // Served over plain http from a fake: the question lists every file.
        QCOMPARE(m_env->prompts.untrustedAsked.size(), 1);
        QCOMPARE(setting(instance, "ManagedPackType"), QStringLiteral("modrinth"));
        QCOMPARE(setting(instance, "ManagedPackName"), QStringLiteral("Pack"));
        const QByteArray components = TestFiles::read(instance + "/vrk-pack.json");
        QVERIFY(components.contains("1.21.11"));
        QVERIFY(components.contains("0.16.10"));
        // Three records for three jars: the disabled one has its own as well.
        const QStringList records = QDir(instance + "/minecraft/mods/.index").entryList({ "*.pw.toml" });
        QCOMPARE(records.size(), 3);
        // The download record goes only to the Modrinth file host.
        const auto request = m_env->cdn.requests().first();
        // The header tells the host why the file is fetched. A first install says modpack; the
        // update test expects update in the same place.
        QVERIFY(request.hasHeader("modrinth-download-meta"));
        QVERIFY(request.header("modrinth-download-meta").contains("\"reason\":\"modpack\""));
        QVERIFY(!request.hasHeader("x-api-key"));
    }

    void downloads_data()
    {
        QTest::addColumn<QStringList>("urls");  // paths on the CDN, "!" = answers 404
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QStringList>("fetched");
        QTest::newRow("second address used") << QStringList{ "!/gone.jar", "/a.jar" } << true
                                             << QStringList{ "/gone.jar", "/a.jar" };
        // The third address would deliver the right file, but the import gives up after two
        // failures. The row fails if someone makes it walk the whole list.
        QTest::newRow("third never tried") << QStringList{ "!/gone.jar", "!/gone2.jar", "/a.jar" } << false
                                           << QStringList{ "/gone.jar", "/gone2.jar" };
    }

    void downloads()
    {
        QFETCH(QStringList, urls);
        QFETCH(bool, succeeds);
        QFETCH(QStringList, fetched);
        const PackJar a{ "mods/a.jar", jar(scratch(), "a") };
        serve({ a });
        QJsonObject entry = fileEntry(a);
        QJsonArray downloads;
        // Copied and not referenced, because the mark is cut off before the address is used:
        // "!/gone.jar" becomes /gone.jar, answered with 404.
        for (QString url : urls) {
            if (url.startsWith('!')) {
                url.remove(0, 1);
                m_env->cdn.setResponse(url.toUtf8(), Response::withStatus(404));
            }
            downloads.append(m_env->cdn.url(url).toString());
        }
        entry["downloads"] = downloads;
        const auto run = m_env->import(QUrl::fromLocalFile(mrpack("Pack", "v1", { entry })), "Pack");
        QVERIFY2(run.succeeded == succeeds, qPrintable(run.reason));
        QStringList seen;
        for (const auto& request : m_env->cdn.requests())
            seen << QString::fromUtf8(request.path);
        // Compares order as well as number. The pack has a single file, so the requests can't be
        // mixed with those of another download.
        QCOMPARE(seen, fetched);
        QCOMPARE(m_env->instanceFolders().size(), succeeds ? 1 : 0);
    }

    void hostilePacks_data()
    {
        // The kind selects which part of the pack is altered and decides how the value is read. An
        // empty expected text means that the exact wording isn't compared.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        const QString arbitrary = "One of the files has a path that leads to an arbitrary location (%1). This is a "
                                  "security risk and isn't allowed.";
        // The first two climb out of the game folder: mods/../../x goes down one level and up two.
        // The empty path and the dot name the game folder itself, which can't be a file.
        for (const char* path : { "../x.jar", "mods/../../x", "", "." })
            QTest::newRow(qPrintable(QStringLiteral("path %1").arg(path))) << "path" << path << arbitrary.arg(path);
        // The reason shows forward slashes, so the path is converted before it is judged and the
        // backslashes don't hide the climb.
        QTest::newRow("path backslashes") << "path" << "mods\\..\\..\\x" << arbitrary.arg("mods/../../x");
        // Seen from the game folder, ../mrpack stays within the instance but leaves the game
        // folder, and that is enough to be refused.
        QTest::newRow("link mods to ../mrpack") << "link" << "mods=../mrpack" << arbitrary.arg("mods");
        // The target is taken from the folder a/b/c that holds the link. Three steps up reach the
        // game folder and the fourth leaves it.
        QTest::newRow("link leaving after a/b/c moves up") << "link" << "a/b/c/l=../../../../x" << arbitrary.arg("a/b/c/l");
        QTest::newRow("wrong bytes") << "bytes" << "" << "";
        // Schemes other than http and https. The reason names the file the address belongs to, not
        // the address.
        for (const char* url : { "file:///etc/hostname", "data:text/plain,x", "ftp://127.0.0.2/a.jar" })
            QTest::newRow(url) << "url" << url
                               << "Could not understand pack index:\nDownload URL for mods/a.jar is not a correctly "
                                  "formatted URL";
        QTest::newRow("archive ../x") << "entry" << "../x" << "";
        QTest::newRow("archive /x") << "entry" << "/x" << "";
        QTest::newRow("archive link out") << "entry" << "link" << "";
        QTest::newRow("archive hard link out") << "entry" << "hardlink" << "";
    }

    void hostilePacks()
    {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        // One canary beside the instances folder and one inside it, as a pack may climb by
        // different depths.
        TestFiles::write(m_env->path("canary"), "canary");
        TestFiles::write(m_env->root() + "/canary", "canary");
        const QStringList before = tree(m_env->dir.path());

        PackJar a{ "mods/a.jar", jar(scratch(), "a") };
        // Serving comes before the alterations: the host offers the proper jar, while the index
        // made further down carries the altered path or URL.
        serve({ a });
        QList<Fixture::Entry> extra;
        if (kind == "path")
            a.path = value;
        if (kind == "url")
            a.url = value;
        // Replaces the response after serving, so the index still declares the digests of the real
        // jar.
        if (kind == "bytes")
            m_env->cdn.setResponse("/a.jar", Response::ok("other bytes"));
        if (kind == "link") {
            // Name and target of the link: mods=../mrpack gives a link called mods that points to
            // ../mrpack.
            const QStringList parts = value.split('=');
            // The archive holds both link targets: from overrides/mods, ../mrpack leads to mrpack
            // at its root, and from overrides/a/b/c four steps up lead to x. The links are thus
            // refused for where they point and not because they dangle.
            extra << Fixture::file("mrpack/keep", "k") << Fixture::file("x", "x")
                  << Fixture::symlink("overrides/" + parts[0], parts[1]);
        }
        if (kind == "entry") {
            // The symbolic link aims at a made-up name, the hard link at a real file of the host,
            // since a hard link needs a file that exists.
            if (value == "link")
                extra << Fixture::symlink("overrides/out", "../../../../escape");
            else if (value == "hardlink")
                extra << Fixture::hardlink("overrides/hard", "/etc/hostname");
            else
                extra << Fixture::file(value, "evil");
        }
        const QString pack = mrpack("Pack", "v1", { fileEntry(a) }, extra);
        // Taken once the pack and its jars are written, so a difference found later comes from the
        // import alone.
        const QStringList beforeRun = tree(m_env->dir.path());
        const quint64 hostLinks = QFileInfo("/etc/hostname").exists() ? hardLinks("/etc/hostname") : 0;
        const auto run = m_env->import(QUrl::fromLocalFile(pack), "Pack");
        // A hard link made to the host's file would raise its link count by one. Where the file
        // doesn't exist, both sides are 0.
        QCOMPARE(hostLinks, QFileInfo("/etc/hostname").exists() ? hardLinks("/etc/hostname") : 0);
        if (kind == "entry" && value == "hardlink") {
            // The archive layer never links out of the staging folder: the
            // pack installs, with nothing outside.
            QVERIFY2(run.succeeded, qPrintable(run.reason));
            QCOMPARE(TestFiles::read(m_env->path("canary")), QByteArray("canary"));
            QVERIFY(!QFileInfo::exists("/x"));
            return;
        }
        QVERIFY(!run.succeeded);
        // Wrong bytes accept either word for a digest. The archive rows have no expected text, so
        // for them it is enough that the import failed.
        if (!expected.isEmpty())
            QCOMPARE(run.reason, expected);
        else if (kind == "bytes")
            QVERIFY2(run.reason.contains("checksum", Qt::CaseInsensitive) || run.reason.contains("hash", Qt::CaseInsensitive),
                     qPrintable(run.reason));
        // Puts the actual reason in the test log, which is where the wording of the rows without
        // an expected text can be read.
        qInfo() << kind << value << run.reason;
        QVERIFY(m_env->instanceFolders().isEmpty());
        QCOMPARE(TestFiles::read(m_env->path("canary")), QByteArray("canary"));
        QStringList after = tree(m_env->dir.path());
        // The staging step's own folder stays, empty.
        after.removeAll("instances/.tmp/");
        // Compares whole listings, so a stray file anywhere under the test folder fails the row,
        // whatever its name.
        QCOMPARE(after, beforeRun);
        QVERIFY(!QFileInfo::exists(m_env->path("x.jar")) && !QFileInfo::exists(m_env->path("x")));
        Q_UNUSED(before);
    }

    void untrustedHosts_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<bool>("asked");
        // This host merely begins with the file host's address, and the next merely ends with it;
        // a comparison by prefix or suffix would let one of them through.
        QTest::newRow("look-alike host") << "https://127.0.0.2.evil.test/a.jar" << true << true;
        QTest::newRow("suffix host") << "https://x127.0.0.2/a.jar" << true << true;
        // What stands before the @ is user information. The host contacted would be 127.0.0.9.
        QTest::newRow("user-info host") << "https://127.0.0.2@127.0.0.9/a.jar" << true << true;
        // Here the host is right and only the scheme is wrong, so the host alone doesn't settle
        // the matter.
        QTest::newRow("plain http on the file host") << "http://127.0.0.2/a.jar" << true << true;
        QTest::newRow("https on the file host, trusted") << "https://127.0.0.2/a.jar" << true << false;
    }

    // Refusing the question fetches nothing; a trusted https file host is not asked about.
    void untrustedHosts()
    {
        QFETCH(QString, url);
        QFETCH(bool, trusted);
        QFETCH(bool, asked);
        PackJar a{ "mods/a.jar", jar(scratch(), "a"), url };
        // Set before the import, as the question comes up while it runs.
        m_env->prompts.trustAnswer = false;
        const auto run = m_env->import(QUrl::fromLocalFile(mrpack("Pack", "v1", { fileEntry(a) })), "Pack", trusted);
        QCOMPARE(m_env->prompts.untrustedAsked.size(), asked ? 1 : 0);
        if (asked) {
            // A refused question counts as the user's abort, not as a failure with a reason.
            QVERIFY(run.aborted);
            QCOMPARE(m_env->prompts.untrustedAsked.first(), QStringList{ "mods/a.jar" });
        }
        QCOMPARE(m_env->cdn.requests().size(), 0);
    }

    void gateRefusesOtherTargets()
    {
        // The Minecraft version is the accepted one and the file list is empty, so the loader is
        // all that can be refused.
        const QJsonObject index{ { "formatVersion", 1 }, { "game", "minecraft" }, { "files", QJsonArray{} },
                                 { "dependencies", QJsonObject{ { "minecraft", "1.21.11" }, { "forge", "1" } } } };
        const QString pack = m_env->path("forge.mrpack");
        QVERIFY(Fixture::write(pack, { Fixture::file("modrinth.index.json", QJsonDocument(index).toJson()) }));
        const auto run = m_env->import(QUrl::fromLocalFile(pack), "Pack");
        QCOMPARE(run.reason, QStringLiteral("Could not understand pack index:\nModpack must target Minecraft 1.21.11 "
                                            "with Fabric Loader."));
    }

    void updateKeepsSharedFilesAndUserSettings()
    {
        const PackJar a{ "mods/a.jar", jar(scratch(), "a") };
        const PackJar b{ "mods/b.jar", jar(scratch(), "b") };
        const PackJar c{ "mods/c.jar", jar(scratch(), "c") };
        serve({ a, b, c });
        // The first version brings a and b; the second keeps a, drops b and adds c. The overrides
        // also change, from config/old.txt and a saved world to config/new.txt.
        QVERIFY(m_env->import(QUrl::fromLocalFile(mrpack("Pack", "v1", { fileEntry(a), fileEntry(b) },
                                                         { Fixture::file("overrides/config/old.txt", "o"),
                                                           Fixture::file("overrides/saves/w/level.dat", "w") })),
                              "Pack")
                    .succeeded);
        const QString instance = onlyInstance();
        const QString game = instance + "/minecraft";
        // The inode tells a file that was left alone from one that was replaced by a copy with
        // equal bytes, which comparing contents couldn't.
        const quint64 sharedInode = inode(game + "/mods/a.jar");
        // The name b.jar would have if the user had switched it off. The update has to remove a
        // dropped mod under both names. The user.jar written next is in neither version's index
        // and has to survive.
        TestFiles::write(game + "/mods/b.jar.disabled", "twin");
        TestFiles::write(game + "/mods/user.jar", "mine");
        {
            // The block ends the settings object's life before the list is loaded from disk and
            // the update begins.
            INISettingsObject settings(instance + "/instance.cfg");
            settings.registerSetting("MaxMemAlloc", 0);
            settings.registerSetting("JavaPath", QString());
            settings.set("MaxMemAlloc", 1234);
            settings.set("JavaPath", "/opt/java");
        }
        // Forgets the downloads of the first install, so the log checked at the end holds those of
        // the update only.
        m_env->cdn.clearRequests();
        m_env->list->loadList();

        const auto run = m_env->import(QUrl::fromLocalFile(mrpack("Pack", "v2", { fileEntry(a), fileEntry(c) },
                                                                 { Fixture::file("overrides/config/new.txt", "n") })),
                                       "Pack");
        QVERIFY2(run.succeeded, qPrintable(run.reason));
        // Still one folder: the update was applied to the installed instance and didn't add a
        // second one beside it.
        QCOMPARE(m_env->instanceFolders().size(), 1);
        QCOMPARE(m_env->instancePrompts.updateAsked, 1);
        // The saves question arises because the first version shipped saves/w/level.dat and the
        // second doesn't.
        QCOMPARE(m_env->instancePrompts.savesAsked, 1);
        QCOMPARE(inode(game + "/mods/a.jar"), sharedInode);
        QVERIFY(!QFileInfo::exists(game + "/mods/b.jar"));
        QVERIFY(!QFileInfo::exists(game + "/mods/b.jar.disabled"));
        QCOMPARE(TestFiles::read(game + "/mods/c.jar"), c.bytes);
        QVERIFY(!QFileInfo::exists(game + "/config/old.txt"));
        QVERIFY(!QFileInfo::exists(game + "/saves/w/level.dat"));
        QCOMPARE(TestFiles::read(game + "/config/new.txt"), QByteArray("n"));
        QCOMPARE(TestFiles::read(game + "/mods/user.jar"), QByteArray("mine"));
        // The dropped mod's record goes with it; the kept and new ones stay.
        QStringList recordFiles;
        // Goes by the filename line inside each record, so the test doesn't depend on how the
        // record files themselves are named. The lines are then sorted, as the order of the
        // records says nothing about the order of the jars.
        for (const QString& record : QDir(game + "/mods/.index").entryList({ "*.pw.toml" }))
            for (const QByteArray& line : TestFiles::read(game + "/mods/.index/" + record).split('\n'))
                if (line.startsWith("filename"))
                    recordFiles << QString::fromUtf8(line);
        recordFiles.sort();
        QCOMPARE(recordFiles, (QStringList{ "filename = 'a.jar'", "filename = 'c.jar'" }));
        // What the user set by hand outlives the update, although pack type and export version are
        // written anew.
        QCOMPARE(setting(instance, "MaxMemAlloc"), QStringLiteral("1234"));
        QCOMPARE(setting(instance, "JavaPath"), QStringLiteral("/opt/java"));
        // An export starts from the version the pack is at now.
        QCOMPARE(setting(instance, "ExportVersion"), QStringLiteral("v2"));
        QCOMPARE(setting(instance, "ManagedPackType"), QStringLiteral("modrinth"));
        QStringList fetched;
        for (const auto& request : m_env->cdn.requests()) {
            fetched << QString::fromUtf8(request.path);
            QVERIFY(request.header("modrinth-download-meta").contains("\"reason\":\"update\""));
        }
        // The jar a is in both versions and is taken from disk, so c is the only download.
        QCOMPARE(fetched, QStringList{ "/c.jar" });
    }

    void updateRemovesNothingOutside()
    {
        const PackJar a{ "mods/a.jar", jar(scratch(), "a") };
        serve({ a });
        QVERIFY(m_env->import(QUrl::fromLocalFile(mrpack("Pack", "v1", { fileEntry(a) })), "Pack").succeeded);
        const QString instance = onlyInstance();
        const QString game = instance + "/minecraft";
        // Each canary stands where one of the planted paths leads from the game folder: ../../x
        // reaches the instances folder, ../../../x the folder above it.
        TestFiles::write(m_env->path("x"), "canary");
        TestFiles::write(m_env->root() + "/x", "canary");
        TestFiles::write(m_env->path("outside/victim"), "canary");
        // The path linked/victim has no dots and looks harmless, but follows this link out to
        // outside/victim. A check on the text of the path alone wouldn't notice.
        QVERIFY(QFile::link(m_env->path("outside"), game + "/linked"));
        // A hand-made old index and override list naming paths out of the game folder.
        QJsonObject index = QJsonDocument::fromJson(TestFiles::read(instance + "/mrpack/modrinth.index.json")).object();
        QJsonArray files = index["files"].toArray();
        for (const char* path : { "../../x", "/x", "linked/victim", "../../../x" }) {
            QJsonObject entry = files[0].toObject();
            entry["path"] = path;
            // A SHA-512 digest has 128 hex digits, so the entry is well formed. It differs from
            // the digest of a.jar, so the entry can't be taken for the one file both versions
            // share.
            entry["hashes"] = QJsonObject{ { "sha512", QString(128, 'c') } };
            files.append(entry);
        }
        // The array read above is a copy, so it has to be put back into the index before writing.
        index["files"] = files;
        TestFiles::write(instance + "/mrpack/modrinth.index.json", QJsonDocument(index).toJson());
        TestFiles::write(instance + "/mrpack/overrides.txt", "../../x\n/x\na \nlinked/victim\n../../../x\n");
        m_env->list->loadList();

        // The new version names none of the planted paths, which makes them files dropped by the
        // update, the kind it deletes.
        const auto run = m_env->import(QUrl::fromLocalFile(mrpack("Pack", "v2", { fileEntry(a) })), "Pack");
        QVERIFY2(run.succeeded, qPrintable(run.reason));
        QCOMPARE(TestFiles::read(m_env->path("x")), QByteArray("canary"));
        QCOMPARE(TestFiles::read(m_env->root() + "/x"), QByteArray("canary"));
        QCOMPARE(TestFiles::read(m_env->path("outside/victim")), QByteArray("canary"));
    }

    void updateWithoutOldIndex_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("ok") << true;
        QTest::newRow("cancel") << false;
    }

    void updateWithoutOldIndex()
    {
        QFETCH(bool, ok);
        const PackJar a{ "mods/a.jar", jar(scratch(), "a") };
        serve({ a });
        QVERIFY(m_env->import(QUrl::fromLocalFile(mrpack("Pack", "v1", { fileEntry(a) })), "Pack").succeeded);
        const QString instance = onlyInstance();
        // Without the old index the update can't tell which files came from the pack, which is why
        // it has to ask.
        QVERIFY(QFile::remove(instance + "/mrpack/modrinth.index.json"));
        m_env->list->loadList();
        m_env->prompts.continueAnswer = ok;
        const auto run = m_env->import(QUrl::fromLocalFile(mrpack("Pack", "v2", { fileEntry(a) })), "Pack");
        QCOMPARE(m_env->prompts.continueAsked, QStringList{ "No index file." });
        QCOMPARE(run.succeeded, ok);
        // Saying no ends in an abort. In both rows the question comes once, one instance remains
        // and its jar is whole.
        QCOMPARE(run.aborted, !ok);
        QCOMPARE(m_env->instanceFolders().size(), 1);
        QCOMPARE(TestFiles::read(instance + "/minecraft/mods/a.jar"), a.bytes);
    }

    // The instance being updated deleted while the update waits, on the
    // question about its missing index or on the downloads: the update fails
    // in words and touches nothing of it (no freed memory).
    void instanceDeletedDuringTheUpdate_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("no index question") << "no index question";
        QTest::newRow("downloads") << "downloads";
    }

    void instanceDeletedDuringTheUpdate()
    {
        QFETCH(QString, when);
        const PackJar a{ "mods/a.jar", jar(scratch(), "a") };
        const PackJar b{ "mods/b.jar", jar(scratch(), "b") };
        serve({ a, b });
        QVERIFY(m_env->import(QUrl::fromLocalFile(mrpack("Pack", "v1", { fileEntry(a) })), "Pack").succeeded);
        const QString instance = onlyInstance();
        if (when == "no index question")
            QVERIFY(QFile::remove(instance + "/mrpack/modrinth.index.json"));
        m_env->list->loadList();
        // QPointer doesn't keep the instance alive. It turns null when the object is destroyed, so
        // it can be examined afterwards without touching freed memory.
        QPointer<BaseInstance> installed = m_env->list->at(0);
        bool deleted = false;
        const auto remove = [&] {
            // The download row may call this for several requests, but the folder can be deleted
            // once. The flag also tells the final check whether the deletion took place at all.
            if (deleted)
                return;
            // Gone from disk and from the list.
            deleted = FS::deletePath(instance);
            m_env->list->loadList();
        };
        if (when == "no index question")
            m_env->prompts.whileContinueAsked = remove;
        else
            connect(&m_env->cdn, &TestHttpServer::requestReceived, this, remove, Qt::DirectConnection);
        // The second version needs b, which isn't installed, so at least one request is made for
        // the deletion to hang on.
        const auto run = m_env->import(QUrl::fromLocalFile(mrpack("Pack", "v2", { fileEntry(b) })), "Pack");
        const QString problem = PackEnvironment::deletedInstanceProblem(run, deleted, installed, instance);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    void optionalQuestionCancelledAborts()
    {
        PackJar optional{ "mods/opt.jar", jar(scratch(), "opt") };
        optional.env = QJsonObject{ { "client", "optional" } };
        serve({ optional });
        // No value at all stands for a cancelled question. The empty request log below shows that
        // the question comes before the downloads.
        m_env->prompts.optionalAnswer = std::nullopt;
        const auto run = m_env->import(QUrl::fromLocalFile(mrpack("Pack", "v1", { fileEntry(optional) })), "Pack");
        QVERIFY(run.aborted);
        QVERIFY(m_env->instanceFolders().isEmpty());
        QCOMPARE(m_env->cdn.requests().size(), 0);
    }

    void abortWhileDownloading()
    {
        const PackJar a{ "mods/a.jar", jar(scratch(), "a") };
        serve({ a });
        Response stalled;
        // The server takes the request and doesn't complete the answer, so the download is still
        // open when the abort arrives.
        stalled.stall = true;
        m_env->cdn.setResponse("/a.jar", stalled);
        // The task is built here and not by the environment's import, because the test needs to
        // hold it in order to abort it midway.
        auto* task = new InstanceImportTask(QUrl::fromLocalFile(mrpack("Pack", "v1", { fileEntry(a) })), false);
        task->setPackName("Pack", QString());
        std::unique_ptr<Task> staging(m_env->list->wrapInstanceTask(task));
        // Queued, so the abort runs from the event loop and not from inside the server's own
        // signal handling. With the task as context, the connection ends when the task does.
        connect(&m_env->cdn, &TestHttpServer::requestReceived, staging.get(), [&] { staging->abort(); }, Qt::QueuedConnection);
        // Both spies have to exist before start(), or a signal sent early would go uncounted.
        QSignalSpy aborted(staging.get(), &Task::aborted);
        QSignalSpy finished(staging.get(), &Task::finished);
        staging->start();
        // An abort must also report finished. If it didn't, the wait would run out after 20
        // seconds and fail here instead of hanging.
        QVERIFY(finished.wait(20000));
        QCOMPARE(aborted.size(), 1);
        QVERIFY(m_env->instanceFolders().isEmpty());
    }
};

QTEST_MAIN(ModrinthCreationTaskTest)
#include "ModrinthCreationTaskTest.moc"
