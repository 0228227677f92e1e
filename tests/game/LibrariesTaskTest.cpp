/*
 * Checks how LibrariesTask fetches a game's main jar and libraries into the cache folder, and
 * which message it gives when it can't. A test describes the game as JSON with library() or
 * served(), hands it to useGame(), which stores it as a local patch and resolves the list offline,
 * and then calls run(). Responses must be set on the test server before run(), since the downloads
 * start there. FoldersTask gets one short test of its own on the same world.
 */
#include "game/LaunchStepFixtures.h"

#include "game/PackProfile.h"
#include "game/steps/FoldersTask.h"
#include "game/steps/LibrariesTask.h"
#include "net/HttpMetaCache.h"
#include "support/TestEnv.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Keeps the server, the metadata cache and the guard for the network environment together. The
// guard is declared last so that it is destroyed first, while the cache and environment still
// exist.
struct LibrariesTaskWorld : game_fixtures::InstanceWorld {
    NetFixture net;
    std::unique_ptr<HttpMetaCache> cache;
    Net::Environment::Scoped guard{ &net.env };

    LibrariesTaskWorld()
    {
        cache = std::make_unique<HttpMetaCache>(dir.path() + "/metacache");
        // Files of the "libraries" base land in this temporary folder, which is where the download
        // test looks for them.
        cache->addBase("libraries", dir.path() + "/libraries");
        net.env.cache = cache.get();
    }

    // The game's version file as a local patch, then the list resolved offline.
    void useGame(const QJsonObject& extra)
    {
        QJsonObject patch{ { "formatVersion", 1 }, { "uid", "net.minecraft" }, { "version", "1.21.11" } };
        // A key in extra replaces the base key of the same name, because insert() overwrites.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            patch.insert(it.key(), it.value());
        TestFiles::write(instance->instanceRoot() + "/patches/net.minecraft.json", QJsonDocument(patch).toJson());
        TestFiles::write(instance->instanceRoot() + "/vrk-pack.json",
                         game_fixtures::componentFile(QJsonArray{ game_fixtures::component("net.minecraft", "1.21.11") }));
        instance->getPackProfile()->reload(Net::Mode::Offline);
    }

    // Gives an empty string on success, otherwise the reason or "<timeout>", so one comparison
    // covers both the result and the message.
    QString run()
    {
        LibrariesTask task(instance.get());
        QSignalSpy finished(&task, &Task::finished);
        task.start();
        // The failures that need no download may end the task within start(), so the spy is
        // checked before waiting for a signal that would not come again.
        if (finished.isEmpty() && !finished.wait(20000))
            return "<timeout>";
        return task.wasSuccessful() ? QString() : task.failReason();
    }
};

QJsonObject library(const QString& name, const QJsonObject& extra = {})
{
    // The name is inserted after the copy and wins over a "name" in extra.
    QJsonObject out = extra;
    out.insert("name", name);
    return out;
}

// A library with a checked download from the test server.
QJsonObject served(const QString& name, const QString& path, const QString& url, const QByteArray& body)
{
    // The checksum and size come from body, not from what the server really sends. A test can
    // therefore pass one text here and serve another to force a mismatch.
    const QJsonObject artifact{ { "path", path },
                                { "url", url },
                                { "sha1", QString(QCryptographicHash::hash(body, QCryptographicHash::Sha1).toHex()) },
                                { "size", body.size() } };
    return library(name, { { "downloads", QJsonObject{ { "artifact", artifact } } } });
}

}  // namespace

class LibrariesTaskTest : public QObject {
    Q_OBJECT
private slots:
    void foldersTask()
    {
        LibrariesTaskWorld world;
        FoldersTask task(world.instance.get());
        task.start();
        // Checked right after start() with no waiting, so this task has to complete synchronously.
        QVERIFY(task.wasSuccessful());
        QVERIFY(QFileInfo(world.instance->gameRoot()).isDir());
    }

