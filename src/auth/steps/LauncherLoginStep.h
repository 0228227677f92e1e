#pragma once

#include "auth/AuthStep.h"

// Trades the Xbox service token for the game services access token.
class LauncherLoginStep : public AuthStep {
    Q_OBJECT
public:
    using AuthStep::AuthStep;

    QString describe() const override;
    void perform() override;

private:
    void onReply();
};
