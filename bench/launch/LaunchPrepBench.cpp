// Times a warm launch of a created Fabric instance from the launch task's
// start until Java is started: LIBRARIES libraries (four of them native jars)
// and a virtual asset index of OBJECTS objects, every file already present,
// the index answered 304 by the loopback server and the Java check cached.
// "java" is a stand-in script that runs the real Java only for the Java check
// and otherwise exits at once. Prints the best round, each step's time in it,
// and a last "result" line for bench/launch/prep.sh.
// Usage: launch-prep-bench <libraries> <objects>
#include "FabricCreation.h"
#include "GameFixtures.h"
#include "LaunchMirror.h"
#include "LaunchPrepMirror.h"

#include "game/GameInstanceFactory.h"
#include "game/GameServices.h"
#include "game/PackProfile.h"
#include "launch/LaunchStep.h"
#include "launch/LaunchTask.h"
#include "launch/LogModel.h"
#include "game/steps/LaunchStepServices.h"
#include "instances/InstanceList.h"
#include "javainstall/JavaEnvironment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>

#include <cstdio>

using namespace game_fixtures;
using namespace launch_mirror;

namespace {

// What the wrapped steps of an online launch run, in their order.
const QStringList wrappedTasks{ "MinecraftLoadAndCheck", "FoldersTask", "LibrariesTask", "LegacyFMLLibrariesTask", "AssetUpdateTask" };

bool ranJavaCheck(LaunchTask* task)
{
    auto model = task->getLogModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->data(model->index(row), Qt::DisplayRole).toString().contains("Checking Java version"))
            return true;
    }
    return false;
}

struct Round {
    double total = -1;  // ms until Java started, or -1 when it never did
    QList<QPair<QString, double>> steps;
    QString error;
};

