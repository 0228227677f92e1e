#pragma once

#include "auth/AuthStep.h"

#include <QPointer>

class AuthRequest;
class QTimer;

// Microsoft sign-in with a device code: the user enters a short code on the
// device-login page while this step polls the token endpoint.
class MSADeviceCodeStep : public AuthStep {
    Q_OBJECT
public:
    MSADeviceCodeStep(AccountData* data, const AuthTiming* timing, QObject* parent = nullptr);
    ~MSADeviceCodeStep() override;

    QString describe() const override;
    void perform() override;
    void abort() override;

private:
    void onDeviceCode();
    void poll();
    void onPollReply();
    void scheduleNext();

    QTimer* m_timer = nullptr;
    QString m_deviceCode;
    int m_intervalSeconds = 5;
    qint64 m_expiresInSeconds = 0;
    qint64 m_waitedSeconds = 0;
    bool m_aborted = false;
};
