/*
 * Installs a CurseForge pack from the staging folder, as a new instance or over an existing one.
 * The work is a chain of callbacks: place the overrides, confirm the files, build the instance,
 * resolve the manifest's files, ask about optional and blocked ones, download, sort misplaced
 * files, write the records, finish. The steps share m_manifest, m_rootPath, m_createdInstance and
 * m_resolver, so each relies on those before it. Callbacks can arrive after the task has ended or
 * been destroyed, which is why they test for that before going on.
 */
#include "modpacks/flame/FlameCreationTask.h"

#include "content/ContentIdentification.h"
#include "content/worlds/World.h"
#include "core/FileSystem.h"
#include "core/Json.h"
#include "core/RunOnWorker.h"
#include "core/StringUtils.h"
#include "core/archives/ArchiveReader.h"
#include "core/settings/INISettingsObject.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "game/steps/LaunchStepServices.h"
#include "instances/InstanceList.h"
#include "instances/InstanceServices.h"
#include "meta/MetaEnvironment.h"
#include "meta/MetaIndex.h"
#include "meta/MetaVersion.h"
#include "meta/MetaVersionList.h"
#include "modpacks/ModpackPrompts.h"
#include "modpacks/OverrideLists.h"
#include "modpacks/PackRecordsTask.h"
#include "modpacks/PackPaths.h"
#include "modpacks/ReplaceOldFiles.h"
#include "platforms/FlameAPI.h"
#include "platforms/FlamePackIndex.h"
#include "core/WorkerPool.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFutureWatcher>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QPointer>
#include <QSet>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <optional>
#include <utility>

namespace {

// The path comes from the pack and is shown to the user, so its control characters are escaped
// before they reach the message.
QString overridesOutside(const QString& overrides)
{
    return QObject::tr("The overrides has a path that leads to an arbitrary location (%1). This is a security risk and isn't allowed.")
        .arg(escapeControlCharacters(overrides));
}

}  // namespace

// Only builds the text; the caller fails the task with it. Both the names the resolver refused and
// the destinations refused by the download checks end up here.
QString FlameCreationTask::downloadOutside(const QString& name)
{
    return QObject::tr("The modpack is trying to download a file outside of the instance folder (%1). This is a security risk and isn't allowed.")
        .arg(escapeControlCharacters(name));
}

namespace {

// What placing a pack's overrides came to: an error text, empty on success,
// and whether the manifest named an overrides folder the pack lacks.
struct PlacedOverrides {
    QString error;
    // Not a failure: buildInstance logs a warning and the install goes on without overrides.
    bool missing = false;
};

// Keeps only the manifest and the overrides of the archive in the staging
// folder, moves the manifest aside and the overrides into the game folder,
// and checks the links they bring. Blocking: a worker runs it.
PlacedOverrides placeFlameOverrides(const QString& staging, const QString& overridesPath, const QString& rootPath)
{
    const auto fail = [](const QString& error) { return PlacedOverrides{ error, false }; };
    const QString gameFolder = FS::combinePath(staging, rootPath);
    // Only the manifest and the overrides come from the archive; the
    // instance's own files (settings, components, patches, feature store)
    // are ours. The overrides folder may sit deeper: its first part stays
    // until it has moved, and the rest of that part goes after.
    const QString overridesTop = QDir::cleanPath(overridesPath).section(QLatin1Char('/'), 0, 0, QString::SectionSkipEmpty);
    // "flame" is the folder made below for the manifest and the override list. Overrides such as
    // "flame/extra" have "flame" as their first part, so the pack's own files would stay there and
    // mix with those records.
    if (overridesTop == QLatin1String("flame"))
        return fail(overridesOutside(overridesPath));
    if (!Modpacks::keepOnly(staging, { QStringLiteral("manifest.json"), overridesTop }))
        return fail(QCoreApplication::translate("FlameCreationTask", "Could not clear the staging folder of the pack's other files."));
    // Made after the clearing, which also removed any folder of this name that came with the
    // archive, so it starts with nothing from the pack.
    const QString flameFolder = FS::combinePath(staging, QStringLiteral("flame"));
    const QString keptManifest = FS::combinePath(flameFolder, QStringLiteral("manifest.json"));
    FS::ensureFilePathExists(keptManifest);
    FS::move(FS::combinePath(staging, QStringLiteral("manifest.json")), keptManifest);

    bool missing = false;
    if (!overridesPath.isEmpty()) {
        const QString overrides = FS::combinePath(staging, overridesPath);
        // The folder must lie below the staging folder and not be that folder itself, as a path of
        // "." would ask for. It may not be the record folder just made either, nor a link, since
        // moving a link would bring in whatever it points to.
        if (!QUrl::fromLocalFile(staging).isParentOf(QUrl::fromLocalFile(overrides)) ||
            !VRKZip::isStrictlyInside(staging, overrides) || overrides == flameFolder || QFileInfo(overrides).isSymLink())
            return fail(overridesOutside(overridesPath));
        if (!QFileInfo::exists(overrides)) {
            missing = true;
        } else {
            // Listed before the move, because afterwards nothing is left at this path to list.
            writeOverrideList(QStringLiteral("overrides"), flameFolder, overrides);
            if (!FS::move(overrides, gameFolder))
                return fail(QCoreApplication::translate("FlameCreationTask", "Could not rename the overrides folder:\n") + overridesPath);
            // Moving the folder changes where its relative links lead.
            if (auto link = Modpacks::linkLeaving(gameFolder, gameFolder))
                return fail(overridesOutside(QDir(gameFolder).relativeFilePath(*link)));
        }
    }
    // Clears what is left of a deeper overrides path. With "data/overrides" the first pass kept
    // all of "data"; its "overrides" has become the game folder by now, and the rest of "data"
    // goes here. Files of the instance such as instance.cfg are written only after this step, as
    // it would delete them.
    if (!Modpacks::keepOnly(staging, { QStringLiteral("flame"), rootPath }))
        return fail(QCoreApplication::translate("FlameCreationTask", "Could not clear the staging folder of the pack's other files."));
    return { QString(), missing };
}

// The made-up pack creator handle whose packs get the "steve" icon.
const QString steveHandle = QStringLiteral("QuorvaleSteve");

}  // namespace

