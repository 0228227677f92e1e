#include "auth/steps/MSAStep.h"

#include "buildconfig/BuildConfig.h"
#include "auth/AuthEnvironment.h"
#include "auth/AuthLogging.h"
#include "auth/AuthRequest.h"
#include "auth/AuthUrls.h"
#include "auth/steps/MSAToken.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

namespace {

constexpr qsizetype kMaxLoopbackRequest = 16 * 1024;

QString randomUrlSafe(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(raw.data()),
                                         reinterpret_cast<quint32*>(raw.data()) + bytes / 4);
    return QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

}  // namespace

MSAStep::MSAStep(AccountData* data, const AuthTiming* timing, Action action, QObject* parent)
    : AuthStep(data, timing, parent), m_action(action)
{}

MSAStep::~MSAStep()
{
    abort();
}

QString MSAStep::describe() const
{
    return m_action == Action::Login ? tr("Logging in with Microsoft account.") : tr("Refreshing Microsoft account token.");
}

void MSAStep::perform()
{
    if (m_action == Action::Refresh) {
        refreshTokens();
        return;
    }
    m_verifier = randomUrlSafe(48);
    m_state = randomUrlSafe(24);
    AuthEnvironment::get()->querySchemeHandler(this, [this](bool registered) { startBrowserLogin(registered); });
}

void MSAStep::startBrowserLogin(bool schemeRegistered)
{
    if (schemeRegistered) {
        m_redirectUri = AuthEnvironment::schemeRedirectUrl();
        m_schemeConnection = connect(AuthEnvironment::get(), &AuthEnvironment::oauthReplyReceived, this,
                                     [this](const QVariantMap& reply) { handleReply(reply); });
    } else if (!startLoopbackServer()) {
        fail(Errored, tr("Could not start the local sign-in reply listener."));
        return;
    }

    const QByteArray challenge =
        QCryptographicHash::hash(m_verifier.toLatin1(), QCryptographicHash::Sha256)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    QUrl url = AuthUrls::identity(QStringLiteral("authorize"));
    url.setQuery(QString::fromLatin1(AuthRequest::formBody({ { "client_id", m_data->msaClientID },
                                                             { "response_type", "code" },
                                                             { "redirect_uri", m_redirectUri },
                                                             { "response_mode", "query" },
                                                             { "scope", MSAToken::scope() },
                                                             { "state", m_state },
                                                             { "code_challenge", QString::fromLatin1(challenge) },
                                                             { "code_challenge_method", "S256" },
                                                             { "prompt", "select_account" } })),
                 QUrl::StrictMode);

    m_waitingForReply = true;
    qCDebug(authLogC) << "Opening the browser for Microsoft sign-in; reply expected"
                      << (schemeRegistered ? "through the URL scheme" : "on the loopback listener");
    emit authorizeWithBrowser(url);
    if (!AuthEnvironment::get()->openBrowser(url))
        qCWarning(authLogC) << "Could not open the browser; the sign-in link can be opened by hand";
}

bool MSAStep::startLoopbackServer()
{
    m_server = new QTcpServer(this);
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        return false;
    m_redirectUri = QStringLiteral("http://127.0.0.1:%1/").arg(m_server->serverPort());
    connect(m_server, &QTcpServer::newConnection, this, &MSAStep::onLoopbackConnection);
    return true;
}

