#include "game/UpdateCheckFixtures.h"
#include "game/PinnedGameFixtures.h"
#include "game/ModrinthCheckUpdate.h"

#include "buildconfig/BuildConfigOverride.h"
#include "content/Mod.h"
#include "content/ModFolderModel.h"
#include "content/Resource.h"
#include "core/Hashing.h"
#include "platforms/Packwiz.h"
#include "support/TestHttpServer.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <optional>

using namespace game_fixtures;
using Response = TestHttpServer::Response;

namespace {

struct Outcome {
    QStringList events;  // "failed:<file>:<reason>", "succeeded", "failed:<reason>", "aborted"
};

}  // namespace

class ModrinthCheckUpdateTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<GameInstanceFixture> m_game;
    std::unique_ptr<TestHttpServer> m_api;
    std::optional<BuildConfigOverride> m_config;
    std::vector<std::unique_ptr<Resource>> m_items;
    QHash<QString, QJsonObject> m_versionByHash;
    QHash<QByteArray, QByteArray> m_files;  // served under "/files/"

    Resource* addMod(const QString& fileName, const QByteArray& bytes, const QString& hashFormat = "sha512",
                     const QString& versionNumber = "1.0", bool isMod = true)
    {
        const QString path = QDir(m_game->instance->modsRoot()).filePath(fileName);
        TestFiles::write(path, bytes);
        auto metadata = std::make_shared<Packwiz::V1::Mod>();
        metadata->slug = fileName.section('.', 0, 0);
        metadata->projectId = "P-" + metadata->slug;
        metadata->hashFormat = hashFormat;
        metadata->hash = hashFormat == "sha512" ? Hashing::hash(path, Hashing::Algorithm::Sha512) : Hashing::hash(path, Hashing::Algorithm::Sha1);
        metadata->versionNumber = versionNumber;
        metadata->loaders = ModPlatform::Fabric;
        return addInstalledItem(m_items, path, std::move(metadata), isMod);
    }

    static QString sha512(const Resource* item) { return Hashing::hash(item->fileinfo().absoluteFilePath(), Hashing::Algorithm::Sha512); }

    QJsonObject version(const QString& hash, const QStringList& gameVersions = { "1.21.11" }, bool primary = true,
                        const QString& id = "NEW", const QString& url = "https://cdn.example/new.jar")
    {
        // A non-primary file is named for the loader, so the loader's query picks it.
        QJsonArray files{ QJsonObject{ { "url", url }, { "filename", primary ? "new.jar" : "new-fabric.jar" }, { "primary", primary },
                                       { "hashes", QJsonObject{ { "sha512", hash } } } } };
        if (!primary)
            files.append(QJsonObject{ { "url", "https://cdn.example/main.jar" }, { "filename", "main.jar" }, { "primary", true },
                                      { "hashes", QJsonObject{ { "sha512", "other" } } } });
        return QJsonObject{ { "project_id", "P" }, { "id", id }, { "date_published", "2025-06-01" },
                            { "game_versions", QJsonArray::fromStringList(gameVersions) }, { "loaders", QJsonArray{ "fabric" } },
                            { "name", "New" }, { "version_number", "2.0" }, { "version_type", "beta" },
                            { "changelog", "Fixed" }, { "files", files } };
    }

    Outcome check(QList<Resource*> resources, std::vector<Version>& versions, QList<ModPlatform::ModLoaderType> loaders,
                  ModrinthCheckUpdate** keep = nullptr, std::unique_ptr<ModrinthCheckUpdate>* holder = nullptr)
    {
        Outcome outcome;
        auto task = std::make_unique<ModrinthCheckUpdate>(resources, versions, loaders, m_game->instance->loaderModList(),
                                                          std::vector<ModPlatform::IndexedVersionType>{});
        connect(task.get(), &CheckUpdateTask::checkFailed, this, [&outcome](Resource* r, const QString& reason, const QUrl& url) {
            QVERIFY(url.isEmpty());
            outcome.events << "failed:" + r->fileinfo().fileName() + ":" + reason;
        });
        connect(task.get(), &Task::succeeded, this, [&outcome] { outcome.events << "succeeded"; });
        connect(task.get(), &Task::failed, this, [&outcome](const QString& why) { outcome.events << "failed:" + why; });
        runToEnd(task.get(), 10000);
        if (keep)
            *keep = task.get();
        if (holder)
            *holder = std::move(task);
        return outcome;
    }

    // The update lookup as the public API document gives it: every key but
    // "version_types" is required, and a request without one is refused.
    Response answerUpdates(const TestHttpServer::Request& request)
    {
        if (request.path.startsWith("/files/") && m_files.contains(request.path))
            return Response::ok(m_files.value(request.path));
        if (request.path != "/v2/version_files/update")
            return Response::withStatus(404);
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        for (const char* key : { "hashes", "algorithm", "loaders", "game_versions" }) {
            if (!body.contains(QLatin1String(key)))
                return Response::withStatus(400, QJsonDocument(QJsonObject{ { "error", "invalid_input" },
                                                                           { "description", QString("missing field `%1`").arg(key) } })
                                                     .toJson());
        }
        QJsonObject reply;
        for (const QJsonValue& hash : body.value("hashes").toArray()) {
            if (m_versionByHash.contains(hash.toString()))
                reply.insert(hash.toString(), m_versionByHash.value(hash.toString()));
        }
        return Response::ok(QJsonDocument(reply).toJson());
    }

