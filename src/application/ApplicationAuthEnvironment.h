#pragma once

#include "auth/AuthEnvironment.h"

#include <functional>

// Sign-in's view of the running program: the Microsoft client id comes from
// the settings (with the build's as default); the browser and the URL-scheme
// check are the desktop's.
class ApplicationAuthEnvironment : public AuthEnvironment {
    Q_OBJECT
public:
    explicit ApplicationAuthEnvironment(std::function<QString()> clientId);

    QString msaClientId() const override;

private:
    std::function<QString()> m_clientId;
};
