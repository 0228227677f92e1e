/*
 * Fills a caller's Mirror and its server with a game whose library and object counts are
 * parameters, and supplies the service objects a launch asks for jars and for the version check.
 * buildLargeMirror() makes each jar and object, registers its response, and puts the resulting
 * address, SHA-1 and size into the metadata, which it serves last. The caller sets the mirror's
 * server and files beforehand.
 */
#pragma once

// What the launch preparation benches share: the launch mirror grown to a
// given number of libraries and asset objects, the program's jars from one
// folder, and the game pin's check.

#include "LaunchMirror.h"

#include "game/GameServices.h"
#include "game/PackProfile.h"
#include "game/steps/LaunchStepServices.h"
#include "javainstall/JavaEnvironment.h"

#include <QFileInfo>
#include <QJsonArray>

namespace launch_mirror {

// Has to equal the number of names in the native loop of buildLargeMirror(), or the library total
// comes out wrong.
constexpr int nativeJars = 4;

// The program's jars (Ignite.jar, RuntimeProbe.jar) from one folder.
struct JarServices : LaunchStepServices, JavaEnvironment {
    QString folder;
    QString jarPath(const QString& name) override
    {
        // Gives an empty string when the folder has no such jar.
        const QString path = folder + "/" + name;
        return QFileInfo::exists(path) ? path : QString();
    }
    QStringList jarFolders() const override { return { folder }; }
};

// The game pin's check: only 1.21.11 launches.
struct PinServices : GameServices {
    QString validateLaunchProfile(PackProfile* profile) override
    {
        // An empty result accepts the profile; other text is the reason for refusal.
        return profile->getComponentVersion("net.minecraft") == "1.21.11" ? QString() : QStringLiteral("Not the pinned game");
    }
};

// The mirror of the end-to-end test grown to `libraries` libraries (four of
// them native jars) and an asset index of `objects` objects.
inline MetaTree buildLargeMirror(Mirror& mirror, int libraries, int objects)
{
    // zipOf() writes each jar into this folder before its bytes are served. Afterwards
    // libraryPaths also holds the main jar, which Mirror::build() takes out, while objectPaths,
    // mainJarName and nativeJarPath are left as they were.
    QDir().mkpath(mirror.files);
    TestHttpServer& server = *mirror.server;
    MetaTree tree;

    QJsonObject entries;
    for (int i = 0; i < objects; ++i) {
        // The number makes every object's content differ, so each gets its own hash and its own
        // served path.
        const QByteArray data = "asset object " + QByteArray::number(i);
        const QString hash = sha1Of(data);
        server.setResponse(("/assets/objects/" + hash.left(2) + "/" + hash).toUtf8(), TestHttpServer::Response::ok(data));
        // Spreads the names over 40 folders: object 85 becomes "minecraft/sounds/s5/sound85.ogg".
        entries.insert(QStringLiteral("minecraft/sounds/s%1/sound%2.ogg").arg(i % 40).arg(i),
                       QJsonObject{ { "hash", hash }, { "size", data.size() } });
    }
    const QByteArray index = MetaTree::compact({ { "virtual", true }, { "objects", entries } });
    auto indexResponse = TestHttpServer::Response::ok(index, "application/json");
    // The inner quotes belong to the value, as HTTP entity tags are quoted strings.
    indexResponse.etag = "\"prep-index\"";
    server.setResponse("/assets/indexes/prep.json", indexResponse);

    QJsonObject game = MetaTree::minecraftVersion(false);
    game.insert("mainClass", "standin.Game");
    // No jar data is passed, so this jar holds just a marker entry and not the class named as
    // mainClass. It can be downloaded and checked, but not run as the game.
    game.insert("mainJar", mirror.library("com.mojang:minecraft:1.21.11"));
    game.insert("compatibleJavaMajors", QJsonArray{ 17 });
    game.insert("minecraftArguments", "--username ${auth_player_name} --uuid ${auth_uuid} --accessToken ${auth_access_token} "
                                      "--version ${version_name} --assetsDir ${game_assets}");
    // The index's own size is exact, while totalSize is a round 20 bytes per object; "asset object
    // 7" is really 14.
    game.insert("assetIndex", QJsonObject{ { "id", "prep" }, { "sha1", sha1Of(index) }, { "size", index.size() },
                                           { "totalSize", objects * 20 }, { "url", mirror.url("/assets/indexes/prep.json") } });
    // LWJGL, the mappings and the loader hold seven; the game holds the rest.
    QJsonArray gameLibraries;
    // With 50 libraries this makes 43, and 3 class-path jars and 4 native jars complete the total;
    // the main jar is not counted. Below 7 the loop adds nothing and the total stays 7. For i = 7
    // the coordinate is "com.example.lib7:lib7:1.7", served as
    // "/maven/com/example/lib7/lib7/1.7/lib7-1.7.jar".
    for (int i = 0; i < libraries - nativeJars - 3; ++i)
        gameLibraries.append(mirror.library(QStringLiteral("com.example.lib%1:lib%1:1.%1").arg(i)));
    game.insert("libraries", gameLibraries);
    game.insert("requires", QJsonArray{ QJsonObject{ { "uid", "org.lwjgl3" }, { "suggests", "3.3.3" } } });
    tree.addVersion(game, { { "recommended", true } });

    QJsonArray lwjgl{ mirror.library("org.lwjgl:lwjgl:3.3.3") };
    for (const QString name : { "glfw", "openal", "opengl", "stb" }) {
        const QString artifact = "lwjgl-" + name;
        // The artifact's name is in both the file name and the content, so the jars do not
        // overwrite one another and their hashes differ. The literal is split after "\x7f" because
        // E is a hex digit and would be read as part of the escape.
        const QByteArray natives = zipOf(mirror.files + "/" + artifact + "-natives.jar",
                                         { { "lib" + artifact + ".so", "\x7f" "ELF stand-in " + artifact.toUtf8() },
                                           { "META-INF/MANIFEST.MF", "Manifest-Version: 1.0\n" } });
        const QString path = "/maven/org/lwjgl/" + artifact + "/3.3.3/" + artifact + "-3.3.3-natives-linux.jar";
        // Listed under "classifiers" and registered through artifact() instead of library(), which
        // keeps native jars out of libraryPaths.
        lwjgl.append(QJsonObject{ { "name", "org.lwjgl:" + artifact + ":3.3.3" },
                                  { "natives", QJsonObject{ { "linux", "natives-linux" } } },
                                  { "downloads", QJsonObject{ { "classifiers", QJsonObject{ { "natives-linux", mirror.artifact(path, natives) } } } } } });
    }
    tree.addVersion(MetaTree::lwjglVersion(lwjgl), { { "recommended", true } });
    tree.addVersion(MetaTree::intermediaryVersion({ mirror.library("net.fabricmc:intermediary:1.21.11") }), { { "recommended", true } });
    tree.addVersion(MetaTree::fabricLoaderVersion("standin.Game", { mirror.library("net.fabricmc:fabric-loader:0.18.1") }),
                    { { "recommended", true } });
    // The loader version here has to match the fabric-loader library added above.
    const QJsonArray loaders{ QJsonObject{ { "loader", QJsonObject{ { "version", "0.18.1" } } },
                                           { "intermediary", QJsonObject{ { "version", "1.21.11" } } } } };
    server.setResponse("/fabric/v2/versions/loader/1.21.11", TestHttpServer::Response::ok(QJsonDocument(loaders).toJson(), "application/json"));
    tree.serve(server);
    return tree;
}

}  // namespace launch_mirror
