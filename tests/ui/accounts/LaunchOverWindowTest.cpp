/*
 * Starts launches whose questions open as dialogs over a window, and checks that a launch waits
 * for them without an event loop of its own. Each test builds a World, installs the real prompts,
 * gives a Run the window as parent, and registers what to do with the next dialog before starting.
 * The outcome is read from the signals that Run records.
 */
#include "InstalledUiServices.h"
#include "support/DialogAnswers.h"
#include "support/LaunchControllerFixtures.h"
#include "support/NestedLoop.h"

#include "ui/dialogs/LaunchControllerPrompts.h"
#include "ui/dialogs/VerificationDialog.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <memory>

using namespace controllertest;

// A launch asking its questions with the program's dialogs over a window: it
// waits for the answers in the program's own loop, and the window going away
// while a question is open cancels the launch.
class LaunchOverWindowTest : public QObject {
    Q_OBJECT

private slots:
    void waitsForTheAnswerWithoutItsOwnLoop()
    {
        World world;
        LaunchControllerPrompts prompts(installedUiServices());
        LaunchPrompts::Scoped installed(&prompts);
        auto window = std::make_unique<QWidget>();
        window->show();
        Run run(world);
        run.controller->setParentWidget(window.get());

        // Answered No over the window, while the launch waits for it.
        DialogAnswers dialogs;
        QWidget* over = nullptr;
        bool waited = false;
        dialogs.next<QMessageBox>([&](QMessageBox* box) {
            over = box->parentWidget();
            // Read while the box is open: the launch must still be running and must not have
            // reported an end.
            waited = run.controller->isRunning() && run.finished->isEmpty();
            box->button(QMessageBox::No)->click();
        });
        // start() has to return without running a loop; the launch then ends during the wait
        // below.
        QVERIFY(!spinsEventLoop([&] { run.controller->start(); }));
        QVERIFY(QTest::qWaitFor([&] { return !run.finished->isEmpty(); }));
        QCOMPARE(dialogs.titles(), QStringList { "No Accounts" });
        QCOMPARE(over, window.get());
        QVERIFY(waited);
        QCOMPARE(run.failReason(), QString("No profile selected. Add a local profile or sign in with Microsoft in Accounts."));
    }

    void windowGoneCancels_data()
    {
        QTest::addColumn<QString>("question");
        QTest::newRow("no accounts") << "No Accounts";
        QTest::newRow("launch sequence, game waiting") << "sequence";
    }
    void windowGoneCancels()
    {
        QFETCH(QString, question);
        World world;
        // A default offline account gets the launch past the No Accounts question and on to the
        // verification dialog.
        if (question == "sequence") {
            world.accounts.addAccount(MinecraftAccount::createOffline("Steve"));
            world.accounts.setDefaultAccount(world.accounts.at(0));
        }
        LaunchControllerPrompts prompts(installedUiServices());
        LaunchPrompts::Scoped installed(&prompts);
        auto window = std::make_unique<QWidget>();
        window->show();
        Run run(world);
        run.controller->setParentWidget(window.get());
        // Left open until its window goes.
        DialogAnswers dialogs;
        // Stays null until a dialog opens, and becomes null again by itself when that dialog is
        // destroyed.
        QPointer<QDialog> open;
        dialogs.next<QDialog>([&open](QDialog* dialog) { open = dialog; });
        run.controller->start();
        QVERIFY(QTest::qWaitFor([&] { return !open.isNull(); }));
        QCOMPARE(open->parentWidget(), window.get());
        if (question == "sequence")
            QVERIFY(dynamic_cast<Fabric12111::VerificationDialog*>(open.data()));
        else
            QCOMPARE(open->windowTitle(), question);

        // Destroying the window must cancel the launch: one aborted signal and no failed one.
        window.reset();
        QVERIFY(QTest::qWaitFor([&] { return !run.finished->isEmpty(); }));
        QCOMPARE(run.aborted->size(), 1);
        QVERIFY(run.failed->isEmpty());
        if (question == "sequence") {
            // The game step exists by then but is still held back, so it must not have gone on.
            QVERIFY(world.instance->gameStep);
            QVERIFY(!world.instance->gameStep->proceeded);
        }
    }
};

QTEST_MAIN(LaunchOverWindowTest)
#include "LaunchOverWindowTest.moc"
