#include "auth/AuthSession.h"
#include "auth/MinecraftAccount.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

class AuthSessionTest : public QObject {
    Q_OBJECT

private slots:
    void makeOfflineKeepsUserType()
    {
        AuthSession session;
        session.user_type = "msa";
        session.uuid = "0123456789abcdef0123456789abcdef";
        session.makeOffline("Steve");
        QCOMPARE(session.client_token, QString("-"));
        QCOMPARE(session.access_token, QString("0"));
        QCOMPARE(session.player_name, QString("Steve"));
        QCOMPARE(session.session, QString("-"));
        QCOMPARE(session.user_type, QString("msa"));
        QCOMPARE(session.uuid, QString("0123456789abcdef0123456789abcdef"));
    }

    void makeDemoSetsFields()
    {
        AuthSession session;
        session.makeDemo("Player", "a01e3843e5213998958af459800e4d11");
        QCOMPARE(session.client_token, QString("-"));
        QCOMPARE(session.access_token, QString("0"));
        QCOMPARE(session.player_name, QString("Player"));
        QCOMPARE(session.uuid, QString("a01e3843e5213998958af459800e4d11"));
        QCOMPARE(session.session, QString("-"));
        QCOMPARE(session.user_type, QString());
        QCOMPARE(session.status, LaunchMode::Demo);
        QCOMPARE(int(session.status), 2);
    }

    void launchModeNumbers()
    {
        QCOMPARE(int(LaunchMode::Online), 0);
        QCOMPARE(int(LaunchMode::Offline), 1);
        QCOMPARE(int(LaunchMode::Demo), 2);
    }

    void sessionText_data()
    {
        QTest::addColumn<QString>("accessToken");
        QTest::addColumn<QString>("profileId");
        QTest::addColumn<QString>("expected");
        QTest::newRow("signed in") << "abc.def" << "0123abcd" << "token:abc.def:0123abcd";
        QTest::newRow("no access token") << "" << "0123abcd" << "-";
        QTest::newRow("no profile") << "abc" << "" << "token:abc:";
    }
    void sessionText()
    {
        QFETCH(QString, accessToken);
        QFETCH(QString, profileId);
        QFETCH(QString, expected);
        QCOMPARE(AuthSession::sessionText(accessToken, profileId), expected);
    }

    void userPropertiesAreAnEmptyObject()
    {
        AuthSession session;
        QCOMPARE(session.serializeUserProperties(), QString("{}"));
    }

    void uuidFromUsername_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("uuid");
        QTest::newRow("Player") << "Player" << "a01e3843e5213998958af459800e4d11";
    }
    void uuidFromUsername()
    {
        QFETCH(QString, name);
        QFETCH(QString, uuid);
        const QUuid result = MinecraftAccount::uuidFromUsername(name);
        QCOMPARE(result.toString(QUuid::Id128), uuid);
        QCOMPARE(result.version(), QUuid::Md5);
    }

    void fillSessionFromSignedInAccount()
    {
        auto account = MinecraftAccount::createBlankMSA();
        auto* data = account->accountData();
        data->yggdrasilToken.token = "game-access";
        data->minecraftProfile.id = "11112222333344445555666677778888";
        data->minecraftProfile.name = "Alex";
        auto session = std::make_shared<AuthSession>();
        session->status = LaunchMode::Online;
        account->fillSession(session);
        QCOMPARE(session->access_token, QString("game-access"));
        QCOMPARE(session->uuid, QString("11112222333344445555666677778888"));
        QCOMPARE(session->player_name, QString("Alex"));
        QCOMPARE(session->user_type, QString("msa"));
        QCOMPARE(session->session, QString("token:game-access:11112222333344445555666677778888"));
        QVERIFY(!session->client_token.isEmpty());
        QCOMPARE(session->status, LaunchMode::Online);
    }

    void fillSessionFromOfflineAccount()
    {
        auto account = MinecraftAccount::createOffline("Player");
        auto session = std::make_shared<AuthSession>();
        account->fillSession(session);
        QCOMPARE(session->access_token, QString("0"));
        QCOMPARE(session->uuid, QString("a01e3843e5213998958af459800e4d11"));
        QCOMPARE(session->player_name, QString("Player"));
        QCOMPARE(session->user_type, QString("offline"));
    }
};

QTEST_GUILESS_MAIN(AuthSessionTest)
#include "AuthSessionTest.moc"
