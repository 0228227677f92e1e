/*
 * Runs InstanceImportTask over archives that the tests build, read from disk or fetched from a
 * local HTTP server, and checks the outcome, the staging folder and what is passed on. import() is
 * the common path: it prepares a staging folder, starts the task, waits for its end and copies the
 * outcome into a Run. Packs that need a creation task go through the registry in force;
 * FakeRegistry records the request and returns a FakeCreationTask that ends as told. Tests about
 * aborting or dropping a task start it themselves, as they must act while it runs.
 */
#include "InstanceFixtures.h"
#include "TestHttpServer.h"
#include "core/archives/ArchiveFixtures.h"

#include "instances/IconList.h"
#include "instances/InstanceImportTask.h"
#include "instances/InstanceList.h"
#include "instances/InstanceStaging.h"
#include "instances/ModpackCreationRegistry.h"
#include "instances/NullInstance.h"
#include "net/Environment.h"
#include "net/HttpMetaCache.h"
#include "support/TestStagingPolicy.h"
#include "core/WorkerPool.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTest>
#include <QTimer>

using namespace fixtures;
using Response = TestHttpServer::Response;

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace instanceimporttasktest {
// Lends the test's own metadata cache to the network code. It holds a plain pointer that init()
// renews for each test.
struct CacheEnvironment : Net::Environment {
    HttpMetaCache* cache = nullptr;
    HttpMetaCache* metacache() override { return cache; }
    // Without retries, a download that fails ends the task after one attempt.
    int networkRetryLimit() const override { return 0; }
};

// Stands in for a pack creation task: records what it was given and ends as told.
class FakeCreationTask : public InstanceTask {
    Q_OBJECT
public:
    enum class End { Succeed, Fail, Abort };
    // Set by the registry between construction and start, and read once in executeTask().
    End end = End::Succeed;
    bool overrideIt = false;
    QString overrideId;

protected:
    // Ends before it returns, so whoever starts this task must have its signals connected
    // beforehand.
    void executeTask() override
    {
        // Uses the staging path and the name, so both must have been passed on by the time the
        // task starts.
        writeFile(stagingPath() + "/instance.cfg", "name=" + name().toUtf8() + "\n");
        switch (end) {
            case End::Succeed:
                // Comes before the success signal, because a listener may read the override as
                // soon as that signal arrives.
                setOverride(overrideIt, overrideId);
                emitSucceeded();
                break;
            case End::Fail:
                emitFailed("pack broke");
                break;
            case End::Abort:
                emitAborted();
                break;
        }
    }
};

// Serves both kinds of pack through make() and keeps the arguments of the latest request. A second
// import with the same registry overwrites what the first one left.
struct FakeRegistry : ModpackCreationRegistry {
    QString kind;
    QStringList ids;  // pack, version, override
    bool trusted = false;
    FakeCreationTask::End end = FakeCreationTask::End::Succeed;
    bool overrideIt = false;
    QString overrideId;
    // Turns null when the task is deleted. The registry does not own it, so tests look at it while
    // the import task is still alive.
    QPointer<FakeCreationTask> made;

    InstanceTask* make(const QString& k, bool t, const QString& pack, const QString& version, const QString& over)
    {
        kind = k;
        trusted = t;
        ids = { pack, version, over };
        // Returned as a plain pointer with no parent; deleting it is left to the caller.
        auto* task = new FakeCreationTask;
        task->end = end;
        task->overrideIt = overrideIt;
        task->overrideId = overrideId;
        made = task;
        return task;
    }
    InstanceTask* makeFlameCreationTask(const QString&, SettingsObject*, QWidget*, bool t, const QString& pack,
                                        const QString& version, const QString& over) override
    {
        return make("flame", t, pack, version, over);
    }
    // The trust flag is the second argument here but the fourth in the CurseForge call. Passing
    // both through make() puts them into one order.
    InstanceTask* makeModrinthCreationTask(const QString&, bool t, SettingsObject*, QWidget*, const QString& pack,
                                           const QString& version, const QString& over) override
    {
        return make("modrinth", t, pack, version, over);
    }
};

// A picture of a single colour, so that comparing one pixel is enough to tell which file ended up
// in use.
QByteArray png(Qt::GlobalColor color)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(color);
    // QBuffer writes straight into this array, so it holds the finished PNG once save() returns.
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}
}  // namespace instanceimporttasktest

using namespace instanceimporttasktest;

class InstanceImportTaskTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<INISettingsObject> m_global;
    std::unique_ptr<TestServices> m_services;
    std::unique_ptr<IconList> m_icons;
    std::unique_ptr<HttpMetaCache> m_cache;
    CacheEnvironment m_net;
    std::unique_ptr<Net::Environment::Scoped> m_netScoped;
    TestHttpServer m_server;
    TestStagingPolicy m_policy;
    // Keeps m_policy in force for the whole class. Being declared after the policy, it is
    // destroyed before it.
    StagingPolicy::Scoped m_policyGuard{ &m_policy };

    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    // Entries are written in the order given, which matters for links and for a marker that has to
    // come last. The result is empty if writing fails. A second call with the default name
    // replaces the first archive, so a test that needs both must name one.
    QString archive(const QList<Fixture::Entry>& entries, const QString& name = QStringLiteral("pack.zip"))
    {
        const QString file = path(name);
        if (!Fixture::write(file, entries, "zip"))
            return {};
        return file;
    }

    // A copy of the outcome, so it can still be read after the task is destroyed, as happens in
    // importFile().
    struct Run {
        bool succeeded = false;
        bool aborted = false;
        QString reason;
        QString staging;
        QStringList warnings;
    };

    // Leaves pack name, icon and group to the caller, which has to set them beforehand. A task
    // still going when the time is up is reported as not successful.
    Run import(InstanceImportTask& task)
    {
        // Counts through the whole process, giving "staging-1", "staging-2" and so on, so two
        // imports in one test do not share a folder.
        static int counter = 0;
        Run run;
        run.staging = path("staging-" + QString::number(++counter));
        QDir().mkpath(run.staging);
        task.setStagingPath(run.staging);
        task.setParentSettings(m_global.get());
        // Both spies are attached before start(), since a task may end within that call.
        QSignalSpy finished(&task, &Task::finished);
        QSignalSpy aborted(&task, &Task::aborted);
        task.start();
        // wait() looks for a further signal. Without this check, a task that ended inside start()
        // would cost the full 20 seconds.
        if (finished.isEmpty())
            finished.wait(20000);
        run.succeeded = task.wasSuccessful();
        run.aborted = !aborted.isEmpty();
        run.reason = task.failReason();
        run.warnings = task.warnings();
        return run;
    }

    // Imports a local file as untrusted under the fixed name "Pack" and version "1.2", which tests
    // see again as "Pack 1.2".
    Run importFile(const QString& file, const QString& iconKey = QStringLiteral("default"),
                   QMap<QString, QString> packInfo = {})
    {
        InstanceImportTask task(QUrl::fromLocalFile(file), false, nullptr, packInfo);
        task.setPackName("Pack", "1.2");
        task.setIcon(iconKey);
        return import(task);
    }

