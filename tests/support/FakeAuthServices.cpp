/*
 * Plays the sign-in and game services as one local HTTP server, with a path prefix for each
 * service. A request goes from the server's handler to answer(), which sorts it by path and
 * method, logs it, takes the next scripted outcome and otherwise replies from the state kept here.
 * The sign-in steps are chained: each step checks the value the step before it issued and stores a
 * new one, so a client must go through token, Xbox user, XSTS and login in that order before the
 * profile calls accept it. The public settings such as hasProfile and players shape the replies.
 */
#include "FakeAuthServices.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <utility>

using Request = TestHttpServer::Request;
using Response = TestHttpServer::Response;

namespace {

// Cuts the query off so that routing compares the bare path: "/mc/launcher/login?a=1" becomes
// "/mc/launcher/login". A path without '?' comes back whole.
QByteArray pathOf(const Request& request)
{
    const qsizetype q = request.path.indexOf('?');
    return q < 0 ? request.path : request.path.left(q);
}
}  // namespace

FakeAuthServices::FakeAuthServices(QObject* parent) : QObject(parent)
{
    m_server.setHandler([this](const Request& request) {
        Response response = answer(request);
        // answer() sets the flag for an Oversized outcome and it is cleared here in the same step,
        // so one outcome pads one reply. The padding is 1 MiB of spaces after the body; trailing
        // whitespace is valid in JSON, so a JSON reply still parses if it is read to the end.
        if (std::exchange(m_padAnswer, false))
            response.body.append(QByteArray(1024 * 1024, ' '));
        return response;
    });
}

FakeAuthServices::~FakeAuthServices() = default;

bool FakeAuthServices::listen()
{
    return m_server.listen();
}

// These prefixes must agree with the paths answer() compares. A client that adds
// "/consumers/oauth2/v2.0/token" to identityUrl() reaches Endpoint::Token; a prefix changed here
// alone would turn every call to that service into a 404.
QString FakeAuthServices::identityUrl() const { return m_server.url("/identity").toString(); }
QString FakeAuthServices::deviceLoginUrl() const { return m_server.url("/link").toString(); }
QString FakeAuthServices::xboxUserUrl() const { return m_server.url("/xbox").toString(); }
QString FakeAuthServices::xstsUrl() const { return m_server.url("/xsts").toString(); }
QString FakeAuthServices::apiUrl() const { return m_server.url("/mc").toString(); }
QString FakeAuthServices::sessionUrl() const { return m_server.url("/session").toString(); }
QString FakeAuthServices::texturesUrl() const { return m_server.url("/textures").toString(); }

// The keys are the names setAddress() gets in pointBuildConfigHere(), and the stand-alone program
// puts its variable prefix in front of the same keys, so a renamed key affects both.
QMap<QString, QString> FakeAuthServices::environment() const
{
    return {
        { "MSA_IDENTITY", identityUrl() }, { "MSA_DEVICE_LOGIN", deviceLoginUrl() }, { "XBOX_USER_AUTH", xboxUserUrl() },
        { "XBOX_XSTS", xstsUrl() },        { "MINECRAFT_API", apiUrl() },            { "MINECRAFT_SESSION", sessionUrl() },
        { "MINECRAFT_TEXTURES", texturesUrl() },
    };
}

void FakeAuthServices::pointBuildConfigHere()
{
    // A repeated call keeps the override already in place and sets the addresses in it again.
    if (!m_config)
        m_config.emplace();
    const auto env = environment();
    for (auto it = env.cbegin(); it != env.cend(); ++it)
        m_config->setAddress(it.key().toLatin1().constData(), it.value());
}

void FakeAuthServices::script(Endpoint endpoint, const QList<Outcome>& outcomes)
{
    // Replaces what is left of an earlier script for this endpoint; it does not add to it.
    m_scripts[endpoint] = outcomes;
}

// Takes one outcome per request. An endpoint never scripted, or whose script has run out, gives
// Ok, so a script of Pending, Pending makes the third poll go by the normal rules.
FakeAuthServices::Outcome FakeAuthServices::next(Endpoint endpoint)
{
    auto& queue = m_scripts[endpoint];
    return queue.isEmpty() ? Outcome::Ok : queue.takeFirst();
}