// A trusted source skips the question about the pack's mod files. Without a managed id the
// instance is recorded under its name only, see applyManagedPackInfo.
FlameCreationTask::FlameCreationTask(const QString& stagingPath, SettingsObject* globalSettings, QWidget* parent,
                                     bool trustedSource, QString managedId, QString managedVersionId,
                                     const QString& updateTargetId)
    : m_managedId(std::move(managedId)), m_managedVersionId(std::move(managedVersionId)), m_parent(parent),
      m_trusted(trustedSource)
{
    setStagingPath(stagingPath);
    setParentSettings(globalSettings);
    setOverride(false, updateTargetId);
}

FlameCreationTask::~FlameCreationTask() = default;

// Worked out anew on each call, because executeTask may still change m_rootPath to match an
// installed instance. Use it only after that choice is made.
QString FlameCreationTask::gameFolder() const
{
    return FS::combinePath(stagingPath(), m_rootPath);
}

// Refused while a step has switched aborting off. Otherwise the running inner jobs are stopped
// first and the base class ends the task. Aborting a running resolver already emits its aborted
// signal, which is connected to emitAborted, so this task can have ended before the last call
// here.
bool FlameCreationTask::abort()
{
    if (!canAbort())
        return false;
    if (m_fetchJob)
        m_fetchJob->abort();
    if (m_filesJob)
        m_filesJob->abort();
    if (m_resolver)
        m_resolver->abort();
    return InstanceTask::abort();
}

void FlameCreationTask::executeTask()
{
    setAbortable(true);
    InstanceList* list = InstanceServices::get()->instanceList();
    BaseInstance* existing = nullptr;
    if (list) {
        // A given target id is the only thing looked up when there is one. Otherwise the pack's
        // name is tried as a managed name and then as an instance id. When nothing is found, the
        // pack is installed as a new instance without asking.
        if (!overriddenInstanceId().isEmpty()) {
            existing = list->getInstanceById(overriddenInstanceId());
        } else {
            existing = list->getInstanceByManagedName(packName());
            if (!existing)
                existing = list->getInstanceById(packName());
        }
    }
    if (!existing) {
        buildInstance();
        return;
    }
    // The staging folder uses the same game folder name as the installed instance, so both trees
    // line up: a game root ending in "Pack/minecraft" gives "minecraft".
    m_rootPath = QFileInfo(existing->gameRoot()).fileName();
    if (!Flame::readManifestFile(m_manifest, FS::combinePath(stagingPath(), QStringLiteral("manifest.json")))) {
        // Drops whatever a failed read had filled in. buildInstance then reads the file again on
        // its worker and reports the error from there.
        m_manifest = {};
        buildInstance();
        return;
    }
    chooseUpdateOrNew(m_parent, existing, [this] { buildInstance(); },
                      [this](BaseInstance* target) { startUpdate(target); });
}

