/*
 * Fetches the extra libraries an old Forge needs and puts them into the instance's library folder.
 * The task succeeds at once when the profile lacks the "legacyFML" trait, the game version has no
 * entry in the table, Forge is not a component, or no file is absent. Otherwise m_toFetch carries
 * the absent libraries from executeTask to fmllibsFinished, which runs after the download job has
 * succeeded and copies them out of the "fmllibs" cache.
 */
#include "game/steps/LegacyFMLLibrariesTask.h"

#include "buildconfig/BuildConfig.h"
#include "core/FileSystem.h"
#include "core/settings/SettingsObject.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "instances/InstanceServices.h"
#include "meta/LaunchProfile.h"
#include "net/ChecksumValidator.h"
#include "net/Environment.h"
#include "net/HttpMetaCache.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

void LegacyFMLLibrariesTask::executeTask()
{
    PackProfile* components = m_instance->getPackProfile();
    const auto profile = components->getProfile();
    if (!profile || !profile->hasTrait(QStringLiteral("legacyFML"))) {
        emitSucceeded();
        return;
    }
    const auto& mapping = LegacyVersionData::instance().fmlLibsMapping();
    const auto libraries = mapping.constFind(components->getComponentVersion(QStringLiteral("net.minecraft")));
    if (libraries == mapping.cend()) {
        emitSucceeded();
        return;
    }
    setStatus(tr("Checking for FML libraries..."));
    if (!components->getComponent(QStringLiteral("net.minecraftforge"))) {
        emitSucceeded();
        return;
    }
    // Only the presence of the name is tested; a file already in the folder is not hashed again.
    // For game version 1.3.2 with just argo-2.25.jar in place, the guava and asm-all jars go into
    // m_toFetch.
    for (const FmlLibrary& library : *libraries) {
        if (!QFileInfo::exists(FS::combinePath(m_instance->libDir(), library.filename)))
            m_toFetch.append(library);
    }
    if (m_toFetch.isEmpty()) {
        emitSucceeded();
        return;
    }
    HttpMetaCache* cache = Net::Environment::get()->metacache();
    if (!cache) {
        emitFailed(tr("Failed to download the following files:\n%1\n\nReason:%2\nPlease try again.").arg(QString(), tr("there is no download cache")));
        return;
    }
    setStatus(tr("Downloading FML libraries..."));
    m_job.reset(new NetJob(QStringLiteral("FML libraries"), Net::Environment::get()->network()));
    SettingsObject* global = InstanceServices::get()->settings();
    const QString override = global ? global->get("LegacyFMLLibsURLOverride").toString() : QString();
    // A non-empty override replaces the built-in base. The file name is appended to it directly,
    // so the base has to bring its own trailing slash.
    const QString base = override.isEmpty() ? BuildConfig.fmlLibsBaseUrl : override;
    for (const FmlLibrary& library : std::as_const(m_toFetch)) {
        auto entry = cache->resolveEntry(QStringLiteral("fmllibs"), library.filename);
        auto request = Net::Request::makeCached(QUrl(base + library.filename, QUrl::TolerantMode), entry,
                                                Net::Request::EternalEntry | Net::Request::ApiHeaders);
        // The table's SHA-1 is what ties the download to the expected file; the name alone would
        // accept other content.
        request->addValidator(new Net::ChecksumValidator(QCryptographicHash::Sha1, library.sha1));
        m_job->addNetAction(request);
    }
    // The signals are connected before the start, so that even a job that ends quickly is noticed.
    connect(m_job.get(), &Task::succeeded, this, &LegacyFMLLibrariesTask::fmllibsFinished);
    connect(m_job.get(), &Task::failed, this, &LegacyFMLLibrariesTask::fmllibsFailed);
    connect(m_job.get(), &Task::aborted, this, &LegacyFMLLibrariesTask::emitAborted);
    connect(m_job.get(), &Task::progress, this, &Task::progress);
    connect(m_job.get(), &Task::stepProgress, this, &LegacyFMLLibrariesTask::propagateStepProgress);
    m_job->start();
}

void LegacyFMLLibrariesTask::fmllibsFinished()
{
    m_job.reset();
    if (!m_toFetch.isEmpty()) {
        setStatus(tr("Copying FML libraries into the instance..."));
        HttpMetaCache* cache = Net::Environment::get()->metacache();
        const qint64 total = m_toFetch.size();
        for (qint64 i = 0; i < total; ++i) {
            // Progress is sent before each copy: three files give 0, 1 and 2 of 3, and the loop's
            // end adds 3 of 3.
            emit progress(i, total);
            const FmlLibrary& library = m_toFetch.at(i);
            // The same group and name as for the download lead back to the fetched file.
            auto entry = cache->resolveEntry(QStringLiteral("fmllibs"), library.filename);
            const QString target = FS::combinePath(m_instance->libDir(), library.filename);
            // QFile::copy creates no folders, so the parent folder has to exist first.
            if (!FS::ensureFilePathExists(target)) {
                emitFailed(tr("Failed creating FML library folder inside the instance."));
                return;
            }
            // The first failure ends the task and leaves earlier copies in place; a later run
            // finds those by name and fetches only the rest.
            if (!QFile::copy(entry->getFullPath(), target)) {
                emitFailed(tr("Failed copying Forge/FML library: %1.").arg(library.filename));
                return;
            }
        }
        emit progress(total, total);
    }
    emitSucceeded();
}

void LegacyFMLLibrariesTask::fmllibsFailed(QString reason)
{
    const QStringList failed = m_job ? m_job->getFailedFiles() : QStringList();
    emitFailed(tr("Failed to download the following files:\n%1\n\nReason:%2\nPlease try again.").arg(failed.join(QLatin1Char('\n')), reason));
}

bool LegacyFMLLibrariesTask::abort()
{
    // A running job is asked to stop, and its aborted signal then ends this task.
    if (m_job)
        return m_job->abort();
    qWarning() << "Prematurely aborted LegacyFMLLibrariesTask";
    return true;
}
