#pragma once

#include "auth/AuthStep.h"

// Signs an offline account in: no network, the offline token, always succeeds.
class OfflineStep : public AuthStep {
    Q_OBJECT
public:
    using AuthStep::AuthStep;

    QString describe() const override;
    void perform() override;
    void abort() override {}
};
