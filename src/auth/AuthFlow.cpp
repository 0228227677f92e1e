#include "auth/AuthFlow.h"

#include "auth/AuthEnvironment.h"
#include "auth/AuthLogging.h"
#include "auth/AuthStep.h"
#include "auth/steps/EntitlementsStep.h"
#include "auth/steps/GetSkinStep.h"
#include "auth/steps/LauncherLoginStep.h"
#include "auth/steps/MSADeviceCodeStep.h"
#include "auth/steps/MSAStep.h"
#include "auth/steps/MinecraftProfileStep.h"
#include "auth/steps/OfflineStep.h"
#include "auth/steps/XboxAuthorizationStep.h"
#include "auth/steps/XboxUserStep.h"

AuthFlow::AuthFlow(AccountData* data, Action action, QObject* parent) : Task(), m_data(data), m_action(action)
{
    setParent(parent);
    setAbortable(true);
}

AuthFlow::~AuthFlow()
{
    if (m_current)
        m_current->abort();
}

void AuthFlow::executeTask()
{
    m_taskState = AccountState::Working;
    qDeleteAll(m_steps);
    m_steps.clear();
    if (m_data->type == AccountType::Offline) {
        m_steps.append(new OfflineStep(m_data, &m_timing, this));
        nextStep();
        return;
    }

    const QString clientId = AuthEnvironment::get()->msaClientId();
    if (clientId.isEmpty()) {
        finishWith(AccountState::Errored,
                   tr("Microsoft sign-in is not available: this build has no Microsoft application client id."));
        return;
    }
    switch (m_action) {
        case Action::Refresh:
            if (m_data->msaClientID.isEmpty())
                m_data->msaClientID = clientId;
            if (m_data->msaClientID != clientId) {
                finishWith(AccountState::Disabled, tr("The launcher's client identification has changed. Sign in again."));
                return;
            }
            m_steps.append(new MSAStep(m_data, &m_timing, MSAStep::Action::Refresh, this));
            break;
        case Action::Login:
            m_data->msaClientID = clientId;
            m_steps.append(new MSAStep(m_data, &m_timing, MSAStep::Action::Login, this));
            break;
        case Action::DeviceCode:
            m_data->msaClientID = clientId;
            m_steps.append(new MSADeviceCodeStep(m_data, &m_timing, this));
            break;
    }
    m_steps.append(new XboxUserStep(m_data, &m_timing, this));
    m_steps.append(new XboxAuthorizationStep(m_data, &m_timing, this));
    m_steps.append(new LauncherLoginStep(m_data, &m_timing, this));
    m_steps.append(new EntitlementsStep(m_data, &m_timing, this));
    m_steps.append(new MinecraftProfileStep(m_data, &m_timing, this));
    m_steps.append(new GetSkinStep(m_data, &m_timing, this));
    nextStep();
}

void AuthFlow::nextStep()
{
    if (m_steps.isEmpty()) {
        finishWith(AccountState::Ready, QString());
        return;
    }
    AuthStep* step = m_steps.takeFirst();
    m_current = step;
    connect(step, &AuthStep::finished, this, &AuthFlow::stepFinished);
    connect(step, &AuthStep::authorizeWithBrowser, this, &AuthFlow::authorizeWithBrowser);
    connect(step, &AuthStep::authorizeWithBrowserWithExtra, this, &AuthFlow::authorizeWithBrowserWithExtra);
    connect(step, &AuthStep::tokensChanged, this, &AuthFlow::tokensChanged);
    qCDebug(authLogC).noquote() << "Sign-in step:" << step->metaObject()->className();
    setStatus(step->describe());
    step->perform();
}

void AuthFlow::stepFinished(int result, const QString& reason)
{
    auto* step = qobject_cast<AuthStep*>(sender());
    if (!step || step != m_current || !isRunning())
        return;
    m_current = nullptr;
    step->deleteLater();
    switch (static_cast<AuthStep::Result>(result)) {
        case AuthStep::Succeeded:
            nextStep();
            return;
        case AuthStep::Offline:
            finishWith(AccountState::Offline, reason);
            return;
        case AuthStep::Expired:
            finishWith(AccountState::Expired, reason);
            return;
        case AuthStep::Disabled:
            finishWith(AccountState::Disabled, reason);
            return;
        case AuthStep::Gone:
            finishWith(AccountState::Gone, reason);
            return;
        case AuthStep::Errored:
            break;
    }
    finishWith(AccountState::Errored, reason);
}

void AuthFlow::finishWith(AccountState state, const QString& reason)
{
    m_taskState = state;
    m_data->accountState = state;
    if (state == AccountState::Ready) {
        m_data->lastError.clear();
        qCDebug(authLogC) << "Sign-in succeeded";
        emitSucceeded();
        return;
    }
    m_data->lastError = reason;
    qCWarning(authLogC).noquote() << "Sign-in ended in state" << int(state) << "-" << reason;
    emitFailed(reason);
}

bool AuthFlow::abort()
{
    if (!isRunning())
        return true;
    for (AuthStep* step : m_steps)
        step->deleteLater();
    m_steps.clear();
    if (m_current) {
        disconnect(m_current, nullptr, this, nullptr);
        m_current->abort();
        m_current->deleteLater();
        m_current = nullptr;
    }
    qCDebug(authLogC) << "Sign-in aborted";
    emitAborted();
    return true;
}
