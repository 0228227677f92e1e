// Choosing, downloading and placing the pack's mods.

#include "modpacks/atlauncher/PackInstallTask.h"

#include "buildconfig/BuildConfig.h"
#include "core/FileSystem.h"
#include "core/archives/ArchiveExtraction.h"
#include "core/archives/ArchiveReader.h"
#include "modpacks/BlockedMod.h"
#include "modpacks/ModpackPrompts.h"
#include "modpacks/atlauncher/UserInteractionSupport.h"
#include "net/ChecksumValidator.h"
#include "net/Environment.h"
#include "net/HttpMetaCache.h"
#include "net/NetJob.h"
#include "core/WorkerPool.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QRegularExpression>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

namespace ATLauncher {

namespace {

// The cache file of a mod: its base name, "-", its MD5, "." and its suffix.
QString cacheName(const VersionMod& mod)
{
    // completeBaseName() cuts at the last dot only, so "foo-1.2.jar" with the MD5 M becomes
    // "foo-1.2-M.jar". With the digest in the name, two builds that share a file name get separate
    // cache files.
    const QFileInfo info(mod.file);
    return info.completeBaseName() + QLatin1Char('-') + mod.md5 + QLatin1Char('.') + info.suffix();
}

// The strict test refuses the root itself, but unpacking straight into the game folder is allowed,
// so equality is tested too. cleanPath() makes "/a/minecraft/" and "/a/minecraft" compare equal.
bool isInsideOrAt(const QString& root, const QString& path)
{
    return QDir::cleanPath(path) == QDir::cleanPath(root) || VRKZip::isStrictlyInside(root, path);
}

// These types have no folder in folderForModType(), so downloadMods() needs this test to tell them
// from types that are skipped for lack of a folder.
bool isExtractType(ModType type)
{
    return type == ModType::Extract || type == ModType::TexturePackExtract || type == ModType::ResourcePackExtract;
}

}  // namespace

QString PackInstallTask::folderForModType(ModType type, const QString& rawType) const
{
    return folderForModType(type, rawType, packManifest.minecraft);
}

// Static and given the game version, so that extractMods() can call it on the worker without the
// task. What an empty result means is up to the caller: downloadMods() and planMod() leave the mod
// out, while extractMods() unpacks into the game folder itself.
QString PackInstallTask::folderForModType(ModType type, const QString& rawType, const QString& minecraftVersion)
{
    switch (type) {
        // Both get a folder, but planMod() turns a Forge-type mod into a component and copies just
        // the Jar type there. If Forge had no folder, the mod would be skipped before that.
        case ModType::Forge:
        case ModType::Jar:
            return QStringLiteral("jarmods");
        case ModType::Mods:
            return QStringLiteral("mods");
        case ModType::Flan:
            return QStringLiteral("Flan");
        // The game version is part of the path: for a pack of 1.6.4 this is "mods/1.6.4".
        case ModType::Dependency:
            return FS::combinePath(QStringLiteral("mods"), minecraftVersion);
        case ModType::Ic2Lib:
            return FS::combinePath(QStringLiteral("mods"), QStringLiteral("ic2"));
        case ModType::DenLib:
            return FS::combinePath(QStringLiteral("mods"), QStringLiteral("denlib"));
        case ModType::Coremods:
            return QStringLiteral("coremods");
        case ModType::Plugins:
            return QStringLiteral("plugins");
        case ModType::TexturePack:
            return QStringLiteral("texturepacks");
        case ModType::ResourcePack:
            return QStringLiteral("resourcepacks");
        case ModType::ShaderPack:
            return QStringLiteral("shaderpacks");
        case ModType::Millenaire:
            qWarning().noquote() << "Unsupported mod type: " + rawType;
            return {};
        default:
            return {};
    }
}

// Fails the task itself when it refuses a URL, so the caller just returns. Plain http passes if an
// MD5 can prove the content or if the host is a loopback IP address. QHostAddress does not resolve
// names, so "localhost" does not count as one. A URL without a scheme is refused as well.
bool PackInstallTask::checkDownloadUrl(const QUrl& url, const QString& md5, const QString& name)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == u"https")
        return true;
    if (scheme == u"http" && (!md5.isEmpty() || QHostAddress(url.host()).isLoopback()))
        return true;
    emitFailed(tr("Refusing to download %1 from \"%2\": only https is allowed, or http for a file with an MD5 checksum")
                   .arg(name, url.toDisplayString()));
    return false;
}

