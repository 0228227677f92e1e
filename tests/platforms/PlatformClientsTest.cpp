/*
 * Drives the Modrinth and CurseForge clients against local HTTP servers and checks both
 * directions: the addresses, headers and bodies they send, and what they make of the replies. The
 * servers listen on separate loopback addresses, which the build configuration is made to name as
 * the API and download hosts, so rules that depend on the host can be seen. A case installs a
 * reply handler, gets a job from the client, runs it to its end and then looks at the recorded
 * request and the result. Several cases need no server and call address builders or parsers
 * directly. Handlers, requests and credentials are reset before each case.
 */
#include "buildconfig/BuildConfigOverride.h"
#include "net/Environment.h"
#include "net/JobFailurePrompt.h"
#include "platforms/FlameAPI.h"
#include "platforms/ModrinthAPI.h"
#include "support/TestHttpServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using Response = TestHttpServer::Response;
using namespace ModPlatform;

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace platformclientstest {

// Lets a case decide which credentials exist. The getters read the fields when asked, so changing
// a field affects the requests made after it.
class KeyEnvironment : public Net::Environment {
public:
    QString key;
    QString token;
    QString flameApiKey() const override { return key; }
    QString modrinthApiToken() const override { return token; }
    // No retries: a 404 or 500 reply ends the job on the first attempt, which keeps the failure
    // cases quick and the request counts exact.
    int networkRetryLimit() const override { return 0; }
};

// Expected addresses can then be written with plain brackets and quotes instead of percent codes.
QByteArray decoded(const QByteArray& path)
{
    return QByteArray::fromPercentEncoding(path);
}

// The smallest reply entry that the client accepts as a version. Leaving out the address or
// changing the loader gives entries that must be dropped or passed over.
QJsonObject modrinthVersionJson(const QString& id, const QString& date, bool withUrl = true, const QString& loader = "fabric")
{
    QJsonObject file{ { "filename", id + ".jar" }, { "primary", true }, { "hashes", QJsonObject{ { "sha512", "h" } } } };
    if (withUrl)
        file["url"] = "https://cdn.example/" + id + ".jar";
    return QJsonObject{ { "project_id", "P" },       { "id", id },
                        { "date_published", date }, { "game_versions", QJsonArray{ "1.21.11" } },
                        { "loaders", QJsonArray{ loader } }, { "name", id },
                        { "version_number", id },   { "version_type", "release" },
                        { "files", QJsonArray{ file } } };
}

// CurseForge mixes game versions and loader names in one list, so "1.21.11" and "Fabric" must end
// up in different fields of the version that is read. The address and file name follow from the
// id.
QJsonObject flameFileJson(int id, const QString& date)
{
    return QJsonObject{ { "id", id },
                        { "modId", 22 },
                        { "fileDate", date },
                        { "displayName", QStringLiteral("file %1").arg(id) },
                        { "downloadUrl", QStringLiteral("https://edge.example/%1.jar").arg(id) },
                        { "fileName", QStringLiteral("%1.jar").arg(id) },
                        { "releaseType", 1 },
                        { "gameVersions", QJsonArray{ "1.21.11", "Fabric" } } };
}

QByteArray bytes(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Starts the job and waits for its end; returns "succeeded", "failed: <reason>" or "aborted".
QString run(const Task::Ptr& job)
{
    QString outcome;
    QObject::connect(job.get(), &Task::succeeded, [&] { outcome = "succeeded"; });
    QObject::connect(job.get(), &Task::failed, [&](const QString& reason) { outcome = "failed: " + reason; });
    QObject::connect(job.get(), &Task::aborted, [&] { outcome = "aborted"; });
    // Connected before the start, because a job may finish inside start() and the signal would be
    // missed.
    QSignalSpy finished(job.get(), &Task::finished);
    job->start();
    // Waiting for a signal that has already come would use up the full ten seconds.
    if (finished.isEmpty())
        finished.wait(10000);
    // Still empty if the job did not end in time, and so equal to none of the outcomes that the
    // cases compare with.
    return outcome;
}

// Leaves game versions and loaders unset, which is different from setting them to an empty list;
// the address cases test both. The pack's name turns up in the job's name as "Pack::Versions".
ResourceAPI::VersionSearchArgs versionArgs(const QVariant& projectId)
{
    ResourceAPI::VersionSearchArgs args;
    args.pack = std::make_shared<IndexedPack>();
    args.pack->projectId = projectId;
    args.pack->name = QStringLiteral("Pack");
    return args;
}

// Counts the callbacks instead of storing a flag, so a total of 1 proves that exactly one ran, and
// ran once.
struct Outcome {
    int succeeded = 0;
    int failed = 0;
    int aborted = 0;
    QString reason;
    int status = 0;
    QList<IndexedVersion> versions;
    IndexedVersion version;
    int total() const { return succeeded + failed + aborted; }
};

// Makes callbacks that note their result in the given Outcome. They keep a reference to it, so the
// Outcome has to live until the job has ended.
template <typename T>
ResourceAPI::RequestCallbacks<T> record(Outcome& outcome)
{
    ResourceAPI::RequestCallbacks<T> callbacks;
    callbacks.onSucceed = [&outcome](T& value) {
        ++outcome.succeeded;
        // Decided at compile time, because assigning a list to the single version, or the reverse,
        // would not compile.
        if constexpr (std::is_same_v<T, IndexedVersion>)
            outcome.version = value;
        else
            outcome.versions = value;
    };
    callbacks.onFail = [&outcome](const QString& reason, int status) {
        ++outcome.failed;
        outcome.reason = reason;
        outcome.status = status;
    };
    callbacks.onAbort = [&outcome] { ++outcome.aborted; };
    return callbacks;
}

}  // namespace platformclientstest

using namespace platformclientstest;

class PlatformClientsTest : public QObject {
    Q_OBJECT

private:
    KeyEnvironment m_env;
    // Points at m_env and is declared after it, so it is destroyed first and the environment is
    // not left installed after its end.
    std::unique_ptr<Net::Environment::Scoped> m_scope;
    BuildConfigOverride m_config;
    TestHttpServer m_modrinth;
    TestHttpServer m_flame;
    TestHttpServer m_files;
    // The static_cast takes it on trust that this provider yields a ModrinthAPI; nothing is
    // checked while running. The same holds for flame() below.
    const ModrinthAPI& modrinth() { return static_cast<const ModrinthAPI&>(ResourceAPI::forProvider(ResourceProvider::Modrinth)); }
    const FlameAPI& flame() { return static_cast<const FlameAPI&>(ResourceAPI::forProvider(ResourceProvider::CurseForge)); }

private slots:
    // Runs once, before the first case. The addresses can be set just after the servers listen,
    // since they are built from the servers' own URLs.
    void initTestCase()
    {
        m_scope = std::make_unique<Net::Environment::Scoped>(&m_env);
        // Each server has its own loopback address and not merely its own port, so the client sees
        // three different host names.
        QVERIFY(m_modrinth.listen(QStringLiteral("127.0.0.1")));
        QVERIFY(m_flame.listen(QStringLiteral("127.0.0.2")));
        QVERIFY(m_files.listen(QStringLiteral("127.0.0.3")));
        m_config.setAddress("MODRINTH_API", m_modrinth.url(QStringLiteral("/v2")).toString());
        m_config.setAddress("MODRINTH_STAGING", QString());
        m_config.setAddress("CURSE_FORGE_API", m_flame.url(QStringLiteral("/v1")).toString());
        // Both download hosts lead to the third server, which must not be sent any credentials.
        m_config.setAddress("CURSE_FORGE_CDN_HOST", QStringLiteral("127.0.0.3"));
        m_config.setAddress("MODRINTH_CDN_HOST", QStringLiteral("127.0.0.3"));
    }

    // The servers keep listening throughout; what one case recorded or set up must not reach the
    // next.
    void init()
    {
        m_env.key.clear();
        m_env.token.clear();
        m_modrinth.clearRequests();
        m_flame.clearRequests();
        m_files.clearRequests();
        m_modrinth.setHandler({});
        m_flame.setHandler({});
    }

    void modrinthSearchAddress_data()
    {
        QTest::addColumn<ResourceAPI::SearchArgs>("args");
        QTest::addColumn<QString>("query");
        ResourceAPI::SearchArgs plain;
        // With nothing chosen, the offset, the limit and the facet for the project type are still
        // sent.
        QTest::newRow("nothing optional") << plain << R"(offset=0&limit=25&facets=[["project_type:mod"]])";
        ResourceAPI::SearchArgs empty;
        // Set but empty, which is not the same as unset: the address then has "query=" with no
        // value.
        empty.search = QString();
        empty.offset = 50;
        // Cauldron has no Modrinth name, so no loader facet is written at all. The empty version
        // list below is likewise left out.
        empty.loaders = ModLoaderTypes(Cauldron);
        empty.versions = QList<Version>{};
        QTest::newRow("empty search, cauldron only")
            << empty << R"(offset=50&limit=25&query=&facets=[["project_type:mod"]])";
        ResourceAPI::SearchArgs full;
        full.type = ResourceType::ShaderPack;
        full.search = QStringLiteral("a&b#c d");
        // The second sorting method appears as "index=downloads", so this row also depends on the
        // order of the list of methods.
        full.sorting = modrinth().getSortingMethods().at(1);
        // The address lists forge, fabric, quilt: the order is fixed by the client and not by how
        // the flags are combined here. The loaders share one bracket, which Modrinth reads as "any
        // of these".
        full.loaders = Quilt | Fabric | Forge;
        full.versions = QList<Version>{ Version("1.14 Pre-Release 2"), Version("1.21.11") };
        full.side = Side::Both;
        // Each category gets a bracket of its own, which asks for projects having both, whereas
        // the versions above share one.
        full.categoryIds = QStringList{ "x", "y" };
        full.openSource = true;
        full.excludedDisclosures = { DisclosureType::AiContent, DisclosureType::Archived };
        QTest::newRow("everything")
            << full
            << R"(offset=0&limit=25&query=a&b#c d&index=downloads&facets=[["categories:forge","categories:fabric","categories:quilt"],)"
               R"(["versions:1.14-pre2","versions:1.21.11"],["environment:client_and_server","environment:client_or_server_prefers_both"],)"
               R"(["categories:x"],["categories:y"],["disclosure_types!=ai_content"],["disclosure_types!=archived"],["open_source:true"],)"
               R"(["project_type:shader"]])";
    }
    void modrinthSearchAddress()
    {
        QFETCH(ResourceAPI::SearchArgs, args);
        QFETCH(QString, query);
        const QUrl url(ModrinthAPI::getSearchURL(args));
        QCOMPARE(url.path(), QStringLiteral("/v2/search"));
        // Compared after decoding, so the row can be read easily. That hides whether "&" and "#"
        // were escaped, which the check of the query value below settles.
        QCOMPARE(QUrl::fromPercentEncoding(url.query(QUrl::FullyEncoded).toUtf8()), query);
        // Each part stays one query value, whatever its text holds.
        const QUrlQuery parts(url);
        // For the text "a&b#c d", an unescaped "&" would cut the value short at "a" and an
        // unescaped "#" would end the query there.
        if (args.search)
            QCOMPARE(parts.queryItemValue("query", QUrl::FullyDecoded), *args.search);
    }

    void modrinthSearchRuns()
    {
        m_env.token = QStringLiteral("mrp_token");
        m_modrinth.setHandler([](const TestHttpServer::Request&) {
            // The second hit has no slug and must still be listed; a missing title is an error, as
            // the second half shows.
            return Response::ok(R"({"hits": [{"project_id": "A", "title": "One", "slug": "one"}, {"project_id": "B", "title": "Two"}]})",
                                "application/json");
        });
        // The result object is handed out together with the job and is filled in while the job
        // runs, so it may be read just after run() returns.
        auto [job, packs] = modrinth().searchResources({});
        QCOMPARE(job->objectName(), QStringLiteral("External resource API::Search"));
        QCOMPARE(run(job), QStringLiteral("succeeded"));
        QCOMPARE(packs->size(), 2);
        QCOMPARE(packs->at(1).name, QStringLiteral("Two"));
        // The token is the whole header value, with no word such as "Bearer" before it.
        QCOMPARE(m_modrinth.lastRequest().header("Authorization"), QByteArray("mrp_token"));

        m_modrinth.setHandler([](const TestHttpServer::Request&) { return Response::ok(R"({"hits": [{"project_id": "A"}]})"); });
        auto failing = modrinth().searchResources({});
        // One hit without a title fails the whole search, unlike a version list, where a broken
        // entry is skipped.
        QCOMPARE(run(failing.job), QStringLiteral("failed: 'title' is missing from its parent object"));
    }

    void modrinthAddresses()
    {
        // Neither game versions nor loaders are set, so the changelog switch is the one parameter
        // left.
        auto args = versionArgs(QStringLiteral("AAN"));
        QCOMPARE(decoded(modrinth().getVersionsURL(args)->toUtf8()),
                 QByteArray(BuildConfig.modrinthApiUrl.toUtf8() + "/project/AAN/version?include_changelog=false"));
        // An empty list is sent as "game_versions=[]" here, while the search address leaves an
        // empty list out.
        args.mcVersions = QList<Version>{};
        args.loaders = Fabric | Quilt;
        args.includeChangelog = true;
        QCOMPARE(decoded(modrinth().getVersionsURL(args)->toUtf8()),
                 QByteArray(BuildConfig.modrinthApiUrl.toUtf8() +
                            R"(/project/AAN/version?game_versions=[]&loaders=["fabric","quilt"]&include_changelog=true)"));

        ResourceAPI::DependencySearchArgs dependency;
        dependency.dependency.projectId = QStringLiteral("D");
        dependency.mcVersion = Version("1.21.11");
        dependency.loader = Fabric;
        QCOMPARE(decoded(modrinth().getDependencyURL(dependency)->toUtf8()),
                 QByteArray(BuildConfig.modrinthApiUrl.toUtf8() +
                            R"(/project/D/version?game_versions=["1.21.11"]&loaders=["fabric"]&include_changelog=false)"));
        // Once the dependency names a version, the address leads straight to it, and the game
        // version and loader are no longer part of the request.
        dependency.dependency.version = QStringLiteral("v1");
        QCOMPARE(decoded(modrinth().getDependencyURL(dependency)->toUtf8()),
                 QByteArray(BuildConfig.modrinthApiUrl.toUtf8() + "/version/v1"));
    }

    void modrinthNames()
    {
        // "Pre-Release 2" has a special short form, "-pre2". Other spaces just become dashes, as
        // "1.21 rc 1" shows.
        QCOMPARE(ModrinthAPI::mapMCVersionToModrinth("1.14 Pre-Release 2"), QStringLiteral("1.14-pre2"));
        QCOMPARE(ModrinthAPI::mapMCVersionToModrinth("1.21.11"), QStringLiteral("1.21.11"));
        QCOMPARE(ModrinthAPI::mapMCVersionToModrinth("1.21 rc 1"), QStringLiteral("1.21-rc-1"));
        // A set holding nothing but Cauldron is refused, as Modrinth has no name for it. Rift is
        // enough to be accepted.
        QVERIFY(!ModrinthAPI::validateModLoaders(Cauldron));
        QVERIFY(ModrinthAPI::validateModLoaders(Rift));
        QCOMPARE(ModrinthAPI::getModLoaderStrings(Fabric | NeoForge | DataPack | LiteLoader),
                 (QStringList{ "neoforge", "fabric", "liteloader", "datapack" }));
    }

    // An empty expected id means that the link is not accepted as a modpack link.
    void modpackLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("id");
        QTest::newRow("plain") << "modrinth://modpack/abc" << "abc";
        // Scheme and host are matched without regard to case, and one slash at the end is dropped.
        QTest::newRow("capitals and slash") << "MODRINTH://Modpack/abc/" << "abc";
        QTest::newRow("two pieces") << "modrinth://modpack/a/b" << "";
        QTest::newRow("no id") << "modrinth://modpack/" << "";
        QTest::newRow("mod host") << "modrinth://mod/abc" << "";
        // The id is escaped twice: %2520 decodes to %20, and that decodes to a space. Decoding
        // once would leave "my%20pack".
        QTest::newRow("escaped") << "modrinth://modpack/my%2520pack" << "my pack";
        QTest::newRow("other scheme") << "https://modpack/abc" << "";
    }
    void modpackLinks()
    {
        QFETCH(QString, link);
        QFETCH(QString, id);
        QCOMPARE(ModrinthAPI::modpackIdFromUrl(QUrl(link)), id);
    }

    // Feeds one reply with several kinds of entries to the parser, without a request.
    void modrinthCategories()
    {
        // "cute" belongs to another project type, and "tech" is dropped because "Mod" does not
        // equal "mod". The entry without a name ends the reading, so "late" is not listed either,
        // while "magic", read before it, is kept.
        const QByteArray reply = R"([{"name": "magic", "project_type": "mod"}, {"name": "cute", "project_type": "resourcepack"},
                                     {"name": "tech", "project_type": "Mod"}, {"project_type": "mod"}, {"name": "late", "project_type": "mod"}])";
        const auto categories = modrinth().loadModCategories(&reply);
        QCOMPARE(categories.size(), 1);
        QCOMPARE(categories[0].name, QStringLiteral("magic"));
        QCOMPARE(categories[0].id, QStringLiteral("magic"));
    }

    // Ids holding characters that have a meaning in addresses. Each must arrive as one path piece
    // or one query value, not as a new path, parameter or fragment.
    void hostileIdsArriveEncoded_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("dot segments") << "a/../b";
        QTest::newRow("query and fragment") << "x?y#z";
        QTest::newRow("parent") << "..";
        QTest::newRow("ampersand") << "k&ids=1";
    }
    void hostileIdsArriveEncoded()
    {
        QFETCH(QString, id);
        // The reply does not matter in this case; a 404 lets the jobs end quickly once the request
        // has been recorded.
        m_modrinth.setHandler([](const TestHttpServer::Request&) { return Response::withStatus(404); });
        m_flame.setHandler([](const TestHttpServer::Request&) { return Response::withStatus(404); });
        m_env.key = QStringLiteral("cf-key");

        run(modrinth().getProjectInfo(id, false, false).job);
        const QByteArray modrinthPath = m_modrinth.lastRequest().path;
        QVERIFY2(modrinthPath.startsWith("/v2/project/"), modrinthPath.constData());
        // "/v2/project/" has 12 characters, so mid(12) is the id as it was sent. A slash, question
        // mark or hash sign in it must have been escaped.
        QVERIFY(!modrinthPath.mid(12).contains('/') && !modrinthPath.contains('?') && !modrinthPath.contains('#'));
        // For ".." the comparison with the original text is left out, and the prefix and separator
        // checks above are what counts.
        if (id != "..")
            QCOMPARE(QUrl::fromPercentEncoding(modrinthPath.mid(12)), id);

        run(modrinth().getProjects({ id, "b" }).job);
        // The server records the path alone; the invented host makes it a complete address that
        // QUrl can take apart.
        const QUrl projects(QString::fromUtf8("http://h" + m_modrinth.lastRequest().path));
        QCOMPARE(projects.path(), QStringLiteral("/v2/projects"));
        // With the id "k&ids=1", an unescaped "&" would give two "ids" parameters instead of one.
        QCOMPARE(QUrlQuery(projects).queryItems().size(), 1);
        const auto ids = QJsonDocument::fromJson(QUrlQuery(projects).queryItemValue("ids", QUrl::FullyDecoded).toUtf8()).array();
        QCOMPARE(ids, (QJsonArray{ id, "b" }));

        run(modrinth().currentVersion(id, "sha512").job);
        const QUrl hashUrl(QString::fromUtf8("http://h" + m_modrinth.lastRequest().path));
        QCOMPARE(QUrlQuery(hashUrl).queryItems().size(), 1);
        QVERIFY(hashUrl.path().startsWith("/v2/version_file/"));
        // "/v2/version_file/" has 17 characters. The path is taken fully encoded and decoded here
        // once, so an escaped slash is not mistaken for a separator.
        if (id != "..")
            QCOMPARE(QUrl::fromPercentEncoding(hashUrl.path(QUrl::FullyEncoded).mid(17).toUtf8()), id);

        // The id sits in the middle of this path, so both ends are checked: nothing in it may
        // change what comes before or after.
        run(flame().getFile(id, "7").job);
        const QByteArray flamePath = m_flame.lastRequest().path;
        QVERIFY2(flamePath.startsWith("/v1/mods/") && flamePath.endsWith("/files/7"), flamePath.constData());
        QCOMPARE(m_flame.lastRequest().header("x-api-key"), QByteArray("cf-key"));
    }

    void projectInfo()
    {
        m_modrinth.setHandler([](const TestHttpServer::Request&) {
            return Response::ok(R"({"id": "AAN", "title": "Sodium", "slug": "sodium", "body": "text"})");
        });
        auto modrinthInfo = modrinth().getProjectInfo(QStringLiteral("sodium"), true, true);
        QCOMPARE(modrinthInfo.job->objectName(), QStringLiteral("sodium::GetProject"));
        // Before the job runs, the result already carries the id that was asked for. The reply
        // then replaces the slug "sodium" with the real id "AAN".
        QCOMPARE(modrinthInfo.result->projectId, QVariant(QStringLiteral("sodium")));
        QCOMPARE(run(modrinthInfo.job), QStringLiteral("succeeded"));
        // One request is enough for Modrinth, whose project reply includes the long text.
        QCOMPARE(m_modrinth.requests().size(), 1);
        QCOMPARE(modrinthInfo.result->projectId, QVariant(QStringLiteral("AAN")));

        m_flame.setHandler([](const TestHttpServer::Request& request) {
            // CurseForge keeps the description at an address of its own, so the handler must tell
            // two requests apart by path.
            if (request.path.endsWith("/description"))
                return Response::ok(R"({"data": "<p>Long</p>"})");
            return Response::ok(R"({"data": {"id": 238222, "name": "JEI", "slug": "jei"}})");
        });
        auto flameInfo = flame().getProjectInfo(QStringLiteral("238222"), true, true);
        QCOMPARE(run(flameInfo.job), QStringLiteral("succeeded"));
        QCOMPARE(m_flame.requests().size(), 2);
        // The project is requested before its description, and the result is complete when both
        // replies have been read.
        QCOMPARE(m_flame.requests()[0].path, QByteArray("/v1/mods/238222"));
        QCOMPARE(m_flame.requests()[1].path, QByteArray("/v1/mods/238222/description"));
        // The id was passed as text and becomes a number once the reply has been read.
        QCOMPARE(flameInfo.result->projectId, QVariant(238222));
        QCOMPARE(flameInfo.result->extraData.body, QStringLiteral("<p>Long</p>"));
        QVERIFY(flameInfo.result->extraDataLoaded);

        m_flame.setHandler([](const TestHttpServer::Request&) { return Response::withStatus(500); });
        auto failed = flame().getProjectInfo(QStringLiteral("99"), false, false);
        QVERIFY(run(failed.job).startsWith("failed"));
        // A failed job leaves the requested id in the result, so a caller can still tell which
        // project it belongs to.
        QCOMPARE(failed.result->projectId, QVariant(QStringLiteral("99")));
    }

    // Entries that cannot be used are left out without failing the job, and the rest are sorted by
    // date, newest first.
    void versionListFiltersAndSorts()
    {
        m_modrinth.setHandler([](const TestHttpServer::Request&) {
            // The entry without an address has the latest date, so it would come first if it were
            // kept. The last object lacks the expected fields altogether.
            const QJsonArray list{ modrinthVersionJson("old", "2024-01-01"), modrinthVersionJson("nourl", "2026-01-01", false),
                                   modrinthVersionJson("new", "2025-06-01"), QJsonObject{ { "broken", true } } };
            return Response::ok(QJsonDocument(list).toJson());
        });
        Outcome outcome;
        auto job = modrinth().getProjectVersions(versionArgs(QStringLiteral("P")), record<QList<IndexedVersion>>(outcome));
        QCOMPARE(job->objectName(), QStringLiteral("Pack::Versions"));
        QCOMPARE(run(job), QStringLiteral("succeeded"));
        QCOMPARE(outcome.total(), 1);
        QCOMPARE(outcome.versions.size(), 2);
        QCOMPARE(outcome.versions[0].fileId, QVariant("new"));
        QCOMPARE(outcome.versions[1].fileId, QVariant("old"));
    }

    void versionListFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("reportedStatus");
        // The transfer itself worked, so the failure comes from parsing and is reported with the
        // status 200.
        QTest::newRow("not json") << 200 << QByteArray("<html>") << "ResourceAPI::getProjectVersions: Error parsing JSON at: "
                                  << 200;
        // The empty text matches any reason, as startsWith accepts an empty prefix; this row
        // checks the status.
        QTest::newRow("not found") << 404 << QByteArray("{}") << "" << 404;
    }
    void versionListFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, reason);
        QFETCH(int, reportedStatus);
        m_modrinth.setHandler([=](const TestHttpServer::Request&) { return Response::withStatus(status, body); });
        Outcome outcome;
        auto job = modrinth().getProjectVersions(versionArgs(QStringLiteral("P")), record<QList<IndexedVersion>>(outcome));
        run(job);
        // A failure must be reported once, through the failure callback, and not also as a success
        // with an empty list.
        QCOMPARE(outcome.total(), 1);
        QCOMPARE(outcome.failed, 1);
        QVERIFY2(outcome.reason.startsWith(reason), qPrintable(outcome.reason));
        QCOMPARE(outcome.status, reportedStatus);
    }

    void versionListAbort()
    {
        m_modrinth.setHandler([](const TestHttpServer::Request&) {
            Response stall;
            // The server takes the request but holds back its reply, so the job cannot finish
            // before it is aborted.
            stall.stall = true;
            return stall;
        });
        Outcome outcome;
        auto job = modrinth().getProjectVersions(versionArgs(QStringLiteral("P")), record<QList<IndexedVersion>>(outcome));
        // Both spies exist before the start, so neither signal can slip by.
        QSignalSpy received(&m_modrinth, &TestHttpServer::requestReceived);
        QSignalSpy finished(job.get(), &Task::finished);
        job->start();
        // Waits until the request has reached the server; an earlier abort would test a job that
        // had not sent anything.
        QVERIFY(received.wait(5000));
        job->abort();
        // The end may come after abort() returns, so the event loop is kept running until the
        // signal has arrived.
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(outcome.aborted, 1);
        QCOMPARE(outcome.total(), 1);
    }

    // An invalid QVariant as the chosen id means that no version fits.
    void dependencyLookup_data()
    {
        QTest::addColumn<QString>("versionId");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QVariant>("chosen");
        const QByteArray fabric = bytes(modrinthVersionJson("fab", "2025-01-01"));
        QTest::newRow("named version fits") << "v1" << fabric << QVariant("fab");
        // Naming a version does not excuse it from the loader check: a Forge file is not chosen
        // for a Fabric instance.
        QTest::newRow("named version, other loader") << "v1" << bytes(modrinthVersionJson("frg", "2025-01-01", true, "forge"))
                                                     << QVariant();
        QTest::newRow("no data key") << "" << QByteArray(R"({"other": []})") << QVariant();
        // "b" is the newest but needs Forge. Of the two that remain, the datapack entry "c" from
        // June is newer than the Fabric entry "a" from January, so "c" is chosen.
        QJsonArray list{ modrinthVersionJson("a", "2024-01-01"), modrinthVersionJson("b", "2025-01-01", true, "forge"),
                         modrinthVersionJson("c", "2024-06-01", true, "datapack") };
        QTest::newRow("newest fitting or loader-less") << "" << QJsonDocument(list).toJson() << QVariant("c");
    }
    void dependencyLookup()
    {
        QFETCH(QString, versionId);
        QFETCH(QByteArray, reply);
        QFETCH(QVariant, chosen);
        m_modrinth.setHandler([=](const TestHttpServer::Request&) { return Response::ok(reply); });
        ResourceAPI::DependencySearchArgs args;
        args.dependency.projectId = QStringLiteral("P");
        args.dependency.version = versionId;
        args.mcVersion = Version("1.21.11");
        args.loader = Fabric;
        Outcome outcome;
        auto job = modrinth().getDependencyVersions(std::move(args), record<IndexedVersion>(outcome));
        QCOMPARE(job->objectName(), QStringLiteral("P::Dependency"));
        // Finding nothing that fits is still a success; the caller learns of it from a version
        // without a file id.
        QCOMPARE(run(job), QStringLiteral("succeeded"));
        QCOMPARE(outcome.succeeded, 1);
        QCOMPARE(outcome.version.fileId, chosen);
        if (!versionId.isEmpty())
            QCOMPARE(m_modrinth.lastRequest().path, QByteArray("/v2/version/v1"));
    }

    void hashRequests()
    {
        m_modrinth.setHandler([](const TestHttpServer::Request&) { return Response::ok("{}"); });
        // Asks about several hashes in one POST, so the hashes travel in the body and not in the
        // path.
        auto current = ModrinthAPI::currentVersions({ "h1", "h2" }, "sha512");
        QCOMPARE(current.job->objectName(), QStringLiteral("Modrinth::GetCurrentVersions"));
        QCOMPARE(run(current.job), QStringLiteral("succeeded"));
        QCOMPARE(m_modrinth.lastRequest().method, QByteArray("POST"));
        QCOMPARE(m_modrinth.lastRequest().path, QByteArray("/v2/version_files"));
        QCOMPARE(QJsonDocument::fromJson(m_modrinth.lastRequest().body).object(),
                 (QJsonObject{ { "hashes", QJsonArray{ "h1", "h2" } }, { "algorithm", "sha512" } }));

        auto latest = modrinth().latestVersions({ "h" }, "sha512", std::nullopt, std::nullopt, std::nullopt);
        run(latest.job);
        QCOMPARE(m_modrinth.lastRequest().path, QByteArray("/v2/version_files/update"));
        // "loaders" is required by the API: without a mod loader, the name Modrinth gives packs.
        QCOMPARE(QJsonDocument::fromJson(m_modrinth.lastRequest().body).object().keys(), (QStringList{ "algorithm", "hashes", "loaders" }));
        QCOMPARE(QJsonDocument::fromJson(m_modrinth.lastRequest().body).object().value("loaders"), QJsonArray{ "minecraft" });

        auto one = modrinth().latestVersion("h", "sha1", QList<Version>{ Version("1.21.11") }, Fabric,
                                            QList<IndexedVersionType>{ IndexedVersionType::Release, IndexedVersionType::Unknown });
        QCOMPARE(one.job->objectName(), QStringLiteral("Modrinth::GetLatestVersion"));
        run(one.job);
        QCOMPARE(m_modrinth.lastRequest().path, QByteArray("/v2/version_file/h/update?algorithm=sha1"));
        QCOMPARE(QJsonDocument::fromJson(m_modrinth.lastRequest().body).object(),
                 (QJsonObject{ { "loaders", QJsonArray{ "fabric" } }, { "game_versions", QJsonArray{ "1.21.11" } },
                               { "version_types", QJsonArray{ "release" } } }));
    }

    // Credentials go to the API host they belong to and nowhere else.
    void headersByHost_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("token");
        QTest::newRow("key and token") << "cf-key" << "mr-token";
        QTest::newRow("neither") << "" << "";
    }
    void headersByHost()
    {
        QFETCH(QString, key);
        QFETCH(QString, token);
        m_env.key = key;
        m_env.token = token;
        m_modrinth.setHandler([](const TestHttpServer::Request&) { return Response::ok("[]"); });
        m_flame.setHandler([](const TestHttpServer::Request&) { return Response::ok("{}"); });
        m_files.setHandler([](const TestHttpServer::Request&) { return Response::ok("x"); });
        run(modrinth().getProjects({ "a" }).job);
        run(flame().getProjects({ "1" }).job);
        // Asks for API headers on purpose for an address on the download host; the host has to be
        // what decides whether credentials are added.
        auto [file, unused] = Net::Request::makeByteArray(m_files.url("/files/1.jar"), Net::Request::ApiHeaders);
        run(file);

        const auto mr = m_modrinth.lastRequest();
        const auto cf = m_flame.lastRequest();
        const auto cdn = m_files.lastRequest();
        // Without a token the header is missing altogether and not sent with an empty value.
        QCOMPARE(mr.hasHeader("Authorization"), !token.isEmpty());
        QCOMPARE(mr.header("Authorization"), token.toUtf8().isEmpty() ? QByteArray() : token.toUtf8());
        QVERIFY(!mr.hasHeader("x-api-key"));
        QCOMPARE(cf.hasHeader("x-api-key"), !key.isEmpty());
        QVERIFY(!cf.hasHeader("Authorization"));
        QVERIFY(!cdn.hasHeader("x-api-key"));
        QVERIFY(!cdn.hasHeader("Authorization"));
    }

    // CurseForge takes its ids as JSON numbers, while callers hold them as text, so the conversion
    // happens when the body is built.
    void flameBodiesUseNumbers()
    {
        m_flame.setHandler([](const TestHttpServer::Request&) { return Response::ok("{}"); });
        // Text that is not a number is dropped from the list, and the other ids are still asked
        // for.
        auto projects = flame().getProjects({ "238222", "5", "not-a-number" });
        QCOMPARE(projects.job->objectName(), QStringLiteral("Flame::GetProjects"));
        run(projects.job);
        QCOMPARE(m_flame.lastRequest().path, QByteArray("/v1/mods"));
        QCOMPARE(QJsonDocument::fromJson(m_flame.lastRequest().body).object(),
                 (QJsonObject{ { "modIds", QJsonArray{ 238222, 5 } } }));
        // Looks at the raw bytes as well, so a number in quotes would be noticed.
        QVERIFY(m_flame.lastRequest().body.contains("238222") && !m_flame.lastRequest().body.contains("\"238222\""));

        run(flame().getFiles({ "11" }).job);
        QCOMPARE(m_flame.lastRequest().path, QByteArray("/v1/mods/files"));
        QCOMPARE(QJsonDocument::fromJson(m_flame.lastRequest().body).object(), (QJsonObject{ { "fileIds", QJsonArray{ 11 } } }));

        // 4294967295 is 2^32 - 1, the largest unsigned 32-bit value. Passed through a signed
        // 32-bit integer it would turn into -1.
        auto match = flame().matchFingerprints({ 1u, 4294967295u });
        QCOMPARE(match.job->objectName(), QStringLiteral("Flame::MatchFingerprints"));
        run(match.job);
        QCOMPARE(m_flame.lastRequest().path, QByteArray("/v1/fingerprints"));
        const QJsonArray prints = QJsonDocument::fromJson(m_flame.lastRequest().body).object().value("fingerprints").toArray();
        QCOMPARE(prints.size(), 2);
        QVERIFY(prints[1].isDouble());
        QCOMPARE(prints[1].toInteger(), Q_INT64_C(4294967295));
        // The digits must be written in full; an exponent form would still parse to the same
        // number and pass the checks above.
        QVERIFY(m_flame.lastRequest().body.contains("4294967295"));
    }

    // The API hands out at most 50 files a page; the list follows the pages.
    void flameFileListIsPaged()
    {
        // Answers from the index in the query, so each page depends on what the client asked for
        // and a wrong index would give repeated or missing files.
        m_flame.setHandler([](const TestHttpServer::Request& request) {
            const QUrlQuery query(QUrl(QString::fromUtf8("http://h" + request.path)));
            const int index = query.queryItemValue("index").toInt();
            // 63 files make one full page, 0 to 49, and a second with the remaining 13.
            const int total = 63;
            QJsonArray data;
            for (int i = index; i < qMin(total, index + 50); ++i)
                data.append(flameFileJson(1000 + i, QStringLiteral("2025-01-01T00:00:%1Z").arg(i % 60, 2, 10, QLatin1Char('0'))));
            const QJsonObject pagination{ { "index", index }, { "pageSize", 50 }, { "resultCount", data.size() }, { "totalCount", total } };
            return Response::ok(bytes(QJsonObject{ { "data", data }, { "pagination", pagination } }));
        });
        auto args = versionArgs(22);
        // Two game versions are given, but the address has room for one: the first is sent.
        args.mcVersions = QList<Version>{ Version("1.21.11"), Version("1.21.10") };
        args.loaders = ModLoaderTypes(Fabric);
        Outcome outcome;
        auto job = flame().getProjectVersions(std::move(args), record<QList<IndexedVersion>>(outcome));
        QCOMPARE(run(job), QStringLiteral("succeeded"));
        QCOMPARE(outcome.succeeded, 1);
        QCOMPARE(outcome.versions.size(), 63);
        const auto requests = m_flame.requests();
        // After 50 + 13 files the total is reached, so no third, empty page is requested.
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].path, QByteArray("/v1/mods/22/files?index=0&pageSize=50&gameVersion=1.21.11&modLoaderType=4"));
        QCOMPARE(requests[1].path, QByteArray("/v1/mods/22/files?index=50&pageSize=50&gameVersion=1.21.11&modLoaderType=4"));
    }

    // A page the client reads straight from its bytes and one it leaves to the
    // JSON tree give the same versions: each file read alike, the unreadable one
    // skipped, the list sorted across pages.
    void flameFilePagesReadEitherWay_data()
    {
        QTest::addColumn<QByteArray>("secondPageExtra");
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<int>>("fileIds");
        // The seconds of each date are the id modulo 60: 1003 gives 43 and 1051 gives 31. Newest
        // first, the files of the first page therefore come before those of the second.
        const QList<int> all{ 1003, 1002, 1001, 1000, 1051, 1050 };
        QTest::newRow("both pages plain") << QByteArray() << int(ResourceType::Mod) << all;
        // The extra file has no game versions and so cannot be read; it must vanish without taking
        // its neighbours along.
        QTest::newRow("unreadable file on the second page")
            << QByteArray("{\"id\": 1060, \"modId\": 22}") << int(ResourceType::Mod) << all;
        // The id is written as 1061.0, which is still the whole number 1061. Its date, 2024, is
        // the oldest, so it goes last.
        QTest::newRow("second page with a fraction") << QByteArray("{\"id\": 1061.0, \"modId\": 22, \"fileDate\": \"2024\", "
                                                                   "\"displayName\": \"d\", \"fileName\": \"f\", \"releaseType\": 1, "
                                                                   "\"downloadUrl\": \"https://edge.example/x.jar\", \"gameVersions\": [\"1.21.11\", \"Fabric\"]}")
                                                     << int(ResourceType::Mod) << (QList<int>(all) << 1061);
        // These files are for 1.21.11, which is not accepted for texture packs, so the list is
        // empty although the job succeeds.
        QTest::newRow("texture packs") << QByteArray() << int(ResourceType::TexturePack) << QList<int>{};
    }
    void flameFilePagesReadEitherWay()
    {
        QFETCH(QByteArray, secondPageExtra);
        QFETCH(int, type);
        QFETCH(QList<int>, fileIds);
        m_flame.setHandler([secondPageExtra](const TestHttpServer::Request& request) {
            const QUrlQuery query(QUrl(QString::fromUtf8("http://h" + request.path)));
            const int index = query.queryItemValue("index").toInt();
            QByteArray files;
            // The first page gets four files, 1000 to 1003, and the page at index 50 gets two,
            // 1050 and 1051, as the bound of 52 cuts it short.
            for (int i = 0; i < 4 && index + i < 52; ++i) {
                const int id = 1000 + index + i;
                files += (files.isEmpty() ? "" : ",") + bytes(flameFileJson(id, QStringLiteral("2025-01-01T00:00:%1Z").arg(id % 60, 2, 10, QLatin1Char('0'))));
                if (index > 0 && i == 0 && !secondPageExtra.isEmpty())
                    files += "," + secondPageExtra;
            }
            // The counts claim more files than are sent, which keeps the pages small: the client
            // goes on to index 50 and stops at 50 + 3 = 53, the stated total.
            const int count = index == 0 ? 50 : 3;
            return Response::ok("{\"data\": [" + files + "], \"pagination\": {\"index\": " + QByteArray::number(index) +
                                ", \"resultCount\": " + QByteArray::number(count) + ", \"totalCount\": 53}}");
        });
        auto args = versionArgs(22);
        args.resourceType = ResourceType(type);
        Outcome outcome;
        // Announced for this row alone, because Qt Test fails a case when an announced warning
        // does not appear.
        if (secondPageExtra.contains("1060"))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Error while reading .* resource version: 'gameVersions' is missing"));
        auto job = flame().getProjectVersions(std::move(args), record<QList<IndexedVersion>>(outcome));
        QCOMPARE(run(job), QStringLiteral("succeeded"));
        QCOMPARE(m_flame.requests().size(), 2);
        QList<int> read;
        for (const IndexedVersion& version : outcome.versions) {
            read << version.fileId.toInt();
            // Checked for each version of both pages, so a difference between the two ways of
            // reading would show here and not just in the order of ids.
            QCOMPARE(version.projectId, QVariant(22));
            QCOMPARE(version.gameVersions, QStringList{ "1.21.11" });
            QCOMPARE(int(version.loaders), int(Fabric));
        }
        QCOMPARE(read, fileIds);
    }

    // Expected queries in decoded form, one for each way in which the filters change the
    // parameters.
    void flameAddresses_data()
    {
        QTest::addColumn<ResourceAPI::SearchArgs>("args");
        QTest::addColumn<QString>("query");
        ResourceAPI::SearchArgs datapack;
        datapack.type = ResourceType::DataPack;
        QTest::newRow("data packs") << datapack << "gameId=432&classId=6945&index=0&pageSize=25&sortOrder=desc";
        ResourceAPI::SearchArgs loaders;
        // The ids come out as 6, 1, 4, 5 with Fabric, 4, in third place, so the order is the
        // client's own and not the one written here.
        loaders.loaders = Fabric | Quilt | NeoForge | Forge;
        loaders.sorting = flame().getSortingMethods().at(2);
        loaders.search = QStringLiteral("a&b");
        QTest::newRow("loaders") << loaders
                                 << "gameId=432&classId=6&index=0&pageSize=25&searchFilter=a&b&sortField=3&sortOrder=desc&modLoaderTypes=[6,1,4,5]";
        ResourceAPI::SearchArgs cauldron;
        cauldron.type = ResourceType::TexturePack;
        // A loader that CurseForge has no id for leaves an empty list in the address, while the
        // DataPack row below drops the parameter altogether.
        cauldron.loaders = ModLoaderTypes(Cauldron);
        cauldron.categoryIds = QStringList{ "1", "2" };
        // As in the file list, just the first game version is sent.
        cauldron.versions = QList<Version>{ Version("1.21.11"), Version("1.20") };
        QTest::newRow("cauldron and texture packs")
            << cauldron << "gameId=432&classId=0&index=0&pageSize=25&sortOrder=desc&modLoaderTypes=[]&categoryIds=[1,2]&gameVersion=1.21.11";
        ResourceAPI::SearchArgs onlyDatapack;
        onlyDatapack.loaders = ModLoaderTypes(DataPack);
        QTest::newRow("datapack loader") << onlyDatapack << "gameId=432&classId=6&index=0&pageSize=25&sortOrder=desc";
    }
    void flameAddresses()
    {
        QFETCH(ResourceAPI::SearchArgs, args);
        QFETCH(QString, query);
        const QUrl url = flame().searchProjects(args).url;
        QCOMPARE(url.path(), QStringLiteral("/v1/mods/search"));
        QCOMPARE(QUrl::fromPercentEncoding(url.query(QUrl::FullyEncoded).toUtf8()), query);
    }

    void flameVersionAddresses()
    {
        auto args = versionArgs(7);
        // Takes args by reference, so each call sees the changes made since the last one. Cutting
        // at "/v1" removes the server's address, which depends on the port.
        auto tail = [&] { return flame().getVersionsURL(args)->section(QStringLiteral("/v1"), 1); };
        // This address takes a single loader. With two wanted there is no one value to send, so
        // the parameter is left out.
        args.loaders = Fabric | Quilt;
        QCOMPARE(tail(), QStringLiteral("/mods/7/files?index=0&pageSize=50"));
        args.loaders = ModLoaderTypes(DataPack);
        QCOMPARE(tail(), QStringLiteral("/mods/7/files?index=0&pageSize=50"));
        // A single loader without an id of its own is sent as 0, whereas DataPack alone sends
        // nothing.
        args.loaders = ModLoaderTypes(Babric);
        QCOMPARE(tail(), QStringLiteral("/mods/7/files?index=0&pageSize=50&modLoaderType=0"));
        args.loaders.reset();
        args.mcVersions = QList<Version>{};
        QCOMPARE(tail(), QStringLiteral("/mods/7/files?index=0&pageSize=50"));

        ResourceAPI::DependencySearchArgs dependency;
        dependency.dependency.projectId = 9;
        dependency.mcVersion = Version("1.21.11");
        // The dependency address treats DataPack differently from the list above: here it is sent
        // as modLoaderType=0.
        dependency.loader = DataPack;
        QVERIFY(flame().getDependencyURL(dependency)->endsWith("/mods/9/files?index=0&pageSize=50&gameVersion=1.21.11&modLoaderType=0"));
        QCOMPARE(FlameAPI::classIdForType(ResourceType::Mod), 6);
        QVERIFY(!FlameAPI::validateModLoaders(Cauldron));
        QVERIFY(FlameAPI::validateModLoaders(Quilt));
    }

    void flameCategories()
    {
        // The handler is set after the job is made, which works because nothing is sent before the
        // job starts.
        auto handle = flame().getModCategories();
        m_flame.setHandler([](const TestHttpServer::Request&) { return Response::ok("{}"); });
        run(handle.job);
        QCOMPARE(m_flame.lastRequest().path, QByteArray("/v1/categories?gameId=432&classId=6"));
        // The third entry has no name and is left out, and the ids, numbers in the reply, become
        // text.
        const QByteArray reply = R"({"data": [{"id": 1, "name": "A"}, {"id": 2, "name": "B"}, {"id": 3}]})";
        const auto categories = flame().loadModCategories(&reply);
        QCOMPARE(categories.size(), 2);
        QCOMPARE(categories[1].id, QStringLiteral("2"));
    }

    // A category list loads in the background: its failure is shown by the
    // page, never put to the user as a "Network error" question.
    void categoryListsNeverAsk_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::newRow("Modrinth") << "modrinth";
        QTest::newRow("CurseForge") << "flame";
    }
    void categoryListsNeverAsk()
    {
        QFETCH(QString, provider);
        // Stands in for the dialog and counts the questions. It answers at once, so a job that did
        // ask would end instead of waiting.
        struct CountingPrompt : Net::JobFailurePrompt {
            int asked = 0;
            void ask(const Net::JobFailureReport&, QObject*, std::function<void(bool)> answer) override
            {
                ++asked;
                answer(false);
            }
        } prompt;
        Net::JobFailurePrompt::Scoped scoped(&prompt);
        // Both servers refuse the request, so the job has a real failure about which it could have
        // asked.
        const auto gone = [](const TestHttpServer::Request&) { return Response::withStatus(404); };
        m_modrinth.setHandler(gone);
        m_flame.setHandler(gone);
        auto handle = provider == "modrinth" ? modrinth().getModCategories() : flame().getModCategories();
        // The failure must still be reported; staying silent is not the same as succeeding.
        QVERIFY(run(handle.job).startsWith("failed"));
        QCOMPARE(prompt.asked, 0);
    }

    void flameChangelog()
    {
        m_flame.setHandler([](const TestHttpServer::Request& request) {
            // The negative file id goes into the path as it is. A client that changed it would get
            // the unreadable reply and end with an empty text.
            if (request.path == "/v1/mods/1/files/-2/changelog")
                return Response::ok(R"({"data": "Fixed things"})");
            return Response::ok("not json");
        });
        auto changelog = flame().getModFileChangelog(1, -2);
        QCOMPARE(*changelog.result, QString());
        QCOMPARE(run(changelog.job), QStringLiteral("succeeded"));
        QCOMPARE(*changelog.result, QStringLiteral("Fixed things"));
        // A changelog that cannot be parsed does not fail the job: the result just stays empty, as
        // it was before the start.
        auto unreadable = flame().getModFileChangelog(1, 3);
        QCOMPARE(run(unreadable.job), QStringLiteral("succeeded"));
        QCOMPARE(*unreadable.result, QString());
    }

    void flameTexturePacks()
    {
        QJsonObject file = flameFileJson(1, "2012-01-01");
        file["gameVersions"] = QJsonArray{ "1.5.2" };
        // The result holds a version in both halves. What marks a file as unsuitable is the
        // missing file id, so callers have to test the id.
        QVERIFY(flame().loadIndexedPackVersion(file, ResourceType::TexturePack)->fileId.isValid());
        file["gameVersions"] = QJsonArray{ "1.7.10" };
        QVERIFY(!flame().loadIndexedPackVersion(file, ResourceType::TexturePack)->fileId.isValid());
    }

    // Builds small lists by hand and checks which file is picked by date, loader and release type.
    void latestVersion()
    {
        IndexedVersion a;
        a.fileId = "a";
        a.date = "2025-01-01";
        a.loaders = Fabric;
        IndexedVersion b;
        b.fileId = "b";
        // Newer than "a" and without loaders, so it tests how a file that names none is treated.
        b.date = "2025-02-01";
        IndexedVersion c;
        c.fileId = "c";
        c.date = "2024-01-01";
        c.loaders = Forge;
        IndexedVersion same = a;
        same.fileId = "same";

        // Two files with the same date: the earlier one in the list is kept, so the result does
        // not jump between equals.
        QCOMPARE(FlameAPI::latestVersionFor({ a, same }, {}, {}, false, {})->fileId, QVariant("a"));
        QCOMPARE(FlameAPI::latestVersionFor({ a, b }, { Fabric }, {}, true, {})->fileId, QVariant("b"));
        // Adding the Forge file changes the answer from "b" to "a", although "b" is still the
        // newest. The choice depends on the whole list and not on each file alone.
        QCOMPARE(FlameAPI::latestVersionFor({ a, b, c }, { Fabric }, {}, true, {})->fileId, QVariant("a"));
        QVERIFY(!FlameAPI::latestVersionFor({ a, c }, { Quilt }, {}, true, {}));
        // With no Quilt file to offer, the loader given as third argument decides: the Forge file
        // is taken although "a" is newer.
        QCOMPARE(FlameAPI::latestVersionFor({ a, c }, { Quilt }, Forge, true, {})->fileId, QVariant("c"));
        // The release type of "a" was never set, so it does not match the one type allowed, and no
        // version is returned.
        QVERIFY(!FlameAPI::latestVersionFor({ a }, {}, {}, false, { IndexedVersionType::Beta }));
    }
};

// As in the other suite, a QCoreApplication is enough: it provides the event loop that the
// servers, jobs and signal spies need.
QTEST_GUILESS_MAIN(PlatformClientsTest)
#include "PlatformClientsTest.moc"
