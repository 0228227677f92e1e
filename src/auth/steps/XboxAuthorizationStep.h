#pragma once

#include "auth/AuthStep.h"

#include <QPointer>

class AuthRequest;

// Asks the Xbox security token service (XSTS) for a token for the game services.
class XboxAuthorizationStep : public AuthStep {
    Q_OBJECT
public:
    using AuthStep::AuthStep;

    QString describe() const override;
    void perform() override;

    // The sentence for an XSTS "XErr" code; empty for codes without one.
    static QString xerrMessage(qint64 xerr);

private:
    void onReply();
};
