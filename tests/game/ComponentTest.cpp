/*
 * Checks the behaviour of a single Component: what its flags allow, what it reports before and
 * after its version file is loaded, and how it moves between metadata and a local patch file.
 * Tests of flags just write the component file and call load(), which brings in no version files;
 * tests that need real content go through loadList(), which reads the rows and loads their
 * metadata from the server. customize() writes a file into the patches folder and revert() deletes
 * it, so those tests look at the disk as well as at the object. Spies on dataChanged check that a
 * call which changes nothing stays silent.
 */
#include "GameFixtures.h"
#include "MetaFixture.h"

#include "game/Component.h"
#include "game/ComponentUpdateTask.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "meta/LaunchProfile.h"
#include "meta/MetaVersion.h"
#include "meta/VersionFileFormat.h"

#include <QSignalSpy>
#include <QTest>

#include <unistd.h>

using namespace game_fixtures;

// The fixture owns the instance and the list, and each test gets a new one, so patch files written
// by one test are not seen by another.
class ComponentTest : public QObject {
    Q_OBJECT

    std::unique_ptr<GameInstanceFixture> f;

    PackProfile* list() const { return f->list(); }

    // A list read from a component file, its components loaded from the
    // metadata tree the server gives.
    void loadList(const QJsonArray& components) { QVERIFY(f->reloadOnline(components)); }

private slots:
    void init()
    {
        f = std::make_unique<GameInstanceFixture>();
        QVERIFY(f->ok());
    }

    void cleanup()
    {
        f.reset();
    }

    // The state column is what is asked for, result is the return value and enabledAfter the state
    // that must follow. False is returned both for a refused change and for one that would change
    // nothing.
    void setEnabled_data()
    {
        QTest::addColumn<QJsonObject>("flags");
        QTest::addColumn<bool>("state");
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("enabledAfter");
        QTest::newRow("important stays on") << QJsonObject{ { "important", true } } << false << false << true;
        QTest::newRow("dependency-only stays on") << QJsonObject{ { "dependencyOnly", true } } << false << false
                                                  << true;
        QTest::newRow("ordinary goes off") << QJsonObject{} << false << true << false;
        QTest::newRow("ordinary already on") << QJsonObject{} << true << false << true;
    }

    // Uses the return value to predict the signal as well: an ordinary component switched off
    // gives true and one dataChanged, while an important one gives false and none.
    void setEnabled()
    {
        QFETCH(QJsonObject, flags);
        QFETCH(bool, state);
        QFETCH(bool, result);
        QFETCH(bool, enabledAfter);
        TestFiles::write(f->folder + "/vrk-pack.json", componentFile({ component("org.lwjgl3", "3.3.3", flags) }));
        QVERIFY(list()->load());
        const auto c = list()->getComponent("org.lwjgl3");
        QSignalSpy changed(c.get(), &Component::dataChanged);
        QCOMPARE(c->setEnabled(state), result);
        QCOMPARE(c->isEnabled(), enabledAfter);
        QCOMPARE(changed.count(), result ? 1 : 0);
        // A repeated call changes nothing.
        QVERIFY(!c->setEnabled(state));
        QCOMPARE(changed.count(), result ? 1 : 0);
    }

