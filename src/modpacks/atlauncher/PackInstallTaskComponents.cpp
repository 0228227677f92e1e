// Loader, libraries and pack patches, and the assembly of the instance.

#include "modpacks/atlauncher/PackInstallTask.h"

#include "buildconfig/BuildConfig.h"
#include "core/AtomicSave.h"
#include "core/FileSystem.h"
#include "core/settings/INISettingsObject.h"
#include "game/Component.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "meta/MavenCoordinate.h"
#include "meta/MetaEnvironment.h"
#include "meta/MetaIndex.h"
#include "meta/Version.h"
#include "meta/VersionFile.h"
#include "meta/VersionFileFormat.h"
#include "modpacks/atlauncher/UserInteractionSupport.h"

#include <QDebug>
#include <QSet>
#include <QUuid>

namespace ATLauncher {

namespace {

// Maps the MD5 of a LiteLoader file to its version name. The lookup is by exact string and the
// keys are in lower case. Each call returns the same static map, so createLibrariesComponent can
// compare an iterator from one call with the end from another.
const QMap<QString, QString>& liteLoaderVersionsByMd5()
{
    static const QMap<QString, QString> table{
        { "61179803bcd5fb7790789b790908663d", "1.12-SNAPSHOT" },   { "1420785ecbfed5aff4a586c5c9dd97eb", "1.12.2-SNAPSHOT" },
        { "073f68e2fcb518b91fd0d99462441714", "1.6.2_03" },        { "10a15b52fc59b1bfb9c05b56de1097d6", "1.6.2_02" },
        { "b52f90f08303edd3d4c374e268a5acf1", "1.6.2_04" },        { "ea747e24e03e24b7cad5bc8a246e0319", "1.6.2_01" },
        { "55785ccc82c07ff0ba038fe24be63ea2", "1.7.10_01" },       { "63ada46e033d0cb6782bada09ad5ca4e", "1.7.10_04" },
        { "7983e4b28217c9ae8569074388409c86", "1.7.10_03" },       { "c09882458d74fe0697c7681b8993097e", "1.7.10_02" },
        { "db7235aefd407ac1fde09a7baba50839", "1.7.10_00" },       { "6e9028816027f53957bd8fcdfabae064", "1.8" },
        { "5e732dc446f9fe2abe5f9decaec40cde", "1.10-SNAPSHOT" },   { "3a98b5ed95810bf164e71c1a53be568d", "1.11.2-SNAPSHOT" },
        { "ba8e6285966d7d988a96496f48cbddaa", "1.8.9-SNAPSHOT" },  { "8524af3ac3325a82444cc75ae6e9112f", "1.11-SNAPSHOT" },
        { "53639d52340479ccf206a04f5e16606f", "1.5.2_01" },        { "1fcdcf66ce0a0806b7ad8686afdce3f7", "1.6.4_00" },
        { "531c116f71ae2b11033f9a11a0f8e668", "1.6.4_01" },        { "4009eeb99c9068f608d3483a6439af88", "1.7.2_03" },
        { "66f343354b8417abce1a10d557d2c6e9", "1.7.2_04" },        { "ab554c21f28fbc4ae9b098bcb5f4cceb", "1.7.2_05" },
        { "e1d76a05a3723920e2f80a5e66c45f16", "1.7.2_02" },        { "00318cb0c787934d523f63cdfe8ddde4", "1.9-SNAPSHOT" },
        { "986fd1ee9525cb0dcab7609401cef754", "1.9.4-SNAPSHOT" },  { "571ad5e6edd5ff40259570c9be588bb5", "1.9.4" },
        { "1cdd72f7232e45551f16cc8ffd27ccf3", "1.10.2-SNAPSHOT" }, { "8a7c21f32d77ee08b393dd3921ced8eb", "1.10.2" },
        { "b9bef8abc8dc309069aeba6fbbe58980", "1.12.1-SNAPSHOT" },
    };
    return table;
}

// The random part gives each patch its own uid, so the libraries patch and the pack patch of one
// instance get separate files in "patches" and separate components.
QString newPatchUid()
{
    return QStringLiteral("org.zentrik.atlauncher.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Writes the patch file and appends its component; false when the file cannot be written.
bool writePatch(const QString& instanceRoot, const QString& uid, const VersionFile::Ptr& file, PackProfile* profile)
{
    const QString path = FS::combinePath(instanceRoot, QStringLiteral("patches"), uid + QStringLiteral(".json"));
    // The file is written before the component is appended, so a failed write leaves the profile
    // without an entry that has no patch file behind it.
    if (const auto saved = FS::saveFile(path, versionFileToJson(file).toJson(QJsonDocument::Indented)); !saved) {
        qCritical().noquote() << "Error opening" << path << "for writing:" << saved.error();
        return false;
    }
    profile->appendComponent(makeShared<Component>(profile, uid, file));
    return true;
}

// Gives the metadata uid of the pack's loader. The result for other types is empty, which
// install() takes as "no version list to load" and assemble() as "go on without a loader".
QString loaderUid(ModPlatform::ModLoaderType type)
{
    switch (type) {
        case ModPlatform::NeoForge:
            return QStringLiteral("net.neoforged");
        case ModPlatform::Forge:
            return QStringLiteral("net.minecraftforge");
        case ModPlatform::Fabric:
            return QStringLiteral("net.fabricmc.fabric-loader");
        default:
            return {};
    }
}

}  // namespace

void PackInstallTask::resolveLoaderVersion(const QString& uid, std::function<void(QString)> then)
{
    const ManifestLoader& loader = packManifest.loader;
    // With none of the three flags set the manifest names a fixed version, which is handed on
    // without a look at the version list. An empty one fails the task first and then still reaches
    // the callback, which finds the task no longer running and does nothing more.
    if (!loader.recommended && !loader.latest && !loader.choose) {
        if (loader.version.isEmpty())
            emitFailed(tr("No loader version set for modpack!"));
        then(loader.version);
        return;
    }
    // The list has been loaded before assembly starts (install).
    Meta::VersionList::Ptr list = Meta::MetaEnvironment::get()->metadataIndex()->get(uid);
    // Fabric loader versions are not tied to one game version, so for Fabric the game filter is
    // left out below and the chooser gets an empty game version.
    const bool fabric = loader.type == ModPlatform::Fabric;
    if (loader.recommended || loader.latest) {
        // The first row that passes the filters wins, so the order of the list decides what
        // "latest" means. An empty list, or one without a match, falls through to the failure
        // after the loop.
        for (int row = 0; row < list->count(); ++row) {
            auto version = std::dynamic_pointer_cast<Meta::Version>(list->at(row));
            if (!version)
                continue;
            if (!fabric) {
                const auto& required = version->requiredSet();
                const auto game = std::find_if(required.begin(), required.end(), [](const Meta::Require& require) {
                    return require.uid == u"net.minecraft";
                });
                // A version that names no game requirement is skipped like one for another game.
                // For a pack of 1.12.2, a row that requires exactly 1.16.5 is passed over and one
                // that requires 1.12.2 stays a candidate.
                if (game == required.end() || game->equalsVersion != packManifest.minecraft)
                    continue;
            }
            // If both flags are set, "recommended" is the stricter one and applies; with "latest"
            // alone this test lets each row through.
            if (loader.recommended && !version->isRecommended())
                continue;
            then(version->descriptor());
            return;
        }
        // The task is failed before the callback gets its empty string. In the other order
        // assemble() would take the empty string for the user's cancel and abort the task.
        emitFailed(tr("Failed to find version for %1 loader").arg(ModPlatform::modLoaderName(loader.type)));
        then(QString());
        return;
    }
    // The answer may come long after this method has returned, so the callback is moved along and
    // nothing here may rely on a result.
    userInteraction->chooseVersion(list, fabric ? QString() : packManifest.minecraft, this, std::move(then));
}

// Builds the "group:artifact:version" name from the server path if it has at least three parts,
// else from two known file names, else from the MD5. The name matters beyond its looks:
// createLibrariesComponent compares it with the libraries of other components.
QString PackInstallTask::libraryMavenName(const ManifestLibrary& library)
{
    QStringList parts = library.server.split(QLatin1Char('/'));
    if (!library.server.isEmpty() && parts.size() > 2) {
        // For "com/google/guava/guava/21.0/guava-21.0.jar" the file name is dropped, "21.0"
        // becomes the version, the second "guava" the artifact and the rest the group, giving
        // "com.google.guava:guava:21.0".
        parts.removeLast();
        const QString version = parts.takeLast();
        // A path of just three parts has one left here, which serves as both group and artifact:
        // "foo/1.0/foo.jar" gives "foo:foo:1.0". Taking it out would leave the group empty.
        const QString artifact = parts.size() > 1 ? parts.takeLast() : parts.last();
        return parts.join(QLatin1Char('.')) + QLatin1Char(':') + artifact + QLatin1Char(':') + version;
    }
    if (library.file.contains(QLatin1Char('-'))) {
        // The last dash splits name and version, since the name may hold dashes itself:
        // "commons-lang3-3.4.jar" gives "commons-lang3" and "3.4". A file such as
        // "guava-28.0-jre.jar" gives the name "guava-28.0", matches neither case and ends with the
        // MD5 name.
        const int dash = library.file.lastIndexOf(QLatin1Char('-'));
        const QString name = library.file.left(dash);
        const QString version = library.file.mid(dash + 1).remove(QStringLiteral(".jar"));
        if (name == u"guava")
            return QStringLiteral("com.google.guava:guava:") + version;
        if (name == u"commons-lang3")
            return QStringLiteral("org.apache.commons:commons-lang3:") + version;
    }
    return QStringLiteral("org.zentrik.atlauncher:") + library.md5 + QStringLiteral(":1");
}

// Turns the manifest's libraries into one patch component. It must run before
// assembleWithLoader(), because it may add LiteLoader to componentsToInstall, which is read there.
// True also means that there was nothing to write; false means that the task cannot go on.
bool PackInstallTask::createLibrariesComponent(const QString& instanceRoot, PackProfile* profile)
{
    if (packManifest.libraries.isEmpty())
        return true;

    QList<MavenCoordinate> provided;
    const auto collect = [&provided](const Meta::Version::Ptr& version) {
        // A version whose load failed is still an object but has no data; it then counts as
        // bringing no libraries.
        if (!version || !version->data())
            return;
        for (const auto& library : version->data()->libraries)
            provided.append(library->name);
    };
    for (const auto& version : std::as_const(componentsToInstall))
        collect(version);
    collect(minecraftVersion);

    const QString uid = newPatchUid();
    if (!FS::ensureFolderPathExists(FS::combinePath(instanceRoot, QStringLiteral("patches"))))
        return false;

    auto file = VersionFile::Ptr::create();
    file->name = packName + QLatin1Char(' ') + versionName + QStringLiteral(" (libraries)");

    for (const ManifestLibrary& library : std::as_const(packManifest.libraries)) {
        // A LiteLoader file becomes a component of its own instead of a library. The test comes
        // first, so such an entry needs neither a Maven name nor a supported download type.
        if (const auto liteLoader = liteLoaderVersionsByMd5().constFind(library.md5);
            liteLoader != liteLoaderVersionsByMd5().constEnd()) {
            // Known here by name only; its data loads with the component list.
            componentsToInstall.insert(QStringLiteral("com.mumfrey.liteloader"),
                                       Meta::MetaEnvironment::get()->metadataIndex()->get(
                                           QStringLiteral("com.mumfrey.liteloader"), liteLoader.value()));
            continue;
        }
        // The digest may become part of the library's storage path.
        if (!library.md5.isEmpty() && !isMd5Hex(library.md5)) {
            emitFailed(tr("The MD5 checksum of %1 is not 32 hexadecimal digits").arg(library.file));
            return false;
        }
        const QString name = libraryMavenName(library);
        const MavenCoordinate coordinate(name);
        bool isProvided = false;
        for (const MavenCoordinate& other : std::as_const(provided)) {
            if (other.group == coordinate.group && other.artifact == coordinate.artifact &&
                other.classifier == coordinate.classifier)
                isProvided = Version(coordinate.version).compare(Version(other.version)) >= 0;
        }
        if (isProvided)
            continue;

        auto entry = Library::Ptr::create(name);
        // Server URLs are relative to the download base and direct ones are used as they are. The
        // remaining types, the browser download among them, fail the task, as there is no prompt
        // for libraries like the one for blocked mods.
        switch (library.download) {
            case DownloadType::Server:
                entry->absoluteUrl = BuildConfig.atlDownloadBaseUrl + library.url;
                break;
            case DownloadType::Direct:
                entry->absoluteUrl = library.url;
                break;
            default:
                emitFailed(tr("Unknown or unsupported download type: %1").arg(library.downloadRaw));
                return false;
        }
        file->libraries.append(entry);
    }
    // LiteLoader entries and libraries already provided add nothing to the file, so a manifest
    // with libraries can still end up here without any. No patch is written then, and that counts
    // as success.
    if (file->libraries.isEmpty())
        return true;
    return writePatch(instanceRoot, uid, file, profile);
}

// Writes the pack's own main class and tweakers as a patch. It reads componentsToInstall to leave
// out what those components bring, so it has to run after createLibrariesComponent() has made its
// additions.
bool PackInstallTask::createPackComponent(const QString& instanceRoot, PackProfile* profile)
{
    QString mainClass = packManifest.mainClass.mainClass;
    QString extraArguments = packManifest.extraArguments.arguments;
    if (mainClass.isEmpty() && extraArguments.isEmpty())
        return true;

    // The main class and the extra arguments can each depend on a mod, looked up by name among the
    // manifest's mods. A missing mod clears just the value that depends on it, and an empty
    // "depends" means no condition.
    if (!packManifest.mainClass.depends.isEmpty() || !packManifest.extraArguments.depends.isEmpty()) {
        QSet<QString> modNames;
        for (const VersionMod& mod : std::as_const(packManifest.mods))
            modNames.insert(mod.name);
        if (!packManifest.mainClass.depends.isEmpty() && !modNames.contains(packManifest.mainClass.depends))
            mainClass.clear();
        if (!packManifest.extraArguments.depends.isEmpty() && !modNames.contains(packManifest.extraArguments.depends))
            extraArguments.clear();
    }
    if (mainClass.isEmpty() && extraArguments.isEmpty())
        return true;

    const QString uid = newPatchUid();
    if (!FS::ensureFolderPathExists(FS::combinePath(instanceRoot, QStringLiteral("patches"))))
        return false;

    QStringList providedMainClasses;
    QStringList providedTweakers;
    for (const auto& version : std::as_const(componentsToInstall)) {
        // Components without loaded data have no main class or tweakers to compare with, so what
        // the pack names is then kept.
        if (!version || !version->data())
            continue;
        if (!version->data()->mainClass.isEmpty())
            providedMainClasses << version->data()->mainClass;
        providedTweakers << version->data()->addedTweakers;
    }

    auto file = VersionFile::Ptr::create();
    file->name = packName + QLatin1Char(' ') + versionName;
    if (!mainClass.isEmpty() && !providedMainClasses.contains(mainClass))
        file->mainClass = mainClass;

    // Holds the argument before the current one, because a tweaker can be written in two ways.
    // "--tweakClass=a.B --tweakClass c.D" gives "a.B" from the first part alone and "c.D" because
    // the part before it is "--tweakClass".
    QString previous;
    for (const QString& argument : extraArguments.split(QLatin1Char(' '))) {
        QString tweakClass;
        if (argument.startsWith(QStringLiteral("--tweakClass=")))
            tweakClass = QString(argument).remove(QStringLiteral("--tweakClass="));
        else if (previous == u"--tweakClass")
            tweakClass = argument;
        // Set before the "continue" below. The bare "--tweakClass" yields no class itself and
        // leaves the loop body there, yet the next round must see it.
        previous = argument;
        // A null string marks an argument that names no tweaker. A tweaker that a component
        // already adds is left out, so that it is not listed twice.
        if (tweakClass.isNull() || providedTweakers.contains(tweakClass))
            continue;
        file->addedTweakers.append(tweakClass);
    }
    // If the main class and all tweakers are already provided, the patch would be empty; it is not
    // written and the result is still success.
    if (file->mainClass.isEmpty() && file->addedTweakers.isEmpty())
        return true;
    return writePatch(instanceRoot, uid, file, profile);
}

// Runs once the mods are in place. It calls itself again after each pending component has loaded,
// then makes sure that the loader's version list is there, and ends in assemble(), which can read
// the metadata without waiting.
void PackInstallTask::install()
{
    logStep("install");
    setStatus(tr("Installing modpack"));

    // Everything assembly reads of the metadata loads first, one after another.
    if (!m_pendingComponents.isEmpty()) {
        const QString uid = m_pendingComponents.firstKey();
        // The entry is taken out before its load starts, so the map shrinks with each pass and the
        // repeated calls come to an end.
        const QString version = m_pendingComponents.take(uid);
        loadComponentVersion(uid, version, [this, uid](Meta::Version::Ptr loaded) {
            componentsToInstall.insert(uid, loaded);
            install();
        });
        return;
    }
    const ManifestLoader& loader = packManifest.loader;
    const QString uid = loaderUid(loader.type);
    // The list is needed just when the version has to be picked from it; a fixed version or a pack
    // without a known loader goes straight on.
    if (!uid.isEmpty() && (loader.recommended || loader.latest || loader.choose) &&
        !Meta::MetaEnvironment::get()->metadataIndex()->get(uid)->isLoaded()) {
        // Continues with assemble() and not with install(). A list that is still not loaded
        // afterwards would otherwise be requested again and again.
        loadVersionList(uid, [this] { assemble(); });
        return;
    }
    assemble();
}

// Builds the instance in the staging folder up to the point where the loader's version is needed.
// The instance is kept in a member because the user may answer the loader question after this
// method has returned.
void PackInstallTask::assemble()
{
    auto settings = std::make_shared<INISettingsObject>(FS::combinePath(stagingPath(), QStringLiteral("instance.cfg")));
    instance = std::make_unique<MinecraftInstance>(parentSettings(), settings, stagingPath());
    auto instanceSettings = instance->settings();
    // Saving is held back while many settings change. Each way out of this method has to resume
    // it, the failure path included.
    instanceSettings->suspendSave();
    PackProfile* profile = instance->getPackProfile();
    profile->startFromScratch();
    if (!createLibrariesComponent(instance->instanceRoot(), profile)) {
        emitFailed(tr("Failed to create libraries component"));
        instanceSettings->resumeSave();
        return;
    }
    profile->setComponentVersion(QStringLiteral("net.minecraft"), packManifest.minecraft, true);
    // Saved before the loader's question: a cancel there keeps what is set so far.
    instanceSettings->resumeSave();
    const QString uid = loaderUid(packManifest.loader.type);
    // Without a loader there is nothing to resolve; the empty uid tells assembleWithLoader() to
    // skip the loader component.
    if (uid.isEmpty()) {
        assembleWithLoader(uid, QString());
        return;
    }
    resolveLoaderVersion(uid, [this, uid](const QString& version) {
        // The task can have ended while the question was open, by an abort or by a failure that
        // resolveLoaderVersion() reported. Both branches therefore test isRunning(), so a finished
        // task is neither ended twice nor assembled further.
        if (version.isEmpty()) {
            // An empty choice is the user's cancel; a failure has been reported already.
            if (isRunning())
                emitAborted();
            return;
        }
        if (isRunning())
            assembleWithLoader(uid, version);
    });
}

// Second half of the assembly: adds the loader, the collected components, the jar mods and the
// pack patch, then names the instance and starts the download of the game files. It suspends
// saving anew because assemble() has already resumed it.
void PackInstallTask::assembleWithLoader(const QString& uid, const QString& version)
{
    auto instanceSettings = instance->settings();
    instanceSettings->suspendSave();
    PackProfile* profile = instance->getPackProfile();
    if (!uid.isEmpty())
        profile->setComponentVersion(uid, version, false);
    // These come after the loader, so when a Forge-type mod has put a version under the loader's
    // own uid, that version is the last one set.
    for (auto it = componentsToInstall.cbegin(); it != componentsToInstall.cend(); ++it)
        profile->setComponentVersion(it.key(), it.value()->descriptor(), false);
    // An empty list would still make the jar-mod folders.
    if (!jarMods.isEmpty())
        profile->installJarMods(jarMods);
    // Comes after the jar mods and components, and before saveNow(), so that the patch it appends
    // is part of the saved profile.
    if (!createPackComponent(instance->instanceRoot(), profile)) {
        emitFailed(tr("Failed to create pack component"));
        instanceSettings->resumeSave();
        return;
    }
    profile->saveNow();

    instance->setName(name());
    instance->setIconKey(icon());
    instance->setManagedPack(QStringLiteral("atlauncher"), packSafeName, packName, versionName, versionName);
    jarMods.clear();
    instanceSettings->resumeSave();
    // Left until the profile is saved and the settings are writing again, since it works with the
    // finished instance.
    downloadGameFiles(instance.get());
}

}  // namespace ATLauncher
