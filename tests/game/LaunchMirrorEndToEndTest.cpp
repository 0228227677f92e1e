#include "FabricCreation.h"
#include "GameFixtures.h"
#include "LaunchMirror.h"

#include "game/GameInstanceFactory.h"
#include "game/GameServices.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "launch/LaunchTask.h"
#include "launch/LogModel.h"
#include "game/steps/LaunchStepServices.h"
#include "instances/InstanceList.h"
#include "javainstall/JavaEnvironment.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QMutex>
#include <QSignalSpy>
#include <QTest>

using namespace game_fixtures;
using namespace launch_mirror;

namespace {

// Handed to the session and later searched for as a substring, so it has to be text that no
// ordinary log line would contain.
const QString secretToken = QStringLiteral("e2e-secret-access-token-7f3a");

// Every message the program logs, kept to look for secrets in.
QMutex programLogLock;
// Guarded by programLogLock, since messages can come from other threads. It is emptied just before
// the first launch, so what it holds at the end comes from the two launches and not from the
// setup.
QStringList programLog;
QtMessageHandler previousHandler = nullptr;

void keepMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    {
        // The lock covers only the append; other threads that log need not wait while the previous
        // handler writes its output.
        QMutexLocker lock(&programLogLock);
        programLog.append(message);
    }
    // Null until initTestCase() has stored the handler it replaced.
    if (previousHandler)
        previousHandler(type, context, message);
}

// The launch's program jars: the entry from the build tree, the probe beside it.
struct JarServices : LaunchStepServices, JavaEnvironment {
    QString folder;
    QString jarPath(const QString& name) override
    {
        // A jar that does not exist gives an empty string rather than a path that would fail
        // later.
        const QString path = folder + "/" + name;
        return QFileInfo::exists(path) ? path : QString();
    }
    QStringList jarFolders() const override { return { folder }; }
};


QStringList lines(LaunchTask* task, MessageLevel level = MessageLevel::Unknown)
{
    // Unknown stands for no filter here, so this cannot pick out just the lines whose own level is
    // Unknown. Rows keep the model's order.
    QStringList out;
    auto model = task->getLogModel();
    for (int r = 0; r < model->rowCount(); ++r) {
        const QModelIndex index = model->index(r);
        if (level == MessageLevel::Unknown || MessageLevel(model->data(index, LogModel::LevelRole).toInt()) == level)
            out << model->data(index, Qt::DisplayRole).toString();
    }
    return out;
}

// Holds the list to the game version as the program's pin does; a version
// is known only once the list is resolved.
struct PinServices : GameServices {
    QString validateLaunchProfile(PackProfile* profile) override
    {
        // An empty string accepts the profile; any other text is the reason for refusing it.
        return profile->getComponentVersion("net.minecraft") == "1.21.11" ? QString() : QStringLiteral("Not the pinned game");
    }
};

}  // namespace

