/*
 * Runs the profile name dialog against a fake of the account services and checks typing, the
 * availability check and the creation of the profile. A long enough name starts a pause timer, the
 * timer starts a request, and the answer moves the name state out of Checking and decides whether
 * OK is enabled. The tests walk that path with typeAndCheck, which cuts the pause short, and
 * settle, which waits for the answer, then read the requests the fake recorded. A new fixture and
 * a signed-in account without a profile are made for each test and each data row.
 */
#include "InstalledUiServices.h"
#include "ui/dialogs/ProfileSetupDialog.h"

#include "AccountFixtures.h"
#include "buildconfig/BuildConfigOverride.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

using Endpoint = FakeAuthServices::Endpoint;
using Outcome = FakeAuthServices::Outcome;
using NameState = ProfileSetupDialog::NameState;
using Creation = FakeAuthServices::Creation;

// Qt Test keeps data columns as meta-types, so addColumn and QFETCH need both enums declared.
Q_DECLARE_METATYPE(NameState)
Q_DECLARE_METATYPE(Creation)

class ProfileSetupDialogTest : public QObject {
    Q_OBJECT
    std::unique_ptr<AuthFixture> m_auth;
    // Declared after the fixture that made it, so it is also released first if cleanup has not
    // run.
    MinecraftAccountPtr m_account;

    // These helpers look widgets up by object name on each call; a renamed widget would give a
    // null pointer.
    static QLineEdit* field(ProfileSetupDialog& d) { return d.findChild<QLineEdit*>("nameEdit"); }
    static QLabel* error(ProfileSetupDialog& d) { return d.findChild<QLabel*>("errorLabel"); }
    static QPushButton* button(ProfileSetupDialog& d, QDialogButtonBox::StandardButton which)
    {
        return d.findChild<QDialogButtonBox*>("buttonBox")->button(which);
    }
    // Types the name and lets the pause run out at once.
    void typeAndCheck(ProfileSetupDialog& dialog, const QString& name)
    {
        // Key events pass through the field's own filtering, as a user's typing does; setText
        // would go round a validator.
        QTest::keyClicks(field(dialog), name);
        // Restarts the running timer with no delay. It fires on the next pass of the event loop,
        // not inside this call, so the state is still Checking on return and settle has something
        // to wait for.
        dialog.checkTimerForTests().start(0);
    }
    // Returns false if the state is still Checking after five seconds. Any other state ends the
    // wait at once, so a name of at least three characters has to be typed first; the caller then
    // checks which state was reached.
    static bool settle(ProfileSetupDialog& dialog)
    {
        return QTest::qWaitFor([&] { return dialog.nameStateForTests() != NameState::Checking; }, 5000);
    }

private slots:
    void init()
    {
        m_auth = std::make_unique<AuthFixture>();
        QVERIFY(m_auth->start());
        // Set before signing in, so that the account comes back with an empty profile id, which
        // the last check of this method confirms.
        m_auth->fake.hasProfile = false;
        m_account = m_auth->signedInAccount();
        QVERIFY(m_account);
        QVERIFY(m_account->profileId().isEmpty());
    }
    void cleanup()
    {
        // The account goes before the fixture it was signed in through.
        m_account.reset();
        m_auth.reset();
    }

    void form()
    {
        ProfileSetupDialog dialog(m_account, ProfileSetupDialog::Services{ installedUiServices().net });
        QCOMPARE(dialog.windowTitle(), QString("Choose Minecraft name"));
        QVERIFY(error(dialog)->isHidden());
        QVERIFY(!button(dialog, QDialogButtonBox::Ok)->isEnabled());
        // Untouched, the field is Unset without an error. Two typed characters are Unset as well,
        // but with the "too short" message, as the typing test shows.
        QCOMPARE(dialog.nameStateForTests(), NameState::Unset);
    }

    // The dialog opened with focus on its description, so typing went nowhere.
    void typingGoesToTheName()
    {
        ProfileSetupDialog dialog(m_account, ProfileSetupDialog::Services{ installedUiServices().net });
        dialog.show();
        // Qt reports a focus widget only while a window of the application is active, so the focus
        // check has to wait for that.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(QApplication::focusWidget(), field(dialog));
        // The keys go to whatever has the focus, not to the name field by lookup; otherwise the
        // test would pass with the focus elsewhere.
        QTest::keyClicks(QApplication::focusWidget(), "Alex");
        QCOMPARE(field(dialog)->text(), QString("Alex"));
    }