private slots:
    void init()
    {
        m_game = makePinnedGame();
        QVERIFY(m_game);
        m_api = startApiServer();
        QVERIFY(m_api);
        m_config.emplace();
        m_config->setAddress("MODRINTH_API", m_api->url(QStringLiteral("/v2")).toString());
        m_versionByHash.clear();
        m_files.clear();
        m_api->setHandler([this](const TestHttpServer::Request& request) { return answerUpdates(request); });
    }

    void cleanup()
    {
        m_items.clear();
        m_config.reset();
        m_api.reset();
        m_game.reset();
    }

    void emptyList()
    {
        std::vector<Version> versions;
        ModrinthCheckUpdate* task = nullptr;
        std::unique_ptr<ModrinthCheckUpdate> holder;
        QCOMPARE(check({}, versions, {}, &task, &holder).events, QStringList{ "succeeded" });
        QCOMPARE(holder->getStatus(), QStringLiteral("Preparing resources for Modrinth..."));
        QCOMPARE(holder->getTotalProgress(), 3);
        QCOMPARE(m_api->requests().size(), 0);
    }

    void pinnedRequestAndUpdate()
    {
        Resource* item = addMod("a.jar", "old bytes");
        m_versionByHash.insert(sha512(item), version("newhash"));
        std::vector<Version> versions{ Version("1.20.1") };
        std::unique_ptr<ModrinthCheckUpdate> holder;
        QCOMPARE(check({ item }, versions, { ModPlatform::Forge, ModPlatform::Quilt }, nullptr, &holder).events, QStringList{ "succeeded" });
        QCOMPARE(versions.size(), size_t(1));
        QCOMPARE(versions.front().toString(), QStringLiteral("1.21.11"));
        const QJsonObject body = QJsonDocument::fromJson(m_api->lastRequest().body).object();
        QCOMPARE(body.value("game_versions").toArray(), QJsonArray{ "1.21.11" });
        QCOMPARE(body.value("loaders").toArray(), QJsonArray{ "fabric" });
        QCOMPARE(body.value("algorithm").toString(), QStringLiteral("sha512"));
        auto updates = holder->getUpdates();
        QCOMPARE(updates.size(), size_t(1));
        QCOMPARE(updates[0].oldVersion, QStringLiteral("1.0"));
        QCOMPARE(updates[0].newVersion, QStringLiteral("2.0"));
        QCOMPARE(updates[0].newVersionType, ModPlatform::IndexedVersionType::Beta);
        QCOMPARE(updates[0].changelog, QStringLiteral("Fixed"));
        QVERIFY(updates[0].download);
        QCOMPARE(holder->getDependencies().size(), 1);
        QVERIFY(holder->getUpdates().empty());
    }

    void noUpdateCases_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::newRow("same hash") << "same";
        QTest::newRow("not the preferred file") << "notPreferred";
    }
    void noUpdateCases()
    {
        QFETCH(QString, shape);
        Resource* item = addMod("a.jar", "bytes");
        m_versionByHash.insert(sha512(item), shape == "same" ? version(sha512(item)) : version("newer", { "1.21.11" }, false));
        std::vector<Version> versions;
        std::unique_ptr<ModrinthCheckUpdate> holder;
        QCOMPARE(check({ item }, versions, { ModPlatform::Fabric }, nullptr, &holder).events, QStringList{ "succeeded" });
        QVERIFY(holder->getUpdates().empty());
        QCOMPARE(holder->getDependencies().size(), 1);
    }

    void notInstalledIsAnUpdate()
    {
        Resource* item = addMod("a.jar", "bytes", "sha512", "");
        item->setStatus(ResourceStatus::NOT_INSTALLED);
        m_versionByHash.insert(sha512(item), version(sha512(item)));
        std::vector<Version> versions;
        std::unique_ptr<ModrinthCheckUpdate> holder;
        check({ item }, versions, {}, nullptr, &holder);
        auto updates = holder->getUpdates();
        QCOMPARE(updates.size(), size_t(1));
        QCOMPARE(updates[0].oldVersion, QStringLiteral("Not installed"));
    }

    void wrongGameVersionWording()
    {
        Resource* mod = addMod("a.jar", "mod");
        Resource* pack = addMod("b.zip", "pack", "sha512", "1.0", false);
        m_versionByHash.insert(sha512(mod), version("x", { "1.21.10" }));
        m_versionByHash.insert(sha512(pack), version("y", { "1.21.10" }));
        std::vector<Version> versions;
        const auto events = check({ mod, pack }, versions, { ModPlatform::Fabric }).events;
        QVERIFY(events.contains("failed:a.jar:No valid version found for this resource. It's probably unavailable for the current game version / mod loader."));
        QVERIFY(events.contains("failed:b.zip:No valid version found for this resource. It's probably unavailable for the current game version."));
        QCOMPARE(events.last(), QStringLiteral("succeeded"));
    }

    void otherHashFormatIsHashedFirst()
    {
        Resource* item = addMod("a.jar", "sha1 stored", "sha1");
        m_versionByHash.insert(sha512(item), version("newhash"));
        std::vector<Version> versions;
        std::unique_ptr<ModrinthCheckUpdate> holder;
        QCOMPARE(check({ item }, versions, {}, nullptr, &holder).events, QStringList{ "succeeded" });
        auto updates = holder->getUpdates();
        QCOMPARE(updates.size(), size_t(1));
        QCOMPARE(updates[0].oldHash, sha512(item));
    }

    // Two files with the same content: each gets a record or exactly one report.
    void identicalFiles()
    {
        Resource* first = addMod("first.jar", "same");
        Resource* second = addMod("second.jar", "same");
        m_versionByHash.insert(sha512(first), version("newhash"));
        std::vector<Version> versions;
        std::unique_ptr<ModrinthCheckUpdate> holder;
        const auto events = check({ first, second }, versions, {}, nullptr, &holder).events;
        QCOMPARE(events.size(), 2);
        QVERIFY(events[0].startsWith("failed:first.jar:Another file of this folder has the same content"));
        QCOMPARE(holder->getUpdates().size(), size_t(1));
    }

    void failedRequestGivesItsOwnReason()
    {
        Resource* item = addMod("a.jar", "bytes");
        m_api->setHandler([](const TestHttpServer::Request&) { return Response::withStatus(500, "down"); });
        std::vector<Version> versions;
        const auto events = check({ item }, versions, {}).events;
        QCOMPARE(events.size(), 2);
        QVERIFY2(events[0].startsWith("failed:a.jar:Modrinth could not be asked about this resource:"), qPrintable(events[0]));
        QCOMPARE(events[1], QStringLiteral("succeeded"));
    }

    void unreadableReply()
    {
        Resource* item = addMod("a.jar", "bytes");
        m_api->setHandler([](const TestHttpServer::Request&) { return Response::ok("<html>"); });
        std::vector<Version> versions;
        const auto events = check({ item }, versions, {}).events;
        QCOMPARE(events.size(), 2);
        QVERIFY(events[0].startsWith("failed:a.jar:ModrinthCheckUpdate"));
        QVERIFY(events[1].startsWith("failed:ModrinthCheckUpdate"));
    }

    // Packs have no mod loader: the lookup still names one, the one Modrinth
    // gives packs, since a strict server refuses a lookup without it.
    void packsAskWithThePackLoader()
    {
        Resource* pack = addMod("faithful.zip", "pack bytes", "sha512", "1.0", false);
        m_versionByHash.insert(sha512(pack), version("newhash"));
        std::vector<Version> versions;
        std::unique_ptr<ModrinthCheckUpdate> holder;
        QCOMPARE(check({ pack }, versions, {}, nullptr, &holder).events, QStringList{ "succeeded" });
        const QJsonObject body = QJsonDocument::fromJson(m_api->lastRequest().body).object();
        QCOMPARE(body.value("loaders").toArray(), QJsonArray{ "minecraft" });
        QCOMPARE(holder->getUpdates().size(), size_t(1));
    }

    // A rate-limited lookup is asked again once the server's Retry-After has
    // run out, not at once (which fails the whole check).
    void rateLimitedLookupWaitsAsAsked()
    {
        m_game->env.net.env.retryLimit = 1;
        Resource* item = addMod("a.jar", "old bytes");
        m_versionByHash.insert(sha512(item), version("newhash"));
        QList<qint64> times;
        QElapsedTimer clock;
        clock.start();
        m_api->setHandler([&](const TestHttpServer::Request& request) {
            times.append(clock.elapsed());
            if (times.size() == 1) {
                auto limited = Response::withStatus(429, R"({"error":"ratelimited","description":"You are being rate-limited."})");
                limited.headers.append({ QByteArray("Retry-After"), QByteArray("1") });
                return limited;
            }
            return answerUpdates(request);
        });
        std::vector<Version> versions;
        std::unique_ptr<ModrinthCheckUpdate> holder;
        QCOMPARE(check({ item }, versions, { ModPlatform::Fabric }, nullptr, &holder).events, QStringList{ "succeeded" });
        QCOMPARE(times.size(), 2);
        QVERIFY2(times[1] - times[0] >= 900, qPrintable(QString::number(times[1] - times[0])));
        QCOMPARE(holder->getUpdates().size(), size_t(1));
    }

    // The record written after an update keeps what the platform gave the
    // installed one (the project's name and side), not the jar's own name.
    void updateKeepsTheProjectRecord()
    {
        Resource* item = addMod("sodium.jar", "old bytes");
        auto* mod = dynamic_cast<Mod*>(item);
        QVERIFY(mod);
        ModDetails details;
        details.modId = "sodium";
        details.name = "sodium";
        mod->setDetails(details);
        auto record = std::make_shared<Packwiz::V1::Mod>(*item->metadata());
        record->name = "Sodium";
        record->side = ModPlatform::Side::Client;
        record->filename = "sodium.jar";
        record->fileId = "OLD";
        record->mode = "url";
        item->setMetadata(std::shared_ptr<Packwiz::V1::Mod>(record));
        const QDir index = m_game->instance->loaderModList()->indexDir();
        QVERIFY(Packwiz::V1::writeModMetadata(index, *record));

        const QByteArray newBytes = "new jar bytes";
        m_files.insert("/files/new.jar", newBytes);
        const QString newHash = QString::fromLatin1(QCryptographicHash::hash(newBytes, QCryptographicHash::Sha512).toHex());
        m_versionByHash.insert(sha512(item), version(newHash, { "1.21.11" }, true, "NEW", m_api->url("/files/new.jar").toString()));
        std::vector<Version> versions;
        std::unique_ptr<ModrinthCheckUpdate> holder;
        QCOMPARE(check({ item }, versions, { ModPlatform::Fabric }, nullptr, &holder).events, QStringList{ "succeeded" });
        auto updates = holder->getUpdates();
        QCOMPARE(updates.size(), size_t(1));
        QVERIFY(updates[0].download);
        runToEnd(updates[0].download.get(), 10000);
        QVERIFY2(updates[0].download->wasSuccessful(), qPrintable(updates[0].download->failReason()));

        const Packwiz::V1::Mod written = Packwiz::V1::readModMetadata(index, "sodium");
        QVERIFY(written.isValid());
        QCOMPARE(written.name, QStringLiteral("Sodium"));
        QCOMPARE(written.side, ModPlatform::Side::Client);
        QCOMPARE(written.projectId.toString(), QStringLiteral("P-sodium"));
        QCOMPARE(written.fileId.toString(), QStringLiteral("NEW"));
        QCOMPARE(written.filename, QStringLiteral("new.jar"));
    }

    void abortEndsAborted()
    {
        Resource* item = addMod("a.jar", "bytes");
        m_api->setHandler([](const TestHttpServer::Request&) {
            Response stall;
            stall.stall = true;
            return stall;
        });
        std::vector<Version> versions;
        QList<Resource*> resources{ item };
        ModrinthCheckUpdate task(resources, versions, {}, m_game->instance->loaderModList(), {});
        QSignalSpy aborted(&task, &Task::aborted);
        QSignalSpy finished(&task, &Task::finished);
        QSignalSpy received(m_api.get(), &TestHttpServer::requestReceived);
        task.start();
        QVERIFY(received.wait(10000));
        QVERIFY(task.abort());
        QCOMPARE(aborted.size(), 1);
        QCOMPARE(finished.size(), 1);
    }
};

QTEST_MAIN(ModrinthCheckUpdateTest)
#include "ModrinthCheckUpdateTest.moc"
