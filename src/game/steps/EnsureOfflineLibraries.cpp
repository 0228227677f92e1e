/*
 * Collects the library files of the instance's profile and fails the launch if at least one is
 * absent from disk. The whole list is walked before failing, so the log names the missing files
 * together instead of stopping at the first.
 */
#include "game/steps/EnsureOfflineLibraries.h"

#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "meta/LaunchProfile.h"

#include <QFileInfo>

void EnsureOfflineLibraries::executeTask()
{
    const auto profile = m_instance->getPackProfile()->getProfile();
    QStringList files;
    // The same list is passed for both outputs, so the two kinds of files are checked alike.
    // Without a profile the list stays empty and the step succeeds.
    if (profile)
        profile->getLibraryFiles(m_instance->runtimeContext(), files, files, m_instance->getLocalLibraryPath(), m_instance->binRoot(),
                                 false);
    QStringList missing;
    for (const QString& file : std::as_const(files)) {
        if (!QFileInfo::exists(file))
            missing << file;
    }
    if (missing.isEmpty()) {
        emitSucceeded();
        return;
    }
    emit logLine(QStringLiteral("Missing libraries:"), MessageLevel::Error);
    for (const QString& file : std::as_const(missing))
        emit logLine(QStringLiteral("  ") + file, MessageLevel::Error);
    emit logLine(tr("\nThis instance cannot be launched because some libraries are missing or have not been downloaded yet. Please try "
                    "again in online mode with a working Internet connection"),
                 MessageLevel::Fatal);
    emitFailed(QStringLiteral("Required libraries are missing"));
}
