#pragma once

// A mirror of the game's files on the tests' HTTP server, for launching a
// created 1.21.11 Fabric instance for real: the metadata, every jar and asset
// object with its SHA-1, and the Fabric loader list. The game's main jar is
// the stand-in game built beside the tests (QUORVALE_STANDIN_JAR), which
// records what it was given in its working folder and exits with the code in
// STANDIN_EXIT, or holds until killed when STANDIN_HOLD is set.

#include "support/MetaTree.h"
#include "support/TestFiles.h"
#include "support/TestHttpServer.h"

#include "buildconfig/BuildConfig.h"
#include "core/archives/ArchiveWriter.h"
#include "core/settings/SettingsObject.h"
#include "game/MinecraftInstance.h"
#include "game/MinecraftLoadAndCheck.h"
#include "instances/InstanceServices.h"
#include "net/HttpMetaCache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QStringList>

#ifndef QUORVALE_STANDIN_JAR
#define QUORVALE_STANDIN_JAR ""
#endif
#ifndef QUORVALE_JARS_DIR
#define QUORVALE_JARS_DIR ""
#endif

namespace launch_mirror {

inline const QString debianJava17 = QStringLiteral("/usr/lib/jvm/java-17-openjdk-amd64/bin/java");
inline const QString standInJar = QStringLiteral(QUORVALE_STANDIN_JAR);
// The program's jars in the build tree (Ignite.jar, RuntimeProbe.jar).
inline const QString jarsFolder = QStringLiteral(QUORVALE_JARS_DIR);

// Why a real launch cannot run here; empty when it can. Only a machine
// without Java counts: with a JDK at build time, the jars are the build's to
// make (see unbuiltParts()).
inline QString missingParts()
{
    if (!QFileInfo(debianJava17).isExecutable())
        return QStringLiteral("Debian's Java 17 is not installed");
    // The build defines the stand-in's path only when it found a JDK.
    if (standInJar.isEmpty())
        return QStringLiteral("No JDK was found when the tests were built");
    return {};
}

// The jars a build with a JDK should have made and did not: a fault of the
// build, which the test reports rather than skips.
inline QString unbuiltParts()
{
    QStringList missing;
    for (const QString& path : { standInJar, jarsFolder + "/Ignite.jar", jarsFolder + "/RuntimeProbe.jar" }) {
        if (!QFileInfo::exists(path))
            missing << path;
    }
    return missing.isEmpty() ? QString() : QStringLiteral("The build found a JDK but did not make ") + missing.join(", ");
}

inline QString sha1Of(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex());
}

inline QByteArray zipOf(const QString& path, const QMap<QString, QByteArray>& entries)
{
    {
        VRKZip::ArchiveWriter zip(path);
        if (!zip.open())
            return {};
        for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
            if (!zip.addFile(entry.key(), entry.value()))
                return {};
        }
        if (!zip.close())
            return {};
    }
    return TestFiles::read(path, {});
}

// The game, its libraries, assets and the Fabric parts as the mirror serves
// them: metadata under "/v1/", files under "/maven/" and "/assets/", each
// with its SHA-1.
struct Mirror {
    QString files;  // where the served jars are written first
    TestHttpServer* server = nullptr;
    QStringList libraryPaths;  // served paths of class-path jars
    QStringList objectPaths;   // served paths of asset objects
    QString mainJarName;

    QString url(const QString& path) const { return server->url(path).toString(); }

    QJsonObject artifact(const QString& servedPath, const QByteArray& data)
    {
        server->setResponse(servedPath.toUtf8(), TestHttpServer::Response::ok(data, "application/java-archive"));
        return { { "url", url(servedPath) }, { "sha1", sha1Of(data) }, { "size", data.size() } };
    }

    // A library "group:name:version" whose jar holds one class-like entry.
    QJsonObject library(const QString& coordinate, const QByteArray& jarData = {})
    {
        const QStringList parts = coordinate.split(':');
        const QString file = parts[1] + "-" + parts[2] + ".jar";
        const QString path = "/maven/" + QString(parts[0]).replace('.', '/') + "/" + parts[1] + "/" + parts[2] + "/" + file;
        const QByteArray data =
            jarData.isEmpty() ? zipOf(files + "/" + file, { { parts[1] + "/Marker.class", coordinate.toUtf8() } }) : jarData;
        libraryPaths.append(path);
        return { { "name", coordinate }, { "downloads", QJsonObject{ { "artifact", artifact(path, data) } } } };
    }

