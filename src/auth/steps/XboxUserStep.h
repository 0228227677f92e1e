#pragma once

#include "auth/AuthStep.h"

#include <QPointer>

class AuthRequest;

// Trades the Microsoft access token for an Xbox Live user token.
class XboxUserStep : public AuthStep {
    Q_OBJECT
public:
    using AuthStep::AuthStep;

    QString describe() const override;
    void perform() override;

    // Reads an Xbox token reply (Token, IssueInstant, NotAfter, the user hash); false when unusable.
    static bool parseXboxToken(const QByteArray& body, Token& token);

private:
    void onReply();
};
