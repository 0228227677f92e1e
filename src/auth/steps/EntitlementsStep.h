#pragma once

#include "auth/AuthStep.h"

// Asks the game services whether the account owns the game.
class EntitlementsStep : public AuthStep {
    Q_OBJECT
public:
    using AuthStep::AuthStep;

    QString describe() const override;
    void perform() override;

private:
    void onReply();
};