// Makes a value no other call returns, since the serial is shared by all kinds and goes up each
// time. On a fresh object a device sign-in gets device-code 1, msa-access 2, msa-refresh 3,
// xbl-user 4, xsts 5 and mc-access 6. Each value is also kept in m_secrets, so a credential built
// any other way would be missing from that list.
QString FakeAuthServices::issue(const QString& kind)
{
    const int serial = ++m_serial;
    const QString value = QStringLiteral("%1-%2-S3CR3T%3").arg(kind).arg(serial).arg(quint32(qHash(kind) ^ serial), 8, 16, QChar('0'));
    m_secrets.append(value);
    return value;
}

QString FakeAuthServices::issueRefreshToken()
{
    m_refreshToken = issue("msa-refresh");
    // Tokens issued earlier and not yet used stay valid beside the new one; m_refreshToken is just
    // the newest.
    m_validRefresh.append(m_refreshToken);
    return m_refreshToken;
}

// Returns copies in order of arrival, including requests that were answered with an error.
// Requests to a path answer() does not know are not in the log.
QList<Request> FakeAuthServices::requestsTo(Endpoint endpoint) const
{
    QList<Request> out;
    for (const auto& [e, request] : m_log)
        if (e == endpoint)
            out.append(request);
    return out;
}

QUrlQuery FakeAuthServices::formFields(const Request& request)
{
    QUrlQuery query;
    // Splits before decoding, so an encoded "%26" inside a value does not end the pair.
    for (const QByteArray& pair : request.body.split('&')) {
        // The first '=' divides key from value: "a=b=c" gives "b=c" for "a". A piece without '='
        // is skipped.
        const qsizetype eq = pair.indexOf('=');
        if (eq < 0)
            continue;
        query.addQueryItem(QUrl::fromPercentEncoding(pair.left(eq)), QUrl::fromPercentEncoding(pair.mid(eq + 1)));
    }
    return query;
}

QJsonObject FakeAuthServices::jsonBody(const Request& request)
{
    // A body that is not a JSON object gives an empty object, so the checks in answer() see empty
    // strings and refuse the request instead of failing here.
    return QJsonDocument::fromJson(request.body).object();
}

Response FakeAuthServices::json(int status, const QJsonObject& body)
{
    Response r = Response::withStatus(status, QJsonDocument(body).toJson(QJsonDocument::Compact));
    r.header("Content-Type", "application/json");
    return r;
}

// Does what the user's browser would do after consent: remembers the challenge and redirect
// address for token() to check, and returns the address the browser would be sent to. A second
// call replaces the code, so the first one is no longer accepted. A non-empty stateOverride sends
// back a state other than the one the client asked with.
QUrl FakeAuthServices::approve(const QUrl& authorizeUrl, const QString& stateOverride)
{
    const QUrlQuery query(authorizeUrl);
    m_authChallenge = query.queryItemValue("code_challenge", QUrl::FullyDecoded);
    m_authRedirect = query.queryItemValue("redirect_uri", QUrl::FullyDecoded);
    m_authCode = issue("auth-code");
    QUrl redirect(m_authRedirect);
    QUrlQuery reply;
    reply.addQueryItem("code", m_authCode);
    reply.addQueryItem("state", stateOverride.isEmpty() ? query.queryItemValue("state", QUrl::FullyDecoded) : stateOverride);
    redirect.setQuery(reply);
    return redirect;
}

