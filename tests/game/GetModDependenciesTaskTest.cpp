/*
 * Checks how required mod dependencies are resolved, by running the real task against a local HTTP
 * server that answers like Modrinth. Before each test the game instance, the fake server and an
 * override of the service address are set up. A test then fills the fake's tables, hands
 * hand-built chosen packs to resolve() and compares the found dependencies, the usage data and the
 * number of requests the server saw. Request counts matter as much as results, since they show
 * that a project is asked for once or not at all. The tables are read when a request arrives, so
 * they must be filled before resolve() is called.
 */
#include "game/GameFixtures.h"
#include "game/GetModDependenciesTask.h"

#include "buildconfig/BuildConfigOverride.h"
#include "content/ModFolderModel.h"
#include "support/TestHttpServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <optional>

using namespace game_fixtures;
using Response = TestHttpServer::Response;
using PackDependency = GetModDependenciesTask::PackDependency;
using ModPlatform::DependencyType;

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace getmoddependenciestasktest {

// One dependency entry, used both for what the fake server reports and for what a chosen pack
// requires. Its constructors are implicit so that tests can write nested lists: { { "B" } } is a
// list holding one required dependency on B.
struct Dep {
    Dep(const char* project, DependencyType type = DependencyType::Required, QString version = {})
        : project(QString::fromLatin1(project)), type(type), version(std::move(version))
    {}
    // Takes names built at run time, such as "L7" in depthLimit(). The type stays Required and the
    // version empty.
    Dep(QString project) : project(std::move(project)) {}
    QString project;
    DependencyType type = DependencyType::Required;
    QString version;
};

// A fake Modrinth: one version per project, with the given dependencies.
struct FakeModrinth {
    TestHttpServer server;
    // Having a key matters here, not just its value. A project without a key is answered with an
    // empty version list, while one assigned {} has a version that requires nothing. That is why
    // tests write an empty assignment for leaf projects.
    QHash<QString, QList<Dep>> dependencies;  // project -> what its version requires
    QSet<QString> failing;                   // projects whose version lookup fails
    QSet<QString> unreadable;                // projects whose version reply is not JSON
    QSet<QString> failingProject;            // projects whose project lookup fails
    QHash<QString, QString> fileNames;       // project -> file name of its version

    // The prefix is two characters long, and the request handler cuts those two off to get the
    // project back: "v-X" becomes "X". Change both together.
    static QString versionId(const QString& project) { return "v-" + project; }

    // Each version is a Fabric release for 1.21.11, whatever the project. Tests about loaders and
    // game versions rely on this, since they change the instance and not the file offered.
    QJsonObject version(const QString& project) const
    {
        QJsonArray deps;
        for (const Dep& dep : dependencies.value(project)) {
            QJsonObject d{ { "dependency_type", dep.type == DependencyType::Required ? "required" : "optional" } };
            // Empty fields are left out instead of sent as empty strings, so a dependency can name
            // just a project, just a version, or both.
            if (!dep.project.isEmpty())
                d["project_id"] = dep.project;
            if (!dep.version.isEmpty())
                d["version_id"] = dep.version;
            deps.append(d);
        }
        // Without an entry in fileNames, project "A" offers "A-1.0.jar".
        const QString file = fileNames.value(project, project + "-1.0.jar");
        return QJsonObject{ { "project_id", project },       { "id", versionId(project) },
                            { "date_published", "2025-01-01" }, { "game_versions", QJsonArray{ "1.21.11" } },
                            { "loaders", QJsonArray{ "fabric" } }, { "name", project },
                            { "version_number", "1.0" },      { "version_type", "release" },
                            { "dependencies", deps },
                            { "files", QJsonArray{ QJsonObject{ { "url", "https://cdn.example/" + file }, { "filename", file },
                                                                { "primary", true }, { "hashes", QJsonObject{ { "sha512", "h" } } } } } } };
    }

    void start()
    {
        // The handler captures this, so the object must stay at its address while the server runs.
        // The fixture keeps it on the heap for that reason.
        server.setHandler([this](const TestHttpServer::Request& request) {
            // The host is only there to make a complete URL. Taking path() drops the query, so
            // "/v2/project/A/version?x=1" splits into v2, project, A, version.
            const QString path = QUrl(QString::fromUtf8("http://h" + request.path)).path();
            const QStringList parts = path.split('/', Qt::SkipEmptyParts);  // v2, project|version, id, [version]
            if (parts.size() == 4 && parts[1] == "project" && parts[3] == "version") {
                const QString project = parts[2];
                // The first match wins: a failing project gives a server error even if it also has
                // dependencies listed, and an unreadable one gives a successful reply whose body
                // cannot be parsed.
                if (failing.contains(project))
                    return Response::withStatus(500);
                if (unreadable.contains(project))
                    return Response::ok("<html>");
                if (!dependencies.contains(project))
                    return Response::ok("[]");
                return Response::ok(QJsonDocument(QJsonArray{ version(project) }).toJson());
            }
            // A lookup by version id ignores the failure sets and answers for unlisted projects
            // too, with a version that requires nothing.
            if (parts.size() == 3 && parts[1] == "version") {
                const QString project = parts[2].mid(2);
                return Response::ok(QJsonDocument(version(project)).toJson());
            }
            // Has to come before the general project reply below, which would otherwise answer for
            // these projects as well.
            if (parts.size() == 3 && parts[1] == "project" && failingProject.contains(parts[2]))
                return Response::withStatus(500);
            if (parts.size() == 3 && parts[1] == "project")
                return Response::ok(QJsonDocument(QJsonObject{ { "id", parts[2] }, { "title", "Title " + parts[2] }, { "slug", parts[2] } }).toJson());
            return Response::withStatus(404);
        });
    }

    // Counts requests for a project's list of versions. Lookups by version id use another path and
    // are not included.
    int versionLookups(const QString& project) const { return server.requestCount(QStringLiteral("/v2/project/%1/version").arg(project).toUtf8()); }
};

// A pack as the user would have picked it, built without the server, so "ROOT" needs no entry in
// the fake's tables. Its version id follows the fake's scheme, which is how diamondAndUsage() can
// expect "v-ROOT". The pack's own list of versions stays empty unless a test fills it.
GetModDependenciesTask::PackDependencyPtr chosenPack(const QString& project, const QList<Dep>& deps)
{
    auto record = std::make_shared<PackDependency>();
    record->pack = std::make_shared<ModPlatform::IndexedPack>();
    record->pack->projectId = project;
    record->pack->name = "Chosen " + project;
    record->version.fileId = FakeModrinth::versionId(project);
    record->version.fileName = project + ".jar";
    record->version.gameVersions = { "1.21.11" };
    for (const Dep& dep : deps)
        record->version.dependencies.append({ dep.project, dep.type, dep.version });
    return record;
}

// Keeps the order of the records, so comparing with a list of ids checks the order of discovery as
// well.
QStringList ids(const QList<GetModDependenciesTask::PackDependencyPtr>& records)
{
    QStringList out;
    for (const auto& record : records)
        out.append(record->pack->projectId.toString());
    return out;
}

}  // namespace getmoddependenciestasktest