    // With no mainJar in the version file the task still finds an entry for it, a null one, and
    // must stop there before any request goes out.
    void noMainJarIsNullEntry()
    {
        LibrariesTaskWorld world;
        world.useGame({});
        QCOMPARE(world.run(), QString("Null jar is specified in the metadata, aborting."));
        QVERIFY(world.net.server.requests().isEmpty());
    }

    void downloadsIntoTheCache()
    {
        LibrariesTaskWorld world;
        world.net.server.setResponse("/game.jar", TestHttpServer::Response::ok("game jar"));
        world.net.server.setResponse("/lib.jar", TestHttpServer::Response::ok("lib jar"));
        world.useGame({ { "mainJar", served("com.example:game:1.0", "com/example/game/1.0/game-1.0.jar",
                                            world.net.server.url("/game.jar").toString(), "game jar") },
                        { "libraries", QJsonArray{ served("com.example:lib:2.0", "com/example/lib/2.0/lib-2.0.jar",
                                                          world.net.server.url("/lib.jar").toString(), "lib jar") } } });
        // Both downloads match their checksums, so the run succeeds and the files appear under the
        // "path" values given above.
        QCOMPARE(world.run(), QString());
        QCOMPARE(TestFiles::read(world.dir.path() + "/libraries/com/example/lib/2.0/lib-2.0.jar"), QByteArray("lib jar"));
        QCOMPARE(TestFiles::read(world.dir.path() + "/libraries/com/example/game/1.0/game-1.0.jar"), QByteArray("game jar"));
    }

    void downloadFailureIsExplained()
    {
        LibrariesTaskWorld world;
        // The patch promises the checksum and size of "game jar" (8 bytes) while the server sends
        // "other bytes" (11 bytes), so the download is rejected.
        world.net.server.setResponse("/game.jar", TestHttpServer::Response::ok("other bytes"));
        world.useGame({ { "mainJar", served("com.example:game:1.0", "com/example/game/1.0/game-1.0.jar",
                                            world.net.server.url("/game.jar").toString(), "game jar") } });
        QVERIFY(world.run().startsWith("Game update failed: it was impossible to fetch the required libraries.\nReason:\n"));
    }

    void missingLocalFilesAreListed()
    {
        LibrariesTaskWorld world;
        const QString base = world.net.server.url("/").toString();
        // The main jar has a URL and is not marked local, so it is not among the missing files.
        // The library and the jar mod are local, and neither file was created.
        world.useGame({ { "mainJar", library("com.example:game:1.0", { { "url", base } }) },
                        { "libraries", QJsonArray{ library("com.example:local:1.0", { { "VRK-hint", "local" } }) } },
                        { "jarMods", QJsonArray{ library("com.example:jarmod:1.0", { { "VRK-hint", "local" } }) } } });
        const QString reason = world.run();
        QVERIFY2(reason.startsWith("Some artifacts marked as 'local' are missing their files:\n"), qPrintable(reason));
        const qsizetype libraryAt = reason.indexOf(world.instance->getLocalLibraryPath());
        const qsizetype jarModAt = reason.indexOf(world.instance->jarModsDir());
        // The heading comes first in the message, so a path found in it has a position above 0; a
        // missing one gives -1. The library must be listed before the jar mod.
        QVERIFY(libraryAt > 0);
        QVERIFY(jarModAt > libraryAt);
        // Missing local files end the task before downloads begin, so even the main jar is not
        // asked for.
        QVERIFY(world.net.server.requests().isEmpty());
    }

    void abortBeforeStart()
    {
        LibrariesTaskWorld world;
        LibrariesTask task(world.instance.get());
        // An expected warning that does not show up fails the test too.
        QTest::ignoreMessage(QtWarningMsg, "Prematurely aborted LibrariesTask");
        QVERIFY(task.abort());
        QVERIFY(!task.isRunning());
        QVERIFY(!task.isFinished());
    }
};

// Runs the tests with an event loop but no GUI. The .moc include below is needed because a class
// with Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(LibrariesTaskTest)
#include "LibrariesTaskTest.moc"