void FlameCreationTask::buildInstance()
{
    // The manifest of a large pack takes a while to read, and the overrides
    // to list, move and check; an abort would delete the staging folder under
    // the worker's feet.
    setAbortable(false);
    // What the worker brings back. It fills this record and leaves the task's members alone; they
    // change only in the callback.
    struct Built {
        std::optional<Flame::Manifest> manifest;  // read here, when it was not yet
        QString unreadable;
        PlacedOverrides placed;
    };
    const bool loaded = m_manifest.isLoaded;
    // The worker gets copies of the values it needs, so it never reads the task while another
    // thread may change it. Of a manifest that is already loaded only the overrides path is
    // copied, not its long file list.
    runOnWorker(
        this,
        [staging = stagingPath(), overrides = loaded ? m_manifest.overrides : QString(), loaded, root = m_rootPath] {
            Built built;
            QString wanted = overrides;
            if (!loaded) {
                built.manifest.emplace();
                if (auto read = Flame::readManifestFile(*built.manifest, FS::combinePath(staging, QStringLiteral("manifest.json")));
                    !read) {
                    // Returns before anything in the staging folder is moved or deleted.
                    built.unreadable = read.error();
                    return built;
                }
                wanted = built.manifest->overrides;
            }
            built.placed = placeFlameOverrides(staging, wanted, root);
            return built;
        },
        [this](Built built) {
            setAbortable(true);
            // Taken over before the results are judged, since the warning below names
            // m_manifest.overrides, which may have been read only by the worker.
            if (built.manifest)
                m_manifest = std::move(*built.manifest);
            if (!built.unreadable.isEmpty()) {
                emitFailed(tr("Could not understand pack manifest:\n") + built.unreadable);
                return;
            }
            const PlacedOverrides& placed = built.placed;
            if (!placed.error.isEmpty()) {
                emitFailed(placed.error);
                return;
            }
            if (placed.missing) {
                logWarning(tr("The specified overrides folder (%1) is missing. Maybe the modpack was already used before?")
                               .arg(m_manifest.overrides));
            }
            confirmPlacedFiles();
        });
}

// Runs once the overrides are in place, because the question lists the files as they lie in the
// game folder. A refusal ends the task as aborted, not as failed.
void FlameCreationTask::confirmPlacedFiles()
{
    QPointer<FlameCreationTask> self(this);
    confirmUntrustedFiles([self](bool ok) {
        if (!self)
            return;
        if (!ok) {
            self->emitAborted();
            return;
        }
        self->buildComponents();
    });
}

// The answer can run before this returns: a trusted source, a pack without a mods folder and an
// empty folder all count as confirmed without a prompt. The trust test comes first, so the folder
// of a trusted pack is not even walked.
void FlameCreationTask::confirmUntrustedFiles(std::function<void(bool)> answer)
{
    const QString mods = FS::combinePath(gameFolder(), QStringLiteral("mods"));
    const QStringList list = m_trusted || !QFileInfo(mods).isDir() ? QStringList() : Modpacks::filesBelow(gameFolder(), mods);
    if (list.isEmpty()) {
        answer(true);
        return;
    }
    ModpackPrompts::get()->confirmUntrustedFiles(m_parent, list, this, std::move(answer));
}

// Splits each loader id into a type and a version, then prepares instance.cfg. "forge-47.2.0"
// becomes the Forge component with version "47.2.0", and "fabric-recommended" leaves "recommended"
// for getVersionForLoader to resolve. Each known loader overwrites the one before it, so the last
// one in the list counts. With no known loader the type stays empty and only Minecraft is set up.
void FlameCreationTask::buildComponents()
{
    m_loaderUid.clear();
    m_loaderType.clear();
    m_loaderVersion.clear();
    for (const Flame::ManifestLoader& loader : std::as_const(m_manifest.minecraft.modLoaders)) {
        QString id = loader.id;
        if (id.startsWith(QLatin1String("neoforge-"))) {
            id.remove(QStringLiteral("neoforge-"));
            // Some NeoForge ids carry the game version too: "neoforge-1.20.1-47.1.99" must come
            // out as "47.1.99".
            if (id.startsWith(QLatin1String("1.20.1-")))
                id.remove(QStringLiteral("1.20.1-"));
            m_loaderType = QStringLiteral("neoforge");
            m_loaderUid = QStringLiteral("net.neoforged");
        } else if (id.startsWith(QLatin1String("forge-"))) {
            id.remove(QStringLiteral("forge-"));
            m_loaderType = QStringLiteral("forge");
            m_loaderUid = QStringLiteral("net.minecraftforge");
        } else if (id.startsWith(QLatin1String("fabric-"))) {
            id.remove(QStringLiteral("fabric-"));
            m_loaderType = QStringLiteral("fabric");
            m_loaderUid = QStringLiteral("net.fabricmc.fabric-loader");
        } else if (id.startsWith(QLatin1String("quilt-"))) {
            id.remove(QStringLiteral("quilt-"));
            m_loaderType = QStringLiteral("quilt");
            m_loaderUid = QStringLiteral("org.quiltmc.quilt-loader");
        } else {
            logWarning(tr("Unknown mod loader in manifest: %1").arg(loader.id));
            continue;
        }
        m_loaderVersion = id;
    }

    // m_existingInstance has two levels: unset means a new install, while set but null means the
    // instance to update has been removed meanwhile. The test is repeated after each wait, since
    // the removal can happen during it.
    if (m_existingInstance && !*m_existingInstance) {
        failInstanceGone();
        return;
    }
    const QString configPath = FS::combinePath(stagingPath(), QStringLiteral("instance.cfg"));
    if (!m_existingInstance) {
        makeInstance();
        return;
    }
    // An update keeps the instance's own settings; only the pack keys change.
    // The copy syncs the file: a worker makes it, in the staging folder an abort removes.
    setAbortable(false);
    runOnWorker(
        this,
        [configPath, installed = FS::combinePath((*m_existingInstance)->instanceRoot(), QStringLiteral("instance.cfg"))] {
            // QFile::copy does not overwrite, so a file already at this path has to go first.
            QFile::remove(configPath);
            QFile::copy(installed, configPath);
            return true;
        },
        [this](bool) {
            setAbortable(true);
            // The instance may have been removed while the worker was copying.
            if (m_existingInstance && !*m_existingInstance) {
                failInstanceGone();
                return;
            }
            makeInstance();
        });
}

