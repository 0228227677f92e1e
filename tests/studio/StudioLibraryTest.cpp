/*
 * Drives the library tools by their numbers through runFeature() against throwaway instances, then
 * compares the dialogs shown and the files left on disk with what is expected. Fake prompts and
 * services are installed once for the whole run, and init() clears most of their state between
 * tests. A test first lays out its folders, points m_services at them, and creates a
 * DialogRecorder before it calls the tool. It checks studiofixtures::toolsAtRest() before it reads
 * what was recorded, because the tools may still be working when runFeature() returns.
 */
#include "studio/FeatureStudio.h"
#include "studio/StudioLibrary.h"

#include "StudioFixtures.h"
#include "game/controller/LaunchHistory.h"
#include "instances/InstanceFixtures.h"
#include "instances/InstanceList.h"
#include "support/MetaFixture.h"
#include "support/TestFiles.h"
#include "support/TestHttpServer.h"
#include "ui/WindowOpeners.h"
#include "support/InstalledStudioContext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Quorvale;
using studiofixtures::DialogRecorder;

namespace {

// With the default version the health report calls the components accepted. With "1.20.4" the
// health and repair tools answer "Minecraft must be exactly 1.21.11.", so the refusal tests pass
// that version in.
QByteArray pinnedComponents(const QString& game = QStringLiteral("1.21.11"))
{
    return game_fixtures::componentFile({ game_fixtures::component("net.minecraft", game),
                                          game_fixtures::component("net.fabricmc.fabric-loader", "0.16.14") });
}

}  // namespace

// The library tools: instance folders, portable export, storage usage,
// cache cleanup, repair, health report and launch history.
class StudioLibraryTest : public QObject {
    Q_OBJECT

    studiofixtures::FakePrompts m_prompts;
    // Tests store addresses of their own local objects in manager and list, so those two pointers
    // are valid only until the test returns.
    studiofixtures::RecordingServices m_services;
    // Both Scoped objects are declared after the fakes they point at. Members are destroyed in
    // reverse order, so the fakes are uninstalled before they go away.
    std::unique_ptr<Studio::StudioPrompts::Scoped> m_installedPrompts;
    std::unique_ptr<Studio::StudioServices::Scoped> m_installedServices;

private slots:
    // Qt Test calls this once before the first test, so one installation serves the whole class.
    void initTestCase()
    {
        m_installedPrompts = std::make_unique<Studio::StudioPrompts::Scoped>(&m_prompts);
        m_installedServices = std::make_unique<Studio::StudioServices::Scoped>(&m_services);
    }
    // Qt Test calls this before every test function and again before every data row. The data path
    // is not reset here, so a test whose tool depends on it has to set it.
    void init()
    {
        m_prompts.answers.clear();
        m_prompts.asked.clear();
        m_prompts.initialTexts.clear();
        // The previous test's network manager and instance list lived on its stack. Without this
        // reset the next tool would be handed dangling pointers.
        m_services.manager = nullptr;
        m_services.list = nullptr;
    }

    void storageLines()
    {
        // The temporary folder is declared before the fixture, so it is deleted only after the
        // instance that lives in it is gone.
        QTemporaryDir root;
        studiofixtures::Instance fixture(root.path());
        // The sizes are picked for the rounding to one decimal: 1572864 / 1048576 is exactly 1.5,
        // and the 100000 bytes below are about 0.095 MiB, shown as 0.1.
        QVERIFY(TestFiles::write(fixture.game + "/saves/World/region/r.0.0.mca", QByteArray(1572864, 'w')));
        QVERIFY(TestFiles::write(fixture.game + "/mods/a.jar", QByteArray(100000, 'm')));
        QVERIFY(TestFiles::write(fixture.game + "/config/.hidden", QByteArray(0, 'c')));
        DialogRecorder recorder;
        runFeature(installedStudioContext(), 26, nullptr, fixture.instance.get());
        QVERIFY(studiofixtures::toolsAtRest());
        QCOMPARE(recorder.titles(), QStringList{ "Quorvale / Storage usage" });
        // The order of the lines is fixed, and folders that were never created still get a line
        // with 0.0 MiB.
        QCOMPARE(recorder.shown[0].text, QString("saves: 1.5 MiB\nmods: 0.1 MiB\nconfig: 0.0 MiB\nresourcepacks: 0.0 MiB\n"
                                                 "shaderpacks: 0.0 MiB\nscreenshots: 0.0 MiB\nlogs: 0.0 MiB\nBackups: 0.0 MiB\n"));

        // Backups are counted under the instance root, not the game folder, which is why
        // storageText() takes both paths. One file of 1048576 bytes gives exactly 1.0 MiB.
        QVERIFY(TestFiles::write(fixture.instance->instanceRoot() + "/.quorvale/backups/1/snapshot.json", QByteArray(1048576, 's')));
        QVERIFY(Studio::storageText(fixture.game, fixture.instance->instanceRoot()).endsWith("Backups: 1.0 MiB\n"));
    }