// Plans one mod from a downloaded or user-fetched source file; false when the task has failed.
bool PackInstallTask::planMod(const VersionMod& mod, const QString& source)
{
    if (mod.type == ModType::Extract || mod.type == ModType::TexturePackExtract ||
        mod.type == ModType::ResourcePackExtract) {
        // The source path is the key, and extractMods() later opens the archive at that path. What
        // is to be unpacked, and where to, stays in the mod and is checked there.
        archivesToExtract.insert(source, mod);
        return true;
    }
    if (mod.type == ModType::Decomp) {
        archivesToDecompress.insert(source, mod);
        return true;
    }
    // Downloaded mods have passed this test in downloadMods(); it is needed here for blocked mods,
    // which are set aside before that one.
    if (mod.type == ModType::Unknown) {
        emitFailed(tr("Unknown mod type: %1").arg(mod.typeRaw));
        return false;
    }
    const QString folder = folderForModType(mod.type, mod.typeRaw);
    if (folder.isEmpty())
        return true;
    const QString gameFolder = QDir(stagingPath()).absoluteFilePath(QStringLiteral("minecraft"));
    // Two limits apply: the file must stay inside its type's folder, and the result must lie
    // strictly inside the game folder. A name such as "../../x.jar" fails the task instead of
    // being skipped.
    auto destination = FS::safeCombinePath(FS::combinePath(gameFolder, folder), mod.file);
    if (!destination || !VRKZip::isStrictlyInside(gameFolder, *destination)) {
        qWarning() << (destination ? QStringLiteral("Path is outside root") : destination.error()) << mod.file;
        emitFailed(tr("Blocked path traversal in %1").arg(mod.file));
        return false;
    }
    if (mod.type == ModType::Forge) {
        // Keyed by uid, so a pack has one Forge version here and a later Forge-type mod replaces
        // an earlier one. install() loads it, and the file itself is not copied into the instance.
        m_pendingComponents.insert(QStringLiteral("net.minecraftforge"), mod.version);
        return true;
    }
    if (mod.type == ModType::Jar) {
        qDebug() << "Jarmod: " << *destination;
        // The destination is noted, not the source: the worker copies the file there first, and
        // assembleWithLoader() hands these paths to the profile afterwards.
        jarMods.append(*destination);
    }
    qDebug() << "Will download" << source << "to" << *destination;
    filesToCopy.insert(source, *destination);
    return true;
}

// Asks about the optional mods if there are any, then goes on to downloadMods(). The mods that are
// not optional are installed without a question.
void PackInstallTask::installMods()
{
    logStep("installMods");
    QList<VersionMod> optionalMods;
    for (const VersionMod& mod : std::as_const(packManifest.mods)) {
        if (mod.optional)
            optionalMods.append(mod);
    }
    if (optionalMods.isEmpty()) {
        downloadMods({});
        return;
    }
    setStatus(tr("Selecting optional mods..."));
    userInteraction->chooseOptionalMods(packManifest, optionalMods, this,
                                        [this](const std::optional<QList<QString>>& answer) {
                                            // The task may have been aborted while the question
                                            // was open; a late answer must not start a download.
                                            if (!isRunning())
                                                return;
                                            // No answer is a cancel and aborts the task. An empty
                                            // list is a valid answer: the user wants none of the
                                            // optional mods and the installation goes on.
                                            if (!answer) {
                                                emitAborted();
                                                return;
                                            }
                                            downloadMods(*answer);
                                        });
}

