#include "ui/dialogs/LaunchControllerPrompts.h"

#include "AccountFixtures.h"
#include "support/ModalAnswer.h"
#include "ui/dialogs/ProfileSetupDialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using Endpoint = FakeAuthServices::Endpoint;
using Outcome = FakeAuthServices::Outcome;

class LaunchAccountPromptsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<AuthFixture> m_auth;
    MinecraftAccountPtr m_account;

private slots:
    void init()
    {
        m_auth = std::make_unique<AuthFixture>();
        QVERIFY(m_auth->start());
        m_auth->fake.hasProfile = false;
        m_account = m_auth->signedInAccount();
        QVERIFY(m_account);
        QVERIFY(!m_account->hasProfile());
    }
    void cleanup()
    {
        m_account.reset();
        m_auth.reset();
    }

    // The created profile reaches the account through a refresh, so the
    // launch's session carries it.
    void setupProfileRefreshesTheAccount()
    {
        LaunchControllerPrompts prompts;
        createName(this, "Steve");
        QVERIFY(prompts.setupProfile(nullptr, m_account));
        QCOMPARE(m_auth->fake.count(Endpoint::CreateProfile), 1);
        QVERIFY(m_account->hasProfile());
        QCOMPARE(m_account->profileName(), QString("Steve"));
        auto session = std::make_shared<AuthSession>();
        m_account->fillSession(session);
        QCOMPARE(session->player_name, QString("Steve"));
    }

    void failedRefreshEndsWithItsReason()
    {
        LaunchControllerPrompts prompts;
        m_auth->fake.script(Endpoint::Token, { Outcome::InvalidGrant });
        createName(this, "Steve");
        QString shown;
        answerNextModal<QMessageBox>(this, [&](QMessageBox* box) {
            shown = box->text();
            box->accept();
        });
        QVERIFY(!prompts.setupProfile(nullptr, m_account));
        QVERIFY(!shown.isEmpty());
    }

    void cancelledSetupRefreshesNothing()
    {
        LaunchControllerPrompts prompts;
        const int tokens = m_auth->fake.count(Endpoint::Token);
        answerNextModal<ProfileSetupDialog>(this, [](ProfileSetupDialog* dialog) {
            dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
        });
        QVERIFY(!prompts.setupProfile(nullptr, m_account));
        QCOMPARE(m_auth->fake.count(Endpoint::CreateProfile), 0);
        QCOMPARE(m_auth->fake.count(Endpoint::Token), tokens);
    }
};

QTEST_MAIN(LaunchAccountPromptsTest)
#include "LaunchAccountPromptsTest.moc"