    void cacheCleanup_data()
    {
        // "cache" picks the layout cacheCleanup() builds. "text" is compared with the last dialog,
        // and an empty one skips that comparison. "gone" says whether nothing may be left at
        // data/cache afterwards.
        QTest::addColumn<QString>("cache");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("gone");
        const QString stopped = "Quorvale / Cache cleanup stopped";
        const QStringList previewed{ "Quorvale / Preview cache cleanup", "Quorvale / Cache cleanup" };
        QTest::newRow("absent") << "absent" << QStringList{ "Quorvale / Cache cleanup" }
                                << "The launcher cache directory is empty or absent. Game files, mods and worlds are excluded from this tool."
                                << true;
        QTest::newRow("empty") << "empty" << previewed << "Cache removed." << true;
        QTest::newRow("files") << "files" << previewed << "Cache removed." << true;
        // When data/cache is itself a link the tool stops before the preview and leaves the link
        // in place, so "gone" is false.
        QTest::newRow("link to a folder elsewhere") << "link" << QStringList{ stopped } << "The cache path could not be verified." << false;
        QTest::newRow("link to the data folder") << "data" << QStringList{ stopped } << "The cache path could not be verified." << false;
        // Links deeper in the cache do not stop the cleanup. They are removed as entries, and what
        // they point at has to survive.
        QTest::newRow("link inside") << "link inside" << previewed << "Cache removed." << true;
        // A link higher up, in the path of the data folder, is accepted. Only the cache entry
        // itself must not be a link.
        QTest::newRow("data folder through a link") << "linked data" << previewed << "Cache removed." << true;
        QTest::newRow("preview cancelled") << "cancel" << QStringList{ "Quorvale / Preview cache cleanup" } << "" << false;
    }
    void cacheCleanup()
    {
        QFETCH(QString, cache);
        QFETCH(QStringList, titles);
        QFETCH(QString, text);
        QFETCH(bool, gone);
        QTemporaryDir root;
        studiofixtures::Instance fixture(root.path());
        const QString data = root.filePath("data");
        const QString elsewhere = root.filePath("elsewhere");
        // This file is the target of the links made below. A cleanup that followed one of them
        // would delete it, and the check at the end would notice.
        QVERIFY(TestFiles::write(elsewhere + "/keep.bin", "keep"));
        QVERIFY(QDir().mkpath(data));
        m_services.data = data;
        if (cache == "empty" || cache == "cancel")
            QVERIFY(QDir().mkpath(data + "/cache"));
        if (cache == "files" || cache == "linked data")
            QVERIFY(TestFiles::write(data + "/cache/a/b/file.bin", QByteArray(1572864, 'x')));
        if (cache == "link")
            QVERIFY(QFile::link(elsewhere, data + "/cache"));
        // Here the cache points back at its own parent, so following the link would wipe the whole
        // data folder.
        if (cache == "data")
            QVERIFY(QFile::link(data, data + "/cache"));
        if (cache == "link inside") {
            QVERIFY(QDir().mkpath(data + "/cache/sub"));
            QVERIFY(QFile::link(elsewhere, data + "/cache/sub/away"));
            QVERIFY(QFile::link(elsewhere + "/keep.bin", data + "/cache/file-link"));
        }
        // The files were already written through the real path above. The tool gets only the
        // linked path, while the checks at the end look at the real one.
        if (cache == "linked data") {
            QVERIFY(QFile::link(data, root.filePath("data-link")));
            m_services.data = root.filePath("data-link");
        }
        DialogRecorder recorder;
        if (cache == "cancel")
            recorder.rejectTitles << "Quorvale / Preview cache cleanup";
        runFeature(installedStudioContext(), 27, nullptr, fixture.instance.get());
        QVERIFY(studiofixtures::toolsAtRest());
        QCOMPARE(recorder.titles(), titles);
        if (!text.isEmpty())
            QCOMPARE(recorder.shown.last().text, text);
        if (titles.first() == "Quorvale / Preview cache cleanup") {
            // Two layouts hold the 1572864 byte file and read 1.5. The others hold nothing, or
            // links to a four byte file, and read 0.0. The path in the preview is the one the
            // services gave, so "linked data" shows the link's path.
            const QString size = cache == "files" || cache == "linked data" ? "1.5" : "0.0";
            QCOMPARE(recorder.shown.first().text, QString("Remove %1 MiB from:\n%2/cache\n\nThis cache can be rebuilt. Assets, "
                                                          "libraries, saves and mods are excluded.")
                                                      .arg(size, m_services.data));
        }
        // exists() follows links and is false for a dangling one, so isSymLink() is needed as well
        // to prove that no entry is left under that name.
        QCOMPARE(!QFileInfo(data + "/cache").exists() && !QFileInfo(data + "/cache").isSymLink(), gone);
        // Nothing outside the cache is touched.
        QCOMPARE(TestFiles::read(elsewhere + "/keep.bin"), QByteArray("keep"));
        QVERIFY(QFileInfo(data).isDir());
    }