using namespace getmoddependenciestasktest;

class GetModDependenciesTaskTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<GameInstanceFixture> m_game;
    std::unique_ptr<FakeModrinth> m_fake;
    std::optional<BuildConfigOverride> m_config;

    // Replaces the instance's component list; an empty uid leaves the game without a loader. The
    // cached versions make the list count as loaded. A failed QVERIFY returns from this helper
    // only, not from the test that called it.
    void makeInstance(const QString& loaderUid)
    {
        QJsonArray components{ component("net.minecraft", "1.21.11", { { "cachedVersion", "1.21.11" } }) };
        if (!loaderUid.isEmpty())
            components.append(component(loaderUid, "0.16.9", { { "cachedVersion", "0.16.9" } }));
        QVERIFY(m_game->readList(components));
    }

    // Runs a resolution of the chosen packs to its end.
    std::unique_ptr<GetModDependenciesTask> resolve(QList<GetModDependenciesTask::PackDependencyPtr> chosen)
    {
        // The task gets plain pointers to the instance and its mod list, both owned by m_game. The
        // returned task must therefore be gone before cleanup(), which holds as long as tests keep
        // it in a local variable.
        auto task = std::make_unique<GetModDependenciesTask>(m_game->instance.get(), m_game->instance->loaderModList(), chosen);
        // Connected before the start because a run can end inside start(). A spy made afterwards
        // would miss the signal and wait for the whole cap.
        QSignalSpy finished(task.get(), &Task::finished);
        task->start();
        // A cap, not a pace: a thousand lookups under the sanitizers on a
        // loaded machine take well over the usual wait.
        if (finished.isEmpty())
            finished.wait(180000);
        return task;
    }