// A Fabric 1.21.11 instance made through instance creation and launched for
// real against a mirror on the loopback server: the files come from the
// mirror, Java 17 runs the entry jar, and the stand-in game reports back.
class LaunchMirrorEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The skip has to come before the unbuilt check: without a JDK standInJar is empty, and
        // unbuiltParts() would count that empty path as a jar the build failed to make. Both
        // macros return at once, leaving the environment and the message handler untouched.
        if (const QString missing = missingParts(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        if (const QString unbuilt = unbuiltParts(); !unbuilt.isEmpty())
            QFAIL(qPrintable(unbuilt));
        QVERIFY(m_home.isValid());
        // Set before any fixture exists, because Qt takes the temporary folder from TMPDIR when a
        // temporary directory is made. The test then checks that the fixture's path really lies
        // under m_home.
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("TMPDIR", m_home.path().toUtf8());
        previousHandler = qInstallMessageHandler(keepMessage);
    }

    // Runs even when initTestCase() skipped; previousHandler is then null, and installing null
    // restores Qt's default handler.
    void cleanupTestCase() { qInstallMessageHandler(previousHandler); }

    void launchesTheCreatedInstanceFromTheMirror()
    {
        MetaServiceFixture env;
        QVERIFY(env.ok());
        QVERIFY(env.path().startsWith(m_home.path()));
        TestHttpServer& server = env.net.server;
        useAddresses(server);

        Mirror mirror;
        // Needed before build(), which registers every response through this pointer and writes
        // its jars under files.
        mirror.server = &server;
        mirror.files = env.path() + "/mirror";
        mirror.build();

        JarServices jars;
        jars.folder = jarsFolder;
        // Each guard takes a pointer to a local object, so it is declared after that object and
        // destroyed before it. Keep this order when adding services.
        LaunchStepServices::Scoped stepGuard(&jars);
        JavaEnvironment::Scoped javaGuard(&jars);
        PinServices pin;
        GameServices::Scoped pinGuard(&pin);

        auto global = makeGlobalSettings(env.path() + "/global.cfg");
        global->set("JavaPath", debianJava17);
        CreationServices creationServices;
        creationServices.global = global.get();
        InstanceServices::Scoped instanceGuard(&creationServices);
        addLaunchCacheBases(*env.cache, env.path());
        const QString root = env.path() + "/instances";
        QDir().mkpath(root);
        InstanceList instances(global.get(), { root });
        instances.setInstanceFactory(gameInstanceFactory());
        QString error;
        auto* instance = createFabricInstance(instances, "Mirror", &error);
        QVERIFY2(instance, qPrintable(error));

        const auto session = signedInSession(secretToken);
        {
            // Dropping the setup's messages makes the closing check that the log is not empty
            // speak for the launches.
            QMutexLocker lock(&programLogLock);
            programLog.clear();
        }

        LaunchTask* first = launch(instance, session);
        QVERIFY(first);
        const QStringList shown = lines(first);
        QVERIFY2(first->wasSuccessful(), qPrintable(first->failReason() + "\n" + shown.join('\n')));

        // What the stand-in received.
        const QString gameRoot = instance->gameRoot();
        // One argument per line. Here the token must be present in full, unlike in the launch log
        // further down.
        const QStringList args = QString::fromUtf8(TestFiles::read(gameRoot + "/standin-args.txt")).split('\n');
        QVERIFY2(args.contains(secretToken), qPrintable(args.join(' ')));
        // Takes the flag and the value after it; if the flag is absent, the result cannot equal
        // the two-entry list and the check fails.
        QCOMPARE(args.mid(args.indexOf("--username"), 2), QStringList({ "--username", "Steve" }));
        QCOMPARE(args.mid(args.indexOf("--uuid"), 2), QStringList({ "--uuid", session->uuid }));

        const QStringList classPath = QString::fromUtf8(TestFiles::read(gameRoot + "/standin-classpath.txt")).split('\n');
        QCOMPARE(QFileInfo(classPath.first()).fileName(), QStringLiteral("Ignite.jar"));
        QCOMPARE(QFileInfo(classPath.last()).fileName(), mirror.mainJarName);
        // Compared by file name, since the mirror holds served paths and the class path holds
        // local ones. The main jar is not in libraryPaths and is covered by the check on the last
        // entry.
        for (const QString& library : mirror.libraryPaths) {
            const QString name = QFileInfo(library).fileName();
            QVERIFY2(std::any_of(classPath.begin(), classPath.end(), [&](const QString& e) { return QFileInfo(e).fileName() == name; }),
                     qPrintable(name + " missing from " + classPath.join(':')));
        }

        const QStringList libraryPath = QString::fromUtf8(TestFiles::read(gameRoot + "/standin-librarypath.txt")).split('\n');
        // The first line is the native folder, and the library's name follows on a line of its
        // own. The folder is gone once the launch ends, so this record is what shows the native
        // jar was unpacked.
        QCOMPARE(libraryPath.first(), instance->getNativePath());
        QVERIFY2(libraryPath.contains("libstandin.so"), qPrintable(libraryPath.join(' ')));
        QVERIFY(!QFileInfo::exists(instance->getNativePath()));

        // The virtual asset folder was rebuilt from the objects.
        QVERIFY(QFileInfo::exists(env.path() + "/assets/virtual/e2e/minecraft/sounds/sound19.ogg"));

        // The output, censored, with the levels kept and the unterminated last line.
        QVERIFY2(shown.filter("Setting user: Steve").size() == 1, qPrintable(shown.join('\n')));
        // The placeholder shows that a line carrying the token was printed and censored; the next
        // check alone would also pass had the token never been printed.
        QVERIFY(!shown.filter("<ACCESS TOKEN>").isEmpty());
        QVERIFY(shown.filter(secretToken).isEmpty());
        QVERIFY2(lines(first, MessageLevel::Error).filter("stand-in event").size() == 1, qPrintable(shown.join('\n')));
        QCOMPARE(lines(first, MessageLevel::Warning).filter("stand-in warning").size(), 1);
        QVERIFY(!shown.filter("last line without a line feed").isEmpty());
        // The counts include creation, as the requests were not cleared before the launch. Each of
        // the 25 paths (4 libraries, 20 objects, 1 native jar) must be fetched once across both.
        for (const QString& path : mirror.libraryPaths + mirror.objectPaths + QStringList{ mirror.nativeJarPath })
            QVERIFY2(server.requestCount(path.toUtf8()) == 1, qPrintable(path));

        // A second launch fetches no library jar or asset object again.
        server.clearRequests();
        LaunchTask* second = launch(instance, session);
        QVERIFY(second);
        QVERIFY2(second->wasSuccessful(), qPrintable(second->failReason() + "\n" + lines(second).join('\n')));
        // The main jar and the native jar are also served under "/maven/", so they are covered
        // too. Metadata and the asset index may be asked for again.
        for (const auto& request : server.requests())
            QVERIFY2(!request.path.startsWith("/maven/") && !request.path.startsWith("/assets/objects/"), request.path.constData());
        QVERIFY(lines(second).filter(secretToken).isEmpty());

        // Declared last and so released first, before the other locals are destroyed and can log
        // through keepMessage().
        QMutexLocker lock(&programLogLock);
        QVERIFY(!programLog.isEmpty());
        QVERIFY2(programLog.filter(secretToken).isEmpty(), qPrintable(programLog.filter(secretToken).join('\n')));
    }

private:
    // Runs the instance's launch, answering progress requests and the
    // go-ahead as the launch controller does; null when it never ends.
    static LaunchTask* launch(MinecraftInstance* instance, const AuthSessionPtr& session)
    {
        LaunchTask* task = instance->createLaunchTask(session, nullptr);
        if (!task)
            return nullptr;
        // The task is also the context object, so the connection ends with it.
        QObject::connect(task, &LaunchTask::requestProgress, task, [task](Task*) { task->proceed(); });
        QObject::connect(task, &LaunchTask::readyForLaunch, task, [task] { task->proceed(); });
        // Created before start(), so that a finish during start() is recorded. wait() reacts only
        // to a new signal, hence the isFinished() test before it; its event loop also lets queued
        // work run, for two minutes at most.
        QSignalSpy finished(task, &Task::finished);
        task->start();
        if (!task->isFinished() && !finished.wait(120000))
            return nullptr;
        return task;
    }

    // A member, so the folder HOME and TMPDIR point to outlasts every fixture made in the test.
    QTemporaryDir m_home;
};

QTEST_MAIN(LaunchMirrorEndToEndTest)
#include "LaunchMirrorEndToEndTest.moc"