    // A request still running on the program's network manager stops the cleanup.
    void cacheInUse()
    {
        QTemporaryDir root;
        studiofixtures::Instance fixture(root.path());
        QVERIFY(QDir().mkpath(root.filePath("data/cache")));
        m_services.data = root.filePath("data");
        TestHttpServer server;
        QVERIFY(server.listen());
        TestHttpServer::Response stalled;
        // The server holds this answer back, which keeps the request running for as long as the
        // tool needs to see it.
        stalled.stall = true;
        server.setResponse("/stalled", stalled);
        QNetworkAccessManager manager;
        // The tool learns of running requests through the manager the services hand out, so the
        // request has to be made on this same object.
        m_services.manager = &manager;
        QNetworkReply* reply = manager.get(QNetworkRequest(server.url("/stalled")));
        // Waits until the request has reached the server, so it is certainly under way when the
        // tool looks.
        QTRY_VERIFY(!server.requests().isEmpty());
        DialogRecorder recorder;
        runFeature(installedStudioContext(), 27, nullptr, fixture.instance.get());
        QVERIFY(studiofixtures::toolsAtRest());
        QCOMPARE(recorder.titles(), QStringList{ "Quorvale / Cache in use" });
        QCOMPARE(recorder.shown[0].text, QString("Wait for current network operations to finish before clearing the cache."));
        QVERIFY(QFileInfo(root.filePath("data/cache")).isDir());
        // Ends the request while the manager and the server, both on this stack, still exist.
        reply->abort();
        reply->deleteLater();
    }

    void instanceFolders_data()
    {
        // The answer is optional so that a cancelled prompt (no value) stays distinct from a
        // prompt confirmed with empty text.
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<QString>("group");
        QTest::newRow("trimmed") << std::optional<QString>("  Survival worlds  ") << "Survival worlds";
        // Trimming leaves nothing of three spaces, and an empty name does not clear the group: the
        // instance stays in "Old".
        QTest::newRow("spaces only") << std::optional<QString>("   ") << "Old";
        QTest::newRow("emptied") << std::optional<QString>("") << "Old";
        QTest::newRow("cancelled") << std::optional<QString>() << "Old";
    }
    void instanceFolders()
    {
        QFETCH(std::optional<QString>, answer);
        QFETCH(QString, group);
        QTemporaryDir root;
        // The list keeps using these settings, so they are declared first and outlive it.
        auto global = game_fixtures::makeGlobalSettings(root.filePath("global.cfg"));
        fixtures::makeInstance(root.filePath("instances"), "inst", "Inst");
        InstanceList list(global.get(), { root.filePath("instances") });
        // The group file and the factory are both set before loadList(), so that groups stay
        // inside the temporary folder and the instances are built as MinecraftInstance. Otherwise
        // the dynamic_cast below could yield null.
        list.setGroupFilePathForTests(root.filePath("instgroups.json"));
        list.setInstanceFactory([](SettingsObject* g, SettingsObjectPtr s, const QString& folder) -> std::unique_ptr<BaseInstance> {
            return std::make_unique<MinecraftInstance>(g, std::move(s), folder);
        });
        list.loadList();
        // Gives the prompt an initial text to show, and gives the unchanged rows a value to be
        // compared with.
        list.setInstanceGroup("inst", "Old");
        m_services.list = &list;
        auto* instance = dynamic_cast<MinecraftInstance*>(list.getInstanceById("inst"));
        QVERIFY(instance);
        m_prompts.answers = { answer };
        DialogRecorder recorder;
        runFeature(installedStudioContext(), 23, nullptr, instance);
        QVERIFY(studiofixtures::toolsAtRest());
        QCOMPARE(m_prompts.asked, QStringList{ "Instance folder" });
        QCOMPARE(m_prompts.initialTexts, QStringList{ "Old" });
        QCOMPARE(list.getInstanceGroup("inst"), group);
        QVERIFY(recorder.shown.isEmpty());
    }

