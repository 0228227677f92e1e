#pragma once

// The content library's test world: a 1.21.11 Fabric instance on the game
// fixture (its metadata served locally), the Modrinth stand-in and a CurseForge
// address on the tests' own servers, and the global settings the windows read.

#include "game/PinnedGameFixtures.h"
#include "support/FakeModrinthApi.h"
#include "support/ModListFixture.h"
#include "support/TestEnv.h"
#include "support/TestServices.h"

#include "buildconfig/BuildConfigOverride.h"
#include "content/DataPackFolderModel.h"
#include "content/ModFolderModel.h"
#include "content/ResourcePackFolderModel.h"
#include "content/ShaderPackFolderModel.h"
#include "content/TexturePackFolderModel.h"
#include "core/Hashing.h"
#include "core/settings/INISettingsObject.h"
#include "net/HttpMetaCache.h"
#include "platforms/Packwiz.h"

#include <QCryptographicHash>
#include <QDir>
#include <QUrl>
#include <QUrlQuery>

#include <memory>
#include <optional>

// The network environment with the CurseForge capability switchable.
struct CapabilityEnv : TestEnv {
    // Read at each query, so a test can switch the capability after start() has installed the
    // environment.
    bool flame = false;
    bool supportsFlame() const override { return flame; }
};

// Must stay at one address once start() has run: the API handler captures this, and the installed
// environment and services are pointers to members.
struct ContentFixture {
    std::unique_ptr<game_fixtures::GameInstanceFixture> game;
    TestHttpServer api;
    TestHttpServer files;
    FakeModrinthApi modrinth;
    CapabilityEnv env;
    std::optional<Net::Environment::Scoped> envInstalled;
    std::optional<BuildConfigOverride> config;
    TestServices services;
    std::optional<InstanceServices::Scoped> servicesInstalled;
    // What the update lookup offers, by the installed file's sha512; and the
    // bodies of the lookups asked.
    QHash<QString, QJsonObject> updatesByHash;
    QList<QByteArray> updateRequests;

    // Call it once and go on only if it returns true. It gives up before anything global is
    // installed when the game cannot be made or a server cannot listen.
    bool start(const QJsonArray& components = game_fixtures::pinnedComponents())
    {
        game = game_fixtures::makePinnedGame(components);
        if (!game || !api.listen() || !files.listen())
            return false;
        // The network manager and the cache are taken over from the game's own environment, which
        // is why the game is made first and released last.
        env.nam = game->env.net.env.nam;
        env.cache = game->env.net.env.cache;
        for (const char* base : { "ModrinthPacks", "FlameMods" })
            env.cache->addBase(QString::fromLatin1(base), QDir::current().absoluteFilePath(QString::fromLatin1(base)));
        env.retryLimit = 0;
        envInstalled.emplace(&env);
        api.setHandler([this](const TestHttpServer::Request& request) {
            if (request.path == "/v2/version_files/update")
                return answerUpdates(request);
            return modrinth.answer(request);
        });
        files.setHandler([](const TestHttpServer::Request& request) { return TestHttpServer::Response::ok(servedFile(request.path)); });
        modrinth.filesBase = files.url("").toString();
        modrinth.servedBytes = [](const QString& path) { return servedFile(path.toUtf8()); };
        config.emplace();
        config->setAddress("MODRINTH_API", api.url(QStringLiteral("/v2")).toString());
        config->setAddress("MODRINTH_STAGING", QString());
        config->setAddress("CURSE_FORGE_API", api.url(QStringLiteral("/v1")).toString());
        auto* global = game->global.get();
        // Keys that the game fixture has already registered are set instead of registered again,
        // so each one ends up with the value listed here.
        for (const auto& [key, value] : std::initializer_list<std::pair<const char*, QVariant>>{
                 { "ModMetadataDisabled", false },
                 { "ModUpdateReleaseTypes", "[]" },
                 { "ModDependenciesDisabled", false },
                 { "NumberOfConcurrentDownloads", 6 },
                 { "NumberOfConcurrentTasks", 4 },
                 { "ModDownloadGeometry", "" },
                 { "RPDownloadGeometry", "" },
                 { "TPDownloadGeometry", "" },
                 { "ShaderDownloadGeometry", "" },
                 { "DataPackDownloadGeometry", "" } }) {
            if (!global->contains(QString::fromLatin1(key)))
                global->registerSetting(QString::fromLatin1(key), value);
            else
                global->set(QString::fromLatin1(key), value);
        }
        // Filled in before the services are installed, so nothing can look them up without their
        // settings.
        services.global = global;
        servicesInstalled.emplace(&services);
        return true;
    }

    ~ContentFixture()
    {
        // What was installed last goes first. The game is released only after the environment that
        // shares its network manager and cache is out of use.
        servicesInstalled.reset();
        config.reset();
        envInstalled.reset();
        game.reset();
    }

    void addProjects(int count, const QString& prefix = "Mod")
    {
        // With the defaults, index 0 gives id Mod0, slug mod0 and title "Mod 0", with release
        // Mod0-2 listed before beta Mod0-1b. Numbering restarts at 0 on each call, so a second
        // call needs another prefix to keep the ids distinct.
        for (int i = 0; i < count; ++i) {
            FakeModrinthApi::Project project;
            project.id = QStringLiteral("%1%2").arg(prefix).arg(i);
            project.slug = project.id.toLower();
            project.title = QStringLiteral("%1 %2").arg(prefix).arg(i);
            project.description = QStringLiteral("About %1").arg(i);
            project.versions = { { project.id + "-2", "", "release" }, { project.id + "-1b", "", "beta" } };
            modrinth.projects.append(project);
        }
    }

