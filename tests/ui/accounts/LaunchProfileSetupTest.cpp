#include "InstalledUiServices.h"
#include "AccountFixtures.h"
#include "DialogAnswers.h"
#include "support/LaunchControllerFixtures.h"

#include "ui/dialogs/LaunchControllerPrompts.h"

#include <QApplication>
#include <QTest>

using Endpoint = FakeAuthServices::Endpoint;
using namespace controllertest;

namespace {

// The launch's scripted answers, with the real profile setup: its dialog and
// the account refresh that follows it.
struct SetupPrompts : FakePrompts {
    LaunchControllerPrompts real{ installedUiServices() };
    void setupProfile(QObject* window, MinecraftAccountPtr account, QObject* context, std::function<void(bool)> answer) override
    {
        calls << "setupProfile";
        real.setupProfile(window, account, context, std::move(answer));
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

        DialogAnswers answers;
        bool entered = false;
        bool runningMeanwhile = false;
        Run run(world);
        answers.next<ProfileSetupDialog>([&](ProfileSetupDialog* dialog) {
            runningMeanwhile = run.controller->isRunning();
            entered = enterName(dialog, "Builder");
        });
        run.controller->start();
        // The launch waits for the setup dialog's answer in the program's own loop.
        QTRY_VERIFY(answers.pending() == 0);
        QVERIFY(runningMeanwhile);
        QVERIFY(entered);
        QVERIFY(QTest::qWaitFor([&run] { return run.finished->size() > 0; }, 15000));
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
