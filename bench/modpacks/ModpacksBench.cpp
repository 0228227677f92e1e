// Pack installs from import start to commit, for bench/modpacks/run.sh.
//   modpacks-bench <www folder> <base url> <cert file> <rounds>
// Writes JARS (default 200) mod jars of 50 KB to 3 MB (log-uniform sizes) under
// <www>/mods, a Modrinth pack and a CurseForge pack of them under <www>/packs,
// all served by the script's nginx at <base url> (HTTPS, HTTP/2), and answers
// the lookups (Modrinth and CurseForge APIs, public forms) from a stand-in on
// 127.0.0.1 served on its own thread. Each round runs, game files off:
//   curl --parallel --parallel-max 6 over the jars (the reference),
//   the Modrinth pack by address with nothing cached,
//   the same address again with the archive cached (answered 304),
//   the same version again as an update over that instance,
//   the CurseForge pack by address with nothing cached,
//   an FTB pack of the same jars (the last tenth resolved through CurseForge),
//   one download at a time, against a bare Qt client fetching them in turn
//   into files (curl in turn over one connection is printed too).
// Prints the best round of each with its split (index or resolution,
// downloads, metadata, commit) and a PASS or MISS line per target.

#include "BareQtFetch.h"
#include "BenchVerdict.h"
#include "PackFixtures.h"
#include "StandInServer.h"

#include "core/archives/ArchiveWriter.h"
#include "modpacks/ftb/FTBPackInstallTask.h"
#include "net/HttpMetaCache.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkReply>
#include <QProcess>
#include <QRandomGenerator>
#include <QUrlQuery>

#include <cmath>
#include <cstdio>

#include <unistd.h>

using namespace pack_fixtures;

