/*
 * Drives whole sign-ins and refreshes of Microsoft accounts against a fake HTTP server, covering
 * device code, browser and refresh-token flows and the account list's refresh queue. A test
 * scripts the outcomes an endpoint gives next, runs a flow, then checks the account's state and
 * texts and the requests the server recorded. Once the script is used up, an endpoint answers
 * normally. The fake server, the test environment and its installation are rebuilt around each
 * test, and the flow's clock is shortened so that polling takes milliseconds.
 */
#include "support/AuthTestEnvironment.h"
#include "buildconfig/BuildConfigOverride.h"
#include "auth/AccountList.h"
#include "auth/AuthFlow.h"
#include "auth/steps/MSAStep.h"
#include "auth/steps/XboxAuthorizationStep.h"
#include "support/FakeAuthServices.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <sys/stat.h>

using Endpoint = FakeAuthServices::Endpoint;
using Outcome = FakeAuthServices::Outcome;
// QTest keeps data columns in QVariant, so types used with addColumn and QFETCH have to be known
// to the meta-type system.
Q_DECLARE_METATYPE(FakeAuthServices::Endpoint)
Q_DECLARE_METATYPE(FakeAuthServices::Outcome)
Q_DECLARE_METATYPE(AccountState)

namespace {

// Every message of every category, at every level.
QStringList g_messages;
// Installed with qInstallMessageHandler, which takes a plain function pointer; that is why the
// messages go to a global and not to a test member. The category is put in front so that a failed
// check shows where the text came from.
void captureMessage(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    g_messages.append(QString::fromLatin1(context.category ? context.category : "") + ": " + text);
}

// A stored Microsoft account whose game token has expired.
MinecraftAccountPtr storedAccount(FakeAuthServices& fake, const QString& name = QStringLiteral("Stored"))
{
    auto account = MinecraftAccount::createBlankMSA();
    auto* data = account->accountData();
    data->msaClientID = fake.clientId;
    data->msaToken.token = "old-msa-access";
    // Issued by the fake server, unlike the fixed strings around it, so the value differs between
    // accounts and tests can tell from it which account was refreshed.
    data->msaToken.refresh_token = fake.issueRefreshToken();
    data->yggdrasilToken.token = "old-game-token";
    // One minute in the past, which makes shouldRefresh() true. A test that wants an account left
    // alone moves this into the future.
    data->yggdrasilToken.notAfter = QDateTime::currentDateTimeUtc().addSecs(-60);
    // The id follows the name: "Stored" gives "0000stored". Accounts that share a list need
    // different names to have different ids.
    data->minecraftProfile.id = "0000" + name.toLower();
    data->minecraftProfile.name = name;
    data->accountState = AccountState::Unchecked;
    return account;
}

// A file that can't be opened reads as empty. A check that the content contains something then
// fails, but a check that it doesn't contain something passes, so pair the second kind with a
// check that needs the file.
QByteArray authFlowReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// QTest calls init() before and cleanup() after each test function and each data row, so scripted
// outcomes and request counts don't carry over from one row to the next.
class AuthFlowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeAuthServices> m_fake;
    // The scoped installation holds a raw pointer to this object, so m_env must outlive m_scoped.
    // Declaring it first gives that order on destruction too.
    std::unique_ptr<AuthTestEnvironment> m_env;
    std::unique_ptr<AuthEnvironment::Scoped> m_scoped;

    // Makes a flow's second last one millisecond: a poll interval of 5 s passes in about 5 ms. The
    // request time-out is not scaled and stays in real milliseconds. Call it before start(), so
    // that the first timers already use the short values.
    void shorten(AuthFlow* flow, int timeoutMs = 5000)
    {
        flow->timing().secondMs = 1;
        flow->timing().requestTimeoutMs = timeoutMs;
    }

    // Runs a flow to its end.
    void run(const shared_qobject_ptr<AuthFlow>& flow)
    {
        // The spy exists before start(), so a flow that ends inside start() is still counted.
        QSignalSpy finished(flow.get(), &Task::finished);
        flow->start();
        // On a time-out this macro records the failure and returns from run() only; the calling
        // test goes on with a flow that may not have ended.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
    }

    // Refreshes the account with shortened timing and returns the finished flow.
    shared_qobject_ptr<AuthFlow> refreshed(const MinecraftAccountPtr& account, int timeoutMs = 5000)
    {
        // refresh() hands back a more general task pointer, while the timing settings belong to
        // AuthFlow.
        auto flow = account->refresh().dynamicCast<AuthFlow>();
        shorten(flow.get(), timeoutMs);
        run(flow);
        return flow;
    }

    // Starts a browser sign-in and returns the link it opened (empty when none came).
    QUrl startBrowserSignIn(const shared_qobject_ptr<AuthFlow>& flow)
    {
        // Created before start(), since a link announced earlier than the spy would be lost.
        QSignalSpy browser(flow.get(), &AuthFlow::authorizeWithBrowser);
        flow->start();
        // The QTRY macros return without a value and so can't be used in a function that returns a
        // QUrl; qWaitFor gives a bool that can be turned into the empty link.
        if (!QTest::qWaitFor([&] { return browser.count() == 1; }, 5000))
            return {};
        return browser[0][0].toUrl();
    }

    // An autosaving list whose one account, a stored one, is the default; its queue moves at once.
    MinecraftAccountPtr listWithStoredAccount(AccountList& list, const QString& file)
    {
        // Path and autosave are set before the account is added, so the list writes this account
        // and its later changes to the file.
        list.setListFilePath(file, true);
        // With no pause between queue entries, fillQueue() leads to a refresh as soon as the event
        // loop runs.
        list.setQueueIntervalForTests(0);
        auto account = storedAccount(*m_fake);
        list.addAccount(account);
        list.setDefaultAccount(account);
        return account;
    }

