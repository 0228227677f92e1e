/*
 * Checks the network failure dialog on its own and as opened by NetworkJobFailedPrompt. Direct
 * tests fill it through addFailure() and look at its text, layout, clipboard, focus order and
 * result codes. Prompt tests pass a report, a context object and a callback taking the retry
 * decision, then pick up the window with openFailureDialog(). One test joins the whole path: a
 * NetJob fails against a local server, the installed prompt asks, and the button pressed decides
 * whether the request is made again or the job fails.
 */
#include "CountingNetwork.h"
#include "TestEnv.h"
#include "TestHttpServer.h"

#include "net/Environment.h"
#include "net/NetJob.h"
#include "ui/dialogs/NetworkJobFailedDialog.h"
#include "ui/dialogs/NetworkJobFailedPrompt.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>

using Response = TestHttpServer::Response;

namespace {
// Ignores mnemonic ampersands, so "Copy URL" matches wherever the shortcut letter sits. text()
// returns a copy, so remove() leaves the button's own label alone.
QPushButton* networkJobFailedDialogButtonWithText(QDialog& dialog, const QString& text)
{
    for (auto* button : dialog.findChildren<QPushButton*>())
        if (button->text().remove(QLatin1Char('&')) == text)
            return button;
    return nullptr;
}

// Skips hidden dialogs, so one that was dismissed but is not yet deleted is not mistaken for the
// next question. A dialog with a parent is still found, as it remains a window of its own.
NetworkJobFailedDialog* openFailureDialog()
{
    for (auto* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<NetworkJobFailedDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

Response cutConnection()
{
    // A streamed response of 1000 bytes, cut after 0 of them, so that a request for it fails.
    auto response = Response::streamed(1000);
    response.cutAfter = 0;
    return response;
}
}  // namespace

class NetworkJobFailedDialogTest : public QObject {
    Q_OBJECT

private slots:
    // The wording turns on half the requests, rounded down. Of 10, 4 failures are below 5 and are
    // reported as failures, while 5 reach it and the successes are reported instead. Of 3, half is
    // 1, so a single failure already reads "only 2 succeeded"; of 7, half is 3, so 2 failures do
    // not. When all failed, a sentence of its own is used.
    void summary_data()
    {
        QTest::addColumn<int>("attempts");
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("failed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("all failed") << 3 << 4 << 4 << "All 4 requests have failed after 3 attempts";
        QTest::newRow("few failed") << 2 << 10 << 4 << "Out of 10 requests, 4 have failed after 2 attempts";
        QTest::newRow("half failed") << 2 << 10 << 5 << "Out of 10 requests, only 5 succeeded after 2 attempts";
        QTest::newRow("integer half") << 1 << 3 << 1 << "Out of 3 requests, only 2 succeeded after 1 attempts";
        QTest::newRow("seven, two failed") << 4 << 7 << 2 << "Out of 7 requests, 2 have failed after 4 attempts";
        // Large numbers are written without group separators.
        QTest::newRow("large counts") << 2 << 12000 << 1 << "Out of 12000 requests, 1 have failed after 2 attempts";
    }
    void summary()
    {
        QFETCH(int, attempts);
        QFETCH(int, requests);
        QFETCH(int, failed);
        QFETCH(QString, expected);
        NetworkJobFailedDialog dialog(QStringLiteral("job"), attempts, requests, failed, nullptr);
        auto* label = dialog.findChild<QLabel*>(QStringLiteral("requestCountLabel"));
        QVERIFY(label);
        QCOMPARE(label->text(), expected);
    }

    void form()
    {
        // The angle brackets check that the job name goes into the label's text as it is, neither
        // dropped nor escaped.
        NetworkJobFailedDialog dialog(QStringLiteral("Mod download <1>"), 1, 2, 2, nullptr);
        QCOMPARE(dialog.objectName(), QStringLiteral("NetworkJobFailedDialog"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Network error"));
        QCOMPARE(dialog.size(), QSize(450, 350));

        auto* fail = dialog.findChild<QLabel*>(QStringLiteral("failLabel"));
        QVERIFY(fail);
        QCOMPARE(fail->text(), QStringLiteral("A network operation has failed: Mod download <1>"));
        auto* action = dialog.findChild<QLabel*>(QStringLiteral("userActionLabel"));
        QVERIFY(action);
        QCOMPARE(action->text(), QStringLiteral("What would you like to do?"));

        auto* table = dialog.findChild<QTreeWidget*>(QStringLiteral("detailsTable"));
        QVERIFY(table);
        QCOMPARE(table->columnCount(), 2);
        QCOMPARE(table->headerItem()->text(0), QStringLiteral("URL"));
        QCOMPARE(table->headerItem()->text(1), QStringLiteral("Error"));
        QCOMPARE(table->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
        // The table starts empty although 2 failures were passed to the constructor: the counts
        // feed the summary, and rows come from addFailure().
        QCOMPARE(table->topLevelItemCount(), 0);

        auto* box = dialog.findChild<QDialogButtonBox*>(QStringLiteral("dialogButtonBox"));
        QVERIFY(box);
        QCOMPARE(box->buttons().size(), 3);
        QVERIFY(box->button(QDialogButtonBox::Retry));
        QVERIFY(box->button(QDialogButtonBox::Abort));
        QCOMPARE(box->buttonRole(box->button(QDialogButtonBox::Retry)), QDialogButtonBox::AcceptRole);
        QCOMPARE(box->buttonRole(box->button(QDialogButtonBox::Abort)), QDialogButtonBox::RejectRole);
        auto* copy = networkJobFailedDialogButtonWithText(dialog, QStringLiteral("Copy URL"));
        QVERIFY(copy);
        // A button with the action role triggers neither accepted nor rejected, so copying an
        // address leaves the dialog open.
        QCOMPARE(box->buttonRole(copy), QDialogButtonBox::ActionRole);
    }

    void rowsAndSelection()
    {
        NetworkJobFailedDialog dialog(QStringLiteral("job"), 1, 3, 3, nullptr);
        auto* table = dialog.findChild<QTreeWidget*>(QStringLiteral("detailsTable"));
        dialog.addFailure(QUrl(QStringLiteral("http://a.test/one")), QStringLiteral("first error"));
        // The address carries a token in its query. Its value must not appear in the address
        // column; what stands there instead is left open by the check below.
        dialog.addFailure(QUrl(QStringLiteral("http://a.test/two?access_token=hunter22")), QStringLiteral("second"));
        QCOMPARE(table->topLevelItemCount(), 2);
        QCOMPARE(table->topLevelItem(0)->text(0), QStringLiteral("http://a.test/one"));
        QCOMPARE(table->topLevelItem(0)->text(1), QStringLiteral("first error"));
        QCOMPARE(table->topLevelItem(1)->text(1), QStringLiteral("second"));
        QVERIFY(!table->topLevelItem(1)->text(0).contains(QStringLiteral("hunter22")));
        // The first row added starts selected; later rows leave the selection alone.
        QCOMPARE(table->selectedItems(), QList<QTreeWidgetItem*>{ table->topLevelItem(0) });
        QCOMPARE(table->currentItem(), table->topLevelItem(0));
    }

    // A stalled asset's row: its address names it by its hash, the reason by
    // its name; neither cell is cut, each wraps within its column.
    void cellsShowTheirWholeText()
    {
        NetworkJobFailedDialog dialog(QStringLiteral("Assets for 29"), 3, 1, 1, nullptr);
        const QString address = QStringLiteral("https://resources.download.minecraft.net/ab/ab12cd34ef56ab12cd34ef56ab12cd34ef56ab12");
        const QString reason = QStringLiteral("The transfer of minecraft/sounds/ambient/cave/cave13.ogg was stopped: "
                                              "resources.download.minecraft.net sent nothing for 30 seconds.");
        dialog.addFailure(QUrl(address), reason);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* table = dialog.findChild<QTreeWidget*>(QStringLiteral("detailsTable"));
        // Lets pending layout work finish, so the row heights measured below are the final ones.
        QCoreApplication::processEvents();
        for (int column = 0; column < 2; ++column) {
            const QModelIndex index = table->model()->index(0, column);
            // visualRect() is in viewport coordinates, which is why its right edge can be compared
            // with the viewport's width directly.
            const QRect cell = table->visualRect(index);
            const QString text = index.data().toString();
            // Laid out in lines of the cell's width, broken anywhere: at
            // least as many as its text needs.
            const QRect needed = table->fontMetrics().boundingRect(QRect(0, 0, cell.width() - 6, 100000),
                                                                   Qt::TextWrapAnywhere, text);
            // The cell must be at least as high as its wrapped text, or the last lines would be
            // cut off. The message gives the text with its actual and needed height.
            QVERIFY2(needed.height() <= cell.height(), qPrintable(QStringLiteral("%1: %2 of %3").arg(text).arg(cell.height()).arg(needed.height())));
            QVERIFY2(cell.right() <= table->viewport()->width(), qPrintable(text));
        }
    }

    // The second row leaves out index 2, to show that the selected addresses are copied, one to a
    // line, and not the whole range between them.
    void copyUrl_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<bool>("shortcut");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first row by button") << QList<int>{ 0 } << false << "http://a.test/0";
        QTest::newRow("three rows by shortcut")
            << QList<int>{ 0, 1, 3 } << true << "http://a.test/0\nhttp://a.test/1\nhttp://a.test/3";
        QTest::newRow("nothing selected") << QList<int>{} << false << "untouched";
    }
    void copyUrl()
    {
        QFETCH(QList<int>, rows);
        QFETCH(bool, shortcut);
        QFETCH(QString, expected);
        // A known text to start from: with nothing selected the clipboard must still hold it, so
        // an empty selection does not overwrite what the user had copied.
        QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
        NetworkJobFailedDialog dialog(QStringLiteral("job"), 1, 4, 4, nullptr);
        auto* table = dialog.findChild<QTreeWidget*>(QStringLiteral("detailsTable"));
        for (int i = 0; i < 4; ++i)
            dialog.addFailure(QUrl(QStringLiteral("http://a.test/%1").arg(i)), QStringLiteral("error"));
        // The first row added selects itself, so the selection is cleared before the rows of the
        // test case are chosen. Without this, the empty case would copy row 0.
        table->clearSelection();
        for (int row : rows)
            table->topLevelItem(row)->setSelected(true);

        // A key sequence needs a shown, active window with the focus in the table. The button's
        // click is sent straight to the widget and needs none of that.
        if (shortcut) {
            dialog.show();
            QApplication::setActiveWindow(&dialog);
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            table->setFocus();
            QTest::keySequence(&dialog, QKeySequence::Copy);
        } else {
            QTest::mouseClick(networkJobFailedDialogButtonWithText(dialog, QStringLiteral("Copy URL")), Qt::LeftButton);
        }
        QCOMPARE(QGuiApplication::clipboard()->text(QClipboard::Clipboard), expected);
        QVERIFY(!dialog.isHidden() || !shortcut);  // copying never closes the dialog
    }

    // Tab, pressed as a keyboard user does from where the dialog opens,
    // comes round every control: the list and each of the three buttons.
    void tabReachesEveryControl()
    {
        NetworkJobFailedDialog dialog(QStringLiteral("job"), 1, 2, 2, nullptr);
        dialog.addFailure(QUrl(QStringLiteral("http://a.test/one")), QStringLiteral("error"));
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QSet<QString> reached;
        // Twelve presses go round the four expected controls up to three times, so the starting
        // point does not matter. The set absorbs repeated visits.
        for (int press = 0; press < 12; ++press) {
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus);
            // Buttons are recorded by label without the ampersand and other widgets by object
            // name, matching the mixed list checked at the end.
            if (auto* button = qobject_cast<QPushButton*>(focus))
                reached << button->text().remove(QLatin1Char('&'));
            else
                reached << focus->objectName();
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        for (const char* expected : { "detailsTable", "Retry", "Abort", "Copy URL" })
            QVERIFY2(reached.contains(QString::fromLatin1(expected)), expected);
    }

    void buttonsEndTheDialog_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("result");
        QTest::newRow("retry") << "Retry" << int(QDialog::Accepted);
        QTest::newRow("abort") << "Abort" << int(QDialog::Rejected);
        // An empty name stands for closing the window itself, which must count as a rejection just
        // like Abort.
        QTest::newRow("close") << "" << int(QDialog::Rejected);
    }
    void buttonsEndTheDialog()
    {
        QFETCH(QString, how);
        QFETCH(int, result);
        NetworkJobFailedDialog dialog(QStringLiteral("job"), 1, 1, 1, nullptr);
        QSignalSpy finished(&dialog, &QDialog::finished);
        // open() returns at once, unlike exec(), so the test can go on to press a button.
        dialog.open();
        if (how.isEmpty()) {
            dialog.close();
        } else {
            auto* button = networkJobFailedDialogButtonWithText(dialog, how);
            QVERIFY(button);
            QTest::mouseClick(button, Qt::LeftButton);
        }
        // The end is reported synchronously and once; a size of 2 would mean the button was wired
        // to finish the dialog twice.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished[0][0].toInt(), result);
        QVERIFY(dialog.isHidden());
    }

    // A failing job asks through the installed prompt; Retry runs the failed
    // request again, Abort fails the job, and each dialog deletes itself.
    // A long address and reason fit the screen, and the question sits over
    // the window it is about.
    void fitsTheScreenOverItsWindow()
    {
        QWidget window;
        window.resize(640, 520);
        window.move(60, 80);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The prompt is not told which window to use. It takes the active one as parent, so the
        // window must be active before ask() is called.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const QRect screen = window.screen()->availableGeometry();
        // An address with 400 extra characters and a reason with 300 would push the dialog beyond
        // the screen if its width simply followed its contents.
        const QString longQuery = QString("https://api.modrinth.com/v2/search?query=&facets=") + QString(400, 'x');
        NetworkJobFailedPrompt prompt;
        QObject context;
        prompt.ask({ "External resource API::Search", 3, 1, 1,
                     { { QUrl(longQuery), "Connection refused: " + QString(300, 'y') } } },
                   &context, [](bool) {});
        NetworkJobFailedDialog* dialog = openFailureDialog();
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QVERIFY2(dialog->frameGeometry().width() <= screen.width(), qPrintable(QString::number(dialog->frameGeometry().width())));
        QVERIFY(screen.contains(dialog->frameGeometry()));
        QCOMPARE(dialog->parentWidget(), &window);
        // Centred over the window as far as the screen lets a wide question.
        const QRect frame = dialog->frameGeometry();
        // The ideal left edge centres the dialog on the window, then is held within the screen.
        // For a window centred at x 379, a frame 900 wide and a screen starting at 0, 379 - 450
        // gives -71, which becomes 0. The upper bound adds 1 because QRect::right() is one less
        // than left plus width. The width check above keeps the lower bound from exceeding the
        // upper, which std::clamp requires.
        const int left = std::clamp(window.frameGeometry().center().x() - frame.width() / 2, screen.left(),
                                    screen.right() + 1 - frame.width());
        // Two pixels of slack allow for rounding when halves are taken.
        QVERIFY2(qAbs(frame.left() - left) <= 2, qPrintable(QString("%1 against %2").arg(frame.left()).arg(left)));
        // Hides the question, so that openFailureDialog() in a later test does not find this one.
        dialog->reject();
    }

    // Without an active window the question opens in the middle of the
    // screen, not at its corner, and widens to show its address whole.
    void showsItsAddressWholeWithoutAWindow()
    {
        // A precondition: a window left active by an earlier test would become the parent and
        // change the placement.
        QVERIFY(!QApplication::activeWindow());
        NetworkJobFailedPrompt prompt;
        QObject context;
        const QString address = "https://api.curseforge.com/v1/fingerprints/432?gameId=432&index=1";
        prompt.ask({ "Flame::MatchFingerprints", 1, 1, 1, { { QUrl(address), "Connection refused" } } }, &context, [](bool) {});
        NetworkJobFailedDialog* dialog = openFailureDialog();
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        const QRect screen = dialog->screen()->availableGeometry();
        const QPoint off = dialog->frameGeometry().center() - screen.center();
        // The horizontal and vertical offsets are added together, so 4 pixels is the limit for
        // both combined.
        QVERIFY2(off.manhattanLength() <= 4, qPrintable(QStringLiteral("%1,%2").arg(off.x()).arg(off.y())));
        auto* table = dialog->findChild<QTreeWidget*>("detailsTable");
        // The column must be at least as wide as the address drawn on one line, so it is neither
        // wrapped nor shortened.
        QVERIFY(table->columnWidth(0) >= table->fontMetrics().horizontalAdvance(address));
        dialog->reject();
    }

    void promptDrivesTheJob()
    {
        TestHttpServer server;
        QVERIFY(server.listen());
        server.setResponse("/bad", cutConnection());
        TestEnv env;
        // With no automatic retries, the first failure goes straight to the question. The request
        // counts of 1 and then 2 below depend on it.
        env.retryLimit = 0;
        Net::Environment::Scoped scopedEnv(&env);
        NetworkJobFailedPrompt prompt;
        // The prompt is installed for this scope, before the job starts, so that the job's failure
        // finds it.
        Net::JobFailurePrompt::Scoped scopedPrompt(&prompt);
        CountingNetwork nam;

        NetJob job(QStringLiteral("Assets"), &nam);
        job.addNetAction(Net::Request::makeByteArray(server.url("/bad")).first);
        QSignalSpy failed(&job, &Task::failed);
        job.start();

        // The failure comes over a real local connection, so the dialog is waited for and not
        // expected at once.
        QTRY_VERIFY_WITH_TIMEOUT(openFailureDialog(), 10000);
        QPointer<NetworkJobFailedDialog> first = openFailureDialog();
        QVERIFY(first->testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(first->windowModality(), Qt::WindowModal);
        QCOMPARE(first->findChild<QLabel*>("failLabel")->text(), QStringLiteral("A network operation has failed: Assets"));
        auto* table = first->findChild<QTreeWidget*>("detailsTable");
        QCOMPARE(table->topLevelItemCount(), 1);
        QCOMPARE(table->topLevelItem(0)->text(0), server.url("/bad").toString());
        QVERIFY(!table->topLevelItem(0)->text(1).isEmpty());
        QCOMPARE(nam.made.value("/bad"), 1);

        QTest::mouseClick(networkJobFailedDialogButtonWithText(*first, QStringLiteral("Retry")), Qt::LeftButton);
        // The first dialog has to be gone before the next is looked for, so that the second wait
        // cannot be met by the old question.
        QTRY_VERIFY_WITH_TIMEOUT(first.isNull(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(openFailureDialog(), 10000);
        // Retry has made the same request exactly once more. The job has not reported failure in
        // between, since it was still waiting for a decision.
        QCOMPARE(nam.made.value("/bad"), 2);
        QVERIFY(failed.isEmpty());

        QPointer<NetworkJobFailedDialog> second = openFailureDialog();
        QTest::mouseClick(networkJobFailedDialogButtonWithText(*second, QStringLiteral("Abort")), Qt::LeftButton);
        // Abort fails the job within the click itself, so the signal is counted without waiting.
        QCOMPARE(failed.size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(second.isNull(), 5000);
        // Aborting must not send a third request.
        QCOMPARE(nam.made.value("/bad"), 2);
    }

    void jobGoneClosesTheQuestion()
    {
        NetworkJobFailedPrompt prompt;
        // A bare QObject is enough, as the prompt needs the asker just as a context whose lifetime
        // limits the question.
        auto* job = new QObject;
        int answers = 0;
        Net::JobFailureReport report;
        report.jobName = QStringLiteral("gone");
        report.requests = report.failed = report.attempts = 1;
        report.failures.append({ QUrl(QStringLiteral("http://a.test/x")), QStringLiteral("error") });
        prompt.ask(report, job, [&answers](bool) { ++answers; });
        QPointer<NetworkJobFailedDialog> dialog = openFailureDialog();
        QVERIFY(dialog);
        // Destroying the context must close the question without calling back, because there is
        // nobody left to receive the answer.
        delete job;
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), 5000);
        QCOMPARE(answers, 0);
    }

    // The question sits over the active window; when that window goes first
    // the job is told not to retry, once, so it ends instead of waiting.
    void windowGoneAnswersNoRetry()
    {
        NetworkJobFailedPrompt prompt;
        QObject job;
        auto* window = new QWidget;
        window->show();
        // Activated so that the prompt picks this window as the dialog's parent, which the check
        // below confirms.
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        QList<bool> answers;
        Net::JobFailureReport report;
        report.jobName = QStringLiteral("orphaned");
        report.requests = report.failed = report.attempts = 1;
        prompt.ask(report, &job, [&answers](bool retry) { answers.append(retry); });
        QPointer<NetworkJobFailedDialog> dialog = openFailureDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->parentWidget(), window);
        delete window;
        // As a child, the dialog is destroyed together with its window, so this holds without
        // waiting. The answer is allowed to follow in a later turn.
        QVERIFY(dialog.isNull());
        QTRY_COMPARE_WITH_TIMEOUT(answers, QList<bool>{ false }, 5000);
        // Another turn of the event loop would reveal a second answer, which the repeated
        // comparison rules out.
        QCoreApplication::processEvents();
        QCOMPARE(answers, QList<bool>{ false });
    }
};

QTEST_MAIN(NetworkJobFailedDialogTest)
#include "NetworkJobFailedDialogTest.moc"
