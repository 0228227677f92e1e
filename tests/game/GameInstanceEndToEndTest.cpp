/*
 * Follows one instance folder, written by hand as text, through listing, online resolution, a
 * refused version change, a jar mod install and a second read from disk. Metadata comes from the
 * fixture's own server, and settings and instances live under the fixture's path. The stages share
 * that folder and run in a fixed order, since each checks what the stage before it left in memory
 * or on disk.
 */
#include "GameFixtures.h"
#include "MetaFixture.h"

#include "game/Component.h"
#include "game/ComponentUpdateTask.h"
#include "game/GameInstanceFactory.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "instances/InstanceList.h"
#include "meta/LaunchProfile.h"

#include <QSignalSpy>
#include <QTest>

using namespace game_fixtures;

// From a hand-written instance folder to a resolved component list, through
// the instance list, the metadata server and the files on disk.
class GameInstanceEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void handWrittenInstanceLoadsEditsAndRebuilds()
    {
        MetaServiceFixture env;
        QVERIFY(env.ok());
        MetaTree::game().serve(env.net.server);
        auto global = makeGlobalSettings(env.path() + "/global.cfg");
        const QString root = env.path() + "/instances";
        const QString folder = makeInstanceFolder(
            root, "handmade",
            R"({
    "formatVersion": 1,
    "components": [
        { "uid": "org.lwjgl3", "version": "3.3.3", "dependencyOnly": true },
        { "uid": "net.minecraft", "version": "1.21.11", "important": true },
        { "uid": "net.fabricmc.intermediary", "version": "1.21.11", "dependencyOnly": true },
        { "uid": "net.fabricmc.fabric-loader", "version": "0.18.1" }
    ]
}
)");

        InstanceList instances(global.get(), { root });
        // The factory is set before loadList(), and the cast below passes only if the listed entry
        // is a MinecraftInstance.
        instances.setInstanceFactory(gameInstanceFactory());
        instances.loadList();
        auto* instance = qobject_cast<MinecraftInstance*>(instances.getInstanceById("handmade"));
        QVERIFY(instance);

        PackProfile* list = instance->getPackProfile();
        QVERIFY(list->reload(Net::Mode::Online));
        // A null task is taken as nothing left to wait for. Otherwise the spy is connected before
        // wait() runs the event loop.
        if (auto task = list->getCurrentTask()) {
            QSignalSpy finished(static_cast<Task*>(task.get()), &Task::finished);
            QVERIFY(finished.wait(10000));
        }
        for (int row = 0; row < list->rowCount(); ++row) {
            const auto component = list->getComponentAt(row);
            // A failure prints the uid, which tells which row of the list did not resolve.
            QVERIFY2(component->isLoaded() && component->getVersionFile(), qPrintable(component->getID()));
            QCOMPARE(component->getProblemSeverity(), ProblemSeverity::None);
        }
        QCOMPARE(list->getComponentVersion("net.minecraft"), QStringLiteral("1.21.11"));
        // Settles the file before its bytes are taken as the baseline; a save still pending from
        // the resolution could otherwise look like an effect of the refused change.
        list->saveNow();

        // A version outside the pin changes nothing on disk.
        const QByteArray before = TestFiles::read(folder + "/vrk-pack.json");
        QVERIFY(!list->setComponentVersion("net.minecraft", "1.21.10", true));
        // Saving again after the refusal would bring out a change that was kept in memory alone.
        list->saveNow();
        QCOMPARE(TestFiles::read(folder + "/vrk-pack.json"), before);

        // A jar mod survives a rebuild of the list from disk and goes with remove.
        TestFiles::write(env.path() + "/picked/tweak.jar", "jar");
        list->installJarMods({ env.path() + "/picked/tweak.jar" });
        const QString uid = list->getComponentAt(list->rowCount() - 1)->getID();
        // The jar file is named after the uid without its prefix: "custom.jarmod.abc" is expected
        // at jarmods/abc.jar.
        const QString jar = folder + "/jarmods/" + uid.mid(QStringLiteral("custom.jarmod.").size()) + ".jar";
        QVERIFY(QFileInfo::exists(jar));
        instance->saveNow();

        // The second instance shares just the global settings and the folder with the first, so
        // the jar mod it finds has to come from the files saved above.
        auto rebuilt = makeInstance(global.get(), folder);
        PackProfile* again = rebuilt->getPackProfile();
        QVERIFY(again->reload(Net::Mode::Online));
        if (auto task = again->getCurrentTask()) {
            QSignalSpy finished(static_cast<Task*>(task.get()), &Task::finished);
            QVERIFY(finished.wait(10000));
        }
        const auto jarMod = again->getComponent(uid);
        QVERIFY(jarMod);
        QCOMPARE(jarMod->getName(), QStringLiteral("tweak (jar mod)"));
        QVERIFY(jarMod->isCustom());
        QCOMPARE(again->getProfile()->getJarMods().size(), 1);
        // Removal has to take both files of the jar mod with it, the jar and the patch that
        // describes it.
        QVERIFY(again->removeByUid(uid));
        QVERIFY(!QFileInfo::exists(jar));
        QVERIFY(!QFileInfo::exists(folder + "/patches/" + uid + ".json"));
    }
};

QTEST_GUILESS_MAIN(GameInstanceEndToEndTest)
#include "GameInstanceEndToEndTest.moc"
