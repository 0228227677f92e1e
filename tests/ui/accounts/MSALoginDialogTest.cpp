/*
 * Drives the Microsoft sign-in dialog against the fake services, from the code page to success,
 * failure, retry and cancel. Tests of a whole sign-in call exec(), which blocks, so they first
 * register a check with whenReady(); its timer fires inside the dialog's loop, reads or clicks
 * widgets and leaves its findings in locals that are compared after exec() returns. Tests of a
 * single page call the dialog's slots by name instead and need no running flow. Replies of the
 * token endpoint are scripted before the flow starts.
 */
#include "InstalledUiServices.h"
#include "ui/dialogs/MSALoginDialog.h"

#include "AccountFixtures.h"
#include "DialogAnswers.h"
#include "NestedLoop.h"
#include "auth/AuthUrls.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using Endpoint = FakeAuthServices::Endpoint;
using Outcome = FakeAuthServices::Outcome;

namespace {

// Runs act once the condition holds, polling from inside the dialog's loop.
void whenReady(QObject* context, std::function<bool()> ready, std::function<void()> act)
{
    // Owned by the context, here the dialog, so it cannot fire after the dialog is gone.
    auto* poll = new QTimer(context);
    poll->setInterval(2);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, ready = std::move(ready), act = std::move(act)] {
        if (!ready())
            return;
        // Stopped before act() runs, since act() may process events and would otherwise be entered
        // again. deleteLater() is used because the timer is still emitting its own signal here.
        poll->stop();
        poll->deleteLater();
        act();
    });
    poll->start();
}

// The text in the QR code, as a reader sees it.
QString decodeQr(const QPixmap& pixmap)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("qr.png");
    // Enlarged without smoothing, so the edges of the code's squares stay sharp enough to read.
    pixmap.toImage().scaled(600, 600, Qt::IgnoreAspectRatio, Qt::FastTransformation).save(path);
    QProcess zbar;
    // Needs the zbarimg program on the path. If it cannot start, the output is empty and the
    // comparison in the test fails.
    zbar.start("zbarimg", { "--raw", "-q", path });
    zbar.waitForFinished(10000);
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

// Returns the first href as it stands in the HTML, still escaped, so a target with special
// characters must be escaped before comparing. Without a link the result is empty.
QString hrefOf(const QString& html)
{
    const qsizetype start = html.indexOf("href=\"");
    if (start < 0)
        return {};
    // The 6 is the length of href, the equals sign and the opening quote.
    const qsizetype from = start + 6;
    return html.mid(from, html.indexOf('"', from) - from);
}

}  // namespace

class MSALoginDialogTest : public QObject {
    Q_OBJECT
    std::unique_ptr<AuthFixture> m_auth;

    // The caller owns the dialog. It has no parent, and a test keeps it after exec() to read its
    // account and flow.
    MSALoginDialog* makeDialog()
    {
        auto* dialog = new MSALoginDialog(MSALoginDialog::Services{ installedUiServices().launch, installedUiServices().auth });
        dialog->setTimingForTests({ 10, 5000 });
        return dialog;
    }

private slots:
    void init()
    {
        m_auth = std::make_unique<AuthFixture>();
        QVERIFY(m_auth->start());
    }
    void cleanup() { m_auth.reset(); }

    void constructedShowsPlaceholders()
    {
        MSALoginDialog dialog(MSALoginDialog::Services{ installedUiServices().launch, installedUiServices().auth });
        QCOMPARE(dialog.objectName(), QString("quorvaleAccountDialog"));
        QCOMPARE(dialog.windowTitle(), QString("Quorvale  /  Microsoft Account"));
        QCOMPARE(dialog.findChild<QLabel*>("quorvaleDialogTitle")->text(), QString("CONNECT MICROSOFT WITH A CODE"));
        auto* stack = dialog.findChild<QStackedWidget*>("stackedWidget");
        QCOMPARE(stack->currentWidget()->objectName(), QString("mpPage"));
        QCOMPARE(dialog.findChild<QLabel*>("code")->text(), QString("CODE"));
        // The button copies whatever the label shows, here still the placeholder.
        dialog.findChild<QPushButton*>("copyCode")->click();
        QCOMPARE(QApplication::clipboard()->text(), QString("CODE"));
        QVERIFY(!dialog.account());
    }

