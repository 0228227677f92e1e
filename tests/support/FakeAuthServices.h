#pragma once

#include "TestHttpServer.h"

#include "buildconfig/BuildConfigOverride.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <optional>

// The Microsoft identity platform, Xbox Live and the game services, faked on a
// TestHttpServer: device code, token (device code, authorization code with
// PKCE, refresh), authorize approval, Xbox user token, XSTS, launcher login,
// entitlements, profile and textures. Each service checks what it is sent
// (client id, grant, RPS ticket, XBL3.0 header, bearer token) and answers 401
// to anything else. Outcomes are scripted per endpoint; every token it issues
// is remembered so tests can search logs and files for them.
class FakeAuthServices : public QObject {
    Q_OBJECT
public:
    enum class Endpoint {
        DeviceCode, Token, XboxUser, Xsts, Login, Entitlements, Profile, Textures,
        NameAvailable,  // GET <api>/minecraft/profile/name/<name>/available
        CreateProfile,  // POST <api>/minecraft/profile {"profileName": ...}
        SkinUpload,     // POST <api>/minecraft/profile/skins, multipart
        SkinReset,      // DELETE <api>/minecraft/profile/skins/active
        CapeChange,     // PUT or DELETE <api>/minecraft/profile/capes/active
        NameLookup,     // GET <api>/minecraft/profile/lookup/name/<name>
        SessionProfile, // GET <session>/session/minecraft/profile/<id>
    };
    enum class Outcome {
        Ok,
        Pending,       // token: "authorization_pending"
        SlowDown,      // token: "slow_down"
        CodeExpired,   // token: "expired_token"
        Declined,      // token: "authorization_declined"
        InvalidGrant,  // token: "invalid_grant"
        AccountGone,   // token: "invalid_grant" with error code 50034
        ServerError,   // 503
        Unauthorized,  // 401
        XErr,          // XSTS: 401 with the XErr set by setXErr
        NotFound,      // 404
        Stall,         // never answered
        StallAfterStatus,  // "200 OK" and its headers, then nothing
        CutReply,          // "200 OK", then the connection closes inside the body
        RateLimited,       // 429
        RateLimitedSeconds,  // 429 with "Retry-After: 7"
        RateLimitedMinutes,  // 429 with "Retry-After: 600"
        InvalidAppRegistration,  // 403 "Invalid app registration", as the game services answer a client id they do not allow
        Rejected,          // 400 with the game services' error object: "errorMessage" "The image is not a valid skin"
        Oversized,         // "200 OK" with the endpoint's good answer padded with 1 MiB of spaces
    };

    explicit FakeAuthServices(QObject* parent = nullptr);
    ~FakeAuthServices() override;

    bool listen();
    TestHttpServer& server() { return m_server; }

    // Base addresses, as BuildConfig / QUORVALELAUNCHER_URL_<NAME> take them.
    QString identityUrl() const;
    QString deviceLoginUrl() const;
    QString xboxUserUrl() const;
    QString xstsUrl() const;
    QString apiUrl() const;
    QString sessionUrl() const;
    QString texturesUrl() const;
    // NAME=value pairs for a program run pointed at this fake.
    QMap<QString, QString> environment() const;
    // Points the global BuildConfig at this fake; put back on destruction.
    void pointBuildConfigHere();

    // Outcomes for the next calls of an endpoint, in order; Ok once they run out.
    void script(Endpoint endpoint, const QList<Outcome>& outcomes);
    void setXErr(qint64 xerr) { m_xerr = xerr; }

    // The client id the identity service accepts.
    QString clientId = QStringLiteral("fake-client-id");
    bool ownsMinecraft = true;
    bool hasProfile = true;
    QString profileId = QStringLiteral("5627dd98e6be3c21b8a8e92344183641");
    QString profileName = QStringLiteral("FakePlayer");
    QByteArray skinPng = QByteArray("\x89PNG\r\n\x1a\n", 8) + "fake-skin";
    QByteArray capePng = QByteArray("\x89PNG\r\n\x1a\n", 8) + "fake-cape";
    // Name check answers by name ("AVAILABLE" for names not listed).
    QHash<QString, QString> nameStatus;
    // A name check answered with this body as it is (200, JSON type), in place of a status.
    QHash<QString, QByteArray> nameRawReply;
    // How profile creation answers: created, or one of the two refusal forms.
    enum class Creation { Created, Duplicate, NotAllowed, ServerError };
    Creation creation = Creation::Created;
    // Players the name lookup and the session profile know: name -> (id, skin, slim, cape).
    struct Player {
        QString id;
        QByteArray skinPng;
        bool slim = false;
        QByteArray capePng;
    };
    QHash<QString, Player> players;
    // What the skin and cape endpoints received.
    struct SkinPart {
        QByteArray name;
        QByteArray fileName;
        QByteArray contentType;
        QByteArray data;
    };
    QList<SkinPart> lastSkinParts() const;
    // The cape the profile wears ("cape-1" is the one it owns; empty: none).
    QString activeCapeId = QStringLiteral("cape-1");
    // Device code answers.
    int deviceInterval = 5;
    int deviceExpiresIn = 900;
    QString userCode = QStringLiteral("ABCD-1234");

    // Approves a browser sign-in: reads the authorize link the launcher opened
    // and returns the redirect it would get (redirect_uri with code and state).
    // An empty stateOverride keeps the link's state.
    QUrl approve(const QUrl& authorizeUrl, const QString& stateOverride = {});

    // Makes a refresh token the identity service accepts once (for a stored account).
    QString issueRefreshToken();
    // The refresh token most recently issued.
    QString currentRefreshToken() const { return m_refreshToken; }
    // Refresh tokens received by the token endpoint, in order.
    QStringList refreshTokensUsed() const { return m_refreshUsed; }
    // Every secret value issued so far (tokens, codes).
    QStringList issuedSecrets() const { return m_secrets; }

    int count(Endpoint endpoint) const { return m_counts.value(endpoint); }
    // Requests received by an endpoint, in order.
    QList<TestHttpServer::Request> requestsTo(Endpoint endpoint) const;
    static QUrlQuery formFields(const TestHttpServer::Request& request);
    static QJsonObject jsonBody(const TestHttpServer::Request& request);

private:
    TestHttpServer::Response answer(const TestHttpServer::Request& request);
    TestHttpServer::Response token(const TestHttpServer::Request& request, Outcome outcome);
    Outcome next(Endpoint endpoint);
    QString issue(const QString& kind);
    static TestHttpServer::Response json(int status, const QJsonObject& body);

    TestHttpServer m_server;
    QHash<Endpoint, QList<Outcome>> m_scripts;
    QHash<Endpoint, int> m_counts;
    QList<QPair<Endpoint, TestHttpServer::Request>> m_log;
    qint64 m_xerr = 2148916233LL;
    int m_serial = 0;
    // The answer being made is padded (Outcome::Oversized).
    bool m_padAnswer = false;
    QStringList m_secrets;
    QString m_deviceCode;
    QString m_authCode;
    QString m_authChallenge;
    QString m_authRedirect;
    QString m_refreshToken;
    QStringList m_validRefresh;
    QStringList m_refreshUsed;
    QString m_msaAccess;
    QString m_userToken;
    QString m_uhs;
    QString m_xsts;
    QString m_gameToken;
    std::optional<BuildConfigOverride> m_config;
};
