#include "InstalledUiServices.h"
#include "support/LaunchControllerFixtures.h"
#include "support/NestedLoop.h"

#include "ui/dialogs/LaunchControllerPrompts.h"
#include "ui/dialogs/VerificationDialog.h"

#include <QApplication>
#include <QMessageBox>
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

    static QDialog* questionOver(QWidget* window)
    {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        return modal && modal->parentWidget() == window ? modal : nullptr;
    }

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

        QVERIFY(!spinsEventLoop([&] { run.controller->start(); }));
        QVERIFY(QTest::qWaitFor([&] { return questionOver(window.get()) != nullptr; }));
        auto* box = qobject_cast<QMessageBox*>(questionOver(window.get()));
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QString("No Accounts"));
        QVERIFY(run.controller->isRunning());
        QVERIFY(run.finished->isEmpty());

        box->button(QMessageBox::No)->click();
        QVERIFY(QTest::qWaitFor([&] { return !run.finished->isEmpty(); }));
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
        run.controller->start();
        QVERIFY(QTest::qWaitFor([&] { return questionOver(window.get()) != nullptr; }));
        QDialog* open = questionOver(window.get());
        if (question == "sequence")
            QVERIFY(dynamic_cast<Fabric12111::VerificationDialog*>(open));
        else
            QCOMPARE(open->windowTitle(), question);

        window.reset();
        QVERIFY(QTest::qWaitFor([&] { return !run.finished->isEmpty(); }));
        QCOMPARE(run.aborted->size(), 1);
        QVERIFY(run.failed->isEmpty());
        if (question == "sequence") {
            QVERIFY(world.instance->gameStep);
            QVERIFY(!world.instance->gameStep->proceeded);
        }
    }
};

QTEST_MAIN(LaunchOverWindowTest)
#include "LaunchOverWindowTest.moc"
