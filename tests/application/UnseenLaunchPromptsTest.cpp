#include "application/UnseenLaunchPrompts.h"

#include "support/LaunchControllerFixtures.h"

#include <QTest>

using namespace controllertest;

// Without a screen a launch's question is told and refused: the launch ends
// instead of waiting on a dialog nobody sees.
class UnseenLaunchPromptsTest : public QObject {
    Q_OBJECT
private slots:
    // An offline launch of a Microsoft account (as after a failed refresh)
    // needs a player name.
    void nameQuestionEndsTheLaunch()
    {
        World world;
        UnseenLaunchPrompts prompts(UiServices{});
        LaunchPrompts::Scoped guard{ &prompts };
        auto account = readyMsa("Notch", "0123456789abcdef0123456789abcdef");
        world.accounts.addAccount(account);
        world.accounts.setDefaultAccount(account);
        Run run(world, LaunchMode::Offline);
        QTest::ignoreMessage(QtWarningMsg, qPrintable(UnseenLaunchPrompts::unanswerable("Player name")));
        QVERIFY(run.run());
        QCOMPARE(run.aborted->size(), 1);
        QCOMPARE(world.instance->tasksMade, 0);
        QCOMPARE(world.history(), QStringList{ "Requested" });
    }

    // The account chooser and the box of a failed launch are told the same way.
    void chooserAndBoxesAreTold()
    {
        World world;
        UnseenLaunchPrompts prompts(UiServices{});
        LaunchPrompts::Scoped guard{ &prompts };
        world.accounts.addAccount(MinecraftAccount::createOffline("One"));
        world.accounts.addAccount(MinecraftAccount::createOffline("Two"));
        Run run(world);
        QTest::ignoreMessage(QtWarningMsg, qPrintable(UnseenLaunchPrompts::unanswerable("Which account would you like to use?")));
        QVERIFY(run.run());
        QCOMPARE(run.failReason(), QStringLiteral("No profile selected. Add a local profile or sign in with Microsoft in Accounts."));

        QTest::ignoreMessage(QtWarningMsg, "Error!: Couldn't load the instance profile.");
        prompts.showCritical(nullptr, "Error!", "Couldn't load the instance profile.");
    }
};

QTEST_MAIN(UnseenLaunchPromptsTest)
#include "UnseenLaunchPromptsTest.moc"
