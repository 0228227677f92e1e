/*
 * Installs one version of a legacy FTB pack as a chain of steps. executeTask downloads the archive
 * into the cache, extractArchive unpacks it on a worker, and onUnzipFinished passes a good result
 * on to buildInstance, which lays out the instance and then starts the download of the game files.
 * The steps share the staging folder: the unpacked files lie in its unzip folder until
 * buildInstance has taken what it needs. A step that fails emits the failure and does not start
 * the next.
 */
#include "modpacks/legacy_ftb/LegacyFTBPackInstallTask.h"

#include "buildconfig/BuildConfig.h"
#include "core/FileSystem.h"
#include "core/Json.h"
#include "core/archives/ArchiveExtraction.h"
#include "core/archives/ArchiveReader.h"
#include "core/settings/INISettingsObject.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "meta/MavenCoordinate.h"
#include "modpacks/PackPaths.h"
#include "net/Environment.h"
#include "net/HttpMetaCache.h"
#include "net/NetJob.h"
#include "net/Request.h"
#include "core/WorkerPool.h"
#include "core/StringUtils.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QThreadPool>
#include <QtConcurrent>

namespace LegacyFTB {

PackInstallTask::PackInstallTask(QNetworkAccessManager* network, Modpack pack, QString version)
    : m_network(network), m_pack(std::move(pack)), m_version(std::move(version))
{}

// The extraction's worker holds only its own copies of the paths: a task
// deleted while it runs lets it finish below the staging folder, which the
// staging step owns.
PackInstallTask::~PackInstallTask() = default;

void PackInstallTask::executeTask()
{
    setStatus(tr("Downloading zip for %1").arg(m_pack.name));
    setProgress(1, 4);
    setAbortable(false);

    // The version's folder is written with underscores: dir "Pack", version "1.7.10" and url
    // "Pack.zip" give "Pack/1_7_10/Pack.zip". The same path serves for the cache and for the
    // address.
    m_version.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString packPath = QStringLiteral("%1/%2/%3").arg(m_pack.dir, m_version, m_pack.url);

    HttpMetaCache* cache = Net::Environment::get()->metacache();
    const QString base = cache ? cache->getBasePath(QStringLiteral("FTBPacks")) : QString();
    // Both a missing cache and a cache without a folder for these packs end here, so cache is not
    // null below.
    if (base.isEmpty()) {
        emitFailed(tr("There is no download cache."));
        return;
    }
    // The pack's folder, version and file name come from the service.
    const QString cacheFile = QDir::cleanPath(base + QLatin1Char('/') + packPath);
    // cleanPath resolves "..", so the second test judges where the file would really land. The
    // first also refuses a path that climbs and comes back: "a/../b.zip" stays inside the cache,
    // but the raw path is used for the entry and the address too.
    if (packPath.split(QLatin1Char('/')).contains(QStringLiteral("..")) || !VRKZip::isStrictlyInside(base, cacheFile)) {
        emitFailed(tr("The pack's download path leads outside the download cache: %1").arg(packPath));
        return;
    }
    auto entry = cache->resolveEntry(QStringLiteral("FTBPacks"), packPath);
    entry->setStale(true);
    // Kept in a member because extractArchive runs later, from the job's signal, when the entry is
    // out of scope.
    m_archivePath = entry->getFullPath();

    // deleteLater puts the deletion off until control is back in the event loop, so releasing the
    // pointer from one of the job's own signals does not destroy the sender.
    m_netJob = std::shared_ptr<NetJob>(new NetJob(QStringLiteral("Download FTB Pack"), m_network),
                                       [](NetJob* job) { job->deleteLater(); });
    // Public and third party packs share one folder. A private pack's address ends in, for
    // example, "privatepacks/Pack/1_7_10/Pack.zip".
    const QString folder = m_pack.source == PackSource::Private ? QStringLiteral("privatepacks/%1")
                                                                : QStringLiteral("modpacks/%1");
    const QUrl url(BuildConfig.legacyFtbBaseUrl() + folder.arg(packPath));
    m_netJob->addNetAction(Net::Request::makeCached(url, entry));

    NetJob* job = m_netJob.get();
    connect(job, &Task::succeeded, this, &PackInstallTask::extractArchive);
    connect(job, &Task::failed, this, [this](QString reason) { emitFailed(reason); });
    connect(job, &Task::stepProgress, this, &PackInstallTask::propagateStepProgress);
    connect(job, &Task::aborted, this, [this] { emitAborted(); });
    job->start();
    setAbortable(true);
    emit progress(1, 4);
}

void PackInstallTask::extractArchive()
{
    setStatus(tr("Extracting modpack"));
    setAbortable(false);
    emit progress(2, 4);

    const QString target = QDir(stagingPath()).absoluteFilePath(QStringLiteral("unzip"));
    // extractDir is overloaded, so qOverload has to name the form that takes two paths. The
    // arguments are copied into the call.
    m_extractFuture = QtConcurrent::run(workerPool(),
                                        qOverload<const QString&, const QString&>(&VRKZip::extractDir), m_archivePath,
                                        target);
    // The signals are connected before setFuture, because an extraction that ends quickly could
    // otherwise finish unnoticed.
    connect(&m_extractFutureWatcher, &QFutureWatcherBase::finished, this, &PackInstallTask::onUnzipFinished);
    connect(&m_extractFutureWatcher, &QFutureWatcherBase::canceled, this, &PackInstallTask::onUnzipCanceled);
    m_extractFutureWatcher.setFuture(m_extractFuture);
}

void PackInstallTask::onUnzipCanceled()
{
    emitAborted();
}

void PackInstallTask::onUnzipFinished()
{
    // A canceled future reports finished as well as canceled. onUnzipCanceled handles that case,
    // and there may be no result to read here.
    if (m_extractFuture.isCanceled())
        return;
    // A damaged archive, or one with an entry or link leaving its folder,
    // installs nothing.
    const auto result = m_extractFuture.result();
    if (!result) {
        emitFailed(tr("Failed to extract modpack: %1").arg(result.error()));
        return;
    }
    buildInstance();
}

// Runs after a complete extraction. The order matters: the game folder is moved and its links are
// checked first, then pack.json and instMods are read, and only then is the unzip folder deleted.
void PackInstallTask::buildInstance()
{
    setStatus(tr("Installing modpack"));
    emit progress(3, 4);

    const QDir staging(stagingPath());
    const QString unzip = staging.absoluteFilePath(QStringLiteral("unzip"));
    const QString unzipMinecraft = FS::combinePath(unzip, QStringLiteral("minecraft"));
    const QString minecraft = staging.absoluteFilePath(QStringLiteral("minecraft"));
    // isDir follows links, so the second test is what leaves out a link to a folder. A pack
    // without this folder carries on, since it may consist of jar mods alone.
    if (QFileInfo(unzipMinecraft).isDir() && !QFileInfo(unzipMinecraft).isSymLink()) {
        if (!FS::move(unzipMinecraft, minecraft)) {
            emitFailed(tr("Failed to move unpacked Minecraft!"));
            return;
        }
        // Relative links were judged one level deeper; moved up they may now
        // point elsewhere.
        if (const auto leaving = Modpacks::linkLeaving(minecraft, minecraft)) {
            emitFailed(tr("The pack holds a link that leads outside the instance: %1")
                           .arg(escapeControlCharacters(QDir(minecraft).relativeFilePath(*leaving))));
            return;
        }
    }

    auto settings = std::make_shared<INISettingsObject>(staging.absoluteFilePath(QStringLiteral("instance.cfg")));
    m_instance = std::make_unique<MinecraftInstance>(parentSettings(), settings, stagingPath());
    SettingsObjectPtr instanceSettings = m_instance->settings();
    // The settings are written once, at resumeSave, instead of after each change. A return added
    // below has to resume saving first, as the failure branch does.
    instanceSettings->suspendSave();

    PackProfile* components = m_instance->getPackProfile();
    components->startFromScratch();
    components->setComponentVersion(QStringLiteral("net.minecraft"), m_pack.mcVersion, true);

    // Stays true until a Forge library or an instMods folder is found. If it is still true at the
    // end, nothing tells how to install the pack.
    bool fallback = true;

    const QString packJson = FS::combinePath(minecraft, QStringLiteral("pack.json"));
    if (QFileInfo(packJson).isFile()) {
        const auto document = readJsonDocumentFile(packJson, QStringLiteral("Document"));
        if (!document) {
            qWarning() << "Failed to read file as JSON:" << QFileInfo(packJson).fileName();
        } else {
            const QJsonArray libraries = document->object().value(QStringLiteral("libraries")).toArray();
            // The first library whose name starts with the Forge group decides. A document without
            // a libraries array gives an empty one, and the loop does nothing.
            for (const QJsonValue& library : libraries) {
                const QString name = library.toObject().value(QStringLiteral("name")).toString();
                if (!name.startsWith(QLatin1String("net.minecraftforge")))
                    continue;
                const MavenCoordinate coordinate(name);
                QString forgeVersion = coordinate.valid ? coordinate.version : QString();
                // For Minecraft "1.7.10" the version "1.7.10-10.13.4.1614" first becomes
                // "-10.13.4.1614" and then, with the dashes removed, "10.13.4.1614". A trailing
                // "-1.7.10" goes the same way.
                if (!m_pack.mcVersion.isEmpty())
                    forgeVersion.remove(m_pack.mcVersion);
                forgeVersion.remove(QLatin1Char('-'));
                components->setComponentVersion(QStringLiteral("net.minecraftforge"), forgeVersion);
                // Its Forge version is in the component list now, so the file is not left in the
                // game folder.
                QFile::remove(packJson);
                fallback = false;
                break;
            }
        }
    } else {
        qWarning() << "File doesn't exists:" << QFileInfo(packJson).fileName();
    }

    const QString instMods = FS::combinePath(unzip, QStringLiteral("instMods"));
    if (QFileInfo(instMods).isDir() && !QFileInfo(instMods).isSymLink()) {
        qDebug() << "Found jarmods, installing...";
        QStringList jarmods;
        // Links are left out: a jar mod is copied into the instance.
        const QFileInfoList entries =
            QDir(instMods).entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Hidden | QDir::NoDotAndDotDot,
                                         QDir::Unsorted);
        for (const QFileInfo& info : entries) {
            qDebug() << "Jarmod:" << info.fileName();
            jarmods.append(info.absoluteFilePath());
        }
        components->installJarMods(jarmods);
        fallback = false;
    }

    // Comes after installJarMods, because the jar mod paths point into this folder.
    FS::deletePath(unzip);

    if (fallback) {
        emitFailed(tr("No installation method found!"));
        instanceSettings->resumeSave();
        return;
    }

    components->saveNow();
    emit progress(4, 4);

    m_instance->setName(name());
    if (icon() == QLatin1String("default"))
        setIcon(QStringLiteral("ftb_logo"));
    m_instance->setIconKey(icon());
    instanceSettings->resumeSave();

    // The instance is held by a member and not by a local, so it stays alive after this method
    // returns.
    downloadGameFiles(m_instance.get());
}

bool PackInstallTask::abort()
{
    // The download exists only once executeTask has got that far, hence the null test before it is
    // aborted.
    if (!canAbort())
        return false;
    if (m_netJob)
        m_netJob->abort();
    return InstanceTask::abort();
}

}  // namespace LegacyFTB
