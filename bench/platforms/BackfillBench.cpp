// Metadata back-fill of a mods folder against a loopback fake of a platform.
//
//   backfill-bench make <folder> [count]        writes <count> (300) jars of 50 KB to 3 MB
//   backfill-bench run <folder> modrinth|curseforge
//       hashes every jar, makes the batched lookups against an in-process fake,
//       writes and reads back one metadata file per jar, and prints
//       "<provider> <jars> <total s> <hashing s> <lookups s> <files s>".

#include "buildconfig/BuildConfigOverride.h"
#include "content/EnsureMetadataTask.h"
#include "content/Resource.h"
#include "platforms/Packwiz.h"
#include "support/TestHttpServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QUrlQuery>

#include <cstdio>
#include <memory>

using Response = TestHttpServer::Response;

namespace {

// Writes the jars one by one and gives 1 at the first that can't be opened or written in full,
// leaving the earlier ones in place. The content is random bytes, not an archive, which is enough
// for hashing.
int makeJars(const QString& folder, int count)
{
    QDir().mkpath(folder + QStringLiteral("/mods"));
    // The fixed seed yields the same number sequence on every run, and the sizes depend on i and
    // count alone, so runs stay comparable.
    QRandomGenerator random(20251217);
    qint64 total = 0;
    for (int i = 0; i < count; ++i) {
        // Mostly small mods, a few large ones: about 200 MB for 300 jars.
        const double share = double((i * 7919) % count) / count;
        // Cubing the share, which lies from 0 up to but not including 1, keeps most sizes small.
        // Of 300 jars, jar 0 has share 0 and 51,200 bytes; jar 1 has 119 / 300, about 0.397, which
        // cubed is 0.062 and gives about 208 KB. The largest stays under 2.6 MB.
        const qint64 size = 50 * 1024 + qint64(share * share * share * 2.4 * 1024 * 1024);
        QByteArray bytes(size, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
        // Padding to three digits, as in mod-007.jar, makes name order equal number order for up
        // to 1,000 jars.
        QFile out(QStringLiteral("%1/mods/mod-%2.jar").arg(folder).arg(i, 3, 10, QLatin1Char('0')));
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != size)
            return 1;
        total += size;
    }
    std::printf("%d jars, %.1f MB\n", count, total / 1e6);
    return 0;
}

// Derives the ids from the hash, so that each jar gets a project of its own and the same hash
// gives the same answer again. A hash starting "0123456789abcdef01" becomes project "P0123456789"
// and version "Vabcdef01". The full hash is echoed as the file's sha512, tying the reply to the
// jar that was asked about.
QJsonObject modrinthVersion(const QString& hash)
{
    return QJsonObject{ { "project_id", "P" + hash.left(10) },
                        { "id", "V" + hash.mid(10, 8) },
                        { "date_published", "2025-01-01T00:00:00Z" },
                        { "game_versions", QJsonArray{ "1.21.11", "1.21.10" } },
                        { "loaders", QJsonArray{ "fabric" } },
                        { "name", "Release 1.0" },
                        { "version_number", "1.0.0" },
                        { "version_type", "release" },
                        { "dependencies", QJsonArray{ QJsonObject{ { "project_id", "P7dR8mSH" }, { "dependency_type", "required" } } } },
                        { "files", QJsonArray{ QJsonObject{ { "url", "https://cdn.example/" + hash.left(10) + ".jar" },
                                                            { "filename", hash.left(10) + ".jar" },
                                                            { "primary", true },
                                                            { "hashes", QJsonObject{ { "sha512", hash } } } } } } };
}

QJsonObject flameFile(const QString& fingerprint)
{
    // Folds the fingerprint into 100000 to 999999, so that the id and its triple, the file id,
    // both fit an int. 1234567890 leaves 667890, which gives project 767890 and file 2303670.
    const int projectId = int(fingerprint.toLongLong() % 900000) + 100000;
    return QJsonObject{ { "id", projectId * 3 },
                        { "modId", projectId },
                        { "fileDate", "2025-01-01T00:00:00Z" },
                        { "displayName", "mod-1.0.jar" },
                        { "downloadUrl", "https://edge.example/f.jar" },
                        { "fileName", "mod-1.0.jar" },
                        { "releaseType", 1 },
                        { "gameVersions", QJsonArray{ "1.21.11", "Fabric" } },
                        { "hashes", QJsonArray{ QJsonObject{ { "algo", 1 }, { "value", "ab" } } } },
                        { "fileFingerprint", fingerprint.toLongLong() } };
}

// Installs a handler without state: each reply is built from the request alone, so every hash,
// fingerprint or project id asked for is found, in a single round trip per batch.
void serve(TestHttpServer& server)
{
    server.setHandler([](const TestHttpServer::Request& request) {
        // The request carries just path and query; a made-up host turns them into a full URL that
        // QUrl can split.
        const QUrl url(QString::fromUtf8("http://h" + request.path));
        // A request without a JSON object as its body gives an empty object here, which does no
        // harm to the projects lookup, as that reads its ids from the query.
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        // The reply is an object keyed by hash, so the order of the hashes doesn't matter.
        if (url.path() == QLatin1String("/v2/version_files")) {
            QJsonObject reply;
            for (const QJsonValue& hash : body.value("hashes").toArray())
                reply.insert(hash.toString(), modrinthVersion(hash.toString()));
            return Response::ok(QJsonDocument(reply).toJson(QJsonDocument::Compact));
        }
        if (url.path() == QLatin1String("/v2/projects")) {
            QJsonArray reply;
            // The ids arrive as a JSON array inside the query. They must be fully decoded first,
            // or the escaped brackets and quotes would not parse.
            const auto ids = QJsonDocument::fromJson(QUrlQuery(url).queryItemValue("ids", QUrl::FullyDecoded).toUtf8()).array();
            for (const QJsonValue& id : ids)
                reply.append(QJsonObject{ { "id", id }, { "title", "Mod " + id.toString() }, { "slug", id.toString().toLower() },
                                          { "project_type", "mod" }, { "client_side", "required" }, { "server_side", "optional" } });
            return Response::ok(QJsonDocument(reply).toJson(QJsonDocument::Compact));
        }
        if (url.path() == QLatin1String("/v1/fingerprints")) {
            QJsonArray matches;
            for (const QJsonValue& print : body.value("fingerprints").toArray()) {
                // The fingerprint comes as a number and goes on as text, since flameFile takes a
                // string and converts it back.
                const QString text = QString::number(print.toInteger());
                matches.append(QJsonObject{ { "id", 1 }, { "file", flameFile(text) } });
            }
            return Response::ok(QJsonDocument(QJsonObject{ { "data", QJsonObject{ { "exactMatches", matches } } } }).toJson(QJsonDocument::Compact));
        }
        // Second step of the CurseForge lookup: the project ids handed out by flameFile come back
        // here and get a name and slug, such as "mod-767890".
        if (url.path() == QLatin1String("/v1/mods")) {
            QJsonArray data;
            for (const QJsonValue& id : body.value("modIds").toArray())
                data.append(QJsonObject{ { "id", id }, { "name", QStringLiteral("Mod %1").arg(id.toInteger()) },
                                         { "slug", QStringLiteral("mod-%1").arg(id.toInteger()) }, { "classId", 6 } });
            return Response::ok(QJsonDocument(QJsonObject{ { "data", data } }).toJson(QJsonDocument::Compact));
        }
        // Any other path fails, so a request the fake doesn't know can't pass for a successful
        // lookup.
        return Response::withStatus(404);
    });
}

// Times the back-fill in three parts, hashing, lookups and files, then checks the result. Gives 1
// if the server can't listen or if any jar ends without a valid record.
int run(const QString& folder, const QString& providerName)
{
    // Any name other than "curseforge" selects Modrinth.
    const auto provider = providerName == QLatin1String("curseforge") ? ModPlatform::ResourceProvider::CurseForge
                                                                       : ModPlatform::ResourceProvider::Modrinth;
    TestHttpServer server;
    if (!server.listen())
        return 1;
    serve(server);
    // Built after listen(), when the server's address is known, and before the task that makes the
    // requests.
    const BuildConfigOverride config{ { "MODRINTH_API", server.url(QStringLiteral("/v2")).toString() },
                                      { "CURSE_FORGE_API", server.url(QStringLiteral("/v1")).toString() } };

    const QDir mods(folder + QStringLiteral("/mods"));
    // Removes the records of an earlier run, so every jar starts without metadata and the run does
    // the whole work.
    QDir(mods.filePath(QStringLiteral(".index"))).removeRecursively();
    // Owns the resources, while the list holds plain pointers to them. Each lives on the heap, so
    // growth of the vector doesn't move it, and the vector is declared before the task, so it
    // outlives it.
    std::vector<std::unique_ptr<Resource>> items;
    QList<Resource*> list;
    for (const QFileInfo& file : mods.entryInfoList({ QStringLiteral("*.jar") }, QDir::Files, QDir::Name)) {
        items.push_back(std::make_unique<Resource>(file));
        items.back()->setStatus(ResourceStatus::NO_METADATA);
        list.append(items.back().get());
    }

    QElapsedTimer clock;
    // Starts after the folder has been listed; creating the task counts towards hashing.
    clock.start();
    EnsureMetadataTask task(list, QDir(mods.filePath(QStringLiteral(".index"))), provider);
    int ready = 0;
    qint64 firstReady = -1;
    QObject::connect(&task, &EnsureMetadataTask::metadataReady, [&] {
        // The first record to become ready marks the end of the lookups and the start of the files
        // part; -1 means none has yet.
        if (firstReady < 0)
            firstReady = clock.nsecsElapsed();
        ++ready;
    });
    QEventLoop loop;
    QObject::connect(task.getHashingTask().get(), &Task::finished, &loop, &QEventLoop::quit);
    // The hashing is run on its own before the task, so that its time can be told apart from the
    // lookups.
    task.getHashingTask()->start();
    loop.exec();
    const qint64 hashed = clock.nsecsElapsed();
    QObject::connect(&task, &Task::finished, &loop, &QEventLoop::quit);
    task.start();
    // A task that finished inside start() has already sent its quit, and entering the loop then
    // would wait for ever.
    if (task.isRunning())
        loop.exec();
    const qint64 done = clock.nsecsElapsed();

    // Every file reads back as a valid record of its jar.
    int valid = 0;
    // Tests the pointer before reading its slug, as an item may have been left without metadata.
    // Each valid record adds 1.
    for (Resource* item : list)
        valid += item->metadata() && Packwiz::V1::readModMetadata(mods.filePath(QStringLiteral(".index")), item->metadata()->slug).isValid();
    if (ready != list.size() || valid != list.size() || !task.wasSuccessful()) {
        std::fprintf(stderr, "back-fill incomplete: %d ready, %d valid of %lld\n", ready, valid, qint64(list.size()));
        return 1;
    }
    // The last three figures add up to the first. With hashing done at 0.5 s, the first record at
    // 0.8 s and the end at 1.1 s, the line reads 1.1000 0.5000 0.3000 0.3000.
    std::printf("%s %lld %.4f %.4f %.4f %.4f\n", qPrintable(providerName), qint64(list.size()), done / 1e9, hashed / 1e9,
                (firstReady - hashed) / 1e9, (done - firstReady) / 1e9);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Silences everything below critical, so logging neither costs time in the run nor mixes with
    // its output.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false\n*.warning=false"));
    const QStringList args = app.arguments();
    // The count is optional and 300 by default; text that isn't a number turns into 0 and no jars
    // are written.
    if (args.size() >= 3 && args[1] == QLatin1String("make"))
        return makeJars(args[2], args.size() > 3 ? args[3].toInt() : 300);
    if (args.size() == 4 && args[1] == QLatin1String("run"))
        return run(args[2], args[3]);
    std::fprintf(stderr, "usage: backfill-bench make <folder> [count] | run <folder> modrinth|curseforge\n");
    return 2;
}
