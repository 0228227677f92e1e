/*
 * Exports an instance as a chain of asynchronous steps, each started by the end of the one before:
 * list the files, refresh the mod list, hash, match the fingerprints, look up the projects, write
 * the zip. Files move from m_files through m_pendingByFingerprint to m_identifiedByPath as they
 * become known. Whatever reaches that last map is named in the manifest and left out of the copied
 * files; the others are packed whole. A step with nothing to do is skipped, and m_currentTask
 * follows the running step so that abort can reach it.
 */
#include "modpacks/flame/FlamePackExportTask.h"

#include "content/Mod.h"
#include "content/ModFolderModel.h"
#include "core/Hashing.h"
#include "core/Json.h"
#include "core/archives/ArchiveReader.h"
#include "core/archives/ExportToZipTask.h"
#include "core/settings/SettingsObject.h"
#include "tasks/ConcurrentTask.h"
#include "game/Component.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "instances/InstanceServices.h"
#include "modpacks/ExportFileListTask.h"
#include "net/NetJob.h"
#include "platforms/FlameAPI.h"
#include "platforms/FlamePackIndex.h"
#include "platforms/ModPlatform.h"
#include "platforms/Packwiz.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// Compared with case and also with ".disabled" behind, so "foo.jar.disabled" counts and "foo.JAR"
// doesn't.
const QStringList FlamePackExportTask::IdentifiableExtensions = { "jar", "zip" };
// buildModList fills in the three placeholders, once for each mod.
const QString FlamePackExportTask::ModListLineTemplate = QStringLiteral("<li><a href=\"{url}\">{name}{authors}</a></li>\n");

// m_gameRoot reads m_args after the move, which works because m_args is declared first and so is
// initialised first. The instance must not be null.
FlamePackExportTask::FlamePackExportTask(FlamePackExportArgs args)
    : m_args(std::move(args)), m_gameRoot(m_args.instance->gameRoot())
{}

FlamePackExportTask::~FlamePackExportTask() = default;

// Only passes the request on. The export itself ends when the current step reports aborted, which
// each step connects to emitAborted. False means that no step has been started yet.
bool FlamePackExportTask::abort()
{
    if (!m_currentTask)
        return false;
    m_currentTask->abort();
    return true;
}

void FlamePackExportTask::executeTask()
{
    setStatus(tr("Searching for files..."));
    setProgress(0, 5);
    searchFiles();
}

// Shows a step's own progress as a line of this task and passes on the progress of its sub-steps.
// It has to be called before the step starts, or early signals are lost.
void FlamePackExportTask::attachStep(Task* task)
{
    // Shared by the connections below, which go on using it after this method has returned.
    auto step = std::make_shared<TaskStepProgress>();
    connect(task, &Task::progress, this, [this, step](qint64 current, qint64 total) {
        step->update(current, total);
        emit stepProgress(*step);
    });
    connect(task, &Task::status, this, [this, step](const QString& text) {
        step->status = text;
        emit stepProgress(*step);
    });
    connect(task, &Task::stepProgress, this, &FlamePackExportTask::propagateStepProgress);
    connect(task, &Task::failed, this, [this, step] {
        step->state = TaskStepState::Failed;
        emit stepProgress(*step);
    });
    connect(task, &Task::finished, this, [this, step] {
        step->state = TaskStepState::Succeeded;
        emit stepProgress(*step);
    });
}

void FlamePackExportTask::searchFiles()
{
    // A large game folder takes a while to list: a worker walks it, and an
    // abort stops the walk.
    auto walk = makeShared<Modpacks::ExportFileListTask>(m_args.instance->gameRoot(), m_args.fileFilter);
    // The lambda takes a plain pointer: a shared one, stored in the walk's own connection, would
    // keep the walk alive for good. m_currentTask holds the walk meanwhile.
    connect(walk.get(), &Task::succeeded, this, [this, walk = walk.get()] {
        m_files = walk->files();
        collectFiles();
    });
    connect(walk.get(), &Task::failed, this, &FlamePackExportTask::emitFailed);
    connect(walk.get(), &Task::aborted, this, &FlamePackExportTask::emitAborted);
    m_currentTask = walk;
    setAbortable(true);
    walk->start();
}