    // Only load() is called, so the answers come from the flags in the component file and no
    // version file takes part. Important means neither disabling nor removing, though the row may
    // be moved; dependency-only rules out disabling but allows removal.
    void capabilitiesFollowTheFlags()
    {
        TestFiles::write(f->folder + "/vrk-pack.json",
                         componentFile({ component("net.minecraft", "1.21.11", { { "important", true } }),
                                         component("org.lwjgl3", "3.3.3", { { "dependencyOnly", true } }),
                                         component("custom.thing", "1", { { "cachedName", "" } }) }));
        QVERIFY(list()->load());
        const auto game = list()->getComponent("net.minecraft");
        QVERIFY(!game->canBeDisabled());
        QVERIFY(!game->isRemovable());
        QVERIFY(game->isMoveable());
        const auto lwjgl = list()->getComponent("org.lwjgl3");
        QVERIFY(!lwjgl->canBeDisabled());
        QVERIFY(lwjgl->isRemovable());
        const auto custom = list()->getComponent("custom.thing");
        QVERIFY(custom->canBeDisabled());
        // The cached name is empty and no version file is loaded, so the uid has to serve as the
        // name.
        QCOMPARE(custom->getName(), QStringLiteral("custom.thing"));
        QVERIFY(!custom->isCustom());
        QVERIFY(!custom->isCustomizable());
        // The path is built from the uid whether or not the file exists: the component is not
        // custom, yet it can tell where its patch would be.
        QCOMPARE(custom->getFilename(), f->folder + "/patches/custom.thing.json");
        // The index has not listed anything yet.
        QVERIFY(!game->isVersionChangeable());
        QVERIFY(!game->getVersionList());
    }

    // A version can be changed only once the list of versions is in memory. Loading the index
    // makes the uid known and gives a version list object, but that list is still empty, so a
    // second load is needed before the answer turns to true.
    void versionChangeableNeedsALoadedList()
    {
        TestFiles::write(f->folder + "/vrk-pack.json", componentFile({ component("net.minecraft", "1.21.11") }));
        QVERIFY(list()->load());
        const auto game = list()->getComponent("net.minecraft");
        auto indexLoad = f->env.index->loadTask(Net::Mode::Online);
        QSignalSpy done(indexLoad.get(), &Task::finished);
        indexLoad->start();
        QVERIFY(done.wait(10000));
        // A known uid whose list has not been loaded counts as empty.
        QVERIFY(f->env.index->hasUid("net.minecraft"));
        QVERIFY(game->getVersionList());
        QVERIFY(!game->isVersionChangeable());
        auto listLoad = f->env.index->get("net.minecraft")->getLoadTask();
        QSignalSpy listDone(listLoad.get(), &Task::finished);
        listLoad->start();
        // A load that ends inside start() would leave wait() without a signal to catch, so its
        // state is asked first.
        QVERIFY(listLoad->isFinished() || listDone.wait(10000));
        QVERIFY(game->isVersionChangeable());
    }

    void loadedComponentReportsItsFile()
    {
        loadList({ component("net.minecraft", "1.21.11") });
        const auto game = list()->getComponent("net.minecraft");
        QVERIFY(game->isLoaded());
        QCOMPARE(game->getName(), QStringLiteral("Minecraft"));
        QCOMPARE(game->getVersion(), QStringLiteral("1.21.11"));
        // The order before anyone sets one; setOrder() then takes precedence.
        QCOMPARE(game->getOrder(), -2);
        game->setOrder(7);
        QCOMPARE(game->getOrder(), 7);
        QCOMPARE(game->getReleaseDateTime(), QDateTime::fromString("2025-12-09T10:00:00Z", Qt::ISODate));
        // QCOMPARE wants the same type on both sides, hence the explicit size_t.
        QCOMPARE(game->getCachedRequires().size(), size_t(1));
        // Content from metadata can be copied into a local file, but there is no local file yet to
        // go back from.
        QVERIFY(game->isCustomizable());
        QVERIFY(!game->isRevertible());
        QCOMPARE(game->getProblemSeverity(), ProblemSeverity::None);
    }

