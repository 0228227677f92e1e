/*
 * Feeds lists of addresses and local files to LinkImport and checks what comes out: message boxes,
 * calls to the addInstance and signInReply callbacks, requests at the local server, and files on
 * disk. Most tests go through process(), which runs a list to its end and returns the result as an
 * Outcome; two tests drive LinkImport by hand to look at it midway. One set of settings and one
 * instance list, holding the single instance "alpha", serve the whole run, so imported files stay
 * in its folders from test to test. The server, download cache and API address are made anew by
 * init() for each test row and dropped by cleanup(), where the order of release matters.
 */
#include "ui/LinkImport.h"

#include "InstalledUiServices.h"

#include "instances/InstanceFixtures.h"
#include "support/DialogAnswers.h"
#include "support/NestedLoop.h"
#include "support/RecordingJobFailurePrompt.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"
#include "support/WorldFixtures.h"

#include "buildconfig/BuildConfigOverride.h"
#include "core/WorkerPool.h"
#include "game/GameInstanceFactory.h"
#include "instances/InstanceList.h"
#include "net/HttpMetaCache.h"
#include "ui/dialogs/ImportResourceDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QUrlQuery>

#include <sys/stat.h>

#include <optional>

// Addresses and files from outside, through the import helper, against the
// tests' own CurseForge API and file server on 127.0.0.1.
class LinkImportTest : public QObject {
    Q_OBJECT

    struct Outcome {
        // Text that process() finds still on screen at the end; a list that times out adds a line
        // here too, so comparing boxes also catches a hang.
        QStringList boxes;  // "<title>: <text>" of every box shown
        QStringList added;  // "<url> <extra info as key=value,...>"
        QList<QVariantMap> replies;
    };

    // Declared first and so destroyed last: the settings, instances, caches and dropped files lie
    // below this folder.
    QTemporaryDir m_dir;
    // Outlives m_list, which is built on a raw pointer to it; members are destroyed in reverse
    // order of declaration.
    std::unique_ptr<INISettingsObject> m_global;
    std::unique_ptr<InstanceList> m_list;
    TestServices m_services;
    // Built on the address of m_services, which is filled in before this is emplaced.
    std::optional<InstanceServices::Scoped> m_scope;
    // This and the three members below live for one test row; m_net's environment keeps a raw
    // pointer to m_cache.
    std::optional<NetFixture> m_net;
    std::unique_ptr<HttpMetaCache> m_cache;
    std::optional<QTemporaryDir> m_cacheDir;
    std::optional<BuildConfigOverride> m_config;
    // Parent handed to LinkImport; worldZipUnpacksOffTheWindow() looks for the progress window's
    // button among its children.
    QWidget m_window;

    QString modsFolder() const { return m_dir.filePath("instances/alpha/minecraft/mods"); }

