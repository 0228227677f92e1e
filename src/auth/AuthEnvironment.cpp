#include "auth/AuthEnvironment.h"

#include "buildconfig/BuildConfig.h"

#include <QDesktopServices>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QUrlQuery>

AuthEnvironment::AuthEnvironment() = default;
AuthEnvironment::~AuthEnvironment() = default;

QString AuthEnvironment::msaClientId() const
{
    return BuildConfig.msaClientId;
}

bool AuthEnvironment::openBrowser(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

void AuthEnvironment::querySchemeHandler(QObject* context, std::function<void(bool)> answer)
{
    auto* process = new QProcess(this);
    QPointer<QObject> guard(context);
    auto done = [process, guard, answer = std::move(answer)](bool registered) {
        process->deleteLater();
        if (guard)
            answer(registered);
    };
    QObject::connect(process, &QProcess::finished, process, [process, done](int code, QProcess::ExitStatus status) {
        const QString handler = QString::fromLocal8Bit(process->readAllStandardOutput()).trimmed();
        const QString ours = BuildConfig.desktopFileName.endsWith(QLatin1String(".desktop"))
                                 ? BuildConfig.desktopFileName
                                 : BuildConfig.desktopFileName + QStringLiteral(".desktop");
        done(status == QProcess::NormalExit && code == 0 && !handler.isEmpty() && handler == ours);
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, done](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            done(false);
    });
    // A handler query that hangs counts as no handler.
    QTimer::singleShot(5000, process, [process] { process->kill(); });
    process->start(QStringLiteral("xdg-mime"),
                   { QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/quorvale-launcher") });
}

QString AuthEnvironment::schemeRedirectUrl()
{
    return QStringLiteral("quorvale-launcher://oauth/microsoft");
}

bool AuthEnvironment::isReplyLink(const QUrl& url)
{
    const QUrl redirect(schemeRedirectUrl());
    return url.scheme() == redirect.scheme() && url.host() == redirect.host();
}

QVariantMap AuthEnvironment::replyFromLink(const QUrl& url)
{
    QVariantMap map;
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        map.insert(key, value);
    return map;
}

QString AuthEnvironment::maskedReplyLink(const QUrl& url)
{
    QUrl copy = url;
    QUrlQuery query(copy);
    auto items = query.queryItems(QUrl::FullyEncoded);
    for (auto& [name, value] : items) {
        if (name == QLatin1String("code"))
            value = QStringLiteral("<masked>");
    }
    query.setQueryItems(items);
    copy.setQuery(query);
    return copy.toString();
}