    void problemsListFileFirstThenOwn()
    {
        TestFiles::write(f->folder + "/patches/custom.broken.json", "{ not json");
        TestFiles::write(f->folder + "/vrk-pack.json", componentFile({ component("custom.broken") }));
        // Built directly and not read from the list, so nothing has tried to load it and the file
        // on disk has no effect on it yet.
        auto before = makeShared<Component>(list(), "custom.broken");
        // Without a version file a component reports one error.
        QCOMPARE(before->getProblems().size(), 1);
        QCOMPARE(before->getProblems().first().description, QStringLiteral("Patch is not loaded yet."));
        QCOMPARE(before->getProblemSeverity(), ProblemSeverity::Error);

        // The unreadable patch still makes the component custom. Its parse error becomes a problem
        // of the file, separate from those added to the component itself.
        QVERIFY(list()->reload(Net::Mode::Offline));
        const auto c = list()->getComponent("custom.broken");
        QVERIFY(c->isCustom());
        c->addComponentProblem(ProblemSeverity::Warning, "own problem");
        const auto problems = c->getProblems();
        QCOMPARE(problems.size(), 2);
        QVERIFY(problems.at(0).description.startsWith("Unable to process the version file"));
        QCOMPARE(problems.at(1).description, QStringLiteral("own problem"));
        // The overall severity is the worst of both sources: the file's error outweighs the
        // component's own warning.
        QCOMPARE(c->getProblemSeverity(), ProblemSeverity::Error);
        QSignalSpy changed(c.get(), &Component::dataChanged);
        c->resetComponentProblems();
        QCOMPARE(changed.count(), 1);
        // Resetting clears the component's own problems. The file's error stays, so two problems
        // become one.
        QCOMPARE(c->getProblems().size(), 1);
    }

    void setVersionOnAMetadataComponent()
    {
        loadList({ component("net.minecraft", "1.21.11") });
        const auto game = list()->getComponent("net.minecraft");
        QSignalSpy changed(game.get(), &Component::dataChanged);
        game->setVersion("1.21.11");
        QCOMPARE(changed.count(), 0);

        game->setVersion("1.21.10");
        // The number of signals is left open, as one change of version may be announced more than
        // once.
        QVERIFY(changed.count() >= 1);
        QCOMPARE(game->requestedVersion(), QStringLiteral("1.21.10"));
        // The version's metadata is not loaded, so the component waits for the next update.
        QVERIFY(!game->isLoaded());
        QVERIFY(!game->getMetaVersion());
        QVERIFY(!game->getVersionFile());
    }

    // Follows one component through the whole cycle: customize, a second customize that is
    // refused, a version change while custom, revert, and a second revert. customize() gives false
    // when there is nothing to do, whereas revert() gives true.
    void customizeAndRevertWithFilesOnDisk()
    {
        loadList({ component("net.minecraft", "1.21.11") });
        const auto game = list()->getComponent("net.minecraft");
        const QString patch = f->folder + "/patches/net.minecraft.json";
        QSignalSpy changed(game.get(), &Component::dataChanged);

        QVERIFY(game->customize());
        QCOMPARE(changed.count(), 1);
        QVERIFY(game->isCustom());
        QVERIFY(!game->getMetaVersion());
        const auto written = loadVersionFile(QFileInfo(patch), false);
        QCOMPARE(written->uid, QStringLiteral("net.minecraft"));
        QCOMPARE(written->mainClass, QStringLiteral("net.minecraft.client.main.Main"));
        QVERIFY(!game->customize());
        QVERIFY(game->isRevertible());

        // A custom component only records a new requested version.
        game->setVersion("1.21.10");
        QVERIFY(game->isCustom());
        // getVersion() answers from the patch file, which still holds 1.21.11, and not from the
        // version just requested.
        QCOMPARE(game->getVersion(), QStringLiteral("1.21.11"));
        // Goes back to the version that loadList() brought into memory, so that the metadata check
        // after revert() has something to find.
        game->setVersion("1.21.11");

        QVERIFY(game->revert());
        QVERIFY(!QFileInfo::exists(patch));
        QVERIFY(!game->isCustom());
        QVERIFY(game->getMetaVersion());
        changed.clear();
        // The component is already back on metadata, so this succeeds without deleting anything
        // and sends no signal.
        QVERIFY(game->revert());
        QCOMPARE(changed.count(), 0);
    }

    // A patch that someone has already deleted is no obstacle: the aim of revert() is that no file
    // is left.
    void revertWhenTheFileIsGone()
    {
        loadList({ component("net.minecraft", "1.21.11") });
        const auto game = list()->getComponent("net.minecraft");
        QVERIFY(game->customize());
        QVERIFY(QFile::remove(f->folder + "/patches/net.minecraft.json"));
        QVERIFY(game->revert());
        QVERIFY(!game->isCustom());
    }

