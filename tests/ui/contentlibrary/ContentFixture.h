#pragma once

// The content library's test world: a 1.21.11 Fabric instance on the game
// fixture (its metadata served locally), the Modrinth stand-in and a CurseForge
// address on the tests' own servers, and the global settings the windows read.

#include "game/PinnedGameFixtures.h"
#include "support/FakeModrinthApi.h"
#include "support/TestEnv.h"
#include "support/TestServices.h"

#include "buildconfig/BuildConfigOverride.h"
#include "content/DataPackFolderModel.h"
#include "content/ModFolderModel.h"
#include "content/ResourcePackFolderModel.h"
#include "content/ShaderPackFolderModel.h"
#include "content/TexturePackFolderModel.h"
#include "core/settings/INISettingsObject.h"
#include "net/HttpMetaCache.h"

#include <QDir>

#include <memory>
#include <optional>

// The network environment with the CurseForge capability switchable.
struct CapabilityEnv : TestEnv {
    bool flame = false;
    bool supportsFlame() const override { return flame; }
};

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

    bool start(const QJsonArray& components = game_fixtures::pinnedComponents())
    {
        game = game_fixtures::makePinnedGame(components);
        if (!game || !api.listen() || !files.listen())
            return false;
        env.nam = game->env.net.env.nam;
        env.cache = game->env.net.env.cache;
        for (const char* base : { "ModrinthPacks", "FlameMods" })
            env.cache->addBase(QString::fromLatin1(base), QDir::current().absoluteFilePath(QString::fromLatin1(base)));
        env.retryLimit = 0;
        envInstalled.emplace(&env);
        api.setHandler([this](const TestHttpServer::Request& request) { return modrinth.answer(request); });
        files.setHandler([](const TestHttpServer::Request& request) { return TestHttpServer::Response::ok("jar " + request.path); });
        modrinth.filesBase = files.url("").toString();
        config.emplace();
        config->setAddress("MODRINTH_API", api.url(QStringLiteral("/v2")).toString());
        config->setAddress("MODRINTH_STAGING", QString());
        config->setAddress("CURSE_FORGE_API", api.url(QStringLiteral("/v1")).toString());
        auto* global = game->global.get();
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
        services.global = global;
        servicesInstalled.emplace(&services);
        return true;
    }

    ~ContentFixture()
    {
        servicesInstalled.reset();
        config.reset();
        envInstalled.reset();
        game.reset();
    }

    void addProjects(int count, const QString& prefix = "Mod")
    {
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

    int searches() const
    {
        int count = 0;
        for (const auto& request : api.requests())
            count += request.path.startsWith("/v2/search") ? 1 : 0;
        return count;
    }
};
