/*
 * Exports a game folder as a Modrinth pack archive, listing files by download address where one is
 * known and packing the rest as overrides. Control runs as a chain of asynchronous steps: walking
 * the folder, rescanning the mods, hashing on a worker, looking up digests, and writing the
 * archive. Hashing sorts candidates into two maps keyed by relative path: m_indexEntries for files
 * ready for the index, and m_unresolvedDigests for those the lookup must still settle. The archive
 * step depends on m_indexEntries being final, because it both builds the index from it and leaves
 * those files out of the overrides.
 */
#include "modpacks/modrinth/ModrinthPackExportTask.h"

#include "buildconfig/BuildConfig.h"
#include "content/Mod.h"
#include "content/ModFolderModel.h"
#include "core/Hashing.h"
#include "core/Json.h"
#include "core/archives/ArchiveReader.h"
#include "core/archives/ExportToZipTask.h"
#include "game/Component.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "modpacks/ExportFileListTask.h"
#include "net/NetJob.h"
#include "platforms/ModrinthAPI.h"
#include "platforms/Packwiz.h"
#include "core/WorkerPool.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QFile>
#include <QFutureWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtConcurrent>

// The trailing slash makes these match whole folder names: "mods/a.jar" matches, "mods-old/a.jar"
// does not.
const QStringList ModrinthPackExportTask::ContentFolders = { "mods/", "coremods/", "resourcepacks/", "texturepacks/",
                                                             "shaderpacks/" };
const QStringList ModrinthPackExportTask::ContentExtensions = { "jar", "litemod", "zip" };

namespace {

// An exported file that may be listed by address. It holds plain values so that the worker can use
// it without touching the mod list.
struct Candidate {
    QString relative;
    QString path;
    // When set, url and side are already known and the file skips the online lookup.
    bool fromMetadata = false;
    QString url{};
    quint8 side = 0;
};

// The worker's answer for one candidate. Results come back in candidate order, one each, since the
// two lists are matched by position.
struct Hashed {
    QString relative;
    QString sha1{};
    QString sha512{};
    qint64 size = 0;
    // Stays false if the file could not be opened or read, or if hashing was cancelled before
    // reaching it.
    bool read = false;
};

// Expects a path relative to the game root with forward slashes. "mods/a.jar" and
// "mods/sub/a.jar.disabled" pass; "config/a.jar" fails on the folder and "mods/a.txt" on the
// extension. The comparison is case-sensitive.
bool isCandidate(const QString& relative)
{
    bool inFolder = false;
    for (const QString& folder : ModrinthPackExportTask::ContentFolders)
        inFolder = inFolder || relative.startsWith(folder);
    if (!inFolder)
        return false;
    for (const QString& ext : ModrinthPackExportTask::ContentExtensions)
        if (relative.endsWith('.' + ext) || relative.endsWith('.' + ext + QStringLiteral(".disabled")))
            return true;
    return false;
}

}  // namespace

// The instance must not be null, as its game root is read here, and it is used again as late as
// buildIndex.
ModrinthPackExportTask::ModrinthPackExportTask(QString name, QString version, QString summary, bool optionalFiles,
                                               MinecraftInstance* instance, QString output,
                                               std::function<bool(const QFileInfo&)> filter)
    : m_name(std::move(name)), m_version(std::move(version)), m_summary(std::move(summary)),
      m_optionalFiles(optionalFiles), m_instance(instance), m_output(std::move(output)), m_filter(std::move(filter)),
      m_gameRoot(instance->gameRoot())
{}

ModrinthPackExportTask::~ModrinthPackExportTask()
{
    // The worker holds its own copy of this shared handle and no pointer to the task, so it can
    // outlast the task. It checks the flag between files, so a file already being read is finished
    // first.
    m_cancelled->store(true);
}

// Forwards to the step in progress, whose aborted signal then ends this task. With no step held,
// it returns false and nothing changes.
bool ModrinthPackExportTask::abort()
{
    if (!m_currentTask)
        return false;
    m_currentTask->abort();
    return true;
}

void ModrinthPackExportTask::executeTask()
{
    setStatus(tr("Searching for files..."));
    setProgress(0, 0);
    searchFiles();
}

