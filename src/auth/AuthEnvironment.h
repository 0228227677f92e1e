#pragma once

#include "core/Installable.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>

// What sign-in needs of the running program: the Microsoft client id, the
// user's browser and the registered handler of the program's URL scheme. The
// application installs its own; the default uses the build's client id, the
// desktop's URL opener and `xdg-mime`.
class AuthEnvironment : public QObject, public Installable<AuthEnvironment> {
    Q_OBJECT
public:
    AuthEnvironment();
    ~AuthEnvironment() override;

    virtual QString msaClientId() const;
    // Opens the address in the user's browser; false when that failed.
    virtual bool openBrowser(const QUrl& url);
    // Answers (later, on this thread) whether the desktop sends the program's
    // URL scheme ("quorvale-launcher") to this program.
    virtual void querySchemeHandler(QObject* context, std::function<void(bool registered)> answer);

    // The redirect address used when the scheme handler is registered.
    static QString schemeRedirectUrl();
    // True for a sign-in reply link of the program's URL scheme.
    static bool isReplyLink(const QUrl& url);
    // The query items of a reply link.
    static QVariantMap replyFromLink(const QUrl& url);
    // The link as it may be logged: "code" masked.
    static QString maskedReplyLink(const QUrl& url);

signals:
    // A sign-in reply that reached the program through its URL scheme: the query items of the link.
    void oauthReplyReceived(const QVariantMap& reply);
};