Response FakeAuthServices::answer(const Request& request)
{
    // Longer profile paths share the beginning "/mc/minecraft/profile", so that one is compared
    // whole and the others have tests of their own. A known path with a method not listed, such as
    // GET on the skins path, ends in the 404 below.
    const QByteArray path = pathOf(request);
    Endpoint endpoint;
    if (path == "/identity/consumers/oauth2/v2.0/devicecode")
        endpoint = Endpoint::DeviceCode;
    else if (path == "/identity/consumers/oauth2/v2.0/token")
        endpoint = Endpoint::Token;
    else if (path == "/xbox/user/authenticate")
        endpoint = Endpoint::XboxUser;
    else if (path == "/xsts/xsts/authorize")
        endpoint = Endpoint::Xsts;
    else if (path == "/mc/launcher/login")
        endpoint = Endpoint::Login;
    else if (path == "/mc/entitlements/license")
        endpoint = Endpoint::Entitlements;
    else if (path == "/mc/minecraft/profile")
        endpoint = request.method == "POST" ? Endpoint::CreateProfile : Endpoint::Profile;
    else if (path.startsWith("/mc/minecraft/profile/name/") && path.endsWith("/available"))
        endpoint = Endpoint::NameAvailable;
    else if (path == "/mc/minecraft/profile/skins" && request.method == "POST")
        endpoint = Endpoint::SkinUpload;
    else if (path == "/mc/minecraft/profile/skins/active" && request.method == "DELETE")
        endpoint = Endpoint::SkinReset;
    else if (path == "/mc/minecraft/profile/capes/active" && (request.method == "PUT" || request.method == "DELETE"))
        endpoint = Endpoint::CapeChange;
    else if (path.startsWith("/mc/minecraft/profile/lookup/name/"))
        endpoint = Endpoint::NameLookup;
    else if (path.startsWith("/session/session/minecraft/profile/"))
        endpoint = Endpoint::SessionProfile;
    else if (path.startsWith("/textures/"))
        endpoint = Endpoint::Textures;
    else
        return Response::withStatus(404);

    // Comes after the routing, so an unknown path neither counts nor uses up a scripted outcome.
    m_counts[endpoint] += 1;
    m_log.append({ endpoint, request });
    Outcome outcome = next(endpoint);
    // Oversized becomes Ok, so the request still passes the usual checks and changes state as
    // usual; the handler pads whatever reply comes out, a 401 too.
    if (outcome == Outcome::Oversized) {
        m_padAnswer = true;
        outcome = Outcome::Ok;
    }
    // These outcomes answer for any endpoint before the request is checked and before a token is
    // issued, so a client can repeat the same step afterwards. Outcomes that belong to one
    // endpoint, such as XErr or Pending, go through the default to the second switch and have no
    // effect elsewhere.
    switch (outcome) {
        case Outcome::ServerError:
            return json(503, { { "error", "temporarily_unavailable" } });
        case Outcome::Unauthorized:
            return Response::withStatus(401);
        case Outcome::NotFound:
            return Response::withStatus(404);
        case Outcome::Stall: {
            Response r;
            r.stall = true;
            return r;
        }
        case Outcome::StallAfterStatus: {
            Response r = Response::streamed(64);
            r.headers = { { "Content-Type", "application/json" } };
            // The generator never has a byte to give, so the 64 bytes of body asked for above do
            // not come.
            r.generator = [](qint64, qint64) { return QByteArray(); };
            return r;
        }
        case Outcome::CutReply: {
            // The body is 47 bytes long, well past the cut at 5. Its token does not come from
            // issue(), so no later step would accept it.
            Response r = json(200, { { "access_token", "cut-short" }, { "expires_in", 86400 } });
            r.cutAfter = 5;
            return r;
        }
        case Outcome::RateLimited:
            return json(429, { { "error", "TooManyRequestsException" }, { "errorMessage", "Too many requests" } });
        case Outcome::RateLimitedSeconds:
        case Outcome::RateLimitedMinutes: {
            Response r = json(429, { { "error", "TooManyRequestsException" }, { "errorMessage", "Too many requests" } });
            // Retry-After counts in seconds: 7, or 600 for ten minutes. Plain RateLimited above
            // sends no such header, so the client has to choose its own wait.
            r.header("Retry-After", outcome == Outcome::RateLimitedSeconds ? "7" : "600");
            return r;
        }
        case Outcome::Rejected:
            return json(400, { { "path", QString::fromLatin1(path) }, { "errorType", "CONSTRAINT_VIOLATION" },
                               { "errorMessage", "The image is not a valid skin" } });
        case Outcome::InvalidAppRegistration:
            return json(403, { { "path", QString::fromLatin1(path) },
                               { "errorMessage", "Invalid app registration, see https://aka.ms/AppRegInfo for more information" } });
        default:
            break;
    }

    const QByteArray auth = request.header("Authorization");
    switch (endpoint) {
        case Endpoint::DeviceCode: {
            const QUrlQuery form = formFields(request);
            if (form.queryItemValue("client_id") != clientId)
                return json(400, { { "error", "unauthorized_client" } });
            // Replaces the previous device code; polling with the older one then gets
            // bad_verification_code.
            m_deviceCode = issue("device-code");
            return json(200, { { "device_code", m_deviceCode },
                               { "user_code", userCode },
                               { "verification_uri", "https://elsewhere.invalid/link" },
                               { "expires_in", deviceExpiresIn },
                               { "interval", deviceInterval },
                               { "message", "Go there" } });
        }
        case Endpoint::Token:
            return token(request, outcome);
        case Endpoint::XboxUser: {
            const QJsonObject body = jsonBody(request);
            const QString ticket = body["Properties"].toObject()["RpsTicket"].toString();
            // Without the isEmpty() test a bare "d=" would match before any access token was
            // issued. A ticket made from an older access token is refused, because the newest one
            // alone is kept.
            if (m_msaAccess.isEmpty() || ticket != "d=" + m_msaAccess || body["RelyingParty"] != "http://auth.xboxlive.com")
                return Response::withStatus(401);
            m_userToken = issue("xbl-user");
            // Read after issue(), so the number is that of the user token: xbl-user-4 goes with
            // "uhs4". The XSTS reply repeats it and the login step expects it.
            m_uhs = QStringLiteral("uhs%1").arg(m_serial);
            return json(200, { { "IssueInstant", "2020-12-07T19:52:08.4463796Z" },
                               { "NotAfter", "2099-12-21T19:52:08.4463796Z" },
                               { "Token", m_userToken },
                               { "DisplayClaims", QJsonObject{ { "xui", QJsonArray{ QJsonObject{ { "uhs", m_uhs } } } } } } });
        }
        case Endpoint::Xsts: {
            // A scripted XErr is answered before the body is looked at and leaves m_xsts as it
            // was. The code sent is the one last given to setXErr().
            if (outcome == Outcome::XErr)
                return json(401, { { "Identity", "0" }, { "XErr", m_xerr }, { "Message", "" }, { "Redirect", "https://start.ui.xboxlive.com/" } });
            const QJsonObject body = jsonBody(request);
            const QJsonArray tokens = body["Properties"].toObject()["UserTokens"].toArray();
            if (m_userToken.isEmpty() || tokens.size() != 1 || tokens[0].toString() != m_userToken ||
                body["RelyingParty"] != "rp://api.minecraftservices.com/")
                return Response::withStatus(401);
            m_xsts = issue("xsts");
            return json(200, { { "IssueInstant", "2020-12-07T19:52:08.4463796Z" },
                               { "NotAfter", "2099-12-21T19:52:08.4463796Z" },
                               { "Token", m_xsts },
                               { "DisplayClaims", QJsonObject{ { "xui", QJsonArray{ QJsonObject{ { "uhs", m_uhs } } } } } } });
        }
        case Endpoint::Login: {
            const QString xtoken = jsonBody(request)["xtoken"].toString();
            // Both halves must fit: after the values numbered above, the client has to send
            // "XBL3.0 x=uhs4;" followed by the whole xsts-5 token. A new user token changes m_uhs,
            // so the XSTS step has to be repeated with it.
            if (m_xsts.isEmpty() || xtoken != QStringLiteral("XBL3.0 x=%1;%2").arg(m_uhs, m_xsts))
                return Response::withStatus(401);
            m_gameToken = issue("mc-access");
            return json(200, { { "username", "some-uuid" }, { "access_token", m_gameToken }, { "token_type", "Bearer" }, { "expires_in", 86400 } });
        }
        case Endpoint::Entitlements: {
            if (m_gameToken.isEmpty() || auth != "Bearer " + m_gameToken.toUtf8())
                return Response::withStatus(401);
            // An account without the game still gets a 200, with an empty item list; ownership
            // shows in the items and not in the status.
            QJsonArray items;
            if (ownsMinecraft)
                items = { QJsonObject{ { "name", "product_minecraft" }, { "signature", "x" } },
                          QJsonObject{ { "name", "game_minecraft" }, { "signature", "y" } } };
            return json(200, { { "items", items }, { "signature", "z" }, { "keyId", "1" } });
        }
        case Endpoint::Profile: {
            if (m_gameToken.isEmpty() || auth != "Bearer " + m_gameToken.toUtf8())
                return Response::withStatus(401);
            // Checked after the token, so this 404 means a valid sign-in without a profile, while
            // a bad token gives 401. A successful CreateProfile ends this state.
            if (!hasProfile)
                return json(404, { { "path", "/minecraft/profile" }, { "errorType", "NOT_FOUND" }, { "error", "NOT_FOUND" } });
            return json(200, { { "id", profileId },
                               { "name", profileName },
                               { "skins", QJsonArray{ QJsonObject{ { "id", "skin-1" }, { "state", "ACTIVE" },
                                                                   { "url", texturesUrl() + "/skin.png" }, { "variant", "CLASSIC" } } } },
                               { "capes", QJsonArray{ QJsonObject{ { "id", "cape-1" },
                                                                   { "state", activeCapeId == "cape-1" ? "ACTIVE" : "INACTIVE" },
                                                                   { "url", texturesUrl() + "/cape.png" }, { "alias", "Migrator" } } } } });
        }
        case Endpoint::NameAvailable: {
            if (m_gameToken.isEmpty() || auth != "Bearer " + m_gameToken.toUtf8())
                return Response::withStatus(401);
            // 27 is the length of "/mc/minecraft/profile/name/" and 10 that of "/available". For
            // the name Steve the path has 42 characters, and 42 - 27 - 10 leaves the 5 of the
            // name.
            const QString name = QUrl::fromPercentEncoding(path.mid(27, path.size() - 27 - 10));
            // A raw reply wins over nameStatus and is sent byte for byte, so it need not be valid
            // JSON.
            if (nameRawReply.contains(name)) {
                Response raw = Response::ok(nameRawReply.value(name), "application/json");
                return raw;
            }
            return json(200, { { "status", nameStatus.value(name, QStringLiteral("AVAILABLE")) } });
        }
        case Endpoint::CreateProfile: {
            if (m_gameToken.isEmpty() || auth != "Bearer " + m_gameToken.toUtf8())
                return Response::withStatus(401);
            const QString name = jsonBody(request)["profileName"].toString();
            // The result depends on `creation` alone; nameStatus is not consulted, so a name
            // reported as available can still be refused here as a duplicate.
            switch (creation) {
                case Creation::Duplicate:
                    return json(403, { { "path", "/minecraft/profile" },
                                       { "errorType", "FORBIDDEN" },
                                       { "error", "FORBIDDEN" },
                                       { "details", QJsonObject{ { "status", "DUPLICATE" } } },
                                       { "errorMessage", "Profile name is already taken" } });
                case Creation::NotAllowed:
                    return json(400, { { "path", "/minecraft/profile" },
                                       { "errorType", "CONSTRAINT_VIOLATION" },
                                       { "details", QJsonObject{ { "status", "NOT_ALLOWED" } } } });
                case Creation::ServerError:
                    return Response::withStatus(500, "Internal <b>Server</b> Error");
                case Creation::Created:
                    break;
            }
            // Kept so that later Profile requests return 200 with the new name.
            hasProfile = true;
            profileName = name;
            return json(200, { { "id", profileId }, { "name", name }, { "skins", QJsonArray{} }, { "capes", QJsonArray{} } });
        }
        case Endpoint::SkinUpload:
        case Endpoint::SkinReset:
        case Endpoint::CapeChange: {
            if (m_gameToken.isEmpty() || auth != "Bearer " + m_gameToken.toUtf8())
                return Response::withStatus(401);
            // An uploaded skin is not stored in skinPng; lastSkinParts() reads it back from the
            // log. The cape id is stored unchecked, and an id other than "cape-1" makes the
            // profile show its cape as inactive.
            if (endpoint == Endpoint::CapeChange)
                activeCapeId = request.method == "PUT" ? jsonBody(request)["capeId"].toString() : QString();
            return json(200, { { "id", profileId }, { "name", profileName } });
        }
        case Endpoint::NameLookup: {
            // 34 is the length of "/mc/minecraft/profile/lookup/name/". The lookup in players is
            // by exact spelling, upper and lower case included.
            const QString name = QUrl::fromPercentEncoding(path.mid(34));
            if (!players.contains(name))
                return json(404, { { "path", QString::fromLatin1(path) }, { "errorMessage", "Couldn't find any profile with name " + name } });
            return json(200, { { "id", players[name].id }, { "name", name } });
        }
        case Endpoint::SessionProfile: {
            // 35 is the length of "/session/session/minecraft/profile/". Since players is keyed by
            // name, finding an id means going through all of them; an id nobody has gets an empty
            // 204, not a 404.
            const QString id = QString::fromLatin1(path.mid(35));
            for (auto it = players.cbegin(); it != players.cend(); ++it) {
                if (it->id != id)
                    continue;
                QJsonObject textures;
                QJsonObject skin{ { "url", texturesUrl() + "/player/" + id + "/skin.png" } };
                // A player with the classic model gets no metadata at all, and one without a cape
                // no CAPE entry, so a client must cope with both being absent.
                if (it->slim)
                    skin["metadata"] = QJsonObject{ { "model", "slim" } };
                textures["SKIN"] = skin;
                if (!it->capePng.isEmpty())
                    textures["CAPE"] = QJsonObject{ { "url", texturesUrl() + "/player/" + id + "/cape.png" } };
                const QJsonObject payload{ { "timestamp", 1700000000000LL }, { "profileId", id }, { "profileName", it.key() },
                                           { "textures", textures } };
                // The textures travel as JSON inside JSON: the payload is written out, turned into
                // base64 and sent as a string property, so a client has to decode it and parse a
                // second time.
                const QByteArray value = QJsonDocument(payload).toJson(QJsonDocument::Compact).toBase64();
                return json(200, { { "id", id },
                                   { "name", it.key() },
                                   { "properties", QJsonArray{ QJsonObject{ { "name", "textures" }, { "value", QString::fromLatin1(value) } } } } });
            }
            return Response::withStatus(204);
        }
        case Endpoint::Textures:
            // Must come before the general tests below: a player's path also ends in "skin.png"
            // and would otherwise get the account's own skin. An unknown id, or a cape the player
            // does not have, gives 404.
            if (path.startsWith("/textures/player/")) {
                for (const Player& player : std::as_const(players)) {
                    if (path == "/textures/player/" + player.id.toLatin1() + "/skin.png")
                        return Response::ok(player.skinPng, "image/png");
                    if (path == "/textures/player/" + player.id.toLatin1() + "/cape.png" && !player.capePng.isEmpty())
                        return Response::ok(player.capePng, "image/png");
                }
                return Response::withStatus(404);
            }
            if (path.endsWith("skin.png") || path.endsWith("skin"))
                return Response::ok(skinPng, "image/png");
            if (path.endsWith("/cape.png"))
                return Response::ok(capePng, "image/png");
            return Response::withStatus(404);
    }
    return Response::withStatus(404);
}

