#include "GameFixtures.h"

#include "game/GameServices.h"
#include "game/MinecraftInstance.h"
#include "game/SwitcherooTimeout.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <optional>

using namespace game_fixtures;

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace launchenvironmenttest {

// One object serves all tests, so init() sets the flags back to 0; otherwise the MangoHud flag of
// one test would leak into the next.
struct LaunchEnvironmentFakeGameServices : GameServices {
    quint32 flags = 0;
    quint32 capabilities() override { return flags; }
};

// The switcheroo-control object, answering "Get" of "GPUs" from its own
// thread, so the instance's blocking call gets its answer.
class SwitcherooStandIn : public QDBusVirtualObject {
public:
    // These fields are written by the test thread and read on the service thread without a lock.
    // The tests therefore set them before calling publish(), which waits for the service thread.
    QList<QVariantMap> gpus;
    bool replyError = false;
    bool hang = false;  // takes the question and never answers

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // Returning false makes Qt answer the caller with an error. Returning true without sending
        // anything, as for hang below, leaves the caller waiting until its own time-out.
        if (message.member() != u"Get")
            return false;
        if (hang)
            return true;
        if (replyError) {
            connection.send(message.createErrorReply(QDBusError::AccessDenied, "not today"));
            return true;
        }
        // A property is returned as a D-Bus variant, hence the QDBusVariant around the list. The
        // list type itself can only be sent because initTestCase registers it.
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(QVariant::fromValue(gpus)))));
        return true;
    }
};

// Gives the nested braces in the data rows a definite type, so that each group of fields is read
// as one map.
QVariantMap gpu(const QVariantMap& fields)
{
    return fields;
}

}  // namespace launchenvironmenttest

using namespace launchenvironmenttest;

class LaunchEnvironmentTest : public QObject {
    Q_OBJECT

    QTemporaryDir busDir;
    QProcess daemon;
    QThread serviceThread;
    // Stays null when no bus could be started, which the GPU tests check before they run. It is
    // deleted by hand once its thread has ended.
    SwitcherooStandIn* standIn = nullptr;
    QString busAddress;

    std::unique_ptr<GameInstanceFixture> f;
    LaunchEnvironmentFakeGameServices services;
    std::unique_ptr<GameServices::Scoped> installed;

    MinecraftInstance* instance() const { return f->instance.get(); }

    // Runs on the service thread: its own connection owns the name.
    void publish(bool withService)
    {
        // The lambda runs on the service thread, and the call returns only when it is done, so the
        // name is on or off the bus when publish() returns. Called from the service thread itself
        // it would deadlock.
        QMetaObject::invokeMethod(
            standIn,
            [this, withService] {
                // A connection name that is already in use yields the existing connection.
                // Unregistering therefore acts on the same connection that registered the name,
                // and cleanupTestCase closes it by this name.
                auto bus = QDBusConnection::connectToBus(busAddress, "switcheroo");
                if (withService) {
                    bus.registerService("net.hadess.SwitcherooControl");
                    bus.registerVirtualObject("/net/hadess/SwitcherooControl", standIn);
                } else {
                    bus.unregisterObject("/net/hadess/SwitcherooControl");
                    bus.unregisterService("net.hadess.SwitcherooControl");
                }
            },
            Qt::BlockingQueuedConnection);
    }

private slots:
    void initTestCase()
    {
        qDBusRegisterMetaType<QList<QVariantMap>>();
        const QString config = busDir.filePath("bus.conf");
        QVERIFY(TestFiles::write(config, QString("<busconfig>\n"
                                                 "  <type>custom</type>\n"
                                                 "  <listen>unix:path=%1</listen>\n"
                                                 "  <auth>EXTERNAL</auth>\n"
                                                 "  <policy context=\"default\">\n"
                                                 "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                                                 "    <allow eavesdrop=\"true\"/>\n"
                                                 "    <allow own=\"*\"/>\n"
                                                 "    <allow user=\"*\"/>\n"
                                                 "  </policy>\n"
                                                 "</busconfig>\n").arg(busDir.filePath("bus")).toUtf8()));
        // Without forking, the daemon remains the child process that cleanupTestCase can
        // terminate. The printed address is the line read below.
        daemon.start("dbus-daemon", { "--config-file=" + config, "--nofork", "--print-address" });
        if (!daemon.waitForStarted(5000))
            QSKIP("dbus-daemon cannot be started here");
        QVERIFY(daemon.waitForReadyRead(5000));
        busAddress = QString::fromUtf8(daemon.readLine()).trimmed();
        QVERIFY(!busAddress.isEmpty());
        // The instance asks the system bus; this one stands in for it.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", busAddress.toUtf8());
        // The system bus connection is opened on first use and then kept for the whole process, so
        // the address has to be in the environment before this call.
        QVERIFY(QDBusConnection::systemBus().isConnected());

        standIn = new SwitcherooStandIn;
        standIn->moveToThread(&serviceThread);
        serviceThread.start();
    }

