/*
 * Runs ResourceDownloadTask against a loopback HTTP server and a fresh game instance, then checks
 * the outcome text, the files on disk, the metadata index, the requests sent and the download
 * list. init() builds the whole setting for each row and cleanup() takes it down in a fixed order.
 * A test makes a file version with version(), which also publishes its bytes through serve(),
 * spoils at most what it wants to see refused, and hands it to run(), which returns "succeeded" or
 * the failure reason. The handler answers from the shared table of served bytes, so a test can add
 * files at any time before the request.
 */
#include "game/PinnedGameFixtures.h"
#include "game/ResourceDownloadTask.h"
#include "support/FeatureChanges.h"

#include "buildconfig/BuildConfigOverride.h"
#include "content/ModFolderModel.h"
#include "content/ResourcePackFolderModel.h"
#include "core/Hashing.h"
#include "instances/FeatureStore.h"
#include "platforms/DownloadList.h"
#include "platforms/Packwiz.h"
#include "support/TestHttpServer.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <optional>

#include <algorithm>

using namespace game_fixtures;
using Response = TestHttpServer::Response;

namespace {

// The digest as lower-case hex text, the form the tests put into IndexedVersion::hash.
QString hexOf(const QByteArray& data, QCryptographicHash::Algorithm algorithm)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, algorithm).toHex());
}

}  // namespace

class ResourceDownloadTaskTest : public QObject {
    Q_OBJECT

private:
    // Owns the instance whose folder models go to the tasks as raw pointers, so it has to outlive
    // each task that uses them.
    std::unique_ptr<GameInstanceFixture> m_game;
    std::unique_ptr<TestHttpServer> m_files;
    // Optional, so that cleanup() can end the override between two tests; a plain member would
    // last until the test object itself is destroyed.
    std::optional<BuildConfigOverride> m_config;
    // Request path to body, with the folder in the key, as in "/files/a.jar". A path that is not
    // here is answered with 404.
    QHash<QString, QByteArray> m_served;
    std::unique_ptr<Quorvale::DownloadList> m_downloads;
    // Was given a raw pointer to m_downloads, so it is made after that list and reset before it.
    std::unique_ptr<Quorvale::DownloadList::Scoped> m_installedDownloads;

    // QVERIFY in a helper leaves only the helper: when the list cannot be read the test is marked
    // failed, but its remaining lines still run.
    void pin(const QString& gameVersion, bool fabric) { QVERIFY(m_game->readList(pinnedComponents(gameVersion, fabric))); }

    // Serving a second body under the same name replaces the first, since the table holds one
    // entry for each path.
    QString serve(const QString& name, const QByteArray& bytes)
    {
        m_served.insert("/files/" + name, bytes);
        return m_files->url("/files/" + name).toString();
    }

    // The slug is the lower-cased id: "PRJ" gives "prj", which is the name replacing() looks for
    // in the index, both as the record's key and in "prj.pw.toml".
    ModPlatform::IndexedPack::Ptr pack(const QString& projectId = "PRJ")
    {
        auto pack = std::make_shared<ModPlatform::IndexedPack>();
        pack->projectId = projectId;
        pack->name = "Project " + projectId;
        pack->slug = projectId.toLower();
        return pack;
    }

    // A version that passes as it stands: marked for 1.21.11 and Fabric, with the sha512 of
    // exactly the bytes being served. Tests change single fields afterwards, so a refusal can be
    // put down to the changed field. The project id stays "PRJ" whatever pack it is combined with.
    ModPlatform::IndexedVersion version(const QString& fileName, const QByteArray& bytes, const QString& fileId = "V1")
    {
        ModPlatform::IndexedVersion v;
        v.projectId = "PRJ";
        v.fileId = fileId;
        v.fileName = fileName;
        v.downloadUrl = serve(fileName, bytes);
        v.gameVersions = { "1.21.11" };
        v.loaders = ModPlatform::Fabric;
        v.hashType = "sha512";
        v.hash = hexOf(bytes, QCryptographicHash::Sha512);
        return v;
    }