// Creates the instance in the staging folder on top of instance.cfg. For an update that file is
// the copy buildComponents has just made, so the copy has to be finished before the settings
// object opens it.
void FlameCreationTask::makeInstance()
{
    const QString configPath = FS::combinePath(stagingPath(), QStringLiteral("instance.cfg"));
    auto settings = std::make_shared<INISettingsObject>(configPath);
    // Each change below would save (and sync) the whole file on this thread;
    // it is written once when the instance is built.
    settings->suspendSave();
    // Setting changes stay in memory from here until finishBuild calls resumeSave.
    m_createdInstance = std::make_unique<MinecraftInstance>(parentSettings(), settings, stagingPath());

    m_gameVersion = m_manifest.minecraft.version;
    // "1.20.1.." becomes "1.20.1". From here on m_gameVersion is used instead of the manifest's
    // text, also when a loader build has to match the game version.
    if (m_gameVersion.endsWith(QLatin1Char('.'))) {
        static const QRegularExpression trailingDots(QStringLiteral("[.]+$"));
        m_gameVersion.remove(trailingDots);
        logWarning(tr("Mysterious trailing dots removed from Minecraft version while importing pack."));
    }
    PackProfile* components = m_createdInstance->getPackProfile();
    components->startFromScratch();
    components->setComponentVersion(QStringLiteral("net.minecraft"), m_gameVersion, true);
    // An empty loader version tells finishBuild to add no loader component.
    if (m_loaderType.isEmpty()) {
        finishBuild(QString());
        return;
    }
    QPointer<FlameCreationTask> self(this);
    // No version means that getVersionForLoader has already failed the task, so the chain just
    // stops there.
    getVersionForLoader(m_loaderUid, m_loaderType, m_loaderVersion, m_gameVersion,
                        [self](std::optional<QString> version) {
                            if (self && version)
                                self->finishBuild(*version);
                        });
}

// Calls done with a version, or with nothing after it has failed the task itself, so the caller
// must not fail it again. A fixed version is passed on unchanged and at once; only "recommended"
// needs the metadata list, which may have to load first. If the task ends during that load, done
// is not called at all.
void FlameCreationTask::getVersionForLoader(const QString& uid, const QString& loaderType, const QString& version,
                                            const QString& mcVersion, std::function<void(std::optional<QString>)> done)
{
    if (version != QLatin1String("recommended")) {
        if (version.isEmpty()) {
            emitFailed(tr("No loader version set for modpack!"));
            done(std::nullopt);
            return;
        }
        done(version);
        return;
    }
    Meta::Index* index = Meta::MetaEnvironment::get()->metadataIndex();
    auto list = index ? index->get(uid) : nullptr;
    if (!list) {
        emitFailed(tr("Failed to get local metadata index for %1").arg(uid));
        done(std::nullopt);
        return;
    }
    QPointer<FlameCreationTask> self(this);
    // Runs at once or when the list has loaded, and holds the list so that it lives until then.
    // The load's finished signal also comes after a failure or an abort: an ended task returns
    // here, and a list without a match fails the task below.
    const auto pick = [self, list, loaderType, mcVersion, done] {
        if (!self || !self->isRunning())
            return;
        for (int i = 0; i < list->count(); ++i) {
            auto candidate = std::dynamic_pointer_cast<Meta::Version>(list->at(i));
            if (!candidate || !candidate->isRecommended())
                continue;
            // Forge and NeoForge builds belong to one game version, so a candidate must require
            // exactly that one: for "1.20.1", a recommended build requiring "1.19.2" is passed
            // over. For Fabric and Quilt the first recommended entry is taken, whatever game
            // version it names.
            if (loaderType == QLatin1String("forge") || loaderType == QLatin1String("neoforge")) {
                bool matches = false;
                for (const auto& require : candidate->requiredSet())
                    if (require.uid == QLatin1String("net.minecraft") && require.equalsVersion == mcVersion)
                        matches = true;
                if (!matches)
                    continue;
            }
            done(candidate->descriptor());
            return;
        }
        self->emitFailed(tr("Failed to find version for %1 loader").arg(loaderType));
        done(std::nullopt);
    };
    if (list->isLoaded()) {
        pick();
        return;
    }
    // The list loads as a step of the chain; the GUI thread never waits for it.
    Task::Ptr load = list->getLoadTask();
    // No load task means there is nothing to wait for, so the entries at hand are searched.
    if (!load) {
        pick();
        return;
    }
    // Kept here so that abort can reach the load.
    m_fetchJob = load;
    // The load may already be running for someone else, so it is started below only when it is
    // not. The single-shot connection keeps a later run of the same task from continuing this
    // install a second time.
    connect(load.get(), &Task::finished, this, pick, Qt::SingleShotConnection);
    if (!load->isRunning())
        load->start();
}

