/*
 * Runs LegacyFMLLibrariesTask against a temporary instance, a local HTTP server and stand-alone
 * settings, and checks when the task skips its work, when it fails and what it leaves on disk. A
 * test builds a LegacyFmlWorld, calls useGame() to write the component files and resolve them
 * offline, then calls run(), which turns the outcome into a string. The server's request log shows
 * whether a download was tried. The version table itself is checked directly, with no world at
 * all.
 */
#include "game/LaunchStepFixtures.h"

#include "buildconfig/BuildConfig.h"
#include "game/PackProfile.h"
#include "game/steps/LegacyFMLLibrariesTask.h"
#include "net/HttpMetaCache.h"
#include "support/TestEnv.h"
#include "support/TestServices.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Order of the members matters: they are destroyed in reverse, so both guards end before the
// cache, environment and services they point to.
struct LegacyFmlWorld : game_fixtures::InstanceWorld {
    NetFixture net;
    std::unique_ptr<HttpMetaCache> cache;
    Net::Environment::Scoped netGuard{ &net.env };
    TestServices services;
    InstanceServices::Scoped servicesGuard{ &services };

    LegacyFmlWorld()
    {
        global->registerSetting("LegacyFMLLibsURLOverride", QString());
        services.global = global.get();
        cache = std::make_unique<HttpMetaCache>(dir.path() + "/metacache");
        cache->addBase("fmllibs", dir.path() + "/fmllibs");
        net.env.cache = cache.get();
        // Points the library downloads at the test server, so a file such as argo-2.25.jar is
        // asked for under /fml/ there.
        global->set("LegacyFMLLibsURLOverride", net.server.url("/fml/").toString());
    }

    // Writes the patch files first and the component list second, because the reload at the end
    // reads them from disk. Call it before run().
    void useGame(const QString& version, bool trait, bool forge)
    {
        const auto patch = [this](const QString& uid, const QString& version, const QJsonObject& extra) {
            QJsonObject file{ { "formatVersion", 1 }, { "uid", uid }, { "version", version } };
            // Extra keys go in last and would replace a base key of the same name.
            for (auto it = extra.begin(); it != extra.end(); ++it)
                file.insert(it.key(), it.value());
            TestFiles::write(instance->instanceRoot() + "/patches/" + uid + ".json", QJsonDocument(file).toJson());
        };
        patch("net.minecraft", version, trait ? QJsonObject{ { "+traits", QJsonArray{ "legacyFML" } } } : QJsonObject{});
        QJsonArray components{ game_fixtures::component("net.minecraft", version) };
        if (forge) {
            patch("net.minecraftforge", "7.8.1", {});
            components.append(game_fixtures::component("net.minecraftforge", "7.8.1"));
        }
        TestFiles::write(instance->instanceRoot() + "/vrk-pack.json", game_fixtures::componentFile(components));
        instance->getPackProfile()->reload(Net::Mode::Offline);
    }

    // Returns an empty string on success, the fail reason on failure, and "<timeout>" if the task
    // has not finished after 20 seconds.
    QString run(QStringList* statuses = nullptr)
    {
        LegacyFMLLibrariesTask task(instance.get());
        if (statuses)
            QObject::connect(&task, &Task::status, [statuses](const QString& s) { *statuses << s; });
        QSignalSpy finished(&task, &Task::finished);
        task.start();
        // A task may finish inside start(). The spy is checked first, since wait() would then sit
        // through the whole timeout for a second signal.
        if (finished.isEmpty() && !finished.wait(20000))
            return "<timeout>";
        return task.wasSuccessful() ? QString() : task.failReason();
    }
};

}  // namespace

class LegacyFmlTest : public QObject {
    Q_OBJECT
private slots:
    void nothingToDo_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("trait");
        QTest::addColumn<bool>("forge");
        // Tells whether the task gets as far as its "Checking" status. Only the row without Forge
        // does; the other three stop before it.
        QTest::addColumn<bool>("checked");
        QTest::newRow("no trait") << "1.5.2" << false << true << false;
        QTest::newRow("version not listed") << "1.6.4" << true << true << false;
        QTest::newRow("pre-release text") << "1.5.2-pre" << true << true << false;
        QTest::newRow("no forge") << "1.3.2" << true << false << true;
    }
    void nothingToDo()
    {
        QFETCH(QString, version);
        QFETCH(bool, trait);
        QFETCH(bool, forge);
        LegacyFmlWorld world;
        world.useGame(version, trait, forge);
        QStringList statuses;
        QCOMPARE(world.run(&statuses), QString());
        QTEST(statuses.contains("Checking for FML libraries..."), "checked");
        QVERIFY(world.net.server.requests().isEmpty());
    }

    void presentFilesAreNotFetched()
    {
        LegacyFmlWorld world;
        world.useGame("1.4.7", true, true);
        for (const FmlLibrary& library : LegacyVersionData::instance().fmlLibsMapping().value("1.4.7"))
            QVERIFY(TestFiles::write(world.instance->libDir() + "/" + library.filename, "local copy"));
        QCOMPARE(world.run(), QString());
        QVERIFY(world.net.server.requests().isEmpty());
    }

    // All three downloads answer, but with the wrong bytes. The lib folder must not even be
    // created, so nothing half-done is left for a later run to take as present.
    void mismatchFailsAndCopiesNothing()
    {
        LegacyFmlWorld world;
        world.useGame("1.3.2", true, true);
        for (const char* name : { "argo-2.25.jar", "guava-12.0.1.jar", "asm-all-4.0.jar" })
            world.net.server.setResponse(QByteArray("/fml/") + name, TestHttpServer::Response::ok("not the real file"));
        const QString reason = world.run();
        QVERIFY2(reason.startsWith("Failed to download the following files:\n"), qPrintable(reason));
        QVERIFY(reason.contains(world.net.server.url("/fml/argo-2.25.jar").toString()));
        QVERIFY(reason.endsWith("\nPlease try again."));
        QVERIFY(!QDir(world.instance->libDir()).exists());
    }

    void table()
    {
        const auto& mapping = LegacyVersionData::instance().fmlLibsMapping();
        QCOMPARE(mapping.size(), 12);
        QCOMPARE(mapping.value("1.4").size(), 4);
        QCOMPARE(mapping.value("1.5.2").size(), 6);
        // Index 4 is the fifth entry, so this pins the order of the list as well as its content.
        QCOMPARE(mapping.value("1.5.1").at(4).filename, QString("deobfuscation_data_1.5.1.zip"));
        QVERIFY(!mapping.contains("1.6"));
        // Converted to UTC before formatting, so the result does not depend on the time zone of
        // the machine.
        QCOMPARE(LegacyVersionData::instance().legacyCutoffDateForTests().toUTC().toString(Qt::ISODate), QString("2013-06-25T13:08:56Z"));
    }

    void abortBeforeStart()
    {
        LegacyFmlWorld world;
        LegacyFMLLibrariesTask task(world.instance.get());
        // The warning is expected; the test also fails if it does not appear.
        QTest::ignoreMessage(QtWarningMsg, "Prematurely aborted LegacyFMLLibrariesTask");
        QVERIFY(task.abort());
        // Aborting a task that was not started succeeds but does not count as finishing it.
        QVERIFY(!task.isFinished());
    }
};

QTEST_GUILESS_MAIN(LegacyFmlTest)
#include "LegacyFmlTest.moc"
