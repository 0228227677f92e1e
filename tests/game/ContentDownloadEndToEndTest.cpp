/*
 * Runs the dependency resolver and the downloader against two local HTTP servers, one answering
 * project and version queries and one serving jar bytes. Both handlers derive their answers from
 * the project name in the request path, so a served jar and the hash announced for it come from
 * the same bytesOf() call. The servers listen once for the whole run, while the game instance and
 * the address overrides are rebuilt around each test function. The test resolves first, then
 * downloads root and dependencies one after another, and finally checks request counts, files on
 * disk, metadata and history.
 */
#include "game/GetModDependenciesTask.h"
#include "game/PinnedGameFixtures.h"
#include "game/ResourceDownloadTask.h"
#include "support/FeatureChanges.h"

#include "buildconfig/BuildConfigOverride.h"
#include "content/ModFolderModel.h"
#include "instances/FeatureStore.h"
#include "platforms/ModrinthPackIndex.h"
#include "platforms/Packwiz.h"
#include "support/TestHttpServer.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <optional>

using namespace game_fixtures;
using Response = TestHttpServer::Response;

// A mod whose required dependencies form a cycle (ROOT needs A, A needs B, B
// needs A): resolving and downloading fetches each file once, verified, with
// its metadata file and its history entry.
class ContentDownloadEndToEndTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<GameInstanceFixture> m_game;
    std::optional<BuildConfigOverride> m_config;
    TestHttpServer m_api;
    TestHttpServer m_files;
    // Resolving walks ROOT to A to B and back to A, so a resolver that did not remember visited
    // projects would never run out of work. A project without an entry here gets an empty
    // dependency list.
    QHash<QString, QStringList> m_requires{ { "ROOT", { "A" } }, { "A", { "B" } }, { "B", { "A" } } };

    // The content differs per project, so a jar delivered for the wrong project would not match
    // its announced SHA-512.
    static QByteArray bytesOf(const QString& project) { return "jar of " + project.toUtf8(); }

    QJsonObject versionJson(const QString& project) const
    {
        QJsonArray deps;
        for (const QString& needed : m_requires.value(project))
            deps.append(QJsonObject{ { "project_id", needed }, { "dependency_type", "required" } });
        // The file name is the project name in lower case, and the file server upper-cases it
        // again: A becomes a.jar, then A. This round trip holds only for project names written
        // entirely in upper case.
        const QString file = project.toLower() + ".jar";
        return QJsonObject{
            { "project_id", project }, { "id", "v-" + project }, { "date_published", "2025-01-01" },
            { "game_versions", QJsonArray{ "1.21.11" } }, { "loaders", QJsonArray{ "fabric" } }, { "name", project },
            { "version_number", "1.0" }, { "version_type", "release" }, { "dependencies", deps },
            { "files", QJsonArray{ QJsonObject{
                           { "url", m_files.url("/" + file).toString() }, { "filename", file }, { "primary", true },
                           { "hashes", QJsonObject{ { "sha512", QString::fromLatin1(QCryptographicHash::hash(bytesOf(project), QCryptographicHash::Sha512).toHex()) } } } } } } };
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_api.listen(QStringLiteral("127.0.0.2")));
        QVERIFY(m_files.listen(QStringLiteral("127.0.0.3")));
        // The override ends in /v2, so a version query arrives as /v2/project/A/version and splits
        // into four parts with the project at index 2. Without the last part it is a query for the
        // project itself. The dummy host is there only to let QUrl separate the path from a query
        // string.
        m_api.setHandler([this](const TestHttpServer::Request& request) {
            const QStringList parts = QUrl(QString::fromUtf8("http://h" + request.path)).path().split('/', Qt::SkipEmptyParts);
            if (parts.size() == 4 && parts[3] == "version")
                return Response::ok(QJsonDocument(QJsonArray{ versionJson(parts[2]) }).toJson());
            if (parts.size() == 3 && parts[1] == "project")
                return Response::ok(QJsonDocument(QJsonObject{ { "id", parts[2] }, { "title", "Mod " + parts[2] }, { "slug", parts[2].toLower() } }).toJson());
            return Response::withStatus(404);
        });
        m_files.setHandler([](const TestHttpServer::Request& request) {
            // For /a.jar, mid(1) drops the slash, section() keeps what precedes the first dot, and
            // toUpper() gives A.
            const QString project = QString::fromUtf8(request.path.mid(1)).section('.', 0, 0).toUpper();
            return Response::ok(bytesOf(project));
        });
    }

    void init()
    {
        m_game = makePinnedGame();
        QVERIFY(m_game);
        m_config.emplace();
        // The port is known only after listen(), which is why the address is read from the running
        // server. The CDN override names a host alone and has to match the address m_files listens
        // on.
        m_config->setAddress("MODRINTH_API", m_api.url(QStringLiteral("/v2")).toString());
        m_config->setAddress("MODRINTH_CDN_HOST", QStringLiteral("127.0.0.3"));
    }

    void cleanup()
    {
        m_config.reset();
        m_game.reset();
    }

    void cycleDownloadsEachFileOnce()
    {
        auto* mods = m_game->instance->loaderModList();
        auto root = std::make_shared<GetModDependenciesTask::PackDependency>();
        root->pack = std::make_shared<ModPlatform::IndexedPack>();
        root->pack->projectId = "ROOT";
        root->pack->name = "Mod ROOT";
        root->pack->slug = "root";
        // ROOT is parsed from the same JSON the server would send, so the resolver starts from a
        // version that already lists A as required.
        auto version = Modrinth::readIndexedVersion(versionJson("ROOT"), "sha512", QString());
        QVERIFY(version.has_value());
        root->version = *version;

        GetModDependenciesTask resolve(m_game->instance.get(), mods, { root });
        // The spy is connected before start(). Its wait() counts only signals that arrive after
        // wait() is called, so the test relies on the task finishing from the event loop, not
        // inside start().
        QSignalSpy resolved(&resolve, &Task::finished);
        resolve.start();
        QVERIFY(resolved.wait(10000));
        QVERIFY(resolve.wasSuccessful());

        QList<GetModDependenciesTask::PackDependencyPtr> all{ root };
        all += resolve.foundDependencies();
        // Root was put in by hand, so the resolver must report exactly A and B: neither A a second
        // time through B, nor ROOT.
        QCOMPARE(all.size(), 3);
        for (const auto& record : all) {
            // Each download runs to its end before the next begins. Dependencies are recorded with
            // the name of the root pack, also B, which is needed by A and not by ROOT directly.
            ResourceDownloadTask download(record->pack, record->version, mods, true,
                                          record == root ? QStringLiteral("standalone") : QStringLiteral("dependency"),
                                          record == root ? QString() : root->pack->name);
            QSignalSpy finished(&download, &Task::finished);
            download.start();
            QVERIFY(finished.wait(10000));
            QVERIFY2(download.wasSuccessful(), qPrintable(download.failReason()));
        }
        for (const char* file : { "root.jar", "a.jar", "b.jar" }) {
            // The count covers resolving and downloading together, so a retry or a second fetch by
            // either would raise it above one.
            QCOMPARE(m_files.requestCount(QByteArray("/") + file), 1);
            QVERIFY(QFileInfo::exists(QDir(m_game->instance->modsRoot()).filePath(QString::fromLatin1(file))));
        }
        for (const char* slug : { "root", "a", "b" })
            QVERIFY(Packwiz::V1::readModMetadata(mods->indexDir(), QString::fromLatin1(slug)).isValid());
        // The history is written on a worker after each download.
        QVERIFY(settleFeatureChanges());
        QCOMPARE(FeatureStore::read(m_game->instance->instanceRoot()).value("modHistory").toArray().size(), 3);
    }
};

QTEST_MAIN(ContentDownloadEndToEndTest)
#include "ContentDownloadEndToEndTest.moc"
