/*
 * Gives sign-in its link to the desktop: the client id from the build, the browser, and the
 * question whether this launcher handles its own URL scheme. That last answer comes later through
 * a callback, and not at all once the context object is gone.
 */
#include "game/auth/AuthEnvironment.h"

#include "buildconfig/BuildConfig.h"

#include <QDesktopServices>
#include <QPointer>
#include <QProcess>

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
    // The process has no parent, so done() frees it. It uses deleteLater() because it runs inside
    // the process's own signals.
    auto* process = new QProcess();
    QPointer<QObject> guard(context);
    auto done = [process, guard, answer = std::move(answer)](bool registered) {
        process->deleteLater();
        if (guard)
            answer(registered);
    };
    QObject::connect(process, &QProcess::finished, process, [process, done](int code, QProcess::ExitStatus status) {
        const QString handler = QString::fromLocal8Bit(process->readAllStandardOutput()).trimmed();
        // Both "launcher" and "launcher.desktop" are compared as "launcher.desktop".
        const QString ours = BuildConfig.desktopFileName.endsWith(QLatin1String(".desktop"))
                                 ? BuildConfig.desktopFileName
                                 : BuildConfig.desktopFileName + QStringLiteral(".desktop");
        done(status == QProcess::NormalExit && code == 0 && !handler.isEmpty() && handler == ours);
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, done](QProcess::ProcessError error) {
        // A process that failed to start emits no finished(), so the answer is given here. A crash
        // does emit it, and answering here too would answer twice.
        if (error == QProcess::FailedToStart)
            done(false);
    });
    process->start(QStringLiteral("xdg-mime"),
                   { QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/quorvale-launcher") });
}

QString AuthEnvironment::schemeRedirectUrl()
{
    return QStringLiteral("quorvale-launcher://oauth/microsoft");
}