void FlamePackExportTask::collectFiles()
{
    // The refresh of the mod list isn't a task that m_currentTask could abort; hashFiles allows
    // aborting again.
    setAbortable(false);
    m_pendingByFingerprint.clear();
    m_identifiedByPath.clear();
    // buildManifest takes the game and loader versions from this profile, so its components have
    // to be loaded by then.
    if (PackProfile* profile = m_args.instance->getPackProfile(); profile->rowCount() == 0)
        profile->load();
    ModFolderModel* mods = m_args.instance->loaderModList();
    // Connected before update is called, so that a refresh finishing at once isn't missed.
    connect(mods, &ResourceFolderModel::updateFinished, this, &FlamePackExportTask::hashFiles, Qt::SingleShotConnection);
    mods->update();
}

void FlamePackExportTask::hashFiles()
{
    // A second updateFinished must not start the hashing twice, and one arriving after the task
    // has ended must not revive it.
    if (m_hashingStarted || !isRunning())
        return;
    m_hashingStarted = true;
    setAbortable(true);
    setStatus(tr("Finding file hashes..."));
    setProgress(1, 5);
    const QList<Mod*> mods = m_args.instance->loaderModList()->allMods();
    // Used when there are no settings or the key isn't among them.
    int limit = 6;
    if (SettingsObject* settings = InstanceServices::get()->settings())
        if (settings->contains(QStringLiteral("NumberOfConcurrentTasks")))
            limit = settings->get(QStringLiteral("NumberOfConcurrentTasks")).toInt();
    auto hashing = makeShared<ConcurrentTask>(QStringLiteral("MakeHashesTask"), limit);
    // Set before the hashers are added, so the task outlives this method and abort reaches it.
    m_currentTask = hashing;

    // Adds one file to the hashing task. The entry is copied into the connection because the hash
    // arrives after hashFiles has returned; hashing itself is only borrowed, as the lambda isn't
    // used beyond this method.
    const auto hashInto = [this, &hashing](const QString& path, FingerprintedFile entry) {
        auto hasher = Hashing::createHasher(path, ModPlatform::ResourceProvider::CurseForge);
        connect(hasher.get(), &Hashing::Hasher::resultsReady, this, [this, entry](const QString& hash) {
            // A hash that comes in after a failure or an abort is dropped.
            if (isRunning())
                m_pendingByFingerprint.insert(hash, entry);
        });
        // One file that can't be hashed fails the whole export.
        connect(hasher.get(), &Task::failed, this, &FlamePackExportTask::emitFailed);
        hashing->addTask(hasher);
    };
    for (const QFileInfo& file : std::as_const(m_files)) {
        const QString relative = m_gameRoot.relativeFilePath(file.absoluteFilePath());
        bool identifiable = false;
        for (const QString& ext : IdentifiableExtensions)
            identifiable = identifiable || relative.endsWith('.' + ext) || relative.endsWith('.' + ext + ".disabled");
        // Files with other endings stay in m_files and are packed as they are.
        if (!identifiable)
            continue;
        // Resource packs aren't in the mod list searched below, so they are hashed from the path
        // alone. "resourcepacks/a.zip" goes in as enabled, "resourcepacks/a.zip.disabled" as
        // disabled, and both with isMod false, which keeps them out of modlist.html.
        if (relative.startsWith(QLatin1String("resourcepacks/")) &&
            (relative.endsWith(QLatin1String(".zip")) || relative.endsWith(QLatin1String(".zip.disabled")))) {
            hashInto(file.absoluteFilePath(), { relative, file.absoluteFilePath(), relative.endsWith(QLatin1String(".zip")), false });
            continue;
        }
        Mod* mod = nullptr;
        for (Mod* candidate : mods)
            if (candidate->fileinfo() == file)
                mod = candidate;
        // A zip that belongs to no mod, such as one in another folder, is packed whole, and so is
        // a mod that is a folder.
        if (!mod || mod->type() == ResourceLayout::FOLDER)
            continue;
        const auto& metadata = mod->metadata();
        // The stored metadata already names project and file, so this mod needs no hash. Its slug,
        // if set, also spares it the project lookup. Metadata from another provider doesn't help
        // here, and the file is hashed.
        if (metadata && metadata->provider == ModPlatform::ResourceProvider::CurseForge) {
            m_identifiedByPath.insert(mod->fileinfo().absoluteFilePath(),
                                      { metadata->projectId.toInt(), metadata->fileId.toInt(), mod->enabled(), true,
                                        metadata->name, metadata->slug, mod->authors().join(QStringLiteral(", ")) });
            continue;
        }
        hashInto(mod->fileinfo().absoluteFilePath(), { mod->name(), mod->fileinfo().absoluteFilePath(), mod->enabled(), true });
    }
    attachStep(hashing.get());
    connect(hashing.get(), &Task::succeeded, this, &FlamePackExportTask::lookUpFingerprints);
    connect(hashing.get(), &Task::failed, this, &FlamePackExportTask::emitFailed);
    connect(hashing.get(), &Task::aborted, this, &FlamePackExportTask::emitAborted);
    hashing->start();
}

