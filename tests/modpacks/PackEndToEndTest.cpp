/*
 * Runs a Modrinth and a CurseForge pack through install, export and re-import against local fake
 * servers, and compares what ends up on disk. Both platforms' API answers are built from one list
 * of known files, so a file registered once can be looked up by digest, by fingerprint or by id.
 * Registering a file also puts its bytes on the file host, so it has to happen before a pack
 * naming it is imported. The environment, cache and list are set up anew for each test row, and
 * the checks read the finished instance folders, not the importers' own state.
 */
#include "PackFixtures.h"

#include "core/Hashing.h"
#include "core/settings/INISettingsObject.h"
#include "game/MinecraftInstance.h"
#include "modpacks/flame/FlamePackExportTask.h"
#include "modpacks/modrinth/ModrinthPackExportTask.h"
#include "net/HttpMetaCache.h"

using namespace pack_fixtures;

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace packendtoendtest {

// A jar or resource pack both platforms know, served by the file host at
// "/f/<sha1>".
struct KnownFile {
    // Plain numbers, as the CurseForge replies use them. The Modrinth replies put a prefix before
    // them: project 1 and file 11 become "mp1" and "mv11".
    int project;
    int file;
    QString name;
    QByteArray bytes;
    int classId = 6;  // CurseForge: 6 mods, 12 resource packs

    // Both digests are computed from the bytes on each call, so they can't drift from what the
    // file host serves.
    QString sha1() const { return hex(bytes, QCryptographicHash::Sha1); }
    QString sha512() const { return hex(bytes, QCryptographicHash::Sha512); }
};

// Relative path -> bytes of every file below a game folder, the metadata
// records left out: they are the installer's own, not the pack's.
QMap<QString, QByteArray> gameFiles(const QString& game)
{
    // The map sorts by path, so two key lists can be compared although the directory iterator
    // promises no order.
    QMap<QString, QByteArray> files;
    // Hidden and system files are asked for explicitly, or a dot file gained or lost on the way
    // would go unnoticed.
    QDirIterator it(game, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Paths relative to the game folder let two instances in different places compare equal.
        const QString relative = QDir(game).relativeFilePath(path);
        if (!relative.startsWith("mods/.index/"))
            files.insert(relative, TestFiles::read(path));
    }
    return files;
}

// Reads one value straight from the instance's saved configuration. The key is registered with an
// empty default first, so a setting that was never written reads as an empty string and fails the
// comparison.
QString setting(const QString& folder, const QString& key)
{
    INISettingsObject settings(folder + "/instance.cfg");
    settings.registerSetting(key, QString());
    return settings.get(key).toString();
}

}  // namespace packendtoendtest

using namespace packendtoendtest;

