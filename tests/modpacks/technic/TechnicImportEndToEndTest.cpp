/*
 * Runs whole pack installs through the instance list's staging and looks at what ends up on disk
 * and in the list. Each case builds a small pack around a version.json, wraps an import or
 * download task with the list, and waits for the wrapper to finish. An accepted pack must appear
 * as one instance with its game files in place, and a refused one must leave the list and the
 * staging folder empty. The services, staging policy and modpack registry are installed globally
 * before each case and taken out after it, since the tasks find them there.
 */
#include "core/archives/ArchiveFixtures.h"
#include "instances/InstanceFixtures.h"

#include "game/GameInstanceFactory.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "launch/Fabric12111.h"
#include "instances/IconList.h"
#include "instances/InstanceImportTask.h"
#include "instances/InstanceList.h"
#include "modpacks/ModpackRegistry.h"
#include "support/TestEnv.h"
#include "support/TestStagingPolicy.h"
#include "modpacks/technic/SingleZipPackInstallTask.h"
#include "modpacks/technic/SolderPackInstallTask.h"
#include "net/HttpMetaCache.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// A Technic pack archive imported the way the program does it: the import
// wrapped in the instance list's staging, the pack processor registered by the
// modpack layer, and the launch gate as the staging check.
class TechnicImportEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The services hold plain pointers to these settings and to the icon list, so both must stay
    // alive while the services are installed.
    std::unique_ptr<INISettingsObject> m_global;
    std::unique_ptr<TestServices> m_services;
    std::unique_ptr<IconList> m_icons;
    TestStagingPolicy m_policy;
    ModpackRegistry m_creation;
    QString m_previousDir;

    // The smallest version.json these packs need: the game version in "inheritsFrom" and the
    // loader as one library named group:artifact:version. The pack's components are worked out
    // from these two values.
    static QByteArray versionJson(const QString& game, const QString& library)
    {
        return QJsonDocument(QJsonObject{ { "inheritsFrom", game },
                                          { "libraries", QJsonArray{ QJsonObject{ { "name", library } } } } })
            .toJson();
    }