    // Tab goes round every control of the code page and back, never
    // staying on one; with Try again shown, through it too.
    void tabCyclesThroughTheCodePage_data()
    {
        QTest::addColumn<bool>("retry");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("waiting for the code") << false << QStringList{ "cancel", "code", "copyCode", "cancel" };
        QTest::newRow("Try again shown") << true << QStringList{ "cancel", "code", "copyCode", "retryButton", "cancel" };
    }
    void tabCyclesThroughTheCodePage()
    {
        QFETCH(bool, retry);
        QFETCH(QStringList, order);
        MSALoginDialog dialog(MSALoginDialog::Services{ installedUiServices().launch, installedUiServices().auth });
        dialog.findChild<QPushButton*>("retryButton")->setVisible(retry);
        dialog.show();
        // Without an active window there is no focus widget, and each step would read none.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto* cancel = dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel);
        cancel->setFocus(Qt::TabFocusReason);
        QStringList seen;
        // The focus is noted before each Tab, so the list includes the start, and its last entry
        // shows the way back: cancel, code, copyCode, cancel takes three moves. A widget that kept
        // the focus would appear twice in a row.
        for (int press = 0; press < order.size(); ++press) {
            QWidget* focus = QApplication::focusWidget();
            // The Cancel button comes from the button box and is recognised by pointer, the others
            // by object name.
            seen << (focus == cancel ? QString("cancel") : focus ? focus->objectName() : QString("none"));
            QTest::keyClick(focus ? focus : &dialog, Qt::Key_Tab);
        }
        QCOMPARE(seen, order);
    }