private slots:
    void init()
    {
        m_game = std::make_unique<GameInstanceFixture>();
        QVERIFY(m_game->ok());
        m_fake = std::make_unique<FakeModrinth>();
        // The server must be listening before its URL is used for the override below, and the
        // override must be in place before a task runs.
        QVERIFY(m_fake->server.listen(QStringLiteral("127.0.0.2")));
        m_fake->start();
        m_config.emplace();
        m_config->setAddress("MODRINTH_API", m_fake->server.url(QStringLiteral("/v2")).toString());
        makeInstance("net.fabricmc.fabric-loader");
    }

    void cleanup()
    {
        // Taken down in the reverse order of init(): the address override goes before the server
        // it points to, and the instance goes last.
        m_config.reset();
        m_fake.reset();
        m_game.reset();
    }

    void namesMatch_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("dropDigits");
        QTest::addColumn<bool>("match");
        QTest::newRow("separators and case") << "Foo_Bar-1.2.jar" << "foo-bar-1.2.jar" << false << true;
        QTest::newRow("other digits kept") << "foo-bar-1.3.jar" << "Foo_Bar-1.2.jar" << false << false;
        // The two names differ in 1.3 against 1.2 only, so without digits they are equal. The row
        // above has the same pair with digits kept.
        QTest::newRow("other digits dropped") << "foo-bar-1.3.jar" << "Foo_Bar-1.2.jar" << true << true;
        // Runs of separators count as one, and those at either end, as well as the dot before
        // "jar", do not matter.
        QTest::newRow("plus and spaces") << "a+b  c.jar" << " A B c jar " << false << true;
        QTest::newRow("different") << "sodium.jar" << "lithium.jar" << true << false;
    }
    void namesMatch()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, dropDigits);
        QFETCH(bool, match);
        QCOMPARE(GetModDependenciesTask::namesMatch(a, b, dropDigits), match);
    }

    // The list not loaded yet (no cached version, as after a failed start-up
    // load) still names the version it asks for: the lookup is made. With no
    // version at all the check fails in plain words and asks nothing.
    void gameVersionOfAListNotLoaded_data()
    {
        QTest::addColumn<QJsonObject>("game");
        QTest::addColumn<bool>("asks");
        QTest::newRow("requested version only") << component("net.minecraft", "1.21.11") << true;
        QTest::newRow("no version") << component("net.minecraft") << false;
    }
    void gameVersionOfAListNotLoaded()
    {
        QFETCH(QJsonObject, game);
        QFETCH(bool, asks);
        // Replaces the list made by init(), this time without cached versions.
        QVERIFY(m_game->readList({ game, component("net.fabricmc.fabric-loader", "0.16.9") }));
        m_fake->dependencies["API"] = {};
        auto chosen = chosenPack("ROOT", { { "API" } });
        // As the library hands it over: the project's versions are known.
        chosen->pack->versions = { chosen->version };
        auto task = resolve({ chosen });
        // Checked apart from success, because an unfinished task would also report no success and
        // could pass for the expected failure.
        QVERIFY(task->isFinished());
        QCOMPARE(task->wasSuccessful(), asks);
        QCOMPARE(m_fake->versionLookups("API"), asks ? 1 : 0);
        if (asks) {
            QCOMPARE(ids(task->foundDependencies()), QStringList{ "API" });
        } else {
            QCOMPARE(task->failReason(),
                     QStringLiteral("The dependencies cannot be checked because the instance's Minecraft version is not "
                                    "known yet. Open the instance's Version page to load it, then try again."));
        }
    }

    void nothingRequired()
    {
        // The server does know this project, so the absence of any request shows that the resolver
        // skipped the optional entry by itself.
        m_fake->dependencies["OPT"] = {};
        auto task = resolve({ chosenPack("ROOT", { { "OPT", DependencyType::Optional } }) });
        QVERIFY(task->wasSuccessful());
        QVERIFY(task->foundDependencies().isEmpty());
        QCOMPARE(m_fake->server.requests().size(), 0);
    }

    // A needs B needs A: each is asked for once and the run ends.
    void cycleIsAskedOnce()
    {
        m_fake->dependencies["A"] = { { "B" } };
        m_fake->dependencies["B"] = { { "A" } };
        auto task = resolve({ chosenPack("ROOT", { { "A" } }) });
        QVERIFY(task->wasSuccessful());
        // The chosen pack is not part of the result; it holds only what was found on its behalf.
        QCOMPARE(ids(task->foundDependencies()), (QStringList{ "A", "B" }));
        QCOMPARE(m_fake->versionLookups("A"), 1);
        QCOMPARE(m_fake->versionLookups("B"), 1);
        // The title comes from the project lookup. The version reply would have given the name
        // "A".
        QCOMPARE(task->foundDependencies().first()->pack->name, QStringLiteral("Title A"));
        QVERIFY(task->foundDependencies().first()->version.selected);
    }

    void diamondAndUsage()
    {
        m_fake->dependencies["A"] = { { "C" } };
        m_fake->dependencies["B"] = { { "C" } };
        m_fake->dependencies["C"] = {};
        // C is reached through A and B, and A through both chosen packs, yet each is looked up
        // once.
        auto task = resolve({ chosenPack("ROOT", { { "A" }, { "B" } }), chosenPack("ROOT2", { { "A" } }) });
        QVERIFY(task->wasSuccessful());
        QCOMPARE(ids(task->foundDependencies()), (QStringList{ "A", "B", "C" }));
        QCOMPARE(m_fake->versionLookups("C"), 1);
        QCOMPARE(m_fake->versionLookups("A"), 1);
        const auto usage = task->usageByProject();
        // Being asked for once must not lose the second user: each pack that needs a project is
        // recorded, found ones by their title and chosen ones by the name they came with.
        QCOMPARE(usage.value("C").neededBy, (QStringList{ "Title A", "Title B" }));
        QCOMPARE(usage.value("A").neededBy, (QStringList{ "Chosen ROOT", "Chosen ROOT2" }));
        QCOMPARE(usage.value("A").neededByVersions, (QStringList{ "v-ROOT", "v-ROOT2" }));
    }

    void failedNodeIsDroppedAndAskedOnce()
    {
        m_fake->dependencies["A"] = { { "F" } };
        m_fake->dependencies["B"] = { { "F" } };
        // F is reached twice and fails with a server error. The failure is remembered, so there is
        // no second request, and the rest of the run still succeeds.
        m_fake->failing.insert("F");
        auto task = resolve({ chosenPack("ROOT", { { "A" }, { "B" } }) });
        QVERIFY(task->wasSuccessful());
        QCOMPARE(ids(task->foundDependencies()), (QStringList{ "A", "B" }));
        QCOMPARE(m_fake->versionLookups("F"), 1);
    }

    // A dependency dropped because its project lookup failed brings in nothing of its own.
    void droppedDependencyQueuesNothing()
    {
        m_fake->dependencies["A"] = { { "B" } };
        m_fake->dependencies["B"] = {};
        // A's version lookup works and names B, so B is known by the time A is dropped. Zero
        // lookups for B show that it was not queued on A's behalf.
        m_fake->failingProject.insert("A");
        auto task = resolve({ chosenPack("ROOT", { { "A" } }) });
        QVERIFY(task->wasSuccessful());
        QVERIFY(task->foundDependencies().isEmpty());
        QCOMPARE(m_fake->versionLookups("B"), 0);
    }

    void unusableRecordsAreNotReturned()
    {
        m_fake->dependencies["A"] = {};
        // The request itself succeeds here, unlike a failing project; it is reading the reply that
        // goes wrong. No half-filled record may show up in the result.
        m_fake->unreadable.insert("U");
        auto task = resolve({ chosenPack("ROOT", { { "A" }, { "U" } }) });
        QVERIFY(task->wasSuccessful());
        QCOMPARE(ids(task->foundDependencies()), (QStringList{ "A" }));
    }

    void depthLimit()
    {
        // Builds the chain L1 to L22, each level requiring the next. It runs past the limit on
        // purpose, so that the stop comes from the resolver and not from the chain running out.
        for (int level = 1; level <= 22; ++level)
            m_fake->dependencies[QStringLiteral("L%1").arg(level)] = { { QStringLiteral("L%1").arg(level + 1) } };
        // This also demands the warning: the test fails if the message never comes.
        QTest::ignoreMessage(QtWarningMsg, "Dependency cycle exceeded");
        auto task = resolve({ chosenPack("ROOT", { { "L1" } }) });
        QVERIFY(task->wasSuccessful());
        // L1 to L20 are returned. L21 is still looked up but not returned, and L22 is never asked
        // for.
        QCOMPARE(task->foundDependencies().size(), 20);
        QCOMPARE(m_fake->versionLookups("L21"), 1);
        QCOMPARE(m_fake->versionLookups("L22"), 0);
    }

    void lookupsAreCapped()
    {
        QList<Dep> many;
        // None of these projects has an entry in the fake, so each gets an empty list and costs
        // exactly one lookup. With a cap of 1000, 1020 are required and 20 remain unasked.
        for (int i = 0; i < GetModDependenciesTask::maxLookups + 20; ++i)
            many.append(Dep(QStringLiteral("D%1").arg(i)));
        // The number is spelled out, so a change of maxLookups needs a change here too.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Stopped resolving dependencies after 1000 lookups"));
        auto task = resolve({ chosenPack("ROOT", many) });
        QVERIFY(task->wasSuccessful());
        int asked = 0;
        for (const auto& request : m_fake->server.requests())
            asked += request.path.contains("/version?");
        QCOMPARE(asked, GetModDependenciesTask::maxLookups);
    }

    void versionOnlyDependency()
    {
        m_fake->dependencies["X"] = {};
        // With no project id given, the version must be fetched first. Its reply names project X,
        // which then gets a project lookup for the title.
        auto task = resolve({ chosenPack("ROOT", { { "", DependencyType::Required, "v-X" } }) });
        QVERIFY(task->wasSuccessful());
        QCOMPARE(m_fake->server.requestCount("/v2/version/v-X"), 1);
        QCOMPARE(m_fake->server.requestCount("/v2/project/X"), 1);
        QCOMPARE(ids(task->foundDependencies()), (QStringList{ "X" }));
        QCOMPARE(task->foundDependencies().first()->pack->name, QStringLiteral("Title X"));
    }

    void counterparts_data()
    {
        QTest::addColumn<QString>("loader");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("looked");
        // Whether the file found suits the instance. The fake offers Fabric files only.
        QTest::addColumn<bool>("fits");
        QTest::newRow("fabric takes the fabric edition") << "net.fabricmc.fabric-loader" << "qvIfYCYJ" << "P7dR8mSH" << true;
        QTest::newRow("quilt takes the quilt edition") << "org.quiltmc.quilt-loader" << "P7dR8mSH" << "qvIfYCYJ" << true;
        // Without a loader no Fabric file fits, but the id is asked for unchanged.
        QTest::newRow("no loader keeps it") << "" << "qvIfYCYJ" << "qvIfYCYJ" << false;
    }
    void counterparts()
    {
        QFETCH(QString, loader);
        QFETCH(QString, asked);
        QFETCH(QString, looked);
        QFETCH(bool, fits);
        makeInstance(loader);
        // Only the expected edition has a version. If the resolver asked for the other id, it
        // would get an empty list and find nothing.
        m_fake->dependencies[looked] = {};
        auto task = resolve({ chosenPack("ROOT", { { asked } }) });
        QVERIFY(task->wasSuccessful());
        QCOMPARE(ids(task->foundDependencies()), fits ? QStringList{ looked } : QStringList{});
        QCOMPARE(m_fake->versionLookups(looked), 1);
    }

    // On Quilt, a Quilt edition without a fitting version falls back to the Fabric one.
    void quiltFallsBackToFabricEdition()
    {
        makeInstance("org.quiltmc.quilt-loader");
        // The Quilt edition has no entry, so its lookup gives an empty list. The Fabric file is
        // then accepted although the instance runs Quilt.
        m_fake->dependencies["P7dR8mSH"] = {};
        auto task = resolve({ chosenPack("ROOT", { { "P7dR8mSH" } }) });
        QVERIFY(task->wasSuccessful());
        QCOMPARE(m_fake->versionLookups("qvIfYCYJ"), 1);
        QCOMPARE(ids(task->foundDependencies()), QStringList{ "P7dR8mSH" });
    }

    // A project the user picked on the other platform satisfies the
    // dependency (known there by its slug or name): it is not fetched again
    // from this platform to replace the pick.
    void pickOnTheOtherPlatformStands_data()
    {
        QTest::addColumn<QString>("slug");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("dropped");
        // The fake uses the project id "A" as the slug, so "a" matches only if case is ignored.
        QTest::newRow("same slug") << "a" << "Another Name" << true;
        // The fetched title is "Title A", so this row needs the underscore to count as a space.
        QTest::newRow("same name") << "other-slug" << "Title_A" << true;
        QTest::newRow("another project") << "b" << "Title B" << false;
    }
    void pickOnTheOtherPlatformStands()
    {
        QFETCH(QString, slug);
        QFETCH(QString, name);
        QFETCH(bool, dropped);
        m_fake->dependencies["A"] = {};
        // The id has nothing in common with "A", which leaves slug and name as the only ways to
        // match.
        auto pick = chosenPack("123456", {});
        pick->pack->provider = ModPlatform::ResourceProvider::CurseForge;
        pick->pack->slug = slug;
        pick->pack->name = name;
        auto task = resolve({ chosenPack("ROOT", { { "A" } }), pick });
        QVERIFY(task->wasSuccessful());
        QCOMPARE(task->foundDependencies().isEmpty(), dropped);
    }

    void installedFiles_data()
    {
        // The file already in the mods folder, while the dependency always offers
        // "Foo_Bar-1.2.jar". A name equal but for case and separators drops the dependency; one
        // that differs in digits as well keeps it and flags it as possibly installed.
        QTest::addColumn<QString>("onDisk");
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<bool>("possiblyInstalled");
        QTest::newRow("same name but separators") << "foo-bar-1.2.jar" << true << true;
        QTest::newRow("other version") << "foo-bar-1.3.jar" << false << true;
        QTest::newRow("unrelated") << "sodium.jar" << false << false;
    }
    void installedFiles()
    {
        QFETCH(QString, onDisk);
        QFETCH(bool, dropped);
        QFETCH(bool, possiblyInstalled);
        auto* mods = m_game->instance->loaderModList();
        TestFiles::write(QDir(m_game->instance->modsRoot()).filePath(onDisk), "jar");
        // The folder is read in the background, so the list must report its update as finished
        // before the resolver can see the file.
        QSignalSpy updated(mods, &ResourceFolderModel::updateFinished);
        QVERIFY(mods->update());
        QVERIFY(updated.wait(10000));
        m_fake->dependencies["FB"] = {};
        m_fake->fileNames["FB"] = "Foo_Bar-1.2.jar";
        auto task = resolve({ chosenPack("ROOT", { { "FB" } }) });
        QVERIFY(task->wasSuccessful());
        QCOMPARE(task->foundDependencies().isEmpty(), dropped);
        // A dropped dependency has no flag to check, so possiblyInstalled has no effect in the
        // first row.
        if (!dropped)
            QCOMPARE(task->usageByProject().value("FB").possiblyInstalled, possiblyInstalled);
    }
};

QTEST_MAIN(GetModDependenciesTaskTest)
#include "GetModDependenciesTaskTest.moc"
