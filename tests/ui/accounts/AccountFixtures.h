#pragma once

#include "auth/AuthFlow.h"
#include "auth/MinecraftAccount.h"
#include "support/AuthTestEnvironment.h"
#include "support/FakeAuthServices.h"
#include "ui/dialogs/ProfileSetupDialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

// The sign-in services on 127.0.0.1, the build pointed at them, and a
// test sign-in environment with the client id they accept.
struct AuthFixture {
    FakeAuthServices fake;
    AuthTestEnvironment env;
    std::unique_ptr<AuthEnvironment::Scoped> scoped;

    bool start()
    {
        if (!fake.listen())
            return false;
        fake.pointBuildConfigHere();
        env.clientId = fake.clientId;
        scoped = std::make_unique<AuthEnvironment::Scoped>(&env);
        return true;
    }

    // A Microsoft account signed in through the fake with the real flow; its
    // game token is the one the fake accepts.
    MinecraftAccountPtr signedInAccount()
    {
        MinecraftAccountPtr account = MinecraftAccount::createBlankMSA();
        auto flow = account->login(true);
        flow->timing().secondMs = 1;
        QSignalSpy finished(flow.get(), &Task::finished);
        flow->start();
        if (!finished.wait(10000) || !flow->wasSuccessful())
            return {};
        return account;
    }
};

// Types the name into an open setup dialog, waits for the check to find it
// available and confirms it; false when the check never does.
inline bool enterName(ProfileSetupDialog* dialog, const QString& name)
{
    QTest::keyClicks(dialog->findChild<QLineEdit*>("nameEdit"), name);
    dialog->checkTimerForTests().start(0);
    if (!QTest::qWaitFor([dialog] { return dialog->nameStateForTests() == ProfileSetupDialog::NameState::Available; }))
        return false;
    dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    return true;
}