    // Signs a new account in with a device code and returns the finished flow.
    shared_qobject_ptr<AuthFlow> deviceSignIn(const MinecraftAccountPtr& account)
    {
        // The argument picks the way of signing in: true for a device code, false for the browser.
        // The returned flow does nothing until it is started, which leaves time to shorten it.
        auto flow = account->login(true);
        shorten(flow.get());
        run(flow);
        return flow;
    }

private slots:
    void init()
    {
        // The order matters: the environment takes its client id from the fake server, and the
        // installation takes the environment's address. If listen() fails, QVERIFY returns here
        // and the later members stay null, which cleanup() can handle because resetting an empty
        // pointer does nothing.
        m_fake = std::make_unique<FakeAuthServices>();
        QVERIFY(m_fake->listen());
        m_fake->pointBuildConfigHere();
        m_env = std::make_unique<AuthTestEnvironment>();
        m_env->clientId = m_fake->clientId;
        m_scoped = std::make_unique<AuthEnvironment::Scoped>(m_env.get());
    }

    void cleanup()
    {
        // The reverse of init(): the environment is uninstalled before it is destroyed, and the
        // server goes last.
        m_scoped.reset();
        m_env.reset();
        m_fake.reset();
    }

    void deviceCodeSignIn()
    {
        // Three answers that keep the flow polling; the fourth poll finds the script empty and
        // succeeds. That gives the 4 token requests checked below.
        m_fake->script(Endpoint::Token, { Outcome::Pending, Outcome::SlowDown, Outcome::Pending });
        auto account = MinecraftAccount::createBlankMSA();
        auto flow = account->login(true);
        // The account counts as active from login() on, before the flow has been started.
        QVERIFY(account->isActive());
        shorten(flow.get());
        // This signal carries the page to open and the code to type there; the plain browser
        // signal carries a link alone.
        QSignalSpy code(flow.get(), &AuthFlow::authorizeWithBrowserWithExtra);
        QSignalSpy saved(account.get(), &MinecraftAccount::changed);
        run(flow);

        QVERIFY2(flow->wasSuccessful(), qPrintable(flow->failReason()));
        QCOMPARE(account->accountState(), AccountState::Ready);
        // The end of the flow has to release the account again, or it would stay marked as busy.
        QVERIFY(!account->isActive());
        QCOMPARE(code.count(), 1);
        QCOMPARE(code[0][0].toString(), m_fake->deviceLoginUrl());
        QCOMPARE(code[0][1].toString(), QString("ABCD-1234"));
        QCOMPARE(code[0][2].toInt(), 900);

        // Request shapes.
        const auto deviceCode = m_fake->requestsTo(Endpoint::DeviceCode);
        QCOMPARE(deviceCode.size(), 1);
        QCOMPARE(FakeAuthServices::formFields(deviceCode[0]).queryItemValue("client_id"), m_fake->clientId);
        // FullyDecoded turns the percent escapes of the form body back into characters, so the
        // value can be compared as plain text.
        QCOMPARE(FakeAuthServices::formFields(deviceCode[0]).queryItemValue("scope", QUrl::FullyDecoded),
                 QString("XboxLive.signin offline_access"));
        const auto polls = m_fake->requestsTo(Endpoint::Token);
        QCOMPARE(polls.size(), 4);
        // The identity service needs the grant type and client id on each poll, not just on the
        // first.
        for (const auto& poll : polls) {
            const QUrlQuery form = FakeAuthServices::formFields(poll);
            QCOMPARE(form.queryItemValue("grant_type", QUrl::FullyDecoded), QString("urn:ietf:params:oauth:grant-type:device_code"));
            QCOMPARE(form.queryItemValue("client_id"), m_fake->clientId);
        }
        // value(0) gives an empty request when none was recorded, so a step that was skipped fails
        // the comparison instead of reading past the end of the list.
        const QJsonObject xbox = FakeAuthServices::jsonBody(m_fake->requestsTo(Endpoint::XboxUser).value(0));
        QVERIFY(xbox["Properties"].toObject()["RpsTicket"].toString().startsWith("d="));
        QCOMPARE(xbox["Properties"].toObject()["AuthMethod"].toString(), QString("RPS"));
        const QJsonObject xsts = FakeAuthServices::jsonBody(m_fake->requestsTo(Endpoint::Xsts).value(0));
        // The token asked for here must be meant for Minecraft Services, since the login step
        // passes it on to them as its xtoken.
        QCOMPARE(xsts["RelyingParty"].toString(), QString("rp://api.minecraftservices.com/"));
        const QJsonObject login = FakeAuthServices::jsonBody(m_fake->requestsTo(Endpoint::Login).value(0));
        QVERIFY(login["xtoken"].toString().startsWith("XBL3.0 x="));
        QVERIFY(m_fake->requestsTo(Endpoint::Entitlements).value(0).header("Authorization").startsWith("Bearer "));
        QVERIFY(m_fake->requestsTo(Endpoint::Profile).value(0).header("Authorization").startsWith("Bearer "));
        // The game token stays with the Minecraft services and is not sent along with texture
        // downloads. An empty request would pass this line as well; the skin and cape comparisons
        // below prove that the downloads took place.
        QVERIFY(!m_fake->requestsTo(Endpoint::Textures).value(0).hasHeader("Authorization"));

        const auto* data = account->accountData();
        QCOMPARE(data->msaClientID, m_fake->clientId);
        // The stored token has to be the newest one the server issued.
        QCOMPARE(data->msaToken.refresh_token, m_fake->currentRefreshToken());
        QVERIFY(data->minecraftEntitlement.ownsMinecraft);
        QCOMPARE(data->profileId(), m_fake->profileId);
        QCOMPARE(data->profileName(), m_fake->profileName);
        QCOMPARE(data->minecraftProfile.skin.data, m_fake->skinPng);
        QCOMPARE(data->minecraftProfile.currentCape, QString("cape-1"));
        QCOMPARE(data->minecraftProfile.capes.value("cape-1").data, m_fake->capePng);
        // A completed sign-in brings a game token with enough life left, so the queue has no
        // reason to pick this account.
        QVERIFY(!account->shouldRefresh());
        // A lower bound: the exact number of change signals is not fixed, only that there is more
        // than one.
        QVERIFY(saved.count() >= 2);
    }