void MSAStep::onLoopbackConnection()
{
    while (m_server && m_server->hasPendingConnections()) {
        QTcpSocket* socket = m_server->nextPendingConnection();
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onLoopbackData(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void MSAStep::onLoopbackData(QTcpSocket* socket)
{
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    if (buffer.size() > kMaxLoopbackRequest) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        socket->setProperty("buffer", buffer);
        return;
    }
    const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
    QUrl url;
    if (requestLine.size() == 3 && requestLine[0] == "GET")
        url = QUrl(m_redirectUri).resolved(QUrl::fromEncoded(requestLine[1]));

    QVariantMap reply;
    bool taken = false;
    if (url.isValid() && url.hasQuery()) {
        qCDebug(authLogC).noquote() << "Sign-in reply received:" << AuthEnvironment::maskedReplyLink(url);
        reply = AuthEnvironment::replyFromLink(url);
        taken = acceptsReply(reply);
    }

    QByteArray response;
    if (taken && reply.value("error").toString().isEmpty() && !BuildConfig.loginCallbackUrl.isEmpty()) {
        const QByteArray page = BuildConfig.loginCallbackUrl.toUtf8();
        response = "HTTP/1.1 302 Found\r\nLocation: " + page + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    } else {
        QByteArray body;
        QByteArray status;
        if (!taken) {
            status = "400 Bad Request";
            body = "This is not the sign-in reply the launcher is waiting for.";
        } else if (reply.value("error").toString().isEmpty()) {
            status = "200 OK";
            body = "The launcher received the sign-in. You can close this page.";
        } else {
            status = "200 OK";
            body = "The sign-in was cancelled or refused. You can close this page.";
        }
        response = "HTTP/1.1 " + status + "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                   QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }
    // The browser is answered before the reply is acted on: acting on it can
    // end this step at once, and the socket must outlive it to deliver the
    // answer. It deletes itself once closed.
    disconnect(socket, nullptr, this, nullptr);
    socket->setParent(nullptr);
    socket->write(response);
    socket->disconnectFromHost();
    if (socket->state() == QAbstractSocket::UnconnectedState)
        socket->deleteLater();
    if (taken) {
        closeLoopbackServer();
        handleReply(reply);
    }
}

void MSAStep::closeLoopbackServer()
{
    if (m_server) {
        m_server->close();
        m_server->deleteLater();
        m_server = nullptr;
    }
}

bool MSAStep::acceptsReply(const QVariantMap& reply) const
{
    return m_waitingForReply && !m_state.isEmpty() && reply.value("state").toString() == m_state;
}

bool MSAStep::handleReply(const QVariantMap& reply)
{
    if (!m_waitingForReply)
        return false;
    if (!acceptsReply(reply)) {
        qCWarning(authLogC) << "Ignoring a sign-in reply with a wrong state";
        return false;
    }
    m_waitingForReply = false;
    disconnect(m_schemeConnection);
    const QString error = reply.value("error").toString();
    if (!error.isEmpty()) {
        qCWarning(authLogC).noquote() << "Microsoft sign-in was refused with error" << error;
        if (error == QLatin1String("access_denied"))
            fail(Errored, tr("The Microsoft sign-in was cancelled or refused."));
        else
            fail(Errored, tr("Microsoft refused the sign-in (%1).").arg(error.left(64)));
        return true;
    }
    const QString code = reply.value("code").toString();
    if (code.isEmpty()) {
        fail(Errored, unreadableReply(MSAToken::serviceName()));
        return true;
    }
    exchangeCode(code);
    return true;
}

void MSAStep::exchangeCode(const QString& code)
{
    connect(newRequest(), &AuthRequest::finished, this, &MSAStep::onTokenReply);
    m_request->post(AuthUrls::identity(QStringLiteral("token")),
                    AuthRequest::formBody({ { "client_id", m_data->msaClientID },
                                            { "grant_type", "authorization_code" },
                                            { "code", code },
                                            { "redirect_uri", m_redirectUri },
                                            { "code_verifier", m_verifier },
                                            { "scope", MSAToken::scope() } }),
                    { { "Content-Type", "application/x-www-form-urlencoded" }, { "Accept", "application/json" } });
}

void MSAStep::refreshTokens()
{
    if (m_data->msaToken.refresh_token.isEmpty()) {
        fail(Expired, tr("The Microsoft sign-in has no refresh token. Sign in again."));
        return;
    }
    if (m_data->refreshRefused) {
        fail(Expired, tr("The Microsoft sign-in has expired. Sign in again."));
        return;
    }
    connect(newRequest(), &AuthRequest::finished, this, &MSAStep::onTokenReply);
    m_request->post(AuthUrls::identity(QStringLiteral("token")),
                    AuthRequest::formBody({ { "client_id", m_data->msaClientID },
                                            { "grant_type", "refresh_token" },
                                            { "refresh_token", m_data->msaToken.refresh_token },
                                            { "scope", MSAToken::scope() } }),
                    { { "Content-Type", "application/x-www-form-urlencoded" }, { "Accept", "application/json" } });
}

void MSAStep::onTokenReply()
{
    const AuthRequest& request = *m_request;
    if (request.isSuccess()) {
        if (!MSAToken::apply(m_data, jsonObject(request.body()))) {
            fail(Errored, unreadableReply(MSAToken::serviceName()));
            return;
        }
        emit tokensChanged();
        succeed();
        return;
    }
    if (request.isNetworkFailure() || request.status() == 429) {
        failRequest(request, MSAToken::serviceName());
        return;
    }
    const QString error = MSAToken::errorCode(request);
    qCWarning(authLogC).noquote() << describe() << "failed: HTTP status" << request.status() << "error" << error;
    if (MSAToken::saysAccountIsGone(request)) {
        fail(Gone, tr("Microsoft says this account no longer exists."));
    } else if (error == QLatin1String("invalid_grant")) {
        if (m_action == Action::Refresh) {
            m_data->refreshRefused = true;
            fail(Expired, tr("The Microsoft sign-in has expired. Sign in again."));
        } else {
            fail(Errored, tr("Microsoft refused the sign-in code. Try signing in again."));
        }
    } else if (error == QLatin1String("invalid_client") || error == QLatin1String("unauthorized_client")) {
        fail(Errored, tr("Microsoft does not accept this launcher's client id (%1).").arg(error));
    } else {
        fail(Errored, tr("Microsoft refused the sign-in (HTTP %1).").arg(request.status()));
    }
}

void MSAStep::abort()
{
    m_waitingForReply = false;
    disconnect(m_schemeConnection);
    closeLoopbackServer();
    abortRequest();
}
