#pragma once

#include "auth/AuthEnvironment.h"

#include <QList>
#include <QTimer>
#include <QUrl>

// The sign-in environment of the tests: a fixed client id, a browser that only
// records what it was asked to open, and a scheme-handler answer set by the test.
class AuthTestEnvironment : public AuthEnvironment {
public:
    QString clientId;
    bool schemeRegistered = false;
    QList<QUrl> opened;

    QString msaClientId() const override { return clientId; }
    bool openBrowser(const QUrl& url) override
    {
        opened.append(url);
        return true;
    }
    void querySchemeHandler(QObject* context, std::function<void(bool)> answer) override
    {
        // Answer later, as xdg-mime would.
        QTimer::singleShot(0, context, [answer, registered = schemeRegistered] { answer(registered); });
    }
};
