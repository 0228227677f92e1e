#pragma once

#include "auth/AuthStep.h"

// Reads the game profile (name, skin, capes). No profile yet is not an error.
class MinecraftProfileStep : public AuthStep {
    Q_OBJECT
public:
    using AuthStep::AuthStep;

    QString describe() const override;
    void perform() override;

    // Fills the profile from a game services profile reply; false when it is not one.
    static bool parseProfile(const QByteArray& body, MinecraftProfile& profile);

private:
    void onReply();
};
