// Runs the component update task of a Fabric instance against a metadata
// service on 127.0.0.1 that accepts every connection and never answers, in
// two rounds, and aborts each after GUI_STALL_MS (default 2,000) ms:
//   load     the component list reloaded online with no metadata in memory,
//            so the task waits for its version downloads;
//   version  the game version set again on a loaded list (its metadata read
//            earlier, one version file at a time), so the linked mappings
//            wait for their version list before they can follow.
// Reports the worst lateness over both and the longer time from an abort to
// the task's end.

#include "HeartbeatProbe.h"

#include "game/GameFixtures.h"

#include "game/ComponentUpdateTask.h"
#include "game/PackProfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace game_fixtures;

namespace {

// Silent, the service reads every request and answers none; else it serves the game's tree.
void setSilent(TestHttpServer& server, bool silent)
{
    const auto files = MetaTree::game().files();
    for (auto file = files.begin(); file != files.end(); ++file) {
        const QByteArray path = ("/v1/" + file.key()).toUtf8();
        if (silent)
            server.removeResponse(path);
        else
            server.setResponse(path, TestHttpServer::Response::ok(file.value(), "application/json"));
    }
}

// Starts the list's update task with `start`, lets it wait on the silent
// service, aborts it; the time from the abort to its end, or -1 on a mistake.
double abortedRound(const char* name, GameInstanceFixture& game, const std::function<bool()>& start, int stallMs)
{
    TestHttpServer& server = game.env.net.server;
    server.clearRequests();
    if (!start()) {
        std::fprintf(stderr, "%s: the update did not start\n", name);
        return -1;
    }
    const auto task = game.list()->getCurrentTask();
    if (!task || !task->isRunning()) {
        std::fprintf(stderr, "%s: the update task ended without the service\n", name);
        return -1;
    }
    GuiBench::waitUntil([] { return false; }, stallMs);
    if (server.requests().isEmpty() || !task->isRunning()) {
        std::fprintf(stderr, "%s: the update task %s\n", name, task->isRunning() ? "asked nothing" : "ended before the abort");
        return -1;
    }
    QElapsedTimer sinceAbort;
    double abortMs = -1;
    QObject round;
    QObject::connect(task.get(), &Task::finished, &round, [&] { abortMs = sinceAbort.nsecsElapsed() / 1e6; });
    sinceAbort.start();
    task->abort();
    if (!GuiBench::waitUntil([&] { return abortMs >= 0; }, 120000) || task->wasSuccessful()) {
        std::fprintf(stderr, "%s: the aborted update %s\n", name, abortMs >= 0 ? "succeeded" : "did not end");
        return -1;
    }
    return abortMs;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    GuiBench::quietLogs();
    const int stallMs = int(GuiBench::envNumber("GUI_STALL_MS", 2000, 300));

    GameInstanceFixture game;
    if (!game.ok()) {
        std::fprintf(stderr, "the metadata service or the data folder could not be set up\n");
        return 1;
    }
    const QJsonArray components{ component("net.minecraft", "1.21.11"), component("org.lwjgl3", "3.3.3"),
                                 component("net.fabricmc.intermediary", "1.21.11"),
                                 component("net.fabricmc.fabric-loader", "0.18.1") };
    TestHttpServer& server = game.env.net.server;
    server.setHandler([](const TestHttpServer::Request&) {
        TestHttpServer::Response stalled;
        stalled.stall = true;
        return stalled;
    });

    setSilent(server, true);
    game.writeList(components);
    // The instance is open before its update runs: its list is made and the
    // work that queued is done (the first read of its settings, which rewrites
    // a bare "instance.cfg" once).
    game.list();
    QCoreApplication::sendPostedEvents();
    HeartbeatProbe loadProbe;
    loadProbe.start();
    const double loadAbortMs = abortedRound("load", game, [&] { return bool(game.list()->reload(Net::Mode::Online)); }, stallMs);
    loadProbe.stop();
    if (loadAbortMs < 0)
        return 1;

    // The list loaded from a fresh index while the service still answered.
    setSilent(server, false);
    game.env.meta.refresh = false;
    game.env.restart();
    if (!game.reloadOnline(components) || !game.list()->lastUpdateFailure().isEmpty()) {
        std::fprintf(stderr, "the list did not load from the answering service\n");
        return 1;
    }
    setSilent(server, true);
    HeartbeatProbe versionProbe;
    versionProbe.start();
    const double versionAbortMs = abortedRound(
        "version", game, [&] { return game.list()->setComponentVersion("net.minecraft", "1.21.11", true); }, stallMs);
    versionProbe.stop();
    if (versionAbortMs < 0)
        return 1;

    std::printf("round load: lateness_ms=%.1f abort_ms=%.1f\nround version: lateness_ms=%.1f abort_ms=%.1f\n",
                loadProbe.worstLatenessMs(), loadAbortMs, versionProbe.worstLatenessMs(), versionAbortMs);
    const HeartbeatProbe& worse = loadProbe.worstLatenessMs() > versionProbe.worstLatenessMs() ? loadProbe : versionProbe;
    GuiBench::printResult("component-update", worse, std::max(loadAbortMs, versionAbortMs));
    return 0;
}