// Makes the last changes to the new instance and saves them before the manifest's files are
// resolved. Icon, memory and name are set only on a new install; an update keeps what the user
// has.
void FlameCreationTask::finishBuild(const QString& loaderVersion)
{
    PackProfile* components = m_createdInstance->getPackProfile();
    if (!loaderVersion.isEmpty())
        components->setComponentVersion(m_loaderUid, loaderVersion, false);

    if (!m_existingInstance) {
        QString key = icon();
        // Only the default icon is replaced, so a key chosen by the user stays. The first match
        // wins: a pack named "FTB Skies" gets "ftb_logo", and one that matches nothing gets
        // "flame".
        if (key == QLatin1String("default")) {
            if (m_manifest.name.contains(steveHandle))
                key = QStringLiteral("steve");
            else if (m_manifest.name.contains(QLatin1String("FTB")) || m_manifest.name.contains(QLatin1String("Feed The Beast")))
                key = QStringLiteral("ftb_logo");
            else
                key = QStringLiteral("flame");
        }
        m_createdInstance->setIconKey(key);
    }

    // Capped at 90% of the machine's memory: with 8192 MiB the limit is 7372.8, so a recommended
    // 10000 is stored as 7372. A recommendation of zero leaves the memory settings untouched.
    if (!m_existingInstance && m_manifest.minecraft.recommendedRam > 0) {
        const double limit = double(LaunchStepServices::get()->totalRamMiB()) * 0.9;
        int memory = m_manifest.minecraft.recommendedRam;
        if (memory > limit) {
            logWarning(tr("The recommended memory of the modpack exceeds 90% of your system RAM—reducing it from %1 MiB to %2 MiB!")
                           .arg(memory)
                           .arg(limit));
            memory = int(limit);
        }
        const auto settings = m_createdInstance->settings();
        settings->set(QStringLiteral("OverrideMemory"), true);
        settings->set(QStringLiteral("MaxMemAlloc"), memory);
    }

    const QString jarmods = FS::combinePath(gameFolder(), QStringLiteral("jarmods"));
    // A link is left alone, because the files taken and the folder deleted below would then be
    // those it points to.
    if (QFileInfo(jarmods).isDir() && !QFileInfo(jarmods).isSymLink()) {
        qDebug() << "Found jarmods:";
        QStringList files;
        for (const QFileInfo& info : QDir(jarmods).entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
            qDebug() << info.fileName();
            files << info.absoluteFilePath();
        }
        components->installJarMods(files);
        // Deleted only after the jar mods were installed from it, as the list holds paths into
        // this folder.
        FS::deletePath(jarmods);
    }

    applyManagedPackInfo(m_createdInstance.get());
    applyExportVersion(m_createdInstance.get());
    if (!m_existingInstance)
        m_createdInstance->setName(name());
    // Both files sync; the GUI thread never waits for that. The files are on
    // the disk before the next step, and in the staging folder an abort removes.
    setAbortable(false);
    // One after the other: resumeSave ends the hold from makeInstance and lets the gathered
    // settings be written, then the components are saved, and only that second callback goes on to
    // the files.
    changeSettingsOffThread({ m_createdInstance.get() }, [this] { m_createdInstance->settings()->resumeSave(); },
                            [this] {
                                m_createdInstance->getPackProfile()->saveNowLater(this, [this](bool) {
                                    if (!isRunning())
                                        return;
                                    setAbortable(true);
                                    resolveFiles();
                                });
                            });
}

// The resolver works on its own copy of the manifest. From here on file records, download
// addresses and target folders are found in m_resolver->resolvedManifest(), while m_manifest keeps
// the pack's name and version. The resolver therefore has to live until createModMetadata has
// taken the records from it.
void FlameCreationTask::resolveFiles()
{
    m_resolver = std::make_shared<Flame::FileResolvingTask>(m_manifest);
    connect(m_resolver.get(), &Task::succeeded, this, &FlameCreationTask::idResolverSucceeded);
    // m_resolver is empty at once, while the queued call holds the last reference until the event
    // loop runs it.
    connect(m_resolver.get(), &Task::failed, this, [this](const QString& reason) {
        // The resolver is still emitting: it goes once its signal has returned.
        QMetaObject::invokeMethod(this, [done = std::exchange(m_resolver, nullptr)] {}, Qt::QueuedConnection);
        emitFailed(tr("Unable to resolve mod IDs:\n") + reason);
    });
    connect(m_resolver.get(), &Task::aborted, this, &FlameCreationTask::emitAborted);
    connect(m_resolver.get(), &Task::progress, this, &FlameCreationTask::setProgress);
    connect(m_resolver.get(), &Task::status, this, &FlameCreationTask::setStatus);
    connect(m_resolver.get(), &Task::stepProgress, this, &FlameCreationTask::propagateStepProgress);
    connect(m_resolver.get(), &Task::details, this, &FlameCreationTask::setDetails);
    m_resolver->start();
}