    void revertFailsWhenTheFileStays()
    {
        if (::geteuid() == 0)
            QSKIP("needs a non-root user: root can delete from a read-only folder");
        loadList({ component("net.minecraft", "1.21.11") });
        const auto game = list()->getComponent("net.minecraft");
        QVERIFY(game->customize());
        // Deleting a file needs write permission on its folder, not on the file, so taking it from
        // the folder is what makes revert() fail. The component must then stay custom, because its
        // patch is still there.
        QFile::setPermissions(f->folder + "/patches", QFile::ReadOwner | QFile::ExeOwner);
        QVERIFY(!game->revert());
        QVERIFY(game->isCustom());
        // Given back so that the temporary folder can be cleaned up.
        QFile::setPermissions(f->folder + "/patches", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void metaVersionHidesALocalFile()
    {
        // Offline, a version that is nowhere stays attached but unparsed.
        TestFiles::write(f->folder + "/vrk-pack.json", componentFile({ component("net.minecraft", "1.21.10") }));
        QVERIFY(list()->reload(Net::Mode::Offline));
        const auto game = list()->getComponent("net.minecraft");
        QVERIFY(game->getMetaVersion());
        QVERIFY(!game->isLoaded());

        TestFiles::write(f->folder + "/patches/net.minecraft.json", MetaTree::compact(MetaTree::minecraftVersion()));
        // The patch was written after the list had been read, so the update has to notice the new
        // file by itself.
        list()->resolve(Net::Mode::Offline);
        QVERIFY(game->isLoaded());
        QVERIFY(game->isCustom());
        // Custom and loaded now come from the patch, but the attached metadata version is still
        // asked first for the file, and it has not been parsed.
        QVERIFY(!game->getVersionFile());
    }

    void debugText()
    {
        loadList({ component("net.minecraft", "1.21.11") });
        QString text;
        // The temporary QDebug writes its text out when it is destroyed at the end of this
        // statement. It may leave a space behind, which is why the result is trimmed.
        QDebug(&text) << *list()->getComponent("net.minecraft");
        QCOMPARE(text.trimmed(), QStringLiteral("Component(\"net.minecraft\" : \"1.21.11\")"));
    }

    // Three profiles for three cases: an enabled loader sets its main class, a disabled one adds
    // nothing, and a component without a version file leaves an error in the profile, so that the
    // gap does not go unnoticed.
    void applyToSkipsDisabledAndMarksMissingFiles()
    {
        loadList({ component("net.minecraft", "1.21.11"), component("net.fabricmc.fabric-loader", "0.18.1") });
        const auto loader = list()->getComponent("net.fabricmc.fabric-loader");
        LaunchProfile profile;
        loader->applyTo(&profile);
        QCOMPARE(profile.getMainClass(), QStringLiteral("net.fabricmc.loader.impl.launch.knot.KnotClient"));

        LaunchProfile without;
        QVERIFY(loader->setEnabled(false));
        loader->applyTo(&without);
        QVERIFY(without.getMainClass().isEmpty());

        LaunchProfile broken;
        Component unloaded(list(), "net.example");
        unloaded.applyTo(&broken);
        QCOMPARE(broken.getProblemSeverity(), ProblemSeverity::Error);
    }

    // Both answers follow from the uid, so the components need neither loading nor a place in the
    // list. The order of the conflicting uids is compared too, and the loader's own uid is not
    // among them.
    void modLoaderQueries()
    {
        Component fabric(list(), "net.fabricmc.fabric-loader");
        QVERIFY(fabric.isModLoader());
        QCOMPARE(fabric.conflictingLoaderUids(), QStringList({ "net.minecraftforge", "net.neoforged",
                                                                "org.quiltmc.quilt-loader" }));
        Component game(list(), "net.minecraft");
        QVERIFY(!game.isModLoader());
        QVERIFY(game.conflictingLoaderUids().isEmpty());
    }
};

QTEST_GUILESS_MAIN(ComponentTest)
#include "ComponentTest.moc"
