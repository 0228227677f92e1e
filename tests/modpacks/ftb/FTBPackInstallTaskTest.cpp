/*
 * Made-up FTB packs are installed from manifest to finished instance. For each test a new
 * environment is built and the FTB address is pointed at its file server. A test then calls
 * serve() to publish the manifest, the files and the CurseForge answers, and after that install(),
 * which runs the task to its end and returns the outcome. What follows are checks on the instance
 * folder, the recorded prompts and the failure reason. The pack and version ids in pack(), the
 * manifest and the served path have to agree.
 */
#include "../PackFixtures.h"
#include "instances/InstanceFixtures.h"

#include "modpacks/ftb/FTBPackInstallTask.h"

using namespace pack_fixtures;

namespace {

// One entry of the pack manifest, together with how the fake servers treat that file. Tests fill
// it by position, so the order of the fields matters.
struct FtbFile {
    QString path;
    QString name;
    QByteArray bytes;
    // A null string leaves the url key out of the manifest, "serve" is replaced by the address on
    // the local file server, and other text is written as it stands.
    QString url;  // "" with cfFile set: CurseForge-hosted
    // Zero means no CurseForge entry. Other values are the file id, and the project id is 500
    // more: file 201 belongs to project 701.
    int cfFile = 0;
    // The CurseForge answer then has a null download address, and no bytes are served under /cf/.
    bool blocked = false;
    // "auto" is replaced by the real hash of the bytes. Other text goes into the manifest
    // unchanged, including an empty one.
    QString sha1 = "auto";
    bool serveronly = false;
};

}  // namespace