    // Runs a download to its end; "succeeded" or the failure reason.
    QString run(ModPlatform::IndexedPack::Ptr p, ModPlatform::IndexedVersion v, ResourceFolderModel* model, bool indexed = true,
                const QString& reason = "standalone", const QString& dependentOn = {})
    {
        ResourceDownloadTask task(p, v, model, indexed, reason, dependentOn);
        // Stays empty when the task neither succeeds nor fails in time, so a timeout shows up as a
        // mismatch with the expected text.
        QString outcome;
        connect(&task, &Task::succeeded, this, [&outcome] { outcome = "succeeded"; });
        connect(&task, &Task::failed, this, [&outcome](const QString& why) { outcome = why; });
        // Connected before start(), because a refused task can finish inside that call. Waiting
        // for a signal that has already gone by would cost the full ten seconds.
        QSignalSpy finished(&task, &Task::finished);
        task.start();
        if (finished.isEmpty())
            finished.wait(10000);
        return outcome;
    }

    // Lets the model see the folder as it is now, until it lists the file.
    void rescan(ResourceFolderModel* model, const QString& fileName)
    {
        auto listed = [model, fileName] {
            const auto items = model->allResources();
            return std::any_of(items.cbegin(), items.cend(), [&](Resource* item) { return item->fileinfo().fileName() == fileName; });
        };
        // The list is polled while events are processed, so it need not be ready when update()
        // returns.
        model->update();
        QTRY_VERIFY_WITH_TIMEOUT(listed(), 10000);
    }

    QString modsFile(const QString& name) const { return QDir(m_game->instance->modsRoot()).filePath(name); }

private slots:
    void init()
    {
        m_game = std::make_unique<GameInstanceFixture>();
        QVERIFY(m_game->ok());
        m_files = std::make_unique<TestHttpServer>();
        QVERIFY(m_files->listen(QStringLiteral("127.0.0.3")));
        m_served.clear();
        // Looks the path up when the request arrives, not when the handler is set, so files served
        // later in a test are found.
        m_files->setHandler([this](const TestHttpServer::Request& request) {
            const QByteArray path = request.path;
            return m_served.contains(QString::fromUtf8(path)) ? Response::ok(m_served.value(QString::fromUtf8(path)))
                                                              : Response::withStatus(404);
        });
        m_config.emplace();
        // The address the file server listens on, so download links and the configured CDN host
        // agree. downloadMetaHeader() expects its header on requests to this host.
        m_config->setAddress("MODRINTH_CDN_HOST", QStringLiteral("127.0.0.3"));
        m_downloads = std::make_unique<Quorvale::DownloadList>();
        // In place before any task runs: the tests count entries from zero, and a list shared
        // between tests would break those counts.
        m_installedDownloads = std::make_unique<Quorvale::DownloadList::Scoped>(m_downloads.get());
        // The accepted combination is the starting point; pinned() replaces it with the row's own.
        pin("1.21.11", true);
    }

    void cleanup()
    {
        m_config.reset();
        m_files.reset();
        m_game.reset();
        // Goes before the list it points to.
        m_installedDownloads.reset();
        m_downloads.reset();
    }

    void pinned_data()
    {
        QTest::addColumn<QString>("gameVersion");
        QTest::addColumn<bool>("fabric");
        QTest::addColumn<QString>("outcome");
        // One message covers both a wrong game version and a missing loader.
        const QString refused = "Resources require a Minecraft 1.21.11 Fabric instance.";
        QTest::newRow("1.21.11 with Fabric") << "1.21.11" << true << "succeeded";
        QTest::newRow("1.21.10") << "1.21.10" << true << refused;
        // The version is compared exactly, without trimming, so "1.21.11 " is refused just like
        // "1.21.10".
        QTest::newRow("trailing blank") << "1.21.11 " << true << refused;
        QTest::newRow("no loader") << "1.21.11" << false << refused;
    }
    void pinned()
    {
        QFETCH(QString, gameVersion);
        QFETCH(bool, fabric);
        QFETCH(QString, outcome);
        pin(gameVersion, fabric);
        QCOMPARE(run(pack(), version("a.jar", "mod bytes"), m_game->instance->loaderModList()), outcome);
        // Checked in both directions: an accepted download leaves the file, a refused one leaves
        // nothing.
        QCOMPARE(QFileInfo::exists(modsFile("a.jar")), outcome == "succeeded");
    }