void ModrinthPackExportTask::searchFiles()
{
    // A large game folder takes a while to list: a worker walks it, and an
    // abort stops the walk.
    auto walk = makeShared<Modpacks::ExportFileListTask>(m_instance->gameRoot(), m_filter);
    // The lambda captures a raw pointer because a shared one, stored in the walk's own connection,
    // would keep the walk alive through itself.
    connect(walk.get(), &Task::succeeded, this, [this, walk = walk.get()] {
        m_exportFiles = walk->files();
        collectFiles();
    });
    connect(walk.get(), &Task::failed, this, &ModrinthPackExportTask::emitFailed);
    connect(walk.get(), &Task::aborted, this, &ModrinthPackExportTask::emitAborted);
    m_currentTask = walk;
    setAbortable(true);
    walk->start();
}

void ModrinthPackExportTask::collectFiles()
{
    // The rescan and the hashing are not steps that abort() can reach, so aborting is off until
    // the hashes are in.
    setAbortable(false);
    m_unresolvedDigests.clear();
    m_indexEntries.clear();
    // The dependencies come from the component list: read it when nothing has yet.
    if (PackProfile* profile = m_instance->getPackProfile(); profile->rowCount() == 0)
        profile->load();
    ModFolderModel* mods = m_instance->loaderModList();
    // Hashing starts once, after this rescan; later rescans change nothing.
    connect(mods, &ResourceFolderModel::updateFinished, this, &ModrinthPackExportTask::hashCandidates,
            Qt::SingleShotConnection);
    // Started after the connection is made, so the end of this rescan cannot be missed.
    mods->update();
}

void ModrinthPackExportTask::hashCandidates()
{
    if (m_hashingStarted || !isRunning())
        return;
    m_hashingStarted = true;
    setStatus(tr("Finding file hashes..."));
    const QList<Mod*> mods = m_instance->loaderModList()->allMods();
    QList<Candidate> candidates;
    for (const QFileInfo& file : std::as_const(m_exportFiles)) {
        const QString relative = m_gameRoot.relativeFilePath(file.absoluteFilePath());
        if (!isCandidate(relative))
            continue;
        Candidate candidate{ relative, file.absoluteFilePath() };
        for (Mod* mod : mods) {
            // A linear search for the mod backed by this file. The first match ends it, even if
            // its metadata is unusable; the file then goes to the lookup.
            if (mod->fileinfo() != file)
                continue;
            const auto& metadata = mod->metadata();
            // Metadata counts only if its address is on a host the pack format accepts. Otherwise
            // the file is looked up by digest like one without metadata.
            if (metadata && !metadata->url.isEmpty() &&
                BuildConfig.modrinthPackHosts().contains(metadata->url.host(QUrl::FullyDecoded))) {
                candidate.fromMetadata = true;
                candidate.url = metadata->url.toString(QUrl::FullyEncoded);
                candidate.side = quint8(metadata->side);
            }
            break;
        }
        candidates << candidate;
    }

    // Reading and digesting run on a worker; each file's bytes only while it is hashed.
    auto cancelled = m_cancelled;
    auto* watcher = new QFutureWatcher<QList<Hashed>>(this);
    // Captures the candidates by value, so that position i here is the same file the worker hashed
    // at position i.
    connect(watcher, &QFutureWatcher<QList<Hashed>>::finished, this, [this, watcher, candidates] {
        watcher->deleteLater();
        if (!isRunning())
            return;
        const QList<Hashed> results = watcher->result();
        for (int i = 0; i < results.size(); ++i) {
            const Hashed& hashed = results[i];
            const Candidate& candidate = candidates[i];
            // An unread file enters neither map, so it stays among the files handed to the archive
            // step.
            if (!hashed.read)
                continue;
            if (candidate.fromMetadata) {
                qDebug() << "Resolving" << hashed.relative << "from index";
                m_indexEntries.insert(hashed.relative,
                                      { hashed.sha1, hashed.sha512, candidate.url, hashed.size, candidate.side });
            } else {
                qDebug() << "Enqueueing" << hashed.relative << "for Modrinth query";
                m_unresolvedDigests.insert(hashed.relative, hashed.sha512);
            }
        }
        setAbortable(true);
        lookUpDigests();
    });
    watcher->setFuture(QtConcurrent::run(workerPool(), [candidates, cancelled] {
        QList<Hashed> results;
        for (const Candidate& candidate : candidates) {
            Hashed hashed{ candidate.relative };
            if (cancelled->load()) {
                // An unread entry is still appended, because dropping it would shift later results
                // onto the wrong candidates.
                results << hashed;
                continue;
            }
            QFile file(candidate.path);
            if (!file.open(QIODevice::ReadOnly)) {
                qWarning() << "Could not open" << candidate.path << "for hashing:" << file.errorString();
                results << hashed;
                continue;
            }
            QCryptographicHash sha512(QCryptographicHash::Sha512);
            QCryptographicHash sha1(QCryptographicHash::Sha1);
            if (!sha512.addData(&file)) {
                qWarning() << "Could not read" << candidate.path << "error:" << file.errorString();
                results << hashed;
                continue;
            }
            hashed.sha512 = QString::fromLatin1(sha512.result().toHex());
            // SHA-1 is needed here only for metadata entries; looked-up files take theirs from the
            // reply.
            if (candidate.fromMetadata) {
                // The SHA-512 pass left the position at the end of the file. Without the rewind,
                // SHA-1 would cover no bytes.
                file.seek(0);
                sha1.addData(&file);
                hashed.sha1 = QString::fromLatin1(sha1.result().toHex());
            }
            hashed.size = file.size();
            hashed.read = true;
            results << hashed;
        }
        return results;
    }));
}