void FlameCreationTask::idResolverSucceeded()
{
    // Names are judged before any question about the files is asked.
    if (const QStringList unsafe = m_resolver->unsafeFileNames(); !unsafe.isEmpty()) {
        // One bad name refuses the whole pack; only the first is shown.
        emitFailed(downloadOutside(unsafe.first()));
        return;
    }
    const auto& files = m_resolver->resolvedManifest().files;
    // Each entry is the target folder, a slash and the file name, such as "mods/foo.jar". The
    // blocked files below and setupDownloadJob look up the user's choice by the same text, so all
    // three must build it alike.
    QStringList optional;
    for (const Flame::File& file : files)
        if (!file.required)
            optional << file.targetFolder + QLatin1Char('/') + file.version.fileName;

    QPointer<FlameCreationTask> self(this);
    // Goes on once the optional files are settled: called directly when there are none, otherwise
    // from the prompt's answer. It reads the choice from m_selectedOptionalFiles, so that must be
    // set first.
    const auto afterOptional = [self] {
        if (!self)
            return;
        const auto& resolved = self->m_resolver->resolvedManifest().files;
        // A set: a pack of thousands of optional files looked each one up in the list.
        const QSet<QString> chosen(self->m_selectedOptionalFiles.cbegin(), self->m_selectedOptionalFiles.cend());
        QList<BlockedMod> blocked;
        for (const Flame::File& file : resolved) {
            // Anything not marked as a mod is remembered here, and validateOtherResources checks
            // after the download whether its folder suits its content.
            if (file.pack.resourceType != ModPlatform::ResourceType::Mod)
                self->m_otherResources.append({ file.version.fileName, file.targetFolder });
            // Still without an address after the resolver's Modrinth lookup, so the user has to
            // fetch the file by hand.
            if (file.version.downloadUrl.isEmpty()) {
                BlockedMod mod;
                mod.name = file.version.fileName;
                mod.websiteUrl = QStringLiteral("%1/download/%2").arg(file.pack.websiteUrl).arg(file.fileId);
                mod.hash = file.version.hash;
                mod.targetFolder = file.targetFolder;
                // Settled now, because copyBlockedMods sees only this record and not the
                // manifest's entry.
                mod.disabled = !file.required && !chosen.contains(file.targetFolder + QLatin1Char('/') + file.version.fileName);
                blocked << mod;
            }
        }
        if (blocked.isEmpty()) {
            self->setupDownloadJob();
            return;
        }
        qWarning() << "Blocked mods found, displaying mod list";
        ModpackPrompts::get()->findBlockedMods(
            self->m_parent, tr("Blocked mods found"),
            tr("The following files are not available for download in third party launchers.<br/>You will need to manually download them and add them to the instance."),
            blocked, QStringLiteral("sha1"), self, [self](std::optional<QList<BlockedMod>> answer) {
                if (!self)
                    return;
                // No answer means the user cancelled. A given answer may still hold files without
                // a local match, which copyBlockedMods skips.
                if (!answer) {
                    self->m_resolver.reset();
                    self->emitAborted();
                    return;
                }
                qDebug() << "Post dialog blocked mods list:" << *answer;
                self->copyBlockedMods(*answer);
            });
    };
    if (optional.isEmpty()) {
        afterOptional();
        return;
    }
    ModpackPrompts::get()->chooseOptionalFiles(m_parent, optional, this,
                                               [self, afterOptional](std::optional<QStringList> chosen) {
                                                   if (!self)
                                                       return;
                                                   // Cancelling differs from choosing nothing: an empty
                                                   // list goes on, and every optional file is then
                                                   // placed with ".disabled" after its name.
                                                   if (!chosen) {
                                                       self->emitAborted();
                                                       return;
                                                   }
                                                   self->m_selectedOptionalFiles = *chosen;
                                                   afterOptional();
                                               });
}

