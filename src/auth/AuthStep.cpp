#include "auth/AuthStep.h"

#include "auth/AuthFlow.h"
#include "auth/AuthLogging.h"
#include "auth/AuthRequest.h"
#include "net/BodyLimit.h"
#include "net/Environment.h"

#include <QJsonDocument>

#include <algorithm>

AuthStep::AuthStep(AccountData* data, const AuthTiming* timing, QObject* parent)
    : QObject(parent), m_data(data), m_timing(timing)
{}

AuthStep::~AuthStep()
{
    abortRequest();
}

AuthRequest* AuthStep::newRequest()
{
    abortRequest();
    m_request = new AuthRequest(m_timing ? m_timing->requestTimeoutMs : 0, this);
    return m_request;
}

void AuthStep::abortRequest()
{
    if (!m_request)
        return;
    disconnect(m_request, nullptr, this, nullptr);
    m_request->abort();
    m_request->deleteLater();
    m_request = nullptr;
}

void AuthStep::abort()
{
    abortRequest();
}

void AuthStep::succeed()
{
    if (m_done)
        return;
    m_done = true;
    emit finished(Succeeded, QString());
}

void AuthStep::fail(Result result, const QString& reason)
{
    if (m_done)
        return;
    m_done = true;
    emit finished(result, reason);
}

void AuthStep::failRequest(const AuthRequest& request, const QString& service)
{
    qCWarning(authLogC).noquote() << describe() << "failed: HTTP status" << request.status() << "network error"
                                  << int(request.error());
    if (request.wasTooLarge()) {
        const qint64 bound = Net::Environment::get()->inMemoryBodyLimit(Net::BodyKind::Page);
        fail(Errored, Net::bodyTooLarge({ Net::BodyKind::Page, tr("The answer from %1").arg(service) }, bound));
        return;
    }
    if (request.isNetworkFailure()) {
        m_data->errorCode = request.error();
        if (request.status() >= 500)
            fail(Offline, tr("%1 is not available right now (HTTP %2). Try again later.").arg(service).arg(request.status()));
        else
            fail(Offline, tr("Could not reach %1. Check your internet connection and try again.").arg(service));
        return;
    }
    if (request.status() == 429) {
        // The tokens are fine; the service only wants fewer requests for a while.
        m_data->errorCode = request.error();
        fail(Offline, rateLimitText(service, request.retryAfter()));
        return;
    }
    if (request.status() == 403 && request.body().contains("Invalid app registration")) {
        fail(Errored, tr("%1 does not allow this launcher's client id (Invalid app registration).").arg(service));
        return;
    }
    if (request.status() == 401) {
        // The service did not take the account's tokens: a new sign-in makes new ones.
        fail(Errored, tr("%1 refused the sign-in (HTTP 401): it did not accept this account's sign-in. Sign in again.")
                          .arg(service));
        return;
    }
    fail(Errored, tr("%1 refused the sign-in (HTTP %2).").arg(service).arg(request.status()));
}

QString AuthStep::rateLimitText(const QString& service, std::optional<qint64> waitSeconds)
{
    // The service's own figure when it gave one.
    if (!waitSeconds || *waitSeconds <= 0)
        return tr("%1 is limiting requests right now. Try again in a minute.").arg(service);
    if (*waitSeconds < 120)
        return tr("%1 is limiting requests right now. Try again in %n second(s).", "", int(*waitSeconds)).arg(service);
    const qint64 minutes = (*waitSeconds + 59) / 60;
    return tr("%1 is limiting requests right now. Try again in %n minute(s).", "", int(std::min<qint64>(minutes, 1000000)))
        .arg(service);
}

QJsonObject AuthStep::jsonObject(const QByteArray& body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    return doc.isObject() ? doc.object() : QJsonObject();
}

QString AuthStep::unreadableReply(const QString& service)
{
    return tr("%1 sent a reply the launcher could not read.").arg(service);
}