    // The export dialog comes from the window openers, under the studio's title.
    void portableExport()
    {
        QTemporaryDir root;
        studiofixtures::Instance fixture(root.path());
        DialogRecorder recorder;
        // No window openers are installed yet, so the tool has nothing to open and ends without
        // showing a dialog.
        runFeature(installedStudioContext(), 25, nullptr, fixture.instance.get());
        QVERIFY(studiofixtures::toolsAtRest());
        QVERIFY(recorder.shown.isEmpty());

        WindowOpeners openers;
        QStringList asked;
        // The opener stands in for the real export window and notes which instance it was asked
        // for. It captures "asked" by reference, so the list must outlive the Scoped installation
        // below.
        openers.exportInstance = [&asked](BaseInstance* instance, QWidget* parent) {
            asked << instance->id();
            auto* dialog = new QDialog(parent);
            dialog->setWindowTitle("Export Instance");
            openGuardedDialog(dialog, dialog, [](int) {}, {});
        };
        WindowOpeners::Scoped installed(&openers);
        QWidget parent;
        runFeature(installedStudioContext(), 25, &parent, fixture.instance.get());
        QVERIFY(studiofixtures::toolsAtRest());
        QCOMPARE(asked, QStringList{ "inst" });
        // The opener named its dialog "Export Instance"; the title recorded here shows that the
        // tool replaced it.
        QCOMPARE(recorder.titles(), QStringList{ "Quorvale / Portable instance export" });
    }