    // Runs the list, closing every box it leaves, and tells what reached the user.
    Outcome process(const QList<QUrl>& urls, bool withInstances = true)
    {
        // The callbacks below write into this by reference, so it is declared before the
        // LinkImport that calls them and outlives it.
        Outcome outcome;
        LinkImport::Services services;
        services.ui = installedUiServices();
        // This list is not loaded, so it has no instances to offer. It exists in both cases and is
        // declared before the import, so the pointer in services stays good for as long as the
        // import lives.
        InstanceList empty(m_global.get(), { m_dir.filePath("none") });
        services.instances = withInstances ? m_list.get() : &empty;
        services.addInstance = [&outcome](const QString& url, const QMap<QString, QString>& extra) {
            QStringList pairs;
            // QMap iterates in key order, which makes the joined text stable: pack_id comes before
            // pack_version_id whatever the order of insertion.
            for (auto it = extra.begin(); it != extra.end(); ++it)
                pairs << it.key() + "=" + it.value();
            // With no extra info the space still stands at the end, which is why tests expect a
            // path followed by " ".
            outcome.added << url + " " + pairs.join(',');
        };
        services.signInReply = [&outcome](const QVariantMap& reply) { outcome.replies << reply; };
        LinkImport import(&m_window, services);
        // Connected before the list starts, because the signal may come before processURLs()
        // returns. The check for an empty spy below then avoids waiting 60 seconds for a signal
        // that has already passed.
        QSignalSpy processed(&import, &LinkImport::urlsProcessed);
        import.processURLs(urls);
        // Each address asks and downloads without waiting: the list ends later.
        if (processed.isEmpty() && !processed.wait(60000))
            outcome.boxes << QStringLiteral("the list was never handled to its end");
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            // Other windows are passed over, and so are boxes that have been hidden or answered
            // along the way, for example by a DialogAnswers.
            if (!box || !box->isVisible())
                continue;
            outcome.boxes << box->windowTitle() + ": " + box->text();
            // A box left open would be counted again by the next process() call; localFiles()
            // makes three in a row.
            box->close();
        }
        // Objects given up with deleteLater() are deleted now instead of on the next return to an
        // event loop, so they do not linger among the top-level widgets of a later call.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return outcome;
    }

    // The CurseForge record of file 20 of project 10, in the API's public shape.
    QByteArray fileRecord(const QByteArray& body, bool rightHash, bool withAddress)
    {
        // With rightHash false the digest is that of the word "other": well formed, but not
        // matching the body, so a mismatch is tested and not a malformed record.
        const QString hash = QString::fromLatin1(
            QCryptographicHash::hash(rightHash ? body : QByteArray("other"), QCryptographicHash::Sha1).toHex());
        // The ids match the path /v1/mods/10/files/20 under which curseForgeLink() serves the
        // record. Without an address, downloadUrl is present but null, which is the case that must
        // end in the "blocked for third-parties" box. Both branches are spelled as QJsonValue to
        // give the conditional one type. The address comes from the current m_net, so the record
        // is good for one test row.
        QJsonObject data{ { "id", 20 },
                          { "modId", 10 },
                          { "displayName", "Pack 1.0" },
                          { "fileName", "pack-1.0.zip" },
                          { "fileDate", "2026-01-01T00:00:00Z" },
                          { "releaseType", 1 },
                          { "gameVersions", QJsonArray{ "1.21.11", "Fabric" } },
                          { "hashes", QJsonArray{ QJsonObject{ { "algo", 1 }, { "value", hash } } } },
                          { "downloadUrl", withAddress ? QJsonValue(m_net->server.url("/files/pack-1.0.zip").toString())
                                                       : QJsonValue(QJsonValue::Null) } };
        return QJsonDocument(QJsonObject{ { "data", data } }).toJson();
    }

    // A modpack archive: a Modrinth index at its root.
    QByteArray packZip()
    {
        // The archive is built again at the same path on each call. importLinkAsksThenDownloads()
        // compares a download with a second build byte for byte, so equal input must keep giving
        // equal bytes.
        const QString path = m_dir.filePath("made/pack.mrpack");
        QDir().mkpath(QFileInfo(path).path());
        WorldFixtures::makeZip(path, { { "modrinth.index.json", R"({"formatVersion":1,"game":"minecraft","files":[]})" } });
        return TestFiles::read(path);
    }