    // The sign-in opens and returns; its answer comes once, and never to an
    // asker that went.
    void signInNewAccountAnswersLater_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("cancelled") << "cancelled";
        QTest::newRow("asker gone") << "asker gone";
    }
    void signInNewAccountAnswersLater()
    {
        QFETCH(QString, end);
        // Pending replies keep the sign-in unfinished, so it is the cancel or the lost asker that
        // ends it.
        m_auth->fake.script(Endpoint::Token, { Outcome::Pending, Outcome::Pending, Outcome::Pending });
        DialogAnswers answers;
        auto asker = std::make_unique<QObject>();
        auto answered = std::make_shared<QList<MinecraftAccountPtr>>();
        QVERIFY(!spinsEventLoop([&] {
            MSALoginDialog::signInNewAccount({ installedUiServices().launch, installedUiServices().auth }, nullptr,
                                             asker.get(), [answered](MinecraftAccountPtr account) { *answered << account; });
        }));
        QCOMPARE(answers.openedDialogs.size(), 1);
        QPointer<QDialog> dialog = answers.openedDialogs.first();
        QVERIFY(qobject_cast<MSALoginDialog*>(dialog.data()));
        QVERIFY(answered->isEmpty());
        if (end == "cancelled") {
            // reject() answers at once, with a null account, and exactly one answer may come.
            dialog->reject();
            QCOMPARE(answered->size(), 1);
            QVERIFY(!answered->first());
        } else {
            asker.reset();
            // The dialog may be hidden first and deleted later by the event loop, so both states
            // are accepted here and the deletion is awaited below.
            QVERIFY(!dialog || !dialog->isVisible());
            QTRY_VERIFY(!dialog);
            QCoreApplication::processEvents();
            QVERIFY(answered->isEmpty());
        }
    }

    // Signs in with the real flow against the fake: code, link and QR while
    // it waits, then a Ready account.
    void signInWithCode()
    {
        // Two pending polls leave time to read the page before the script runs out and the sign-in
        // succeeds.
        m_auth->fake.script(Endpoint::Token, { Outcome::Pending, Outcome::Pending });
        std::unique_ptr<MSALoginDialog> dialog(makeDialog());
        QString code, message;
        QPixmap qr;
        // CODE is the placeholder, so any other text means the device code has arrived.
        whenReady(
            dialog.get(), [&] { return dialog->findChild<QLabel*>("code")->text() != "CODE"; },
            [&] {
                code = dialog->findChild<QLabel*>("code")->text();
                message = dialog->findChild<QLabel*>("qrMessage")->text();
                qr = dialog->findChild<QLabel*>("qr")->pixmap();
                dialog->findChild<QPushButton*>("copyCode")->click();
            });
        QCOMPARE(dialog->exec(), int(QDialog::Accepted));
        QCOMPARE(code, QString("ABCD-1234"));
        QCOMPARE(QApplication::clipboard()->text(), QString("ABCD-1234"));
        // The link and the QR carry the code in the query, while the visible link text is the bare
        // address.
        const QString target = m_auth->fake.deviceLoginUrl() + "?otc=ABCD-1234";
        QCOMPARE(hrefOf(message), target);
        QVERIFY(message.contains(">" + m_auth->fake.deviceLoginUrl() + "</a>"));
        QVERIFY(message.startsWith("Open "));
        QVERIFY(message.endsWith(" or scan the QR and enter the above code if needed."));
        QCOMPARE(decodeQr(qr), target);
        const MinecraftAccountPtr account = dialog->account();
        QVERIFY(account);
        QCOMPARE(account->accountState(), AccountState::Ready);
        QCOMPARE(account->profileName(), QString("FakePlayer"));
        // The dialog never registers its flow with the account.
        QVERIFY(!account->isActive());
    }

    // An account without the game is added, and the dialog first says so
    // and what it can still do; closing that notice keeps the account.
    void accountWithoutTheGame_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("OK") << false;
        QTest::newRow("Escape") << true;
    }
    void accountWithoutTheGame()
    {
        QFETCH(bool, byEscape);
        // The sign-in still succeeds without a game and a profile, so this leads to the notice and
        // not to a failure.
        m_auth->fake.ownsMinecraft = false;
        m_auth->fake.hasProfile = false;
        std::unique_ptr<MSALoginDialog> dialog(makeDialog());
        QString heading, text, button;
        whenReady(
            dialog.get(), [&] { return dialog->findChild<QLabel*>("loadingLabel")->text() == "Signed in"; },
            [&] {
                heading = dialog->findChild<QLabel*>("loadingLabel")->text();
                text = dialog->findChild<QLabel*>("status")->text();
                // The notice reuses the Cancel button and only relabels it OK, which is why it is
                // looked up as Cancel.
                auto* ok = dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel);
                button = ok->text();
                if (byEscape)
                    QTest::keyClick(dialog.get(), Qt::Key_Escape);
                else
                    ok->click();
            });
        // Escape normally rejects a QDialog; here the account is already signed in, so it has to
        // accept.
        QCOMPARE(dialog->exec(), int(QDialog::Accepted));
        QCOMPARE(heading, QString("Signed in"));
        QCOMPARE(text, QString("This Microsoft account does not own Minecraft: Java Edition, so it has no game profile. "
                               "It is added and can play the demo. To play the full game, buy it with this account "
                               "and refresh the account."));
        QCOMPARE(button, QString("OK"));
        const MinecraftAccountPtr account = dialog->account();
        QVERIFY(account);
        QVERIFY(!account->ownsMinecraft());
        QCOMPARE(account->profileName(), QString("No Minecraft profile"));
    }

    void deviceCodeAddress_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("linked");
        // "PAGE" stands for the device-login page, known only once the fake runs.
        QTest::newRow("device page") << "PAGE" << "XY-12" << "PAGE?otc=XY-12" << true;
        // With no code, no empty otc parameter is appended.
        QTest::newRow("device page, no code") << "PAGE" << "" << "PAGE" << true;
        // The code is appended to the device page but not to a foreign address, which is linked as
        // it came.
        QTest::newRow("another address") << "https://example.invalid/link" << "XY-12" << "https://example.invalid/link" << true;
        // Not linked, but the message and the QR still show the address.
        QTest::newRow("not a web address") << "javascript:alert(1)" << "XY-12" << "javascript:alert(1)" << false;
        // The quote and brackets must be escaped inside the href, or they would end the attribute;
        // the QR carries them raw.
        QTest::newRow("markup") << "https://example.invalid/\"><b>x</b>" << "XY" << "https://example.invalid/\"><b>x</b>" << true;
    }
    void deviceCodeAddress()
    {
        QFETCH(QString, url);
        QFETCH(QString, code);
        QFETCH(QString, target);
        QFETCH(bool, linked);
        url.replace("PAGE", AuthUrls::deviceLoginPage().toString());
        target.replace("PAGE", AuthUrls::deviceLoginPage().toString());
        MSALoginDialog dialog(MSALoginDialog::Services{ installedUiServices().launch, installedUiServices().auth });
        // Called by name through the meta-object. The dialog lives in this thread, so the slot has
        // finished when the call returns and the labels can be read at once.
        QMetaObject::invokeMethod(&dialog, "authorizeWithBrowserWithExtra", Q_ARG(QString, url), Q_ARG(QString, code), Q_ARG(int, 900));
        QCOMPARE(dialog.findChild<QStackedWidget*>("stackedWidget")->currentWidget()->objectName(), QString("mpPage"));
        QCOMPARE(dialog.findChild<QLabel*>("code")->textFormat(), Qt::PlainText);
        QCOMPARE(dialog.findChild<QLabel*>("code")->text(), code);
        const QString message = dialog.findChild<QLabel*>("qrMessage")->text();
        QCOMPARE(hrefOf(message), linked ? target.toHtmlEscaped() : QString());
        QVERIFY(message.contains(url.toHtmlEscaped()));
        QVERIFY(!message.contains("<b>"));
        QCOMPARE(decodeQr(dialog.findChild<QLabel*>("qr")->pixmap()), target);

        // Activating the link opens only web addresses.
        emit dialog.findChild<QLabel*>("qrMessage")->linkActivated(target);
        // env.opened collects the addresses the dialog asked to open; the script address must
        // leave it empty.
        QCOMPARE(m_auth->env.opened.size(), linked ? 1 : 0);
    }

    void statusShowsWaitingPage()
    {
        MSALoginDialog dialog(MSALoginDialog::Services{ installedUiServices().launch, installedUiServices().auth });
        QMetaObject::invokeMethod(&dialog, "onDeviceFlowStatus", Q_ARG(QString, "Working <b>hard</b>"));
        QCOMPARE(dialog.findChild<QStackedWidget*>("stackedWidget")->currentWidget()->objectName(), QString("loadingPage"));
        auto* status = dialog.findChild<QLabel*>("status");
        QCOMPARE(status->text(), QString("Working <b>hard</b>"));
        QCOMPARE(status->textFormat(), Qt::PlainText);
        QCOMPARE(dialog.findChild<QLabel*>("loadingLabel")->text(), QString("Please wait..."));
    }

    // A failed sign-in looked busy: the bar ran on, the heading named the
    // step, the reason was a small red line and only "Cancel" was offered.
    void failureLines_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("shown");
        // An empty line inside the reason is kept; a line feed at its end, as in the next row, is
        // dropped.
        QTest::newRow("empty middle") << "first\n\nthird" << "first\n\nthird";
        QTest::newRow("final line feed") << "only\n" << "only";
        QTest::newRow("markup stays text") << "<b>bold</b> & co" << "<b>bold</b> & co";
    }
    void failureLines()
    {
        QFETCH(QString, reason);
        QFETCH(QString, shown);
        MSALoginDialog dialog(MSALoginDialog::Services{ installedUiServices().launch, installedUiServices().auth });
        // isVisible() is false for all children of a hidden dialog, so without show() the checks
        // of the bar and the buttons would say nothing.
        dialog.show();
        // Makes the dialog busy first, so the failure has a step and a running bar to replace.
        QMetaObject::invokeMethod(&dialog, "onDeviceFlowStatus", Q_ARG(QString, "Getting the Xbox token"));
        QMetaObject::invokeMethod(&dialog, "onDeviceCodeTaskFailed", Q_ARG(QString, reason));
        QCOMPARE(dialog.findChild<QStackedWidget*>("stackedWidget")->currentWidget()->objectName(), QString("loadingPage"));
        auto* status = dialog.findChild<QLabel*>("status");
        QCOMPARE(status->text(), shown);
        QCOMPARE(status->textFormat(), Qt::PlainText);
        QCOMPARE(dialog.findChild<QLabel*>("loadingLabel")->text(), QString("Sign-in failed"));
        QVERIFY(!dialog.findChild<QWidget*>("quorvaleAuthProgress")->isVisible());
        QStringList buttons;
        for (QAbstractButton* button : dialog.findChild<QDialogButtonBox*>("buttonBox")->buttons()) {
            if (button->isVisible())
                buttons << button->text();
        }
        // The order in a button box depends on the platform's style, so the texts are sorted
        // before comparing.
        buttons.sort();
        QCOMPARE(buttons, (QStringList{ "Close", "Try again" }));
    }

    // "Try again" starts a new sign-in in the same window, busy again until
    // the flow reports, and can succeed.
    void tryAgainSignsIn()
    {
        // Only the first sign-in is declined; the retry finds the script used up and succeeds.
        m_auth->fake.script(Endpoint::Token, { Outcome::Declined });
        std::unique_ptr<MSALoginDialog> dialog(makeDialog());
        MinecraftAccountPtr failedAccount;
        QStringList seen;
        // flow() is tested for null first, since the poll may run before a flow exists.
        whenReady(
            dialog.get(), [&] { return dialog->flow() && dialog->flow()->isFinished(); },
            [&] {
                failedAccount = dialog->account();
                auto* retry = dialog->findChild<QPushButton*>("retryButton");
                seen << dialog->findChild<QLabel*>("loadingLabel")->text();
                retry->click();
                // Read right after the click, before the new flow can report, so the busy state
                // has to be set by the click itself.
                seen << dialog->findChild<QLabel*>("loadingLabel")->text()
                     << (dialog->findChild<QWidget*>("quorvaleAuthProgress")->isVisible() ? "bar running" : "bar stopped")
                     << (retry->isVisible() ? "retry shown" : "retry hidden")
                     << dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->text();
            });
        QCOMPARE(dialog->exec(), int(QDialog::Accepted));
        QCOMPARE(seen, (QStringList{ "Sign-in failed", "Please wait...", "bar running", "retry hidden", "Cancel" }));
        QVERIFY(dialog->account());
        // The second try must end with its own account, not the one of the failed try.
        QVERIFY(dialog->account() != failedAccount);
        QCOMPARE(dialog->account()->accountState(), AccountState::Ready);
    }

    // A failed flow leaves the dialog open with its reason; nothing the flow
    // says later reaches it, and Cancel then only closes it.
    void silenceAfterFailure()
    {
        m_auth->fake.script(Endpoint::Token, { Outcome::Declined });
        std::unique_ptr<MSALoginDialog> dialog(makeDialog());
        QString shown, afterLate;
        whenReady(
            dialog.get(), [&] { return dialog->flow() && dialog->flow()->isFinished(); },
            [&] {
                shown = dialog->findChild<QLabel*>("status")->text();
                // A dialog still listening would show this text, and the succeeded signal would
                // close it as accepted; exec() returning Rejected rules that out.
                dialog->flow()->setStatus("late status");
                emit dialog->flow()->succeeded();
                afterLate = dialog->findChild<QLabel*>("status")->text();
                dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
            });
        QCOMPARE(dialog->exec(), int(QDialog::Rejected));
        QVERIFY(!shown.isEmpty());
        QVERIFY(!shown.contains("<font"));
        QCOMPARE(afterLate, shown);
        // Emitting succeeded() by hand does not change the flow's own result, which stays a
        // failure.
        QVERIFY(!dialog->flow()->wasSuccessful());
    }

    // The three ways to close the window must each stop the flow and reject the dialog.
    void endingStopsPolls_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("title bar") << "close";
    }
    void endingStopsPolls()
    {
        QFETCH(QString, ending);
        // Far more pending replies than the test needs, so the sign-in does not finish on its own
        // before the dialog is closed.
        m_auth->fake.script(Endpoint::Token, QList<Outcome>(200, Outcome::Pending));
        std::unique_ptr<MSALoginDialog> dialog(makeDialog());
        // Waits for a first token request, so polling is under way when the dialog ends.
        whenReady(
            dialog.get(), [&] { return m_auth->fake.count(Endpoint::Token) >= 1; },
            [&] {
                if (ending == "cancel")
                    dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
                else if (ending == "escape")
                    QTest::keyClick(dialog.get(), Qt::Key_Escape);
                else
                    dialog->close();
            });
        QCOMPARE(dialog->exec(), int(QDialog::Rejected));
        // Ended before the dialog returned: no poll is waiting to run.
        QVERIFY(dialog->flow()->isFinished());
        QVERIFY(!dialog->flow()->wasSuccessful());
    }
};

QTEST_MAIN(MSALoginDialogTest)
#include "MSALoginDialogTest.moc"
