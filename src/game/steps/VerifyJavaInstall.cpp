/*
 * Compares the Java version and architecture recorded in the instance's settings with what the
 * profile accepts. Java itself is not run here. A mismatch of the major version fails the launch
 * unless the instance ignores compatibility; too much memory for a 32-bit Java is only logged.
 */
#include "game/steps/VerifyJavaInstall.h"

#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "launch/LaunchTask.h"
#include "java/JavaVersion.h"
#include "meta/LaunchProfile.h"

void VerifyJavaInstall::executeTask()
{
    auto* instance = static_cast<MinecraftInstance*>(m_parent->instance());
    const auto settings = instance->settings();
    const int major = JavaVersion(settings->get("JavaVersion").toString()).major();
    const bool ignore = settings->get("IgnoreJavaCompatibility").toBool();
    const QString architecture = settings->get("JavaArchitecture").toString();
    const int maxMemory = settings->get("MaxMemAlloc").toInt();
    const auto profile = instance->getPackProfile()->getProfile();
    // Without a profile the list stays empty, and an empty list accepts every major version below.
    const QList<qint32> compatible = profile ? profile->getCompatibleJavaMajors() : QList<qint32>();

    // The limit itself is allowed: 2048 logs nothing, 2049 logs the error. The step goes on either
    // way to the version check.
    if (architecture == QLatin1String("32") && maxMemory > 2048)
        emit logLine(tr("Max memory allocation exceeds the supported value.\nThe selected installation of Java is 32-bit and doesn't "
                        "support more than 2048MiB of RAM.\nThe instance may not start due to this."),
                     MessageLevel::Error);

    if (compatible.isEmpty() || compatible.contains(major)) {
        emitSucceeded();
        return;
    }
    // The user's choice turns the mismatch into a warning and lets the launch continue.
    if (ignore) {
        emit logLine(tr("Java major version is incompatible. Things might break.\n"), MessageLevel::Warning);
        emitSucceeded();
        return;
    }
    emit logLine(tr("This instance is not compatible with Java version %1.\nPlease switch to one of the following Java versions for this "
                    "instance:")
                     .arg(major),
                 MessageLevel::Error);
    // One line for each accepted version: with 17 and 21 accepted and 8 recorded, the log names 8
    // above, then 17 and 21 here.
    for (const qint32 version : compatible)
        emit logLine(tr("Java version %1").arg(version), MessageLevel::Error);
    emit logLine(tr("Go to instance Java settings to change your Java version or disable the Java compatibility check if you know what "
                    "you're doing."),
                 MessageLevel::Error);
    emitFailed(QStringLiteral("Incompatible Java major version"));
}
