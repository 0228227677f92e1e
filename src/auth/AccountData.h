#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QNetworkReply>
#include <QString>
#include <QVariantMap>

// An account's kind. Stored in the accounts file as "MSA" / "Offline".
enum class AccountType : int {
    MSA = 0,
    Offline = 1,
};

// Where an account stands after its last sign-in attempt.
enum class AccountState : int {
    Unchecked = 0,
    Offline = 1,  // the services could not be reached; tokens kept
    Working = 2,  // a sign-in task runs
    Ready = 3,
    Disabled = 4,  // signed in with another client id than this build's
    Errored = 5,
    Expired = 6,  // the refresh token was refused; sign in again
    Gone = 7,     // the services say the account no longer exists
};

// One token with its lifetime. `extra` holds per-token values (the Xbox user hash "uhs").
struct Token {
    QDateTime issueInstant;
    QDateTime notAfter;
    QString token;
    QString refresh_token;
    QVariantMap extra;

    bool isEmpty() const { return token.isEmpty(); }
    // True when the token is missing or ends before `now + margin`.
    bool expiresWithin(qint64 marginSeconds, const QDateTime& now = QDateTime::currentDateTimeUtc()) const;
};

struct Skin {
    QString id;
    QString url;
    QString variant;  // "CLASSIC" or "SLIM"
    QByteArray data;  // PNG bytes
};

struct Cape {
    QString id;
    QString url;
    QString alias;
    QByteArray data;  // PNG bytes
};

// The game profile. An empty id means the account has no profile yet.
struct MinecraftProfile {
    QString id;
    QString name;
    Skin skin;
    QString currentCape;
    QMap<QString, Cape> capes;
};

struct MinecraftEntitlement {
    bool ownsMinecraft = false;
    bool canPlayMinecraft = false;
};

// The record of one account: what the accounts file keeps and the sign-in steps fill.
class AccountData {
public:
    QString profileId() const;
    // The profile name, or the translated "No Minecraft profile".
    QString profileName() const;
    // The game services access token ("0" for an offline account).
    QString accessToken() const;
    // "msa", "offline" or "unknown" as the game's user type.
    QString userType() const;
    // The account's name in lists: the profile name for offline accounts, else the Microsoft user name if known.
    QString accountDisplayString() const;
    QString typeString() const;

    QJsonObject saveState() const;
    // Fills the record from one entry of the accounts file; false when the entry is unusable.
    bool resumeStateFromV3(const QJsonObject& data);

    AccountType type = AccountType::MSA;
    // 32 hex digits, made once when the account is created.
    QString internalId;
    // The client id the Microsoft tokens were issued to.
    QString msaClientID;

    Token msaToken;             // Microsoft identity: access and refresh token
    Token userToken;            // Xbox Live user token, extra "uhs"
    Token xboxApiToken;         // XSTS token for the game services, extra "uhs"
    Token mojangservicesToken;  // unused slot kept for the file format
    Token yggdrasilToken;       // the game services access token

    MinecraftProfile minecraftProfile;
    MinecraftEntitlement minecraftEntitlement;

    // The identity service refused the stored refresh token: it is never sent
    // again, and the account waits for a new sign-in. Kept in the accounts file.
    bool refreshRefused = false;

    AccountState accountState = AccountState::Unchecked;
    // The network error of the last failed sign-in request; NoError until then.
    QNetworkReply::NetworkError errorCode = QNetworkReply::NoError;
    // Readable reason of the last failed sign-in.
    QString lastError;
};

// Lower-case hex without braces or dashes.
QString uuidToHexId(const class QUuid& uuid);