namespace {

// install() compares the task's status with this exact text to find the end of the index phase. If
// the task's wording changes, each install is reported as never having reached its downloads.
const QString downloadingMods = QStringLiteral("Downloading mods...");

// One generated jar as all sides of the benchmark see it. The packs, the API answers and the curl
// list are built from the same records, so names, sizes and hashes agree with the file on disk.
struct Jar {
    QString name;
    // Bytes of the finished jar, which is a little more than the payload size asked for.
    qint64 size = 0;
    QString sha1{};
    QString sha512{};
    // The CurseForge lookups use both numbers as they are; the Modrinth answers put "P" and "V" in
    // front of them.
    int projectId = 0;
    int fileId = 0;
};

// A Fabric mod jar of the given size (the payload is random, so stored as is).
bool writeJar(const QString& path, int number, qint64 size, QRandomGenerator& random)
{
    const QByteArray manifest = QJsonDocument(QJsonObject{ { "schemaVersion", 1 },
                                                           { "id", QStringLiteral("benchmod%1").arg(number) },
                                                           { "version", "1.0" },
                                                           { "name", QStringLiteral("Bench Mod %1").arg(number) } })
                                    .toJson();
    QByteArray payload(size, Qt::Uninitialized);
    random.fillRange(reinterpret_cast<quint32*>(payload.data()), payload.size() / 4);
    VRKZip::ArchiveWriter jar(path);
    return jar.open() && jar.addFile(QStringLiteral("fabric.mod.json"), manifest) &&
           jar.addFile(QStringLiteral("benchmod%1/payload.bin").arg(number), payload) && jar.close();
}

// Returns an empty list on any failure. The caller asks for at least one jar and compares the
// length, so it needs no separate error flag.
QList<Jar> writeJars(const QString& folder, int count)
{
    QDir().mkpath(folder);
    // The fixed seed repeats the same sequence of sizes in each run of the program, so results
    // from different runs cover the same spread of files.
    QRandomGenerator random(200);
    QList<Jar> jars;
    for (int i = 0; i < count; ++i) {
        // The exponent moves evenly from log(50 KiB) to log(3 MiB). A draw of 0 gives 51200 bytes,
        // 0.5 gives about 392 KiB and values near 1 approach 3 MiB, so small jars are far more
        // common than with a linear draw.
        const double size = std::exp(std::log(50.0 * 1024) + random.generateDouble() * std::log(3072.0 / 50.0));
        // Padding to three digits gives "mod-007.jar" for 7. From 1000 on the number simply grows
        // to four digits, so names stay unique.
        Jar jar{ QStringLiteral("mod-%1.jar").arg(i, 3, 10, QLatin1Char('0')) };
        const QString path = folder + "/" + jar.name;
        if (!writeJar(path, i, qint64(size), random))
            return {};
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // The hashes and size come from the file as written, because the archive adds its own
        // headers and the manifest around the payload.
        const QByteArray bytes = file.readAll();
        jar.size = bytes.size();
        jar.sha1 = hex(bytes, QCryptographicHash::Sha1);
        jar.sha512 = hex(bytes, QCryptographicHash::Sha512);
        // Derived from the index so that both are unique: jar 7 becomes project 1007 and file
        // 50007.
        jar.projectId = 1000 + i;
        jar.fileId = 50000 + i;
        jars.append(jar);
    }
    return jars;
}

bool writeModrinthPack(const QString& path, const QList<Jar>& jars, const QString& base)
{
    QJsonArray files;
    for (const Jar& jar : jars)
        files.append(QJsonObject{ { "path", "mods/" + jar.name },
                                  { "hashes", QJsonObject{ { "sha1", jar.sha1 }, { "sha512", jar.sha512 } } },
                                  { "env", QJsonObject{ { "client", "required" }, { "server", "required" } } },
                                  { "downloads", QJsonArray{ base + "/mods/" + jar.name } },
                                  { "fileSize", jar.size } });
    const QJsonObject index{ { "formatVersion", 1 },
                             { "game", "minecraft" },
                             { "versionId", "1.0.0" },
                             { "name", "Bench Pack" },
                             { "files", files },
                             { "dependencies", QJsonObject{ { "minecraft", "1.21.11" }, { "fabric-loader", "0.16.10" } } } };
    return Fixture::write(path, { Fixture::file("modrinth.index.json", QJsonDocument(index).toJson()),
                                  Fixture::file("overrides/config/bench.txt", "bench") });
}

// The entries hold only a project and a file number. Names, hashes and addresses have to come from
// the API answers, so this install has a resolution phase that the Modrinth index does not need.
bool writeFlamePack(const QString& path, const QList<Jar>& jars)
{
    QJsonArray files;
    for (const Jar& jar : jars)
        files.append(QJsonObject{ { "projectID", jar.projectId }, { "fileID", jar.fileId }, { "required", true } });
    const QJsonObject manifest{
        { "manifestType", "minecraftModpack" },
        { "manifestVersion", 1 },
        { "name", "Bench CF Pack" },
        { "version", "1.0.0" },
        { "author", "bench" },
        { "minecraft", QJsonObject{ { "version", "1.21.11" },
                                    { "modLoaders", QJsonArray{ QJsonObject{ { "id", "fabric-0.16.10" }, { "primary", true } } } } } },
        { "files", files },
        { "overrides", "overrides" }
    };
    return Fixture::write(path, { Fixture::file("manifest.json", QJsonDocument(manifest).toJson()),
                                  Fixture::file("overrides/config/bench.txt", "bench") });
}

// The Modrinth and CurseForge lookups the installs make, in the public forms.
class FakeApis {
public:
    // Each jar is entered under both of its hashes, so a version lookup works with SHA-1 or
    // SHA-512. The base address is kept to build the download links in the answers.
    FakeApis(const QList<Jar>& jars, QString base) : m_base(std::move(base))
    {
        for (const Jar& jar : jars) {
            m_byHash.insert(jar.sha1, jar);
            m_byHash.insert(jar.sha512, jar);
            m_byFileId.insert(jar.fileId, jar);
            m_byProjectId.insert(jar.projectId, jar);
        }
    }

    TestHttpServer::Response answer(const TestHttpServer::Request& request) const
    {
        // The request holds only a path and query. The made-up host turns it into a full URL that
        // QUrl can split, and nothing connects to it.
        const QUrl url(QString::fromUtf8("http://h" + request.path));
        const QString path = url.path();
        // A request without a JSON object as its body gives an empty object here, so the loops
        // below see no ids and the reply is an empty list or object.
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        if (path == "/v2/version_files") {
            QJsonObject reply;
            // The reply is keyed by the hash as it was asked for. Unknown hashes are left out
            // instead of failing the whole request.
            for (const QJsonValue& hash : body["hashes"].toArray())
                if (m_byHash.contains(hash.toString()))
                    reply.insert(hash.toString(), modrinthVersion(m_byHash.value(hash.toString())));
            return ok(reply);
        }
        if (path == "/v2/projects") {
            QJsonArray reply;
            // The ids arrive as a JSON array inside the query, for example ids=["P1000","P1001"]
            // in percent-encoded form, so the value must be fully decoded before it is parsed.
            const auto ids = QJsonDocument::fromJson(QUrlQuery(url).queryItemValue("ids", QUrl::FullyDecoded).toUtf8()).array();
            for (const QJsonValue& id : ids)
                reply.append(modrinthProject(id.toString()));
            return ok(reply);
        }
        // The prefix is 12 characters long, so "/v2/project/P1003" yields "P1003".
        if (path.startsWith("/v2/project/"))
            return ok(modrinthProject(path.mid(12)));
        if (path == "/v1/mods/files") {
            QJsonArray data;
            // As with the hashes, an id that belongs to no generated jar is skipped, so the reply
            // can be shorter than the request.
            for (const QJsonValue& id : body["fileIds"].toArray())
                if (m_byFileId.contains(id.toInt()))
                    data.append(flameFile(m_byFileId.value(id.toInt())));
            return ok(QJsonObject{ { "data", data } });
        }
        if (path == "/v1/mods") {
            QJsonArray data;
            for (const QJsonValue& id : body["modIds"].toArray())
                if (m_byProjectId.contains(id.toInt()))
                    data.append(flameProject(id.toInt()));
            return ok(QJsonObject{ { "data", data } });
        }
        // No fingerprint ever matches, so a file can only be identified here through its ids or
        // hashes.
        if (path == "/v1/fingerprints")
            return ok(QJsonObject{ { "data", QJsonObject{ { "exactMatches", QJsonArray{} } } } });
        // These are the pack and version numbers that installFtb() puts into its pack; the two
        // places must change together.
        if (path == "/ftb/modpack/95/100")
            return ok(m_ftbManifest);
        // A lookup that has no case above is answered as not found, so an install that starts to
        // use a new endpoint needs a case here.
        return TestHttpServer::Response::withStatus(404);
    }