    void slowDownStretchesThePollInterval()
    {
        // Lifetime 12 s, interval 5 s: without slow_down two polls fit; with it
        // (10 s after the first poll) only one.
        m_fake->deviceExpiresIn = 12;
        // The first poll comes at 5 s. slow_down raises the interval to 10 s, so the next would
        // come at 15 s, past the lifetime of 12 s. The Pending entries keep a surplus poll from
        // signing in, so it would show up in the count instead.
        m_fake->script(Endpoint::Token, { Outcome::SlowDown, Outcome::Pending, Outcome::Pending, Outcome::Pending });
        auto account = MinecraftAccount::createBlankMSA();
        auto flow = deviceSignIn(account);
        QVERIFY(!flow->wasSuccessful());
        QCOMPARE(m_fake->count(Endpoint::Token), 1);
        QCOMPARE(flow->failReason(), QString("The sign-in code expired before it was used. Start the sign-in again."));
        QCOMPARE(account->accountState(), AccountState::Errored);
    }

    void deviceCodeEnds_data()
    {
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("reason");
        QTest::newRow("declined") << Outcome::Declined << "The Microsoft sign-in was cancelled or refused.";
        // The server's own expiry answer gives the same sentence as a lifetime that runs out
        // locally, as in slowDownStretchesThePollInterval.
        QTest::newRow("expired") << Outcome::CodeExpired << "The sign-in code expired before it was used. Start the sign-in again.";
    }
    void deviceCodeEnds()
    {
        QFETCH(Outcome, outcome);
        QFETCH(QString, reason);
        // The first poll is still pending, so the final answer reaches a flow that is already in
        // its polling loop.
        m_fake->script(Endpoint::Token, { Outcome::Pending, outcome });
        auto account = MinecraftAccount::createBlankMSA();
        auto flow = deviceSignIn(account);
        QCOMPARE(flow->failReason(), reason);
        QCOMPARE(account->accountState(), AccountState::Errored);
        // The flow must stop at the identity step, as there is no token to take to Xbox Live.
        QCOMPARE(m_fake->count(Endpoint::XboxUser), 0);
    }

    void abortStopsPolling()
    {
        // Far more pending answers than the test can use, so this flow can't succeed before it is
        // aborted.
        m_fake->script(Endpoint::Token, QList<Outcome>(200, Outcome::Pending));
        auto first = MinecraftAccount::createBlankMSA();
        // A state that a new account would not have, so the check after the abort shows that the
        // earlier state was put back.
        first->accountData()->accountState = AccountState::Expired;
        auto aborted = first->login(true);
        shorten(aborted.get());
        QSignalSpy abortedSpy(aborted.get(), &Task::aborted);
        // Abort while the first poll waits for its answer: nothing else of this flow is under way then.
        QString abortedCode;
        auto connection = connect(&m_fake->server(), &TestHttpServer::requestReceived, this,
                                  [&](const TestHttpServer::Request& request) {
                                      // Acts on the first token request alone: once the device
                                      // code has been noted, later requests pass through
                                      // untouched.
                                      if (!request.path.endsWith("/token") || !abortedCode.isEmpty())
                                          return;
                                      abortedCode = FakeAuthServices::formFields(request).queryItemValue("device_code");
                                      aborted->abort();
                                  });
        aborted->start();
        QTRY_COMPARE(abortedSpy.count(), 1);
        // The handler refers to local variables of this test, so it is removed before the second
        // sign-in sends requests of its own.
        disconnect(connection);
        QVERIFY(!abortedCode.isEmpty());
        // An abort is no verdict on the account: it returns to the state it had before login() and
        // is free for another task.
        QCOMPARE(first->accountState(), AccountState::Expired);
        QVERIFY(!first->isActive());
        const int pollsBefore = m_fake->count(Endpoint::Token);

        // A second sign-in polls a few times; the aborted one would have polled meanwhile.
        m_fake->script(Endpoint::Token, { Outcome::Pending, Outcome::Pending, Outcome::Pending, Outcome::Pending });
        auto second = MinecraftAccount::createBlankMSA();
        auto flow = deviceSignIn(second);
        QVERIFY2(flow->wasSuccessful(), qPrintable(flow->failReason()));
        const auto polls = m_fake->requestsTo(Endpoint::Token).mid(pollsBefore);
        // Four pending answers and the successful one make at least 5 polls, which gives the
        // aborted flow several intervals in which it could have shown itself.
        QVERIFY(polls.size() >= 5);
        for (const auto& poll : polls)
            QVERIFY(FakeAuthServices::formFields(poll).queryItemValue("device_code") != abortedCode);
    }

    void destroyedFlowStopsPolling()
    {
        // Keeps the flow in its polling loop until the end of the block lets go of it.
        m_fake->script(Endpoint::Token, QList<Outcome>(200, Outcome::Pending));
        {
            auto account = MinecraftAccount::createBlankMSA();
            auto flow = account->login(true);
            shorten(flow.get());
            flow->start();
            // Polling has to be under way, or the destruction would prove nothing about running
            // timers.
            QTRY_VERIFY(m_fake->count(Endpoint::Token) >= 1);
        }
        // Both are released by deferred deletion.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Counted after the deferred deletions have run, so the figure holds what the first flow
        // sent up to its end.
        const int polls = m_fake->count(Endpoint::Token);
        m_fake->script(Endpoint::Token, { Outcome::Pending, Outcome::Pending, Outcome::Pending });
        auto other = MinecraftAccount::createBlankMSA();
        auto flow = deviceSignIn(other);
        QVERIFY(flow->wasSuccessful());
        // The second sign-in accounts for exactly 4 polls: three pending answers and the success.
        QCOMPARE(m_fake->count(Endpoint::Token), polls + 4);
    }