// The whole journeys of a Modrinth and a CurseForge pack against one fake
// platform that knows the same files on both APIs: installs from an address,
// exports read back by the importers.
class PackEndToEndTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PackEnvironment> m_env;
    // Declared after the environment, so it is also destroyed before it if the test object goes
    // without a cleanup.
    std::unique_ptr<HttpMetaCache> m_cache;
    QList<KnownFile> m_known;
    // Not set back between rows. It only grows, so no scratch name is handed out twice in a run.
    int m_scratch = 0;

    // Gives a new path at each call and creates nothing: the first is "scratch-1.zip", the next
    // "scratch-2.zip".
    QString scratch() { return m_env->path(QStringLiteral("scratch-%1.zip").arg(++m_scratch)); }

    // Returns the first match, or null if there is none. The pointer goes into the list, so don't
    // keep it across a call that registers another file.
    const KnownFile* findKnown(const std::function<bool(const KnownFile&)>& match) const
    {
        for (const KnownFile& file : m_known)
            if (match(file))
                return &file;
        return nullptr;
    }

    // The address depends on the content alone: two known files with the same bytes would share
    // one address.
    QString fileUrl(const KnownFile& file) const { return m_env->cdn.url("/f/" + file.sha1()).toString(); }

    QJsonObject flameFile(const KnownFile& file) const
    {
        QJsonObject object = curseForgeFile(file.project, file.file, file.name, file.sha1(), fileUrl(file));
        // The hash function gives its result as text, while the API field is a number. The
        // fingerprint lookup below converts the other way before it compares.
        object["fileFingerprint"] = Hashing::hash(file.bytes, Hashing::Algorithm::Murmur2).toLongLong();
        object["isAvailable"] = true;
        return object;
    }

    // The fixed game version and loader agree with the components the install test expects. The
    // file carries both digests, so a client may check it against either.
    QJsonObject modrinthVersion(const KnownFile& file) const
    {
        return QJsonObject{ { "id", QStringLiteral("mv%1").arg(file.file) },
                            { "project_id", QStringLiteral("mp%1").arg(file.project) },
                            { "name", file.name },
                            { "version_number", "1.0" },
                            { "version_type", "release" },
                            { "date_published", "2025-01-01T00:00:00Z" },
                            { "game_versions", QJsonArray{ "1.21.11" } },
                            { "loaders", QJsonArray{ "fabric" } },
                            { "files", QJsonArray{ QJsonObject{ { "url", fileUrl(file) },
                                                                { "filename", file.name },
                                                                { "primary", true },
                                                                { "size", int(file.bytes.size()) },
                                                                { "hashes", QJsonObject{ { "sha1", file.sha1() },
                                                                                         { "sha512", file.sha512() } } } } } } };
    }

    // A CurseForge project; its class says the folder its files go to.
    static QJsonObject project(int id, int classId)
    {
        return QJsonObject{ { "id", id },
                            { "name", QStringLiteral("Project %1").arg(id) },
                            { "slug", QStringLiteral("p%1").arg(id) },
                            { "classId", classId },
                            { "authors", QJsonArray{ QJsonObject{ { "name", "Ann" }, { "url", "https://a.example" } } } },
                            { "links", QJsonObject{ { "websiteUrl", "https://cf.example/p" } } } };
    }

    // Wraps a value in the "data" object the CurseForge replies use. The Modrinth replies are sent
    // without it.
    static Response data(const QJsonValue& value)
    {
        return Response::ok(QJsonDocument(QJsonObject{ { "data", value } }).toJson());
    }

    // Both platforms' answers about the known files, and the files themselves.
    Response answer(const TestHttpServer::Request& request) const
    {
        // The request holds only a path, perhaps with a query. A made-up scheme and host make it a
        // full URL, so that path() returns it without the query.
        const QUrl url(QString::fromUtf8("http://h" + request.path));
        // A request without a JSON body gives an empty object here, and the loops below then
        // simply find no ids or hashes.
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        if (url.path() == "/v2/version_files") {
            QJsonObject reply;
            for (const QJsonValue& hash : body["hashes"].toArray()) {
                // The reply is keyed by the digest exactly as it was asked for, so SHA-1 and
                // SHA-512 requests take the same way. Unknown digests are left out of the reply.
                const QString digest = hash.toString();
                if (auto* file = findKnown([&](const KnownFile& f) { return f.sha1() == digest || f.sha512() == digest; }))
                    reply.insert(digest, modrinthVersion(*file));
            }
            return Response::ok(QJsonDocument(reply).toJson());
        }
        // A prefix match, unlike the exact comparisons around it: single-project paths and longer
        // ones such as "/v2/projects" go there too.
        if (url.path().startsWith("/v2/project"))
            return answerModrinthLookup(request);
        if (url.path() == "/v1/mods/files") {
            QJsonArray reply;
            // Ids that belong to no known file are skipped, so the reply can be shorter than the
            // request.
            for (const QJsonValue& id : body["fileIds"].toArray())
                if (auto* file = findKnown([&](const KnownFile& f) { return f.file == id.toInt(); }))
                    reply.append(flameFile(*file));
            return data(reply);
        }
        if (url.path() == "/v1/mods") {
            QJsonArray reply;
            for (const QJsonValue& id : body["modIds"].toArray()) {
                // Here every id gets an entry: a project without a known file is reported as a
                // mod, class 6.
                auto* file = findKnown([&](const KnownFile& f) { return f.project == id.toInt(); });
                reply.append(project(id.toInt(), file ? file->classId : 6));
            }
            return data(reply);
        }
        if (url.path() == "/v1/fingerprints") {
            QJsonArray matches;
            for (const QJsonValue& value : body["fingerprints"].toArray()) {
                // Turned into text because the hash function returns text. A file that isn't
                // known, such as the user's own jar, adds no match.
                const QString print = QString::number(value.toInteger());
                if (auto* file = findKnown([&](const KnownFile& f) {
                        return Hashing::hash(f.bytes, Hashing::Algorithm::Murmur2) == print;
                    }))
                    matches.append(QJsonObject{ { "id", file->file }, { "file", flameFile(*file) } });
            }
            return data(QJsonObject{ { "exactMatches", matches } });
        }
        return Response::withStatus(404);
    }

    // Registers a file with both APIs and the file host in one step. The result is a copy, so it
    // stays valid when the list grows.
    KnownFile know(int project, int file, const QString& name, const QByteArray& bytes, int classId = 6)
    {
        const KnownFile known{ project, file, name, bytes, classId };
        m_known << known;
        m_env->cdn.setResponse(("/f/" + known.sha1()).toUtf8(), Response::ok(bytes));
        return known;
    }

    // Builds a Modrinth pack and returns the archive's path. Each file is listed under "mods/"
    // whatever its class, with its address on the file host; the extra entries go into the archive
    // as they are.
    QString modrinthPack(const QString& version, const QList<KnownFile>& files, const QList<Fixture::Entry>& extra)
    {
        QJsonArray entries;
        for (const KnownFile& file : files)
            entries.append(m_env->fileEntry({ "mods/" + file.name, file.bytes, fileUrl(file), {} }));
        return m_env->mrpack("Pack", version, entries, extra);
    }

    // The manifest names files by project and file id only. Names and addresses have to come from
    // the API, so the files must be known to the handler.
    QString curseForgePack(const QString& version, const QList<KnownFile>& files, const QList<Fixture::Entry>& extra)
    {
        QJsonArray entries;
        for (const KnownFile& file : files)
            entries.append(QJsonObject{ { "projectID", file.project }, { "fileID", file.file }, { "required", true } });
        return m_env->curseForgePack("Pack", version, entries, extra);
    }

    // Gives an empty string unless there is exactly one instance folder, so a leftover second
    // folder fails the caller's check just as a missing one does.
    QString onlyInstance() const
    {
        const QStringList folders = m_env->instanceFolders();
        return folders.size() == 1 ? m_env->root() + "/" + folders.first() : QString();
    }

