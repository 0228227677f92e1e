// Installs a CurseForge pack whose two files CurseForge will not hand out: a
// mod of GUI_BLOCKED_MB (default 300) MiB and a world whose region files hold
// GUI_WORLD_MB (default 200) MiB, both fetched by hand and matched in the
// blocked files' question (answered at once). The install copies them into
// the instance and unpacks the world into "saves", under the heartbeat probe.

#include "HeartbeatProbe.h"

#include "core/archives/ArchiveWriter.h"
#include "modpacks/PackFixtures.h"
#include "support/WorldFixtures.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

using namespace pack_fixtures;

namespace {

constexpr int modProject = 1, modFile = 11, worldProject = 2, worldFile = 22;
constexpr int modClass = 6, worldClass = 17;

// Serves the two POST-style lookups from fixed data and ignores which ids were asked for, since
// the pack names just these two projects. Any other path gets a 404, so a request the scenario
// does not expect cannot pass for an answer.
Response answerCurseForge(const TestHttpServer::Request& request)
{
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    if (request.path == "/v1/mods/files") {
        // No download address: both files are blocked.
        const QJsonArray data{ curseForgeFile(modProject, modFile, "big.jar", QString(40, '0'), QJsonValue::Null),
                               curseForgeFile(worldProject, worldFile, "hill.zip", QString(40, '1'), QJsonValue::Null) };
        return Response::ok(QJsonDocument(QJsonObject{ { "data", data } }).toJson());
    }
    // The class id is the field that tells the two projects apart in kind: 6 for the jar, 17 for
    // the world. The check at the end of main relies on the outcome, the jar under "mods" and the
    // world under "saves".
    if (request.path == "/v1/mods") {
        QJsonArray data;
        for (const auto& [id, classId] : { std::pair{ modProject, modClass }, std::pair{ worldProject, worldClass } })
            data.append(QJsonObject{ { "id", id },
                                     { "name", QStringLiteral("Project %1").arg(id) },
                                     { "slug", QStringLiteral("p%1").arg(id) },
                                     { "classId", classId },
                                     { "links", QJsonObject{ { "websiteUrl", "https://cf.example/p" } } } });
        return Response::ok(QJsonDocument(QJsonObject{ { "data", data } }).toJson());
    }
    return Response::withStatus(404);
}

// Builds a zip with one world folder, "Hill", holding a level.dat and as many region files as it
// takes to reach `bytes`. Each region is first written to `scratch` and added from there; the
// caller removes that folder afterwards. Returns false at the first file that cannot be written or
// added.
bool writeWorld(const QString& zipPath, const QString& scratch, qint64 bytes, qint64 fileBytes)
{
    VRKZip::ArchiveWriter zip(zipPath);
    if (!zip.open() || !zip.addFile(QStringLiteral("Hill/level.dat"), WorldFixtures::levelDat(QStringLiteral("Hill"))))
        return false;
    // Region files are whole, so the total rounds up: 200 MiB in 8 MiB files gives 25 of them,
    // while 10 MiB gives two, 16 MiB in all. The index is also the seed, so neighbouring regions
    // differ in content.
    for (qint64 written = 0, i = 0; written < bytes; written += fileBytes, ++i) {
        const QString region = QStringLiteral("%1/r.%2.0.mca").arg(scratch).arg(i);
        if (!GuiBench::writeFile(region, fileBytes, int(i)) ||
            !zip.addFile(region, QStringLiteral("Hill/region/r.%1.0.mca").arg(i)))
            return false;
    }
    // The result of closing counts as well: a zip gets its central directory at the end, and
    // without it the archive cannot be read.
    return bool(zip.close());
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    GuiBench::quietLogs();
    const qint64 mib = 1024 * 1024;
    const qint64 blockedBytes = GuiBench::envNumber("GUI_BLOCKED_MB", 300, 20) * mib;
    const qint64 worldBytes = GuiBench::envNumber("GUI_WORLD_MB", 200, 10) * mib;

    PackEnvironment env;
    env.global->set(QStringLiteral("FallbackMRBlockedMods"), false);
    env.api.setHandler(answerCurseForge);
    const QString jar = env.path(QStringLiteral("downloads/big.jar"));
    const QString world = env.path(QStringLiteral("downloads/hill.zip"));
    if (!GuiBench::writeFile(jar, blockedBytes, 7) ||
        !writeWorld(world, env.path(QStringLiteral("scratch")), worldBytes, 8 * mib)) {
        std::fprintf(stderr, "cannot write the fetched files\n");
        return 1;
    }
    // Can go only now that writeWorld has closed the zip. The loose regions take as much room as
    // the world itself and play no part in the install.
    QDir(env.path(QStringLiteral("scratch"))).removeRecursively();
    // Plays the user who has fetched both files: each entry is marked as matched and pointed at
    // its local copy, and the edited list is returned as the answer. Entries are told apart by
    // file name alone, so anything not called "big.jar" gets the world's zip; a third blocked file
    // would need its own case here. The paths are captured by value, so the callback does not
    // depend on main's locals.
    env.prompts.blocked = [jar, world](QList<BlockedMod> mods) {
        for (BlockedMod& mod : mods) {
            mod.matched = true;
            mod.localPath = mod.name == QLatin1String("big.jar") ? jar : world;
        }
        return std::optional(mods);
    };
    const QJsonArray files{ QJsonObject{ { "projectID", modProject }, { "fileID", modFile }, { "required", true } },
                            QJsonObject{ { "projectID", worldProject }, { "fileID", worldFile }, { "required", true } } };
    const QString pack = env.curseForgePack(QStringLiteral("Bench"), QStringLiteral("1"), files);

    // Name and icon are set on the inner task before it is wrapped. From then on main deals with
    // the wrapper alone: it is what gets started, waited for and asked for its result.
    auto* task = new InstanceImportTask(QUrl::fromLocalFile(pack), false, nullptr, {});
    task->setPackName(QStringLiteral("Bench"), QString());
    task->setIcon(QStringLiteral("default"));
    std::unique_ptr<Task> install(env.list->wrapInstanceTask(task));
    HeartbeatProbe probe;
    probe.start();
    install->start();
    const bool ended = GuiBench::waitUntil([&] { return install->isFinished(); }, 1200000);
    probe.stop();
    // Exactly one instance folder is required because the paths below are built from the first
    // entry.
    if (!ended || !install->wasSuccessful() || env.instanceFolders().size() != 1) {
        std::fprintf(stderr, "the install failed: %s\n", qPrintable(install->failReason()));
        return 1;
    }
    const QString game = env.root() + "/" + env.instanceFolders().value(0) + "/minecraft/";
    const QStringList worlds = QDir(game + "saves").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // A successful task is not enough, so the result on disk is checked too. A missing jar has
    // size 0 and fails the comparison. The world's folder name is not assumed: whichever single
    // folder is in "saves" must hold a level.dat. The count is tested before worlds.first(), which
    // must not be called on an empty list.
    if (QFileInfo(game + "mods/big.jar").size() != blockedBytes || worlds.size() != 1 ||
        !QFileInfo::exists(game + "saves/" + worlds.first() + "/level.dat")) {
        std::fprintf(stderr, "the install left the wrong files\n");
        return 1;
    }
    GuiBench::printResult("flame-blocked-files", probe);
    return 0;
}