    void cleanupTestCase()
    {
        if (standIn) {
            // The connection is closed on the service thread while its event loop still runs. Only
            // then does the thread stop, and the object is deleted after wait(), when nothing can
            // be running in it any more.
            QMetaObject::invokeMethod(standIn, [] { QDBusConnection::disconnectFromBus("switcheroo"); },
                                      Qt::BlockingQueuedConnection);
            serviceThread.quit();
            serviceThread.wait();
            delete standIn;
        }
        if (daemon.state() != QProcess::NotRunning) {
            daemon.terminate();
            daemon.waitForFinished(5000);
        }
    }

    void init()
    {
        f = std::make_unique<GameInstanceFixture>();
        QVERIFY(f->ok());
        installed = std::make_unique<GameServices::Scoped>(&services);
        services.flags = 0;
        instance()->registerInstanceSettings();
    }

    void cleanup()
    {
        installed.reset();
        f.reset();
    }

    void launchVariables()
    {
        const auto variables = instance()->launchVariables();
        // The complete sorted list is compared, so a variable added to the instance has to be
        // added here too.
        QCOMPARE(variables.keys(), QStringList({ "INST_DIR", "INST_ID", "INST_JAVA", "INST_JAVA_ARGS", "INST_MC_DIR",
                                                 "INST_NAME", "NO_COLOR" }));
        QCOMPARE(variables.value("INST_NAME"), QStringLiteral("inst"));
        QCOMPARE(variables.value("INST_ID"), QStringLiteral("inst"));
        QCOMPARE(variables.value("INST_DIR"), QDir(f->folder).absolutePath());
        QCOMPARE(variables.value("INST_MC_DIR"), QDir(f->folder + "/minecraft").absolutePath());
        // A bare command name is taken relative to the data folder.
        QCOMPARE(variables.value("INST_JAVA"), QDir::current().absoluteFilePath("java"));
        QCOMPARE(variables.value("INST_JAVA_ARGS"), instance()->javaArguments().join(' '));
        QCOMPARE(variables.value("NO_COLOR"), QStringLiteral("1"));
    }

    void userVariables_data()
    {
        QTest::addColumn<QString>("env");
        QTest::addColumn<QString>("noColor");
        QTest::addColumn<QString>("extra");
        // The number 5 in the JSON arrives as the text "5", and the user's NO_COLOR replaces the
        // built-in "1". In the next row the text is no JSON object and is ignored, so the built-in
        // value stays and EXTRA is not set.
        QTest::newRow("user wins") << R"({"NO_COLOR": "0", "EXTRA": 5})" << "0" << "5";
        QTest::newRow("not an object") << "NO_COLOR=0" << "1" << "";
    }

    void userVariables()
    {
        QFETCH(QString, env);
        QFETCH(QString, noColor);
        QFETCH(QString, extra);
        auto s = instance()->settings();
        s->set("OverrideEnv", true);
        s->set("Env", env);
        // The user's variables have to reach both environments, without pushing out the instance's
        // own ones.
        for (const QProcessEnvironment& environment :
             { instance()->createEnvironment(), instance()->createLaunchEnvironment() }) {
            QCOMPARE(environment.value("NO_COLOR"), noColor);
            QCOMPARE(environment.value("EXTRA"), extra);
            QCOMPARE(environment.value("INST_ID"), QStringLiteral("inst"));
        }
    }

    void mangoHud_data()
    {
        QTest::addColumn<bool>("capable");
        QTest::addColumn<bool>("manifest");
        QTest::addColumn<QString>("expected");  // "-" : untouched
        // The shim and the library are appended to the inherited LD_PRELOAD, with <dir> standing
        // for the folder taken from the manifest. When only the manifest is missing, LD_PRELOAD
        // stays as it was but MANGOHUD is still set; without the capability neither changes.
        QTest::newRow("found") << true << true << "inherited.so:<dir>/libMangoHud_shim.so:<dir>/libMangoHud.so";
        QTest::newRow("not found at start-up") << false << true << "-";
        QTest::newRow("gone since start-up") << true << false << "inherited.so";
    }