void ModrinthPackExportTask::lookUpDigests()
{
    // When metadata settled everything, or there were no candidates, no request is made.
    if (m_unresolvedDigests.isEmpty()) {
        writeArchive();
        return;
    }
    setStatus(tr("Finding versions for hashes..."));
    auto handle = ModrinthAPI::currentVersions(m_unresolvedDigests.values(), QStringLiteral("sha512"));
    m_currentTask = handle.job;
    QByteArray* reply = handle.result;
    connect(handle.job.get(), &Task::succeeded, this, [this, reply] { readLookupReply(reply); });
    connect(handle.job.get(), &Task::failed, this, &ModrinthPackExportTask::emitFailed);
    connect(handle.job.get(), &Task::aborted, this, &ModrinthPackExportTask::emitAborted);
    handle.job->start();
}

void ModrinthPackExportTask::readLookupReply(QByteArray* reply)
{
    // Moving the job into a local keeps it alive until this function returns, although
    // writeArchive puts another task in m_currentTask.
    Task::Ptr job = std::move(m_currentTask);
    auto document = parseJsonDocument(*reply, QStringLiteral("Document"));
    // An unreadable reply fails the whole export, whereas a digest missing from a valid reply just
    // leaves that file to be packed.
    if (!document) {
        emitFailed(tr("Failed to parse versions response: %1").arg(document.error()));
        return;
    }
    const QJsonObject answer = document->object();
    // Goes through the files rather than the answers, so two copies with the same content both get
    // an entry.
    for (auto it = m_unresolvedDigests.cbegin(); it != m_unresolvedDigests.cend(); ++it) {
        const QJsonObject version = answer.value(it.value()).toObject();
        if (version.isEmpty())
            continue;
        for (const QJsonValue& value : version.value(QStringLiteral("files")).toArray()) {
            const QJsonObject file = value.toObject();
            const QJsonObject hashes = file.value(QStringLiteral("hashes")).toObject();
            // A version can hold several files; the one wanted has exactly the digest that was
            // asked for.
            if (hashes.value(QStringLiteral("sha512")).toString() != it.value())
                continue;
            const QJsonValue size = file.value(QStringLiteral("size"));
            const double number = size.toDouble();
            // Accepts whole numbers within the int range; others are recorded as 0. For example,
            // 1048576 is kept, while 1.5 and 3000000000 become 0.
            const bool fits = size.isDouble() && number == double(qint64(number)) && number >= INT_MIN && number <= INT_MAX;
            m_indexEntries.insert(it.key(), { hashes.value(QStringLiteral("sha1")).toString(), it.value(),
                                              file.value(QStringLiteral("url")).toString(), fits ? qint64(number) : 0, 0 });
            break;
        }
    }
    m_unresolvedDigests.clear();
    writeArchive();
}

