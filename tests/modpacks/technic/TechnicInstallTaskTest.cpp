/*
 * Runs the two Technic installers directly, without the instance list, against a local server that
 * plays both download host and Solder API. A case writes its archives, registers them as
 * responses, gives the task a fresh staging folder through prepare(), runs it with finish(), then
 * inspects the folder, the failure reason and the requests the server saw. The server, cache and
 * settings are rebuilt for each case and shared by the helpers through members. Besides plain
 * installs, the cases cover caching, refused paths and links, file permissions, checksums,
 * aborting and deletion in mid-run.
 */
#include "core/archives/ArchiveFixtures.h"
#include "instances/InstanceFixtures.h"
#include "support/HeldWorkers.h"
#include "support/TestEnv.h"

#include "modpacks/technic/SingleZipPackInstallTask.h"
#include "modpacks/technic/SolderPackInstallTask.h"
#include "net/HttpMetaCache.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Technic;

namespace {

QByteArray versionJson(const QString& game, const QString& library)
{
    return QJsonDocument(QJsonObject{ { "inheritsFrom", game },
                                      { "libraries", QJsonArray{ QJsonObject{ { "name", library } } } } })
        .toJson();
}

// Gives the bytes of a jar that the pack processor accepts as a Fabric pack. The file is left in
// the given folder and overwritten by the next call. A failed write gives an empty array, which
// shows up later as a failed install.
QByteArray fabricJar(const QString& dir)
{
    const QString jar = dir + "/modpack-jar.zip";
    if (!Fixture::write(jar, { Fixture::file("version.json", versionJson("1.21.11", "net.fabricmc:fabric-loader:0.18.1")) },
                        "zip"))
        return {};
    return fixtures::readFile(jar);
}

// Writes a zip to the path and returns its bytes, ready to be served; the file stays there. If
// writing fails the result is empty.
QByteArray zipBytes(const QString& path, const QList<Fixture::Entry>& entries)
{
    if (!Fixture::write(path, entries, "zip"))
        return {};
    return fixtures::readFile(path);
}

// Qt keeps one hex digit each for owner, user, group and other, and the mask clears the user
// digit. A file that only its owner may read gives "4000", whoever runs the test.
QString mode(const QString& path)
{
    // Owner, group and other bits; the "User" flags are the caller's access.
    return QString::number(int(QFile::permissions(path)) & 0xF0FF, 16);
}

}  // namespace

