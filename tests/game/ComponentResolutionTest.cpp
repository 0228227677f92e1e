/*
 * Drives a ComponentUpdateTask in its Resolution mode over small component lists and checks the
 * rows, versions, recorded problems and failure text that come out. init() builds a fresh fixture
 * and serves an invented metadata tree from its HTTP server; resolve() then writes a component
 * file, loads the list from it and hands over to run(), which starts the task and waits for its
 * end. Tests of a version change first resolve a consistent list, then call setComponentVersion()
 * and wait for the update which the list itself starts. Offline runs stand for checking alone:
 * they may drop rows and record problems, but they add nothing.
 */
#include "GameFixtures.h"

#include "game/Component.h"
#include "game/ComponentUpdateTask.h"
#include "game/PackProfile.h"

#include <QSignalSpy>
#include <QTest>

using namespace game_fixtures;

namespace {

// Builds one version file. The object starts as a copy of extra, so a "type" given there is kept,
// while formatVersion, uid, version and releaseTime are inserted afterwards and replace equal
// keys. Every version gets the same release time, so no test here can depend on one being newer by
// date. The parameter ends in an underscore because "requires" is a keyword from C++20 on.
QJsonObject version(const QString& uid, const QString& version, const QJsonArray& requires_ = {},
                    const QJsonObject& extra = {})
{
    QJsonObject file = extra;
    file.insert("formatVersion", 1);
    file.insert("uid", uid);
    file.insert("version", version);
    file.insert("releaseTime", "2025-01-01T00:00:00Z");
    if (!file.contains("type"))
        file.insert("type", "release");
    // Without requirements the key is left out altogether instead of being written as an empty
    // array.
    if (!requires_.isEmpty())
        file.insert("requires", requires_);
    return file;
}

// One entry for a "requires" array. Empty arguments leave their key out, which gives three kinds
// of need: needs("x") takes any version, needs("x", "1.0") takes exactly 1.0, and needs("x", {},
// "1.9") merely suggests 1.9.
QJsonObject needs(const QString& uid, const QString& equals = {}, const QString& suggests = {})
{
    QJsonObject require{ { "uid", uid } };
    if (!equals.isEmpty())
        require.insert("equals", equals);
    if (!suggests.isEmpty())
        require.insert("suggests", suggests);
    return require;
}

// Extra fields that hold nothing but a display name. The problem texts use this name where there
// is one and fall back to the uid otherwise, so whether a version is named here decides the
// wording the tests expect.
const QJsonObject named(const QString& name)
{
    return { { "name", name } };
}

// Two game versions, each with its LWJGL and mappings, an add-on that only
// exists for the older game, and a few libraries for the resolution cases.
MetaTree resolutionTree()
{
    MetaTree tree;
    tree.addVersion(version("net.minecraft", "1.21.11", { needs("org.lwjgl3", {}, "3.3.3") }, named("Minecraft")),
                    { { "recommended", true } });
    // The need for com.example.oldonly is what ties that add-on to the older game: 1.21.11 does
    // not list it, so a change to 1.21.11 leaves the add-on without a dependent.
    tree.addVersion(version("net.minecraft", "1.21.10",
                            { needs("org.lwjgl3", {}, "3.3.2"), needs("com.example.oldonly") }, named("Minecraft")));
    // No requirement in the tree mentions 3.1.2. It has to exist because a need for LWJGL 3
    // without a suggestion falls back to it.
    for (const char* lwjgl : { "3.3.3", "3.3.2", "3.1.2" })
        tree.addVersion(version("org.lwjgl3", lwjgl, {}, { { "name", "LWJGL 3" }, { "volatile", true } }));
    // Both mappings versions are marked recommended, so the flag alone cannot choose between them.
    // The exact need for a game version decides: for game 1.21.11 only the mappings 1.21.11 fit.
    tree.addVersion(version("net.fabricmc.intermediary", "1.21.11", { needs("net.minecraft", "1.21.11") },
                            { { "name", "Intermediary Mappings" }, { "volatile", true } }),
                    { { "recommended", true } });
    tree.addVersion(version("net.fabricmc.intermediary", "1.21.10", { needs("net.minecraft", "1.21.10") },
                            { { "name", "Intermediary Mappings" }, { "volatile", true } }),
                    { { "recommended", true } });
    tree.addVersion(version("net.fabricmc.fabric-loader", "0.18.1", { needs("net.fabricmc.intermediary") },
                            named("Fabric Loader")));
    tree.addVersion(version("org.quiltmc.quilt-loader", "0.26.0", {}, named("Quilt Loader")));
    tree.addVersion(version("com.example.oldonly", "1.0", {}, named("Old Only")));
    // Exists in one version, bound to game 1.21.10. After a change to 1.21.11 there is nothing to
    // switch to, which is the case noCompatibleVersion() needs.
    tree.addVersion(version("com.example.addon", "1.0", { needs("net.minecraft", "1.21.10") }, named("Addon")));
    // 1.9 and 1.10 sort differently as text and as version numbers, which mergedRequirements()
    // relies on.
    for (const char* lib : { "1.0", "1.9", "1.10", "2.0" })
        tree.addVersion(version("com.example.lib", lib, {}, { { "name", "Lib" }, { "volatile", true } }));
    tree.addVersion(version("com.example.wantsone", "1", { needs("com.example.lib", "1.0") }, named("Wants One")));
    tree.addVersion(version("com.example.wantstwo", "1", { needs("com.example.lib", "2.0") }, named("Wants Two")));
    tree.addVersion(version("com.example.suggests19", "1", { needs("com.example.lib", {}, "1.9") }));
    tree.addVersion(version("com.example.suggests110", "1", { needs("com.example.lib", {}, "1.10") }));
    // Volatile itself and the dependent of another volatile component, so that removing it can
    // make the library obsolete in turn.
    tree.addVersion(version("com.example.chain", "1", { needs("com.example.lib") },
                            { { "name", "Chain" }, { "volatile", true } }));
    // Two needs without any version, so the resolver has to find a default for each of them.
    tree.addVersion(version("com.example.bare", "1", { needs("org.lwjgl3"), needs("net.fabricmc.intermediary") }));
    // Asked for as "5.0", the file calls itself "5.0.0".
    tree.addVersion(version("com.example.renamed", "5.0", {}, { { "volatile", true } }));
    tree.addVersion(version("com.example.wantsrenamed", "1", { needs("com.example.renamed", "5.0") }));
    return tree;
}

}  // namespace

