/*
 * Answers the launch's questions without showing anything. Each question is first written out by
 * tell and then answered through its callback before the method returns, so callers must be ready
 * for the answer to arrive during their own call. The answers are refusals or empty values, except
 * for the check of the JVM arguments, which depends on the arguments themselves.
 */
#include "application/UnseenLaunchPrompts.h"

#include "ui/java/JavaCommon.h"

#include <QDebug>

#include <cstdio>

namespace {

void tell(const QString& text)
{
    qWarning().noquote() << text;
    const QByteArray bytes = text.toLocal8Bit() + '\n';
    // Written directly as well, so the text reaches standard error wherever the log goes. The
    // flush puts it out before the launch goes on to end.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

}  // namespace

QString UnseenLaunchPrompts::unanswerable(const QString& question)
{
    return QStringLiteral("The launch needs an answer to \"%1\", and there is no screen to ask it on; the launch ends.")
        .arg(question);
}

void UnseenLaunchPrompts::checkJvmArguments(QObject*, const QString& arguments, QObject*, std::function<void(bool)> answer)
{
    const QString problem = JavaCommon::jvmArgsProblem(arguments);
    if (!problem.isEmpty())
        tell(problem);
    // Needs nobody to decide: arguments without a problem pass silently, and the launch continues.
    answer(problem.isEmpty());
}

void UnseenLaunchPrompts::showCritical(QObject*, const QString& title, const QString& text)
{
    tell(title + QStringLiteral(": ") + text);
}

void UnseenLaunchPrompts::askOpenAccountManager(QObject*, QObject*, std::function<void(NoAccountsAnswer)> answer)
{
    tell(unanswerable(QStringLiteral("No Accounts")));
    answer(NoAccountsAnswer::Closed);
}

void UnseenLaunchPrompts::selectAccount(QObject*, const QString&, int, QObject*, std::function<void(MinecraftAccountPtr, bool)> answer)
{
    tell(unanswerable(QStringLiteral("Which account would you like to use?")));
    // No account, and false for the second value, as nothing was chosen.
    answer({}, false);
}

void UnseenLaunchPrompts::setupProfile(QObject*, MinecraftAccountPtr, QObject*, std::function<void(bool)> answer)
{
    tell(unanswerable(QStringLiteral("Choose your name")));
    answer(false);
}

void UnseenLaunchPrompts::askReauthenticate(QObject*, const QString& reason, QObject*, std::function<void(bool)> answer)
{
    // The reason is told on its own line, because the question's title does not say why the
    // refresh failed.
    tell(reason + QStringLiteral("."));
    tell(unanswerable(QStringLiteral("Account refresh failed")));
    answer(false);
}

void UnseenLaunchPrompts::signInNewAccount(QObject*, QObject*, std::function<void(MinecraftAccountPtr)> answer)
{
    tell(unanswerable(QStringLiteral("Sign in with Microsoft")));
    answer({});
}

void UnseenLaunchPrompts::askToPlayDemo(QObject*, const QString&, QObject*, std::function<void(bool)> answer)
{
    tell(unanswerable(QStringLiteral("Play demo?")));
    answer(false);
}

void UnseenLaunchPrompts::askPlayerName(QObject*, const QString& title, const QString&, const QString&, QObject*,
                                        std::function<void(std::optional<QString>)> answer)
{
    tell(unanswerable(title));
    // nullopt means no answer, which differs from an empty name.
    answer(std::nullopt);
}

void UnseenLaunchPrompts::showProfilerFailed(const QString& message)
{
    tell(QStringLiteral("Couldn't start the profiler: ") + message);
}
