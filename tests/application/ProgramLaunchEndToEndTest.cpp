#include "game/FabricCreation.h"
#include "game/GameFixtures.h"
#include "game/LaunchMirror.h"
#include "support/ProgramLaunchData.h"

#include "buildconfig/BuildConfig.h"
#include "game/GameInstanceFactory.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "instances/InstanceList.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace game_fixtures;
using namespace launch_mirror;

namespace {

const QString launcherBinary = QStringLiteral(QUORVALE_LAUNCHER_BINARY);

QStringList historyStates(const QString& instanceRoot, QStringList* reasons = nullptr)
{
    const QJsonObject store = QJsonDocument::fromJson(TestFiles::read(instanceRoot + "/.quorvale/features.json", {})).object();
    QStringList states;
    for (const QJsonValue& entry : store.value("launchHistory").toArray()) {
        states << entry.toObject().value("state").toString();
        if (reasons)
            *reasons << entry.toObject().value("reason").toString();
    }
    return states;
}

}  // namespace

// The program launches a created Fabric instance from the command line,
// offscreen, with a local offline account, against the mirror on the
// tests' server; the stand-in game runs on Java 17 and decides the exit code.
class ProgramLaunchEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

    // Runs the program to its end while this process keeps serving the
    // mirror; the exit code, or -1 when it did not end in time.
    int runProgram(ProgramLaunchData& launch, const QString& id, QString* output)
    {
        QProcess program;
        program.setProcessEnvironment(launch.programEnvironment(m_home.path()));
        program.setProcessChannelMode(QProcess::MergedChannels);
        QSignalSpy finished(&program, &QProcess::finished);
        program.start(launcherBinary, { "--dir", launch.data(), "--launch", id, "--profile", "Player" });
        if (!program.waitForStarted())
            return -1;
        // The launch sequence alone takes ten seconds.
        const bool ended = finished.wait(120000);
        if (!ended) {
            program.kill();
            program.waitForFinished();
        }
        *output = QString::fromLocal8Bit(program.readAll());
        return ended && program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QFileInfo(launcherBinary).isExecutable());
        if (const QString missing = missingParts(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        if (const QString unbuilt = unbuiltParts(); !unbuilt.isEmpty())
            QFAIL(qPrintable(unbuilt));
        QVERIFY(ProgramEnvironment::prepare(m_home.path()));
        // The data folder lives under the program's home.
        qputenv("TMPDIR", m_home.path().toUtf8());
    }

    void launchesFromTheCommandLineAndRecordsTheOutcome()
    {
        ProgramLaunchData launch;
        const QString failure = launch.build(m_home.path());
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        MinecraftInstance* instance = launch.instance();
        const QString instanceRoot = instance->instanceRoot();
        const QString id = instance->id();
        // The program reads the list this process may still have to write.
        instance->getPackProfile()->saveNow();

        QString output;
        int code = runProgram(launch, id, &output);
        QVERIFY2(code == 0, qPrintable(QString::number(code) + "\n" + output.right(4000)));
        QCOMPARE(historyStates(instanceRoot), QStringList({ "Requested", "Exited normally" }));
        const QStringList args = QString::fromUtf8(TestFiles::read(instance->gameRoot() + "/standin-args.txt")).split('\n');
        QCOMPARE(args.mid(args.indexOf("--username"), 2), QStringList({ "--username", "Player" }));
        QVERIFY(launch.server().requestCount("/fabric/v2/versions/loader/1.21.11") >= 1);

        // The stand-in told to fail: the program fails and keeps a redacted log.
        instance->settings()->set("OverrideEnv", true);
        instance->settings()->set("Env", R"({"STANDIN_EXIT":"3"})");
        code = runProgram(launch, id, &output);
        QVERIFY2(code == 1, qPrintable(QString::number(code) + "\n" + output.right(4000)));
        QStringList reasons;
        const QStringList states = historyStates(instanceRoot, &reasons);
        QCOMPARE(states.mid(2), QStringList({ "Requested", "Game process failed", "Failed" }));
        QCOMPARE(reasons.last(), QStringLiteral("Game crashed."));

        const QString logPath = instanceRoot + "/.quorvale/last-launch.log";
        QCOMPARE(QFileInfo(logPath).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                                     QFileDevice::WriteOther | QFileDevice::ReadOwner | QFileDevice::WriteOwner),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QString log = QString::fromUtf8(TestFiles::read(logPath, {}));
        QVERIFY2(log.contains("<PROFILE ID>"), qPrintable(log));
        QVERIFY(log.contains("[HOME]"));
        QVERIFY(!log.contains(ProgramLaunchData::profileId));
        QVERIFY(!log.contains(m_home.path()));

        // Quitting after the game (the instance's setting) ends the program
        // only once the launch has recorded its end and cleaned up.
        instance->settings()->set("OverrideEnv", false);
        instance->settings()->set("OverrideMiscellaneous", true);
        instance->settings()->set("QuitAfterGameStop", true);
        code = runProgram(launch, id, &output);
        QVERIFY2(code == 0, qPrintable(QString::number(code) + "\n" + output.right(4000)));
        QCOMPARE(historyStates(instanceRoot).mid(5), QStringList({ "Requested", "Exited normally" }));
        QVERIFY(!QFileInfo::exists(instanceRoot + "/natives"));
        QVERIFY2(!output.contains("disposed while running"), qPrintable(output.right(4000)));
    }

    // A mirror that goes silent or away mid-launch ends the launch within a
    // few time-outs: failed, with a reason naming the server, and a non-zero
    // exit. Without a screen, nobody could answer the retry question.
    void mirrorThatStopsFailsTheLaunch_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("trouble");
        const QByteArray meta = "/v1/net.minecraft/1.21.11.json";
        const QByteArray jar = "/maven/com/mojang/minecraft/1.21.11/minecraft-1.21.11.jar";
        QTest::newRow("metadata sends half its body, then nothing") << meta << "held";
        QTest::newRow("game jar sends half its body, then nothing") << jar << "held";
        QTest::newRow("mirror dies during the game jar") << jar << "dies";
    }
    void mirrorThatStopsFailsTheLaunch()
    {
        QFETCH(QByteArray, path);
        QFETCH(QString, trouble);
        ProgramLaunchData launch;
        const QString failure = launch.build(m_home.path());
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        MinecraftInstance* instance = launch.instance();
        instance->getPackProfile()->saveNow();
        // Every file is fetched again, and a transfer may be silent two seconds.
        QVERIFY(QDir(launch.data() + "/libraries").removeRecursively());
        launch.globalSettings()->registerSetting("RequestTimeout", 15);
        launch.globalSettings()->set("RequestTimeout", 2);

        TestHttpServer& server = launch.server();
        const QString address = QStringLiteral("127.0.0.1:%1").arg(server.port());
        auto response = TestHttpServer::Response::streamed(200000);
        if (trouble == "held") {
            response.holdAfter = 100000;
        } else {
            response.cutAfter = 100000;
            connect(&server, &TestHttpServer::requestReceived, &server, [&server, path](const TestHttpServer::Request& request) {
                if (request.path == path)
                    QTimer::singleShot(0, &server, [&server] { server.close(); });
            });
        }
        server.setResponse(path, response);

        QString output;
        const int code = runProgram(launch, instance->id(), &output);
        QVERIFY2(code == 1, qPrintable(QString::number(code) + "\n" + output.right(4000)));
        QVERIFY(server.requestCount(path) >= 1);
        QStringList reasons;
        // The game never started: only the launch's failure is recorded.
        QCOMPARE(historyStates(instance->instanceRoot(), &reasons), QStringList({ "Requested", "Failed" }));
        QVERIFY2(reasons.last().contains(address), qPrintable(reasons.last()));
        QVERIFY(!QFileInfo::exists(instance->gameRoot() + "/standin-args.txt"));
    }
};

QTEST_MAIN(ProgramLaunchEndToEndTest)
#include "ProgramLaunchEndToEndTest.moc"