// Every test gets its own fixture, and with it a new instance folder, list and server, so patch
// files and changed responses do not leak from one test into the next.
class ComponentResolutionTest : public QObject {
    Q_OBJECT

    std::unique_ptr<GameInstanceFixture> f;

    PackProfile* list() const { return f->list(); }

    // Lists the rows in order as "uid@version". It uses the requested version, not the one from
    // the loaded file, so a component listed without a version shows up as "custom.bare@".
    QStringList rows() const
    {
        QStringList result;
        for (int row = 0; row < list()->rowCount(); ++row) {
            const auto component = list()->getComponentAt(row);
            result.append(component->getID() + "@" + component->requestedVersion());
        }
        return result;
    }

    // Reads the list and resolves it; the task's failure text, or empty.
    QString resolve(const QJsonArray& components, Net::Mode mode = Net::Mode::Online)
    {
        f->writeList(components);
        if (!list()->load())
            return "load failed";
        return run(mode);
    }

    // Runs one more resolution over the list as it stands and gives the failure text, or an empty
    // string on success. The spy is connected before start(), and isFinished() is asked before
    // waiting, because a task may end inside start(); waiting then would run into the ten seconds
    // for a signal that has already been sent.
    QString run(Net::Mode mode = Net::Mode::Online)
    {
        ComponentUpdateTask task(ComponentUpdateTask::Resolution, mode, list());
        QSignalSpy finished(&task, &Task::finished);
        task.start();
        if (!task.isFinished() && !finished.wait(10000))
            return "timed out";
        return task.wasSuccessful() ? QString() : task.failReason();
    }

