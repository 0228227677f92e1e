#pragma once

#include "auth/AuthStep.h"

#include <QPointer>
#include <QVariantMap>

class AuthRequest;
class QTcpServer;
class QTcpSocket;

// Microsoft sign-in in the browser (authorization code with PKCE and state) or
// the renewal of the Microsoft tokens with the stored refresh token.
class MSAStep : public AuthStep {
    Q_OBJECT
public:
    enum class Action { Refresh, Login };

    MSAStep(AccountData* data, const AuthTiming* timing, Action action, QObject* parent = nullptr);
    ~MSAStep() override;

    QString describe() const override;
    void perform() override;
    void abort() override;

    // A reply link's query items (from the URL scheme or the loopback server).
    // Replies with another state are ignored; true when the reply was taken.
    bool handleReply(const QVariantMap& reply);

private:
    // Whether the step waits for a reply and the reply carries its state.
    bool acceptsReply(const QVariantMap& reply) const;
    void startBrowserLogin(bool schemeRegistered);
    bool startLoopbackServer();
    void onLoopbackConnection();
    void onLoopbackData(QTcpSocket* socket);
    void closeLoopbackServer();
    void exchangeCode(const QString& code);
    void refreshTokens();
    void onTokenReply();

    Action m_action;
    QString m_verifier;
    QString m_state;
    QString m_redirectUri;
    bool m_waitingForReply = false;
    QPointer<QTcpServer> m_server;
    QMetaObject::Connection m_schemeConnection;
};
