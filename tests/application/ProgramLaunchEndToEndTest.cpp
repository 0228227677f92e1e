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
    }
};

QTEST_MAIN(ProgramLaunchEndToEndTest)
#include "ProgramLaunchEndToEndTest.moc"