// Walks the manifest once, planning each mod and adding its request to the job, with blocked mods
// set aside for the user. The job starts after all of that, so a bad entry ends the task before
// anything is downloaded.
void PackInstallTask::downloadMods(const QList<QString>& chosen)
{
    setStatus(tr("Downloading mods..."));
    jarMods.clear();
    // The deleter uses deleteLater() because onModsDownloaded() drops the job while the job's own
    // signal is still being delivered. A plain delete would destroy the sender in the middle of
    // its emit.
    activeJob = std::shared_ptr<NetJob>(new NetJob(tr("Mod download"), Net::Environment::get()->network()),
                                        [](NetJob* job) { job->deleteLater(); });
    HttpMetaCache* cache = Net::Environment::get()->metacache();

    QList<VersionMod> blockedMods;
    for (const VersionMod& mod : std::as_const(packManifest.mods)) {
        // Leaves out mods that are not for the client and optional ones not chosen. The choice is
        // compared by name, so optional mods with the same name are taken or left together.
        if (!mod.client || (mod.optional && !chosen.contains(mod.name)))
            continue;
        // Tested before cacheName() puts the digest into a file name, where a slash, for example,
        // would change the path. An empty digest is allowed and just means that the file is not
        // verified.
        if (!mod.md5.isEmpty() && !isMd5Hex(mod.md5)) {
            emitFailed(tr("The MD5 checksum of %1 is not 32 hexadecimal digits").arg(mod.file));
            return;
        }
        QUrl url;
        switch (mod.download) {
            case DownloadType::Server:
                url = QUrl(BuildConfig.atlDownloadBaseUrl + mod.url);
                break;
            case DownloadType::Direct:
                url = QUrl(mod.url);
                break;
            case DownloadType::Browser:
                blockedMods.append(mod);
                // Inside the switch this continues the loop, so a blocked mod gets no URL check,
                // cache entry or request; its file comes from the user.
                continue;
            default:
                emitFailed(tr("Unknown download type: %1").arg(mod.downloadRaw));
                return;
        }
        // Has to come before the folder test below: an unknown type has no folder either and would
        // be left out silently instead of failing the task.
        if (mod.type == ModType::Unknown) {
            emitFailed(tr("Unknown mod type: %1").arg(mod.typeRaw));
            return;
        }
        // Types that are neither unpacked nor placed are not downloaded at all.
        if (!isExtractType(mod.type) && mod.type != ModType::Decomp && folderForModType(mod.type, mod.typeRaw).isEmpty())
            continue;
        if (!checkDownloadUrl(url, mod.md5, mod.file))
            return;

        auto entry = cache->resolveEntry(QStringLiteral("ATLauncherPacks"), cacheName(mod));
        entry->setStale(true);
        // The cache path is known before the file exists, so the mod can be planned now and the
        // worker finds the file there once the job is done.
        if (!planMod(mod, entry->getFullPath()))
            return;
        auto request = Net::Request::makeCached(url, entry, Net::Request::ApiHeaders);
        // Ties the plain http rule of checkDownloadUrl() to a real check: the digest that let the
        // URL through is compared with the content received.
        if (!mod.md5.isEmpty())
            request->addValidator(new Net::ChecksumValidator(QCryptographicHash::Md5, mod.md5));
        activeJob->addNetAction(request);
    }

    if (blockedMods.isEmpty()) {
        startModsJob();
        return;
    }
    QList<BlockedMod> list;
    for (const VersionMod& mod : std::as_const(blockedMods)) {
        BlockedMod blocked;
        blocked.name = mod.file;
        // Serves as the key as well: the answer holds no VersionMod, and the callback finds the
        // mod again by this URL.
        blocked.websiteUrl = mod.url;
        blocked.hash = mod.md5;
        list.append(blocked);
    }
    qWarning() << "Blocked mods found, displaying mod list";
    ModpackPrompts::get()->findBlockedMods(
        nullptr, tr("Blocked mods found"),
        tr("The following files are not available for download in third party launchers.<br/>You will need to manually download them and add them to the instance."),
        list, QStringLiteral("md5"), this, [this, blockedMods](std::optional<QList<BlockedMod>> answer) {
            if (!isRunning())
                return;
            // Closing the list without an answer fails the task, whereas cancelling the choice of
            // optional mods aborts it.
            if (!answer) {
                emitFailed(tr("Unknown download type: %1").arg(QStringLiteral("browser")));
                return;
            }
            qDebug() << "Post dialog blocked mods list:" << *answer;
            for (const BlockedMod& blocked : std::as_const(*answer)) {
                // A file the user did not provide is not an error; the pack is installed without
                // that mod.
                if (!blocked.matched) {
                    qDebug() << blocked.name << "was not matched to a local file, skipping copy";
                    continue;
                }
                const auto mod = std::find_if(blockedMods.begin(), blockedMods.end(),
                                              [&](const VersionMod& m) { return m.url == blocked.websiteUrl; });
                if (mod == blockedMods.end())
                    continue;
                // The local file is the source here and is copied or unpacked from where it lies.
                // On false the task has already failed, so the waiting job must not be started.
                if (!planMod(*mod, blocked.localPath))
                    return;
            }
            startModsJob();
        });
}

