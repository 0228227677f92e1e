#include "auth/steps/MSADeviceCodeStep.h"

#include "auth/AuthFlow.h"
#include "auth/AuthLogging.h"
#include "auth/AuthRequest.h"
#include "auth/AuthUrls.h"
#include "auth/steps/MSAToken.h"

#include <QTimer>

namespace {
const AuthRequest::Headers kFormHeaders = { { "Content-Type", "application/x-www-form-urlencoded" },
                                            { "Accept", "application/json" } };
}

MSADeviceCodeStep::MSADeviceCodeStep(AccountData* data, const AuthTiming* timing, QObject* parent)
    : AuthStep(data, timing, parent)
{
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &MSADeviceCodeStep::poll);
}

MSADeviceCodeStep::~MSADeviceCodeStep()
{
    abort();
}

QString MSADeviceCodeStep::describe() const
{
    return tr("Logging in with Microsoft account (device code).");
}

void MSADeviceCodeStep::perform()
{
    connect(newRequest(), &AuthRequest::finished, this, &MSADeviceCodeStep::onDeviceCode);
    m_request->post(AuthUrls::identity(QStringLiteral("devicecode")),
                    AuthRequest::formBody({ { "client_id", m_data->msaClientID }, { "scope", MSAToken::scope() } }),
                    kFormHeaders);
}

void MSADeviceCodeStep::onDeviceCode()
{
    const AuthRequest& request = *m_request;
    if (!request.isSuccess()) {
        failRequest(request, MSAToken::serviceName());
        return;
    }
    const QJsonObject reply = jsonObject(request.body());
    m_deviceCode = reply.value("device_code").toString();
    const QString userCode = reply.value("user_code").toString();
    m_expiresInSeconds = reply.value("expires_in").toInteger(900);
    m_intervalSeconds = qMax(1, reply.value("interval").toInt(5));
    if (m_deviceCode.isEmpty() || userCode.isEmpty()) {
        fail(Errored, unreadableReply(MSAToken::serviceName()));
        return;
    }
    // The configured device-login page, so a reply cannot send the user elsewhere.
    QString page = AuthUrls::deviceLoginPage().toString();
    if (page.isEmpty())
        page = reply.value("verification_uri").toString();
    qCDebug(authLogC) << "Device code issued; lifetime" << m_expiresInSeconds << "seconds, poll interval"
                      << m_intervalSeconds << "seconds";
    emit authorizeWithBrowserWithExtra(page, userCode, int(m_expiresInSeconds));
    scheduleNext();
}

void MSADeviceCodeStep::scheduleNext()
{
    if (m_aborted)
        return;
    if (m_waitedSeconds + m_intervalSeconds > m_expiresInSeconds) {
        fail(Errored, tr("The sign-in code expired before it was used. Start the sign-in again."));
        return;
    }
    m_waitedSeconds += m_intervalSeconds;
    m_timer->start(m_intervalSeconds * (m_timing ? m_timing->secondMs : 1000));
}

void MSADeviceCodeStep::poll()
{
    if (m_aborted)
        return;
    connect(newRequest(), &AuthRequest::finished, this, &MSADeviceCodeStep::onPollReply);
    m_request->post(AuthUrls::identity(QStringLiteral("token")),
                    AuthRequest::formBody({ { "client_id", m_data->msaClientID },
                                            { "grant_type", "urn:ietf:params:oauth:grant-type:device_code" },
                                            { "device_code", m_deviceCode } }),
                    kFormHeaders);
}

void MSADeviceCodeStep::onPollReply()
{
    AuthRequest* request = m_request;
    if (request->isSuccess()) {
        if (!MSAToken::apply(m_data, jsonObject(request->body()))) {
            fail(Errored, unreadableReply(MSAToken::serviceName()));
            return;
        }
        emit tokensChanged();
        succeed();
        return;
    }
    if (request->isNetworkFailure() || request->status() == 429) {
        failRequest(*request, MSAToken::serviceName());
        return;
    }
    const QString error = MSAToken::errorCode(*request);
    if (error == QLatin1String("authorization_pending")) {
        scheduleNext();
        return;
    }
    if (error == QLatin1String("slow_down")) {
        m_intervalSeconds += 5;
        scheduleNext();
        return;
    }
    qCWarning(authLogC).noquote() << describe() << "failed: HTTP status" << request->status() << "error" << error;
    if (error == QLatin1String("expired_token"))
        fail(Errored, tr("The sign-in code expired before it was used. Start the sign-in again."));
    else if (error == QLatin1String("authorization_declined") || error == QLatin1String("access_denied"))
        fail(Errored, tr("The Microsoft sign-in was cancelled or refused."));
    else if (error == QLatin1String("bad_verification_code"))
        fail(Errored, tr("Microsoft did not accept the sign-in code. Start the sign-in again."));
    else
        fail(Errored, tr("Microsoft refused the sign-in (HTTP %1).").arg(request->status()));
}

void MSADeviceCodeStep::abort()
{
    m_aborted = true;
    if (m_timer)
        m_timer->stop();
    abortRequest();
}
