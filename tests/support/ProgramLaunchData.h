#pragma once

// The data folder of a real program run that launches the stand-in game: the
// metadata and the launch mirror on the tests' server (which the test process
// keeps serving while the program runs), the program's settings with the
// first-run questions answered and Java 17, an offline default account
// "Player", and one created Fabric instance "Mirror" (or, from
// buildFirstRun, neither account nor instance).

#include "ProgramEnvironment.h"

#include "game/FabricCreation.h"
#include "game/GameFixtures.h"
#include "game/LaunchMirror.h"

#include "buildconfig/BuildConfig.h"
#include "game/GameInstanceFactory.h"
#include "instances/InstanceList.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>

#include <memory>
#include <optional>

class ProgramLaunchData {
public:
    static inline const QString profileId = QStringLiteral("a01e3843e5213998958af459800e4d11");

    // Builds it all, the mirror's files under `home`. An empty text when it
    // worked, else what went wrong.
    QString build(const QString& home)
    {
        if (const QString failure = buildFirstRun(home); !failure.isEmpty())
            return failure;
        const QString data = m_env.path();
        // The default account, so a launch takes it without asking.
        const QJsonObject offline{ { "type", "Offline" },
                                   { "default", true },
                                   { "profile", QJsonObject{ { "id", profileId }, { "name", "Player" } } } };
        if (!TestFiles::write(QDir(data).filePath("accounts.json"),
                              QJsonDocument(QJsonObject{ { "formatVersion", 3 }, { "accounts", QJsonArray{ offline } } }).toJson()))
            return QStringLiteral("Could not write the accounts.");

        m_creation.global = m_global.get();
        m_creationInstalled.emplace(&m_creation);
        const QString root = QDir(data).filePath("instances");
        QDir().mkpath(root);
        m_instances = std::make_unique<InstanceList>(m_global.get(), QStringList{ root });
        m_instances->setInstanceFactory(gameInstanceFactory());
        QString error;
        m_instance = game_fixtures::createFabricInstance(*m_instances, "Mirror", &error);
        return m_instance ? QString() : error;
    }

    // Only the mirror and the program's settings: the data folder of a player
    // who has no account and no instance yet.
    QString buildFirstRun(const QString& home)
    {
        if (!m_env.ok())
            return QStringLiteral("The metadata server did not start.");
        const QString data = m_env.path();
        launch_mirror::useAddresses(server());
        launch_mirror::addLaunchCacheBases(*m_env.cache, data);
        m_mirror.server = &server();
        m_mirror.files = QDir(home).filePath("mirror");
        m_mirror.build();

        // Answered first-run questions, or the program would wait in its setup wizard.
        if (!ProgramEnvironment::seedSettings(data))
            return QStringLiteral("Could not write the program's settings.");
        m_global = game_fixtures::makeGlobalSettings(configPath());
        m_global->set("JavaPath", launch_mirror::debianJava17);
        m_global->set("ShowConsole", false);
        m_global->set("ShowConsoleOnError", false);
        // The stand-in game needs little: asking for the default 4 GiB would
        // make the launch depend on how much memory a busy machine has free.
        m_global->set("MinMemAlloc", 256);
        m_global->set("MaxMemAlloc", 512);
        return {};
    }

    QString data() const { return m_env.path(); }
    QString configPath() const { return QDir(data()).filePath(BuildConfig.configFileName); }
    TestHttpServer& server() { return m_env.net.server; }
    MinecraftInstance* instance() const { return m_instance; }
    // The program's global settings, read by it when it starts.
    SettingsObject* globalSettings() const { return m_global.get(); }

    // The program's environment: a private home under `home`, and every
    // address it reads pointed at the server.
    QProcessEnvironment programEnvironment(const QString& home)
    {
        QProcessEnvironment env = ProgramEnvironment::make(home);
        for (const auto& [name, address] : launch_mirror::addresses(server()).asKeyValueRange())
            env.insert("QUORVALELAUNCHER_URL_" + name, address);
        return env;
    }

private:
    MetaServiceFixture m_env;
    launch_mirror::Mirror m_mirror;
    std::unique_ptr<INISettingsObject> m_global;
    launch_mirror::CreationServices m_creation;
    std::optional<InstanceServices::Scoped> m_creationInstalled;
    std::unique_ptr<InstanceList> m_instances;
    MinecraftInstance* m_instance = nullptr;
};
