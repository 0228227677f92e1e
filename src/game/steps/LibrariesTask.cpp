/*
 * Collects the libraries, native libraries, Maven files, agents, main jar and jar mods of the
 * launch profile, and runs one network job for the downloads they ask for. Nothing starts until
 * the whole set has been gone through, so a null entry or an absent local file fails the task
 * before any transfer. After that the job's signals decide how the task ends.
 */
#include "game/steps/LibrariesTask.h"

#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "meta/LaunchProfile.h"
#include "meta/Library.h"
#include "net/Environment.h"

#include <QDebug>

void LibrariesTask::executeTask()
{
    setStatus(tr("Downloading required library files..."));
    qDebug() << m_instance->name() << ": downloading libraries";
    const auto profile = m_instance->getPackProfile()->getProfile();
    if (!profile) {
        emitFailed(tr("Null jar is specified in the metadata, aborting."));
        return;
    }
    Net::Environment* environment = Net::Environment::get();
    if (!environment->metacache()) {
        emitFailed(tr("Game update failed: it was impossible to fetch the required libraries.\nReason:\n%1").arg(tr("there is no download cache")));
        return;
    }
    m_job.reset(new NetJob(tr("Libraries for instance %1").arg(m_instance->name()), environment->network()));

    QList<Library::Ptr> pool;
    pool << profile->getLibraries() << profile->getNativeLibraries() << profile->getMavenFiles();
    for (const auto& agent : profile->getAgents())
        pool << agent.library;
    // A profile without a main jar puts a null into the pool, which the pass below turns into a
    // failure.
    pool << profile->getMainJar();

    qsizetype checked = 0;
    QStringList missingLibraries;
    QStringList missingJarMods;
    // Adds the downloads of one list to the job while getDownloads notes absent local files in the
    // missing list. On a null library it has already failed the task when it returns false, so the
    // callers just return.
    const auto process = [&](const QList<Library::Ptr>& libraries, QStringList& missing, const QString& localPath) {
        for (const auto& library : libraries) {
            if (!library) {
                emitFailed(tr("Null jar is specified in the metadata, aborting."));
                return false;
            }
            ++checked;
            for (const auto& request : library->getDownloads(m_instance->runtimeContext(), environment->metacache(), missing, localPath))
                m_job->addNetAction(request);
        }
        return true;
    };
    if (!process(pool, missingLibraries, m_instance->getLocalLibraryPath()))
        return;
    // Jar mods are looked up in a folder of their own, hence the second pass with its own list of
    // missing files.
    if (!process(profile->getJarMods(), missingJarMods, m_instance->jarModsDir()))
        return;

    // Checked after both passes, so that the message names the absent files of both together. The
    // job has not been started and can simply be dropped.
    if (!missingLibraries.isEmpty() || !missingJarMods.isEmpty()) {
        m_job.reset();
        emitFailed(tr("Some artifacts marked as 'local' are missing their files:\n%1\n\nYou need to either add the files, or removed the "
                      "packages that require them.\nYou'll have to correct this problem manually.")
                       .arg((missingLibraries + missingJarMods).join(QLatin1Char('\n'))));
        return;
    }

    // The two numbers count different things, requests and libraries: 40 libraries of which 37 ask
    // for nothing and 3 for one file each give 3 downloads for 40.
    qDebug().noquote() << QStringLiteral("%1: %2 downloads for %3 libraries").arg(m_instance->name()).arg(m_job->size()).arg(checked);
    connect(m_job.get(), &Task::succeeded, this, &LibrariesTask::emitSucceeded);
    connect(m_job.get(), &Task::failed, this, &LibrariesTask::jarlibFailed);
    connect(m_job.get(), &Task::aborted, this, &LibrariesTask::emitAborted);
    connect(m_job.get(), &Task::progress, this, &Task::progress);
    connect(m_job.get(), &Task::stepProgress, this, &LibrariesTask::propagateStepProgress);
    m_job->start();
}

void LibrariesTask::jarlibFailed(QString reason)
{
    emitFailed(tr("Game update failed: it was impossible to fetch the required libraries.\nReason:\n%1").arg(reason));
}

bool LibrariesTask::abort()
{
    if (m_job)
        return m_job->abort();
    qWarning() << "Prematurely aborted LibrariesTask";
    return true;
}