// Places the files the user fetched by hand and then starts the download of the others. A file
// that cannot be placed is logged and does not stop the install.
void FlameCreationTask::copyBlockedMods(const QList<BlockedMod>& blockedMods)
{
    setStatus(tr("Copying Blocked Mods..."));
    // The copies write into the staging folder, which an abort removes.
    setAbortable(false);
    const int total = int(blockedMods.size());
    setProgress(0, total);
    // Files the user fetched by hand can be large: copied on a worker, which
    // reports each file done through the future's progress.
    auto* watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcherBase::progressValueChanged, this, [this, total](int done) {
        setStatus(tr("Copying Blocked Mods (%1 out of %2 are done)").arg(done).arg(total));
        setProgress(done, total);
    });
    // Connected before setFuture, so that even a copy that is over at once is noticed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        setAbortable(true);
        if (isRunning())
            setupDownloadJob();
    });
    watcher->setFuture(QtConcurrent::run(workerPool(), [game = gameFolder(), blockedMods, total](QPromise<void>& promise) {
        promise.setProgressRange(0, total);
        // Counts the files that were handled, not the skipped ones: with five files and two of
        // them unmatched, the last progress is 3 out of 5.
        int done = 0;
        for (const BlockedMod& mod : blockedMods) {
            if (!mod.matched) {
                qDebug() << mod.name << "was not matched to a local file, skipping copy";
                continue;
            }
            QString relative = mod.targetFolder + QLatin1Char('/') + mod.name;
            if (mod.disabled)
                relative += QStringLiteral(".disabled");
            // The folder and name come from the pack's data, so the joined path is checked against
            // the game folder before anything is written.
            const auto destination = Modpacks::pathInside(game, relative);
            if (!destination) {
                qWarning() << "Not placing" << mod.name << "outside the game folder";
                continue;
            }
            qDebug() << "Will try to copy" << mod.localPath << "to" << *destination;
            FS::ensureFilePathExists(*destination);
            // The record itself tells whether the user's file is to be moved or copied.
            if (!mod.moveFromDownloads()) {
                FS::copy copy(mod.localPath, *destination);
                if (!copy())
                    qDebug().noquote() << "Copy of" << mod.localPath << "to" << *destination << "Failed:" << copy.failureText();
            } else if (!FS::move(mod.localPath, *destination)) {
                qDebug() << "Move of" << mod.localPath << "to" << *destination << "Failed";
            }
            promise.setProgressValue(++done);
        }
    }));
}

namespace {

// Moves the non-mod files the pack put in the wrong folder to the folder
// their content belongs in and unpacks the worlds into "saves". Blocking (a
// world can be large): run on a worker. Gives the names of files that proved
// to be mods.
QStringList placeOtherResources(const QString& game, const QList<QPair<QString, QString>>& resources)
{
    qDebug() << "Validating whether other resources are in the right place";
    // Names that createModMetadata needs: a ".zip" gets a record only when it is listed here.
    QStringList notedMods;
    for (const auto& [fileName, targetFolder] : resources) {
        qDebug() << "Checking" << fileName << "...";
        const auto localPath = Modpacks::pathInside(game, targetFolder + QLatin1Char('/') + fileName);
        // Skips files that are not there under their plain name, such as an optional one stored as
        // "foo.zip.disabled" or a blocked one that was never matched.
        if (!localPath || !QFileInfo(*localPath).isFile())
            continue;
        // The content decides the folder, not the type the platform gave.
        const auto kind = identifyContentFile(QFileInfo(*localPath));
        QString folder;
        switch (kind) {
            case ModPlatform::ResourceType::Mod: folder = QStringLiteral("mods"); notedMods << fileName; break;
            case ModPlatform::ResourceType::ResourcePack: folder = QStringLiteral("resourcepacks"); break;
            case ModPlatform::ResourceType::ShaderPack: folder = QStringLiteral("shaderpacks"); break;
            case ModPlatform::ResourceType::DataPack: folder = QStringLiteral("datapacks"); break;
            case ModPlatform::ResourceType::TexturePack: folder = QStringLiteral("texturepacks"); break;
            case ModPlatform::ResourceType::World: folder = QStringLiteral("saves"); break;
            default:
                qDebug() << "Can't Identify" << fileName << "at" << *localPath << ", leaving it where it is.";
                // Goes on with the next file, so nothing below moves or unpacks this one.
                continue;
        }
        // Follows the file: it changes only when a move succeeds, so a world is unpacked from
        // where its archive really lies.
        QString place = *localPath;
        if (targetFolder == folder) {
            qDebug() << "Target folder of" << fileName << "is correct at" << targetFolder;
        } else {
            qDebug() << "Target folder of" << fileName << "is incorrect, it belongs in" << folder;
            const auto destination = Modpacks::pathInside(game, folder + QLatin1Char('/') + fileName);
            if (destination) {
                qDebug() << "Moving" << *localPath << "to" << *destination;
                if (FS::move(*localPath, *destination))
                    place = *destination;
            }
        }
        // Also done for a world that was already in "saves", since what was downloaded is a single
        // file that still has to be unpacked.
        if (kind == ModPlatform::ResourceType::World) {
            qDebug() << "Installing World from" << place;
            World world{ QFileInfo(place) };
            const QString saves = FS::combinePath(game, QStringLiteral("saves"));
            if (!world.isValid())
                qDebug() << "World at" << place << "is not valid, skipping install.";
            else if (Modpacks::pathInside(game, QStringLiteral("saves")))
                world.install(saves, QString());
        }
    }
    return notedMods;
}

}  // namespace

