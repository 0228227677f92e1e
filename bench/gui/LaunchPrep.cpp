// Prepares two launches of a created 1.21.11 Fabric instance through the
// instance's own launch task, under the heartbeat probe: GUI_LAUNCH_LIBRARIES
// libraries (default 300, four of them native jars) and an asset index of
// GUI_LAUNCH_OBJECTS objects (default 4,000), served by the tests' loopback
// mirror on its own thread (a remote server costs the GUI thread nothing). The
// first launch downloads every library and object and builds the virtual asset
// folder; the second finds them present. "java" is a stand-in that exits at
// once, and the Java check's answer is stored beforehand, as after an earlier
// launch. The machine's description comes from the program's own readers.
// The probe runs from the task's start until the game's process has started
// and waits for the go-ahead; what the held lines of a game cost after that
// is printed apart and not counted.

#include "HeartbeatProbe.h"

#include "FabricCreation.h"
#include "GameFixtures.h"
#include "LaunchMirror.h"
#include "LaunchPrepMirror.h"

#include "application/PlatformInfo.h"
#include "game/GameInstanceFactory.h"
#include "launch/LaunchTask.h"
#include "game/steps/CheckJava.h"
#include "instances/InstanceList.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>

using namespace game_fixtures;
using namespace launch_mirror;

namespace {

// The program's jars, and the machine read as the program reads it.
struct MachineServices : JarServices {
    quint64 availableRamMiB() override { return PlatformInfo::availableRamMiB(); }
    quint64 totalRamMiB() override { return PlatformInfo::totalRamMiB(); }
    QString cpuName() override { return PlatformInfo::cpuName(); }
    QStringList gpuNames() override { return PlatformInfo::gpuNames(); }
};

// Runs the server's answers on its own thread for the scenario's lifetime.
class ServerThread {
public:
    explicit ServerThread(TestHttpServer& server) : m_server(server)
    {
        m_server.moveToThread(&m_thread);
        m_thread.start();
    }
    ~ServerThread()
    {
        QThread* home = QThread::currentThread();
        QMetaObject::invokeMethod(&m_server, [this, home] { m_server.moveToThread(home); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    // Files the server sent since the last call (library jars and asset objects).
    int takeFileRequests()
    {
        int files = 0;
        QMetaObject::invokeMethod(
            &m_server,
            [this, &files] {
                for (const auto& request : m_server.requests())
                    files += request.path.startsWith("/maven/") || request.path.startsWith("/assets/objects/");
                m_server.clearRequests();
            },
            Qt::BlockingQueuedConnection);
        return files;
    }

private:
    TestHttpServer& m_server;
    QThread m_thread;
};

struct Launch {
    double latenessMs = 0;
    qint64 beats = 0;
    double gameLatenessMs = 0;  // from the go-ahead to the task's end
    QString error;
};

// One launch: the preparation under `probe`, the game's run under a probe of its own.
Launch launchOnce(MinecraftInstance* instance, const AuthSessionPtr& session, HeartbeatProbe& probe)
{
    Launch launch;
    LaunchTask* task = instance->createLaunchTask(session, nullptr);
    if (!task) {
        launch.error = QStringLiteral("no launch task");
        return launch;
    }
    HeartbeatProbe game;
    bool started = false;
    QObject::connect(task, &LaunchTask::requestProgress, task, [task](Task*) { task->proceed(); });
    QObject::connect(task, &LaunchTask::readyForLaunch, task, [task, &probe, &game, &started] {
        probe.stop();
        game.start();
        started = true;
        task->proceed();
    });
    probe.start();
    task->start();
    const bool ended = GuiBench::waitUntil([task] { return task->isFinished(); }, 600000);
    if (started)
        game.stop();
    else
        probe.stop();
    launch.latenessMs = probe.worstLatenessMs();
    launch.beats = probe.beats();
    launch.gameLatenessMs = started ? game.worstLatenessMs() : 0;
    if (!ended)
        launch.error = QStringLiteral("the launch never ended");
    else if (!task->wasSuccessful())
        launch.error = task->failReason();
    return launch;
}

}  // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    GuiBench::quietLogs();
    const int libraries = int(std::max<qint64>(GuiBench::envNumber("GUI_LAUNCH_LIBRARIES", 300, 50), nativeJars + 4));
    const int objects = int(GuiBench::envNumber("GUI_LAUNCH_OBJECTS", 4000, 400));

    MetaServiceFixture env;
    if (!env.ok()) {
        std::fprintf(stderr, "cannot set up the data folder and the server\n");
        return 1;
    }
    useAddresses(env.net.server);
    Mirror mirror;
    mirror.server = &env.net.server;
    mirror.files = env.path() + "/mirror";
    buildLargeMirror(mirror, libraries, objects);
    ServerThread serverThread(env.net.server);

    // Stand-ins: the program's jars are only named on the command line, and
    // "java" exits at once.
    MachineServices services;
    services.folder = env.path() + "/jars";
    for (const char* jar : { "Ignite.jar", "RuntimeProbe.jar" })
        TestFiles::write(services.folder + "/" + jar, "stand-in");
    const QString java = env.path() + "/bin/java";
    TestFiles::write(java, "#!/bin/sh\nexit 0\n");
    QFile(java).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    LaunchStepServices::Scoped stepGuard(&services);
    JavaEnvironment::Scoped javaGuard(&services);
    PinServices pin;
    GameServices::Scoped pinGuard(&pin);
    auto global = makeGlobalSettings(env.path() + "/global.cfg");
    global->set("JavaPath", java);
    global->set("JavaVersion", "17.0.13");
    global->set("JavaVendor", "Debian");
    global->set("JavaSignature", CheckJava::javaSignature(QFileInfo(java).lastModified().toMSecsSinceEpoch(), java));
    CreationServices creationServices;
    creationServices.global = global.get();
    InstanceServices::Scoped instanceGuard(&creationServices);
    addLaunchCacheBases(*env.cache, env.path());
    QDir().mkpath(env.path() + "/instances");
    InstanceList instances(global.get(), { env.path() + "/instances" });
    instances.setInstanceFactory(gameInstanceFactory());
    QString error;
    MinecraftInstance* instance = createFabricInstance(instances, QStringLiteral("Prep"), &error);
    if (!instance) {
        std::fprintf(stderr, "creation failed: %s\n", qPrintable(error));
        return 1;
    }
    serverThread.takeFileRequests();
    const auto session = signedInSession();

    HeartbeatProbe first;
    const Launch placing = launchOnce(instance, session, first);
    const int placed = serverThread.takeFileRequests();
    HeartbeatProbe second;
    const Launch present = placing.error.isEmpty() ? launchOnce(instance, session, second) : Launch{};
    const int fetchedAgain = serverThread.takeFileRequests();
    for (const Launch* launch : { &placing, &present }) {
        if (!launch->error.isEmpty()) {
            std::fprintf(stderr, "the launch failed: %s\n", qPrintable(launch->error));
            return 1;
        }
    }
    std::printf("%d libraries, %d asset objects\n", libraries, objects);
    std::printf("first launch (%d files fetched):  worst lateness %.1f ms over %lld beats (game's run, not counted: %.1f ms)\n",
                placed, placing.latenessMs, static_cast<long long>(placing.beats), placing.gameLatenessMs);
    std::printf("second launch (%d files fetched): worst lateness %.1f ms over %lld beats (game's run, not counted: %.1f ms)\n",
                fetchedAgain, present.latenessMs, static_cast<long long>(present.beats), present.gameLatenessMs);
    GuiBench::printResult("launch-prep", placing.latenessMs >= present.latenessMs ? first : second);
    return 0;
}
