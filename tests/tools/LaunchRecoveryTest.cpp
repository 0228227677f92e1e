/*
 * Follows a failed launch from its log files to the advice the player reads. One function picks
 * the log text and keeps its tail, another matches signatures in that text, and the recovery
 * window runs them on a worker and fills in its widgets afterwards. The first tests call the two
 * functions directly; the later ones open the window and check its timing, including a window
 * closed early, a log still being written and an instance that is already gone.
 */
#include "tools/LaunchRecovery.h"
#include "game/controller/LaunchHistory.h"

#include "ToolFixtures.h"
#include "support/InstalledToolContext.h"
#include "support/TestFiles.h"
#include "core/WorkerPool.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QThreadPool>

class LaunchRecoveryTest : public QObject {
    Q_OBJECT

private slots:
    void advice_data()
    {
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("adviceStart");
        // Both signatures are present and the memory one wins, so the order of the checks matters:
        // a mixin failure can follow from running out of memory.
        QTest::newRow("memory before mixin") << "java.lang.OutOfMemoryError\nMixin apply failed" << "Java ran out of memory.";
        QTest::newRow("class version") << "UnsupportedClassVersionError" << "The Java runtime is too old";
        QTest::newRow("dependency") << "x requires version 2" << "Fabric reported a dependency mismatch.";
        QTest::newRow("mixin transformer") << "MixinTransformerError" << "A mod mixin failed.";
        QTest::newRow("window") << "Failed to create window" << "Minecraft could not create its graphics window.";
        // Signatures are matched with their capitals, so this text counts as a log without a known
        // cause.
        QTest::newRow("lower case matches nothing") << "outofmemoryerror glfw error" << "No known signature was identified. Review the final error lines";
        // A lone line break is what two empty texts joined by a line break give, so it has to
        // count as no log rather than as one without a signature.
        QTest::newRow("no log at all") << "\n" << "No known signature was identified. No launch log was found";
    }
    void advice()
    {
        QFETCH(QString, log);
        QFETCH(QString, adviceStart);
        // Compares just the start, so the rest of the advice can be reworded freely. The full text
        // is printed when the check fails.
        QVERIFY2(Quorvale::launchRecoveryAdvice(log).startsWith(adviceStart), qPrintable(Quorvale::launchRecoveryAdvice(log)));
    }

    void logSources_data()
    {
        QTest::addColumn<QByteArray>("failureLog");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no failure log") << QByteArray() << "latest end\nstderr end";
        // An empty failure log is treated like a missing one: the game's latest.log and
        // stderr_stream.log are joined by a line break instead.
        QTest::newRow("empty failure log") << QByteArray("") << "latest end\nstderr end";
        // A failure log with text is used alone; nothing from the other two files is added to it.
        QTest::newRow("failure log wins") << QByteArray("launch failed") << "launch failed";
    }
    void logSources()
    {
        QFETCH(QByteArray, failureLog);
        QFETCH(QString, expected);
        QTemporaryDir root;
        toolfixtures::Instance fixture(root.path());
        // Tests for null and not for empty, because the row with an empty array needs the empty
        // file to exist.
        if (!failureLog.isNull())
            QVERIFY(TestFiles::write(fixture.instance->instanceRoot() + "/.quorvale/last-launch.log", failureLog));
        QVERIFY(TestFiles::write(fixture.game + "/logs/latest.log", "latest end"));
        QVERIFY(TestFiles::write(fixture.game + "/logs/stderr_stream.log", "stderr end"));
        QCOMPARE(Quorvale::launchRecoveryLog(fixture.instance.get()), expected);
    }

    // A signature only in the part before the last 256 KiB is not found.
    void onlyTheTailIsSearched_data()
    {
        QTest::addColumn<int>("padding");
        QTest::addColumn<bool>("found");
        // The signature is 16 bytes long and stands at the very start, so this file is exactly 256
        // * 1024 bytes and is read whole. One more byte of padding pushes the first letter out of
        // the tail, and what remains no longer matches.
        QTest::newRow("tail of 262,144 bytes") << 262144 - 16 << true;
        QTest::newRow("tail of 262,145 bytes") << 262145 - 16 << false;
    }
    void onlyTheTailIsSearched()
    {
        QFETCH(int, padding);
        QFETCH(bool, found);
        QTemporaryDir root;
        toolfixtures::Instance fixture(root.path());
        QVERIFY(TestFiles::write(fixture.instance->instanceRoot() + "/.quorvale/last-launch.log",
                                 "OutOfMemoryError" + QByteArray(padding, '.')));
        const QString advice = Quorvale::launchRecoveryAdvice(Quorvale::launchRecoveryLog(fixture.instance.get()));
        QCOMPARE(advice.startsWith("Java ran out of memory."), found);
    }