    void mangoHud()
    {
        QFETCH(bool, capable);
        QFETCH(bool, manifest);
        QFETCH(QString, expected);
        const QString layers = f->env.path() + "/layers";
        const QString libraries = f->env.path() + "/mangohud";
        QDir().mkpath(layers);
        if (manifest)
            TestFiles::write(layers + "/MangoHud.json",
                             QJsonDocument(QJsonObject{ { "layer", QJsonObject{ { "library_path",
                                                                                 libraries + "/libMangoHud.so" } } } })
                                 .toJson());
        // Only the presence of the shim matters here; the text inside is not a library and nothing
        // loads it.
        TestFiles::write(libraries + "/libMangoHud_shim.so", "elf");
        services.flags = capable ? GameServices::SupportsMangoHud : 0;
        instance()->settings()->set("OverridePerformance", true);
        instance()->settings()->set("EnableMangoHud", true);
        const QByteArray previousLayers = qgetenv("VK_LAYER_PATH");
        const QByteArray previousPreload = qgetenv("LD_PRELOAD");
        // Points the manifest search at the test's folder. Both variables are put back right after
        // the environment is built and before the comparisons, since a failing one leaves the
        // function at once.
        qputenv("VK_LAYER_PATH", layers.toUtf8());
        qputenv("LD_PRELOAD", "inherited.so");
        const QProcessEnvironment environment = instance()->createLaunchEnvironment();
        qputenv("VK_LAYER_PATH", previousLayers);
        qputenv("LD_PRELOAD", previousPreload);
        if (expected == "-") {
            QCOMPARE(environment.value("LD_PRELOAD"), QStringLiteral("inherited.so"));
            QVERIFY(!environment.contains("MANGOHUD"));
        } else {
            QCOMPARE(environment.value("LD_PRELOAD"), QString(expected).replace("<dir>", libraries));
            QCOMPARE(environment.value("MANGOHUD"), QStringLiteral("1"));
        }
    }

    void discreteGpu_data()
    {
        QTest::addColumn<int>("service");  // 0 none, 1 replies, 2 error reply, 3 no answer
        QTest::addColumn<QList<QVariantMap>>("gpus");
        QTest::addColumn<QStringList>("expected");  // name=value pairs set; empty: none of the variables
        // These values apply when the service gives no usable answer. An answer that lists no
        // discrete GPU is different: it sets nothing at all.
        const QStringList fallback{ "DRI_PRIME=1", "__NV_PRIME_RENDER_OFFLOAD=1", "__VK_LAYER_NV_optimus=NVIDIA_only",
                                    "__GLX_VENDOR_LIBRARY_NAME=nvidia" };
        // Without a "Discrete" field, the GPU that is not the default counts as the discrete one.
        // "Environment" is a flat list of names and values in turn, so { "DRI_PRIME",
        // "pci-0000_01" } sets one variable.
        QTest::newRow("second GPU discrete by default flag")
            << 1
            << QList<QVariantMap>{ gpu({ { "Default", true }, { "Environment", QStringList{ "A", "integrated" } } }),
                                   gpu({ { "Default", false }, { "Environment", QStringList{ "DRI_PRIME", "pci-0000_01" } } }) }
            << QStringList{ "DRI_PRIME=pci-0000_01" };
        QTest::newRow("none discrete")
            << 1
            << QList<QVariantMap>{ gpu({ { "Discrete", false }, { "Environment", QStringList{ "A", "1" } } }) }
            << QStringList();
        // The last name, "B", has no value after it and is dropped, while the complete pair before
        // it is still used.
        QTest::newRow("odd environment")
            << 1
            << QList<QVariantMap>{ gpu({ { "Discrete", true }, { "Environment", QStringList{ "A", "1", "B" } } }) }
            << QStringList{ "A=1" };
        QTest::newRow("error reply") << 2 << QList<QVariantMap>() << fallback;
        QTest::newRow("no service") << 0 << QList<QVariantMap>() << fallback;
        QTest::newRow("service that never answers") << 3 << QList<QVariantMap>() << fallback;
    }