void FlamePackExportTask::lookUpFingerprints()
{
    // Nothing was hashed: what the metadata identified is already in m_identifiedByPath, and the
    // archive can be written.
    if (m_pendingByFingerprint.isEmpty()) {
        writeArchive();
        return;
    }
    setStatus(tr("Finding versions for hashes..."));
    setProgress(2, 5);
    QList<quint32> fingerprints;
    for (auto it = m_pendingByFingerprint.cbegin(); it != m_pendingByFingerprint.cend(); ++it)
        fingerprints << it.key().toUInt();
    auto handle = FlameAPI().matchFingerprints(fingerprints);
    m_currentTask = handle.job;
    QByteArray* reply = handle.result;
    connect(handle.job.get(), &Task::succeeded, this, [this, reply] { readFingerprintReply(reply); });
    // A failed lookup doesn't end the export. The pending files remain unidentified and are packed
    // whole, and the chain goes on with those known from metadata.
    connect(handle.job.get(), &Task::failed, this, &FlamePackExportTask::lookUpProjects);
    connect(handle.job.get(), &Task::aborted, this, &FlamePackExportTask::emitAborted);
    handle.job->start();
}

void FlamePackExportTask::readFingerprintReply(QByteArray* reply)
{
    auto document = parseJsonObject(*reply, QStringLiteral("Document"));
    // Each step runs only if the one before gave a value; otherwise its error is carried along, so
    // the single test of matches covers all three.
    auto data = document ? requireKey<QJsonObject>(*document, QStringLiteral("data"))
                         : std::expected<QJsonObject, QString>(std::unexpected(document.error()));
    auto matches = data ? requireKey<QJsonArray>(*data, QStringLiteral("exactMatches"))
                        : std::expected<QJsonArray, QString>(std::unexpected(data.error()));
    if (!matches) {
        qWarning() << "Error while parsing JSON response from CurseForge::CurrentVersions:" << matches.error();
        qWarning() << *reply;
        emitFailed(matches.error());
        return;
    }
    // No match is a valid outcome: the loop does nothing and the files are packed whole.
    if (matches->isEmpty())
        qWarning() << "No matches found for fingerprint search!";
    for (const QJsonValue& value : std::as_const(*matches)) {
        const QJsonObject file = value.toObject().value(QStringLiteral("file")).toObject();
        if (file.isEmpty()) {
            qWarning() << "Fingerprint match is empty!";
            continue;
        }
        // Has to give the same text as the hasher's key. Going through qint64 keeps all the
        // digits: 1234567890 as a double would be printed as "1.23457e+09" and find nothing.
        const QString fingerprint = QString::number(qint64(file.value(QStringLiteral("fileFingerprint")).toDouble()));
        const auto pending = m_pendingByFingerprint.constFind(fingerprint);
        // An answer that fits none of the fingerprints asked for has no local file to attach to.
        if (pending == m_pendingByFingerprint.cend()) {
            qWarning() << "Invalid fingerprint from the API response.";
            continue;
        }
        setStatus(tr("Parsing API response from CurseForge for '%1'...").arg(pending->name));
        // A file that CurseForge doesn't offer must not be named in the manifest, so it stays
        // unidentified and is packed whole.
        if (!file.value(QStringLiteral("isAvailable")).toBool(false))
            continue;
        auto modId = requireKey<int>(file, QStringLiteral("modId"));
        auto id = requireKey<int>(file, QStringLiteral("id"));
        if (!modId || !id) {
            qDebug() << (modId ? id.error() : modId.error()) << *matches;
            break;
        }
        // Name, slug and authors stay empty; the empty slug is what makes lookUpProjects ask for
        // this project.
        m_identifiedByPath.insert(pending->path, { *modId, *id, pending->enabled, pending->isMod, {}, {}, {} });
    }
    // Only after the loop, since pending points into this map.
    m_pendingByFingerprint.clear();
    lookUpProjects();
}