    // What the files server answers for a path.
    static QByteArray servedFile(const QByteArray& path) { return "jar " + path; }

    // The update lookup as the public API gives it: the newer version for each
    // asked digest that has one.
    TestHttpServer::Response answerUpdates(const TestHttpServer::Request& request)
    {
        // Recorded before parsing, so a body that is not valid JSON is still kept; it yields no
        // hashes and the reply is an empty object.
        updateRequests << request.body;
        QJsonObject reply;
        // A digest with no entry is left out of the reply, not answered with null. Asking for two
        // digests of which one has an update returns an object with one key.
        for (const QJsonValue& hash : QJsonDocument::fromJson(request.body).object().value("hashes").toArray()) {
            if (updatesByHash.contains(hash.toString()))
                reply.insert(hash.toString(), updatesByHash.value(hash.toString()));
        }
        return TestHttpServer::Response::ok(QJsonDocument(reply).toJson());
    }

    // What a test needs to check an update: where the old jar was, and the name, bytes and hex
    // SHA-512 of the file that should replace it.
    struct UpdatableMod {
        QString oldPath;
        QString newFileName;
        QByteArray newBytes;
        QString newHash;
    };

    // A Modrinth mod "<slug>-1.0.jar" in the mods folder with its record, and
    // version 2.0 offered by the update lookup, its file on the files server
    // (which answers "jar <path>").
    UpdatableMod addUpdatableMod(const QString& slug, const QString& name, const QString& changelog)
    {
        // Needs a successful start(), since it uses the game's mod list and the files server's
        // address.
        UpdatableMod mod;
        auto* mods = game->instance->loaderModList();
        const QString folder = game->instance->modsRoot();
        QDir().mkpath(folder);
        const QString oldName = slug + "-1.0.jar";
        ModListFixture jars(folder);
        jars.add({ slug, name, "1.0", {}, {}, oldName });
        mod.oldPath = QDir(folder).filePath(oldName);
        // Taken from the jar as written to disk, so it has to follow jars.add(). This digest links
        // the installed file, its record and the offered update, which is stored under it.
        const QString oldHash = Hashing::hash(mod.oldPath, Hashing::Algorithm::Sha512);

        Packwiz::V1::Mod record;
        record.slug = slug;
        record.name = name;
        record.filename = oldName;
        record.loaders = ModPlatform::Fabric;
        record.mcVersions = { "1.21.11" };
        record.releaseType = ModPlatform::IndexedVersionType::Release;
        record.mode = "url";
        record.url = files.url("/" + oldName);
        record.hashFormat = "sha512";
        record.hash = oldHash;
        record.provider = ModPlatform::ResourceProvider::Modrinth;
        record.fileId = slug + "-v1";
        record.projectId = slug.toUpper();
        record.versionNumber = "1.0";
        Packwiz::V1::writeModMetadata(mods->indexDir(), record);

        // No versions are listed for the project here; version 2.0 is offered only through
        // updatesByHash.
        FakeModrinthApi::Project project;
        project.id = slug.toUpper();
        project.slug = slug;
        project.title = name;
        modrinth.projects.append(project);

        mod.newFileName = slug + "-2.0.jar";
        // The leading slash belongs to the content, because the server builds its answer from the
        // request path. For slug "foo" the bytes are "jar /foo-2.0.jar", and the digest below
        // matches what a download receives.
        mod.newBytes = servedFile("/" + mod.newFileName.toUtf8());
        mod.newHash = QCryptographicHash::hash(mod.newBytes, QCryptographicHash::Sha512).toHex();
        const QJsonObject file{ { "url", files.url("/" + mod.newFileName).toString() },
                                { "filename", mod.newFileName },
                                { "primary", true },
                                { "hashes", QJsonObject{ { "sha512", mod.newHash } } } };
        // Keyed by the old jar's digest, since the lookup asks by what is installed. The new
        // file's own digest is inside the files entry.
        updatesByHash.insert(oldHash, QJsonObject{ { "project_id", project.id },
                                                   { "id", slug + "-v2" },
                                                   { "date_published", "2026-01-01T00:00:00Z" },
                                                   { "game_versions", QJsonArray{ "1.21.11" } },
                                                   { "loaders", QJsonArray{ "fabric" } },
                                                   { "name", name + " 2.0" },
                                                   { "version_number", "2.0" },
                                                   { "version_type", "release" },
                                                   { "changelog", changelog },
                                                   { "dependencies", QJsonArray{} },
                                                   { "files", QJsonArray{ file } } });
        return mod;
    }

    int searches() const
    {
        // Counts searches whatever their term, including those that a page sends by itself.
        int count = 0;
        for (const auto& request : api.requests())
            count += request.path.startsWith("/v2/search") ? 1 : 0;
        return count;
    }

    // The Modrinth searches received that asked for exactly this term.
    int searchesFor(const QString& term) const
    {
        int count = 0;
        for (const auto& request : api.requests()) {
            // The logged path has no scheme or host, so a dummy one is put in front to let QUrl
            // split path and query. The term is compared fully decoded: a logged "a%20b" matches
            // "a b".
            const QUrl url(QString::fromUtf8("http://h" + request.path));
            if (url.path() == QLatin1String("/v2/search") &&
                QUrlQuery(url).queryItemValue(QStringLiteral("query"), QUrl::FullyDecoded) == term)
                ++count;
        }
        return count;
    }
};