    // The FTB API's version manifest of pack 95: the jars on the file host,
    // the last `curseForge` of them hosted by CurseForge (no address).
    void setFtbPack(const QList<Jar>& jars, int curseForge)
    {
        QJsonArray files;
        for (qsizetype i = 0; i < jars.size(); ++i) {
            const Jar& jar = jars[i];
            QJsonObject file{ { "id", int(i + 1) }, { "type", "mod" }, { "path", "./mods/" }, { "name", jar.name },
                              { "version", "1.0" }, { "sha1", jar.sha1 }, { "size", jar.size }, { "clientonly", false },
                              { "serveronly", false }, { "optional", false }, { "updated", 1 } };
            // With 200 jars and 20 for CurseForge, indexes 0 to 179 get an address and 180 to 199
            // get only the project and file numbers. Those numbers must exist in m_byFileId, or
            // the lookup cannot resolve them.
            if (i >= jars.size() - curseForge)
                file["curseforge"] = QJsonObject{ { "project", jar.projectId }, { "file", jar.fileId } };
            else
                file["url"] = m_base + "/mods/" + jar.name;
            files.append(file);
        }
        // The id and parent repeat the 100 and 95 of the request path. The targets name the same
        // Minecraft and Fabric versions as the other two packs, so all the installs build
        // comparable instances.
        m_ftbManifest = QJsonObject{
            { "id", 100 }, { "parent", 95 }, { "name", "1.0" }, { "type", "release" }, { "installs", 1 }, { "plays", 1 },
            { "updated", 1 }, { "specs", QJsonObject{ { "id", 1 }, { "minimum", 2048 }, { "recommended", 4096 } } },
            { "targets", QJsonArray{ QJsonObject{ { "id", 1 }, { "name", "minecraft" }, { "type", "game" }, { "version", "1.21.11" }, { "updated", 1 } },
                                     QJsonObject{ { "id", 2 }, { "name", "fabric" }, { "type", "modloader" }, { "version", "0.16.10" }, { "updated", 1 } } } },
            { "files", files }
        };
    }

private:
    // Address of the nginx file host, without a trailing slash; the links append "/mods/" and the
    // jar name.
    QString m_base;
    // Holds two entries per jar. The two kinds of hash differ in length, so they cannot clash as
    // keys.
    QHash<QString, Jar> m_byHash;
    QHash<int, Jar> m_byFileId;
    QHash<int, Jar> m_byProjectId;
    // Stays an empty object until setFtbPack() runs, which must happen before requests are
    // answered.
    QJsonObject m_ftbManifest;

    template <typename Json>
    static TestHttpServer::Response ok(const Json& json)
    {
        return TestHttpServer::Response::ok(QJsonDocument(json).toJson(QJsonDocument::Compact), "application/json");
    }

    QJsonObject modrinthVersion(const Jar& jar) const
    {
        // For jar 7 the project is "P1007" and the version "V50007". A client that follows the
        // project id reaches modrinthProject(), which accepts it as it is.
        return QJsonObject{ { "project_id", "P" + QString::number(jar.projectId) },
                            { "id", "V" + QString::number(jar.fileId) },
                            { "date_published", "2025-01-01T00:00:00Z" },
                            { "game_versions", QJsonArray{ "1.21.11" } },
                            { "loaders", QJsonArray{ "fabric" } },
                            { "name", jar.name },
                            { "version_number", "1.0" },
                            { "version_type", "release" },
                            { "files", QJsonArray{ QJsonObject{ { "url", m_base + "/mods/" + jar.name },
                                                                { "filename", jar.name },
                                                                { "primary", true },
                                                                { "size", jar.size },
                                                                { "hashes", QJsonObject{ { "sha1", jar.sha1 },
                                                                                         { "sha512", jar.sha512 } } } } } } };
    }