    void refreshOutcomes_data()
    {
        // Each row scripts one outcome at one endpoint; the rest answer normally. Offline stands
        // for failures that say nothing about the account, such as 503, 429, time-outs and broken
        // transfers. Refusals give Errored, and in these rows Expired and Gone come from the
        // identity service alone. The reason must name the service that failed.
        QTest::addColumn<Endpoint>("endpoint");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<AccountState>("state");
        QTest::addColumn<QString>("reason");
        // The empty reason is compared too, so a successful refresh must leave no error text
        // behind.
        QTest::newRow("all work") << Endpoint::Token << Outcome::Ok << AccountState::Ready << QString();
        QTest::newRow("identity 503") << Endpoint::Token << Outcome::ServerError << AccountState::Offline
                                      << "Microsoft is not available right now (HTTP 503). Try again later.";
        QTest::newRow("identity time-out") << Endpoint::Token << Outcome::Stall << AccountState::Offline
                                           << "Could not reach Microsoft. Check your internet connection and try again.";
        QTest::newRow("invalid_grant") << Endpoint::Token << Outcome::InvalidGrant << AccountState::Expired
                                       << "The Microsoft sign-in has expired. Sign in again.";
        QTest::newRow("account gone") << Endpoint::Token << Outcome::AccountGone << AccountState::Gone
                                      << "Microsoft says this account no longer exists.";
        // A 401 from a later service is Errored and not Expired: the refresh token itself was
        // accepted a step earlier.
        QTest::newRow("xbox 401") << Endpoint::XboxUser << Outcome::Unauthorized << AccountState::Errored
                                  << "Xbox Live refused the sign-in (HTTP 401): it did not accept this account's sign-in. Sign in again.";
        QTest::newRow("xsts 503") << Endpoint::Xsts << Outcome::ServerError << AccountState::Offline
                                  << "Xbox Live is not available right now (HTTP 503). Try again later.";
        // Uses the XErr code the fake server gives by default; xerrSentences sets others.
        QTest::newRow("xsts no profile") << Endpoint::Xsts << Outcome::XErr << AccountState::Errored
                                         << "This Microsoft account has no Xbox profile yet. Sign in once at xbox.com to create one, then try again.";
        QTest::newRow("login 401") << Endpoint::Login << Outcome::Unauthorized << AccountState::Errored
                                   << "Minecraft Services refused the sign-in (HTTP 401): it did not accept this account's sign-in. Sign in again.";
        QTest::newRow("login time-out") << Endpoint::Login << Outcome::Stall << AccountState::Offline
                                        << "Could not reach Minecraft Services. Check your internet connection and try again.";
        QTest::newRow("entitlements 503") << Endpoint::Entitlements << Outcome::ServerError << AccountState::Offline
                                          << "Minecraft Services is not available right now (HTTP 503). Try again later.";
        QTest::newRow("profile 503") << Endpoint::Profile << Outcome::ServerError << AccountState::Offline
                                                 << "Minecraft Services is not available right now (HTTP 503). Try again later.";
        // A transfer that breaks off after its status line is no answer either.
        QTest::newRow("identity stalls after 200") << Endpoint::Token << Outcome::StallAfterStatus << AccountState::Offline
                                                   << "Could not reach Microsoft. Check your internet connection and try again.";
        QTest::newRow("login stalls after 200") << Endpoint::Login << Outcome::StallAfterStatus << AccountState::Offline
                                                << "Could not reach Minecraft Services. Check your internet connection and try again.";
        QTest::newRow("profile stalls after 200") << Endpoint::Profile << Outcome::StallAfterStatus << AccountState::Offline
                                                  << "Could not reach Minecraft Services. Check your internet connection and try again.";
        // Unlike a stall, the reply ends early here, yet it is reported in the same way as a
        // service that can't be reached.
        QTest::newRow("xsts reply cut") << Endpoint::Xsts << Outcome::CutReply << AccountState::Offline
                                        << "Could not reach Xbox Live. Check your internet connection and try again.";
        QTest::newRow("login reply cut") << Endpoint::Login << Outcome::CutReply << AccountState::Offline
                                         << "Could not reach Minecraft Services. Check your internet connection and try again.";
        // Without a waiting time from the service the sentence falls back to a minute. The rows
        // with a figure below expect that figure.
        QTest::newRow("login 429") << Endpoint::Login << Outcome::RateLimited << AccountState::Offline
                                   << "Minecraft Services is limiting requests right now. Try again in a minute.";
        QTest::newRow("entitlements 429") << Endpoint::Entitlements << Outcome::RateLimited << AccountState::Offline
                                          << "Minecraft Services is limiting requests right now. Try again in a minute.";
        QTest::newRow("identity 429") << Endpoint::Token << Outcome::RateLimited << AccountState::Offline
                                      << "Microsoft is limiting requests right now. Try again in a minute.";
        // The service's own figure, when it gives one.
        QTest::newRow("login 429, wait 7 s") << Endpoint::Login << Outcome::RateLimitedSeconds << AccountState::Offline
                                             << "Minecraft Services is limiting requests right now. Try again in 7 second(s).";
        QTest::newRow("identity 429, wait 10 min") << Endpoint::Token << Outcome::RateLimitedMinutes << AccountState::Offline
                                                   << "Microsoft is limiting requests right now. Try again in 10 minute(s).";
        // An answer past the bound of those kept in memory is stopped, not read whole.
        QTest::newRow("login answer past its bound") << Endpoint::Login << Outcome::Oversized << AccountState::Errored
                                                     << "The answer from Minecraft Services is larger than 64.00 KiB; the transfer was stopped.";
        // Has its own sentence because the fault lies with the launcher's client id; telling the
        // user to sign in again, as for a plain 401, would not help.
        QTest::newRow("login invalid app registration")
            << Endpoint::Login << Outcome::InvalidAppRegistration << AccountState::Errored
            << "Minecraft Services does not allow this launcher's client id (Invalid app registration).";
    }
    void refreshOutcomes()
    {
        QFETCH(Endpoint, endpoint);
        QFETCH(Outcome, outcome);
        QFETCH(AccountState, state);
        QFETCH(QString, reason);
        // Nothing reads a reply that was closed under it.
        QTest::failOnWarning(QRegularExpression("device not open"));
        TestEnv net;
        // 64 * 1024 is 65536 bytes, which the "past its bound" row expects to read as 64.00 KiB.
        // Changing the limit means changing that text.
        net.bodyLimit = 64 * 1024;
        // Declared after net, so it is uninstalled before the object it points to is destroyed.
        Net::Environment::Scoped installed(&net);
        m_fake->script(endpoint, { outcome });
        auto account = storedAccount(*m_fake);
        // Noted before the refresh, which may replace it.
        const QString oldRefresh = account->accountData()->msaToken.refresh_token;
        // One second of time-out keeps the stalling rows short and well inside the 10 s that run()
        // waits.
        auto flow = refreshed(account, 1000);
        QCOMPARE(account->accountState(), state);
        QCOMPARE(flow->failReason(), reason);
        // The flow and the account must tell the same story, since the account's copy remains once
        // the flow is gone.
        QCOMPARE(account->accountData()->lastError, reason);
        const auto* data = account->accountData();
        // An offline account must be able to try again later, so both tokens survive and a network
        // error code is recorded.
        if (state == AccountState::Offline) {
            QVERIFY(data->errorCode != QNetworkReply::NoError);
            QVERIFY(!data->msaToken.refresh_token.isEmpty());
            QVERIFY(!data->yggdrasilToken.token.isEmpty());
        }
        // A rotated refresh token is kept as soon as the identity step has it.
        if (endpoint != Endpoint::Token)
            QCOMPARE(data->msaToken.refresh_token, m_fake->currentRefreshToken());
        // The refused token stays stored; the Expired state is what marks it as unusable.
        if (state == AccountState::Expired)
            QCOMPARE(data->msaToken.refresh_token, oldRefresh);
        if (state == AccountState::Ready)
            QCOMPARE(data->profileName(), m_fake->profileName);
    }

