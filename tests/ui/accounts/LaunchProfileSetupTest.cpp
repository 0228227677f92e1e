#include "AccountFixtures.h"
#include "support/LaunchControllerFixtures.h"

#include "ui/dialogs/LaunchControllerPrompts.h"

#include <QTest>

using Endpoint = FakeAuthServices::Endpoint;
using namespace controllertest;

namespace {

// The launch's scripted answers, with the real profile setup: its dialog and
// the account refresh that follows it.
struct SetupPrompts : FakePrompts {
    LaunchControllerPrompts real;
    bool setupProfile(QWidget* parent, MinecraftAccountPtr account) override
    {
        calls << "setupProfile";
        return real.setupProfile(parent, account);
    }
};

}  // namespace

// A launch with a signed-in Microsoft account that has no player yet: the
// setup dialog creates one on the loopback services and the game starts with it.
class LaunchProfileSetupTest : public QObject {
    Q_OBJECT

private slots:
    void launchWithoutProfileStartsWithTheCreatedOne()
    {
        World world;
        AuthFixture auth;
        QVERIFY(auth.start());
        auth.fake.hasProfile = false;
        MinecraftAccountPtr account = auth.signedInAccount();
        QVERIFY(account);
        QVERIFY(account->profileId().isEmpty());
        world.accounts.addAccount(account);
        world.accounts.setDefaultAccount(account);
        SetupPrompts prompts;
        prompts.runTasksForReal = true;
        LaunchPrompts::Scoped promptsInstalled(&prompts);

        createName(this, "Builder");
        Run run(world);
        QVERIFY(run.run());
        QVERIFY2(run.failed->isEmpty(), qPrintable(run.failReason()));
        QCOMPARE(run.succeeded->size(), 1);
        QCOMPARE(prompts.calls.count("setupProfile"), 1);
        QCOMPARE(auth.fake.count(Endpoint::CreateProfile), 1);
        QVERIFY(world.instance->lastSession);
        QCOMPARE(world.instance->lastSession->player_name, QString("Builder"));
        QCOMPARE(world.instance->lastSession->uuid, auth.fake.profileId);
        QVERIFY(world.instance->gameStep && world.instance->gameStep->proceeded);
    }
};

QTEST_MAIN(LaunchProfileSetupTest)
#include "LaunchProfileSetupTest.moc"