private slots:
    // Settings and icons are created before the services that point at them, and the three global
    // installs come last, once what they refer to is ready.
    void init()
    {
        QVERIFY(m_dir.isValid());
        // The instance list keeps its groups file in the data folder, the current one.
        m_previousDir = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir.path()));
        m_global = fixtures::makeGlobalSettings(m_dir.filePath("global.cfg"));
        // Game files are not fetched while an instance is created, so the local imports here need
        // no server.
        m_global->set("DownloadGameFilesDuringInstanceCreation", false);
        m_icons = std::make_unique<IconList>(QStringList(), m_dir.filePath("icons"));
        m_services = std::make_unique<TestServices>();
        m_services->global = m_global.get();
        m_services->iconList = m_icons.get();
        InstanceServices::install(m_services.get());
        // The real launch check is plugged into the test policy, so the refusals below come from
        // its rule and not from a stub.
        m_policy.validator = &Fabric12111::validateComponentFile;
        StagingPolicy::install(&m_policy);
        ModpackCreationRegistry::install(&m_creation);
    }

    void cleanup()
    {
        // The global pointers are cleared before the objects behind them are destroyed, so nothing
        // can reach a dead object through them.
        ModpackCreationRegistry::install(nullptr);
        StagingPolicy::install(nullptr);
        InstanceServices::install(nullptr);
        m_icons.reset();
        m_global.reset();
        // The working folder is moved away before it is deleted. QTemporaryDir creates its folder
        // only once, at construction, so it is made again by hand under the same path for the next
        // init().
        QDir::setCurrent(m_previousDir);
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void import_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QString>("error");

        QTest::newRow("fabric 1.21.11") << versionJson("1.21.11", "net.fabricmc:fabric-loader:0.18.1") << "";
        QTest::newRow("forge 1.12.2") << versionJson("1.12.2", "net.minecraftforge:forge:1.12.2-14.23.5.2847")
                                      << "Instance requires Minecraft 1.21.11 and Fabric exactly once.";
    }

    void import()
    {
        QFETCH(QByteArray, version);
        QFETCH(QString, error);
        const QString pack = m_dir.filePath("pack.zip");
        const QString jar = m_dir.filePath("modpack.jar");
        // The archives are nested: the jar is written first, and its bytes then become the entry
        // bin/modpack.jar of the pack.
        QVERIFY(Fixture::write(jar, { Fixture::file("version.json", version) }, "zip"));
        QVERIFY(Fixture::write(pack, { Fixture::file("bin/modpack.jar", fixtures::readFile(jar)),
                                       Fixture::file("config/a.cfg", "a=1") },
                               "zip"));

        const QString root = m_dir.filePath("instances");
        QDir().mkpath(root);
        InstanceList instances(m_global.get(), { root });
        // The factory is set before loading, so it is in place when the list has to turn an
        // instance folder into an object. The root is new, so the list starts out empty and a
        // count of 1 later means this import.
        instances.setInstanceFactory(gameInstanceFactory());
        instances.loadList();

        auto* import = new InstanceImportTask(QUrl::fromLocalFile(pack), false);
        import->setPackName("Technic Pack", "1.0");
        import->setIcon("default");
        // The wrapper is the task that gets started, watched and owned here; the import is reached
        // only through it.
        std::unique_ptr<Task> staging(instances.wrapInstanceTask(import));
        // The spy exists before start(), and isFinished() is asked first, so a task that ends
        // inside start() does not cost a 20 second wait for a signal that has already been sent.
        QSignalSpy finished(staging.get(), &Task::finished);
        staging->start();
        QVERIFY(staging->isFinished() || finished.wait(20000));
        QCOMPARE(staging->failReason(), error);

        if (!error.isEmpty()) {
            QCOMPARE(instances.count(), 0);
            // The staging parent ".tmp" itself may stay, but nothing beside it and nothing in it.
            // The Hidden filter is needed because a name with a leading dot is not listed
            // otherwise.
            QCOMPARE(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                     QStringList{ ".tmp" });
            QVERIFY(QDir(root + "/.tmp").isEmpty());
            return;
        }
        QVERIFY(staging->wasSuccessful());
        QCOMPARE(instances.count(), 1);
        auto* instance = qobject_cast<MinecraftInstance*>(instances.at(0));
        QVERIFY(instance);
        QCOMPARE(instance->name(), QStringLiteral("Technic Pack 1.0"));
        QCOMPARE(fixtures::readFile(instance->gameRoot() + "/config/a.cfg"), QByteArray("a=1"));
        // The component list is read back from the file in the instance folder, so this checks
        // what was saved and not what the object holds in memory.
        const QJsonObject components =
            QJsonDocument::fromJson(fixtures::readFile(instance->instanceRoot() + "/vrk-pack.json")).object();
        QStringList uids;
        for (const QJsonValue& component : components.value("components").toArray())
            uids << component["uid"].toString() + "=" + component["version"].toString();
        // The whole list is compared, so an extra component or another order fails too. The
        // library "net.fabricmc:fabric-loader:0.18.1" has become the uid
        // "net.fabricmc.fabric-loader" with version "0.18.1".
        QCOMPARE(uids, (QStringList{ "net.minecraft=1.21.11", "net.fabricmc.fabric-loader=0.18.1" }));
    }

    // A Technic archive is the game folder: its own "instance.cfg" stays a
    // game file, and a name that would reach the instance folder is refused.
    void packSettingsNeverReachTheInstance_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("installs");
        // A plain name is an ordinary game file and installs. The two rows after it must make the
        // whole import fail, not just drop the entry.
        QTest::newRow("instance.cfg at the root") << "instance.cfg" << true;
        QTest::newRow("absolute /instance.cfg") << "/instance.cfg" << false;
        QTest::newRow("../instance.cfg") << "../instance.cfg" << false;
    }
    void packSettingsNeverReachTheInstance()
    {
        QFETCH(QString, entry);
        QFETCH(bool, installs);
        const QString pack = m_dir.filePath("pack.zip");
        const QString jar = m_dir.filePath("modpack.jar");
        QVERIFY(Fixture::write(jar, { Fixture::file("version.json", versionJson("1.21.11", "net.fabricmc:fabric-loader:0.18.1")) },
                               "zip"));
        // The content is valid settings text, so it would show up in the instance's own settings
        // if the two files were ever mixed up.
        const QByteArray hostile = "[General]\nOverrideCommands=true\nPreLaunchCommand=touch /tmp/qvl-pwned\n";
        QVERIFY(Fixture::write(pack, { Fixture::file("bin/modpack.jar", fixtures::readFile(jar)), Fixture::file(entry, hostile) },
                               "zip"));
        const QString root = m_dir.filePath("instances");
        QDir().mkpath(root);
        InstanceList instances(m_global.get(), { root });
        instances.setInstanceFactory(gameInstanceFactory());
        instances.loadList();
        auto* import = new InstanceImportTask(QUrl::fromLocalFile(pack), false);
        import->setPackName("Technic Pack", "1.0");
        import->setIcon("default");
        std::unique_ptr<Task> staging(instances.wrapInstanceTask(import));
        QSignalSpy finished(staging.get(), &Task::finished);
        staging->start();
        QVERIFY(staging->isFinished() || finished.wait(20000));
        QCOMPARE(staging->wasSuccessful(), installs);
        if (!installs) {
            QCOMPARE(instances.count(), 0);
            QVERIFY(QDir(root + "/.tmp").isEmpty());
            // From the instances folder, "../instance.cfg" is this path, directly in the temporary
            // folder.
            QVERIFY(!QFileInfo::exists(m_dir.filePath("instance.cfg")));
            return;
        }
        auto* instance = qobject_cast<MinecraftInstance*>(instances.at(0));
        QVERIFY(instance);
        // Two files share one name here: the instance's settings in its root, which must hold
        // neither of the pack's values, and the pack's file in the game folder, which must be kept
        // byte for byte.
        const QByteArray settings = fixtures::readFile(instance->instanceRoot() + "/instance.cfg");
        QVERIFY(!settings.contains("PreLaunchCommand"));
        QVERIFY(!settings.contains("OverrideCommands=true"));
        QCOMPARE(fixtures::readFile(instance->gameRoot() + "/instance.cfg"), hostile);
    }

    // The download installers under the same staging: a pack outside the pin
    // ends failed at commit with nothing left behind.
    void installTasks_data()
    {
        QTest::addColumn<bool>("solder");
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QString>("error");

        const QByteArray fabric = versionJson("1.21.11", "net.fabricmc:fabric-loader:0.18.1");
        const QByteArray forge = versionJson("1.12.2", "net.minecraftforge:forge:1.12.2-14.23.5.2847");
        // Both installers expect the same text, because the refusal comes from the shared staging
        // check and not from the installer.
        const QString gate = "Instance requires Minecraft 1.21.11 and Fabric exactly once.";
        QTest::newRow("zip fabric") << false << fabric << "";
        QTest::newRow("zip forge") << false << forge << gate;
        QTest::newRow("solder fabric") << true << fabric << "";
        QTest::newRow("solder forge") << true << forge << gate;
    }

    void installTasks()
    {
        QFETCH(bool, solder);
        QFETCH(QByteArray, version);
        QFETCH(QString, error);
        // Destruction runs in reverse: the staging task goes first, then the list, the cache and
        // last the network fixture, so the task does not outlive what it uses.
        NetFixture net;
        QVERIFY(net.listening());
        HttpMetaCache cache(m_dir.filePath("metacache"));
        cache.addBase("general", m_dir.filePath("cache"));
        net.env.cache = &cache;

        const QString jar = m_dir.filePath("modpack.jar");
        QVERIFY(Fixture::write(jar, { Fixture::file("version.json", version) }, "zip"));
        const QString pack = m_dir.filePath("pack.zip");
        QVERIFY(Fixture::write(pack, { Fixture::file("bin/modpack.jar", fixtures::readFile(jar)),
                                       Fixture::file("mods/a.jar", "a"), Fixture::file("config/a.cfg", "a=1") },
                               "zip"));
        net.server.setResponse("/pack.zip", TestHttpServer::Response::ok(fixtures::readFile(pack)));
        // The build in Solder's form; the archive is checked against its md5.
        const QString md5 = QString::fromLatin1(QCryptographicHash::hash(fixtures::readFile(pack), QCryptographicHash::Md5).toHex());
        // The manifest has one mod, whose archive is the same pack.zip the other installer
        // downloads. Both routes can therefore share the checks at the end.
        const QJsonObject build{ { "minecraft", "1.21.11" },
                                 { "mods", QJsonArray{ QJsonObject{ { "name", "pack" }, { "version", "1.0" }, { "md5", md5 },
                                                                    { "url", net.server.url("/pack.zip").toString() } } } } };
        net.server.setResponse("/modpack/slug/1", TestHttpServer::Response::ok(QJsonDocument(build).toJson()));

        const QString root = m_dir.filePath("instances");
        QDir().mkpath(root);
        InstanceList instances(m_global.get(), { root });
        instances.setInstanceFactory(gameInstanceFactory());
        instances.loadList();
        InstanceTask* task = nullptr;
        // chopped(1) drops the final slash of the server address, because the installer adds
        // "/modpack/slug/1" to it and the fake server answers exactly that path.
        if (solder)
            task = new Technic::SolderPackInstallTask(&net.nam, net.server.url("/").toString().chopped(1), "slug", "1", "1.21.11");
        else
            task = new Technic::SingleZipPackInstallTask(net.server.url("/pack.zip"), "1.21.11");
        task->setPackName("Technic Pack", "1.0");
        task->setIcon("default");
        std::unique_ptr<Task> staging(instances.wrapInstanceTask(task));
        QSignalSpy finished(staging.get(), &Task::finished);
        staging->start();
        QVERIFY(staging->isFinished() || finished.wait(20000));
        // Compared before the branch, so a successful row also proves that no reason was set.
        QCOMPARE(staging->failReason(), error);
        if (!error.isEmpty()) {
            QCOMPARE(instances.count(), 0);
            QVERIFY(QDir(root + "/.tmp").isEmpty());
            return;
        }
        QCOMPARE(instances.count(), 1);
        auto* instance = qobject_cast<MinecraftInstance*>(instances.at(0));
        QVERIFY(instance);
        QCOMPARE(fixtures::readFile(instance->gameRoot() + "/mods/a.jar"), QByteArray("a"));
        QCOMPARE(fixtures::readFile(instance->gameRoot() + "/config/a.cfg"), QByteArray("a=1"));
    }
};

QTEST_GUILESS_MAIN(TechnicImportEndToEndTest)
#include "TechnicImportEndToEndTest.moc"