    // Echoes whatever id it is given without checking that a jar has it, so every requested
    // project exists.
    static QJsonObject modrinthProject(const QString& id)
    {
        return QJsonObject{ { "id", id }, { "title", "Project " + id }, { "slug", "slug-" + id }, { "project_type", "mod" } };
    }

    QJsonObject flameFile(const Jar& jar) const
    {
        // Only the SHA-1 is offered, as the entry with algo 1. The Minecraft version and the
        // loader share the one gameVersions list, and the link leads to nginx.
        return QJsonObject{ { "id", jar.fileId },
                            { "modId", jar.projectId },
                            { "fileDate", "2025-01-01T00:00:00Z" },
                            { "displayName", jar.name },
                            { "fileName", jar.name },
                            { "releaseType", 1 },
                            { "fileLength", jar.size },
                            { "gameVersions", QJsonArray{ "1.21.11", "Fabric" } },
                            { "hashes", QJsonArray{ QJsonObject{ { "algo", 1 }, { "value", jar.sha1 } } } },
                            { "downloadUrl", m_base + "/mods/" + jar.name } };
    }

    static QJsonObject flameProject(int id)
    {
        return QJsonObject{ { "id", id },
                            { "name", QStringLiteral("Mod %1").arg(id) },
                            { "slug", QStringLiteral("mod-%1").arg(id) },
                            { "classId", 6 },
                            { "links", QJsonObject{ { "websiteUrl", QStringLiteral("https://cf.example/mod-%1").arg(id) } } } };
    }
};

// Where one install's time went, in nanoseconds from import start.
struct Run {
    // Starts out false, so a Run that was never filled is not taken for a good one by keepBest().
    bool ok = false;
    QString reason;
    // Zero also means "nothing measured yet" to keepBest().
    qint64 total = 0;
    qint64 index = 0;  // the archive, its index or the file resolution, the questions
    qint64 downloads = 0;
    qint64 metadata = 0;  // after the last download until the staged folder is checked
    qint64 commit = 0;  // the check and the commit
    // Counts successful replies from under /mods/ only, so it tells whether an install really
    // fetched its jars or reused what was there.
    int jarsFetched = 0;
    int jarsOverHttp2 = 0;
    // Stays 0 when no archive was requested, as in the FTB install, and is 304 when the cached
    // copy was still valid.
    int packStatus = 0;  // HTTP status of the pack archive
};

// Every timed run starts with the last one's 150 MB written back, curl's as
// much as an install's: otherwise whichever follows a run pays for its files.
void settleDisk()
{
    ::sync();
}

// Installs through the staging step.
Run install(PackEnvironment& env, InstanceTask* task, const QString& packName)
{
    Run run;
    // Cold, like each curl run: no connection or TLS session kept from the last install.
    env.nam.clearConnectionCache();
    // Done before the clock starts, so the write-back itself is not charged to this install.
    settleDisk();
    QElapsedTimer clock;
    // The three marks stay at -1 until their event occurs, which lets a missing event be told from
    // one at time zero.
    qint64 downloadsStart = -1;
    qint64 lastJar = -1;
    qint64 checked = -1;
    // The staged folder's check is the border between metadata and commit. The time is taken
    // before the real validation is called, so the validation counts towards the commit.
    env.policy.validator = [&](const QString& folder) {
        checked = clock.nsecsElapsed();
        return Fabric12111::validateComponentFile(folder);
    };
    // Listens on the shared network manager, so it sees the requests of every nested task. Each
    // good jar overwrites lastJar, which leaves the time of the last one.
    const auto replies = QObject::connect(&env.nam, &QNetworkAccessManager::finished, [&](QNetworkReply* reply) {
        const QString path = reply->url().path();
        if (path.startsWith("/mods/") && reply->error() == QNetworkReply::NoError) {
            lastJar = clock.nsecsElapsed();
            ++run.jarsFetched;
            // Adds 1 or 0. An attribute that is not set converts to false and is not counted.
            run.jarsOverHttp2 += reply->attribute(QNetworkRequest::Http2WasUsedAttribute).toBool();
        } else if (path.startsWith("/packs/")) {
            run.packStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        }
    });

    task->setPackName(packName, QString());
    task->setIcon("default");
    task->setConfirmUpdate(true);
    // The wrapper is the task that is started and watched from here on, and it is deleted on every
    // return path.
    std::unique_ptr<Task> staging(env.list->wrapInstanceTask(task));
    // Only the first matching status is kept, so a later repeat of the text cannot move the start
    // of the downloads.
    QObject::connect(staging.get(), &Task::status, [&](const QString& status) {
        if (status == downloadingMods && downloadsStart < 0)
            downloadsStart = clock.nsecsElapsed();
    });
    QEventLoop loop;
    QObject::connect(staging.get(), &Task::finished, &loop, &QEventLoop::quit);
    clock.start();
    staging->start();
    // A task that finishes inside start() has already called quit() on a loop that was not
    // running, which does nothing. Entering exec() then would never return.
    if (!staging->isFinished())
        loop.exec();
    run.total = clock.nsecsElapsed();
    // The handler refers to this call's local variables while the network manager lives on, so it
    // must be gone before the return. The validator is reset below for the same reason.
    QObject::disconnect(replies);
    env.policy.validator = nullptr;

    run.ok = staging->wasSuccessful();
    run.reason = staging->failReason();
    if (!run.ok)
        return run;
    // Without both marks the differences below would be negative or meaningless, so even a
    // successful install is turned into a failed run.
    if (downloadsStart < 0 || checked < 0) {
        run.ok = false;
        run.reason = QStringLiteral("the install never reached its downloads or its check");
        return run;
    }
    // An update that fetches no jars leaves lastJar at -1. The phase then ends where it began and
    // counts as zero instead of negative.
    const qint64 downloadsEnd = lastJar > downloadsStart ? lastJar : downloadsStart;
    // The four parts add up to the total. If downloads start at 0.4 s, the last jar arrives at 2.4
    // s, the check begins at 2.9 s and all ends at 3.0 s, the split is 0.4, 2.0, 0.5 and 0.1 s.
    run.index = downloadsStart;
    run.downloads = downloadsEnd - downloadsStart;
    run.metadata = checked - downloadsEnd;
    run.commit = run.total - checked;
    return run;
}

Run install(PackEnvironment& env, const QUrl& address, const QString& packName)
{
    return install(env, new InstanceImportTask(address, false, nullptr, {}), packName);
}

// The pack is put together by hand, so no pack listing is requested. The version name "1.0" passed
// to the task is that of the one version added, whose id 100 leads to the manifest in FakeApis.
Run installFtb(PackEnvironment& env)
{
    FTB::Modpack pack;
    pack.id = 95;
    pack.name = "Bench FTB Pack";
    pack.versions.append({ 100, "1.0", "release", 1, {} });
    return install(env, new FTB::PackInstallTask(pack, "1.0", nullptr), pack.name);
}

// Keeps the whole run, not the best of each phase, so the printed split belongs to one real
// install and still sums to its total.
void keepBest(Run& best, const Run& run)
{
    if (run.ok && (best.total == 0 || run.total < best.total))
        best = run;
}

// Times come in as nanoseconds: 3.0 s over 200 mods prints as 15.00 ms per mod. The mod count must
// not be zero, which main ensures.
void printRun(const char* label, const Run& run, int mods)
{
    std::printf("%s: %.3f s, %.2f ms per mod (index or resolution %.3f s, downloads %.3f s, metadata %.3f s, "
                "commit %.3f s)\n",
                label, run.total / 1e9, run.total / 1e6 / mods, run.index / 1e9, run.downloads / 1e9,
                run.metadata / 1e9, run.commit / 1e9);
}

// Hidden folders go too, so leftovers whose names start with a dot do not pile up between runs.
// The list is reloaded afterwards because the folders were deleted behind its back.
void removeInstances(PackEnvironment& env)
{
    for (const QString& folder : QDir(env.root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        QDir(env.root() + "/" + folder).removeRecursively();
    env.list->loadList();
}

// The download cache the import keeps the pack archive in; a new one is empty.
class Cache {
public:
    // Sets up no cache yet; renew() has to be called before the first install that should use one.
    explicit Cache(PackEnvironment& env) : m_env(env) {}
    // Clears the environment's raw pointer before the member that owns the cache is destroyed. The
    // environment must outlive this object, as the order in main ensures.
    ~Cache() { m_env.net.cache = nullptr; }
    void renew()
    {
        // The order matters: first nobody points at the old cache, then it is destroyed, and only
        // then is its folder deleted.
        m_env.net.cache = nullptr;
        m_cache.reset();
        if (!m_folder.isEmpty())
            QDir(m_folder).removeRecursively();
        // Each renewal uses a new folder, "cache-1", then "cache-2", so nothing from an earlier
        // round can be found in it.
        m_folder = m_env.path(QStringLiteral("cache-%1").arg(++m_generation));
        m_cache = std::make_unique<HttpMetaCache>(m_folder + "/metacache");
        m_cache->addBase("general", m_folder + "/general");
        m_env.net.cache = m_cache.get();
    }

private:
    PackEnvironment& m_env;
    std::unique_ptr<HttpMetaCache> m_cache;
    QString m_folder;
    int m_generation = 0;
};

// Jars below the only instance's mods folder, and their metadata records.
std::pair<int, int> installedMods(PackEnvironment& env, const QString& game = QStringLiteral("minecraft"))
{
    // With no instance or more than one the result is -1 for both counts, which never equals the
    // expected number. An update that created a second instance instead of changing the first is
    // caught this way.
    const QStringList folders = env.instanceFolders();
    if (folders.size() != 1)
        return { -1, -1 };
    const QString mods = env.root() + "/" + folders.first() + "/" + game + "/mods";
    return { int(QDir(mods).entryList({ "*.jar" }, QDir::Files).size()),
             int(QDir(mods + "/.index").entryList({ "*.pw.toml" }, QDir::Files).size()) };
}

// Returns the exit code 1 for "could not measure", so that main can report and leave in one
// statement.
int fail(const QString& what)
{
    std::fprintf(stderr, "%s\n", qPrintable(what));
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program's own name plus the four arguments.
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: modpacks-bench <www folder> <base url> <cert file> <rounds>\n");
        return 2;
    }
    const QString www = args[1];
    const QString base = args[2];
    const QString cert = args[3];
    const int rounds = qMax(1, args[4].toInt());
    // Unset, zero or non-numeric gives 200, and a negative value is raised to 1. The result is a
    // divisor later, so it must stay positive.
    const int mods = qMax(1, qEnvironmentVariableIntValue("JARS") ? qEnvironmentVariableIntValue("JARS") : 200);

    if (!trustCertificate(cert))
        return fail("no certificate in " + cert);

    const QList<Jar> jars = writeJars(www + "/mods", mods);
    if (jars.size() != mods)
        return fail("cannot write the jars");
    QDir().mkpath(www + "/packs");
    if (!writeModrinthPack(www + "/packs/bench.mrpack", jars, base) || !writeFlamePack(www + "/packs/bench-cf.zip", jars))
        return fail("cannot write the packs");
    qint64 totalBytes = 0;
    for (const Jar& jar : jars)
        totalBytes += jar.size;
    openToNginx({ www, www + "/mods", www + "/packs" });

    PackEnvironment env;
    env.net.retryLimit = 0;
    // The same number as curl's --parallel-max below, so the ratios compare equal parallelism.
    env.net.concurrent = 6;

    // The stand-in answers on its own thread: its work is not the launcher's.
    FakeApis apis(jars, base);
    // An FTB pack of the same jars: 180 of 200 on the file host, the rest through CurseForge.
    const int ftbCurseForge = mods / 10;
    // Has to come before the server below is created, since its thread reads the manifest without
    // a lock. The division rounds down: 200 jars give 20 through CurseForge, and fewer than 10
    // give none.
    apis.setFtbPack(jars, ftbCurseForge);
    // The handler holds a reference to apis. Because apis is declared first it is destroyed last,
    // after the server that calls it.
    StandInServer api([&apis](const TestHttpServer::Request& request) { return apis.answer(request); });
    if (!api.listening())
        return fail("the API stand-in cannot listen on 127.0.0.1");
    // The path prefixes given here are the ones FakeApis::answer() matches on, so both must change
    // together.
    env.config.setAddress("MODRINTH_API", api.url("/v2").toString());
    env.config.setAddress("CURSE_FORGE_API", api.url("/v1").toString());
    env.config.setAddress("MODRINTH_CDN_HOST", "127.0.0.1");
    env.config.setAddress("CURSE_FORGE_CDN_HOST", "127.0.0.1");
    BuildConfig.mrpackTrustedHosts = { "127.0.0.1" };
    env.config.setAddress("FTB_API_BASE", api.url("/ftb").toString());

    // The reference: the same jars with curl, six at a time over HTTP/2.
    const QString curlOut = env.path("curl-out");
    QFile curlConfig(env.path("jars.curl"));
    if (!curlConfig.open(QIODevice::WriteOnly))
        return fail("cannot write the curl list");
    // One url and output pair per jar. The three values are filled in together, so a percent sign
    // inside one of them is not taken for a placeholder.
    for (const Jar& jar : jars)
        curlConfig.write(QStringLiteral("url = \"%1/mods/%2\"\noutput = \"%3/%2\"\n").arg(base, jar.name, curlOut).toUtf8());
    // Closing writes out the buffered lines; curl opens the file by name and would otherwise read
    // an incomplete list.
    curlConfig.close();
    // --fail turns an HTTP error into a failed exit code instead of a saved error page, which
    // would otherwise count as a written jar.
    const QStringList curlArgs{ "--parallel", "--parallel-max", "6", "--http2", "--cacert", cert, "--no-progress-meter",
                                "--silent", "--show-error", "--fail", "--config", curlConfig.fileName() };
    // The FTB reference: the same list in turn, one connection reused.
    const QStringList curlSerialArgs{ "--http2", "--cacert", cert, "--no-progress-meter", "--silent", "--show-error",
                                      "--fail", "--config", curlConfig.fileName() };

    const QUrl modrinthPack(base + "/packs/bench.mrpack");
    const QUrl flamePack(base + "/packs/bench-cf.zip");
    Cache cache(env);
    Run fresh, cached, update, flame, ftb;
    qint64 curlBest = 0;
    qint64 curlSerialBest = 0;
    qint64 bareSerialBest = 0;
    QList<QUrl> jarUrls;
    // Keeps the order of the curl list, so both clients in turn fetch the same files in the same
    // sequence.
    for (const Jar& jar : jars)
        jarUrls << QUrl(base + "/mods/" + jar.name);
    const QString bareOut = env.path("bare-out");
    // One curl run over the jars into an empty folder: its time, or -1 when it
    // failed or missed a jar.
    const auto timeCurl = [&](const QStringList& arguments) -> qint64 {
        // Old files would satisfy the count at the end even if this run wrote fewer, so the folder
        // is emptied first.
        QDir(curlOut).removeRecursively();
        QDir().mkpath(curlOut);
        settleDisk();
        QElapsedTimer clock;
        clock.start();
        // A curl that cannot be started or that crashes gives a negative value, so the test
        // against 0 covers those cases too.
        if (QProcess::execute("curl", arguments) != 0)
            return -1;
        // Read before the files are counted, so listing the folder is not part of the time.
        const qint64 elapsed = clock.nsecsElapsed();
        return QDir(curlOut).entryList(QDir::Files).size() == mods ? elapsed : -1;
    };
    // The steps of a round depend on their order: the first install fills the archive cache the
    // second one uses, and the second leaves the instance that the third updates. Moving one
    // changes what the others measure.
    for (int round = 0; round < rounds; ++round) {
        const qint64 curlTime = timeCurl(curlArgs);
        if (curlTime < 0)
            return fail("curl failed or did not write every jar");
        curlBest = curlBest == 0 ? curlTime : qMin(curlBest, curlTime);

        removeInstances(env);
        cache.renew();
        const Run a = install(env, modrinthPack, "Bench Pack");
        const auto [aJars, aRecords] = installedMods(env);
        // A fresh install must have fetched each jar, put it in place and written a record for it.
        // Otherwise its time would describe less work than curl did.
        if (!a.ok || aJars != mods || aRecords != mods || a.jarsFetched != mods)
            return fail(QStringLiteral("Modrinth install: %1 (%2 jars, %3 records, %4 fetched)")
                            .arg(a.ok ? QStringLiteral("incomplete") : a.reason)
                            .arg(aJars)
                            .arg(aRecords)
                            .arg(a.jarsFetched));
        // curl is run with HTTP/2, so jars that came over an older protocol would make the ratio
        // compare different things.
        if (a.jarsOverHttp2 != mods)
            return fail(QStringLiteral("only %1 of %2 jars came over HTTP/2").arg(a.jarsOverHttp2).arg(mods));
        keepBest(fresh, a);

        // The instance is removed but the cache is not renewed: the archive is still known while
        // all jars have to be fetched again.
        removeInstances(env);
        const Run b = install(env, modrinthPack, "Bench Pack");
        // Status 304 proves that the cached archive was used, and the full jar count proves that
        // nothing but the archive was saved.
        if (!b.ok || b.packStatus != 304 || b.jarsFetched != mods)
            return fail(QStringLiteral("cached Modrinth install: %1 (pack answered %2, %3 jars fetched)")
                            .arg(b.ok ? QStringLiteral("not as expected") : b.reason)
                            .arg(b.packStatus)
                            .arg(b.jarsFetched));
        keepBest(cached, b);

        // Nothing is removed before this one, so the instance of the last install is still there
        // to be updated. No jar may be fetched, and the folder must still hold each one.
        const Run c = install(env, modrinthPack, "Bench Pack");
        const auto [cJars, cRecords] = installedMods(env);
        if (!c.ok || c.jarsFetched != 0 || cJars != mods || cRecords != mods)
            return fail(QStringLiteral("update: %1 (%2 jars fetched, %3 jars, %4 records)")
                            .arg(c.ok ? QStringLiteral("not as expected") : c.reason)
                            .arg(c.jarsFetched)
                            .arg(cJars)
                            .arg(cRecords));
        keepBest(update, c);

        removeInstances(env);
        // Gives the CurseForge install an empty cache, so it starts as cold as the first Modrinth
        // one.
        cache.renew();
        const Run d = install(env, flamePack, "Bench CF Pack");
        const auto [dJars, dRecords] = installedMods(env);
        if (!d.ok || dJars != mods || d.jarsFetched != mods)
            return fail(QStringLiteral("CurseForge install: %1 (%2 jars, %3 fetched)")
                            .arg(d.ok ? QStringLiteral("incomplete") : d.reason)
                            .arg(dJars)
                            .arg(d.jarsFetched));
        keepBest(flame, d);

        const qint64 curlSerialTime = timeCurl(curlSerialArgs);
        if (curlSerialTime < 0)
            return fail("curl in turn failed or did not write every jar");
        curlSerialBest = curlSerialBest == 0 ? curlSerialTime : qMin(curlSerialBest, curlSerialTime);
        QDir(bareOut).removeRecursively();
        QDir().mkpath(bareOut);
        settleDisk();
        // Runs over the same addresses as curl in turn. A negative time means failure, and the
        // file count catches a run that ended early.
        const qint64 bareSerialTime = bareQtFetchInTurn(jarUrls, bareOut);
        if (bareSerialTime < 0 || QDir(bareOut).entryList(QDir::Files).size() != mods)
            return fail("the plain Qt client failed or did not write every jar");
        bareSerialBest = bareSerialBest == 0 ? bareSerialTime : qMin(bareSerialBest, bareSerialTime);

        removeInstances(env);
        const Run e = installFtb(env);
        // The FTB instance keeps its game files in ".minecraft", so the default folder name would
        // count zero jars.
        const auto [eJars, eRecords] = installedMods(env, ".minecraft");
        Q_UNUSED(eRecords);
        if (!e.ok || eJars != mods || e.jarsFetched != mods)
            return fail(QStringLiteral("FTB install: %1 (%2 jars, %3 fetched)")
                            .arg(e.ok ? QStringLiteral("incomplete") : e.reason)
                            .arg(eJars)
                            .arg(e.jarsFetched));
        keepBest(ftb, e);
    }
    removeInstances(env);

    std::printf("%d jars, %.1f MiB, best of %d rounds\n", mods, totalBytes / 1048576.0, rounds);
    std::printf("curl --parallel --parallel-max 6: %.3f s, %.2f ms per mod\n", curlBest / 1e9, curlBest / 1e6 / mods);
    printRun("Modrinth pack by address, nothing cached", fresh, mods);
    printRun("Modrinth pack by address, archive cached (304)", cached, mods);
    printRun("same version as an update (nothing fetched)", update, mods);
    printRun("CurseForge pack by address, nothing cached", flame, mods);
    std::printf("curl in turn over one connection: %.3f s, %.2f ms per file\n", curlSerialBest / 1e9,
                curlSerialBest / 1e6 / mods);
    std::printf("plain Qt client in turn: %.3f s, %.2f ms per file (%.2fx curl in turn)\n", bareSerialBest / 1e9,
                bareSerialBest / 1e6 / mods, double(bareSerialBest) / curlSerialBest);
    const QByteArray ftbLabel = QStringLiteral("FTB pack (%1 of %2 files through CurseForge), one download at a time")
                                    .arg(ftbCurseForge)
                                    .arg(mods)
                                    .toUtf8();
    printRun(ftbLabel.constData(), ftb, mods);
    // Whole install time over the time of the bare transfer: 2.6 s against curl's 2.0 s is 1.30
    // and just meets the target.
    const double r1 = double(fresh.total) / curlBest;
    const double r2 = double(cached.total) / curlBest;
    const double r4 = double(flame.total) / curlBest;
    bool met = benchVerdict(r1 <= 1.3, "Modrinth pack, nothing cached: ratio to curl %.2f (target at most 1.3)", r1);
    // The &= still evaluates the call after an earlier miss, so every verdict line is printed; a
    // short-circuiting && would drop the later ones.
    met &= benchVerdict(r2 <= 1.3, "Modrinth pack, archive cached: ratio to curl %.2f (target at most 1.3)", r2);
    // An absolute limit of 500 ms in nanoseconds. A ratio to curl would say nothing here, as the
    // update transfers no jars.
    met &= benchVerdict(update.total < 500'000'000, "update to the same version: %.0f ms (target under 500 ms)",
                        update.total / 1e6);
    met &= benchVerdict(r4 <= 1.4, "CurseForge pack: ratio to curl %.2f (target at most 1.4)", r4);
    // curl in turn is below what Qt's own client reaches one request at a time;
    // the launcher is held to that client fetching the same jars.
    const double r5 = double(ftb.total) / bareSerialBest;
    met &= benchVerdict(r5 <= 1.2, "FTB pack, one at a time: ratio to the plain Qt client in turn %.2f (target at most 1.2)", r5);
    // Exit code 2 tells a missed target from a run that failed, which returns 1.
    return met ? 0 : 2;
}