// Reached directly or after the blocked mods are settled, when the plan is complete. The signals
// are connected before start(), so that an early result is not missed.
void PackInstallTask::startModsJob()
{
    NetJob* job = activeJob.get();
    connect(job, &Task::succeeded, this, &PackInstallTask::onModsDownloaded);
    connect(job, &Task::progress, this, [this](qint64 current, qint64 total) {
        setDetails(tr("%1 out of %2 complete").arg(current).arg(total));
        // Set with the first progress report rather than at the start, and cleared again in
        // onModsDownloaded().
        downloadAbortable = true;
        setProgress(current, total);
    });
    connect(job, &Task::stepProgress, this, &PackInstallTask::propagateStepProgress);
    connect(job, &Task::aborted, this, [this] { emitAborted(); });
    connect(job, &Task::failed, this, [this](const QString& reason) { emitFailed(reason); });
    job->start();
}

void PackInstallTask::onModsDownloaded()
{
    downloadAbortable = false;
    logStep("onModsDownloaded");
    activeJob.reset();
    // With nothing to place, as for a pack whose mods were all left out, the worker is not needed
    // and the assembly follows at once.
    if (archivesToExtract.isEmpty() && archivesToDecompress.isEmpty() && filesToCopy.isEmpty()) {
        install();
        return;
    }
    setStatus(tr("Extracting mods..."));
    // The lambda holds copies of the folder, the version and the three maps, and no pointer to the
    // task. This is what lets the worker run on after the task is deleted; capturing "this" would
    // break it.
    modsExtractFuture = QtConcurrent::run(workerPool(), [gameFolder = QDir(stagingPath()).absoluteFilePath(QStringLiteral("minecraft")),
                                                         minecraft = packManifest.minecraft, extract = archivesToExtract,
                                                         decompress = archivesToDecompress, copy = filesToCopy] {
        return extractMods(gameFolder, minecraft, extract, decompress, copy);
    });
    // Both signals are connected before setFuture(), because a short run may be over by then and
    // its end would go unnoticed.
    connect(&modsExtractWatcher, &QFutureWatcher<bool>::finished, this, &PackInstallTask::onModsExtracted);
    connect(&modsExtractWatcher, &QFutureWatcher<bool>::canceled, this, [this] { emitAborted(); });
    modsExtractWatcher.setFuture(modsExtractFuture);
}

