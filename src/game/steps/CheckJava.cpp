/*
 * Resolves the configured Java path to a binary, then either reuses the version, architectures and
 * vendor kept in the settings or runs a JavaChecker to obtain them. A signature of the binary's
 * modification time and path decides which: with a match, executeTask ends the step itself.
 * Otherwise the checker's checkFinished signal leads to checkJavaFinished, which stores the new
 * values together with the signature that executeTask left in m_javaSignature. Each path to
 * success calls updateRuntimeContext before emitSucceeded.
 */
#include "game/steps/CheckJava.h"

#include "core/FileSystem.h"
#include "launch/LaunchTask.h"
#include "instances/BaseInstance.h"
#include "javainstall/JavaUtils.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QStandardPaths>

// The two parts are hashed with no separator: 1700000000000 and "/usr/bin/java" are digested as
// "1700000000000/usr/bin/java". Changing the order or the format makes stored signatures mismatch,
// which costs each instance one new check.
QString CheckJava::javaSignature(qint64 modifiedMs, const QString& javaPath)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QByteArray::number(modifiedMs));
    hash.addData(javaPath.toUtf8());
    return QString::fromLatin1(hash.result().toHex());
}

void CheckJava::executeTask()
{
    BaseInstance* instance = m_parent->instance();
    const auto settings = instance->settings();
    const QString configured = settings->get("JavaPath").toString();
    m_javaPath = FS::resolveExecutable(configured);
    // An empty path counts as not found without a search. With the empty folder list, Qt looks up
    // a bare name such as "java" in PATH, while an absolute path is tested as it is.
    const QString found = m_javaPath.isEmpty() ? QString() : QStandardPaths::findExecutable(m_javaPath, {});
    if (found.isEmpty()) {
        if (settings->get("OverrideJavaLocation").toBool())
            emit logLine(tr("The Java binary \"%1\" couldn't be found. Please fix the Java path override in the instance's settings or "
                            "disable it.")
                             .arg(configured),
                         MessageLevel::Warning);
        else
            emit logLine(tr("The Java binary \"%1\" couldn't be found. Please set up Java in the settings.").arg(configured),
                         MessageLevel::Warning);
        emitFailed(QStringLiteral("Java path is not valid."));
        return;
    }
    emit logLine(QStringLiteral("Java path is:\n  ") + m_javaPath, MessageLevel::Launcher);

    // This test precedes the look at the stored values, so a missing checker library fails the
    // launch even when the signature would have matched.
    if (JavaUtils::getJavaCheckPath().isEmpty()) {
        const QString error = tr("Java checker library could not be found. Please check your installation.");
        emit logLine(error, MessageLevel::Fatal);
        emitFailed(error);
        return;
    }

    // The time comes from the file that was found, so replacing Java in place under the same path
    // still changes the signature and leads to a new check.
    const qint64 modified = QFileInfo(found).lastModified().toMSecsSinceEpoch();
    const QString storedSignature = settings->get("JavaSignature").toString();
    const QString storedArchitecture = settings->get("JavaArchitecture").toString();
    const QString storedRealArchitecture = settings->get("JavaRealArchitecture").toString();
    const QString storedVersion = settings->get("JavaVersion").toString();
    const QString storedVendor = settings->get("JavaVendor").toString();
    m_javaSignature = javaSignature(modified, m_javaPath);

    // A matching signature is not enough: if one of the four values is empty, for example the
    // vendor, the checker runs again.
    if (m_javaSignature == storedSignature && !storedVersion.isEmpty() && !storedArchitecture.isEmpty() &&
        !storedRealArchitecture.isEmpty() && !storedVendor.isEmpty()) {
        logJavaInfo(storedVersion, storedArchitecture, storedRealArchitecture, storedVendor);
        instance->updateRuntimeContext();
        emitSucceeded();
        return;
    }

    m_checker.reset(new JavaChecker(found, QString(), 0, 0, 0, 0));
    emit logLine(QStringLiteral("Checking Java version..."), MessageLevel::Launcher);
    // The connection is made before start() so that the result cannot be missed. The checker sits
    // in a member because it has to outlive this function.
    connect(m_checker.get(), &JavaChecker::checkFinished, this, &CheckJava::checkJavaFinished);
    m_checker->start();
}

void CheckJava::checkJavaFinished(const JavaChecker::Result& result)
{
    BaseInstance* instance = m_parent->instance();
    switch (result.validity) {
        case JavaChecker::Result::Validity::Failed:
            emit logLine(QStringLiteral("Could not start java:"), MessageLevel::Error);
            emit logLines(result.errorLog.split(QLatin1Char('\n')), MessageLevel::Error);
            emit logLine(QStringLiteral("\nCheck your Java settings."), MessageLevel::Launcher);
            emitFailed(QStringLiteral("Could not start java!"));
            return;
        // Unreadable output does not stop the launch. Nothing is stored here, so the old signature
        // stays and the next launch with this binary runs the checker again.
        case JavaChecker::Result::Validity::InvalidData:
            emit logLine(QStringLiteral("Java checker returned some invalid data we don't understand:"), MessageLevel::Error);
            emit logLines(result.outLog.split(QLatin1Char('\n')), MessageLevel::Warning);
            emit logLine(QStringLiteral("\nMinecraft might not start properly."), MessageLevel::Launcher);
            instance->updateRuntimeContext();
            emitSucceeded();
            return;
        case JavaChecker::Result::Validity::Valid: {
            const auto settings = instance->settings();
            logJavaInfo(result.javaVersion.toString(), result.architecture, result.realArchitecture, result.javaVendor);
            settings->set("JavaVersion", result.javaVersion.toString());
            settings->set("JavaArchitecture", result.architecture);
            settings->set("JavaRealArchitecture", result.realArchitecture);
            settings->set("JavaVendor", result.javaVendor);
            // Stored with the values it vouches for: the next launch compares its own signature
            // with this one and skips the checker if they are equal.
            settings->set("JavaSignature", m_javaSignature);
            instance->updateRuntimeContext();
            emitSucceeded();
            return;
        }
    }
}

void CheckJava::logJavaInfo(const QString& version, const QString& architecture, const QString& realArchitecture, const QString& vendor)
{
    emit logLine(QStringLiteral("Java is version %1, using %2 (%3) architecture, from %4").arg(version, architecture, realArchitecture, vendor),
                 MessageLevel::Launcher);
}
