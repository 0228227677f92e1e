#pragma once

#include "auth/AccountData.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <optional>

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
    // The default stops the running request.
    virtual void abort();

signals:
    void finished(int result, const QString& reason);
    void authorizeWithBrowser(const QUrl& url);
    void authorizeWithBrowserWithExtra(QString url, QString code, int expiresIn);
    void tokensChanged();

protected:
    // A new request with this run's time-out, owned by the step and kept as m_request.
    class AuthRequest* newRequest();
    void abortRequest();
    void succeed();
    void fail(Result result, const QString& reason);
    // Ends the step for a failed request: Offline when the service could not be
    // reached (no whole reply, time-out, 5xx) or limits requests (429), with the
    // error code recorded; Errored for an answer past its bound; else Errored
    // with "<service> refused the sign-in (HTTP <status>)" (for 401 with its
    // reason and "Sign in again"), or a sentence for a refused client id.
    void failRequest(const class AuthRequest& request, const QString& service);
    // The reply body as a JSON object; empty when it is not one.
    static QJsonObject jsonObject(const QByteArray& body);
    static QString unreadableReply(const QString& service);
    // A 429's text, with the wait the service asked for when it said.
    static QString rateLimitText(const QString& service, std::optional<qint64> waitSeconds);

    AccountData* m_data;
    const AuthTiming* m_timing;
    QPointer<class AuthRequest> m_request;

private:
    bool m_done = false;
};
