// Checks GUI_FLAME_MODS (default 50) outdated CurseForge mods of an instance's
// mods folder for updates with FlameCheckUpdate, until it ends. Each mod is a
// small jar with the metadata record an install from CurseForge writes, read
// through the instance's mod folder model. A stand-in of the public API on
// 127.0.0.2, served from its own thread, lists GUI_FLAME_FILES (default 20)
// files per project, the newest one not installed, and a change log per file.

#include "HeartbeatProbe.h"

#include "game/PinnedGameFixtures.h"
#include "game/UpdateCheckFixtures.h"
#include "support/FakeFlameApi.h"
#include "support/FolderModelWait.h"

#include "buildconfig/BuildConfigOverride.h"
#include "content/ModFolderModel.h"
#include "content/Resource.h"
#include "core/archives/ArchiveWriter.h"
#include "game/FlameCheckUpdate.h"
#include "platforms/FlamePackIndex.h"
#include "platforms/Packwiz.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <algorithm>
#include <cstdio>

using namespace game_fixtures;

namespace {

// A Fabric mod jar of its own id, and its SHA-1; empty when it could not be written.
QString writeModJar(const QString& path, int number)
{
    const QByteArray manifest = QJsonDocument(QJsonObject{ { "schemaVersion", 1 },
                                                           { "id", QStringLiteral("benchmod%1").arg(number) },
                                                           { "version", QStringLiteral("1.0.%1").arg(number) },
                                                           { "name", QStringLiteral("Bench Mod %1").arg(number) },
                                                           { "environment", "*" } })
                                    .toJson();
    {
        VRKZip::ArchiveWriter jar(path);
        if (!jar.open() || !jar.addFile(QStringLiteral("fabric.mod.json"), manifest) ||
            !jar.addFile(QStringLiteral("benchmod%1/Main.class").arg(number), QByteArray(2048, char(number))) || !jar.close())
            return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex());
}

// The record an install of the project's installed file writes, read from the API's own answer.
bool writeRecord(const QDir& indexDir, int project, const FakeFlameApi::File& installed,
                 const QString& jarName)
{
    ModPlatform::IndexedPack pack;
    pack.provider = ModPlatform::ResourceProvider::CurseForge;
    pack.projectId = project;
    pack.name = QStringLiteral("Mod %1").arg(project);
    pack.slug = QStringLiteral("mod-%1").arg(project);
    QJsonObject file = FakeFlameApi::fileJson(project, installed);
    file["fileName"] = jarName;
    if (!Flame::readIndexedVersions(pack, QJsonArray{ file }) || pack.versions.size() != 1)
        return false;
    return Packwiz::V1::writeModMetadata(indexDir, Packwiz::V1::buildModMetadata(indexDir, pack, pack.versions.first()));
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    GuiBench::quietLogs();
    const int mods = int(GuiBench::envNumber("GUI_FLAME_MODS", 50, 10));
    const int filesPerProject = int(std::max<qint64>(2, GuiBench::envNumber("GUI_FLAME_FILES", 20, 5)));

    auto game = makePinnedGame();
    if (!game) {
        std::fprintf(stderr, "the instance could not be set up\n");
        return 1;
    }
    ModFolderModel* model = game->instance->loaderModList();
    FakeFlameApi api;
    // A change log as the platform gives it: a few KiB of HTML.
    const QByteArray changelog =
        QJsonDocument(QJsonObject{ { "data", QString("<p>Fixed a crash when a world loads.</p>\n<ul><li>Faster start</li></ul>\n").repeated(40) } })
            .toJson();
    api.changelog = [changelog](int) { return TestHttpServer::Response::ok(changelog, "application/json"); };
    QDir().mkpath(model->dir().absolutePath());
    for (int i = 0; i < mods; ++i) {
        const int project = 300000 + i;
        // Oldest first in time, listed newest first; the installed file is the second newest.
        QList<FakeFlameApi::File> files;
        for (int f = filesPerProject - 1; f >= 0; --f)
            files.append({ project * 100 + f, QDate(2025, 1, 1).addDays(f).toString(Qt::ISODate) + "T12:00:00Z",
                           QStringLiteral("%1").arg(project * 100 + f, 40, 10, QLatin1Char('0')) });
        const QString jarName = QStringLiteral("bench-mod-%1.jar").arg(i);
        FakeFlameApi::File& installed = files[1];
        installed.hash = writeModJar(QDir(model->dir()).filePath(jarName), i);
        if (installed.hash.isEmpty() || !writeRecord(model->indexDir(), project, installed, jarName)) {
            std::fprintf(stderr, "cannot write mod %d\n", i);
            return 1;
        }
        api.files.insert(project, files);
    }
    if (!FolderModelWait::settle(*model)) {
        std::fprintf(stderr, "the mods folder did not load\n");
        return 1;
    }
    QList<Resource*> resources = model->allResources();
    if (resources.size() != mods) {
        std::fprintf(stderr, "the mods folder lists %lld mods, not %d\n", static_cast<long long>(resources.size()), mods);
        return 1;
    }

    // The stand-in answers on its own thread: its work is not the launcher's.
    QThread apiThread;
    apiThread.start();
    QObject apiContext;
    apiContext.moveToThread(&apiThread);
    std::unique_ptr<TestHttpServer> server;
    QMetaObject::invokeMethod(
        &apiContext,
        [&] {
            server = startApiServer();
            if (server)
                api.serve(*server);
        },
        Qt::BlockingQueuedConnection);
    const auto stopApi = [&] {
        QMetaObject::invokeMethod(&apiContext, [&] { server.reset(); }, Qt::BlockingQueuedConnection);
        apiThread.quit();
        apiThread.wait();
    };
    if (!server) {
        stopApi();
        std::fprintf(stderr, "the API stand-in cannot listen on 127.0.0.2\n");
        return 1;
    }
    BuildConfigOverride config{ { "CURSE_FORGE_API", server->url(QStringLiteral("/v1")).toString() } };

    std::vector<Version> gameVersions{ Version("1.21.11") };
    FlameCheckUpdate check(resources, gameVersions, { ModPlatform::Fabric }, model, {});
    int reports = 0;
    QObject::connect(&check, &CheckUpdateTask::checkFailed, [&reports](Resource*, const QString& why, const QUrl&) {
        if (reports++ == 0)
            std::fprintf(stderr, "first report: %s\n", qPrintable(why));
    });

    HeartbeatProbe probe;
    probe.start();
    check.start();
    const bool ended = GuiBench::waitUntil([&] { return check.isFinished(); }, 300000);
    probe.stop();
    stopApi();
    if (!ended || !check.wasSuccessful()) {
        std::fprintf(stderr, "the check %s\n", ended ? qPrintable("failed: " + check.failReason()) : "did not end");
        return 1;
    }
    const auto updates = check.getUpdates();
    qsizetype withChangelog = 0;
    for (const auto& update : updates)
        withChangelog += update.changelog.isEmpty() ? 0 : 1;
    if (reports != 0 || qsizetype(updates.size()) != mods || withChangelog != mods) {
        std::fprintf(stderr, "%zu updates (%lld with a change log) and %d reports for %d mods\n", updates.size(),
                     static_cast<long long>(withChangelog), reports, mods);
        return 1;
    }
    GuiBench::printResult("flame-update-check", probe);
    return 0;
}