    void xerrSentences_data()
    {
        QTest::addColumn<qint64>("xerr");
        // A fragment of the sentence is enough, so the wording around it can change without
        // touching these rows.
        QTest::addColumn<QString>("needle");
        QTest::newRow("no xbox profile") << 2148916233LL << "no Xbox profile";
        QTest::newRow("region") << 2148916235LL << "country or region";
        QTest::newRow("adult 6") << 2148916236LL << "adult verification";
        QTest::newRow("adult 7") << 2148916237LL << "adult verification";
        QTest::newRow("child") << 2148916238LL << "added to a family";
        QTest::newRow("banned") << 2148916227LL << "banned";
        QTest::newRow("guardian") << 2148916229LL << "guardian";
        QTest::newRow("terms") << 2148916234LL << "terms of service";
        QTest::newRow("invalid user token") << 2148916262LL << "user token is not valid. Sign in again.";
    }
    void xerrSentences()
    {
        QFETCH(qint64, xerr);
        QFETCH(QString, needle);
        // Set before the refresh: the number goes into the XErr answer that the Xsts endpoint is
        // scripted to give.
        m_fake->setXErr(xerr);
        m_fake->script(Endpoint::Xsts, { Outcome::XErr });
        auto account = storedAccount(*m_fake);
        auto flow = refreshed(account);
        QCOMPARE(account->accountState(), AccountState::Errored);
        QVERIFY2(flow->failReason().contains(needle), qPrintable(flow->failReason()));
        // A known code is fully explained by its sentence, so the bare number must not appear. An
        // unknown one is shown, as the next test expects.
        QVERIFY(!flow->failReason().contains(QString::number(xerr)));
    }

    void unknownXerrIsReadable()
    {
        // A number without a sentence of its own, unlike the ones in the table above.
        m_fake->setXErr(2148916299LL);
        m_fake->script(Endpoint::Xsts, { Outcome::XErr });
        auto account = storedAccount(*m_fake);
        auto flow = refreshed(account);
        // Named by its code, with what to do.
        QCOMPARE(flow->failReason(), QString("Xbox Live refused the sign-in (HTTP 401, XErr 2148916299): it did not accept "
                                             "this account. Sign in again; if it is refused again, sign in at xbox.com to "
                                             "see what the account needs."));
    }

    void noConnectionIsOffline()
    {
        // A port nothing listens on.
        QTcpServer closed;
        // No port is named, so the system picks a free one. After close() a connection to it is
        // refused at once instead of timing out.
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QString url = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
        closed.close();
        // Replaces the identity address that init() set. It has to be a named object that lives
        // until the refresh is over.
        const BuildConfigOverride config{ { "MSA_IDENTITY", url } };
        auto account = storedAccount(*m_fake);
        auto flow = refreshed(account);
        QCOMPARE(account->accountState(), AccountState::Offline);
        // The exact error shows that the failure came from the connection and not from an HTTP
        // status.
        QCOMPARE(account->accountData()->errorCode, QNetworkReply::ConnectionRefusedError);
        QVERIFY(!account->accountData()->msaToken.refresh_token.isEmpty());
    }

    void missingProfile()
    {
        // An account without the game or a profile is still a valid sign-in: the flow succeeds and
        // the account becomes Ready.
        m_fake->hasProfile = false;
        m_fake->ownsMinecraft = false;
        auto account = storedAccount(*m_fake);
        auto flow = refreshed(account);
        QVERIFY2(flow->wasSuccessful(), qPrintable(flow->failReason()));
        QCOMPARE(account->accountState(), AccountState::Ready);
        QCOMPARE(account->profileId(), QString());
        // The account puts a readable text where the name would be, while the id stays empty. Use
        // the id to find out whether there is a profile.
        QCOMPARE(account->profileName(), QString("No Minecraft profile"));
        QVERIFY(!account->ownsMinecraft());
        // Without a profile there is no skin or cape address to fetch.
        QCOMPARE(m_fake->count(Endpoint::Textures), 0);
    }

    void otherClientIdIsDisabled()
    {
        auto account = storedAccount(*m_fake);
        // Differs from the client id of the installed environment, so the stored tokens belong to
        // another application.
        account->accountData()->msaClientID = "another-client";
        auto flow = account->refresh().dynamicCast<AuthFlow>();
        // Runs with normal timing, as the flow ends before it waits for anything.
        run(flow);
        QCOMPARE(account->accountState(), AccountState::Disabled);
        // Counts requests to all endpoints: the stored token must not be sent under the wrong
        // client id.
        QCOMPARE(m_fake->server().requests().size(), 0);
    }

