#pragma once

#include "auth/AuthStep.h"

#include <QStringList>

// Downloads the profile's skin and cape images that are not held yet. A failed
// image is logged and skipped: the sign-in itself has worked.
class GetSkinStep : public AuthStep {
    Q_OBJECT
public:
    using AuthStep::AuthStep;

    QString describe() const override;
    void perform() override;

private:
    void next();
    void onReply();

    // "" for the skin, else a cape id.
    QStringList m_pending;
    QString m_currentKey;
};