    MetaTree build()
    {
        QDir().mkpath(files);
        MetaTree tree;

        // The asset index: 20 objects in a virtual layout.
        QJsonObject objects;
        for (int i = 0; i < 20; ++i) {
            const QByteArray data = "asset object " + QByteArray::number(i);
            const QString hash = sha1Of(data);
            const QString path = "/assets/objects/" + hash.left(2) + "/" + hash;
            server->setResponse(path.toUtf8(), TestHttpServer::Response::ok(data, "application/octet-stream"));
            objectPaths.append(path);
            objects.insert(QStringLiteral("minecraft/sounds/sound%1.ogg").arg(i), QJsonObject{ { "hash", hash }, { "size", data.size() } });
        }
        const QByteArray index = MetaTree::compact({ { "virtual", true }, { "objects", objects } });
        server->setResponse("/assets/indexes/e2e.json", TestHttpServer::Response::ok(index, "application/json"));

        const QByteArray standIn = TestFiles::read(standInJar, {});
        QJsonObject mainJar = library("com.mojang:minecraft:1.21.11", standIn);
        libraryPaths.removeLast();  // the main jar is checked on its own
        mainJarName = "minecraft-1.21.11.jar";

        QJsonObject game = MetaTree::minecraftVersion(false);
        game.insert("mainClass", "standin.Game");
        game.insert("mainJar", mainJar);
        game.insert("compatibleJavaMajors", QJsonArray{ 17 });
        game.insert("minecraftArguments", "--username ${auth_player_name} --uuid ${auth_uuid} --accessToken ${auth_access_token} "
                                          "--version ${version_name} --assetsDir ${game_assets}");
        game.insert("assetIndex", QJsonObject{ { "id", "e2e" }, { "sha1", sha1Of(index) }, { "size", index.size() },
                                               { "totalSize", 400 }, { "url", url("/assets/indexes/e2e.json") } });
        game.insert("libraries", QJsonArray{ library("com.mojang:brigadier:1.3.10") });
        game.insert("requires", QJsonArray{ QJsonObject{ { "uid", "org.lwjgl3" }, { "suggests", "3.3.3" } } });
        tree.addVersion(game, { { "recommended", true } });

        // LWJGL: one class-path jar and one native jar holding a small shared library.
        const QByteArray natives = zipOf(files + "/natives.jar", { { "libstandin.so", "\x7f" "ELF stand-in library" },
                                                                    { "META-INF/MANIFEST.MF", "Manifest-Version: 1.0\n" } });
        QJsonObject nativeLibrary{ { "name", "org.lwjgl:lwjgl-glfw:3.3.3" },
                                   { "natives", QJsonObject{ { "linux", "natives-linux" } } },
                                   { "downloads",
                                     QJsonObject{ { "classifiers",
                                                    QJsonObject{ { "natives-linux",
                                                                   artifact("/maven/org/lwjgl/lwjgl-glfw/3.3.3/lwjgl-glfw-3.3.3-natives-linux.jar",
                                                                            natives) } } } } } };
        tree.addVersion(MetaTree::lwjglVersion({ library("org.lwjgl:lwjgl:3.3.3"), nativeLibrary }), { { "recommended", true } });
        nativeJarPath = "/maven/org/lwjgl/lwjgl-glfw/3.3.3/lwjgl-glfw-3.3.3-natives-linux.jar";

        tree.addVersion(MetaTree::intermediaryVersion({ library("net.fabricmc:intermediary:1.21.11") }), { { "recommended", true } });
        tree.addVersion(MetaTree::fabricLoaderVersion("standin.Game", { library("net.fabricmc:fabric-loader:0.18.1") }),
                        { { "recommended", true } });
        // The Fabric loader list naming that loader for 1.21.11.
        const QJsonArray loaders{ QJsonObject{ { "loader", QJsonObject{ { "version", "0.18.1" } } },
                                               { "intermediary", QJsonObject{ { "version", "1.21.11" } } } } };
        server->setResponse("/fabric/v2/versions/loader/1.21.11",
                            TestHttpServer::Response::ok(QJsonDocument(loaders).toJson(), "application/json"));
        tree.serve(*server);
        return tree;
    }

    QString nativeJarPath;
};

// The program's side of instance creation: global settings, and the game
// files downloaded right after creation, as the application does.
struct CreationServices : InstanceServices {
    SettingsObject* global = nullptr;
    SettingsObject* settings() override { return global; }
    Task::Ptr createLoadAndCheckTask(BaseInstance* instance) override
    {
        auto* game = qobject_cast<MinecraftInstance*>(instance);
        return game ? Task::Ptr(new MinecraftLoadAndCheck(game, Net::Mode::Online)) : nullptr;
    }
};

// The download cache folders a launch writes besides "meta" and "libraries",
// where the program keeps them in its data folder.
inline void addLaunchCacheBases(HttpMetaCache& cache, const QString& dataPath)
{
    cache.addBase("asset_indexes", QDir(dataPath).filePath("assets/indexes"));
    cache.addBase("fmllibs", QDir(dataPath).filePath("mods/minecraftforge/libs"));
    cache.addBase("general", QDir(dataPath).filePath("cache"));
}

// The addresses the program reads from QUORVALELAUNCHER_URL_<NAME>, all on the server.
inline QMap<QString, QString> addresses(const TestHttpServer& server)
{
    const QString base = server.url("/").toString();
    return { { "META", base + "v1/" },
             { "LIBRARY_BASE", base + "maven/" },
             { "RESOURCE_BASE", base + "assets/objects/" },
             { "FML_LIBS_BASE", base + "fmllibs/" },
             { "FABRIC_META", base + "fabric" } };
}

// Points this process's addresses at the server, the way the program reads them.
inline void useAddresses(const TestHttpServer& server)
{
    for (const auto& [name, address] : addresses(server).asKeyValueRange())
        qputenv(qPrintable("QUORVALELAUNCHER_URL_" + name), address.toUtf8());
    BuildConfig.applyEnvironmentOverrides();
}

}  // namespace launch_mirror