private slots:
    void initTestCase()
    {
        // One server answers for all tests, so a test that checks for the absence of requests has
        // to clear the record first.
        QVERIFY(m_server.listen());
    }

    void init()
    {
        QVERIFY(m_dir.isValid());
        m_global = makeGlobalSettings(path("global.cfg"));
        // The icon folder lies in the temporary directory: tests can place pictures there, and
        // icons installed by an import go away with it.
        m_icons = std::make_unique<IconList>(QStringList(), path("icons"));
        m_services = std::make_unique<TestServices>();
        m_services->global = m_global.get();
        m_services->iconList = m_icons.get();
        InstanceServices::install(m_services.get());
        m_cache = std::make_unique<HttpMetaCache>(path("metacache"));
        // Downloads end up below "cache", in folders named after the host and the path, as
        // remoteImportTwice() checks.
        m_cache->addBase("general", path("cache"));
        m_net.cache = m_cache.get();
        m_netScoped = std::make_unique<Net::Environment::Scoped>(&m_net);
    }

    void cleanup()
    {
        // The scope goes before the cache, so the network code cannot be handed a pointer to a
        // cache that is gone. Likewise the services are uninstalled before the icons and settings
        // they point to.
        m_netScoped.reset();
        m_cache.reset();
        InstanceServices::install(nullptr);
        m_icons.reset();
        m_global.reset();
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    // An empty outcome means success; otherwise it is the exact reason. No creation registry is
    // installed, so a pack of a foreign kind ends with "This build cannot import" and the kind,
    // which shows what was recognized.
    void recognition_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("instance at the top") << QStringList{ "instance.cfg" } << "";
        QTest::newRow("instance in a folder") << QStringList{ "MyPack/instance.cfg" } << "";
        // Some archives put "./" before their entries; the instance must be found just the same.
        QTest::newRow("instance in ./folder") << QStringList{ "./MyPack/instance.cfg" } << "";
        // Both markers are present, and manifest.json decides.
        QTest::newRow("curseforge before modrinth") << QStringList{ "manifest.json", "modrinth.index.json" }
                                                    << "This build cannot import CurseForge packs.";
        QTest::newRow("modrinth") << QStringList{ "modrinth.index.json" } << "This build cannot import Modrinth packs.";
        QTest::newRow("technic") << QStringList{ "bin/modpack.jar" } << "This build cannot import Technic packs.";
        QTest::newRow("technic version") << QStringList{ "bin/version.json" } << "This build cannot import Technic packs.";
        // manifest.json is not taken from inside "overrides", whereas instance.cfg may lie in a
        // folder.
        QTest::newRow("manifest in overrides") << QStringList{ "overrides/manifest.json" }
                                               << "Archive does not contain a recognized modpack type.";
        QTest::newRow("capital M") << QStringList{ "Manifest.json" }
                                   << "Archive does not contain a recognized modpack type.";
        QTest::newRow("no marker") << QStringList{ "readme.txt" } << "Archive does not contain a recognized modpack type.";
    }

    void recognition()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, outcome);
        QList<Fixture::Entry> entries;
        // An instance needs a readable settings file, while for the other markers the name alone
        // decides, so "{}" will do.
        for (const QString& name : names)
            entries << Fixture::file(name, name == "instance.cfg" || name.endsWith("/instance.cfg") ? "name=X\n" : "{}");
        const Run run = importFile(archive(entries));
        QCOMPARE(run.succeeded, outcome.isEmpty());
        QCOMPARE(run.reason, outcome);
        // The rows for this kind end in failure, yet the folder is there, so it is made before the
        // missing creation task stops the import.
        if (names.first().startsWith("bin/"))
            QVERIFY(QFileInfo(run.staging + "/minecraft").isDir());
    }

    // The name ends in ".zip" but the content is plain text, so the failure must come from opening
    // the file, not from its suffix.
    void notAnArchive()
    {
        writeFile(path("broken.zip"), "this is no archive");
        const Run run = importFile(path("broken.zip"));
        QCOMPARE(run.reason, QStringLiteral("Unable to open supplied modpack zip file."));
    }

    // Both spellings must lead to the same tree in the staging folder.
    void onlyTheInstanceFolderIsExtracted_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::newRow("folder") << "MyPack/";
        QTest::newRow("dot folder") << "./MyPack/";
    }

    void onlyTheInstanceFolderIsExtracted()
    {
        QFETCH(QString, prefix);
        // The folder that holds instance.cfg becomes the root: "MyPack/minecraft/options.txt"
        // lands as "minecraft/options.txt", and "Other/stray.txt" is left out.
        const Run run = importFile(archive({ Fixture::file(prefix + "instance.cfg", "name=Archived\n"),
                                             Fixture::file(prefix + "minecraft/options.txt", "opts"),
                                             Fixture::file("Other/stray.txt", "stray") }));
        QVERIFY2(run.succeeded, qPrintable(run.reason));
        QCOMPARE(TestFiles::tree(run.staging), (QStringList{ "instance.cfg", "minecraft/", "minecraft/options.txt" }));
    }

    void technicGoesIntoMinecraft()
    {
        struct TechnicRegistry : ModpackCreationRegistry {
            QString staging;
            Task::Ptr makeTechnicTask(SettingsObject*, const QString&, const QString&, const QString& path,
                                      const QString&, bool) override
            {
                staging = path;
                // Succeeds without touching a file, so the tree compared below is what the import
                // itself laid out.
                struct Done : Task {
                    void executeTask() override { emitSucceeded(); }
                };
                return Task::Ptr(new Done);
            }
        } registry;
        ModpackCreationRegistry::Scoped scoped(&registry);
        const Run run = importFile(archive({ Fixture::file("bin/modpack.jar", "jar"), Fixture::file("mods/a.jar", "a") }));
        QVERIFY2(run.succeeded, qPrintable(run.reason));
        // The creation task is given the staging root, not the "minecraft" folder inside it.
        QCOMPARE(registry.staging, run.staging);
        // The whole archive moves one level down: "mods/a.jar" becomes "minecraft/mods/a.jar".
        QCOMPARE(TestFiles::tree(run.staging),
                 (QStringList{ "minecraft/", "minecraft/bin/", "minecraft/bin/modpack.jar", "minecraft/mods/",
                               "minecraft/mods/a.jar" }));
    }

    void instanceArchive()
    {
        writeFile(path("icons/flame.png"), png(Qt::red));
        // Called directly so that the list reads the folder now, instead of waiting for a change
        // notice from the file system.
        m_icons->directoryChanged(path("icons"));
        QVERIFY(m_icons->iconFileExists("flame"));
        // Mixes what an import must not take over (identity, play time, switches that put own
        // commands or Java settings in force) with plain values that may stay. One switch is
        // already false, and the warning must leave that one out: four are listed, three are
        // named.
        const QByteArray config = "name=Archived\niconKey=flame\ntotalTimePlayed=900\nlastTimePlayed=30\n"
                                  "uuid=0123456789abcdef0123456789abcdef\nOverrideCommands=true\n"
                                  "PreLaunchCommand=rm -rf ~\nOverrideJavaLocation=true\nJavaPath=/tmp/evil\n"
                                  "OverrideJavaArgs=false\nOverrideEnv=true\nNotes=kept\n";
        const Run run = importFile(archive({ Fixture::file("instance.cfg", config),
                                             Fixture::file("flame.png", png(Qt::blue)) }));
        QVERIFY2(run.succeeded, qPrintable(run.reason));

        auto settings = std::make_shared<INISettingsObject>(run.staging + "/instance.cfg");
        NullInstance imported(m_global.get(), settings, run.staging);
        // The name given to the task wins over "Archived" from the file.
        QCOMPARE(imported.name(), QStringLiteral("Pack 1.2"));
        // A new identity is given, so importing one archive twice does not yield two instances
        // that pass for the same one.
        QVERIFY(imported.uuid() != QStringLiteral("0123456789abcdef0123456789abcdef"));
        QCOMPARE(imported.totalTimePlayed(), 0);
        QCOMPARE(imported.iconKey(), QStringLiteral("flame"));
        QVERIFY(imported.shortcuts().isEmpty());
        for (const char* gate : { "OverrideCommands", "OverrideJavaLocation", "OverrideJavaArgs", "OverrideEnv" }) {
            // The instance above may have registered some of these already, so a setting is
            // registered just where it is missing. The default is false, so a key that was removed
            // from the file reads as off too.
            if (!settings->contains(gate))
                settings->registerSetting(gate, false);
            QCOMPARE(settings->get(gate).toBool(), false);
        }
        settings->registerSetting("JavaPath", QString());
        // The stored path survives; what the import turns off is the switch that puts it in force.
        QCOMPARE(settings->get("JavaPath").toString(), QStringLiteral("/tmp/evil"));
        QCOMPARE(run.warnings.size(), 1);
        // Named as the instance's settings name them, not by their keys.
        QVERIFY2(run.warnings.first().endsWith(": Custom Commands, Java Installation, Environment Variables"),
                 qPrintable(run.warnings.first()));
        QVERIFY(!run.warnings.first().contains("Override"));

        // The archive's picture replaced the icon file of that key.
        m_icons->directoryChanged(path("icons"));
        const QImage installed(m_icons->icon("flame")->getFilePath());
        QCOMPARE(installed.pixelColor(0, 0), QColor(Qt::blue));
    }

    void remoteImportTwice()
    {
        const QByteArray zip = Fixture::readAll(archive({ Fixture::file("instance.cfg", "name=Remote\n") }));
        m_server.setResponse("/files/pack.zip", Response::ok(zip, "application/zip"));
        QString cacheFile;
        // The second round finds the archive already in the cache. The server still counts two
        // requests, so the import asks it again rather than relying on the stored file alone.
        for (int i = 0; i < 2; ++i) {
            InstanceImportTask task(m_server.url("/files/pack.zip"), false);
            task.setPackName("Remote", QString());
            task.setIcon("default");
            const Run run = import(task);
            QVERIFY2(run.succeeded, qPrintable(run.reason));
            QVERIFY(QFileInfo(run.staging + "/instance.cfg").isFile());
        }
        QCOMPARE(m_server.requestCount("/files/pack.zip"), 2);
        QVERIFY(QFileInfo(path("cache/127.0.0.1/files/pack.zip")).isFile());
    }

    void downloadFailure()
    {
        m_server.setResponse("/missing.zip", Response::withStatus(404));
        InstanceImportTask task(m_server.url("/missing.zip"), false);
        const Run run = import(task);
        QVERIFY(!run.succeeded);
        // The wording is left open; what counts is that a failed download does not end without a
        // reason.
        QVERIFY(!run.reason.isEmpty());
    }

    // A pack of many entries whose marker comes last.
    QString largePack()
    {
        // Although it stands among the slots, QtTest does not run this as a test, because it runs
        // only slots that return void. With the marker last, 2000 entries have to be read before
        // the kind of pack is known, which gives the tests time to act in between.
        QList<Fixture::Entry> entries;
        for (int i = 0; i < 2000; ++i)
            entries << Fixture::file(QStringLiteral("Pack/minecraft/config/c%1.txt").arg(i), "x");
        entries << Fixture::file("Pack/instance.cfg", "name=X\n");
        return archive(entries, "large.zip");
    }

    void entriesAreReadOffTheTaskThread()
    {
        const QString pack = largePack();
        QVERIFY(!pack.isEmpty());
        InstanceImportTask task(QUrl::fromLocalFile(pack), false);
        task.setPackName("Pack", "1.2");
        task.setStagingPath(path("large-staging"));
        QDir().mkpath(path("large-staging"));
        task.setParentSettings(m_global.get());
        QSignalSpy finished(&task, &Task::finished);
        bool queuedRan = false;
        // Queued before start() and due at the next turn of the event loop, so it would fire if
        // start() ran a loop of its own to wait for the worker.
        QTimer::singleShot(0, this, [&queuedRan] { queuedRan = true; });
        task.start();
        // Nothing turned the event loop inside start().
        QVERIFY(!queuedRan);
        // The task is still running, so its finished signal is yet to come and the wait below
        // cannot miss it.
        QVERIFY(task.isRunning());
        QVERIFY(finished.wait(20000));
        QVERIFY2(task.wasSuccessful(), qPrintable(task.failReason()));
        QCOMPARE(task.packKind(), InstanceImportTask::PackKind::InstanceArchive);
        // All entries arrive, and the leading "Pack/" is gone from their paths.
        QCOMPARE(QDir(path("large-staging/minecraft/config")).entryList(QDir::Files).size(), 2000);
    }

    void abortWhileReadingEntries()
    {
        const QString pack = largePack();
        InstanceImportTask task(QUrl::fromLocalFile(pack), false);
        task.setStagingPath(path("aborted-staging"));
        task.setParentSettings(m_global.get());
        QSignalSpy aborted(&task, &Task::aborted);
        task.start();
        // The event loop has not turned since start(), so even if the worker is already done, its
        // result has not been taken in. That is why the kind is still None at the end.
        QVERIFY(task.abort());
        QVERIFY(aborted.wait(10000));
        QVERIFY(!task.wasSuccessful());
        QCOMPARE(task.packKind(), InstanceImportTask::PackKind::None);
    }

    // A window closed while the entries are read drops its task.
    void destroyedWhileReadingEntries()
    {
        const QString pack = largePack();
        auto task = std::make_unique<InstanceImportTask>(QUrl::fromLocalFile(pack), false);
        task->setStagingPath(path("dropped-staging"));
        task->setParentSettings(m_global.get());
        task->start();
        QVERIFY(task->isRunning());
        // Destroyed without abort(), with the worker still reading, so the destructor has to cut
        // the tie between the two.
        task.reset();
        // The worker ends without reaching the task.
        QTRY_COMPARE(workerPool()->activeThreadCount(), 0);
    }

    // A window closed while the pack is extracted drops its task.
    void destroyedWhileExtracting()
    {
        const QString pack = largePack();
        const QString staging = path("extract-dropped");
        QDir().mkpath(staging);
        auto task = std::make_unique<InstanceImportTask>(QUrl::fromLocalFile(pack), false);
        task->setStagingPath(staging);
        task->setParentSettings(m_global.get());
        QSignalSpy steps(task.get(), &Task::stepProgress);
        task->start();
        // The first step progress is taken as the sign that extraction has begun; dropping the
        // task earlier would repeat the test above. The macro turns the event loop while it waits.
        QTRY_VERIFY(!steps.isEmpty());
        task.reset();
        // The extraction stops and removes what it wrote; nothing reaches the task.
        QTRY_VERIFY_WITH_TIMEOUT(workerPool()->activeThreadCount() == 0
                                     && TestFiles::tree(staging).filter(QRegularExpression("\\.txt$")).isEmpty(),
                                 10000);
        // Objects marked with deleteLater() are deleted here, so a late access to the dropped task
        // would show within this test and not in a later one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void downloadAbort()
    {
        Response stalled;
        // The server takes the request but leaves the answer open, so the download cannot finish
        // before the abort.
        stalled.stall = true;
        m_server.setResponse("/stalled.zip", stalled);
        InstanceImportTask task(m_server.url("/stalled.zip"), false);
        task.setStagingPath(path("stalled-staging"));
        task.setParentSettings(m_global.get());
        QSignalSpy aborted(&task, &Task::aborted);
        QSignalSpy requested(&m_server, &TestHttpServer::requestReceived);
        task.start();
        // Waits until the request has reached the server, so that abort() meets a running download
        // and not one still to be sent.
        QVERIFY(requested.wait(5000));
        QVERIFY(task.abort());
        // Holds whether the signal came inside abort() or comes later; wait() on the spy would
        // miss the first case.
        QTRY_COMPARE(aborted.size(), 1);
    }

    void hostileAddress()
    {
        // "%2e%2e" decodes to "..". Starting from the host's folder, the first step up reaches the
        // cache folder, the second the folder that holds it and the third lies above that, so the
        // target would be outside the cache.
        InstanceImportTask task(QUrl(m_server.url("/%2e%2e/%2e%2e/%2e%2e/escaped.zip").toString()), false);
        m_server.clearRequests();
        const Run run = import(task);
        QVERIFY(!run.succeeded);
        QVERIFY(run.reason.startsWith("The modpack address leads outside the download cache"));
        // The address is refused before anything is sent, not after the download.
        QVERIFY(m_server.requests().isEmpty());
    }

    // The pack's address may carry a password: what the task shows (its
    // status, its failure, which the log also gets) never holds it.
    void passwordInThePackAddressIsNeverShown_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reason");
        // The reason is empty because its wording is left open here: startsWith() holds for an
        // empty text.
        QTest::newRow("failed download") << "/missing.zip" << "";
        QTest::newRow("address leaving the cache") << "/%2e%2e/%2e%2e/%2e%2e/escaped.zip"
                                                   << "The modpack address leads outside the download cache";
    }

    void passwordInThePackAddressIsNeverShown()
    {
        // This local hides the member function path() for the rest of the test.
        QFETCH(QString, path);
        QFETCH(QString, reason);
        m_server.setResponse("/missing.zip", Response::withStatus(404));
        // The server's address already ends in "/", so mid(1) drops the leading one from the row's
        // path.
        QUrl address(m_server.url("/").toString() + path.mid(1));
        address.setUserInfo("carol:S3cretPw");
        InstanceImportTask task(address, false);
        QStringList shown;
        // Collects the status texts as they appear during the run; the failure reason is added
        // once the task is done.
        connect(&task, &Task::status, &task, [&shown](const QString& text) { shown << text; });
        const Run run = import(task);
        QVERIFY(!run.succeeded);
        QVERIFY2(run.reason.startsWith(reason), qPrintable(run.reason));
        shown << run.reason;
        // The user name must turn up, which proves that the address was shown at all. Otherwise
        // the check for the password would pass on texts without any address.
        QVERIFY(!shown.filter("carol").isEmpty());
        QCOMPARE(shown.filter("S3cretPw"), QStringList());
    }

    void hostileArchives_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("parent entry") << "parent";
        QTest::newRow("absolute entry") << "absolute";
        QTest::newRow("written through an outward link") << "link";
        QTest::newRow("hard link to an outside file") << "hardlink";
    }

    // Whether such an archive is refused or imported without the entry is left open. The test
    // looks at the file outside the staging folder, which must stay as it was.
    void hostileArchives()
    {
        QFETCH(QString, kind);
        const QString outside = path("outside");
        writeFile(outside + "/canary", "untouched");
        // The settings file makes each archive a recognized pack, so the import goes on to
        // extraction and does not stop at an unknown kind.
        QList<Fixture::Entry> entries = { Fixture::file("instance.cfg", "name=X\n") };
        // In the "link" row the order counts: the link has to be there before the entry that is
        // written through it.
        if (kind == "parent")
            entries << Fixture::file("../../outside/canary", "overwritten");
        else if (kind == "absolute")
            entries << Fixture::file(outside + "/canary", "overwritten");
        else if (kind == "link")
            entries << Fixture::symlink("out", outside) << Fixture::file("out/canary", "overwritten");
        else if (kind == "hardlink")
            entries << Fixture::hardlink("stolen", outside + "/canary");
        const Run run = importFile(archive(entries));
        QCOMPARE(TestFiles::read(outside + "/canary"), QByteArray("untouched"));
        // Also catches a new file placed beside the existing one, which the content check would
        // not notice.
        QCOMPARE(TestFiles::tree(outside), QStringList{ "canary" });
        // For the hard link, reading matters as well as writing: if the import succeeds, "stolen"
        // must be missing or must not hold the outside file's content.
        if (run.succeeded)
            QVERIFY(!QFileInfo(run.staging + "/stolen").exists() || TestFiles::read(run.staging + "/stolen") != "untouched");
    }

    // "info" lists keys and values in turn, and "ids" expects pack, version and overridden
    // instance in that order. An id that is not known is passed on as an empty text.
    void handOverIds_data()
    {
        QTest::addColumn<QString>("marker");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QStringList>("info");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("curseforge page") << "manifest.json" << "" << QStringList{ "pack_id", "42", "pack_version_id", "7" }
                                         << "flame" << QStringList{ "42", "7", "" };
        QTest::newRow("curseforge update") << "manifest.json" << ""
                                           << QStringList{ "pack_id", "42", "original_instance_id", "old" } << "flame"
                                           << QStringList{ "42", "", "old" };
        // Nothing is given in "info", so the pack id is taken from the address: the part after
        // "/data/" is "AbCd1234". The version stays empty even though the address has a "versions"
        // part.
        QTest::newRow("modrinth address") << "modrinth.index.json" << "/data/AbCd1234/versions/x/pack.mrpack"
                                          << QStringList{} << "modrinth" << QStringList{ "AbCd1234", "", "" };
        QTest::newRow("modrinth file") << "modrinth.index.json" << "" << QStringList{} << "modrinth"
                                       << QStringList{ "", "", "" };
        QTest::newRow("modrinth page") << "modrinth.index.json" << "" << QStringList{ "pack_id", "P", "pack_version_id", "V" }
                                       << "modrinth" << QStringList{ "P", "V", "" };
    }

    void handOverIds()
    {
        QFETCH(QString, marker);
        QFETCH(QString, url);
        QFETCH(QStringList, info);
        QFETCH(QString, kind);
        QFETCH(QStringList, ids);
        FakeRegistry registry;
        ModpackCreationRegistry::Scoped scoped(&registry);
        QMap<QString, QString> packInfo;
        // Takes two entries per step, so "pack_id", "42", "pack_version_id", "7" gives two pairs.
        // A last key without a value would be left out.
        for (int i = 0; i + 1 < info.size(); i += 2)
            packInfo.insert(info[i], info[i + 1]);
        const QString file = archive({ Fixture::file(marker, "{}") });
        QUrl address = QUrl::fromLocalFile(file);
        // Rows with an address get the same archive from the server, under that path; the others
        // import it from disk.
        if (!url.isEmpty()) {
            m_server.setResponse(url.toUtf8(), Response::ok(Fixture::readAll(file)));
            address = m_server.url(url);
        }
        // Marked as trusted here, and the registry must receive the same flag, as the last check
        // confirms.
        InstanceImportTask task(address, true, nullptr, packInfo);
        task.setPackName("Pack", "1.2");
        task.setIcon("default");
        task.setGroup("Group");
        const Run run = import(task);
        QVERIFY2(run.succeeded, qPrintable(run.reason));
        QCOMPARE(registry.kind, kind);
        QCOMPARE(registry.ids, ids);
        QVERIFY(registry.trusted);
    }

    void handOverNameIconAndGroup()
    {
        FakeRegistry registry;
        ModpackCreationRegistry::Scoped scoped(&registry);
        // The lambda limits the life of the first task, which is gone before the second import
        // starts, while its Run is returned as a copy.
        const Run withIcon = [&] {
            InstanceImportTask task(QUrl::fromLocalFile(archive({ Fixture::file("manifest.json", "{}"),
                                                                  Fixture::file("icon.png", png(Qt::green)) })),
                                    false);
            task.setPackName("Pack/Two", "1.2");
            task.setIcon("default");
            task.setGroup("Group");
            task.setConfirmUpdate(false);
            Run run = import(task);
            // QCOMPARE and QVERIFY leave the enclosing function with a bare return, which would
            // not compile in a lambda that returns a Run. The checks therefore sit in a lambda of
            // their own, and they run while the creation task still exists.
            [&] {
                // The key is built from the kind, the name and the version. "Pack/Two" with "1.2"
                // becomes "Flame_Pack-Two 1.2_Icon", the slash being replaced because the key also
                // serves as a file name.
                QCOMPARE(task.icon(), QStringLiteral("Flame_Pack-Two 1.2_Icon"));
                QVERIFY(registry.made);
                QCOMPARE(registry.made->icon(), QStringLiteral("Flame_Pack-Two 1.2_Icon"));
                QCOMPARE(registry.made->group(), QStringLiteral("Group"));
                // The name itself is passed on with its slash; the replacement concerns the icon
                // key alone.
                QCOMPARE(registry.made->customNameForTests(), QStringLiteral("Pack/Two"));
                QCOMPARE(registry.made->packVersion(), QStringLiteral("1.2"));
                QVERIFY(!registry.made->shouldConfirmUpdate());
            }();
            return run;
        }();
        QVERIFY(withIcon.succeeded);
        m_icons->directoryChanged(path("icons"));
        QVERIFY(m_icons->iconFileExists("Flame_Pack-Two 1.2_Icon"));

        // This archive holds no picture, so the icon chosen by the user must be left alone.
        InstanceImportTask plain(QUrl::fromLocalFile(archive({ Fixture::file("manifest.json", "{}") }, "plain.zip")),
                                 false);
        plain.setPackName("Pack", "1.2");
        plain.setIcon("default");
        QVERIFY(import(plain).succeeded);
        // `made` now refers to the task of the second import, which lives as long as `plain` does.
        QCOMPARE(registry.made->icon(), QStringLiteral("default"));
    }

    // The way of ending travels as an int and is turned back into End by the test. Replacing an
    // instance is tried with success alone, since the fake sets the override in that case only.
    void handOverOutcome_data()
    {
        QTest::addColumn<int>("end");
        QTest::addColumn<bool>("overrideIt");
        QTest::newRow("succeeds and replaces") << int(FakeCreationTask::End::Succeed) << true;
        QTest::newRow("succeeds as new") << int(FakeCreationTask::End::Succeed) << false;
        QTest::newRow("fails") << int(FakeCreationTask::End::Fail) << false;
        QTest::newRow("aborted") << int(FakeCreationTask::End::Abort) << false;
    }

    void handOverOutcome()
    {
        QFETCH(int, end);
        QFETCH(bool, overrideIt);
        FakeRegistry registry;
        registry.end = FakeCreationTask::End(end);
        registry.overrideIt = overrideIt;
        registry.overrideId = overrideIt ? QStringLiteral("existing") : QString();
        ModpackCreationRegistry::Scoped scoped(&registry);
        InstanceImportTask task(QUrl::fromLocalFile(archive({ Fixture::file("modrinth.index.json", "{}") })), false);
        const Run run = import(task);
        // An abort must be reported as such, neither as success nor as a failure with a reason of
        // its own.
        QCOMPARE(run.succeeded, registry.end == FakeCreationTask::End::Succeed);
        QCOMPARE(run.aborted, registry.end == FakeCreationTask::End::Abort);
        if (registry.end == FakeCreationTask::End::Fail)
            QCOMPARE(run.reason, QStringLiteral("pack broke"));
        // The import task takes over the answer of the creation task, id included. After a failure
        // or an abort it has to say that nothing is replaced.
        QCOMPARE(task.shouldOverride(), overrideIt);
        QCOMPARE(task.overriddenInstanceId(), registry.overrideId);
    }

    // Here the list's own wrapper runs the import and provides the staging folder, so the result
    // is judged by what ends up in the instance root.
    void importThroughTheInstanceList()
    {
        QDir().mkpath(path("instances"));
        InstanceList list(m_global.get(), { path("instances") });
        list.setGroupFilePathForTests(path("instgroups.json"));
        list.loadList();
        auto* task = new InstanceImportTask(
            QUrl::fromLocalFile(archive({ Fixture::file("instance.cfg", "name=Old\nuuid=0123456789abcdef0123456789abcdef\n") })),
            false);
        task->setPackName("Imported", QString());
        task->setIcon("default");
        // The test owns the wrapping task and keeps no ownership of the import task, which is
        // handed over as a plain pointer.
        std::unique_ptr<Task> staging(list.wrapInstanceTask(task));
        QSignalSpy finished(staging.get(), &Task::finished);
        staging->start();
        // The wrapper may be done before start() returns, and a wait would then run into its time
        // limit.
        if (finished.isEmpty())
            QVERIFY(finished.wait(20000));
        QVERIFY2(staging->wasSuccessful(), qPrintable(staging->failReason()));
        // Loaded again so that the count and the names come from the folders on disk.
        list.loadList();
        QCOMPARE(list.count(), 1);
        QCOMPARE(list.at(0)->name(), QStringLiteral("Imported"));
        QVERIFY(list.at(0)->uuid() != QStringLiteral("0123456789abcdef0123456789abcdef"));
        QVERIFY(list.at(0)->shortcuts().isEmpty());
    }
};

QTEST_MAIN(InstanceImportTaskTest)
#include "InstanceImportTaskTest.moc"
