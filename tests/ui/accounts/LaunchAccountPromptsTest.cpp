/*
 * Checks the profile setup that a launch asks for, run against the fake sign-in services. init()
 * signs in an account that has no profile yet; a test then opens the setup dialog through
 * LaunchControllerPrompts, fills or cancels it, and reads the answers collected in m_answers. A
 * created profile is followed by an account refresh, so the tests also script and count requests
 * to the fake.
 */
#include "InstalledUiServices.h"
#include "ui/dialogs/LaunchControllerPrompts.h"

#include "AccountFixtures.h"
#include "support/DialogAnswers.h"
#include "support/NestedLoop.h"
#include "ui/dialogs/ProfileSetupDialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using Endpoint = FakeAuthServices::Endpoint;
using Outcome = FakeAuthServices::Outcome;

class LaunchAccountPromptsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<AuthFixture> m_auth;
    MinecraftAccountPtr m_account;
    // One entry per callback, so comparing the whole list also catches a second answer.
    QList<bool> m_answers;
    // What the prompts open, seen where they open it; boxes nobody answers
    // are closed.
    std::unique_ptr<DialogAnswers> m_dialogs;

    // Opens the setup over no window; the call returns with the dialog open.
    ProfileSetupDialog* openSetup(LaunchControllerPrompts& prompts, QObject* context)
    {
        // setupProfile() must return while its dialog is still open; the null returned otherwise
        // fails the caller's QVERIFY.
        const bool spun = spinsEventLoop(
            [&] { prompts.setupProfile(nullptr, m_account, context, [this](bool created) { m_answers << created; }); });
        if (spun)
            return nullptr;
        return m_dialogs->newest<ProfileSetupDialog>();
    }

private slots:
    void init()
    {
        m_answers.clear();
        m_dialogs = std::make_unique<DialogAnswers>();
        m_auth = std::make_unique<AuthFixture>();
        QVERIFY(m_auth->start());
        // Set before signing in, or the account would come back with a profile and leave nothing
        // to set up.
        m_auth->fake.hasProfile = false;
        m_account = m_auth->signedInAccount();
        QVERIFY(m_account);
        QVERIFY(!m_account->hasProfile());
    }
    void cleanup()
    {
        m_account.reset();
        m_auth.reset();
        m_dialogs.reset();
    }

    // The created profile reaches the account through a refresh, so the
    // launch's session carries it.
    void setupProfileRefreshesTheAccount()
    {
        LaunchControllerPrompts prompts(installedUiServices());
        QObject context;
        ProfileSetupDialog* dialog = openSetup(prompts, &context);
        QVERIFY(dialog);
        QVERIFY(enterName(dialog, "Steve"));
        QTRY_COMPARE(m_answers, QList<bool>{ true });
        QCOMPARE(m_auth->fake.count(Endpoint::CreateProfile), 1);
        QVERIFY(m_account->hasProfile());
        QCOMPARE(m_account->profileName(), QString("Steve"));
        auto session = std::make_shared<AuthSession>();
        m_account->fillSession(session);
        QCOMPARE(session->player_name, QString("Steve"));
    }

    void failedRefreshEndsWithItsReason()
    {
        LaunchControllerPrompts prompts(installedUiServices());
        QObject context;
        // Scripted after init() has signed in, so the next token request, the refresh after the
        // profile is created, is the one refused.
        m_auth->fake.script(Endpoint::Token, { Outcome::InvalidGrant });
        ProfileSetupDialog* dialog = openSetup(prompts, &context);
        QVERIFY(dialog);
        QVERIFY(enterName(dialog, "Steve"));
        QTRY_COMPARE(m_answers, QList<bool>{ false });
        const QList<SeenDialog> boxes = m_dialogs->boxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().title, QString("Account refresh failed"));
        QVERIFY(!boxes.first().text.isEmpty());
        QTRY_VERIFY(m_dialogs->allClosed());
    }

    void cancelledSetupRefreshesNothing()
    {
        LaunchControllerPrompts prompts(installedUiServices());
        QObject context;
        // The sign-in in init() has already used the token endpoint, so the later count is
        // compared with this value and not with 0.
        const int tokens = m_auth->fake.count(Endpoint::Token);
        ProfileSetupDialog* dialog = openSetup(prompts, &context);
        QVERIFY(dialog);
        dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
        // Cancelling answers within the click, so no waiting is needed.
        QCOMPARE(m_answers, QList<bool>{ false });
        QCOMPARE(m_auth->fake.count(Endpoint::CreateProfile), 0);
        QCOMPARE(m_auth->fake.count(Endpoint::Token), tokens);
    }
};

QTEST_MAIN(LaunchAccountPromptsTest)
#include "LaunchAccountPromptsTest.moc"