void ModrinthPackExportTask::writeArchive()
{
    setStatus(tr("Adding files..."));
    auto zip = makeShared<VRKZip::ExportToZipTask>(m_output, m_gameRoot, m_exportFiles, QStringLiteral("overrides/"), true);
    zip->addGeneratedFile(QStringLiteral("modrinth.index.json"), buildIndex());
    // The keys are the paths on disk, including any ".disabled" ending, so they match the export
    // list even where buildIndex writes a shortened path.
    zip->setSkippedFiles(m_indexEntries.keys());
    // Shared by the handlers below, so that a progress update keeps the last status text and the
    // reverse.
    auto step = std::make_shared<TaskStepProgress>();
    connect(zip.get(), &Task::progress, this, [this, step](qint64 current, qint64 total) {
        step->update(current, total);
        emit stepProgress(*step);
    });
    connect(zip.get(), &Task::status, this, [this, step](const QString& text) {
        step->status = text;
        emit stepProgress(*step);
    });
    connect(zip.get(), &Task::stepProgress, this, &ModrinthPackExportTask::propagateStepProgress);
    connect(zip.get(), &Task::failed, this, [this, step](const QString& reason) {
        step->state = TaskStepState::Failed;
        emit stepProgress(*step);
        emitFailed(reason);
    });
    connect(zip.get(), &Task::finished, this, [this, step] {
        step->state = TaskStepState::Succeeded;
        emit stepProgress(*step);
    });
    connect(zip.get(), &Task::succeeded, this, &ModrinthPackExportTask::emitSucceeded);
    connect(zip.get(), &Task::aborted, this, &ModrinthPackExportTask::emitAborted);
    m_currentTask = zip;
    zip->start();
}

// Reads m_indexEntries as it stands, so it must run after hashing and lookup have filled it.
QByteArray ModrinthPackExportTask::buildIndex() const
{
    QJsonObject index;
    index[QStringLiteral("formatVersion")] = 1;
    index[QStringLiteral("game")] = QStringLiteral("minecraft");
    index[QStringLiteral("name")] = m_name;
    index[QStringLiteral("versionId")] = m_version;
    if (!m_summary.isEmpty())
        index[QStringLiteral("summary")] = m_summary;

    QJsonObject dependencies;
    // Pairs each component id with its dependency key in the index. A component the profile lacks
    // adds no key.
    const std::pair<const char*, const char*> keys[] = { { "net.minecraft", "minecraft" },
                                                         { "org.quiltmc.quilt-loader", "quilt-loader" },
                                                         { "net.fabricmc.fabric-loader", "fabric-loader" },
                                                         { "net.minecraftforge", "forge" },
                                                         { "net.neoforged", "neoforge" } };
    PackProfile* profile = m_instance->getPackProfile();
    for (const auto& [uid, key] : keys)
        if (auto component = profile->getComponent(QString::fromLatin1(uid)))
            dependencies[QString::fromLatin1(key)] = component->requestedVersion();
    index[QStringLiteral("dependencies")] = dependencies;

    QJsonArray files;
    for (auto it = m_indexEntries.cbegin(); it != m_indexEntries.cend(); ++it) {
        QString path = it.key();
        const QFileInfo info(path);
        QJsonObject env{ { "client", "required" }, { "server", "required" } };
        // With optional files on, "mods/a.jar.disabled" is written as "mods/a.jar" and marked
        // optional for both sides. With the setting off, it keeps its ending and stays required.
        if (m_optionalFiles && info.suffix() == QLatin1String("disabled")) {
            const QString folder = info.path();
            path = (folder == QLatin1String(".") ? QString() : folder + QLatin1Char('/')) + info.completeBaseName();
            env = QJsonObject{ { "client", "optional" }, { "server", "optional" } };
        }
        // Comes after the optional case so that it overrides the server value there too: a
        // disabled client mod ends up optional on the client and unsupported on the server.
        if (it->side == quint8(ModPlatform::Side::Client))
            env[QStringLiteral("server")] = QStringLiteral("unsupported");
        files.append(QJsonObject{ { "path", path },
                                  { "downloads", QJsonArray{ it->url } },
                                  { "env", env },
                                  { "hashes", QJsonObject{ { "sha1", it->sha1 }, { "sha512", it->sha512 } } },
                                  { "fileSize", it->size } });
    }
    index[QStringLiteral("files")] = files;
    return QJsonDocument(index).toJson(QJsonDocument::Compact);
}