    // With the version data unreachable the versions are unknown, not
    // wrong: the failure says so, and why.
    void versionDataNotLoaded()
    {
        // No version remembered from an earlier load, and no metadata served.
        (void)m_game->reloadOnline(QJsonArray{ component("net.minecraft", "1.21.11"),
                                               component("net.fabricmc.fabric-loader", "0.16.9") });
        // Makes sure the reload really failed. With the versions known, the run below would
        // exercise the ordinary pinned case instead.
        QVERIFY(!m_game->instance->getPackProfile()->lastUpdateFailure().isEmpty());
        const QString outcome = run(pack(), version("a.jar", "mod bytes"), m_game->instance->loaderModList());
        QVERIFY2(outcome.startsWith("The game's version data could not be loaded, so this instance's Minecraft and "
                                    "Fabric versions are unknown.\nComponent metadata update task failed"),
                 qPrintable(outcome));
        QVERIFY2(outcome.contains("Could not download metadata for net.fabricmc.fabric-loader 0.16.9."), qPrintable(outcome));
        QVERIFY(!QFileInfo::exists(modsFile("a.jar")));
    }

    // Mods need the game version mark, while a resource pack does not: the mod marked 1.21.10 is
    // refused, yet the pack marked 1.20.1 with no loader at all is installed.
    void modMustBeMarked()
    {
        auto v = version("a.jar", "mod bytes");
        v.gameVersions = { "1.21.10" };
        QCOMPARE(run(pack(), v, m_game->instance->loaderModList()),
                 QStringLiteral("This mod file is not marked for Minecraft 1.21.11 and Fabric."));
        auto packVersion = version("pack.zip", "pack bytes");
        packVersion.gameVersions = { "1.20.1" };
        packVersion.loaders = {};
        QCOMPARE(run(pack("RP"), packVersion, m_game->instance->resourcePackList()), QStringLiteral("succeeded"));
    }

    void verification_data()
    {
        QTest::addColumn<QString>("hashType");
        QTest::addColumn<bool>("rightHash");
        QTest::addColumn<bool>("ok");
        QTest::newRow("sha512 wrong") << "sha512" << false << false;
        QTest::newRow("sha1 wrong") << "sha1" << false << false;
        QTest::newRow("md5 wrong") << "md5" << false << false;
        QTest::newRow("sha1 right") << "sha1" << true << true;
        QTest::newRow("murmur2 right") << "murmur2" << true << true;
        QTest::newRow("murmur2 wrong") << "murmur2" << false << false;
        // Without a hash nothing could be checked after a plain http transfer, so the refusal is
        // expected before any request goes out.
        QTest::newRow("no hash over http") << "" << false << false;
    }
    void verification()
    {
        QFETCH(QString, hashType);
        QFETCH(bool, rightHash);
        QFETCH(bool, ok);
        // Contains spaces, a newline and a tab, so the murmur2 rows cover content with white space
        // and not only letters.
        const QByteArray bytes = "the jar's bytes\n with some whitespace\t";
        auto v = version("v.jar", bytes);
        v.hashType = hashType;
        // Only the sha1 and murmur2 branches look at rightHash; the md5 and sha512 rows are all
        // wrong ones. A new "right" row for those two needs its branch extended as well.
        if (hashType == "sha1")
            v.hash = hexOf(rightHash ? bytes : "other", QCryptographicHash::Sha1);
        else if (hashType == "md5")
            v.hash = hexOf("other", QCryptographicHash::Md5);
        else if (hashType == "murmur2")
            v.hash = rightHash ? Hashing::hash(bytes, Hashing::Algorithm::Murmur2) : QStringLiteral("12345");
        else if (hashType == "sha512")
            v.hash = hexOf("other", QCryptographicHash::Sha512);
        else
            v.hash.clear();
        const QString outcome = run(pack(), v, m_game->instance->loaderModList());
        QCOMPARE(outcome == "succeeded", ok);
        QCOMPARE(QFileInfo::exists(modsFile("v.jar")), ok);
        // The row without a hash is refused for another reason, so the checksum text is asked only
        // of rows that carry one.
        if (!ok && !hashType.isEmpty())
            QVERIFY2(outcome.contains("Checksum mismatch"), qPrintable(outcome));
        if (hashType.isEmpty())
            QCOMPARE(m_files->requests().size(), 0);
    }