// Scripted refusals come first and do not look at the form, so Pending leaves the device code
// valid for the next poll. Otherwise the client id and then the grant are checked, and any grant
// that passes ends in the same new pair of tokens.
Response FakeAuthServices::token(const Request& request, Outcome outcome)
{
    const QUrlQuery form = formFields(request);
    auto error = [](const QString& code, QJsonArray codes = {}) {
        QJsonObject body{ { "error", code }, { "error_description", "AADSTS: something went wrong. Trace ID: 0" } };
        if (!codes.isEmpty())
            body["error_codes"] = codes;
        return json(400, body);
    };
    switch (outcome) {
        case Outcome::Pending:
            return error("authorization_pending");
        case Outcome::SlowDown:
            return error("slow_down");
        case Outcome::CodeExpired:
            return error("expired_token");
        case Outcome::Declined:
            return error("authorization_declined");
        case Outcome::InvalidGrant:
            // InvalidGrant and AccountGone send the same error word; a client can tell them apart
            // by error_codes alone.
            return error("invalid_grant", { 70000 });
        case Outcome::AccountGone:
            return error("invalid_grant", { 50034 });
        default:
            break;
    }
    if (form.queryItemValue("client_id") != clientId)
        return error("unauthorized_client");
    const QString grant = form.queryItemValue("grant_type", QUrl::FullyDecoded);
    if (grant == "urn:ietf:params:oauth:grant-type:device_code") {
        if (m_deviceCode.isEmpty() || form.queryItemValue("device_code") != m_deviceCode)
            return error("bad_verification_code");
    } else if (grant == "authorization_code") {
        // Repeats the PKCE calculation: SHA-256 of the verifier in URL-safe base64 without '='
        // padding, 43 characters for the 32 bytes. With padding or the ordinary alphabet it would
        // not equal the challenge that approve() stored.
        const QByteArray verifier = form.queryItemValue("code_verifier", QUrl::FullyDecoded).toLatin1();
        const QString challenge = QString::fromLatin1(QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
                                                          .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
        if (m_authCode.isEmpty() || form.queryItemValue("code", QUrl::FullyDecoded) != m_authCode || challenge != m_authChallenge ||
            form.queryItemValue("redirect_uri", QUrl::FullyDecoded) != m_authRedirect)
            return error("invalid_grant");
        // The code works once. It is cleared after the checks, so a failed exchange does not use
        // it up.
        m_authCode.clear();
    } else if (grant == "refresh_token") {
        const QString used = form.queryItemValue("refresh_token", QUrl::FullyDecoded);
        // Recorded before the check, so the list also holds tokens that are then refused.
        m_refreshUsed.append(used);
        // Refresh tokens rotate: each is accepted once.
        if (!m_validRefresh.removeOne(used))
            return error("invalid_grant", { 70000 });
    } else {
        return error("unsupported_grant_type");
    }
    m_msaAccess = issue("msa-access");
    // Has to run before the reply is built, since it sets the m_refreshToken sent below.
    issueRefreshToken();
    return json(200, { { "token_type", "Bearer" },
                       { "scope", "XboxLive.signin XboxLive.offline_access" },
                       { "expires_in", 3600 },
                       { "access_token", m_msaAccess },
                       { "refresh_token", m_refreshToken } });
}

// Takes the newest logged upload apart as multipart/form-data. Without an upload or a boundary the
// list is empty; a body that breaks off gives the parts completed before that point.
QList<FakeAuthServices::SkinPart> FakeAuthServices::lastSkinParts() const
{
    const auto uploads = requestsTo(Endpoint::SkinUpload);
    if (uploads.isEmpty())
        return {};
    const Request& request = uploads.last();
    const QByteArray type = request.header("Content-Type");
    const qsizetype at = type.indexOf("boundary=");
    if (at < 0)
        return {};
    // 9 is the length of "boundary=". The rest of the header is taken as the boundary, and quotes
    // around it are removed because the delimiters in the body do not carry them.
    QByteArray boundary = type.mid(at + 9);
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    QList<SkinPart> parts;
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = request.body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        // A delimiter followed by "--" closes the body, so no part comes after it.
        if (request.body.mid(pos, 2) == "--")
            break;
        const qsizetype headerEnd = request.body.indexOf("\r\n\r\n", pos);
        const qsizetype next = request.body.indexOf(delimiter, headerEnd);
        if (headerEnd < 0 || next < 0)
            break;
        const QByteArray headers = request.body.mid(pos, headerEnd - pos);
        SkinPart part;
        // Skips the 4 bytes of the blank line and leaves out the CRLF that belongs to the next
        // delimiter. With headerEnd 100 and next 206, the data is the 100 bytes from 104 to 203;
        // keeping the last two would make it differ from the file sent.
        part.data = request.body.mid(headerEnd + 4, next - headerEnd - 4 - 2);
        for (const QByteArray& line : headers.split('\n')) {
            const QByteArray trimmed = line.trimmed();
            if (trimmed.toLower().startsWith("content-type:"))
                part.contentType = trimmed.mid(13).trimmed();
            if (trimmed.toLower().startsWith("content-disposition:")) {
                auto value = [&](const QByteArray& key) {
                    const qsizetype k = trimmed.indexOf(key + "=\"");
                    if (k < 0)
                        return QByteArray();
                    const qsizetype start = k + key.size() + 2;
                    return trimmed.mid(start, trimmed.indexOf('"', start) - start);
                };
                // The "; " in front keeps the search from stopping at the end of filename=", which
                // also contains name=". A parameter that is absent gives an empty value.
                part.name = value("; name");
                part.fileName = value("filename");
            }
        }
        parts.append(part);
        // Stays on the delimiter just found, which the top of the loop steps over before it looks
        // for the closing "--".
        pos = next;
    }
    return parts;
}
