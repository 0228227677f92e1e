/*
 * Checks the wizard page that offers to add an account: how the form is built, and where the
 * wizard stands once a sign-in has ended. A fake sign-in answers at once with an offline account
 * or with none, and the page puts the result into an AccountList supplied through ListServices.
 * Both are installed before the page takes its services. The wizard must be hidden while the
 * sign-in runs; afterwards it stays on the page, goes on to the next one, or finishes, depending
 * on the answer and on whether another page follows.
 */
#include "InstalledUiServices.h"
#include "ui/setupwizard/LoginWizardPage.h"

#include "game/GameServices.h"
#include "auth/AccountList.h"
#include "ui/dialogs/AccountSignIn.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWizard>

#include <memory>

namespace {

struct ListServices : GameServices {
    // Borrowed: the list is a local variable of the test and is declared before the guard that
    // installs this service.
    AccountList* list = nullptr;
    AccountList* accounts() override { return list; }
};

// Answers the sign-in with a local account (or none), noting whether the
// wizard was on screen while it ran.
struct FakeSignIn : AccountSignIn {
    // Has to be set before the button is clicked, as the sign-in reads it without testing for
    // null.
    QWidget* watched = nullptr;
    // False plays a cancelled sign-in, which reports a null account.
    bool answer = true;
    // One entry per sign-in, so comparing it with a single false shows both that the wizard was
    // hidden and that the button started just one sign-in.
    QList<bool> wizardVisible;
    MinecraftAccountPtr signedIn;

    // Calls done before it returns, so the whole sign-in is over when click() returns and the test
    // needs no waiting.
    void signInNewAccount(QWidget* parent, QObject*, std::function<void(MinecraftAccountPtr)> done) override
    {
        Q_UNUSED(parent);
        wizardVisible << watched->isVisible();
        if (answer)
            signedIn = MinecraftAccount::createOffline("Player");
        done(answer ? signedIn : nullptr);
    }
};

} // namespace

class LoginWizardPageTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void formAsBuilt()
    {
        LoginWizardPage page(LoginWizardPage::Services{ installedUiServices().signIn, installedUiServices().game });
        QCOMPARE(page.objectName(), QStringLiteral("LoginWizardPage"));
        QCOMPARE(page.size(), QSize(400, 300));
        QCOMPARE(page.windowTitle(), QStringLiteral("Form"));
        auto* layout = page.findChild<QVBoxLayout*>("verticalLayout");
        auto* heading = page.findChild<QLabel*>("label");
        auto* text = page.findChild<QLabel*>("label_2");
        auto* line = page.findChild<QFrame*>("line");
        auto* button = page.findChild<QPushButton*>("pushButton");
        // Checked before the first use, so that a renamed child ends the test with a failure and
        // not with a crash.
        QVERIFY(layout && heading && text && line && button);
        QCOMPARE(layout->indexOf(heading), 0);
        QCOMPARE(layout->indexOf(text), 1);
        QCOMPARE(layout->indexOf(line), 2);
        QCOMPARE(layout->indexOf(button), 3);
        // spacerItem() gives null for any other kind of layout item. The expanding spacer takes up
        // the spare height and keeps the button directly under the line.
        QSpacerItem* spacer = layout->itemAt(4)->spacerItem();
        QVERIFY(spacer);
        QCOMPARE(spacer->sizeHint(), QSize(20, 156));
        QCOMPARE(spacer->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(heading->textFormat(), Qt::RichText);
        QVERIFY(heading->wordWrap() && text->wordWrap());
        QCOMPARE(heading->text(), QStringLiteral("<html><head/><body><p><span style=\" font-size:14pt; "
                                                 "font-weight:600;\">Add Microsoft account</span></p></body></html>"));
        QCOMPARE(text->text(), QStringLiteral("In order to play Minecraft, you must have at least one Microsoft "
                                              "account logged in. Do you want to log in now?"));
        QCOMPARE(button->text(), QStringLiteral("Add Microsoft account"));
        QCOMPARE(line->frameShape(), QFrame::HLine);
        QCOMPARE(line->frameShadow(), QFrame::Sunken);
        QVERIFY(!page.wantsRefreshButton());
        // No account exists here, and the page still lets the user pass.
        QVERIFY(page.validatePage());

        button->setText("changed");
        QEvent change(QEvent::LanguageChange);
        // sendEvent() delivers the event before it returns, so the text that was overwritten above
        // must already be back.
        QCoreApplication::sendEvent(&page, &change);
        QCOMPARE(button->text(), QStringLiteral("Add Microsoft account"));
    }

    // "last" means that no page follows the sign-in page, which turns the step to the next page
    // into the end of the wizard.
    void signIn_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("cancelled in the middle") << "cancel" << "middle" << "stays";
        QTest::newRow("cancelled on the last page") << "cancel" << "last" << "stays";
        QTest::newRow("signed in in the middle") << "account" << "middle" << "next page";
        QTest::newRow("signed in on the last page") << "account" << "last" << "accepted";
    }

    void signIn()
    {
        QFETCH(QString, answer);
        QFETCH(QString, position);
        QFETCH(QString, outcome);
        AccountList accounts;
        accounts.setListFilePath(m_dir.filePath("accounts.json"));
        ListServices services;
        services.list = &accounts;
        GameServices::Scoped servicesInstalled(&services);

        QWizard wizard;
        FakeSignIn signIn;
        signIn.watched = &wizard;
        signIn.answer = answer == "account";
        // The guard sits behind a pointer so that installing it can depend on the row and still
        // last until the end of the function.
        std::unique_ptr<AccountSignIn::Scoped> signInInstalled;
        if (answer != "built in")
            signInInstalled = std::make_unique<AccountSignIn::Scoped>(&signIn);
        // An empty page comes first, so the sign-in page is reached through next(), as in the
        // middle of a real run.
        wizard.addPage(new QWizardPage);
        auto* page = new LoginWizardPage(LoginWizardPage::Services{ installedUiServices().signIn, installedUiServices().game });
        wizard.addPage(page);
        if (position == "middle")
            wizard.addPage(new QWizardPage);

        wizard.show();
        wizard.next();
        QCOMPARE(wizard.currentPage(), page);
        QSignalSpy finished(&wizard, &QDialog::finished);
        page->findChild<QPushButton*>("pushButton")->click();

        if (answer != "built in")
            QCOMPARE(signIn.wizardVisible, QList<bool>{ false });
        if (outcome == "stays") {
            // Hidden during the sign-in, the wizard has to be back on screen after a cancelled
            // one, with nothing added to the list.
            QVERIFY(wizard.isVisible());
            QCOMPARE(wizard.currentPage(), page);
            QCOMPARE(accounts.count(), 0);
            QVERIFY(!accounts.defaultAccount());
            QCOMPARE(finished.count(), 0);
            return;
        }
        QCOMPARE(accounts.count(), 1);
        QCOMPARE(accounts.at(0), signIn.signedIn);
        // The first account added also becomes the default one.
        QCOMPARE(accounts.defaultAccount(), signIn.signedIn);
        if (outcome == "next page") {
            QVERIFY(wizard.isVisible());
            // Ids count up from 0 in the order of addPage(), so with three pages the last id is 2,
            // the page after the sign-in.
            QCOMPARE(wizard.currentId(), wizard.pageIds().last());
            QCOMPARE(finished.count(), 0);
        } else {
            // On the last page a successful sign-in acts like Finish: the dialog ends once, as
            // accepted, and closes.
            QCOMPARE(finished.count(), 1);
            QCOMPARE(wizard.result(), int(QDialog::Accepted));
            QVERIFY(!wizard.isVisible());
        }
    }

    void goingOnWithoutAnAccount()
    {
        // No fake is installed, because the button is never pressed and no sign-in starts.
        QWizard wizard;
        auto* page = new LoginWizardPage(LoginWizardPage::Services{ installedUiServices().signIn, installedUiServices().game });
        wizard.addPage(page);
        wizard.addPage(new QWizardPage);
        wizard.show();
        QCOMPARE(wizard.currentPage(), page);
        wizard.next();
        QCOMPARE(wizard.currentId(), wizard.pageIds().last());
    }
};

QTEST_MAIN(LoginWizardPageTest)
#include "LoginWizardPageTest.moc"