private slots:
    // Qt Test calls this before each data row, so no row sees another's instances or cached
    // downloads. The environment comes first because the cache's paths lie inside it.
    void init()
    {
        m_env = std::make_unique<PackEnvironment>();
        m_cache = std::make_unique<HttpMetaCache>(m_env->path("metacache"));
        m_cache->addBase("general", m_env->path("cache/general"));
        // A plain pointer: the cache stays owned by the test object.
        m_env->net.cache = m_cache.get();
        m_known.clear();
        // The handler reads the list when a request arrives, so files registered after this point
        // are answered too.
        m_env->api.setHandler([this](const TestHttpServer::Request& request) { return answer(request); });
    }
    void cleanup()
    {
        // The cache saves its index as it goes: before the folder goes.
        m_cache.reset();
        m_env.reset();
    }

    void installsFromAnAddress_data()
    {
        QTest::addColumn<QString>("kind");
        // The value is the path of a file below the instance folder, and the test checks that it
        // exists as a file.
        QTest::addColumn<QString>("folder");  // where the pack's own record is kept
        QTest::addColumn<QString>("managedType");
        QTest::newRow("modrinth") << "modrinth" << "mrpack/modrinth.index.json" << "modrinth";
        QTest::newRow("curseforge") << "curseforge" << "flame/manifest.json" << "flame";
    }

    // The pack archive downloads into the cache; its files download, are
    // checked and get their ".pw.toml" records; the instance commits.
    void installsFromAnAddress()
    {
        QFETCH(QString, kind);
        QFETCH(QString, folder);
        QFETCH(QString, managedType);
        const KnownFile a = know(1, 11, "a.jar", jar(scratch(), "a"));
        const KnownFile b = know(2, 22, "b.jar", jar(scratch(), "b"));
        const QList<Fixture::Entry> overrides{ Fixture::file("overrides/config/x.txt", "x") };
        const QString pack = kind == "modrinth" ? modrinthPack("1", { a, b }, overrides) : curseForgePack("1", { a, b }, overrides);
        const QByteArray packPath = kind == "modrinth" ? "/packs/Pack-1.mrpack" : "/packs/Pack-1.zip";
        m_env->cdn.setResponse(packPath, Response::ok(TestFiles::read(pack)));
        // With the local archive gone, the import can only get the pack from the served address.
        QVERIFY(QFile::remove(pack));

        const auto result = m_env->import(m_env->cdn.url(QString::fromUtf8(packPath)), "Pack");
        QVERIFY2(result.succeeded, qPrintable(result.reason));
        QCOMPARE(m_env->cdn.requestCount(packPath), 1);
        QCOMPARE(m_env->list->count(), 1);
        const QString instance = onlyInstance();
        QVERIFY(!instance.isEmpty());
        const QString game = instance + "/minecraft";
        QCOMPARE(TestFiles::read(game + "/mods/a.jar"), a.bytes);
        QCOMPARE(TestFiles::read(game + "/mods/b.jar"), b.bytes);
        QCOMPARE(TestFiles::read(game + "/config/x.txt"), QByteArray("x"));
        QVERIFY(QFileInfo(instance + "/" + folder).isFile());
        QCOMPARE(setting(instance, "ManagedPackType"), managedType);
        const QJsonObject components = QJsonDocument::fromJson(TestFiles::read(instance + "/vrk-pack.json")).object();
        QStringList uids;
        for (const QJsonValue& component : components.value("components").toArray())
            uids << component["uid"].toString() + "=" + component["version"].toString();
        // The list is compared in order, so Minecraft has to come before the loader.
        QCOMPARE(uids, (QStringList{ "net.minecraft=1.21.11", "net.fabricmc.fabric-loader=0.16.10" }));

        // One record per file, naming it and the digest it was checked against.
        const QDir index(game + "/mods/.index");
        const QStringList records = index.entryList({ "*.pw.toml" }, QDir::Files);
        QCOMPARE(records.size(), 2);
        // The records are joined and searched as one text, so the test doesn't depend on how each
        // record is named.
        QByteArray all;
        for (const QString& record : records)
            all += TestFiles::read(index.filePath(record));
        for (const KnownFile& file : { a, b }) {
            QVERIFY2(all.contains("filename = '" + file.name.toUtf8() + "'"), all.constData());
            // Either digest will do, which leaves the choice of algorithm to the installer.
            QVERIFY2(all.contains(file.sha1().toUtf8()) || all.contains(file.sha512().toUtf8()), all.constData());
        }
    }

    void exportsReimportWithTheSameFiles_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("modrinth") << "modrinth";
        QTest::newRow("curseforge") << "curseforge";
    }

    // An installed pack the user added to, exported and imported again as a
    // second instance: both game folders hold the same files.
    void exportsReimportWithTheSameFiles()
    {
        QFETCH(QString, format);
        // Only the first file is in the pack. The other two are known to both platforms but are
        // put into the folder by hand later, so the exporter has to recognise them by their
        // content.
        const KnownFile a = know(1, 11, "a.jar", jar(scratch(), "a"));
        const KnownFile b = know(2, 22, "b.jar", jar(scratch(), "b"));
        const KnownFile r = know(3, 33, "r.zip",
                                 zipBytes(scratch(), { Fixture::file("pack.mcmeta", R"({"pack":{"pack_format":15,"description":"d"}})") }),
                                 12);
        QVERIFY(m_env->import(QUrl::fromLocalFile(modrinthPack("1", { a }, { Fixture::file("overrides/config/x.txt", "x") })),
                              "Pack")
                    .succeeded);
        // The exporters take a Minecraft instance, so the listed one is cast down; the next check
        // stops the test if that gives null.
        auto* instance = dynamic_cast<MinecraftInstance*>(m_env->list->getInstanceById(m_env->instanceFolders().value(0)));
        QVERIFY(instance);
        const QString game = instance->gameRoot();
        // A known file under its disabled name: the suffix has to survive the round trip while the
        // bytes are still found by digest.
        TestFiles::write(game + "/mods/b.jar.disabled", b.bytes);
        // Never registered, so no lookup finds it. It can only come back if the export packs the
        // jar itself.
        TestFiles::write(game + "/mods/user.jar", jar(scratch(), "user"));
        TestFiles::write(game + "/resourcepacks/r.zip", r.bytes);
        TestFiles::write(game + "/config/user.cfg", "mine");
        const auto original = gameFiles(game);
        // Guards the starting state before the export. The map's keys come sorted, so this list
        // has to be in alphabetical order.
        QCOMPARE(original.keys(), (QStringList{ "config/user.cfg", "config/x.txt", "mods/a.jar", "mods/b.jar.disabled",
                                                "mods/user.jar", "resourcepacks/r.zip" }));

        // As the export dialog leaves them out: the metadata records.
        const auto filter = [](const QFileInfo& file) { return file.fileName().endsWith(".pw.toml"); };
        const QString output = m_env->path(format == "modrinth" ? "out.mrpack" : "out.zip");
        std::unique_ptr<Task> exporter;
        if (format == "modrinth")
            exporter = std::make_unique<ModrinthPackExportTask>("Exported", "2.0", "", true, instance, output, filter);
        else
            exporter = std::make_unique<FlamePackExportTask>(FlamePackExportArgs{ "Exported", "2.0", "Me", true, instance, output, filter, 0 });
        QVERIFY2(runTask(*exporter), qPrintable(exporter->failReason()));

        // The known files travel as references, fetched again from the file host.
        m_env->cdn.clearRequests();
        // The request log was just cleared because the first import had already fetched a.jar,
        // which would otherwise count twice.
        const auto again = m_env->import(QUrl::fromLocalFile(output), "Again");
        QVERIFY2(again.succeeded, qPrintable(again.reason));
        QStringList fetched;
        for (const auto& request : m_env->cdn.requests())
            fetched << QString::fromUtf8(request.path);
        // Downloads may arrive in any order, so both lists are sorted. The comparison is exact: a
        // repeated fetch or a request for the user's jar fails it.
        fetched.sort();
        QStringList expected{ "/f/" + a.sha1(), "/f/" + b.sha1(), "/f/" + r.sha1() };
        expected.sort();
        QCOMPARE(fetched, expected);
        const QString copy = m_env->root() + "/Again/minecraft";
        const auto reimported = gameFiles(copy);
        // Comparing the paths first catches files added or lost. The loop after it compares the
        // bytes and names the path that differs.
        QCOMPARE(reimported.keys(), original.keys());
        for (auto it = original.cbegin(); it != original.cend(); ++it)
            QVERIFY2(reimported.value(it.key()) == it.value(), qPrintable(it.key()));
        // The type follows the exported format, not the source: the first instance came from a
        // Modrinth pack in both rows.
        QCOMPARE(setting(m_env->root() + "/Again", "ManagedPackType"), format == "modrinth" ? "modrinth" : "flame");
    }
};

// Supplies main() for the test program. The moc output is included below because the Q_OBJECT
// class is defined in a source file, not a header.
QTEST_MAIN(PackEndToEndTest)
#include "PackEndToEndTest.moc"
