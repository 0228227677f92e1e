/*
 * Runs FTBImportAPP::PackInstallTask from a hand-built folder to the finished instance and checks
 * what ends up on disk. appInstance() writes the folder and describes it, install() wraps the task
 * in staging and waits for its end, and setting() reads the result back from instance.cfg. All
 * three work in the PackEnvironment that init() makes anew for each test row, so they may be
 * called only between init() and cleanup().
 */
#include "../PackFixtures.h"
#include "instances/InstanceFixtures.h"
#include "core/settings/INISettingsObject.h"

#include "modpacks/ftb_app/FTBAppPackInstallTask.h"

using namespace pack_fixtures;

// FTB App instance folders imported through the instance list's staging.
class FTBAppPackInstallTaskTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PackEnvironment> m_env;

    // The record is filled by hand, so the readers for the app's own files are not involved. Game
    // and loader are parameters because the refusal rows vary them.
    FTBImportAPP::Modpack appInstance(const QString& game, std::optional<ModPlatform::ModLoaderType> loader)
    {
        const QString folder = m_env->path("ftbapp/instances/pack");
        QDir().mkpath(folder + "/mods");
        QDir().mkpath(folder + "/config");
        fixtures::writeFile(folder + "/mods/a.jar", "a");
        fixtures::writeFile(folder + "/config/c.cfg", "c=1");
        FTBImportAPP::Modpack pack;
        pack.path = folder;
        pack.name = "App Pack";
        pack.mcVersion = game;
        // Comes out as totalTimePlayed 1: 1999 divided by 1000 with the rest cut off, not rounded
        // to 2.
        pack.totalPlayTime = 1999;
        pack.loaderType = loader;
        pack.loaderVersion = "0.18.1";
        return pack;
    }

    PackEnvironment::Run install(const FTBImportAPP::Modpack& pack, const QString& icon = "default")
    {
        // The raw task is handed to wrapInstanceTask(); only the staging task that comes back is
        // owned here.
        auto* task = new FTBImportAPP::PackInstallTask(pack);
        task->setPackName(pack.name, QString());
        task->setIcon(icon);
        std::unique_ptr<Task> staging(m_env->list->wrapInstanceTask(task));
        // The spy is connected before start() because the task may end inside that call. The
        // signal is then already recorded and wait() is skipped, as it would wait for a second one
        // until the 30 seconds were over.
        QSignalSpy finished(staging.get(), &Task::finished);
        staging->start();
        if (finished.isEmpty())
            finished.wait(30000);
        // The middle value is fixed because this helper does not watch for an abort.
        return { staging->wasSuccessful(), false, staging->failReason() };
    }

    QString setting(const QString& key) const
    {
        // Uses a settings object of its own on the first instance's file, so the value is what was
        // saved to disk. The registered default is a null string, so a key absent from the file
        // reads as empty.
        INISettingsObject settings(m_env->root() + "/" + m_env->instanceFolders().value(0) + "/instance.cfg");
        settings.registerSetting(key, QString());
        return settings.get(key).toString();
    }

private slots:
    void init() { m_env = std::make_unique<PackEnvironment>(); }
    void cleanup() { m_env.reset(); }

    void importsAFabricInstance_data()
    {
        QTest::addColumn<QVariant>("jvmArgs");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("expectedArgs");
        QTest::addColumn<QString>("expectedIcon");

        // The icon name default is replaced by ftb_logo, while a chosen one is kept. An invalid
        // QVariant and an empty string both mean that there are no arguments.
        QTest::newRow("args, default icon") << QVariant("-Xmx4G") << "default" << "-Xmx4G" << "ftb_logo";
        QTest::newRow("empty args, own icon") << QVariant("") << "mine" << "" << "mine";
        QTest::newRow("no args") << QVariant() << "default" << "" << "ftb_logo";
    }

    void importsAFabricInstance()
    {
        QFETCH(QVariant, jvmArgs);
        QFETCH(QString, icon);
        QFETCH(QString, expectedArgs);
        QFETCH(QString, expectedIcon);
        auto pack = appInstance("1.21.11", ModPlatform::Fabric);
        pack.jvmArgs = jvmArgs;
        const auto run = install(pack, icon);
        QVERIFY2(run.succeeded, qPrintable(run.reason));
        const QString folder = m_env->root() + "/" + m_env->instanceFolders().value(0);
        QCOMPARE(fixtures::readFile(folder + "/minecraft/mods/a.jar"), QByteArray("a"));
        QCOMPARE(fixtures::readFile(folder + "/minecraft/config/c.cfg"), QByteArray("c=1"));
        // The copy has to land in minecraft alone, without a second one under the dotted name.
        QVERIFY(!QFile::exists(folder + "/.minecraft/mods/a.jar"));
        QCOMPARE(setting("totalTimePlayed"), QStringLiteral("1"));
        QCOMPARE(setting("JvmArgs"), expectedArgs);
        // Without arguments the switch must read as empty, the default of setting(), and not as
        // false.
        QCOMPARE(setting("OverrideJavaArgs"), expectedArgs.isEmpty() ? QString() : QStringLiteral("true"));
        QCOMPARE(setting("iconKey"), expectedIcon);
        // The FTB App's own folder is only read.
        QVERIFY(QFile::exists(pack.path + "/mods/a.jar"));
    }

    void refusedOrFailed_data()
    {
        QTest::addColumn<QString>("game");
        QTest::addColumn<int>("loader");
        QTest::addColumn<bool>("missingFolder");
        QTest::addColumn<QString>("error");

        // The first two rows each break one half of the rule, the loader or the game. The third
        // meets both, so its failure comes from the copy.
        const QString gate = "Instance requires Minecraft 1.21.11 and Fabric exactly once.";
        QTest::newRow("forge") << "1.21.11" << int(ModPlatform::Forge) << false << gate;
        QTest::newRow("other game") << "1.20.1" << int(ModPlatform::Fabric) << false << gate;
        QTest::newRow("failing copy") << "1.21.11" << int(ModPlatform::Fabric) << true
                                      << "Could not copy the FTB App instance folder";
    }

    void refusedOrFailed()
    {
        QFETCH(QString, game);
        QFETCH(int, loader);
        QFETCH(bool, missingFolder);
        QFETCH(QString, error);
        auto pack = appInstance(game, ModPlatform::ModLoaderType(loader));
        // The test never creates this folder; the one written by appInstance() stays where it is.
        if (missingFolder)
            pack.path = m_env->path("ftbapp/instances/gone");
        const auto run = install(pack);
        QVERIFY(!run.succeeded);
        // Compares only the beginning, so the message may go on with details.
        QVERIFY2(run.reason.startsWith(error), qPrintable(run.reason));
        QVERIFY(m_env->instanceFolders().isEmpty());
        QVERIFY(m_env->nothingLeft());
    }
};

QTEST_GUILESS_MAIN(FTBAppPackInstallTaskTest)
#include "FTBAppPackInstallTaskTest.moc"
