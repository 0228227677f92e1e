/*
 * Creates Fabric instances through the instance list and checks what reaches the disk and the
 * launch texts. The first test sends the game file downloads to a local mirror and reads the saved
 * component list right after creation. The second resolves the list after creation, then looks for
 * the access token in each text the launch would produce. Both build their own server, settings
 * and instance root, so they share no state and can run in either order.
 */
#include "FabricCreation.h"
#include "GameFixtures.h"
#include "LaunchMirror.h"

#include "buildconfig/BuildConfigOverride.h"

#include "game/Component.h"
#include "game/GameInstanceFactory.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "game/VanillaCreationTask.h"
#include "auth/AuthSession.h"
#include "launch/Fabric12111.h"
#include "launch/LaunchTask.h"
#include "instances/InstanceList.h"
#include "instances/InstanceStaging.h"
#include "meta/MetaVersion.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace game_fixtures;

// From the creation of a 1.21.11 Fabric instance through the instance list's
// staging, against the loopback metadata service, to the texts of its launch.
class GameLaunchEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    // With game files fetched during creation the list is resolved while the
    // instance is still being staged; what that resolution changed is saved
    // in the instance's own folder before the folder moves, never afterwards
    // into the staging folder that is gone by then.
    void creationWithGameFilesSavesTheResolvedList()
    {
        MetaServiceFixture env;
        QVERIFY(env.ok());
        // Every file the creation fetches comes from the tests' own server.
        launch_mirror::Mirror mirror;
        // The mirror gets its server and its folder before build(), which works with both.
        mirror.server = &env.net.server;
        mirror.files = env.path() + "/mirror";
        mirror.build();
        // Has to stay alive until the creation is over, as the fetches go by the addresses set on
        // it.
        BuildConfigOverride addresses;
        for (const auto& [name, address] : launch_mirror::addresses(env.net.server).asKeyValueRange())
            addresses.setAddress(name.toLatin1().constData(), address);
        launch_mirror::addLaunchCacheBases(*env.cache, env.path());
        auto global = makeGlobalSettings(env.path() + "/global.cfg");
        // makeGlobalSettings() does not register this key, so the test adds it here, switched on.
        global->registerSetting("DownloadGameFilesDuringInstanceCreation", true);
        launch_mirror::CreationServices creationServices;
        creationServices.global = global.get();
        // Declared after the services it points to, so it is destroyed before them.
        InstanceServices::Scoped instanceGuard(&creationServices);
        const QString root = env.path() + "/instances";
        QDir().mkpath(root);
        InstanceList instances(global.get(), { root });
        instances.setInstanceFactory(gameInstanceFactory());
        QString error;
        auto* instance = createFabricInstance(instances, "Fetched", &error);
        QVERIFY2(instance, qPrintable(error));
        // Objects handed to deleteLater() are destroyed here instead of at some later turn of the
        // event loop, so that their cleanup is done before the folders are examined.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // Reads the file and not the list in memory, as the saved state is what is being checked.
        // No saveNow() is called here, so the creation itself must have written it.
        const QJsonArray components = QJsonDocument::fromJson(TestFiles::read(instance->instanceRoot() + "/vrk-pack.json"))
                                          .object()
                                          .value("components")
                                          .toArray();
        QStringList saved;
        for (const QJsonValue& component : components)
            saved << component.toObject().value("uid").toString() + " " + component.toObject().value("cachedName").toString();
        // Each entry is the uid and the cached name joined by a space. A component saved without
        // its name would leave "net.minecraft " and fail the comparison, which also fixes the
        // order.
        QCOMPARE(saved, QStringList({ "org.lwjgl3 LWJGL 3", "net.minecraft Minecraft", "net.fabricmc.intermediary Intermediary Mappings",
                                      "net.fabricmc.fabric-loader Fabric Loader" }));
        // Hidden entries are asked for because entryList() leaves them out by default, and a
        // leftover one would go unnoticed.
        QCOMPARE(QDir(root + "/.tmp").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    // Resolves a created instance and validates its component file, then checks that the access
    // token is in the launch script and absent from the arguments, the environments, the
    // description and censored text.
    void createdInstanceResolvesAndKeepsTheTokenOutOfSight()
    {
        MetaServiceFixture env;
        QVERIFY(env.ok());
        MetaTree::game().serve(env.net.server);
        auto global = makeGlobalSettings(env.path() + "/global.cfg");
        const QString root = env.path() + "/instances";
        QDir().mkpath(root);
        InstanceList instances(global.get(), { root });
        instances.setInstanceFactory(gameInstanceFactory());
        QString error;
        auto* instance = createFabricInstance(instances, "Fabric", &error);
        QVERIFY2(instance, qPrintable(error));
        QCOMPARE(instance->name(), QStringLiteral("Fabric"));

        PackProfile* list = instance->getPackProfile();
        QVERIFY(list->reload(Net::Mode::Online));
        // reload() reports only that the update began, so the rows are read after the task has
        // ended.
        QVERIFY(waitForUpdate(list));
        QStringList uids;
        for (int row = 0; row < list->rowCount(); ++row)
            uids.append(list->getComponentAt(row)->getID());
        QCOMPARE(uids, QStringList({ "org.lwjgl3", "net.minecraft", "net.fabricmc.intermediary",
                                     "net.fabricmc.fabric-loader" }));
        // The validation below is given just the instance folder, so the resolved list must be on
        // disk first.
        list->saveNow();
        // An empty string is the passing result; any other text fails and is shown by the
        // comparison.
        QCOMPARE(Fabric12111::validateComponentFile(instance->instanceRoot()), QString());

        // A signed-in-shaped session: its token goes only into the script.
        const auto session = signedInSession("made-up-access-token");
        const QString token = session->access_token;

        // This positive check comes first: it proves that the session's token does reach the
        // launch, without which the negative checks below would say little.
        QVERIFY(instance->createLaunchScript(session, nullptr).contains(token));
        QVERIFY(!instance->javaArguments().join(' ').contains(token));
        for (const QProcessEnvironment& environment : { instance->createEnvironment(), instance->createLaunchEnvironment() })
            QVERIFY(!environment.toStringList().join('\n').contains(token));
        QVERIFY(!instance->launchDescription(session, nullptr).join('\n').contains(token));

        LaunchTask* launch = instance->createLaunchTask(session, nullptr);
        QVERIFY(launch);
        // The token is put into a line on purpose, in the way a game might print it, and the
        // launch's own filter has to take it out.
        QVERIFY(!launch->censorText("token " + token + " for " + session->uuid).contains(token));
    }
};

// QTEST_MAIN creates a GUI application when the Qt GUI modules are in the build, unlike the
// guiless variant.
QTEST_MAIN(GameLaunchEndToEndTest)
#include "GameLaunchEndToEndTest.moc"