    void typing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("field");
        QTest::addColumn<NameState>("state");
        // Names of 3 to 16 characters qualify. "ab" has 2 and stays Unset. "a-b c!d" loses the
        // hyphen, the space and the exclamation mark, and the 4 characters left are enough for a
        // check. Of the 17 letters a to q the last is dropped, leaving 16.
        QTest::newRow("two characters") << "ab" << "ab" << NameState::Unset;
        QTest::newRow("three characters") << "abc" << "abc" << NameState::Checking;
        QTest::newRow("refused characters") << "a-b c!d" << "abcd" << NameState::Checking;
        QTest::newRow("a 17th character") << "abcdefghijklmnopq" << "abcdefghijklmnop" << NameState::Checking;
    }
    void typing()
    {
        QFETCH(QString, typed);
        ProfileSetupDialog dialog(m_account, ProfileSetupDialog::Services{ installedUiServices().net });
        QTest::keyClicks(field(dialog), typed);
        QTEST(field(dialog)->text(), "field");
        QTEST(dialog.nameStateForTests(), "state");
        // OK stays disabled in both states: a name being checked is not yet known to be free.
        QVERIFY(!button(dialog, QDialogButtonBox::Ok)->isEnabled());
        if (dialog.nameStateForTests() == NameState::Unset) {
            QCOMPARE(error(dialog)->text(), QString("Name is too short - must be between 3 and 16 characters long."));
            QVERIFY(!dialog.checkTimerForTests().isActive());
        } else {
            QVERIFY(error(dialog)->isHidden());
            // One check, a second after the last key.
            QVERIFY(dialog.checkTimerForTests().isActive());
            QVERIFY(dialog.checkTimerForTests().isSingleShot());
            QCOMPARE(dialog.checkTimerForTests().interval(), 1000);
        }
        // The pause has not run out, so typing alone must not have reached the server.
        QCOMPARE(m_auth->fake.count(Endpoint::NameAvailable), 0);
    }

    // Going from "abc" to "ab" has to stop the timer and also forget the name that was queued for
    // it. The slot is then called by hand, as if a timeout had still slipped through, and must
    // find nothing to check.
    void shortEditForgetsQueuedName()
    {
        ProfileSetupDialog dialog(m_account, ProfileSetupDialog::Services{ installedUiServices().net });
        QTest::keyClicks(field(dialog), "abc");
        QTest::keyClick(field(dialog), Qt::Key_Backspace);
        QVERIFY(!dialog.checkTimerForTests().isActive());
        // The slot is looked up by its name at run time, so renaming it is not caught by the
        // compiler; the call would merely fail with a warning.
        QMetaObject::invokeMethod(&dialog, "startCheck");
        QCOMPARE(dialog.nameStateForTests(), NameState::Unset);
        QCOMPARE(m_auth->fake.count(Endpoint::NameAvailable), 0);
    }

    // A row fills either the status word, which the fake is given to answer with, or a raw reply
    // body. An empty message means the error label must be hidden.
    void checkResult_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<NameState>("state");
        QTest::addColumn<QString>("message");
        QTest::newRow("available") << "AVAILABLE" << QByteArray() << NameState::Available << "";
        QTest::newRow("duplicate") << "DUPLICATE" << QByteArray() << NameState::Taken << "Minecraft profile with name Steve already exists.";
        QTest::newRow("not allowed") << "NOT_ALLOWED" << QByteArray() << NameState::Taken << "The name Steve is not allowed.";
        QTest::newRow("unknown word") << "SOMETHING" << QByteArray() << NameState::Failed << "Unhandled profile name status: SOMETHING";
        // Status words are matched by case: "available" is as unknown as "SOMETHING" and leaves OK
        // disabled.
        QTest::newRow("lower case") << "available" << QByteArray() << NameState::Failed << "Unhandled profile name status: available";
        // An object without a status is reported as INVALID, whereas a body that is not JSON gets
        // the same opening words with other text allowed after them.
        QTest::newRow("empty object") << "" << QByteArray("{}") << NameState::Failed << "Unhandled profile name status: INVALID";
        QTest::newRow("not JSON") << "" << QByteArray("<html>") << NameState::Failed << "Unhandled profile name status: ";
    }
    void checkResult()
    {
        QFETCH(QString, status);
        QFETCH(QByteArray, raw);
        QFETCH(NameState, state);
        QFETCH(QString, message);
        if (raw.isEmpty())
            m_auth->fake.nameStatus["Steve"] = status;
        else
            m_auth->fake.nameRawReply["Steve"] = raw;
        ProfileSetupDialog dialog(m_account, ProfileSetupDialog::Services{ installedUiServices().net });
        typeAndCheck(dialog, "Steve");
        QVERIFY(settle(dialog));
        QCOMPARE(dialog.nameStateForTests(), state);
        // Available is the one state in this table that enables OK; both Taken and Failed keep it
        // disabled.
        QCOMPARE(button(dialog, QDialogButtonBox::Ok)->isEnabled(), state == NameState::Available);
        if (message.isEmpty())
            QVERIFY(error(dialog)->isHidden());
        else
            QVERIFY2(error(dialog)->text().startsWith(message), qPrintable(error(dialog)->text()));

        // Path and the three headers of the services API.
        const auto requests = m_auth->fake.requestsTo(Endpoint::NameAvailable);
        // Typing "Steve" passes through three names long enough to check, "Ste", "Stev" and
        // "Steve", yet one request is sent, because each key puts the check off again.
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].method, QByteArray("GET"));
        QCOMPARE(requests[0].path, QByteArray("/mc/minecraft/profile/name/Steve/available"));
        QCOMPARE(requests[0].header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(requests[0].header("Accept"), QByteArray("application/json"));
        QCOMPARE(requests[0].header("Authorization"), ("Bearer " + m_account->accessToken()).toUtf8());
    }

    // Covers a server that answers with an error and an address where nobody answers. Both must
    // end in the same state and message.
    void connectionFailure_data()
    {
        QTest::addColumn<bool>("closedPort");
        QTest::newRow("server error") << false;
        QTest::newRow("nothing listening") << true;
    }
    void connectionFailure()
    {
        QFETCH(bool, closedPort);
        // Held outside the branch so that the override lasts until the end of the test; the
        // dialog, declared later, is destroyed before it.
        std::optional<BuildConfigOverride> config;
        if (closedPort) {
            // Listening without a port number lets the system choose a free one. Once the server
            // is closed, that port is known to have no listener, so the connection is refused.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            const quint16 port = closed.serverPort();
            closed.close();
            config.emplace();
            config->setAddress("MINECRAFT_API", QStringLiteral("http://127.0.0.1:%1/mc").arg(port));
        } else {
            m_auth->fake.script(Endpoint::NameAvailable, { Outcome::ServerError });
        }
        ProfileSetupDialog dialog(m_account, ProfileSetupDialog::Services{ installedUiServices().net });
        typeAndCheck(dialog, "Steve");
        QVERIFY(settle(dialog));
        QCOMPARE(dialog.nameStateForTests(), NameState::Failed);
        // A failed request has its own fixed text, unlike an unknown status, which is quoted in
        // the message.
        QCOMPARE(error(dialog)->text(), QString("Failed to check name availability."));
        QVERIFY(!button(dialog, QDialogButtonBox::Ok)->isEnabled());
    }

    // A result that arrives for a name the field no longer shows is dropped
    // and the field's own name is checked; OK then creates that name.
    void staleCheck()
    {
        // Steve is made a duplicate so that a stale answer wrongly applied would show as a taken
        // name. Steve2 has no entry and is expected to come back available.
        m_auth->fake.nameStatus["Steve"] = "DUPLICATE";
        ProfileSetupDialog dialog(m_account, ProfileSetupDialog::Services{ installedUiServices().net });
        typeAndCheck(dialog, "Steve");
        // Waits until the fake has counted the first request, so that the name changes after the
        // check for "Steve" was sent and not before.
        QVERIFY(QTest::qWaitFor([&] { return m_auth->fake.count(Endpoint::NameAvailable) == 1; }, 5000));
        QTest::keyClicks(field(dialog), "2");
        // The timer fires while the first check still runs: it waits for it.
        QMetaObject::invokeMethod(&dialog, "startCheck");
        // Waits for Available itself, since settle would also stop at a wrong Taken or Failed.
        QVERIFY(QTest::qWaitFor([&] { return dialog.nameStateForTests() == NameState::Available; }, 5000));
        const auto requests = m_auth->fake.requestsTo(Endpoint::NameAvailable);
        // One request for each name: the second check is neither lost nor sent twice.
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[1].path, QByteArray("/mc/minecraft/profile/name/Steve2/available"));
        QVERIFY(error(dialog)->isHidden());

        // The spy is in place before the click, so the signal cannot be missed.
        QSignalSpy done(&dialog, &QDialog::finished);
        button(dialog, QDialogButtonBox::Ok)->click();
        QVERIFY(done.wait(5000));
        QCOMPARE(m_auth->fake.count(Endpoint::CreateProfile), 1);
        QCOMPARE(FakeAuthServices::jsonBody(m_auth->fake.requestsTo(Endpoint::CreateProfile)[0])["profileName"].toString(),
                 QString("Steve2"));
    }

    // The lines are the expected beginnings of the error text, line by line. An entry such as
    // "Network Error: " ends early because the rest is left open. A refusal whose body has the
    // path, error and message fields shows them; other bodies are shown as a log after a parse
    // error.
    void creation_data()
    {
        QTest::addColumn<Creation>("creation");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("created") << Creation::Created << true << QStringList();
        QTest::newRow("refused with the three fields")
            << Creation::Duplicate << false
            << QStringList{ "The server responded with the following error:", "", "Network Error: ", "HTTP Status: 403",
                            "Path: /minecraft/profile", "Error: FORBIDDEN", "Message: Profile name is already taken" };
        QTest::newRow("refused without them")
            << Creation::NotAllowed << false
            << QStringList{ "The server responded with the following error:", "", "Network Error: ", "HTTP Status: 400",
                            "Failed to parse error from Mojang API: ", "Log:", "{\"details\":" };
        // The body contains tags that must appear as typed characters, which goes together with
        // the plain text format checked below.
        QTest::newRow("not JSON, with markup")
            << Creation::ServerError << false
            << QStringList{ "The server responded with the following error:", "", "Network Error: ", "HTTP Status: 500",
                            "Failed to parse error from Mojang API: ", "Log:", "Internal <b>Server</b> Error" };
    }
    void creation()
    {
        QFETCH(Creation, creation);
        QFETCH(bool, accepted);
        QFETCH(QStringList, lines);
        m_auth->fake.creation = creation;
        ProfileSetupDialog dialog(m_account, ProfileSetupDialog::Services{ installedUiServices().net });
        QSignalSpy done(&dialog, &QDialog::finished);
        typeAndCheck(dialog, "Steve");
        QVERIFY(settle(dialog));
        // Creation begins inside this click: the buttons are examined next, before the event loop
        // has run and any answer could have arrived.
        button(dialog, QDialogButtonBox::Ok)->click();
        // Cancel waits while the creation runs; a second OK sends nothing.
        QVERIFY(!button(dialog, QDialogButtonBox::Cancel)->isEnabled());
        // Whether this click did any harm shows at the end, where exactly one creation request may
        // have been recorded.
        button(dialog, QDialogButtonBox::Ok)->click();
        if (accepted) {
            QVERIFY(done.wait(5000));
            // The first argument of the first recorded signal is the dialog's result code.
            QCOMPARE(done[0][0].toInt(), int(QDialog::Accepted));
            // The account is left as it was.
            QVERIFY(m_account->profileId().isEmpty());
        } else {
            // Cancel becoming usable again marks the end of a refused creation. The dialog must
            // still be open then, so finished has not been emitted.
            QVERIFY(QTest::qWaitFor([&] { return button(dialog, QDialogButtonBox::Cancel)->isEnabled(); }, 5000));
            QCOMPARE(done.count(), 0);
            QCOMPARE(error(dialog)->textFormat(), Qt::PlainText);
            const QStringList shown = error(dialog)->text().split('\n');
            // Checked before the loop, which indexes the shown lines by the expected ones and
            // would otherwise run past the end. More lines than expected are allowed.
            QVERIFY2(shown.size() >= lines.size(), qPrintable(error(dialog)->text()));
            for (int i = 0; i < lines.size(); ++i)
                QVERIFY2(shown[i].startsWith(lines[i]), qPrintable(shown[i] + " / " + lines[i]));
            // After a refusal the user can try again with OK without retyping the name.
            QVERIFY(button(dialog, QDialogButtonBox::Ok)->isEnabled());
        }
        const auto requests = m_auth->fake.requestsTo(Endpoint::CreateProfile);
        QCOMPARE(requests.size(), 1);
        // Compared byte for byte, so the body must be compact JSON with this single field.
        QCOMPARE(requests[0].body, QByteArray("{\"profileName\":\"Steve\"}"));
        QCOMPARE(requests[0].header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(requests[0].header("Accept"), QByteArray("application/json"));
        QCOMPARE(requests[0].header("Authorization"), ("Bearer " + m_account->accessToken()).toUtf8());
    }

    // Destroys the dialog while its creation request is still unanswered. It is allocated on the
    // heap so that the test can choose that moment instead of leaving it to the end of the scope.
    void cancelWhileCreating()
    {
        m_auth->fake.script(Endpoint::CreateProfile, { Outcome::Stall });
        auto* dialog = new ProfileSetupDialog(m_account, ProfileSetupDialog::Services{ installedUiServices().net });
        typeAndCheck(*dialog, "Steve");
        QVERIFY(settle(*dialog));
        button(*dialog, QDialogButtonBox::Ok)->click();
        // Without this wait the dialog could be deleted before the request had reached the fake,
        // and the test would not cover a creation in progress.
        QVERIFY(QTest::qWaitFor([&] { return m_auth->fake.count(Endpoint::CreateProfile) == 1; }, 5000));
        QVERIFY(!button(*dialog, QDialogButtonBox::Cancel)->isEnabled());
        // Closed anyway (the window's close button): the late answer has nowhere to go.
        delete dialog;
        // Destroying the dialog must not send the request again.
        QCOMPARE(m_auth->fake.count(Endpoint::CreateProfile), 1);
    }
};

QTEST_MAIN(ProfileSetupDialogTest)
#include "ProfileSetupDialogTest.moc"