    void emptyClientIdFailsAtOnce()
    {
        // The environment is already installed, so this takes effect for the login that follows.
        m_env->clientId.clear();
        auto account = MinecraftAccount::createBlankMSA();
        auto flow = account->login(true);
        run(flow);
        QCOMPARE(account->accountState(), AccountState::Errored);
        QVERIFY(flow->failReason().contains("client id"));
        // The flow has to notice the empty id itself, before any request goes out.
        QCOMPARE(m_fake->server().requests().size(), 0);
    }

    void browserLoopback()
    {
        auto account = MinecraftAccount::createBlankMSA();
        // schemeRegistered is left as it is, so the flow takes its reply on a local port.
        // browserScheme covers the other way.
        auto flow = account->login(false);
        shorten(flow.get());
        QSignalSpy browser(flow.get(), &AuthFlow::authorizeWithBrowser);
        QSignalSpy finished(flow.get(), &Task::finished);
        flow->start();
        QTRY_COMPARE(browser.count(), 1);
        const QUrl authorize = browser[0][0].toUrl();
        // The link announced by the signal and the one handed to the environment for opening must
        // be the same, or the two would carry different states.
        QCOMPARE(m_env->opened.value(0), authorize);
        QCOMPARE(authorize.path(), QString("/identity/consumers/oauth2/v2.0/authorize"));
        const QUrlQuery query(authorize);
        QCOMPARE(query.queryItemValue("client_id"), m_fake->clientId);
        QCOMPARE(query.queryItemValue("response_type"), QString("code"));
        QCOMPARE(query.queryItemValue("code_challenge_method"), QString("S256"));
        // An S256 challenge is a SHA-256 hash in base64url: 32 bytes become 43 characters without
        // padding.
        QVERIFY(query.queryItemValue("code_challenge").size() >= 43);
        // The state ties a reply to this sign-in, so it has to be long enough not to be guessed.
        QVERIFY(query.queryItemValue("state").size() >= 16);
        // The address is itself a value in the query, so it must be fully decoded before it can be
        // parsed as a URL.
        const QUrl redirect(query.queryItemValue("redirect_uri", QUrl::FullyDecoded));
        QCOMPARE(redirect.scheme(), QString("http"));
        QCOMPARE(redirect.host(), QString("127.0.0.1"));

        QNetworkAccessManager network;
        // A reply with another state is ignored.
        {
            std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(m_fake->approve(authorize, "forged-state"))));
            QTRY_VERIFY(reply->isFinished());
            QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 400);
            // A 400 turns down the request, not the sign-in: the flow keeps listening and the real
            // reply still gets through below.
            QVERIFY(flow->isRunning());
        }
        {
            QNetworkRequest request(m_fake->approve(authorize));
            // Qt 6 follows redirects by default, which would hide the 302 that is checked here.
            request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
            std::unique_ptr<QNetworkReply> reply(network.get(request));
            QTRY_VERIFY(reply->isFinished());
            QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 302);
        }
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
        QVERIFY2(flow->wasSuccessful(), qPrintable(flow->failReason()));
        const QUrlQuery exchange = FakeAuthServices::formFields(m_fake->requestsTo(Endpoint::Token).value(0));
        QCOMPARE(exchange.queryItemValue("grant_type"), QString("authorization_code"));
        // The verifier is what the identity service checks against the challenge sent with the
        // authorize link.
        QVERIFY(!exchange.queryItemValue("code_verifier").isEmpty());

        // The reply listener is closed after the reply.
        QTcpSocket socket;
        // The port comes from the redirect address. Either a refusal or no connection within 2 s
        // counts as closed.
        socket.connectToHost(QHostAddress::LocalHost, redirect.port());
        QVERIFY(!socket.waitForConnected(2000));
    }

    void browserScheme()
    {
        // With the scheme registered, the flow asks for its reply through the program's own links
        // and not on a local port.
        m_env->schemeRegistered = true;
        auto account = MinecraftAccount::createBlankMSA();
        auto flow = account->login(false);
        shorten(flow.get());
        QSignalSpy browser(flow.get(), &AuthFlow::authorizeWithBrowser);
        QSignalSpy finished(flow.get(), &Task::finished);
        flow->start();
        QTRY_COMPARE(browser.count(), 1);
        const QUrl authorize = browser[0][0].toUrl();
        QCOMPARE(QUrlQuery(authorize).queryItemValue("redirect_uri", QUrl::FullyDecoded),
                 QString("quorvale-launcher://oauth/microsoft"));

        // Plays the part of the running program that is handed a link: it is checked, parsed and
        // passed on as a signal. A QVERIFY in a lambda leaves the lambda only, not the test.
        auto deliver = [this](const QUrl& link) {
            QVERIFY(AuthEnvironment::isReplyLink(link));
            emit m_env->oauthReplyReceived(AuthEnvironment::replyFromLink(link));
        };
        deliver(m_fake->approve(authorize, "forged-state"));
        // Lets queued work run first, so a token request set off by the forged reply would have
        // had its chance to start.
        QCoreApplication::processEvents();
        QVERIFY(flow->isRunning());
        QCOMPARE(m_fake->count(Endpoint::Token), 0);
        deliver(m_fake->approve(authorize));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
        QVERIFY2(flow->wasSuccessful(), qPrintable(flow->failReason()));
        // OAuth requires the code exchange to repeat the redirect address used in the authorize
        // link.
        QCOMPARE(FakeAuthServices::formFields(m_fake->requestsTo(Endpoint::Token).value(0)).queryItemValue("redirect_uri", QUrl::FullyDecoded),
                 QString("quorvale-launcher://oauth/microsoft"));
    }

    void browserRefusal()
    {
        m_env->schemeRegistered = true;
        auto account = MinecraftAccount::createBlankMSA();
        auto flow = account->login(false);
        QSignalSpy finished(flow.get(), &Task::finished);
        const QUrl link = startBrowserSignIn(flow);
        QVERIFY(!link.isEmpty());
        // The state is copied from the link, because a reply with a wrong one is ignored and the
        // flow would never end.
        QVariantMap reply{ { "state", QUrlQuery(link).queryItemValue("state") },
                           { "error", "access_denied" },
                           { "error_description", "<b>user said no</b>" } };
        emit m_env->oauthReplyReceived(reply);
        QTRY_COMPARE(finished.count(), 1);
        // The description from the reply, markup included, must not reach the text shown to the
        // user.
        QCOMPARE(flow->failReason(), QString("The Microsoft sign-in was cancelled or refused."));
    }

    void loopbackAnswersAnEndedSignIn_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("reason");
        QTest::newRow("cancelled") << "access_denied" << "The Microsoft sign-in was cancelled or refused.";
        // Unlike a cancellation, another error is named by its code so that the user can report
        // it.
        QTest::newRow("refused") << "server_error" << "Microsoft refused the sign-in (server_error).";
    }
    void loopbackAnswersAnEndedSignIn()
    {
        QFETCH(QString, error);
        QFETCH(QString, reason);
        auto account = MinecraftAccount::createBlankMSA();
        auto flow = account->login(false);
        QSignalSpy finished(flow.get(), &Task::finished);
        const QUrlQuery authorize(startBrowserSignIn(flow));
        // This is the address the flow listens on; adding a query to it makes the request a
        // browser would send after the user refused.
        QUrl redirect(authorize.queryItemValue("redirect_uri", QUrl::FullyDecoded));
        redirect.setQuery(QUrlQuery{ { "error", error },
                                     { "error_description", "the user said no" },
                                     { "state", authorize.queryItemValue("state") } });

        // The sign-in ends on this reply, and the browser still gets its page.
        QNetworkAccessManager network;
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(redirect)));
        QTRY_VERIFY(reply->isFinished());
        // Compared without waiting: by the time the page has arrived, the sign-in must already
        // have ended.
        QCOMPARE(finished.count(), 1);
        QCOMPARE(flow->failReason(), reason);
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        // Both rows get the same page, although the flow's own reason differs between them.
        QVERIFY(reply->readAll().contains("cancelled or refused"));
    }

    void noSecretReachesTheLog()
    {
        // Turns on the debug and info messages that are normally off, so they are held to the same
        // rule.
        QLoggingCategory::setFilterRules(QStringLiteral("*=true"));
        g_messages.clear();
        const auto previous = qInstallMessageHandler(captureMessage);

        QStringList texts;
        {
            // Device code with a failure at the end, a browser sign-in and a refresh.
            m_fake->script(Endpoint::Token, { Outcome::Pending });
            // The profile is asked for late in the flow, so the failure comes after the earlier
            // tokens have been issued and could have leaked into a message.
            m_fake->script(Endpoint::Profile, { Outcome::ServerError });
            auto account = MinecraftAccount::createBlankMSA();
            auto flow = account->login(true);
            shorten(flow.get());
            // Status lines are shown to the user, so they are checked along with the failure
            // reasons.
            QSignalSpy status(flow.get(), &Task::status);
            run(flow);
            texts << flow->failReason() << account->accountData()->lastError;
            for (const auto& s : status)
                texts << s[0].toString();

            // The account from the failed sign-in is used again, now with a refresh token that is
            // turned down.
            m_fake->script(Endpoint::Token, { Outcome::InvalidGrant });
            auto refresh = refreshed(account);
            texts << refresh->failReason();

            m_fake->script(Endpoint::Xsts, { Outcome::XErr });
            auto stored = storedAccount(*m_fake);
            auto again = refreshed(stored);
            texts << again->failReason();
        }
        {
            auto account = MinecraftAccount::createBlankMSA();
            auto flow = account->login(false);
            QSignalSpy browser(flow.get(), &AuthFlow::authorizeWithBrowser);
            QSignalSpy finished(flow.get(), &Task::finished);
            flow->start();
            QTRY_COMPARE(browser.count(), 1);
            QNetworkAccessManager network;
            std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(m_fake->approve(browser[0][0].toUrl()))));
            QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
            QVERIFY(flow->wasSuccessful());
        }

        // The handler and the filter rules are global to the process, so both are put back before
        // the checks.
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
        // Without messages, or without secrets below, the loops would have nothing to compare and
        // would pass.
        QVERIFY(!g_messages.isEmpty());
        const QStringList secrets = m_fake->issuedSecrets();
        QVERIFY(secrets.size() > 10);
        for (const QString& secret : secrets) {
            for (const QString& message : std::as_const(g_messages))
                QVERIFY2(!message.contains(secret), qPrintable(message));
            for (const QString& text : std::as_const(texts))
                QVERIFY2(!text.contains(secret), qPrintable(text));
        }
        // Finds authorization headers by their prefix, even if the value behind it is cut short or
        // not in the list of issued secrets.
        for (const QString& message : std::as_const(g_messages))
            QVERIFY2(!message.contains("Bearer") && !message.contains("XBL3.0"), qPrintable(message));
    }

    void backgroundRefreshSavesTheRotatedToken()
    {
        // Declared before the list, so the directory still exists when the list is destroyed.
        QTemporaryDir dir;
        const QString file = dir.filePath("accounts.json");
        AccountList list;
        auto account = listWithStoredAccount(list, file);
        QVERIFY(account->shouldRefresh());
        // Taken now, because the refresh replaces it in the account.
        const QString oldRefresh = account->accountData()->msaToken.refresh_token;

        list.fillQueue();
        QTRY_COMPARE_WITH_TIMEOUT(account->accountState(), AccountState::Ready, 10000);
        // Ready is set on the account, but the queue may still be finishing; waiting for it to go
        // idle comes before the file is read.
        QTRY_VERIFY(!list.isActive());
        QVERIFY(!account->shouldRefresh());

        const QByteArray saved = authFlowReadFile(file);
        // The new token must be in the file and the old one gone, otherwise a restart would load a
        // token that has been replaced.
        QVERIFY(saved.contains(m_fake->currentRefreshToken().toUtf8()));
        QVERIFY(!saved.contains(oldRefresh.toUtf8()));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
        // The mask keeps the permission bits and drops the file type. The file holds tokens, so
        // only its owner may read or write it.
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
    }

    void rotatedTokenIsSavedWhenALaterStepFails()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("accounts.json");
        AccountList list;
        list.setListFilePath(file, true);
        auto account = storedAccount(*m_fake);
        list.addAccount(account);
        // The identity step has already exchanged the refresh token when this one fails, so the
        // new token exists although the refresh does not succeed.
        m_fake->script(Endpoint::Xsts, { Outcome::ServerError });

        auto flow = refreshed(account);
        QCOMPARE(account->accountState(), AccountState::Offline);
        // If saving waited for a successful end, the new token would be lost here.
        QVERIFY(authFlowReadFile(file).contains(m_fake->currentRefreshToken().toUtf8()));
    }

    void queueRefreshesTheDefaultFirst()
    {
        AccountList list;
        list.setQueueIntervalForTests(0);
        auto other = storedAccount(*m_fake, "Other");
        auto fresh = storedAccount(*m_fake, "Fresh");
        // Three hours of life left is enough for the queue to pass this account over.
        fresh->accountData()->yggdrasilToken.notAfter = QDateTime::currentDateTimeUtc().addSecs(3 * 3600);
        auto chosen = storedAccount(*m_fake, "Chosen");
        list.addAccount(other);
        list.addAccount(fresh);
        list.addAccount(chosen);
        // The default is the account added last, so the expected order differs from the order in
        // the list.
        list.setDefaultAccount(chosen);
        // Both tokens are noted before the queue starts, as they are the ones the server will see
        // and they identify the accounts afterwards.
        const QString chosenRefresh = chosen->accountData()->msaToken.refresh_token;
        const QString otherRefresh = other->accountData()->msaToken.refresh_token;

        list.fillQueue();
        // The wait is for the account that comes second, so the default one must be Ready by then.
        QTRY_COMPARE_WITH_TIMEOUT(other->accountState(), AccountState::Ready, 10000);
        QCOMPARE(chosen->accountState(), AccountState::Ready);
        // An exact list: it checks the order and also that the account with the fresh token sent
        // nothing.
        QCOMPARE(m_fake->refreshTokensUsed(), QStringList({ chosenRefresh, otherRefresh }));
        // A fresh game token is left alone.
        QCOMPARE(fresh->accountState(), AccountState::Unchecked);
    }

    void refusedRefreshTokenIsNotSentAgain()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("accounts.json");
        {
            AccountList list;
            auto account = listWithStoredAccount(list, file);
            // One refusal is scripted. A second attempt would be answered normally and would make
            // the account Ready, which the checks below would notice.
            m_fake->script(Endpoint::Token, { Outcome::InvalidGrant });
            list.fillQueue();
            QTRY_COMPARE_WITH_TIMEOUT(account->accountState(), AccountState::Expired, 10000);
            QTRY_VERIFY(!list.isActive());
            QCOMPARE(m_fake->count(Endpoint::Token), 1);

            // The hourly pass and an explicit request.
            list.fillQueue();
            list.requestRefresh(account->internalId());
            QTRY_VERIFY(!list.isActive());
            QCOMPARE(account->accountState(), AccountState::Expired);
            QCOMPARE(m_fake->count(Endpoint::Token), 1);
        }

        // After a restart too.
        AccountList list;
        // A new list on the same file stands in for a restart: what it knows about the refusal can
        // come from the file alone.
        list.setListFilePath(file, true);
        list.setQueueIntervalForTests(0);
        QVERIFY(list.loadList());
        auto account = list.at(0);
        QVERIFY(account);
        // The state survives saving and loading, which keeps the refused token from being tried
        // again.
        QCOMPARE(account->accountState(), AccountState::Expired);
        QVERIFY(!account->shouldRefresh());
        list.fillQueue();
        list.requestRefresh(account->internalId());
        QTRY_VERIFY(!list.isActive());
        // Still the one request from before the restart: neither the queue nor the explicit
        // request sent the token.
        QCOMPARE(m_fake->count(Endpoint::Token), 1);

        // A new sign-in makes the account refreshable again.
        m_fake->script(Endpoint::Token, { Outcome::Pending });
        auto flow = deviceSignIn(account);
        QVERIFY2(flow->wasSuccessful(), qPrintable(flow->failReason()));
        QVERIFY(!authFlowReadFile(file).contains("refreshRefused"));
        AccountList reloaded;
        // Autosave is off, so this list only reads what the first one wrote.
        reloaded.setListFilePath(file, false);
        QVERIFY(reloaded.loadList());
        // An account without the refusal mark loads as Unchecked, so the queue may consider it
        // again.
        QCOMPARE(reloaded.at(0)->accountState(), AccountState::Unchecked);
    }

    void requestRefreshJumpsTheQueue()
    {
        AccountList list;
        list.setQueueIntervalForTests(60 * 60 * 1000);  // only requestRefresh moves the queue here
        auto first = storedAccount(*m_fake, "First");
        auto second = storedAccount(*m_fake, "Second");
        list.addAccount(first);
        list.addAccount(second);
        list.setDefaultAccount(first);
        list.fillQueue();
        // Compared at once: fillQueue() itself must not send anything, it only lines the accounts
        // up.
        QCOMPARE(m_fake->count(Endpoint::Token), 0);
        const QString secondRefresh = second->accountData()->msaToken.refresh_token;

        // Names the account that is neither the default nor first in the list, so it can only be
        // served by jumping the queue.
        list.requestRefresh(second->internalId());
        QTRY_COMPARE_WITH_TIMEOUT(second->accountState(), AccountState::Ready, 10000);
        QCOMPARE(first->accountState(), AccountState::Unchecked);  // not refreshed yet
        QCOMPARE(m_fake->refreshTokensUsed().size(), 1);
        // The one token used belongs to the requested account.
        QCOMPARE(m_fake->refreshTokensUsed().value(0), secondRefresh);
    }
};

// QTEST_MAIN supplies the application object and its event loop, which the network replies, timers
// and queue depend on. The moc file is included below because a class with Q_OBJECT is defined in
// this source file.
QTEST_MAIN(AuthFlowTest)
#include "AuthFlowTest.moc"
