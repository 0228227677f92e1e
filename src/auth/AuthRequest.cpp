#include "auth/AuthRequest.h"

#include "net/BodyLimit.h"
#include "net/Environment.h"
#include "net/HttpDate.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>

namespace {
constexpr qint64 kMaxReplyBytes = 8 * 1024 * 1024;
}

AuthRequest::AuthRequest(int timeoutMs, QObject* parent) : QObject(parent), m_timeoutMs(timeoutMs) {}

AuthRequest::~AuthRequest()
{
    abort();
}

void AuthRequest::get(const QUrl& url, const Headers& headers)
{
    send("GET", url, {}, headers);
}

void AuthRequest::post(const QUrl& url, const QByteArray& body, const Headers& headers)
{
    send("POST", url, body, headers);
}

void AuthRequest::send(const QByteArray& verb, const QUrl& url, const QByteArray& body, const Headers& headers)
{
    abort();
    m_status = 0;
    m_error = QNetworkReply::NoError;
    m_body.clear();
    m_retryAfter.reset();
    m_tooLarge = false;

    auto* env = Net::Environment::get();
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, env->userAgent());
    // Sign-in replies are never cached and redirects would carry the tokens elsewhere.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(m_timeoutMs > 0 ? m_timeoutMs : env->requestTimeoutSeconds() * 1000);
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);

    QNetworkAccessManager* network = env->network();
    if (verb == "GET")
        m_reply = network->get(request);
    else
        m_reply = network->sendCustomRequest(request, verb, body);
    // Qt keeps the whole body until the end: one past the bound stops there.
    Net::boundReply(m_reply, { Net::BodyKind::Page, {} });
    connect(m_reply, &QNetworkReply::finished, this, &AuthRequest::onFinished);
}

void AuthRequest::abort()
{
    if (!m_reply)
        return;
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    disconnect(reply, nullptr, this, nullptr);
    reply->abort();
    reply->deleteLater();
}

void AuthRequest::onFinished()
{
    QNetworkReply* reply = m_reply;
    if (!reply)
        return;
    m_reply = nullptr;
    m_status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    m_error = reply->error();
    // An answer too large to be one is the service's fault, not the network's.
    m_tooLarge = !Net::replyTooLarge(reply).isEmpty();
    if (m_tooLarge)
        m_error = QNetworkReply::UnknownContentError;
    if (m_status == 429 || m_status == 503)
        m_retryAfter = Net::retryAfterSeconds(*reply);
    // A transfer that timed out or broke off is closed: there is nothing to read.
    if (reply->isReadable())
        m_body = reply->read(kMaxReplyBytes);
    reply->deleteLater();
    emit finished();
}

bool AuthRequest::isNetworkFailure() const
{
    // Errors below 200 are those of the connection and the proxy (refused,
    // closed early, timed out): the reply broke off whatever status line came first.
    const bool transferBroke = m_error != QNetworkReply::NoError && int(m_error) < 200;
    return m_status == 0 || m_status >= 500 || transferBroke;
}

QByteArray AuthRequest::formBody(const QList<QPair<QString, QString>>& fields)
{
    QByteArray out;
    for (const auto& [name, value] : fields) {
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return out;
}

AuthRequest::Headers AuthRequest::jsonHeaders()
{
    return { { "Content-Type", "application/json" }, { "Accept", "application/json" } };
}
