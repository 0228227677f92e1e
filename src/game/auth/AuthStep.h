#pragma once

#include "game/auth/AccountData.h"

#include <QObject>
#include <QString>
#include <QUrl>

struct AuthTiming;

// One step of a sign-in run. It works on the account's record and ends once
// with finished(result, reason); the reason is a readable sentence.
class AuthStep : public QObject {
    Q_OBJECT
public:
    // How a step ended; the flow maps each failure to the account state of the same name.
    enum Result : int { Succeeded = 0, Offline, Expired, Disabled, Gone, Errored };
    Q_ENUM(Result)

    AuthStep(AccountData* data, const AuthTiming* timing, QObject* parent = nullptr);
    ~AuthStep() override;

    // Short name for logs and the status line; never holds a secret.
    virtual QString describe() const = 0;
    virtual void perform() = 0;
    // Stops whatever runs (requests, timers, servers); finished() is not emitted after.
    virtual void abort() = 0;

signals:
    void finished(int result, const QString& reason);
    void authorizeWithBrowser(const QUrl& url);
    void authorizeWithBrowserWithExtra(QString url, QString code, int expiresIn);
    void tokensChanged();

protected:
    AccountData* m_data;
    const AuthTiming* m_timing;
};
