#pragma once

#include "tasks/Task.h"
#include "auth/AccountData.h"

#include <QList>
#include <QPointer>
#include <QUrl>

#include <memory>

class AuthStep;

// Timing of a sign-in run. Tests shorten these; nothing else changes them.
struct AuthTiming {
    // Length of one protocol second (device-code poll interval and lifetime).
    int secondMs = 1000;
    // Transfer time-out of each request; 0 takes the network environment's.
    int requestTimeoutMs = 0;
};

// One sign-in run for an account: a chain of steps on the account's data
// record. Ends Ready on success; on failure the record's state says why
// (Offline, Expired, Disabled, Gone, Errored). An abort leaves the state to the
// account, which puts back the state it had before.
class AuthFlow : public Task {
    Q_OBJECT
public:
    using Ptr = shared_qobject_ptr<AuthFlow>;

    enum class Action : int { Refresh = 0, Login = 1, DeviceCode = 2 };

    AuthFlow(AccountData* data, Action action, QObject* parent = nullptr);
    ~AuthFlow() override;

    Action action() const { return m_action; }
    AuthTiming& timing() { return m_timing; }

    bool canAbort() const override { return true; }

signals:
    // Browser sign-in: the address to open.
    void authorizeWithBrowser(const QUrl& url);
    // Device-code sign-in: where to go, the code to enter there and its lifetime in seconds.
    void authorizeWithBrowserWithExtra(QString url, QString code, int expiresIn);
    // Tokens in the record changed mid-run (a rotated refresh token): save now.
    void tokensChanged();

public slots:
    bool abort() override;

protected:
    void executeTask() override;

private slots:
    void stepFinished(int result, const QString& reason);

private:
    void nextStep();
    void finishWith(AccountState state, const QString& reason);

    AccountData* m_data;
    Action m_action;
    AuthTiming m_timing;
    AccountState m_taskState = AccountState::Unchecked;
    QList<AuthStep*> m_steps;
    QPointer<AuthStep> m_current;
};