// Unpacks whole archives first, then single files, then copies the plain mods, so a copied mod
// replaces an unpacked file of the same path. The first problem stops the work and returns false;
// what was placed before stays in the staging folder.
bool PackInstallTask::extractMods(const QString& gameFolder, const QString& minecraftVersion,
                                  const QMap<QString, VersionMod>& toExtract,
                                  const QMap<QString, VersionMod>& toDecompress, const QMap<QString, QString>& toCopy)
{
    qDebug().noquote() << QStringLiteral("PackInstallTask::extractMods:") << QThread::currentThreadId();

    for (auto it = toExtract.cbegin(); it != toExtract.cend(); ++it) {
        const VersionMod& mod = it.value();
        QString folder;
        if (mod.type == ModType::Extract) {
            // The worker may not touch the task, so it just returns false; onModsExtracted() looks
            // for the unknown type again and reports its name.
            if (mod.extractTo == ModType::Unknown)
                return false;
            folder = folderForModType(mod.extractTo, mod.extractToRaw, minecraftVersion);
        } else if (mod.type == ModType::TexturePackExtract) {
            folder = FS::combinePath(QStringLiteral("texturepacks"), QStringLiteral("extracted"));
        } else {
            folder = FS::combinePath(QStringLiteral("resourcepacks"), QStringLiteral("extracted"));
        }
        const QString target = FS::combinePath(gameFolder, folder);
        // A target type without a folder gives an empty name and thus the game folder itself,
        // which is allowed here. A target outside, for instance through a link, is refused.
        if (!isInsideOrAt(gameFolder, target)) {
            qWarning() << "Path is outside root" << folder;
            return false;
        }
        // Stays empty for texture and resource packs, which are unpacked from the top of the
        // archive.
        QString subfolder;
        if (mod.type == ModType::Extract) {
            static const QRegularExpression leadingSlash(QStringLiteral("^/"));
            // Removes one slash at the start, so "/config" becomes "config" and is taken relative
            // to the archive's root.
            subfolder = QString(mod.extractFolder).remove(leadingSlash);
            auto inside = FS::safeCombinePath(target, subfolder);
            if (!inside) {
                qWarning() << inside.error() << mod.extractFolder;
                return false;
            }
        }
        qDebug() << "Extracting " + mod.file + " to " + folder;
        if (auto result = VRKZip::extractDir(it.key(), subfolder, target); !result) {
            qWarning() << "Failed to extract:" << result.error();
            return false;
        }
    }

    for (auto it = toDecompress.cbegin(); it != toDecompress.cend(); ++it) {
        const VersionMod& mod = it.value();
        if (mod.decompType == ModType::Unknown)
            return false;
        const QString folder = folderForModType(mod.decompType, mod.decompTypeRaw, minecraftVersion);
        const QString target = FS::combinePath(gameFolder, folder, mod.decompFile);
        auto inside = FS::safeCombinePath(target, mod.decompFile);
        if (!inside || !VRKZip::isStrictlyInside(gameFolder, target)) {
            qWarning() << (inside ? QStringLiteral("Path is outside root") : inside.error()) << mod.decompFile;
            return false;
        }
        qDebug() << "Extracting " + mod.decompFile + " to " + folder;
        // Takes this one file out of the archive; the target is the path of the file to write, not
        // of a folder.
        if (auto result = VRKZip::extractFile(it.key(), mod.decompFile, target); !result) {
            qWarning() << "Failed to extract" << mod.decompFile << "-" << result.error();
            return false;
        }
    }

    for (auto it = toCopy.cbegin(); it != toCopy.cend(); ++it) {
        const QString& destination = it.value();
        // Checked again here: links may have appeared since planning.
        if (!VRKZip::isStrictlyInside(gameFolder, destination)) {
            qWarning() << "Path is outside root" << destination;
            return false;
        }
        // exists() follows links and is false for one whose target is gone, hence the second test.
        // Removing the link itself keeps the copy from meeting it at the destination.
        if (QFileInfo::exists(destination) || QFileInfo(destination).isSymLink()) {
            if (!FS::deletePath(destination)) {
                qWarning() << "Failed to delete" << destination;
                return false;
            }
        }
        FS::copy copy(it.key(), destination);
        if (!copy()) {
            // The reason is kept in the copy object, so it has to be read from the same object
            // that was run.
            qWarning().noquote() << "Failed to copy" << it.key() << "to" << destination << "-" << copy.failureText();
            return false;
        }
    }
    return true;
}

// Back on the task's side after the worker. Success leads to install(); a failure is turned into a
// message here, since the worker gives back no more than true or false.
void PackInstallTask::onModsExtracted()
{
    logStep("onModsExtracted");
    // "finished" is also emitted for a cancelled future. The handler for "canceled" has already
    // aborted the task, and such a future has no result to read.
    if (modsExtractFuture.isCanceled())
        return;
    if (modsExtractFuture.result()) {
        install();
        return;
    }
    // The worker cannot fail the task itself; name an unknown target type here.
    for (const VersionMod& mod : std::as_const(archivesToExtract)) {
        if (mod.type == ModType::Extract && mod.extractTo == ModType::Unknown) {
            emitFailed(tr("Unknown mod type: %1").arg(mod.extractToRaw));
            return;
        }
    }
    // The same search for single files taken out of archives, whose target type is kept in a
    // different field.
    for (const VersionMod& mod : std::as_const(archivesToDecompress)) {
        if (mod.decompType == ModType::Unknown) {
            emitFailed(tr("Unknown mod type: %1").arg(mod.decompTypeRaw));
            return;
        }
    }
    // The remaining causes, such as an unreadable archive or a failed copy, are named in the log
    // alone.
    emitFailed(tr("Failed to extract mods..."));
}

}  // namespace ATLauncher