void FlamePackExportTask::lookUpProjects()
{
    setStatus(tr("Finding project info from CurseForge..."));
    setProgress(3, 5);
    QStringList ids;
    // A file with a slug got its details from metadata. Two files of one project put its id in the
    // list twice.
    for (const IdentifiedFile& file : std::as_const(m_identifiedByPath))
        if (file.slug.isEmpty())
            ids << QString::number(file.projectId);
    if (ids.isEmpty()) {
        writeArchive();
        return;
    }
    // A single id takes another call, which delivers a parsed project instead of reply bytes,
    // hence the two readers.
    if (ids.size() == 1) {
        auto handle = FlameAPI().getProjectInfo(ids.first(), false, true);
        m_currentTask = handle.job;
        const ModPlatform::IndexedPack* project = handle.result;
        connect(handle.job.get(), &Task::succeeded, this, [this, project] {
            if (project)
                readProjectReply(*project);
            else
                writeArchive();
        });
        connect(handle.job.get(), &Task::failed, this, &FlamePackExportTask::emitFailed);
        connect(handle.job.get(), &Task::aborted, this, &FlamePackExportTask::emitAborted);
        handle.job->start();
        return;
    }
    auto handle = FlameAPI().getProjects(ids);
    m_currentTask = handle.job;
    QByteArray* reply = handle.result;
    connect(handle.job.get(), &Task::succeeded, this, [this, reply] { readProjectsReply(reply); });
    connect(handle.job.get(), &Task::failed, this, &FlamePackExportTask::emitFailed);
    connect(handle.job.get(), &Task::aborted, this, &FlamePackExportTask::emitAborted);
    handle.job->start();
}

// The archive is written after the details are applied, because buildModList reads them.
void FlamePackExportTask::readProjectReply(const ModPlatform::IndexedPack& project)
{
    setStatus(tr("Parsing API response from CurseForge for '%1'...").arg(project.name));
    applyProject(project);
    writeArchive();
}

void FlamePackExportTask::readProjectsReply(QByteArray* reply)
{
    auto document = parseJsonObject(*reply, QStringLiteral("Document"));
    auto data = document ? requireKey<QJsonArray>(*document, QStringLiteral("data"))
                         : std::expected<QJsonArray, QString>(std::unexpected(document.error()));
    // A reply without a list fails the export, whereas a bad entry inside the list below is only
    // skipped: its file keeps its ids for the manifest and merely lacks a name in the mod list.
    if (!data) {
        qWarning() << "Error while parsing JSON response from CurseForge projects task:" << data.error();
        qWarning() << *reply;
        emitFailed(data.error());
        return;
    }
    for (const QJsonValue& value : std::as_const(*data)) {
        auto object = requireObject(value, QStringLiteral("Value"));
        auto name = object ? requireKey<QString>(*object, QStringLiteral("name"))
                           : std::expected<QString, QString>(std::unexpected(object.error()));
        if (!name) {
            qDebug() << name.error() << *data;
            continue;
        }
        setStatus(tr("Parsing API response from CurseForge for '%1'...").arg(*name));
        ModPlatform::IndexedPack project;
        if (auto read = Flame::readIndexedPack(project, *object); !read) {
            qDebug() << read.error() << *data;
            continue;
        }
        applyProject(project);
    }
    writeArchive();
}

void FlamePackExportTask::applyProject(const ModPlatform::IndexedPack& project)
{
    QStringList authors;
    for (const auto& author : project.authors)
        authors << author.name;
    // Goes through the whole map, as several files may belong to one project and each needs the
    // details. The reference lets the loop change the entries in place.
    for (IdentifiedFile& file : m_identifiedByPath) {
        if (file.projectId != project.projectId.toInt())
            continue;
        file.name = project.name;
        file.slug = project.slug;
        file.authors = authors.join(QStringLiteral(", "));
    }
}