// The Technic install tasks against a fake download host and Solder API on
// loopback, with archives written by the tests.
class TechnicInstallTaskTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<NetFixture> m_net;
    std::unique_ptr<HttpMetaCache> m_cache;
    std::unique_ptr<INISettingsObject> m_global;
    QString m_staging;
    // Keeps growing over the whole run, so two tasks in one case get separate folders, such as
    // staging-1 and staging-2.
    int m_counter = 0;

    // Must run before the task starts. It points m_staging at the new folder, so checks after a
    // second prepare() look at the second task's files only.
    template <typename T>
    void prepare(T& task)
    {
        m_staging = m_dir.filePath("staging-" + QString::number(++m_counter));
        QDir().mkpath(m_staging);
        task.setStagingPath(m_staging);
        task.setParentSettings(m_global.get());
        task.setPackName("Technic Pack", "1.0");
        task.setIcon("default");
    }

    // Tells whether the task ended within 20 seconds, not whether it succeeded; callers ask that
    // separately. A task that has already finished is not started again, and one that ends inside
    // start() returns without waiting for the signal.
    static bool finish(Task& task)
    {
        QSignalSpy finished(&task, &Task::finished);
        if (!task.isFinished())
            task.start();
        return task.isFinished() || finished.wait(20000);
    }

    // Puts a file beside the staging folders that no install may change. It is left readable by
    // its owner only, so a change of content or of permissions can be seen afterwards. Call it
    // once per case, as the file can't normally be rewritten after that.
    QString canary()
    {
        const QString path = m_dir.filePath("outside/canary.txt");
        QDir().mkpath(m_dir.filePath("outside"));
        fixtures::writeFile(path, "canary");
        QFile::setPermissions(path, QFile::ReadOwner);
        return path;
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_net = std::make_unique<NetFixture>();
        QVERIFY(m_net->listening());
        // Without retries a failed download makes one request, which lets the failure cases
        // compare exact request counts.
        m_net->env.retryLimit = 0;
        m_cache = std::make_unique<HttpMetaCache>(m_dir.filePath("metacache"));
        m_cache->addBase("general", m_dir.filePath("cache"));
        // A plain pointer: the cache must outlive its use by the network fixture, which is why
        // cleanup() resets the fixture before the cache.
        m_net->env.cache = m_cache.get();
        m_global = fixtures::makeGlobalSettings(m_dir.filePath("global.cfg"));
        m_global->set("DownloadGameFilesDuringInstanceCreation", false);
    }

    void cleanup()
    {
        m_global.reset();
        m_net.reset();
        m_cache.reset();
        // Folders left without permissions must not stop the next case.
        QProcess::execute("chmod", { "-R", "u+rwx", m_dir.path() });
        QDir(m_dir.path()).removeRecursively();
        // QTemporaryDir won't create its folder a second time, so the next init() relies on this
        // one.
        QDir().mkpath(m_dir.path());
    }

    void singleZipInstallsThePack()
    {
        const QByteArray zip = zipBytes(m_dir.filePath("pack.zip"),
                                        { Fixture::file("bin/modpack.jar", fabricJar(m_dir.path())),
                                          Fixture::file("mods/a.jar", "mod"), Fixture::file("config/a.cfg", "a=1") });
        m_net->server.setResponse("/dir/pack.zip", TestHttpServer::Response::ok(zip));
        SingleZipPackInstallTask task(m_net->server.url("/dir/pack.zip"), "1.21.11");
        prepare(task);
        QVERIFY(finish(task));
        QVERIFY2(task.wasSuccessful(), qPrintable(task.failReason()));
        QCOMPARE(fixtures::readFile(m_staging + "/minecraft/config/a.cfg"), QByteArray("a=1"));
        QCOMPARE(fixtures::readFile(m_staging + "/minecraft/mods/a.jar"), QByteArray("mod"));
        QVERIFY(QFile::exists(m_staging + "/instance.cfg"));
        // The cache path is the host, then the decoded path with its own slash.
        const QString host = m_net->server.url().host();
        // The download itself is kept in the cache byte for byte, apart from the files unpacked
        // into staging.
        QCOMPARE(fixtures::readFile(m_dir.filePath("cache/" + host + "/dir/pack.zip")), zip);
        // A successful task ends at half of its total, so a full bar is not the sign that it is
        // done.
        QCOMPARE(task.getProgress(), task.getTotalProgress() / 2);
    }

    // A task deleted while its extraction waits for a worker returns at once:
    // the worker runs later on the archive reader it shares, not inside the
    // task's destructor.
    void singleZipDeletedBeforeItsExtractionDoesNotWait()
    {
        const QByteArray zip = zipBytes(m_dir.filePath("pack.zip"), { Fixture::file("config/a.cfg", "a=1") });
        m_net->server.setResponse("/dir/pack.zip", TestHttpServer::Response::ok(zip));
        auto task = std::make_unique<SingleZipPackInstallTask>(m_net->server.url("/dir/pack.zip"), "1.21.11");
        prepare(*task);
        QStringList statuses;
        connect(task.get(), &Task::status, this, [&statuses](const QString& status) { statuses << status; });
        // The workers are taken before the task starts. The download can still finish on the event
        // loop, but the extraction has to queue.
        auto held = std::make_unique<HeldWorkers>();
        task->start();
        // This status marks the moment when the download is over and the extraction has been asked
        // for, which is when deleting the task is of interest.
        QTRY_VERIFY(statuses.contains("Extracting modpack"));
        task.reset();
        // The file is still absent, so the destructor neither ran the extraction nor waited for
        // it.
        QVERIFY(!QFile::exists(m_staging + "/minecraft/config/a.cfg"));
        // Freeing the workers lets the queued extraction run. The file then appears though the
        // task is gone, so the staging folder must still exist at this point.
        held.reset();
        QTRY_COMPARE(fixtures::readFile(m_staging + "/minecraft/config/a.cfg"), QByteArray("a=1"));
    }

    // The pack's address may carry a password; the status shows it masked.
    void singleZipStatusMasksThePassword()
    {
        const QByteArray zip = zipBytes(m_dir.filePath("pack.zip"), { Fixture::file("bin/modpack.jar", fabricJar(m_dir.path())) });
        m_net->server.setResponse("/pack.zip", TestHttpServer::Response::ok(zip));
        QUrl address = m_net->server.url("/pack.zip");
        address.setUserInfo("carol:S3cretPw");
        SingleZipPackInstallTask task(address, "1.21.11");
        QStringList shown;
        // Connected before the task is started, so the first status is caught as well.
        connect(&task, &Task::status, &task, [&shown](const QString& text) { shown << text; });
        prepare(task);
        QVERIFY(finish(task));
        // The user name must be visible. Without this check, a status that left out the address
        // altogether would also pass the next one.
        QVERIFY(!shown.filter("carol").isEmpty());
        QCOMPARE(shown.filter("S3cretPw"), QStringList());
    }

    void secondInstallRevalidatesTheCache()
    {
        const QByteArray zip = zipBytes(m_dir.filePath("pack.zip"), { Fixture::file("bin/modpack.jar", fabricJar(m_dir.path())) });
        auto response = TestHttpServer::Response::ok(zip);
        // The ETag and the date are what the cache has to remember from the first round to ask
        // about the file in the second.
        response.etag = "\"v1\"";
        response.lastModified = "Tue, 01 Dec 2026 10:00:00 GMT";
        m_net->server.setResponse("/pack.zip", response);
        // Each round uses a new task and a new staging folder; only the cache and the server carry
        // over.
        for (int round = 0; round < 2; ++round) {
            SingleZipPackInstallTask task(m_net->server.url("/pack.zip"), "1.21.11");
            prepare(task);
            QVERIFY(finish(task));
            QVERIFY2(task.wasSuccessful(), qPrintable(task.failReason()));
        }
        // The cached copy is not used unasked: the second install still makes a request, but a
        // conditional one that repeats both values.
        QCOMPARE(m_net->server.requestCount("/pack.zip"), 2);
        const auto second = m_net->server.lastRequest();
        QCOMPARE(second.header("If-None-Match"), QByteArray("\"v1\""));
        QCOMPARE(second.header("If-Modified-Since"), QByteArray("Tue, 01 Dec 2026 10:00:00 GMT"));
        // m_staging is now the second round's folder, so the pack was unpacked again after the
        // revalidation.
        QVERIFY(QFile::exists(m_staging + "/minecraft/bin/modpack.jar"));
    }

    void singleZipFailures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("requests");

        const QString dir = m_dir.path();
        // Decoded, the path is /a/../../../escape.zip. Starting in cache/<host>/a, the three steps
        // up lead past the host and the cache folder to the temporary folder itself. The address
        // is refused before anything is sent, hence 0 requests.
        QTest::newRow("encoded dots") << "/a/%2e%2e/%2e%2e/%2e%2e/escape.zip" << QByteArray("x")
                                      << "The download address leads outside the download cache" << 0;
        QTest::newRow("not an archive") << "/plain.zip" << QByteArray("plain text, not an archive")
                                        << "Failed to extract modpack: " << 1;
        QTest::newRow("parent entry") << "/up.zip"
                                      << zipBytes(dir + "/up.zip", { Fixture::file("../x", "out") })
                                      << "Failed to extract modpack: " << 1;
        // The link is made in <staging>/minecraft, so "../../outside" is the folder where canary()
        // keeps its file. The second entry would overwrite that file if the extraction went
        // through the link.
        QTest::newRow("link leading out") << "/link.zip"
                                          << zipBytes(dir + "/link.zip",
                                                      { Fixture::symlink("out", "../../outside"),
                                                        Fixture::file("out/canary.txt", "overwritten") })
                                          << "Failed to extract modpack: " << 1;
        QTest::newRow("server error") << "/missing.zip" << QByteArray() << "" << 1;
    }

    void singleZipFailures()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        QFETCH(int, requests);
        const QString outside = canary();
        // A row with an empty body registers no response for its path, so the download itself is
        // what fails.
        if (!body.isEmpty())
            m_net->server.setResponse(path.toUtf8(), TestHttpServer::Response::ok(body));
        QUrl url = m_net->server.url("/");
        // TolerantMode takes "%2e" as an encoded dot. The default mode would treat the percent
        // sign as plain text and encode it again, and the path would no longer lead upwards.
        url.setPath(path, QUrl::TolerantMode);
        SingleZipPackInstallTask task(url, "");
        prepare(task);
        QVERIFY(finish(task));
        QVERIFY(!task.wasSuccessful());
        QVERIFY2(task.failReason().contains(error), qPrintable(task.failReason()));
        QCOMPARE(int(m_net->server.requests().size()), requests);
        QCOMPARE(fixtures::readFile(outside), QByteArray("canary"));
        // Permissions are checked as well as content, because the installer also adjusts the
        // permissions of unpacked files and must not do so through a link.
        QCOMPARE(mode(outside), QString::number(int(QFile::ReadOwner), 16));
        QVERIFY(!QFile::exists(m_dir.filePath("escape.zip")));
        QVERIFY(!QFile::exists(m_dir.filePath("x")));
    }

    void permissionsAreFixedInsideOnly()
    {
        // ro.cfg is stored as 0444, readable by all and writable by none, so the owner's write
        // permission found at the end was added by the installer.
        const QByteArray zip = zipBytes(m_dir.filePath("perm.zip"),
                                        { Fixture::file("bin/modpack.jar", fabricJar(m_dir.path())),
                                          Fixture::file("config/ro.cfg", "ro", 0444),
                                          Fixture::folder("locked"), Fixture::file("locked/f.txt", "f", 0644) });
        m_net->server.setResponse("/perm.zip", TestHttpServer::Response::ok(zip));
        SingleZipPackInstallTask task(m_net->server.url("/perm.zip"), "1.21.11");
        prepare(task);
        // Links already in the staging folder point at files and folders outside.
        const QString outside = canary();
        QDir().mkpath(m_dir.filePath("outside/dir"));
        // The outside folder lacks the owner's write permission; if the installer followed the
        // link and adjusted the folder, that permission would turn up in the last check.
        QFile::setPermissions(m_dir.filePath("outside/dir"), QFile::ReadOwner | QFile::ExeOwner);
        // The links need the folder made by prepare() and have to be there before the task runs,
        // so they go in between the two.
        QVERIFY(QFile::link(outside, m_staging + "/file-link"));
        QVERIFY(QFile::link(m_dir.filePath("outside/dir"), m_staging + "/dir-link"));
        QVERIFY(finish(task));
        QVERIFY2(task.wasSuccessful(), qPrintable(task.failReason()));
        const auto ro = QFile::permissions(m_staging + "/minecraft/config/ro.cfg");
        QVERIFY(ro.testFlags(QFile::ReadOwner | QFile::WriteOwner));
        // Only the owner gains access: the group keeps its read permission and does not get write.
        QVERIFY(ro.testFlag(QFile::ReadGroup) && !ro.testFlag(QFile::WriteGroup));
        QCOMPARE(mode(outside), QString::number(int(QFile::ReadOwner), 16));
        QVERIFY(!QFile::permissions(m_dir.filePath("outside/dir")).testFlag(QFile::WriteOwner));
    }

    void folderWithoutExecuteGetsIt()
    {
        // A folder stored without the owner's execute bit, written with an
        // archive entry order the extractor honours.
        const QByteArray zip = zipBytes(m_dir.filePath("nox.zip"),
                                        { Fixture::file("bin/modpack.jar", fabricJar(m_dir.path())),
                                          Fixture::file("data/f.txt", "f"),
                                          { "data", {}, Fixture::Kind::Folder, {}, 0644 } });
        m_net->server.setResponse("/nox.zip", TestHttpServer::Response::ok(zip));
        SingleZipPackInstallTask task(m_net->server.url("/nox.zip"), "1.21.11");
        prepare(task);
        QVERIFY(finish(task));
        QVERIFY2(task.wasSuccessful(), qPrintable(task.failReason()));
        // Mode 0644 gives a folder read and write but no execute, and without execute its files
        // can't be opened. The owner's bit has to be added before the pack can be used, and
        // reading f.txt shows that it works.
        QVERIFY(QFile::permissions(m_staging + "/minecraft/data").testFlag(QFile::ExeOwner));
        QCOMPARE(fixtures::readFile(m_staging + "/minecraft/data/f.txt"), QByteArray("f"));
    }

    void abortBeforeAndAfterProgress()
    {
        auto response = TestHttpServer::Response::streamed(4 * 1024 * 1024);
        // The delay keeps the answer back long enough for the first abort() to come before any
        // progress.
        response.delayMs = 300;
        m_net->server.setResponse("/slow.zip", response);
        SingleZipPackInstallTask task(m_net->server.url("/slow.zip"), "1.21.11");
        prepare(task);
        QSignalSpy progress(&task, &Task::progress);
        QSignalSpy finished(&task, &Task::finished);
        QSignalSpy aborted(&task, &Task::aborted);
        task.start();
        // Before the first progress an abort is refused: it returns false and the download goes on
        // as if nothing had been asked.
        QVERIFY(!task.abort());
        QVERIFY(task.isRunning());
        // From the first progress signal on, the same call is accepted.
        QVERIFY(progress.wait(10000));
        QVERIFY(task.abort());
        QVERIFY(task.isFinished() || finished.wait(10000));
        // The abort is announced exactly once, and the task still ends as not successful.
        QCOMPARE(aborted.count(), 1);
        QVERIFY(!task.wasSuccessful());
    }

    void solderInstallsArchivesInOrder()
    {
        const QString dir = m_dir.path();
        // The first and third archives both hold config/x.cfg. Unpacking in manifest order means
        // the later one overwrites the earlier, so "third" must remain.
        const QByteArray a0 = zipBytes(dir + "/a0.zip", { Fixture::file("bin/modpack.jar", fabricJar(dir)),
                                                          Fixture::file("config/x.cfg", "first") });
        const QByteArray a1 = zipBytes(dir + "/a1.zip", { Fixture::file("mods/b.jar", "b") });
        const QByteArray a2 = zipBytes(dir + "/a2.zip", { Fixture::file("config/x.cfg", "third") });
        // toHex() gives lower case, so the upper case digest here makes sure the checksum
        // comparison ignores case.
        const QByteArray md5 = QCryptographicHash::hash(a0, QCryptographicHash::Md5).toHex().toUpper();
        m_net->server.setResponse("/files/0.zip", TestHttpServer::Response::ok(a0));
        m_net->server.setResponse("/files/1.zip", TestHttpServer::Response::ok(a1));
        m_net->server.setResponse("/files/2.zip", TestHttpServer::Response::ok(a2));
        // The three mods have their version as a string, left out, and as a number; none of these
        // may stop the install.
        const QJsonObject build{
            { "minecraft", "1.21.11" },
            { "mods", QJsonArray{ QJsonObject{ { "name", "base" }, { "version", "1" }, { "md5", QString(md5) },
                                               { "url", m_net->server.url("/files/0.zip").toString() } },
                                  QJsonObject{ { "name", "b" }, { "md5", "" },
                                               { "url", m_net->server.url("/files/1.zip").toString() } },
                                  QJsonObject{ { "name", "c" }, { "version", 3 }, { "md5", "" },
                                               { "url", m_net->server.url("/files/2.zip").toString() } } } }
        };
        m_net->server.setResponse("/api/modpack/pack/1.0", TestHttpServer::Response::ok(QJsonDocument(build).toJson()));
        // The address has no final slash, and "/modpack/pack/1.0" is added to it. The game version
        // passed here, 1.12.2, differs from the manifest's 1.21.11, and the install must succeed
        // all the same.
        SolderPackInstallTask task(&m_net->nam, m_net->server.url("/api"), "pack", "1.0", "1.12.2");
        prepare(task);
        QVERIFY(finish(task));
        QVERIFY2(task.wasSuccessful(), qPrintable(task.failReason()));
        QCOMPARE(fixtures::readFile(m_staging + "/minecraft/config/x.cfg"), QByteArray("third"));
        QCOMPARE(fixtures::readFile(m_staging + "/minecraft/mods/b.jar"), QByteArray("b"));
        // The archives never go to the working folder.
        QVERIFY(!QFile::exists("0") && !QFile::exists("1"));
    }

    void solderFailures_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("md5");
        QTest::addColumn<QString>("error");

        QTest::newRow("not json") << QByteArray("{") << "" << "Could not understand pack manifest:\nDocument: Error parsing JSON";
        // An array is valid JSON, so there is no parse error. It holds no object to read from, and
        // the first required key is reported as missing.
        QTest::newRow("array root") << QByteArray("[]") << ""
                                    << "Could not understand pack manifest:\n'minecraft' is missing from its parent object";
        QTest::newRow("missing md5") << QByteArray("{\"minecraft\":\"\",\"mods\":[{\"name\":\"a\",\"url\":\"u\"}]}") << ""
                                     << "Could not understand pack manifest:\n'md5' is missing from its parent object";
        // A null answer tells the test to build a proper manifest around the row's md5. Here that
        // is 32 times "a", a well-formed digest that does not match the archive.
        QTest::newRow("wrong md5") << QByteArray() << QString(32, 'a') << "Checksum mismatch";
        // This digest and the next are malformed, one by its letters and one by its length.
        // Neither may be taken as having no checksum to compare: the install must fail.
        QTest::newRow("md5 without hex") << QByteArray() << "zzzz" << "";
        QTest::newRow("md5 too short") << QByteArray() << "abcd" << "";
    }

    void solderFailures()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, md5);
        QFETCH(QString, error);
        const QByteArray zip = zipBytes(m_dir.filePath("a.zip"), { Fixture::file("bin/modpack.jar", fabricJar(m_dir.path())) });
        m_net->server.setResponse("/a.zip", TestHttpServer::Response::ok(zip));
        // isNull() tells a row that gave no answer from one that gave a text. The manifest is
        // built here and not in the data function because it uses the row's md5.
        if (answer.isNull())
            answer = QJsonDocument(QJsonObject{ { "minecraft", "1.21.11" },
                                                { "mods", QJsonArray{ QJsonObject{ { "name", "a" }, { "md5", md5 },
                                                                                   { "url", m_net->server.url("/a.zip").toString() } } } } })
                         .toJson();
        m_net->server.setResponse("/modpack/p/b", TestHttpServer::Response::ok(answer));
        SolderPackInstallTask task(&m_net->nam, m_net->server.url("/").toString().chopped(1), "p", "b", "");
        prepare(task);
        QVERIFY(finish(task));
        QVERIFY(!task.wasSuccessful());
        QVERIFY2(task.failReason().contains(error), qPrintable(task.failReason()));
        // The archive on the server is good, so its absence here shows that nothing is unpacked
        // after a bad manifest or checksum.
        QVERIFY(!QFile::exists(m_staging + "/minecraft/bin/modpack.jar"));
    }

    // Nothing to unpack is no extraction error: the processor judges the
    // empty "minecraft" folder.
    void emptyPacksReachTheProcessor()
    {
        const QString dir = m_dir.path();
        // The writer may report failure for an archive without entries; the file is enough if it
        // exists.
        QVERIFY(Fixture::write(dir + "/empty.zip", {}, "zip") || QFile::exists(dir + "/empty.zip"));
        m_net->server.setResponse("/empty.zip", TestHttpServer::Response::ok(fixtures::readFile(dir + "/empty.zip")));
        m_net->server.setResponse("/modpack/p/b", TestHttpServer::Response::ok("{\"minecraft\":\"1.21.11\",\"mods\":[]}"));
        SingleZipPackInstallTask zip(m_net->server.url("/empty.zip"), "1.21.11");
        prepare(zip);
        QVERIFY(finish(zip));
        // The install may still fail, since the pack has no content, but not with an extraction
        // error.
        QVERIFY2(!zip.failReason().startsWith("Failed to extract"), qPrintable(zip.failReason()));
        // instance.cfg in the staging folder shows that the task went on past the extraction.
        QVERIFY(QFile::exists(m_staging + "/instance.cfg"));
        SolderPackInstallTask solder(&m_net->nam, m_net->server.url("/").toString().chopped(1), "p", "b", "");
        prepare(solder);
        QVERIFY(finish(solder));
        QVERIFY2(!solder.failReason().startsWith("Failed to extract"), qPrintable(solder.failReason()));
        // The second prepare() moved m_staging, so this is the Solder task's own file and not the
        // one checked above.
        QVERIFY(QFile::exists(m_staging + "/instance.cfg"));
    }

    void solderExtractionStopsAtTheFirstBadArchive()
    {
        const QString dir = m_dir.path();
        // The download succeeds and only the unpacking can fail, which sets this apart from a
        // server error.
        m_net->server.setResponse("/0", TestHttpServer::Response::ok("not an archive"));
        m_net->server.setResponse("/1", TestHttpServer::Response::ok(zipBytes(dir + "/1.zip", { Fixture::file("later.txt", "l") })));
        const QJsonObject build{ { "minecraft", "" },
                                 { "mods", QJsonArray{ QJsonObject{ { "name", "a" }, { "md5", "" }, { "url", m_net->server.url("/0").toString() } },
                                                       QJsonObject{ { "name", "b" }, { "md5", "" }, { "url", m_net->server.url("/1").toString() } } } } };
        m_net->server.setResponse("/modpack/p/b", TestHttpServer::Response::ok(QJsonDocument(build).toJson()));
        SolderPackInstallTask task(&m_net->nam, m_net->server.url("/").toString().chopped(1), "p", "b", "1.21.11");
        prepare(task);
        QVERIFY(finish(task));
        QVERIFY(task.failReason().startsWith("Failed to extract modpack: "));
        // The second archive is valid and was offered by the server, yet none of it may be
        // unpacked once the first has failed.
        QVERIFY(!QFile::exists(m_staging + "/minecraft/later.txt"));
    }

    void solderAbortWhileResolvingIsRefused()
    {
        auto response = TestHttpServer::Response::ok("{\"minecraft\":\"1.21.11\",\"mods\":[]}");
        // Holds the manifest back, so that abort() arrives while the task is still waiting for it
        // and the finished signal can't come before the wait below.
        response.delayMs = 200;
        m_net->server.setResponse("/modpack/p/b", response);
        SolderPackInstallTask task(&m_net->nam, m_net->server.url("/").toString().chopped(1), "p", "b", "1.21.11");
        prepare(task);
        QSignalSpy finished(&task, &Task::finished);
        task.start();
        // The refusal changes nothing: the task runs to its end, asks for the manifest once and
        // creates the game folder.
        QVERIFY(!task.abort());
        QVERIFY(finished.wait(10000));
        QVERIFY(!task.getStatus().isEmpty());
        QCOMPARE(m_net->server.requestCount("/modpack/p/b"), 1);
        QVERIFY(QDir(m_staging + "/minecraft").exists());
    }

    void solderWithoutTemporaryFolder()
    {
        // TMPDIR pointing at a file leaves no place for the archives.
        const QString blocker = m_dir.filePath("not-a-folder");
        fixtures::writeFile(blocker, "x");
        const QByteArray previous = qgetenv("TMPDIR");
        qputenv("TMPDIR", blocker.toUtf8());
        // TMPDIR is wrong only while the task is constructed, so the temporary folder must be made
        // in the constructor. The failure is kept and reported when the task runs.
        SolderPackInstallTask task(&m_net->nam, m_net->server.url("/").toString().chopped(1), "p", "b", "1.21.11");
        // A variable that was not set is removed again, not left behind as an empty one, since
        // later cases share this process.
        if (previous.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", previous);
        prepare(task);
        QVERIFY(finish(task));
        QVERIFY(task.failReason().startsWith("Could not create a temporary folder"));
        // The task gives up before it contacts the server, not even asking for the manifest.
        QCOMPARE(int(m_net->server.requests().size()), 0);
    }
};

// Supplies a QCoreApplication, whose event loop the downloads and signal waits need, without
// requiring a display.
QTEST_GUILESS_MAIN(TechnicInstallTaskTest)
#include "TechnicInstallTaskTest.moc"