    // Gives each problem as "severity:text", so one string comparison covers both. In the expected
    // texts 1 goes with a version that differs from a suggestion and 2 with a requirement that is
    // not met. The uid has to be in the list, as the component is used without a null check.
    QStringList problems(const QString& uid) const
    {
        QStringList texts;
        for (const auto& problem : list()->getComponent(uid)->getProblems())
            texts.append(QString("%1:%2").arg(int(problem.severity)).arg(problem.description));
        return texts;
    }

private slots:
    void init()
    {
        f = std::make_unique<GameInstanceFixture>();
        QVERIFY(f->ok());
        resolutionTree().serve(f->env.net.server);
        // The renamed version's file.
        QJsonObject renamed = version("com.example.renamed", "5.0.0", {}, { { "volatile", true } });
        MetaTree file;
        file.addVersion(renamed);
        // Replaces the answer for the path of version 5.0 with a file that calls itself 5.0.0.
        // This has to come after serve(), which sets up the tree's own, matching 5.0 file.
        f->env.net.server.setResponse("/v1/com.example.renamed/5.0.json",
                                      TestHttpServer::Response::ok(file.versionFile("com.example.renamed", "5.0.0")));
        f->env.meta.refresh = false;
    }

    void cleanup() { f.reset(); }

    // With no components there is nothing to load or to check, so both modes succeed.
    void emptyListSucceeds()
    {
        QCOMPARE(resolve({}), QString());
        QCOMPARE(resolve({}, Net::Mode::Offline), QString());
    }

    // Starts from a list that already satisfies game 1.21.10, so the first resolve has nothing to
    // add, and then changes the important component. The expected rows show three outcomes for the
    // linked components: a new suggestion is taken, a compatible version is looked up, or the row
    // is dropped.
    void importantChangeMovesLinkedComponents()
    {
        QCOMPARE(resolve({ component("org.lwjgl3", "3.3.2", { { "dependencyOnly", true } }),
                           component("net.minecraft", "1.21.10", { { "important", true } }),
                           component("com.example.oldonly", "1.0"),
                           component("net.fabricmc.intermediary", "1.21.10", { { "dependencyOnly", true } }),
                           component("net.fabricmc.fabric-loader", "0.18.1") }),
                 QString());
        QVERIFY(list()->setComponentVersion("net.minecraft", "1.21.11", true));
        QVERIFY(waitForUpdate(list()));
        // Only the old game version asked for the add-on; LWJGL takes the new
        // suggestion; the mappings take the recommended version for the game.
        QCOMPARE(rows(), QStringList({ "org.lwjgl3@3.3.3", "net.minecraft@1.21.11",
                                       "net.fabricmc.intermediary@1.21.11", "net.fabricmc.fabric-loader@0.18.1" }));
        QCOMPARE(list()->getComponentVersion("net.fabricmc.intermediary"), QStringLiteral("1.21.11"));
        QCOMPARE(list()->getComponentVersion("org.lwjgl3"), QStringLiteral("3.3.3"));
        for (const char* uid : { "org.lwjgl3", "net.minecraft", "net.fabricmc.intermediary" })
            QVERIFY2(problems(uid).isEmpty(), qPrintable(problems(uid).join(", ")));
    }

    // Same change as above, but LWJGL has been made custom first. Its version then comes from the
    // local file and must survive, although 1.21.11 suggests 3.3.3.
    void customLinkedComponentKeepsItsVersion()
    {
        QCOMPARE(resolve({ component("org.lwjgl3", "3.3.2", { { "dependencyOnly", true } }),
                           component("net.minecraft", "1.21.10", { { "important", true } }),
                           component("com.example.oldonly", "1.0") }),
                 QString());
        // Row 0 is org.lwjgl3, the first entry of the list above.
        QVERIFY(list()->customize(0));
        QVERIFY(list()->setComponentVersion("net.minecraft", "1.21.11", true));
        QVERIFY(waitForUpdate(list()));
        QCOMPARE(list()->getComponentVersion("org.lwjgl3"), QStringLiteral("3.3.2"));
        QVERIFY(list()->getComponent("org.lwjgl3")->isCustom());
        // The mismatch is recorded on the game, which has the requirement, and not on LWJGL. It
        // has severity 1 because 3.3.3 is a suggestion and not an exact need.
        QVERIFY(problems("net.minecraft")
                    .contains("1:LWJGL 3, a dependency of this component, is not the suggested version 3.3.3"));
    }