    void downloadMetaHeader()
    {
        QCOMPARE(run(pack(), version("d.jar", "dep"), m_game->instance->loaderModList(), true, "dependency", "Sodium"),
                 QStringLiteral("succeeded"));
        const QJsonObject meta = QJsonDocument::fromJson(m_files->lastRequest().header("modrinth-download-meta")).object();
        // Objects compare by content, so key order does not matter but an additional key would
        // fail. A missing header parses to an empty object and fails here too.
        QCOMPARE(meta, (QJsonObject{ { "reason", "dependency" }, { "game_version", "1.21.11" }, { "loader", "fabric" },
                                     { "dependent_on", "Sodium" } }));
        // The file host must see neither the API key nor an authorization header.
        QVERIFY(!m_files->lastRequest().hasHeader("x-api-key"));
        QVERIFY(!m_files->lastRequest().hasHeader("Authorization"));
    }

    // An update never loses what is installed: the old file goes only after the new one is verified.
    void replacing()
    {
        auto* mods = m_game->instance->loaderModList();
        QCOMPARE(run(pack(), version("a.jar", "version one", "V1"), mods), QStringLiteral("succeeded"));
        // Brings a.jar into the model's list before the next version of the same project arrives.
        rescan(mods, "a.jar");
        QCOMPARE(run(pack(), version("b.jar", "version two", "V2"), mods), QStringLiteral("succeeded"));
        QVERIFY(!QFileInfo::exists(modsFile("a.jar")));
        QVERIFY(QFileInfo::exists(modsFile("b.jar")));
        // The project keeps one record, now naming b.jar instead of a.jar.
        QCOMPARE(Packwiz::V1::readModMetadata(mods->indexDir(), "prj").filename, QStringLiteral("b.jar"));

        // Taken before the failing update, so the last comparison can show that the record did not
        // change by a single byte.
        const QByteArray record = TestFiles::read(mods->indexDir().filePath("prj.pw.toml"));
        auto broken = version("c.jar", "version three", "V3");
        // Set after version() has published the bytes: the transfer itself completes and only the
        // check fails.
        broken.hash = hexOf("something else", QCryptographicHash::Sha512);
        QVERIFY(run(pack(), broken, mods).contains("Checksum mismatch"));
        QVERIFY(QFileInfo::exists(modsFile("b.jar")));
        QVERIFY(!QFileInfo::exists(modsFile("c.jar")));
        QCOMPARE(TestFiles::read(mods->indexDir().filePath("prj.pw.toml")), record);
    }