// One launch; the clock stops when the game process step has started Java.
Round launchOnce(MinecraftInstance* instance, const AuthSessionPtr& session, bool javaChecked = true)
{
    Round round;
    LaunchTask* task = instance->createLaunchTask(session, nullptr);
    if (!task) {
        round.error = "no launch task";
        return round;
    }
    QElapsedTimer clock;
    QList<qint64> marks;
    const auto steps = task->steps();
    for (const auto& step : steps)
        QObject::connect(step.get(), &Task::started, task, [&] { marks.append(clock.nsecsElapsed()); });
    QObject::connect(task, &LaunchTask::requestProgress, task, [task](Task*) { task->proceed(); });
    QObject::connect(task, &LaunchTask::readyForLaunch, task, [&, task] {
        round.total = clock.nsecsElapsed() / 1e6;
        marks.append(clock.nsecsElapsed());
        task->proceed();
    });
    QSignalSpy finished(task, &Task::finished);
    clock.start();
    task->start();
    if (!task->isFinished() && !finished.wait(120000))
        round.error = "the launch never ended";
    else if (!task->wasSuccessful())
        round.error = task->failReason();
    else if (javaChecked && ranJavaCheck(task))
        round.error = "the Java check ran again";
    int wrapped = 0;
    for (const auto& step : steps)
        wrapped += QString(step->metaObject()->className()) == "TaskStepWrapper";
    for (int i = 0, w = 0; i + 1 < marks.size() && i < steps.size(); ++i) {
        QString name = QString::fromLatin1(steps[i]->metaObject()->className());
        if (name == "TaskStepWrapper" && wrapped == wrappedTasks.size())
            name += " (" + wrappedTasks[w++] + ")";
        round.steps.append({ name, (marks[i + 1] - marks[i]) / 1e6 });
    }
    return round;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.info=false;*.warning=false");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("TMPDIR", home.path().toUtf8());
    QApplication app(argc, argv);
    const int libraries = argc > 1 ? QString(argv[1]).toInt() : 300;
    const int objects = argc > 2 ? QString(argv[2]).toInt() : 4000;
    const int rounds = qMax(1, qEnvironmentVariableIntValue("ROUNDS") ? qEnvironmentVariableIntValue("ROUNDS") : 10);
    if (!QFileInfo(debianJava17).isExecutable() || !QFileInfo::exists(jarsFolder + "/RuntimeProbe.jar") ||
        !QFileInfo::exists(jarsFolder + "/Ignite.jar") || libraries < nativeJars + 4) {
        std::fprintf(stderr, "needs Debian's Java 17, the built jars in %s and at least 8 libraries\n", qPrintable(jarsFolder));
        return 1;
    }

    MetaServiceFixture env;
    if (!env.ok())
        return 1;
    useAddresses(env.net.server);
    Mirror mirror;
    mirror.server = &env.net.server;
    mirror.files = env.path() + "/mirror";
    buildLargeMirror(mirror, libraries, objects);

    // The real Java answers the Java check once; the game's Java exits at once.
    const QString java = env.path() + "/bin/java";
    QDir().mkpath(env.path() + "/bin");
    TestFiles::write(java, "#!/bin/sh\ncase \"$*\" in *RuntimeProbe*) exec " + debianJava17.toUtf8() + " \"$@\";; esac\nexit 0\n");
    QFile(java).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    JarServices jars;
    jars.folder = jarsFolder;
    LaunchStepServices::Scoped stepGuard(&jars);
    JavaEnvironment::Scoped javaGuard(&jars);
    PinServices pin;
    GameServices::Scoped pinGuard(&pin);
    auto global = makeGlobalSettings(env.path() + "/global.cfg");
    global->set("JavaPath", java);
    CreationServices creationServices;
    creationServices.global = global.get();
    InstanceServices::Scoped instanceGuard(&creationServices);
    addLaunchCacheBases(*env.cache, env.path());
    QDir().mkpath(env.path() + "/instances");
    InstanceList instances(global.get(), { env.path() + "/instances" });
    instances.setInstanceFactory(gameInstanceFactory());
    QString error;
    MinecraftInstance* instance = createFabricInstance(instances, "Prep", &error);
    if (!instance) {
        std::fprintf(stderr, "creation failed: %s\n", qPrintable(error));
        return 1;
    }
    const auto session = signedInSession();

    // Two unmeasured launches: the first downloads and checks Java, the second warms the caches.
    for (int i = 0; i < 2; ++i) {
        const Round warm = launchOnce(instance, session, i > 0);
        if (!warm.error.isEmpty() || warm.total < 0) {
            std::fprintf(stderr, "warm-up launch failed: %s\n", qPrintable(warm.error));
            return 1;
        }
    }
    env.net.server.clearRequests();
    Round best;
    for (int i = 0; i < rounds; ++i) {
        Round round = launchOnce(instance, session);
        if (!round.error.isEmpty() || round.total < 0) {
            std::fprintf(stderr, "launch failed: %s\n", qPrintable(round.error));
            return 1;
        }
        if (best.total < 0 || round.total < best.total)
            best = round;
    }
    // The server answers 304 exactly when the request names the index's ETag.
    int fetched = 0, notModified = 0, indexRequests = 0;
    for (const auto& request : env.net.server.requests()) {
        if (request.path.startsWith("/maven/") || request.path.startsWith("/assets/objects/"))
            ++fetched;
        if (request.path == "/assets/indexes/prep.json") {
            ++indexRequests;
            notModified += request.header("If-None-Match") == "\"prep-index\"";
        }
    }
    std::printf("%d libraries (%d native), %d asset objects: best of %d launches %.1f ms until Java started\n", libraries, nativeJars,
                objects, rounds, best.total);
    for (const auto& [name, ms] : best.steps)
        std::printf("  %-48s %8.2f ms\n", qPrintable(name), ms);
    std::printf("  over %d launches: %d library jars or objects fetched, %d of %d asset index requests answered 304\n", rounds,
                fetched, notModified, indexRequests);
    std::printf("result %d %d %.3f\n", libraries, objects, best.total);
    return fetched == 0 && notModified == indexRequests && indexRequests == rounds ? 0 : 1;
}
