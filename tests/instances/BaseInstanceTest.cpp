#include "InstanceFixtures.h"
#include "support/FakeClock.h"
#include "buildconfig/BuildConfig.h"
#include "instances/ListedInstance.h"
#include "instances/NullInstance.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace fixtures;

class BaseInstanceTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<INISettingsObject> m_global;
    std::unique_ptr<INISettingsObject> m_playTime;
    std::unique_ptr<TestServices> m_services;

    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    std::unique_ptr<ListedInstance> open(const QByteArray& config = {})
    {
        writeFile(path("inst/instance.cfg"), config);
        auto settings = std::make_shared<INISettingsObject>(path("inst/instance.cfg"));
        return std::make_unique<ListedInstance>(m_global.get(), settings, path("inst"));
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_global = makeGlobalSettings(path("global.cfg"));
        m_playTime = makePlayTimeSettings(path("playtime.cfg"));
        m_services = std::make_unique<TestServices>();
        m_services->global = m_global.get();
        m_services->playTime = m_playTime.get();
        InstanceServices::install(m_services.get());
    }

    void cleanup()
    {
        InstanceServices::install(nullptr);
        m_global.reset();
        m_playTime.reset();
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void emptyConfigGetsDefaultsAndUuid()
    {
        auto instance = open();
        QCOMPARE(instance->name(), QString("Unnamed Instance"));
        QCOMPARE(instance->iconKey(), QString("default"));
        QCOMPARE(instance->totalTimePlayed(), 0);
        QVERIFY(QRegularExpression("^[0-9a-f]{32}$").match(instance->uuid()).hasMatch());
        QVERIFY(readFile(path("inst/instance.cfg")).contains(instance->uuid().toUtf8()));
        QCOMPARE(instance->id(), QString("inst"));
        QCOMPARE(instance->windowTitle(), BuildConfig.displayName + ": Unnamed Instance");
    }

    void instanceTypeComesFromTheConfig_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QString>("type");
        QTest::newRow("game") << QByteArray("InstanceType=OneSix\n") << "OneSix";
        QTest::newRow("none given") << QByteArray() << "";
    }
    void instanceTypeComesFromTheConfig()
    {
        QFETCH(QByteArray, config);
        auto instance = open(config);
        QTEST(instance->instanceType(), "type");
    }

    void negativePlayTimeIsDropped()
    {
        auto instance = open("totalTimePlayed=-5\nuuid=x\n");
        QCOMPARE(instance->totalTimePlayed(), 0);
        QVERIFY(!readFile(path("inst/instance.cfg")).contains("-5"));
    }

    void overridesFollowTheirGate()
    {
        m_global->set("WrapperCommand", "global-wrapper");
        auto instance = open("WrapperCommand=own\nuuid=x\n");
        QCOMPARE(instance->getWrapperCommand(), QString("global-wrapper"));
        instance->settings()->set("OverrideCommands", true);
        QCOMPARE(instance->getWrapperCommand(), QString("own"));
        // The gate's older key is still read.
        auto older = open("WrapperCommand=own\nOverrideLaunchCmd=true\nuuid=x\n");
        QCOMPARE(older->getWrapperCommand(), QString("own"));
        // Passthrough: written through to the global settings.
        instance->settings()->set("ConsoleMaxLines", 5);
        QCOMPARE(m_global->get("ConsoleMaxLines").toInt(), 5);
        QCOMPARE(getConsoleMaxLines(instance->settings().get()), 5);
        m_global->set("ConsoleMaxLines", "lots");
        QTest::ignoreMessage(QtWarningMsg, "ConsoleMaxLines has nonsensical value, defaulting to 100000");
        QCOMPARE(getConsoleMaxLines(m_global.get()), 100000);
    }

    void stateSignalsOnlyOnChange()
    {
        auto instance = open("uuid=x\n");
        QSignalSpy running(instance.get(), &BaseInstance::runningStatusChanged);
        QSignalSpy status(instance.get(), &BaseInstance::statusChanged);
        instance->setRunning(true);
        instance->setRunning(true);
        QCOMPARE(running.size(), 1);
        instance->invalidate();
        instance->invalidate();
        QCOMPARE(status.size(), 1);
        QCOMPARE(instance->currentStatus(), BaseInstance::Status::Gone);
    }

    void nullInstanceIsBroken()
    {
        writeFile(path("inst/instance.cfg"), "uuid=x\n");
        NullInstance instance(m_global.get(), std::make_shared<INISettingsObject>(path("inst/instance.cfg")),
                              path("inst"));
        QVERIFY(instance.isBroken());
        QVERIFY(!instance.canLaunch());
    }

    void playTime_data()
    {
        QTest::addColumn<bool>("record");
        QTest::addColumn<bool>("count");
        QTest::addColumn<bool>("recorded");
        QTest::addColumn<bool>("global");
        QTest::newRow("record and count") << true << true << true << true;
        QTest::newRow("not counted") << true << false << true << false;
        QTest::newRow("not recorded") << false << true << false << false;
    }

    void playTime()
    {
        QFETCH(bool, record);
        QFETCH(bool, count);
        QFETCH(bool, recorded);
        QFETCH(bool, global);
        m_global->set("RecordGameTime", record);
        auto instance = open("uuid=x\ntotalTimePlayed=10\nlastTimePlayed=7\n");
        instance->settings()->set("CountGameTime", count);
        m_playTime->set("TotalPlayTime", 1000);
        QSignalSpy changed(instance.get(), &BaseInstance::propertiesChanged);

        FakeClock clock;
        instance->trackPlayTime(true);
        instance->setRunning(true);
        clock.advance(1100);
        QVERIFY(instance->lastTimePlayed() >= (recorded ? 1 : 0));
        instance->setRunning(false);
        instance->trackPlayTime(false);

        const qint64 total = instance->settings()->get("totalTimePlayed").toLongLong();
        const qint64 last = instance->settings()->get("lastTimePlayed").toLongLong();
        const qint64 globalTotal = m_playTime->get("TotalPlayTime").toLongLong();
        if (recorded) {
            QCOMPARE(last, qint64(1));
            QCOMPARE(total, 10 + last);
            QCOMPARE(changed.size(), 2);
            QVERIFY(instance->lastLaunch() > 0);
        } else {
            QCOMPARE(total, 10);
            QCOMPARE(last, 7);
            QCOMPARE(changed.size(), 0);
            QCOMPARE(instance->lastLaunch(), 0);
        }
        QCOMPARE(globalTotal, global ? 1000 + last : 1000);
    }

    void shortcutEntries()
    {
        writeFile(path("desk/a.desktop"), "");
        const QString file = path("desk/a.desktop");
        const auto entry = [&](const QString& extra) {
            return QString(R"({"name": "n", "filePath": "%1", %2})").arg(file, extra);
        };
        const QString json = "[" +
                             QStringList{ entry(R"("target": 3)"), entry(R"("target": -1)"), entry(R"("target": 1.5)"),
                                          entry(R"("target": "1")"), R"({"name": 5, "filePath": "x", "target": 0})",
                                          entry(R"("target": 1, "extra": true)"), "7",
                                          R"({"name": "gone", "filePath": "/nonexistent/x.desktop", "target": 0})" }
                                 .join(",") +
                             "]";
        auto instance = open("uuid=x\n");
        instance->settings()->set("shortcuts", json);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("have non-existent path"));
        const auto list = instance->shortcuts();
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first(), (ShortcutEntry{ "n", file, ShortcutTarget::Applications }));

        // Registering drops the stale entries for good.
        instance->setShortcuts({ { "gone", path("desk/missing.desktop"), ShortcutTarget::Desktop } });
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("have non-existent path"));
        instance->registerShortcut({ "n", file, ShortcutTarget::Other });
        QCOMPARE(instance->shortcuts(), (QList<ShortcutEntry>{ { "n", file, ShortcutTarget::Other } }));

        instance->settings()->set("shortcuts", "not json");
        QVERIFY(instance->shortcuts().isEmpty());
    }

    void linkedInstances()
    {
        auto instance = open("uuid=x\n");
        instance->settings()->set("linkedInstances", "not json");
        QVERIFY(instance->linkedInstances().isEmpty());
        instance->addLinkedInstanceId("a");
        instance->addLinkedInstanceId("a");
        instance->addLinkedInstanceId("b");
        QVERIFY(instance->isLinkedToInstanceId("a"));
        QVERIFY(!instance->isLinkedToInstanceId("A"));
        QVERIFY(instance->removeLinkedInstanceId("a"));
        QCOMPARE(instance->linkedInstances(), QStringList{ "b" });
        QVERIFY(!instance->removeLinkedInstanceId("zzz"));
    }

    void moveFolderTo()
    {
        auto instance = open("uuid=x\n");
        QVERIFY(instance->moveFolderTo(path("inst")));
        QVERIFY(instance->moveFolderTo(path("renamed")));
        QVERIFY(QFileInfo::exists(path("renamed/instance.cfg")));
        QCOMPARE(instance->instanceRoot(), path("inst"));
    }

    void managedPackResetsJava_data()
    {
        QTest::addColumn<bool>("switchOn");
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<bool>("reset");
        QTest::newRow("switch and automatic") << true << true << true;
        QTest::newRow("instance not automatic") << true << false << false;
        QTest::newRow("switch off") << false << true << false;
    }

    void managedPackResetsJava()
    {
        QFETCH(bool, switchOn);
        QFETCH(bool, automatic);
        QFETCH(bool, reset);
        m_global->set("AutomaticJavaSwitch", switchOn);
        auto instance = open("uuid=x\n");
        auto settings = instance->settings();
        settings->registerSetting("AutomaticJava", automatic);
        settings->registerSetting("OverrideJavaLocation", true);
        settings->registerSetting("JavaPath", "/opt/java");
        instance->setManagedPack("modrinth", "id", "Pack", "v1", "1.0");
        QVERIFY(instance->isManagedPack());
        QCOMPARE(instance->getManagedPackVersionName(), QString("1.0"));
        QCOMPARE(settings->get("OverrideJavaLocation").toBool(), !reset);
        QCOMPARE(settings->get("JavaPath").toString(), reset ? QString() : QString("/opt/java"));
    }

    void iconUpdateConcernsOwnKey()
    {
        auto instance = open("uuid=x\niconKey=flame\n");
        QSignalSpy changed(instance.get(), &BaseInstance::propertiesChanged);
        instance->iconUpdated("other");
        instance->iconUpdated("flame");
        QCOMPARE(changed.size(), 1);
    }
};

QTEST_GUILESS_MAIN(BaseInstanceTest)
#include "BaseInstanceTest.moc"