// FTB packs installed through the instance list's staging against a fake FTB
// API, file host and CurseForge API on loopback.
class FTBPackInstallTaskTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PackEnvironment> m_env;

    // The version is chosen by its name "1.0", but the manifest is fetched by the ids, from
    // modpack/95/100.
    static FTB::Modpack pack()
    {
        FTB::Modpack pack;
        pack.id = 95;
        pack.name = "FtbPack";
        pack.versions.append({ 100, "1.0", "release", 1, {} });
        return pack;
    }

    void serve(const QList<FtbFile>& files, const QString& game, const QString& loader)
    {
        QJsonArray entries;
        int id = 0;
        for (const FtbFile& file : files) {
            const QString sha1 = file.sha1 == "auto" ? hex(file.bytes, QCryptographicHash::Sha1) : file.sha1;
            QJsonObject entry{ { "id", ++id }, { "type", "mod" }, { "path", file.path }, { "name", file.name },
                               { "version", "1" }, { "sha1", sha1 }, { "size", int(file.bytes.size()) },
                               { "clientonly", false }, { "serveronly", file.serveronly }, { "optional", false },
                               { "updated", 1 } };
            // The test is for null, not for empty: an empty but non-null url would still be
            // written as a key.
            if (!file.url.isNull())
                entry["url"] = file.url == "serve" ? m_env->cdn.url("/files/" + file.name).toString() : file.url;
            if (file.cfFile)
                entry["curseforge"] = QJsonObject{ { "project", 500 + file.cfFile }, { "file", file.cfFile } };
            entries.append(entry);
            // The bytes are published even when the manifest gives no url for them. Responses are
            // keyed by file name, so two entries with the same name would share the later one's
            // bytes.
            m_env->cdn.setResponse(("/files/" + file.name).toUtf8(), Response::ok(file.bytes));
            if (file.cfFile && !file.blocked)
                m_env->cdn.setResponse(("/cf/" + QString::number(file.cfFile)).toUtf8(), Response::ok(file.bytes));
        }
        // The loader text is split at its first dash: "fabric-0.18.1" gives the name "fabric" and
        // the version "0.18.1". A second dash would remain part of the version.
        const QJsonObject manifest{
            { "id", 100 }, { "parent", 95 }, { "name", "1.0" }, { "type", "release" }, { "installs", 1 }, { "plays", 1 },
            { "updated", 1 }, { "specs", QJsonObject{ { "id", 1 }, { "minimum", 2048 }, { "recommended", 4096 } } },
            { "targets", QJsonArray{ QJsonObject{ { "id", 1 }, { "name", "minecraft" }, { "type", "game" }, { "version", game }, { "updated", 1 } },
                                     QJsonObject{ { "id", 2 }, { "name", loader.section('-', 0, 0) }, { "type", "modloader" },
                                                  { "version", loader.section('-', 1) }, { "updated", 1 } } } },
            { "files", entries }
        };
        m_env->cdn.setResponse("/ftb/modpack/95/100", Response::ok(QJsonDocument(manifest).toJson()));
        // The handler runs after serve() has returned, so it holds its own copy of the file list.
        // The environment is reached through `this` at the time of the request.
        m_env->api.setHandler([this, files](const TestHttpServer::Request& request) {
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            QJsonArray data;
            if (request.path == "/v1/mods/files") {
                // Each requested id is compared with every file, so an id shared by two entries,
                // such as 201 for b.jar and b2.jar, yields two records. Going through a variant
                // accepts ids sent as numbers or as strings.
                for (const QJsonValue& value : body["fileIds"].toArray())
                    for (const FtbFile& file : files)
                        if (file.cfFile == value.toVariant().toInt())
                            data.append(QJsonObject{
                                { "id", file.cfFile }, { "modId", 500 + file.cfFile }, { "fileDate", "2025-01-01T00:00:00Z" },
                                { "displayName", file.name }, { "fileName", file.name }, { "releaseType", 1 },
                                { "gameVersions", QJsonArray{ "1.21.11" } },
                                { "hashes", QJsonArray{ QJsonObject{ { "algo", 1 }, { "value", hex(file.bytes, QCryptographicHash::Sha1) } } } },
                                { "downloadUrl", file.blocked ? QJsonValue(QJsonValue::Null)
                                                              : QJsonValue(m_env->cdn.url("/cf/" + QString::number(file.cfFile)).toString()) } });
            } else if (request.path == "/v1/mods") {
                for (const QJsonValue& value : body["modIds"].toArray())
                    data.append(QJsonObject{ { "id", value.toVariant().toInt() }, { "name", "P" }, { "slug", "p" }, { "classId", 6 },
                                             { "links", QJsonObject{ { "websiteUrl", "https://cf.example/p" } } } });
            } else if (request.path == "/v2/version_files") {
                // An empty object means that no hash was recognised, so a blocked file gets no
                // other source from this lookup.
                return Response::ok("{}");
            } else {
                return Response::withStatus(404);
            }
            return Response::ok(QJsonDocument(QJsonObject{ { "data", data } }).toJson());
        });
    }

    PackEnvironment::Run install(const QString& version = "1.0")
    {
        auto* task = new FTB::PackInstallTask(pack(), version, nullptr);
        task->setPackName("FtbPack", version);
        task->setIcon("default");
        std::unique_ptr<Task> staging(m_env->list->wrapInstanceTask(task));
        // Both spies are attached before start(), since a task that ends inside start() would
        // otherwise emit its signals unseen.
        QSignalSpy finished(staging.get(), &Task::finished);
        QSignalSpy aborted(staging.get(), &Task::aborted);
        staging->start();
        // If the signal has already come, waiting for another would use up the full 30 seconds.
        // Otherwise wait() runs the event loop until the task ends or the time is up.
        if (finished.isEmpty())
            finished.wait(30000);
        return { staging->wasSuccessful(), !aborted.isEmpty(), staging->failReason() };
    }

