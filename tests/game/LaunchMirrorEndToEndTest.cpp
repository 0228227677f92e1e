#include "FabricCreation.h"
#include "GameFixtures.h"

#include "buildconfig/BuildConfig.h"
#include "core/archives/ArchiveWriter.h"
#include "game/GameInstanceFactory.h"
#include "game/MinecraftInstance.h"
#include "game/MinecraftLoadAndCheck.h"
#include "game/launch/LaunchTask.h"
#include "game/launch/LogModel.h"
#include "game/steps/LaunchStepServices.h"
#include "instances/InstanceList.h"
#include "instances/InstanceServices.h"
#include "java/install/JavaEnvironment.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonArray>
#include <QMutex>
#include <QSignalSpy>
#include <QTest>

#ifndef QUORVALE_JARS_DIR
#define QUORVALE_JARS_DIR ""
#endif
#ifndef QUORVALE_STANDIN_JAR
#define QUORVALE_STANDIN_JAR ""
#endif

using namespace game_fixtures;

namespace {

const QString debianJava17 = QStringLiteral("/usr/lib/jvm/java-17-openjdk-amd64/bin/java");
const QString secretToken = QStringLiteral("e2e-secret-access-token-7f3a");

QString sha1Of(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex());
}

QByteArray zipOf(const QString& path, const QMap<QString, QByteArray>& entries)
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

// Every message the program logs, kept to look for secrets in.
QMutex programLogLock;
QStringList programLog;
QtMessageHandler previousHandler = nullptr;

void keepMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    {
        QMutexLocker lock(&programLogLock);
        programLog.append(message);
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

// The launch's program jars: the entry from the build tree, the probe beside it.
struct JarServices : LaunchStepServices, JavaEnvironment {
    QString folder;
    QString jarPath(const QString& name) override
    {
        const QString path = folder + "/" + name;
        return QFileInfo::exists(path) ? path : QString();
    }
    QStringList jarFolders() const override { return { folder }; }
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

        const QByteArray standIn = TestFiles::read(QStringLiteral(QUORVALE_STANDIN_JAR), {});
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
        tree.serve(*server);
        return tree;
    }

    QString nativeJarPath;
};

QStringList lines(LaunchTask* task, MessageLevel level = MessageLevel::Unknown)
{
    QStringList out;
    auto model = task->getLogModel();
    for (int r = 0; r < model->rowCount(); ++r) {
        const QModelIndex index = model->index(r);
        if (level == MessageLevel::Unknown || MessageLevel(model->data(index, LogModel::LevelRole).toInt()) == level)
            out << model->data(index, Qt::DisplayRole).toString();
    }
    return out;
}

}  // namespace