private slots:
    // Qt Test runs this once, before the first test, and cleanupTestCase() once after the last.
    void initTestCase()
    {
        // Comes before anything else because setPath() does not affect QSettings objects that
        // already exist; later ones write below the temporary folder and not into the user's own
        // settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath("settings"));
        m_global = fixtures::makeGlobalSettings(m_dir.filePath("global.cfg"));
        // The instance is on disk, and the factory and group file are set, before loadList() runs,
        // so the load finds them all in place. Tests that pick row 0 in the import dialog rely on
        // "alpha" being the one instance here.
        fixtures::makeInstance(m_dir.filePath("instances"), "alpha", "Alpha");
        m_list = std::make_unique<InstanceList>(m_global.get(), QStringList{ m_dir.filePath("instances") });
        m_list->setInstanceFactory(gameInstanceFactory());
        m_list->setGroupFilePathForTests(m_dir.filePath("instgroups.json"));
        m_list->loadList();
        m_services.global = m_global.get();
        m_services.list = m_list.get();
        m_scope.emplace(&m_services);
    }

    // Qt Test runs this before each test function and, for tests with data, before each row, so
    // recorded requests and cached files do not carry over.
    void init()
    {
        m_net.emplace();
        // A failure here makes Qt Test skip the test function, so no test runs against a server
        // that is not listening.
        QVERIFY(m_net->listening());
        // Placed directly below m_dir, a depth that escapingCacheKeyIsRefused() counts on when it
        // works out where an escaping file would land.
        m_cacheDir.emplace(m_dir.filePath("cacheXXXXXX"));
        m_cache = std::make_unique<HttpMetaCache>(m_cacheDir->filePath("metacache"));
        m_cache->addBase("general", m_cacheDir->filePath("general"));
        m_net->env.cache = m_cache.get();
        m_config.emplace();
        // The "/v1" becomes the front of the API paths, so the tests answer at /v1/mods/... on the
        // same server that hands out the files.
        m_config->setAddress("CURSE_FORGE_API", m_net->server.url("/v1").toString());
    }

    void cleanup()
    {
        // The net fixture goes before the cache because its environment points at the cache, and
        // the cache goes before the folder that holds its files.
        m_config.reset();
        m_net.reset();
        m_cache.reset();
        m_cacheDir.reset();
    }

    void cleanupTestCase()
    {
        // m_services holds a raw pointer to the list, so the scope that was built on it ends
        // before the list is deleted.
        m_scope.reset();
        m_list.reset();
    }

    // Links that end in a box, a log line, the sign-in flow or the dialog,
    // without a download.
    void links_data()
    {
        QTest::addColumn<QStringList>("urls");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QString>("reply");

        // The part before the first ": " is the window title, as process() writes it, so these
        // expectations check title and text together.
        const QString missing = "Error: Invalid import link: missing 'url' parameter.";
        const QString notHttp = "Error: Invalid import link: URL must be http(s).";
        QTest::newRow("modrinth pack, any case") << QStringList{ "MODRINTH://modpack/x" } << QStringList{}
                                                 << QStringList{ "modrinth://modpack/x pack_id=x" } << QString();
        QTest::newRow("modrinth mod") << QStringList{ "modrinth://mod/x" }
                                      << QStringList{ "Error: Unsupported Modrinth link.\n\nQuorvale Launcher currently only "
                                                      "supports modpack links such as modrinth://modpack/fabulously-optimized." }
                                      << QStringList{} << QString();
        // This row and the next expect silence: no box, no instance, and, by the last check in
        // links(), no request for a file record.
        QTest::newRow("curseforge without fileId")
            << QStringList{ "curseforge://install?addonId=10" } << QStringList{} << QStringList{} << QString();
        QTest::newRow("own install for another platform")
            << QStringList{ "quorvale-launcher://install?platform=modrinth&addonId=10&fileId=20" } << QStringList{}
            << QStringList{} << QString();
        // The item "code" comes twice and the last one wins, giving def and not abc. CurseForge
        // ids go the other way: there the first wins.
        QTest::newRow("sign-in reply") << QStringList{ "quorvale-launcher://oauth?code=abc&state=s&code=def" }
                                       << QStringList{} << QStringList{} << "code=def,state=s";
        QTest::newRow("import without address") << QStringList{ "quorvale-launcher://import" } << QStringList{ missing }
                                                << QStringList{} << QString();
        // Has no host at all, only the path "/import", and must still be taken for an import link
        // and end in the same box as the row above.
        QTest::newRow("import by /import/ only") << QStringList{ "quorvale-launcher:/import" } << QStringList{ missing }
                                                 << QStringList{} << QString();
        QTest::newRow("import of ftp") << QStringList{ "quorvale-launcher://import?url=ftp%3A%2F%2Fhost%2Fp.zip" }
                                       << QStringList{ notHttp } << QStringList{} << QString();
        QTest::newRow("an error does not stop the rest")
            << QStringList{ "quorvale-launcher://import", "modrinth://modpack/y" } << QStringList{ missing }
            << QStringList{ "modrinth://modpack/y pack_id=y" } << QString();
        // Nothing is to be seen, but the list must still announce its end, or process() would add
        // its timeout line to the boxes.
        QTest::newRow("empty and blank skipped") << QStringList{ "", "  " } << QStringList{} << QStringList{} << QString();
    }
    void links()
    {
        QFETCH(QStringList, urls);
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, added);
        QFETCH(QString, reply);
        QList<QUrl> list;
        for (const QString& url : urls)
            list << QUrl(url);
        const Outcome outcome = process(list);
        QCOMPARE(outcome.boxes, boxes);
        QCOMPARE(outcome.added, added);
        // An empty column means that signInReply must not be called; otherwise exactly one call is
        // expected, its items joined in key order.
        if (reply.isEmpty()) {
            QVERIFY(outcome.replies.isEmpty());
        } else {
            QCOMPARE(outcome.replies.size(), 1);
            QStringList pairs;
            for (auto it = outcome.replies.first().begin(); it != outcome.replies.first().end(); ++it)
                pairs << it.key() + "=" + it.value().toString();
            QCOMPARE(pairs.join(','), reply);
        }
        // Holds for every row above: the outcome was settled from the link alone, without the
        // network.
        QVERIFY(m_net->server.requests().isEmpty());
    }

    // A list is handled one address at a time without waiting: the next
    // address is looked at only once the question before it is answered.
    void listGoesOnFromEachAnswer()
    {
        const QString address = m_net->server.url("/packs/pack.mrpack").toString();
        // Percent-encoding keeps the whole address inside one query item, whatever characters it
        // holds.
        const QUrl ask("quorvale-launcher://import?url=" + QString::fromLatin1(QUrl::toPercentEncoding(address)));
        LinkImport::Services services;
        services.ui = installedUiServices();
        services.instances = m_list.get();
        QStringList added;
        // signInReply stays unset, as this list holds no sign-in link.
        services.addInstance = [&added](const QString& url, const QMap<QString, QString>&) { added << url; };
        LinkImport import(&m_window, services);
        QSignalSpy processed(&import, &LinkImport::urlsProcessed);
        DialogAnswers answers;
        answers.answers["Install modpack"] = QMessageBox::No;
        // processURLs() must return without running an event loop of its own, even though it has
        // put up a question by then.
        QVERIFY(!spinsEventLoop([&] { import.processURLs({ ask, QUrl("modrinth://modpack/after") }); }));
        QCOMPARE(answers.titles(), QStringList{ "Install modpack" });
        // The answer No is already on record, yet the second address is untouched and the end is
        // not announced: both wait for the test to return to the event loop, which QTRY_COMPARE
        // runs below.
        QVERIFY(added.isEmpty());
        QVERIFY(processed.isEmpty());
        QTRY_COMPARE(processed.size(), 1);
        QCOMPARE(added, QStringList{ "modrinth://modpack/after" });
        // Answering No started no download.
        QVERIFY(m_net->server.requests().isEmpty());
    }

    // An import link asks first; Yes downloads the pack into the cache and
    // opens the dialog on it, No does nothing. The address may come as the
    // "url" item, after host "import", or after "/import/".
    void importLinkAsksThenDownloads_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("yes");
        QTest::newRow("url item") << "item" << true;
        QTest::newRow("path after host import") << "host" << true;
        QTest::newRow("path after /import/") << "path" << true;
        QTest::newRow("answered No") << "item" << false;
    }
    void importLinkAsksThenDownloads()
    {
        QFETCH(QString, form);
        QFETCH(bool, yes);
        // Served in the "No" row as well, so the lack of requests there comes from the answer and
        // not from a missing file.
        m_net->server.setResponse("/packs/pack.mrpack", TestHttpServer::Response::ok(packZip(), "application/zip"));
        const QString address = m_net->server.url("/packs/pack.mrpack").toString();
        QUrl link;
        // The first form carries the address encoded in the query. The others append it raw to the
        // path: once after the host "import", and once with an empty host (three slashes), where
        // "/import/" itself opens the path.
        if (form == "item")
            link = QUrl("quorvale-launcher://import?url=" + QString::fromLatin1(QUrl::toPercentEncoding(address)));
        else if (form == "host")
            link = QUrl("quorvale-launcher://import/" + address);
        else
            link = QUrl("quorvale-launcher:///import/" + address);
        DialogAnswers answers;
        answers.answers["Install modpack"] = yes ? QMessageBox::Yes : QMessageBox::No;
        const Outcome outcome = process({ link });
        // Guards the first() calls below, which must not be made on an empty list.
        QVERIFY(!answers.seen.isEmpty());
        const QString question = answers.seen.first().title + ": " + answers.seen.first().text;
        // The question shows the host by itself, without the port, and then the full address.
        QCOMPARE(question, "Install modpack: Do you want to download and import a modpack from:\n127.0.0.1\n\nURL:\n" + address);
        QVERIFY2(outcome.boxes.isEmpty(), qPrintable(outcome.boxes.join('\n')));
        if (!yes) {
            QVERIFY(outcome.added.isEmpty());
            QVERIFY(m_net->server.requests().isEmpty());
            return;
        }
        // The callback gets the path with the platform's separators, so the expectation is
        // converted the same way before comparing.
        const QString cached = QDir::toNativeSeparators(m_cacheDir->filePath("general/127.0.0.1/packs/pack.mrpack"));
        QCOMPARE(outcome.added, QStringList{ cached + " " });
        QCOMPARE(TestFiles::read(cached), packZip());
    }

    // A CurseForge link resolves the file record, keeps the file only when its
    // body matches the record's hash, and hands the pack to the dialog with its ids.
    void curseForgeLink_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("record");
        // The start of the expected box, not its whole text; empty means that no box may appear.
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("added");
        QTest::newRow("right hash") << "curseforge://install?addonId=10&fileId=20" << "right" << QString() << true;
        // The platform name is accepted in this mixed case. Had addonId=11 been taken, the request
        // would go to /v1/mods/11/files/20, for which no answer is set up.
        QTest::newRow("own scheme, first ids win")
            << "quorvale-launcher://install?platform=CurseForge&addonId=10&addonId=11&fileId=20" << "right" << QString() << true;
        QTest::newRow("wrong hash") << "curseforge://install?addonId=10&fileId=20" << "wrong" << "Error: " << false;
        // The name in the box is the record's fileName, since the link itself carries only ids.
        QTest::newRow("no address") << "curseforge://install?addonId=10&fileId=20" << "blocked"
                                    << "Error: The modpack, mod, or resource pack-1.0.zip is blocked for third-parties! "
                                       "Please download it manually."
                                    << false;
        QTest::newRow("server down") << "curseforge://install?addonId=10&fileId=20" << "down" << "Error: " << false;
    }
    void curseForgeLink()
    {
        QFETCH(QString, link);
        QFETCH(QString, record);
        QFETCH(QString, box);
        QFETCH(bool, added);
        const QByteArray body = packZip();
        if (record == "down")
            m_net->server.setResponse("/v1/mods/10/files/20", TestHttpServer::Response::withStatus(500));
        else
            m_net->server.setResponse("/v1/mods/10/files/20",
                                      TestHttpServer::Response::ok(fileRecord(body, record != "wrong", record != "blocked"),
                                                                   "application/json"));
        // Served in all rows, so when no pack arrives the cause lies in the record and not in a
        // missing file.
        m_net->server.setResponse("/files/pack-1.0.zip", TestHttpServer::Response::ok(body, "application/zip"));
        const Outcome outcome = process({ QUrl(link) });
        if (box.isEmpty()) {
            QVERIFY2(outcome.boxes.isEmpty(), qPrintable(outcome.boxes.join('\n')));
        } else {
            QCOMPARE(outcome.boxes.size(), 1);
            QVERIFY2(outcome.boxes.first().startsWith(box), qPrintable(outcome.boxes.first()));
        }
        const QString cached = QDir::toNativeSeparators(m_cacheDir->filePath("general/127.0.0.1/files/pack-1.0.zip"));
        if (added) {
            // The ids are those of the link: addonId=10 becomes pack_id and fileId=20 becomes
            // pack_version_id.
            QCOMPARE(outcome.added, QStringList{ cached + " pack_id=10,pack_version_id=20" });
            QCOMPARE(TestFiles::read(cached), body);
        } else {
            QVERIFY(outcome.added.isEmpty());
            // In the "wrong hash" row the server does have the file, so this checks that a body
            // that fails the hash is not left in the cache.
            QVERIFY(!QFileInfo::exists(cached));
        }
    }

    // A link that fails to download is called by its file, not a modpack:
    // it may as well be a mod.
    void failedDownloadIsNamedByItsFile()
    {
        RecordingJobFailurePrompt prompt;
        // Declared after the prompt and so destroyed before it: the installed pointer does not
        // outlast its object.
        Net::JobFailurePrompt::Scoped installed(&prompt);
        m_net->server.setResponse("/files/sodium-0.6.jar", TestHttpServer::Response::withStatus(404));
        LinkImport::Services services;
        services.ui = installedUiServices();
        services.instances = m_list.get();
        LinkImport import(&m_window, services);
        QSignalSpy processed(&import, &LinkImport::urlsProcessed);
        import.processURLs({ m_net->server.url("/files/sodium-0.6.jar") });
        // The failure arrives through the event loop, so the test waits for it, for up to 30
        // seconds in place of the macro's shorter default.
        QTRY_COMPARE_WITH_TIMEOUT(prompt.reports.size(), 1, 30000);
        QCOMPARE(prompt.reports.first().jobName, QStringLiteral("Download of sodium-0.6.jar"));
        // Answers the failure report; the test then waits for the list to come to its end.
        prompt.pending(false);
        QTRY_COMPARE_WITH_TIMEOUT(processed.size(), 1, 30000);
        // This test does not go through process(), so it closes leftover boxes itself; otherwise
        // the next process() call would count them as its own.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                box->close();
        }
    }

    // A download address whose decoded path climbs out of the cache folder is
    // refused: an error box, nothing written outside.
    void escapingCacheKeyIsRefused()
    {
        // Any request succeeds, so the error box cannot come from a failed download.
        m_net->server.setHandler([](const TestHttpServer::Request&) { return TestHttpServer::Response::ok("PK"); });
        QUrl url = m_net->server.url("/");
        // TolerantMode keeps %2F as an encoded slash, so the path is a single segment until it is
        // decoded. The default DecodedMode would take the percent signs literally and the path
        // would no longer climb.
        url.setPath("/..%2F..%2F..%2Fescaped.zip", QUrl::TolerantMode);
        const Outcome outcome = process({ url });
        QCOMPARE(outcome.boxes.size(), 1);
        QVERIFY2(outcome.boxes.first().startsWith("Error: "), qPrintable(outcome.boxes.first()));
        QVERIFY(outcome.added.isEmpty());
        QVERIFY(!QFileInfo::exists(m_dir.filePath("escaped.zip")));
        QVERIFY(!QFileInfo::exists(m_cacheDir->filePath("escaped.zip")));
    }

    // A pipe or a link to a device named like a pack is refused in words,
    // once for the drop, never read.
    void specialFilesAreRefusedInWords()
    {
        const QString folder = m_dir.filePath("drop-special");
        QVERIFY(TestFiles::plant(folder + "/pipe.mrpack", "fifo"));
        QVERIFY(TestFiles::plant(folder + "/zero.mrpack", "zero link"));
        // Opening a pipe that has no writer blocks, so reading pipe.mrpack would hang the test
        // instead of giving an error. The missing third file shows that different reasons share
        // one box.
        const Outcome outcome = process({ QUrl::fromLocalFile(folder + "/pipe.mrpack"), QUrl::fromLocalFile(folder + "/zero.mrpack"),
                                          QUrl::fromLocalFile(folder + "/gone.mrpack") });
        QCOMPARE(outcome.boxes.size(), 1);
        const QString box = outcome.boxes.first();
        QVERIFY2(box.startsWith("Files not added: These were not added:"), qPrintable(box));
        QVERIFY2(box.contains("pipe.mrpack: it is neither a regular file nor a folder."), qPrintable(box));
        QVERIFY2(box.contains("zero.mrpack: it is neither a regular file nor a folder."), qPrintable(box));
        QVERIFY2(box.contains("gone.mrpack: it does not exist."), qPrintable(box));
        QVERIFY(outcome.added.isEmpty());
    }

    // A world zip dropped on the grid unpacks on a worker behind a progress
    // window with Cancel, into the chosen instance's saves.
    void worldZipUnpacksOffTheWindow()
    {
        const QString zip = m_dir.filePath("drop-world/w.zip");
        QDir().mkpath(QFileInfo(zip).path());
        // The folder in the archive is W, but the test expects saves/Dropped, the name given to
        // levelDat().
        QVERIFY(WorldFixtures::makeZip(zip, { { "W/level.dat", WorldFixtures::levelDat("Dropped") }, { "W/region/r.mca", "r" } }));
        const QString saves = m_dir.filePath("instances/alpha/minecraft/saves");
        // Starts as true so that the test fails if the dialog never opens and the answer below
        // never runs.
        bool unpackedInAnswer = true;
        QString cancel;
        DialogAnswers answers;
        answers.next<ImportResourceDialog>([&](ImportResourceDialog* dialog) {
            auto* view = dialog->findChild<QListView*>("instanceView");
            view->setCurrentIndex(view->model()->index(0, 0));
            dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
            // Looked at straight after click() returns, in the same turn: if the folder were there
            // already, the unpacking would have run on the window's thread.
            unpackedInAnswer = QFileInfo::exists(saves + "/Dropped");
            // Without a progress window the search gives null and cancel stays empty, which the
            // comparison below reports.
            if (auto* progress = m_window.findChild<QPushButton*>("skipButton"))
                cancel = progress->text();
        });
        const Outcome outcome = process({ QUrl::fromLocalFile(zip) });
        QVERIFY2(outcome.boxes.isEmpty(), qPrintable(outcome.boxes.join('\n')));
        // The answer's turn did not unpack it; a worker does, after.
        QVERIFY(!unpackedInAnswer);
        QCOMPARE(cancel, QString("Cancel"));
        // The worker may still be busy when process() returns, so the file is waited for.
        QTRY_VERIFY(QFileInfo::exists(saves + "/Dropped/region/r.mca"));
    }

    // A Fabric mod jar goes into the mods folder of the instance chosen in the
    // import dialog, under its own name.
    void localModJarLandsInChosenInstance()
    {
        const QString jar = m_dir.filePath("drop/sodium-like.jar");
        QDir().mkpath(QFileInfo(jar).path());
        QVERIFY(WorldFixtures::makeZip(jar, { { "fabric.mod.json", R"({"schemaVersion":1,"id":"m","version":"1","depends":{"minecraft":"*"}})" } }));
        DialogAnswers answers;
        answers.next<ImportResourceDialog>([](ImportResourceDialog* dialog) {
            auto* view = dialog->findChild<QListView*>("instanceView");
            // Row 0 is "alpha", whose folder modsFolder() names. The row must be selected before
            // OK is pressed.
            view->setCurrentIndex(view->model()->index(0, 0));
            dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
        });
        const Outcome outcome = process({ QUrl::fromLocalFile(jar) });
        QVERIFY2(outcome.boxes.isEmpty(), qPrintable(outcome.boxes.join('\n')));
        // Polled, since the copy may finish after the list has been handled.
        QTRY_VERIFY(QFileInfo::exists(modsFolder() + "/sodium-like.jar"));
    }

    // Many content files dropped at once are one batch: one question names
    // the first and counts the others, and its answer is every file's. A
    // declined question imports none of them.
    void dropOfManyFilesAsksOnce_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("more");
        // The ending counts the files beyond the first: none gives no ending, 2 files give "1 more
        // file" in the singular, 30 give "29 more files".
        QTest::newRow("one file") << 1 << true << QString();
        QTest::newRow("two files") << 2 << true << " and 1 more file";
        QTest::newRow("thirty files") << 30 << true << " and 29 more files";
        QTest::newRow("thirty files, declined") << 30 << false << " and 29 more files";
    }
    void dropOfManyFilesAsksOnce()
    {
        QFETCH(int, files);
        QFETCH(bool, accept);
        QFETCH(QString, more);
        // The flag is written as 1 or 0, so the two rows of thirty files get separate folders,
        // 30-1 and 30-0.
        const QString folder = m_dir.filePath(QStringLiteral("drop-many/%1-%2").arg(files).arg(accept));
        QDir().mkpath(folder);
        QList<QUrl> urls;
        QStringList names;
        for (int n = 0; n < files; ++n) {
            // The row's values are part of the name, as in batch-30-1-29.jar, because the mods
            // folder is not emptied between rows. With shared names the declined row would count
            // the files that the accepted one left there.
            const QString jar = QStringLiteral("%1/batch-%2-%3-%4.jar").arg(folder).arg(files).arg(accept).arg(n);
            const QString metadata = QStringLiteral(R"({"schemaVersion":1,"id":"b%1","depends":{"minecraft":"*"}})").arg(n);
            QVERIFY(WorldFixtures::makeZip(jar, { { "fabric.mod.json", metadata.toUtf8() } }));
            urls << QUrl::fromLocalFile(jar);
            names << QFileInfo(jar).fileName();
        }
        // Answers every question the drop asks, however many.
        QStringList asked;
        DialogAnswers answers;
        // One answer is queued per file although one question is expected. If the drop asked more
        // often, the extra dialogs would be answered and show up in asked, instead of standing
        // open.
        for (int n = 0; n < files; ++n) {
            answers.next<ImportResourceDialog>([&asked, accept](ImportResourceDialog* dialog) {
                asked << dialog->findChild<QLabel*>("label_file_path")->text();
                auto* view = dialog->findChild<QListView*>("instanceView");
                view->setCurrentIndex(view->model()->index(0, 0));
                auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
                buttons->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
            });
        }
        const Outcome outcome = process(urls);
        QVERIFY2(outcome.boxes.isEmpty(), qPrintable(outcome.boxes.join('\n')));
        // Compares the whole list, so it checks the number of questions as well as the text, and
        // that the first file dropped is the one named.
        QCOMPARE(asked, QStringList{ "File: " + QDir::toNativeSeparators(urls.first().toLocalFile()) + more });
        // Counts afresh at each call, so the QTRY macro below sees the number grow as the copies
        // land.
        const auto landed = [this, &names] {
            int count = 0;
            for (const QString& name : names)
                count += QFileInfo::exists(modsFolder() + "/" + name) ? 1 : 0;
            return count;
        };
        if (accept) {
            QTRY_COMPARE_WITH_TIMEOUT(landed(), files, 20000);
        } else {
            // Copies would run on the workers: none is left to land later.
            QVERIFY(workerPool()->waitForDone(20000));
            QCOMPARE(landed(), 0);
        }
    }

    // Local files the grid cannot take: a modpack goes to the dialog, a FIFO
    // and a missing file are refused in words, and without any instance the
    // user is told to make one.
    void localFiles()
    {
        const QString pack = m_dir.filePath("drop/pack.mrpack");
        QDir().mkpath(QFileInfo(pack).path());
        TestFiles::write(pack, packZip());
        Outcome outcome = process({ QUrl::fromLocalFile(pack) });
        // A local pack is passed on by its own path, with no copy in the cache and no extra info.
        QCOMPARE(outcome.added, QStringList{ QDir::toNativeSeparators(pack) + " " });

        const QString fifo = m_dir.filePath("drop/pipe.jar");
        // mkfifo() returns 0 on success, so a pipe that could not be made fails here and not in
        // the comparison below.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        outcome = process({ QUrl::fromLocalFile(fifo), QUrl::fromLocalFile(m_dir.filePath("drop/missing.jar")) });
        // One box for the whole drop, with the reasons in the order in which the files were given.
        QCOMPARE(outcome.boxes, QStringList{ "Files not added: These were not added:\npipe.jar: it is neither a regular file "
                                             "nor a folder.\nmissing.jar: it does not exist." });
        QVERIFY(outcome.added.isEmpty());

        const QString jar = m_dir.filePath("drop/lonely.jar");
        QVERIFY(WorldFixtures::makeZip(jar, { { "fabric.mod.json", R"({"schemaVersion":1,"id":"l","version":"1"})" } }));
        // The jar is a valid mod, so what stands in the way is the empty instance list that
        // process() puts in for false.
        outcome = process({ QUrl::fromLocalFile(jar) }, false);
        QCOMPARE(outcome.boxes, QStringList{ "No instance!: No instance available to add the resource to.\nPlease create a "
                                             "new instance before attempting to install this resource again." });

    }
};

// Creates the QApplication before the test object, which has a QWidget as a member and could not
// be built without it. The .moc include below is needed because the Q_OBJECT class is defined in a
// source file.
QTEST_MAIN(LinkImportTest)
#include "LinkImportTest.moc"