    void hostileFileNames_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("parent") << "../evil.jar";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("empty") << "";
        QTest::newRow("backslash") << "a\\b.jar";
    }
    void hostileFileNames()
    {
        QFETCH(QString, fileName);
        // Made with a plain name first, so the link works and the bytes are served; the file name
        // is the only thing left to refuse.
        auto v = version("safe.jar", "bytes");
        v.fileName = fileName;
        const QString outcome = run(pack(), v, m_game->instance->loaderModList());
        QVERIFY2(outcome.startsWith("Refusing to save a download"), qPrintable(outcome));
        // The name is judged before the transfer, so nothing was asked of the server.
        QCOMPARE(m_files->requests().size(), 0);
        // One level above the mods folder, where the "parent" row would land if its name were
        // simply joined to the path.
        QVERIFY(!QFileInfo::exists(QDir(m_game->instance->modsRoot()).filePath("../evil.jar")));
    }

    void historyAndList()
    {
        QCOMPARE(run(pack(), version("h.jar", "bytes"), m_game->instance->loaderModList()), QStringLiteral("succeeded"));
        // The history is written on a worker once the download is done.
        QVERIFY(settleFeatureChanges());
        // settleFeatureChanges() has to come first, or the worker's entry might not be in the
        // store yet.
        const QJsonArray history = FeatureStore::read(m_game->instance->instanceRoot()).value("modHistory").toArray();
        QCOMPARE(history.size(), 1);
        QCOMPARE(history[0].toObject().value("file").toString(), QStringLiteral("h.jar"));
        QCOMPARE(history[0].toObject().value("action").toString(), QStringLiteral("Downloaded"));
        QCOMPARE(Quorvale::downloadEntries().size(), 1);
        QCOMPARE(Quorvale::downloadEntries().first()->state, QStringLiteral("Complete"));

        // A store that is not an object is left as it is.
        TestFiles::write(FeatureStore::filePath(m_game->instance->instanceRoot()), "[1, 2]");
        // The download still succeeds, so a history that cannot be extended is no reason to fail
        // it.
        QCOMPARE(run(pack("P2"), version("i.jar", "more"), m_game->instance->loaderModList()), QStringLiteral("succeeded"));
        // Without this wait the next comparison could pass merely because the worker had not
        // reached the store.
        QVERIFY(settleFeatureChanges());
        QCOMPARE(TestFiles::read(FeatureStore::filePath(m_game->instance->instanceRoot())), QByteArray("[1, 2]"));
    }

    // The old file name comes from a file on disk: one that is not a plain name removes nothing.
    void hostileOldFileName()
    {
        auto* mods = m_game->instance->loaderModList();
        const QString victim = QDir(m_game->instance->modsRoot()).filePath("../victim.jar");
        TestFiles::write(victim, "keep me");
        // An ordinary record for the same project, changed only in its file name, so the download
        // below finds it as the one to replace.
        Packwiz::V1::Mod old = Packwiz::V1::buildModMetadata(mods->indexDir(), *pack(), version("x.jar", "x"));
        old.filename = "../victim.jar";
        QVERIFY(Packwiz::V1::writeModMetadata(mods->indexDir(), old));
        QCOMPARE(run(pack(), version("new.jar", "new", "V9"), mods), QStringLiteral("succeeded"));
        QCOMPARE(TestFiles::read(victim), QByteArray("keep me"));
    }

    void retry()
    {
        auto* mods = m_game->instance->loaderModList();
        auto broken = version("r.jar", "bytes");
        broken.hash = hexOf("else", QCryptographicHash::Sha512);
        QVERIFY(run(pack(), broken, mods).contains("Checksum mismatch"));
        // Holds on to the entry, so its state can be read again after the retry has added another
        // one.
        const auto failed = Quorvale::downloadEntries().last();
        QCOMPARE(failed->state, QStringLiteral("Failed"));

        // While the game runs retryDownload() still returns true, but no entry is added; the list
        // size is what tells the two cases apart.
        m_game->instance->setRunning(true);
        QVERIFY(Quorvale::retryDownload(*failed));
        QCOMPARE(Quorvale::downloadEntries().size(), 1);  // nothing while the game runs
        m_game->instance->setRunning(false);
        QVERIFY(Quorvale::retryDownload(*failed));
        QCOMPARE(Quorvale::downloadEntries().size(), 2);
        // A retry gets an entry of its own and leaves the failed one as it was.
        QCOMPARE(failed->state, QStringLiteral("Failed"));
        // The retry repeats the same wrong hash, so it ends in "Failed" as well, only later, hence
        // the polling.
        QTRY_COMPARE(Quorvale::downloadEntries().last()->state, QStringLiteral("Failed"));
    }

    void queuedWhilePaused()
    {
        m_downloads->setQueuePaused(true);
        // Started by hand because the checks fall between start and finish, where run() would sit
        // waiting.
        ResourceDownloadTask task(pack(), version("q.jar", "bytes"), m_game->instance->loaderModList(), true, "standalone", {});
        QSignalSpy finished(&task, &Task::finished);
        task.start();
        QCOMPARE(Quorvale::downloadEntries().size(), 1);
        QCOMPARE(Quorvale::downloadEntries().first()->state, QStringLiteral("Queued"));
        QCOMPARE(m_files->requests().size(), 0);
        // Lifting the pause is all it takes: the waiting task goes on without a second start().
        m_downloads->setQueuePaused(false);
        QVERIFY(finished.wait(10000));
        QVERIFY(task.wasSuccessful());
        QCOMPARE(Quorvale::downloadEntries().size(), 1);  // registered once
        QCOMPARE(Quorvale::downloadEntries().first()->state, QStringLiteral("Complete"));
    }
};

QTEST_MAIN(ResourceDownloadTaskTest)
#include "ResourceDownloadTaskTest.moc"