    void discreteGpu()
    {
        QFETCH(int, service);
        QFETCH(QList<QVariantMap>, gpus);
        QFETCH(QStringList, expected);
        if (!standIn)
            QSKIP("no bus");
        standIn->gpus = gpus;
        standIn->replyError = service == 2;
        standIn->hang = service == 3;
        publish(service != 0);
        instance()->settings()->set("OverridePerformance", true);
        instance()->settings()->set("UseDiscreteGpu", true);
        struct : SwitcherooTimeout {
            int milliseconds() const override { return 50; }
        } shortWait;
        std::optional<SwitcherooTimeout::Scoped> waitGuard;
        // Only the row without an answer shortens the time-out; the others keep the normal one, so
        // that a slow reply is not mistaken for silence.
        if (service == 3)
            waitGuard.emplace(&shortWait);
        QObject context;
        bool answered = false;
        instance()->askDiscreteGpu(&context, [&answered] { answered = true; });
        QTRY_VERIFY_WITH_TIMEOUT(answered, 10000);
        const QProcessEnvironment environment = instance()->createLaunchEnvironment();
        standIn->hang = false;
        // The service is withdrawn before the comparisons, which may leave the function early, so
        // the next row starts with an empty bus.
        publish(false);
        for (const QString& pair : expected) {
            // Splits at the first equals sign only: "DRI_PRIME=pci-0000_01" gives the name
            // DRI_PRIME, and everything after the sign is the value.
            const QString name = pair.section('=', 0, 0);
            QCOMPARE(environment.value(name), pair.section('=', 1));
        }
        if (expected.isEmpty()) {
            for (const char* name : { "DRI_PRIME", "__NV_PRIME_RENDER_OFFLOAD", "A" })
                QVERIFY(!environment.contains(name));
        }
        QVERIFY(!environment.contains("B"));
    }

    // The question goes out without waiting: the caller's loop runs on while the service
    // stays silent, the answer comes after the time-out and the fallback is used; a context
    // gone meanwhile hears nothing.
    void silentServiceDoesNotHoldTheCaller()
    {
        if (!standIn)
            QSKIP("no bus");
        standIn->hang = true;
        publish(true);
        instance()->settings()->set("OverridePerformance", true);
        instance()->settings()->set("UseDiscreteGpu", true);
        struct : SwitcherooTimeout {
            int milliseconds() const override { return 200; }
        } shortWait;
        SwitcherooTimeout::Scoped waitGuard(&shortWait);
        bool timerFired = false;
        bool firedBeforeAnswer = false;
        // Due as soon as an event loop runs. If it has not fired when askDiscreteGpu returns, the
        // call did not spin a loop of its own; if it has fired before the answer, the caller's
        // loop was free meanwhile.
        QTimer::singleShot(0, [&timerFired] { timerFired = true; });
        auto context = std::make_unique<QObject>();
        bool answered = false;
        instance()->askDiscreteGpu(context.get(), [&] {
            answered = true;
            firedBeforeAnswer = timerFired;
        });
        QVERIFY(!answered);
        QVERIFY(!timerFired);
        QTRY_VERIFY_WITH_TIMEOUT(answered, 10000);
        QVERIFY(firedBeforeAnswer);
        QCOMPARE(instance()->createLaunchEnvironment().value("DRI_PRIME"), QStringLiteral("1"));

        bool heard = false;
        instance()->askDiscreteGpu(context.get(), [&heard] { heard = true; });
        context.reset();
        // Reused for the second round, so it has to be cleared first. The question for the other
        // object goes out later with the same time-out; once that is answered, the one for the
        // destroyed context would have been due as well.
        answered = false;
        QObject other;
        instance()->askDiscreteGpu(&other, [&answered] { answered = true; });
        QTRY_VERIFY_WITH_TIMEOUT(answered, 10000);
        QVERIFY(!heard);
        standIn->hang = false;
        publish(false);
    }

    // The GPU question is not asked here, and the fallback values still apply. Zink then replaces
    // the fallback's GLX vendor "nvidia" with "mesa", as it runs on Mesa, while DRI_PRIME stays in
    // force.
    void zinkOverTheFallback()
    {
        if (!standIn)
            QSKIP("no bus");
        auto s = instance()->settings();
        s->set("OverridePerformance", true);
        s->set("UseDiscreteGpu", true);
        s->set("UseZink", true);
        const QProcessEnvironment environment = instance()->createLaunchEnvironment();
        QCOMPARE(environment.value("__GLX_VENDOR_LIBRARY_NAME"), QStringLiteral("mesa"));
        QCOMPARE(environment.value("DRI_PRIME"), QStringLiteral("1"));
        QCOMPARE(environment.value("MESA_LOADER_DRIVER_OVERRIDE"), QStringLiteral("zink"));
        QCOMPARE(environment.value("GALLIUM_DRIVER"), QStringLiteral("zink"));
        QCOMPARE(environment.value("LIBGL_KOPPER_DRI2"), QStringLiteral("1"));
    }
};

QTEST_GUILESS_MAIN(LaunchEnvironmentTest)
#include "LaunchEnvironmentTest.moc"