    void noCompatibleVersion()
    {
        QCOMPARE(resolve({ component("net.minecraft", "1.21.10", { { "important", true } }),
                           component("org.lwjgl3", "3.3.2", { { "dependencyOnly", true } }),
                           component("com.example.oldonly", "1.0"), component("com.example.addon", "1.0") }),
                 QString());
        QVERIFY(list()->setComponentVersion("net.minecraft", "1.21.11", true));
        // Fetched before the wait, while the update is still the current one, so that the spy sees
        // its failed signal and the reason it carries.
        auto task = list()->getCurrentTask();
        QSignalSpy failed(static_cast<Task*>(task.get()), &Task::failed);
        QVERIFY(waitForUpdate(list()));
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.first().first().toString(), QStringLiteral("Instance has conflicting dependencies."));
        // Two texts are expected on the same component: one from the search for a version that
        // fits 1.21.11, which finds none, and one from the dependency check, because addon 1.0
        // still asks for exactly 1.21.10.
        const QStringList addon = problems("com.example.addon");
        QVERIFY2(addon.contains("2:No compatible version of Addon found for Minecraft 1.21.11"),
                 qPrintable(addon.join(", ")));
        QVERIFY(addon.contains("2:Minecraft, a dependency of this component, is not the required version 1.21.10"));
    }

    // Sets the update action by hand on a component that exists only as a local file. With no
    // metadata there are no versions to search and no display name, so the text falls back to the
    // uid.
    void noCompatibleVersionOfAnUnknownUid()
    {
        TestFiles::write(f->folder + "/patches/custom.unknown.json", MetaTree::compact(version("custom.unknown", "1")));
        QCOMPARE(resolve({ component("custom.unknown") }, Net::Mode::Offline), QString());
        const auto unknown = list()->getComponent("custom.unknown");
        // The action names the component to be compatible with: its uid, its display name and its
        // version. The last two reappear in the problem text as "Minecraft 1.21.11".
        unknown->setUpdateAction(UpdateActionLatestRecommendedCompatible{ "net.minecraft", "Minecraft", "1.21.11" });
        // The result of the run is not looked at; what counts is the problem recorded on the
        // component.
        run(Net::Mode::Offline);
        QVERIFY(problems("custom.unknown")
                    .contains("2:No compatible version of custom.unknown found for Minecraft 1.21.11"));
    }

    // One component with four needs, each unmet in a different way: missing from the list, present
    // as 2.0 where exactly 1.0 is needed, present as 3.3.2 where 3.3.3 is suggested, and present
    // with a file that cannot be read. All four files are local, so the offline run needs no
    // metadata.
    void problemTexts()
    {
        TestFiles::write(f->folder + "/patches/custom.needs.json",
                         MetaTree::compact(version("custom.needs", "1",
                                                   { needs("com.example.missing"), needs("com.example.lib", "1.0"),
                                                     needs("org.lwjgl3", {}, "3.3.3"),
                                                     needs("custom.broken") })));
        TestFiles::write(f->folder + "/patches/com.example.lib.json",
                         MetaTree::compact(version("com.example.lib", "2.0")));
        TestFiles::write(f->folder + "/patches/org.lwjgl3.json", MetaTree::compact(version("org.lwjgl3", "3.3.2")));
        TestFiles::write(f->folder + "/patches/custom.broken.json", "{ not json");
        // Check-only: nothing is added, the problems are recorded.
        const QString failure = resolve({ component("custom.needs"), component("com.example.lib"),
                                          component("org.lwjgl3"), component("custom.broken") },
                                        Net::Mode::Offline);
        QCOMPARE(failure, QStringLiteral("Instance has conflicting dependencies."));
        const QStringList found = problems("custom.needs");
        // The blank at the end belongs to the text. contains() on a string list compares whole
        // entries, so leaving it out would make the check fail.
        QVERIFY(found.contains("2:custom.needs is missing requirement com.example.missing "));
        QVERIFY(found.contains("2:com.example.lib, a dependency of this component, is not the required version 1.0"));
        QVERIFY(found.contains("1:org.lwjgl3, a dependency of this component, is not the suggested version 3.3.3"));
        QVERIFY(found.contains("2:custom.broken, a dependency of this component, has reported issues"));
    }

    // Quilt comes from a local file and Fabric from the metadata, which makes the warning
    // one-sided. The task still succeeds, because two loaders that do not work together are
    // reported as a warning and not as a conflict.
    void conflictingLoaders()
    {
        TestFiles::write(f->folder + "/patches/org.quiltmc.quilt-loader.json",
                         MetaTree::compact(version("org.quiltmc.quilt-loader", "0.26.0", {}, named("Quilt Loader"))));
        QCOMPARE(resolve({ component("net.minecraft", "1.21.11"), component("org.lwjgl3", "3.3.3"),
                           component("net.fabricmc.intermediary", "1.21.11"),
                           component("net.fabricmc.fabric-loader", "0.18.1"), component("org.quiltmc.quilt-loader") }),
                 QString());
        // The custom Quilt loader warns about Fabric; Fabric says nothing about a custom one.
        QVERIFY(problems("org.quiltmc.quilt-loader")
                    .contains("1:Quilt Loader and Fabric Loader are known to not work together. It is recommended "
                              "to remove one of them."));
        QVERIFY(problems("net.fabricmc.fabric-loader").isEmpty());
    }

    // Only the game and one component with two open needs are listed. LWJGL takes 3.3.3 from the
    // game's suggestion and goes in front of the game, the first row that needs it; the mappings
    // take the game's version, 1.21.11, and go in front of com.example.bare.
    void missingRequirementsGetDefaults()
    {
        QCOMPARE(resolve({ component("net.minecraft", "1.21.11"), component("com.example.bare", "1") }), QString());
        // Added before their first dependent, dependency-only.
        QCOMPARE(rows(), QStringList({ "org.lwjgl3@3.3.3", "net.minecraft@1.21.11",
                                       "net.fabricmc.intermediary@1.21.11", "com.example.bare@1" }));
        QVERIFY(list()->getComponent("net.fabricmc.intermediary")->isDependencyOnlyForTests());
    }

    // The same two needs without a game in the list. Nothing suggests an LWJGL version and there
    // is no game version to hand to the mappings, so the run ends in a failure, whose text is left
    // open here.
    void defaultsWithoutSuggestionOrGame()
    {
        QCOMPARE(resolve({ component("com.example.bare", "1") }, Net::Mode::Online).isEmpty(), false);
        // LWJGL 3 without a suggestion takes 3.1.2; the mappings stay without a version.
        QCOMPARE(list()->getComponent("org.lwjgl3")->requestedVersion(), QStringLiteral("3.1.2"));
        QCOMPARE(list()->getComponent("net.fabricmc.intermediary")->requestedVersion(), QString());
    }

    void mergedRequirements_data()
    {
        QTest::addColumn<QStringList>("dependents");
        QTest::addColumn<QString>("added");
        // An exact need beats a suggestion: 1.0 is added although the other dependent suggests the
        // higher 1.9.
        QTest::newRow("exact and suggested") << QStringList{ "com.example.wantsone", "com.example.suggests19" } << "1.0";
        // Between two suggestions the higher version wins, compared number by number: 10 is more
        // than 9, so 1.10 is expected, while a comparison as text would put 1.9 last.
        QTest::newRow("1.9 against 1.10") << QStringList{ "com.example.suggests19", "com.example.suggests110" }
                                          << "1.10";
    }

    void mergedRequirements()
    {
        QFETCH(QStringList, dependents);
        QFETCH(QString, added);
        QJsonArray components;
        for (const QString& uid : dependents)
            components.append(component(uid, "1"));
        QCOMPARE(resolve(components), QString());
        QCOMPARE(list()->getComponent("com.example.lib")->requestedVersion(), added);
        // One row is added for both dependents, ahead of the first of them.
        QCOMPARE(list()->getComponentAt(0)->getID(), QStringLiteral("com.example.lib"));
    }

    // One dependent needs exactly 1.0 and the other exactly 2.0, so no version can satisfy both.
    // The task fails before it adds anything, and the list stays without the library.
    void conflictingExactVersions()
    {
        QCOMPARE(resolve({ component("com.example.wantsone", "1"), component("com.example.wantstwo", "1") }),
                 QStringLiteral("Conflicting requirements detected during dependency checking!"));
        QVERIFY(!list()->getComponent("com.example.lib"));
    }

    // Offline, the library is dependency-only, volatile and needed by no one, so it is removed.
    // LWJGL, which custom.bare needs, is missing but not added, and the run fails with the text
    // for unresolved dependencies.
    void checkOnlyRemovesButDoesNotAdd()
    {
        TestFiles::write(f->folder + "/patches/com.example.lib.json",
                         MetaTree::compact(version("com.example.lib", "1.0", {}, { { "volatile", true } })));
        TestFiles::write(f->folder + "/patches/custom.bare.json",
                         MetaTree::compact(version("custom.bare", "1", { needs("org.lwjgl3") })));
        const QString failure =
            resolve({ component("com.example.lib", "1.0", { { "dependencyOnly", true } }), component("custom.bare") },
                    Net::Mode::Offline);
        QCOMPARE(failure, QStringLiteral("Instance has unresolved dependencies while loading/checking for launch."));
        QCOMPARE(rows(), QStringList({ "custom.bare@" }));
    }

    // One pass is not enough here: while the chain is listed, the library still has a dependent.
    // LWJGL is volatile too and needed by no one, but it stays because its row is not
    // dependency-only.
    void chainedObsoleteRemoval()
    {
        QCOMPARE(resolve({ component("com.example.chain", "1", { { "dependencyOnly", true } }),
                           component("com.example.lib", "1.0", { { "dependencyOnly", true } }),
                           component("org.lwjgl3", "3.3.3") }),
                 QString());
        // Nothing needs the chain, so it goes, and the library it needed after it.
        QCOMPARE(rows(), QStringList({ "org.lwjgl3@3.3.3" }));
    }

    void userAddedAgainstDependencyOnly_data()
    {
        QTest::addColumn<bool>("dependencyOnly");
        QTest::addColumn<QString>("failure");
        QTest::newRow("user-added") << false << "Instance has conflicting dependencies.";
        QTest::newRow("dependency-only") << true << "";
    }

    // The library is listed as 2.0 while its dependent needs exactly 1.0. A row the user added
    // keeps 2.0 and the run reports a conflict; a dependency-only row may be changed, so it moves
    // to 1.0 and the run succeeds.
    void userAddedAgainstDependencyOnly()
    {
        QFETCH(bool, dependencyOnly);
        QFETCH(QString, failure);
        QCOMPARE(resolve({ component("com.example.lib", "2.0", { { "dependencyOnly", dependencyOnly } }),
                           component("com.example.wantsone", "1") }),
                 failure);
        QCOMPARE(list()->getComponent("com.example.lib")->getVersion(), dependencyOnly ? "1.0" : "2.0");
    }

    // A removal that is refused must not count as a change that calls for another pass, or the
    // same row would be tried again without end.
    void refusedObsoleteRemovalDoesNotLoop()
    {
        // Dependency-only and volatile, nothing needs it, but important: not removable.
        QCOMPARE(resolve({ component("com.example.lib", "1.0", { { "dependencyOnly", true }, { "important", true } }) }),
                 QString());
        QCOMPARE(rows(), QStringList({ "com.example.lib@1.0" }));
    }

    // The missing library is requested as 5.0, but the file served for it says 5.0.0. Another
    // attempt would load the same file, so the task has to stop and name the component and the
    // version it wanted.
    void versionLoadingUnderAnotherTextDoesNotLoop()
    {
        QCOMPARE(resolve({ component("com.example.wantsrenamed", "1") }),
                 QStringLiteral("The component com.example.renamed did not load as the required version 5.0."));
    }
};

// Runs the tests under a QCoreApplication, which gives the network and the timers an event loop
// without needing a display. The moc file is included below because the Q_OBJECT class is declared
// in a .cpp file.
QTEST_GUILESS_MAIN(ComponentResolutionTest)
#include "ComponentResolutionTest.moc"