    // The reason and the log both contain markup, which must reach the player as the characters
    // typed and not as formatting.
    void windowShowsReasonAdviceAndLog()
    {
        QTemporaryDir root;
        toolfixtures::Instance fixture(root.path());
        QVERIFY(TestFiles::write(fixture.instance->instanceRoot() + "/.quorvale/last-launch.log", "<b>GLFW error</b> 65542"));
        QString title, label, log;
        bool hasBackups = false;
        // Shown without waiting, so a failed launch ends while the advice stays open.
        Quorvale::showLaunchRecovery(installedToolContext(), nullptr, fixture.instance.get(), "Game crashed <i>badly</i>");
        // Turns null when the dialog is deleted, which is how the test sees that closing the
        // window also destroys it. The call above returns no pointer, so the dialog is looked up
        // among the visible top-level windows.
        QPointer<QDialog> dialog;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* candidate = qobject_cast<QDialog*>(widget); candidate && candidate->isVisible())
                dialog = candidate;
        QVERIFY(dialog);
        title = dialog->windowTitle();
        // The log arrives from the worker, so the advice is read after this wait. Texts are copied
        // into locals because the widgets are gone by the time they are compared.
        QTRY_VERIFY(!dialog->findChild<QPlainTextEdit*>("quorvaleRecoveryLog")->toPlainText().isEmpty());
        label = dialog->findChild<QLabel*>("quorvaleRecoveryAdvice")->text();
        QCOMPARE(dialog->findChild<QLabel*>("quorvaleRecoveryAdvice")->textFormat(), Qt::PlainText);
        log = dialog->findChild<QPlainTextEdit*>("quorvaleRecoveryLog")->toPlainText();
        hasBackups = dialog->findChild<QPushButton*>("quorvaleRecoveryBackups")->text() == "OPEN RECOVERY AND BACKUPS";
        dialog->findChild<QPushButton*>("quorvaleRecoveryClose")->click();
        QTRY_VERIFY(!dialog);
        QCOMPARE(title, QString("Quorvale / Launch recovery"));
        // The reason comes first, then a line break, then the advice drawn from the log.
        QVERIFY(label.startsWith("Game crashed <i>badly</i>\nMinecraft could not create its graphics window."));
        QCOMPARE(log, QString("<b>GLFW error</b> 65542"));
        QVERIFY(hasBackups);
    }

    // The window opens at once; the log files are read on a worker and the
    // advice and log follow. A window closed before that drops them.
    void logIsReadOffTheWindowThread()
    {
        QTemporaryDir root;
        toolfixtures::Instance fixture(root.path());
        QVERIFY(TestFiles::write(fixture.instance->instanceRoot() + "/.quorvale/last-launch.log", "UnsupportedClassVersionError"));
        std::unique_ptr<QDialog> dialog(Quorvale::buildLaunchRecovery(installedToolContext(), nullptr, fixture.instance.get(), "Minecraft exited"));
        auto* view = dialog->findChild<QPlainTextEdit*>("quorvaleRecoveryLog");
        auto* advice = dialog->findChild<QLabel*>("quorvaleRecoveryAdvice");
        // No event has been processed since the window was built, so even a read that has already
        // finished cannot have delivered its result. The label holds the reason and its line
        // break, ready for the advice.
        QCOMPARE(view->toPlainText(), QString());
        QCOMPARE(advice->text(), QString("Minecraft exited\n"));
        QTRY_COMPARE(view->toPlainText(), QString("UnsupportedClassVersionError"));
        QVERIFY(advice->text().startsWith("Minecraft exited\nThe Java runtime is too old"));

        std::unique_ptr<QDialog> closed(Quorvale::buildLaunchRecovery(installedToolContext(), nullptr, fixture.instance.get(), "again"));
        // Destroys the window while its read may still be running.
        closed.reset();
        QTest::qWait(0);
        // Waiting for the pool first means that a result from the read is already queued when the
        // events are processed. The test passes if delivering it touches nothing that was deleted
        // with the window.
        workerPool()->waitForDone();
        QCoreApplication::processEvents();
    }

    // The failure's log is written on a worker; the window opened right after
    // shows that log, never the one of the failure before.
    void showsTheLogWrittenForItsFailure()
    {
        QTemporaryDir root;
        toolfixtures::Instance fixture(root.path());
        const QString instanceRoot = fixture.instance->instanceRoot();
        QVERIFY(TestFiles::write(instanceRoot + "/.quorvale/last-launch.log", "the failure before"));
        // Whether the write or the read comes first is a matter of timing, so the pair is
        // repeated. The round number makes each text unique, and a log left from the round before
        // shows as a mismatch.
        for (int round = 0; round < 20; ++round) {
            const QString text = QString("OutOfMemoryError in round %1").arg(round);
            LaunchHistory::writeFailureLogLater(instanceRoot, text);
            std::unique_ptr<QDialog> dialog(Quorvale::buildLaunchRecovery(installedToolContext(), nullptr, fixture.instance.get(), "Game crashed"));
            auto* view = dialog->findChild<QPlainTextEdit*>("quorvaleRecoveryLog");
            // Waits for some text and not for the right one: a stale log shown first must fail the
            // comparison instead of being waited out.
            QTRY_VERIFY(!view->toPlainText().isEmpty());
            QCOMPARE(view->toPlainText(), text);
        }
    }

    // The window stays open after the failure handling, so its instance can
    // go first; the backups button then opens nothing.
    void backupsAfterTheInstanceWentOpensNothing()
    {
        QTemporaryDir root;
        // Held by pointer so that the instance can be destroyed while the dialog lives on.
        auto fixture = std::make_unique<toolfixtures::Instance>(root.path());
        std::unique_ptr<QDialog> dialog(Quorvale::buildLaunchRecovery(installedToolContext(), nullptr, fixture->instance.get(), "Minecraft exited"));
        fixture.reset();
        dialog->findChild<QPushButton*>("quorvaleRecoveryBackups")->click();
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        // Looks through hidden windows as well, since a studio or summary that was created but not
        // shown would also be wrong.
        for (QWidget* widget : QApplication::topLevelWidgets())
            QVERIFY(widget->objectName() != "quorvaleInstanceStudio" && widget->objectName() != "quorvaleSummary");
    }
};

QTEST_MAIN(LaunchRecoveryTest)
#include "LaunchRecoveryTest.moc"