void FlamePackExportTask::writeArchive()
{
    setStatus(tr("Adding files..."));
    setProgress(4, 5);
    auto zip = makeShared<VRKZip::ExportToZipTask>(m_args.outputPath, m_gameRoot, m_files, QStringLiteral("overrides/"), true);
    // Both documents are built from m_identifiedByPath, so this method must run after the last
    // lookup.
    zip->addGeneratedFile(QStringLiteral("manifest.json"), buildManifest());
    zip->addGeneratedFile(QStringLiteral("modlist.html"), buildModList());
    QStringList skipped;
    // The map is keyed by absolute path, the archive works relative to the game folder:
    // "mods/foo.jar" for a mod. Skipping these avoids shipping a file that the manifest already
    // names.
    for (auto it = m_identifiedByPath.cbegin(); it != m_identifiedByPath.cend(); ++it)
        skipped << m_gameRoot.relativeFilePath(it.key());
    zip->setSkippedFiles(skipped);
    attachStep(zip.get());
    connect(zip.get(), &Task::succeeded, this, &FlamePackExportTask::emitSucceeded);
    connect(zip.get(), &Task::failed, this, &FlamePackExportTask::emitFailed);
    connect(zip.get(), &Task::aborted, this, &FlamePackExportTask::emitAborted);
    m_currentTask = zip;
    zip->start();
}

// Writes the layout that Flame::readManifestV1 reads, so key names and the version number have to
// match on both sides.
QByteArray FlamePackExportTask::buildManifest() const
{
    PackProfile* profile = m_args.instance->getPackProfile();
    QJsonObject minecraft;
    const auto game = profile->getComponent(QStringLiteral("net.minecraft"));
    if (game)
        minecraft[QStringLiteral("version")] = game->requestedVersion();
    // The first loader found wins, in the order Quilt, Fabric, Forge, NeoForge; the manifest gets
    // at most one.
    QString loaderId;
    if (auto quilt = profile->getComponent(QStringLiteral("org.quiltmc.quilt-loader")))
        loaderId = QStringLiteral("quilt-") + quilt->requestedVersion();
    else if (auto fabric = profile->getComponent(QStringLiteral("net.fabricmc.fabric-loader")))
        loaderId = QStringLiteral("fabric-") + fabric->requestedVersion();
    else if (auto forge = profile->getComponent(QStringLiteral("net.minecraftforge")))
        loaderId = QStringLiteral("forge-") + forge->requestedVersion();
    else if (auto neoforge = profile->getComponent(QStringLiteral("net.neoforged")))
        loaderId = QStringLiteral("neoforge-") +
                   (game && game->requestedVersion() == QLatin1String("1.20.1") ? QStringLiteral("1.20.1-") : QString()) +
                   neoforge->requestedVersion();
    QJsonArray loaders;
    // With no loader the list is written empty.
    if (!loaderId.isEmpty())
        loaders.append(QJsonObject{ { "id", loaderId }, { "primary", true } });
    minecraft[QStringLiteral("modLoaders")] = loaders;
    // The key is left out when nothing is recommended, and the reader takes its absence as 0.
    if (m_args.recommendedRam > 0)
        minecraft[QStringLiteral("recommendedRam")] = m_args.recommendedRam;

    QJsonArray files;
    // A disabled file becomes "required": false only if optionalFiles is set; without that option
    // it is listed as required like the enabled ones.
    for (const IdentifiedFile& file : std::as_const(m_identifiedByPath))
        files.append(QJsonObject{ { "projectID", file.projectId },
                                  { "fileID", file.fileId },
                                  { "required", file.enabled || !m_args.optionalFiles } });
    const QJsonObject manifest{ { "manifestType", "minecraftModpack" },
                                { "manifestVersion", 1 },
                                { "name", m_args.name },
                                { "version", m_args.version },
                                { "author", m_args.author },
                                { "overrides", "overrides" },
                                { "minecraft", minecraft },
                                { "files", files } };
    return QJsonDocument(manifest).toJson(QJsonDocument::Compact);
}

QByteArray FlamePackExportTask::buildModList() const
{
    QString lines;
    for (const IdentifiedFile& file : std::as_const(m_identifiedByPath)) {
        // Resource packs are named in the manifest but not listed here.
        if (!file.isMod)
            continue;
        QString line = ModListLineTemplate;
        // Names and authors come from outside, so they are escaped before going into the HTML.
        line.replace(QStringLiteral("{name}"), file.name.toHtmlEscaped());
        line.replace(QStringLiteral("{url}"),
                     ModPlatform::projectPageUrl(ModPlatform::ResourceProvider::CurseForge, file.projectId).toHtmlEscaped());
        // Gives " (by A, B)" behind the name, or nothing when no author is known.
        line.replace(QStringLiteral("{authors}"),
                     file.authors.isEmpty() ? QString() : QStringLiteral(" (by %1)").arg(file.authors).toHtmlEscaped());
        lines += line;
    }
    return (QStringLiteral("<ul>") + lines + QStringLiteral("</ul>")).toUtf8();
}