    void launchHistory()
    {
        QTemporaryDir root;
        studiofixtures::Instance fixture(root.path());
        DialogRecorder recorder;
        runFeature(installedStudioContext(), 30, nullptr, fixture.instance.get());
        QVERIFY(studiofixtures::toolsAtRest());
        QCOMPARE(recorder.titles(), QStringList{ "Quorvale / Launch history" });
        QCOMPARE(recorder.shown[0].text,
                 QString("No new launches have been recorded. Future launches and failures are recorded locally."));

        LaunchHistory::recordLaunch(fixture.instance->instanceRoot(), "Requested");
        LaunchHistory::recordLaunch(fixture.instance->instanceRoot(), "Exited normally");
        // Written on a worker: the page reads them once they are there.
        QVERIFY(settleFeatureChanges());
        runFeature(installedStudioContext(), 30, nullptr, fixture.instance.get());
        QVERIFY(studiofixtures::toolsAtRest());
        // With records the report is a JSON array, oldest first, in place of the sentence shown
        // for an empty history. Index 1 is the second run's dialog, as the recorder still holds
        // the first.
        const QJsonArray shown = QJsonDocument::fromJson(recorder.shown[1].text.toUtf8()).array();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].toObject()["state"].toString(), QString("Requested"));
        QCOMPARE(shown[1].toObject()["state"].toString(), QString("Exited normally"));
    }

    void healthReportBeginsWithTheChecks()
    {
        QTemporaryDir root;
        studiofixtures::Instance fixture(root.path(), "inst", pinnedComponents());
        fixture.instance->settings()->set("OverrideJavaLocation", true);
        fixture.instance->settings()->set("JavaPath", "/opt/jdk-21/bin/java");
        // The expected path is read back from the settings, so the comparison uses the value in
        // the form the settings return it.
        const QString java = fixture.instance->settings()->get("JavaPath").toString();
        DialogRecorder recorder;
        runFeature(installedStudioContext(), 29, nullptr, fixture.instance.get());
        QVERIFY(studiofixtures::toolsAtRest());
        QCOMPARE(recorder.titles().last(), QString("Quorvale / Instance health"));
        const QStringList lines = recorder.shown.last().text.split('\n');
        QCOMPARE(lines[0], QString("Minecraft/Fabric component policy: accepted"));
        // Free space differs between machines, so only the form of the line is checked, and the
        // line itself is printed on a mismatch.
        QVERIFY2(QRegularExpression("^Free disk space: \\d+ MiB$").match(lines[1]).hasMatch(), qPrintable(lines[1]));
        QCOMPARE(lines[2], "Configured Java: " + java);

        // Another game version: the check's text comes first.
        TestFiles::write(fixture.instance->instanceRoot() + "/vrk-pack.json", pinnedComponents("1.20.4"));
        // The instance object is the same as before and only its file was rewritten, so the report
        // has to follow the file's present content.
        runFeature(installedStudioContext(), 29, nullptr, fixture.instance.get());
        QVERIFY(studiofixtures::toolsAtRest());
        QCOMPARE(recorder.shown.last().text.split('\n')[0], QString("Minecraft must be exactly 1.21.11."));
    }

    // Another game version stops the repair before anything is asked or fetched.
    void repairRefusesAnotherGameVersion()
    {
        MetaServiceFixture meta;
        QVERIFY(meta.ok());
        QTemporaryDir root;
        studiofixtures::Instance fixture(root.path(), "inst", pinnedComponents("1.20.4"));
        DialogRecorder recorder;
        runFeature(installedStudioContext(), 28, nullptr, fixture.instance.get());
        QVERIFY(studiofixtures::toolsAtRest());
        QCOMPARE(recorder.titles(), QStringList{ "Quorvale / Repair stopped" });
        QCOMPARE(recorder.shown[0].text, QString("Minecraft must be exactly 1.21.11."));
        // An untouched metadata server proves that the version check comes before any download.
        QVERIFY(meta.net.server.requests().isEmpty());
    }

    // The resolution runs to its end before any update task: when it fails,
    // the repair says so and nothing but metadata was asked for.
    void repairStopsOnAFailedResolution()
    {
        MetaServiceFixture meta;
        QVERIFY(meta.ok());
        QTemporaryDir root;
        studiofixtures::Instance fixture(root.path(), "inst", pinnedComponents());
        DialogRecorder recorder;
        runFeature(installedStudioContext(), 28, nullptr, fixture.instance.get());
        QVERIFY(studiofixtures::toolsAtRest());
        QCOMPARE(recorder.titles().first(), QString("Quorvale / Repair game dependencies"));
        QCOMPARE(recorder.titles().last(), QString("Quorvale / Metadata repair failed"));
        // The wording comes from whatever made the resolution fail, so only its presence is
        // checked.
        QVERIFY(!recorder.shown.last().text.isEmpty());
        // Metadata paths begin with /v1/, so a request for a library or game file would fail here
        // and print its path.
        for (const TestHttpServer::Request& request : meta.net.server.requests())
            QVERIFY2(request.path.startsWith("/v1/"), request.path.constData());
        QVERIFY(!fixture.instance->getPackProfile()->getCurrentTask());
    }

    void repairCancelled()
    {
        MetaServiceFixture meta;
        QVERIFY(meta.ok());
        QTemporaryDir root;
        studiofixtures::Instance fixture(root.path(), "inst", pinnedComponents());
        DialogRecorder recorder;
        // Must be set before the tool runs, because the confirmation is answered as it appears.
        // Rejecting it leaves that one dialog and no requests.
        recorder.rejectTitles << "Quorvale / Repair game dependencies";
        runFeature(installedStudioContext(), 28, nullptr, fixture.instance.get());
        QVERIFY(studiofixtures::toolsAtRest());
        QCOMPARE(recorder.titles(), QStringList{ "Quorvale / Repair game dependencies" });
        QVERIFY(meta.net.server.requests().isEmpty());
    }
};

// The test class is declared in this source file, so the generated moc code has to be included
// after it.
QTEST_MAIN(StudioLibraryTest)
#include "StudioLibraryTest.moc"