// Called when the download job has succeeded, because the check opens the files. The worker gets
// copies of the folder and the list.
void FlameCreationTask::validateOtherResources()
{
    // The moves and world installs write into the staging folder, which an abort removes.
    setAbortable(false);
    runOnWorker(
        this, [game = gameFolder(), resources = m_otherResources] { return placeOtherResources(game, resources); },
        [this](const QStringList& notedMods) {
            setAbortable(true);
            createModMetadata(notedMods);
        });
}

// Writes records for files meant for "mods" only. A ".zip" there counts as a mod only if
// placeOtherResources found it to be one: "pack.zip" that proved to be a resource pack was sent to
// another folder and gets no record.
void FlameCreationTask::createModMetadata(const QStringList& notedMods)
{
    const QString game = gameFolder();
    // The resolver gives its manifest out as const; the cast lets the loop move the records out
    // instead of copying thousands. The files used here are left without their pack and version
    // data, so nothing after this may read those from the resolver.
    auto& resolved = const_cast<Flame::Manifest&>(m_resolver->resolvedManifest());
    PackRecordsTask::Entries entries;
    for (Flame::File& file : resolved.files) {
        if (file.targetFolder != QLatin1String("mods"))
            continue;
        if (file.version.fileName.endsWith(QLatin1String(".zip")) && !notedMods.contains(file.version.fileName))
            continue;
        entries.append(std::make_shared<PackRecordsTask::Entry>(std::move(file.pack), std::move(file.version)));
    }
    // The records are written on a worker into the staging folder, which an
    // abort removes.
    setAbortable(false);
    auto metadata = makeShared<PackRecordsTask>(QStringLiteral("CreateModMetadata"),
                                                QDir(FS::combinePath(game, QStringLiteral("mods/.index"))),
                                                std::move(entries), true);
    // Listens to finished rather than succeeded, so the install also goes on when writing the
    // records failed.
    connect(metadata.get(), &Task::finished, this, [this] {
        setAbortable(true);
        finishInstall();
    });
    // Keeps the task alive while it runs.
    m_fetchJob = metadata;
    metadata->start();
}

// A new install goes straight on to replaceOldFiles. An update first settles the instance's name
// with the user and writes the pack's new version into the installed instance's settings.
void FlameCreationTask::finishInstall()
{
    if (!isRunning())
        return;
    if (!m_existingInstance) {
        replaceOldFiles();
        return;
    }
    // From here on the installed instance is changed too, not just the staging folder.
    setAbortable(false);
    BaseInstance* existing = *m_existingInstance;
    if (!existing) {
        failInstanceGone();
        return;
    }
    // The pack's own name with its new version, as the old name was built.
    const QString newName = m_manifest.name.isEmpty() || m_manifest.version.isEmpty()
                                ? name()
                                : m_manifest.name + QLatin1Char(' ') + m_manifest.version;
    // The instance can be removed while the question is open, so it is held weakly and tested in
    // the answer. The name offered joins pack name and version, "Foo" and "2.1" giving "Foo 2.1";
    // if either is empty, the task's own name is used.
    QPointer<BaseInstance> target(existing);
    offerNewVersionName(m_parent, existing, m_createdInstance.get(), newName, [this, target] {
        if (!target) {
            failInstanceGone();
            return;
        }
        // finishBuild gave the same pack data to the staged instance; here the installed one gets
        // it, before its old files are replaced.
        changeSettingsOffThread(
            { target.data() },
            [this, target] {
                applyManagedPackInfo(target);
                applyExportVersion(target);
            },
            [this] { replaceOldFiles(); });
    });
}

// Where new installs and updates meet again. An error fails the task, and success goes on to the
// game files of the created instance.
void FlameCreationTask::replaceOldFiles()
{
    Modpacks::replaceOldFiles(this, m_existingGameRoot, [this](const QString& reason) { emitFailed(reason); },
                              [this] { downloadGameFiles(m_createdInstance.get()); });
}

// Without a managed id the instance is still marked as a CurseForge pack, but under the task's
// name and with the ids and version left empty.
void FlameCreationTask::applyManagedPackInfo(BaseInstance* instance)
{
    if (!m_managedId.isEmpty())
        instance->setManagedPack(QStringLiteral("flame"), m_managedId, m_manifest.name, m_managedVersionId,
                                 m_manifest.version);
    else
        instance->setManagedPack(QStringLiteral("flame"), QString(), name(), QString(), QString());
}

void FlameCreationTask::applyExportVersion(BaseInstance* instance) const
{
    // An export of the instance starts from the version the pack is at now.
    const auto settings = instance->settings();
    // A pack without a version, or an instance that has no such setting, keeps what it had.
    if (!m_manifest.version.isEmpty() && settings && settings->contains(QStringLiteral("ExportVersion")))
        settings->set(QStringLiteral("ExportVersion"), m_manifest.version);
}