// A Fabric 1.21.11 instance made through instance creation and launched for
// real against a mirror on the loopback server: the files come from the
// mirror, Java 17 runs the entry jar, and the stand-in game reports back.
class LaunchMirrorEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!QFileInfo(debianJava17).isExecutable())
            QSKIP("Debian's Java 17 is not installed");
        if (!QFileInfo::exists(QStringLiteral(QUORVALE_STANDIN_JAR)) || !QFileInfo::exists(QStringLiteral(QUORVALE_JARS_DIR "/Ignite.jar")))
            QSKIP("The stand-in game or the entry jar was not built (no JDK at build time)");
        QVERIFY(m_home.isValid());
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("TMPDIR", m_home.path().toUtf8());
        previousHandler = qInstallMessageHandler(keepMessage);
    }

    void cleanupTestCase() { qInstallMessageHandler(previousHandler); }

    void launchesTheCreatedInstanceFromTheMirror()
    {
        MetaServiceFixture env;
        QVERIFY(env.ok());
        QVERIFY(env.path().startsWith(m_home.path()));
        TestHttpServer& server = env.net.server;
        const QString base = server.url("/").toString();
        BuildConfig.metaUrl = base + "v1/";
        BuildConfig.libraryBaseUrl = base + "maven/";
        BuildConfig.resourceBaseUrl = base + "assets/objects/";
        BuildConfig.fmlLibsBaseUrl = base + "fmllibs/";

        Mirror mirror;
        mirror.server = &server;
        mirror.files = env.path() + "/mirror";
        mirror.build();

        JarServices jars;
        jars.folder = QStringLiteral(QUORVALE_JARS_DIR);
        LaunchStepServices::Scoped stepGuard(&jars);
        JavaEnvironment::Scoped javaGuard(&jars);

        auto global = makeGlobalSettings(env.path() + "/global.cfg");
        global->set("JavaPath", debianJava17);
        CreationServices creationServices;
        creationServices.global = global.get();
        InstanceServices::Scoped instanceGuard(&creationServices);
        for (const char* base : { "asset_indexes", "fmllibs", "general" })
            env.cache->addBase(base, QDir(env.path()).filePath(base == QByteArray("asset_indexes") ? "assets/indexes" : base));
        const QString root = env.path() + "/instances";
        QDir().mkpath(root);
        InstanceList instances(global.get(), { root });
        instances.setInstanceFactory(gameInstanceFactory());
        QString error;
        auto* instance = createFabricInstance(instances, "Mirror", &error);
        QVERIFY2(instance, qPrintable(error));

        const auto session = signedInSession(secretToken);
        {
            QMutexLocker lock(&programLogLock);
            programLog.clear();
        }

        LaunchTask* first = launch(instance, session);
        QVERIFY(first);
        const QStringList shown = lines(first);
        QVERIFY2(first->wasSuccessful(), qPrintable(first->failReason() + "\n" + shown.join('\n')));

        // What the stand-in received.
        const QString gameRoot = instance->gameRoot();
        const QStringList args = QString::fromUtf8(TestFiles::read(gameRoot + "/standin-args.txt")).split('\n');
        QVERIFY2(args.contains(secretToken), qPrintable(args.join(' ')));
        QCOMPARE(args.mid(args.indexOf("--username"), 2), QStringList({ "--username", "Steve" }));
        QCOMPARE(args.mid(args.indexOf("--uuid"), 2), QStringList({ "--uuid", session->uuid }));

        const QStringList classPath = QString::fromUtf8(TestFiles::read(gameRoot + "/standin-classpath.txt")).split('\n');
        QCOMPARE(QFileInfo(classPath.first()).fileName(), QStringLiteral("Ignite.jar"));
        QCOMPARE(QFileInfo(classPath.last()).fileName(), mirror.mainJarName);
        for (const QString& library : mirror.libraryPaths) {
            const QString name = QFileInfo(library).fileName();
            QVERIFY2(std::any_of(classPath.begin(), classPath.end(), [&](const QString& e) { return QFileInfo(e).fileName() == name; }),
                     qPrintable(name + " missing from " + classPath.join(':')));
        }

        const QStringList libraryPath = QString::fromUtf8(TestFiles::read(gameRoot + "/standin-librarypath.txt")).split('\n');
        QCOMPARE(libraryPath.first(), instance->getNativePath());
        QVERIFY2(libraryPath.contains("libstandin.so"), qPrintable(libraryPath.join(' ')));
        QVERIFY(!QFileInfo::exists(instance->getNativePath()));

        // The virtual asset folder was rebuilt from the objects.
        QVERIFY(QFileInfo::exists(env.path() + "/assets/virtual/e2e/minecraft/sounds/sound19.ogg"));

        // The output, censored, with the levels kept and the unterminated last line.
        QVERIFY2(shown.filter("Setting user: Steve").size() == 1, qPrintable(shown.join('\n')));
        QVERIFY(!shown.filter("<ACCESS TOKEN>").isEmpty());
        QVERIFY(shown.filter(secretToken).isEmpty());
        QVERIFY2(lines(first, MessageLevel::Error).filter("stand-in event").size() == 1, qPrintable(shown.join('\n')));
        QCOMPARE(lines(first, MessageLevel::Warning).filter("stand-in warning").size(), 1);
        QVERIFY(!shown.filter("last line without a line feed").isEmpty());
        for (const QString& path : mirror.libraryPaths + mirror.objectPaths + QStringList{ mirror.nativeJarPath })
            QVERIFY2(server.requestCount(path.toUtf8()) == 1, qPrintable(path));

        // A second launch fetches no library jar or asset object again.
        server.clearRequests();
        LaunchTask* second = launch(instance, session);
        QVERIFY(second);
        QVERIFY2(second->wasSuccessful(), qPrintable(second->failReason() + "\n" + lines(second).join('\n')));
        for (const auto& request : server.requests())
            QVERIFY2(!request.path.startsWith("/maven/") && !request.path.startsWith("/assets/objects/"), request.path.constData());
        QVERIFY(lines(second).filter(secretToken).isEmpty());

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
        QObject::connect(task, &LaunchTask::requestProgress, task, [task](Task*) { task->proceed(); });
        QObject::connect(task, &LaunchTask::readyForLaunch, task, [task] { task->proceed(); });
        QSignalSpy finished(task, &Task::finished);
        task->start();
        if (!task->isFinished() && !finished.wait(120000))
            return nullptr;
        return task;
    }

    QTemporaryDir m_home;
};

QTEST_MAIN(LaunchMirrorEndToEndTest)
#include "LaunchMirrorEndToEndTest.moc"
