#include "net/Request.h"

#include "net/Redaction.h"

namespace Net {

// Redirects are followed here, not by Qt (see the shared request in
// Request.cpp): counted, checked for a scheme downgrade, and sent on without
// credentials when they change host.

namespace {

bool isRedirectStatus(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

Request::RedirectResult Request::handleRedirect()
{
    if (state != State::Running || !reply)
        return RedirectResult::None;
    const int status = replyStatusCode();
    const QByteArray raw = reply->rawHeader("Location");
    if (raw.isEmpty() || !isRedirectStatus(status))
        return RedirectResult::None;

    const QUrl location(QString::fromUtf8(raw));
    const QUrl target = m_url.resolved(location);
    const QString scheme = target.scheme().toLower();
    if (!location.isValid() || !target.isValid() || (scheme != "http" && scheme != "https") ||
        target.host().isEmpty()) {
        qCWarning(m_logCategory) << uidText() << "Failed to parse redirect URL:" << redactText(QString::fromUtf8(raw));
        sink->abort();
        emitFailed(tr("Failed to parse redirect URL: %1").arg(redactText(QString::fromUtf8(raw))));
        return RedirectResult::Failed;
    }
    qCDebug(m_logCategory) << uidText() << "Location header:" << redactUrl(target);
    if (m_url.scheme().toLower() == "https" && scheme == "http") {
        qCWarning(m_logCategory) << uidText() << "Refusing redirect from https to http:" << redactUrl(target);
        sink->abort();
        emitFailed(tr("Refused to follow a redirect from a secure address to an insecure one: %1")
                       .arg(redactUrl(target)));
        return RedirectResult::Failed;
    }

    m_url = target;
    m_loggedUrl.clear();
    qCDebug(m_logCategory) << uidText() << "Following redirect to" << loggedUrl();
    ++redirectCount;
    if (redirectCount > 10) {
        qCWarning(m_logCategory) << uidText() << "Too many redirects for" << loggedUrl();
        sink->abort();
        emitFailed(tr("Too many redirects"));
        return RedirectResult::Failed;
    }
    if (status == 303 && m_method != Method::HEAD) {
        m_method = Method::GET;
        body = std::monostate{};
    }
    executeTask();
    return RedirectResult::Followed;
}

}  // namespace Net