private slots:
    void init()
    {
        // QTest calls this before every test and every data row, so served files, prompts and
        // instances do not carry over.
        m_env = std::make_unique<PackEnvironment>();
        // The FTB API shares the file server under /ftb, while the second server answers the
        // CurseForge calls.
        m_env->config.setAddress("FTB_API_BASE", m_env->cdn.url("/ftb").toString());
    }

    void cleanup() { m_env.reset(); }

    void installsAFabricPack()
    {
        const QString local = m_env->path("downloads/c.jar");
        QDir().mkpath(m_env->path("downloads"));
        fixtures::writeFile(local, "blocked bytes");
        // This stands in for the user's answer to the prompt: c.jar is matched to a local file,
        // and d.jar is handed back unmatched.
        m_env->prompts.blocked = [local](QList<BlockedMod> mods) {
            for (BlockedMod& mod : mods)
                if (mod.name == "c.jar") {
                    mod.matched = true;
                    mod.localPath = local;
                }
            return std::optional(mods);
        };
        // Each entry takes another route: a direct url, two names for one CurseForge file, a
        // blocked file with a local match, a blocked one without, a file with an empty hash, and a
        // server-only file that has no source at all.
        serve({ { "./mods/", "a.jar", "direct", "serve" },
                { "./mods/", "b.jar", "resolved", QString(), 201 },
                { "./mods/", "b2.jar", "resolved", QString(), 201 },
                { "./mods/", "c.jar", "blocked bytes", QString(), 202, true },
                { "./mods/", "d.jar", "unmatched", QString(), 203, true },
                { "./config/", "e.cfg", "no check", "serve", 0, false, "" },
                { "./server/", "s.jar", "server", QString(), 0, false, "auto", true } },
              "1.21.11", "fabric-0.18.1");
        const auto run = install();
        QVERIFY2(run.succeeded, qPrintable(run.reason));
        QCOMPARE(m_env->list->count(), 1);
        const QString instance = m_env->root() + "/" + m_env->instanceFolders().value(0);
        // The quotes are part of the search, so that a longer version number containing the same
        // digits does not pass.
        const QByteArray components = fixtures::readFile(instance + "/vrk-pack.json");
        QVERIFY2(components.contains("\"1.21.11\"") && components.contains("\"0.18.1\""), components.constData());
        // The settings are written once, after every change: all of them land.
        const QString settings = QString::fromUtf8(fixtures::readFile(instance + "/instance.cfg"));
        for (const char* line : { "ManagedPack=true", "ManagedPackType=ftb", "ManagedPackID=95", "ManagedPackName=FtbPack",
                                  "ManagedPackVersionID=100", "ManagedPackVersionName=1.0" })
            QVERIFY2(settings.contains(QLatin1String(line)), qPrintable(QLatin1String(line) + QLatin1Char('\n') + settings));
        const QString game = instance + "/.minecraft";
        QCOMPARE(fixtures::readFile(game + "/mods/a.jar"), QByteArray("direct"));
        QCOMPARE(fixtures::readFile(game + "/mods/b.jar"), QByteArray("resolved"));
        // Two entries with one CurseForge id must both be written, each under its own name.
        QCOMPARE(fixtures::readFile(game + "/mods/b2.jar"), QByteArray("resolved"));
        QCOMPARE(fixtures::readFile(game + "/mods/c.jar"), QByteArray("blocked bytes"));
        QCOMPARE(fixtures::readFile(game + "/config/e.cfg"), QByteArray("no check"));
        // A blocked file left unmatched is skipped and does not fail the install. The server-only
        // file is skipped too, although a client file without a source is an error, as
        // fileWithoutAnySource shows.
        QVERIFY(!QFile::exists(game + "/mods/d.jar"));
        QVERIFY(!QFile::exists(game + "/server/s.jar"));
        // Both blocked files were put to the user, c.jar first. Its link is the project's website
        // address followed by /download/ and the file id 202.
        QCOMPARE(m_env->prompts.blockedAsked.size(), 2);
        QCOMPARE(m_env->prompts.blockedAsked.first().websiteUrl, QStringLiteral("https://cf.example/p/download/202"));
        // The user's own download is copied into the instance, not moved.
        QVERIFY(QFile::exists(local));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("sha1");
        QTest::addColumn<QString>("loader");
        QTest::addColumn<bool>("reject");
        QTest::addColumn<QString>("error");

        QTest::newRow("unknown version") << "9.9" << "./mods/" << "auto" << "fabric-0.18.1" << false
                                         << "Failed to find pack version 9.9";
        // The path and the file name are joined before the check, so the message shows
        // "../../x.jar".
        QTest::newRow("climbing path") << "1.0" << "../.." << "auto" << "fabric-0.18.1" << false
                                       << "Blocked path traversal in ../../x.jar";
        // The hash has the right length for SHA-1 but does not belong to the served byte, so the
        // failure comes from the comparison.
        QTest::newRow("wrong sha1") << "1.0" << "./mods/" << QString(40, 'a') << "fabric-0.18.1" << false << "Checksum mismatch";
        QTest::newRow("forge target") << "1.0" << "./mods/" << "auto" << "forge-47.3.0" << false
                                      << "Instance requires Minecraft 1.21.11 and Fabric exactly once.";
        // The expected text is empty because contains("") is true for any reason; the aborted flag
        // is what this row tests.
        QTest::newRow("blocked rejected") << "1.0" << "./mods/" << "auto" << "fabric-0.18.1" << true << "";
    }

    void failures()
    {
        QFETCH(QString, version);
        QFETCH(QString, path);
        QFETCH(QString, sha1);
        QFETCH(QString, loader);
        QFETCH(bool, reject);
        QFETCH(QString, error);
        // A file beside the instances that must come through each failed install unchanged.
        const QString outside = m_env->path("canary.txt");
        fixtures::writeFile(outside, "canary");
        // An optional without a value is the answer of a user who cancels the prompt, unlike a
        // list whose files are unmatched.
        if (reject)
            m_env->prompts.blocked = [](QList<BlockedMod>) { return std::optional<QList<BlockedMod>>(); };
        // y.jar is blocked, so the prompt has something to ask about when the reject row runs.
        serve({ { path, "x.jar", "x", "serve", 0, false, sha1 }, { "./mods/", "y.jar", "y", QString(), 301, true } },
              loader.startsWith("forge") ? "1.20.1" : "1.21.11", loader);
        const auto run = install(version);
        QVERIFY(!run.succeeded);
        QVERIFY2(run.reason.contains(error), qPrintable(run.reason));
        // Cancelling must be reported as an abort, and the other failures must not be.
        QCOMPARE(run.aborted, reject);
        QVERIFY(m_env->instanceFolders().isEmpty());
        QVERIFY(m_env->nothingLeft());
        QCOMPARE(fixtures::readFile(outside), QByteArray("canary"));
        // The version name is looked up in the pack itself, so an unknown one such as 9.9 has to
        // fail before the file server gets a request.
        if (version != "1.0")
            QVERIFY(m_env->cdn.requests().isEmpty());
    }

    void fileWithoutAnySource()
    {
        // A null url and no CurseForge id leave both source keys out of the entry.
        serve({ { "./mods/", "z.jar", "z", QString() } }, "1.21.11", "fabric-0.18.1");
        const auto run = install();
        QCOMPARE(run.reason, QStringLiteral("Invalid manifest: There's no information available to download the file 'z.jar'!"));
    }

    void unreadableManifest()
    {
        serve({}, "1.21.11", "fabric-0.18.1");
        // This has to come after serve(), which publishes a valid manifest under the same path.
        // The replacement parses as JSON, but its root is an array, so the error is about its
        // shape and not its syntax.
        m_env->cdn.setResponse("/ftb/modpack/95/100", Response::ok("[1]"));
        const auto run = install();
        QCOMPARE(run.reason, QStringLiteral("Could not understand pack manifest:\nFTB pack manifest is not an object"));
    }
};

QTEST_GUILESS_MAIN(FTBPackInstallTaskTest)
#include "FTBPackInstallTaskTest.moc"
