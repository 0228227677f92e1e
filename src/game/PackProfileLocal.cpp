// Local components: empty components, jar mods, a custom jar, Java agents,
// and removing components with their own files.
#include "game/PackProfile.h"

#include "core/AtomicSave.h"
#include "core/FileSystem.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile_p.h"
#include "meta/Library.h"
#include "meta/MetaLogging.h"
#include "meta/VersionFileFormat.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

// Logs the error itself and returns false, so callers only have to stop before they append a
// component that has no patch file.
bool PackProfile::writePatchFile(const QString& path, const VersionFile::Ptr& file) const
{
    const auto saved = FS::saveFile(path, versionFileToJson(file).toJson(QJsonDocument::Indented));
    if (!saved) {
        qCCritical(instanceProfileLogC) << qUtf8Printable(logPrefix()) << qUtf8Printable(saved.error());
        return false;
    }
    return true;
}

// The patch file is written before the component is appended, so a failed write leaves the
// component list as it was.
bool PackProfile::installEmpty(const QString& uid, const QString& name)
{
    const QString patchDir = FS::combinePath(d->instance->instanceRoot(), "patches");
    if (!FS::ensureFolderPathExists(patchDir))
        return false;
    const QString patchPath = patchFilePath(uid);
    // An ID that patchFilePath cannot turn into a path comes back empty, and it has to be caught
    // here, before anything is written.
    if (patchPath.isEmpty()) {
        qCWarning(instanceProfileLogC) << qUtf8Printable(logPrefix()) << "Cannot add a component with the invalid ID" << uid;
        return false;
    }
    auto file = VersionFile::Ptr::create();
    file->name = name;
    file->uid = uid;
    file->version = QStringLiteral("1");
    if (!writePatchFile(patchPath, file))
        return false;
    appendComponent(makeShared<Component>(this, uid, file));
    scheduleSave();
    invalidateLaunchProfile();
    return true;
}

void PackProfile::installJarMods(const QStringList& selectedFiles)
{
    installLocalJars(selectedFiles, LocalJarKind::JarMod);
}

void PackProfile::installCustomJar(const QString& selectedFile)
{
    installLocalJars({ selectedFile }, LocalJarKind::CustomJar);
}

void PackProfile::installAgents(const QStringList& selectedFiles)
{
    installLocalJars(selectedFiles, LocalJarKind::Agent);
}

// Shared by the three install methods above. Each source file becomes a library entry, a copied
// jar, a patch file and a component, in that order, so a component is appended only after both of
// its files exist. The first failure ends the loop, and later files are not tried.
void PackProfile::installLocalJars(const QStringList& files, LocalJarKind kind)
{
    const QString patchDir = FS::combinePath(d->instance->instanceRoot(), "patches");
    if (!FS::ensureFolderPathExists(patchDir))
        return;
    // Jar mods have a folder of their own; custom jars and agents share the instance's local
    // library folder. The jar's location therefore depends on the kind, while the patch files all
    // go to one place.
    const QString jarDir = kind == LocalJarKind::JarMod ? d->instance->jarModsDir() : d->instance->getLocalLibraryPath();
    if (!FS::ensureFolderPathExists(jarDir))
        return;

    for (const QString& source : files) {
        const QFileInfo sourceInfo(source);
        // Drops only the last suffix, so "map-1.2.jar" is shown as "map-1.2".
        const QString baseName = sourceInfo.completeBaseName();
        // A fresh ID per file lets the same jar be added twice without a clash. It goes into the
        // component uid, the library coordinate and the stored file name, which ties the three
        // together.
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);

        auto library = Library::Ptr::create();
        library->hint = QStringLiteral("local");
        library->displayNameOverride = baseName;
        auto file = VersionFile::Ptr::create();
        QString uid;
        QString target;
        QString copySource = source;
        switch (kind) {
            case LocalJarKind::JarMod:
                uid = QStringLiteral("custom.jarmod.") + id;
                file->name = baseName + QStringLiteral(" (jar mod)");
                library->name = MavenCoordinate(QStringLiteral("custom.jarmods:%1:1").arg(id));
                library->filenameOverride = id + QStringLiteral(".jar");
                file->jarMods.append(library);
                copySource = sourceInfo.absoluteFilePath();
                break;
            case LocalJarKind::CustomJar:
                // The uid and the coordinate are fixed here, unlike the other two kinds, so each
                // custom jar ends up under the same target name and the same patch path.
                uid = QStringLiteral("customjar");
                file->name = baseName + QStringLiteral(" (custom jar)");
                library->name = MavenCoordinate(QStringLiteral("custom:customjar:1"));
                file->mainJar = library;
                break;
            case LocalJarKind::Agent:
                uid = QStringLiteral("custom.agent.") + id;
                file->name = baseName + QStringLiteral(" (agent)");
                library->name = MavenCoordinate(QStringLiteral("custom.agents:%1:1").arg(id));
                library->filenameOverride = id + QStringLiteral(".jar");
                file->agents.append(Agent{ library, QString() });
                break;
        }
        file->uid = uid;
        // The stored name has to agree with the library entry written to the patch: the override
        // for jar mods and agents, the coordinate's own file name for a custom jar.
        const QString jarName = library->filenameOverride.isEmpty() ? library->name.fileName()
                                                                    : library->filenameOverride;
        target = QDir(jarDir).absoluteFilePath(jarName);

        // QFile::copy does not overwrite, so the previous custom jar has to go first. The other
        // kinds have a new name each time and need no such step.
        if (kind == LocalJarKind::CustomJar && QFileInfo::exists(target) && !FS::deletePath(target))
            return;
        // Copied before the patch is written, so no patch file refers to a jar that failed to
        // arrive.
        if (!QFile::copy(copySource, target)) {
            qCWarning(instanceProfileLogC)
                << qUtf8Printable(logPrefix()) << "Could not copy" << copySource << "to" << target << "; stopping";
            return;
        }
        if (!writePatchFile(patchFilePath(uid), file))
            return;
        appendComponent(makeShared<Component>(this, uid, file));
    }
    scheduleSave();
    invalidateLaunchProfile();
}

// Deletes the files first and touches the list only when that worked, so on failure the row stays
// and the caller gets false. A row without a component and a non-removable component are refused
// before anything is deleted.
bool PackProfile::remove(int row)
{
    const auto component = getComponentAt(row);
    if (!component)
        return false;
    if (!component->isRemovable()) {
        qCWarning(instanceProfileLogC) << qUtf8Printable(logPrefix()) << "Patch" << component->uid << "is non-removable";
        return false;
    }

    bool ok = true;
    // Records a failure in ok instead of returning, so the loop over the jar mods still tries the
    // remaining files after one fails.
    const auto removeFile = [this, &ok](const QString& path) {
        QFile file(path);
        if (!file.remove()) {
            qCCritical(instanceProfileLogC)
                << qUtf8Printable(logPrefix()) << "File" << path << "could not be removed because:" << file.errorString();
            ok = false;
        }
    };
    const QString patchPath = component->getFilename();
    // A patch file that does not exist is no error: QFile::remove would fail on it, so it is
    // skipped.
    if (!patchPath.isEmpty() && QFileInfo::exists(patchPath))
        removeFile(patchPath);
    // If the patch file could not be deleted, the component stays, and so must the jars it refers
    // to.
    if (ok) {
        if (const auto versionFile = component->getVersionFile()) {
            const RuntimeContext context = runtimeContext();
            const QString jarModsPath = d->instance->jarModsFolder().absolutePath();
            for (const auto& jarMod : std::as_const(versionFile->jarMods)) {
                // Only jars marked as local belong to this instance; other libraries are left on
                // disk.
                if (!jarMod->isLocal())
                    continue;
                QStringList jars, natives, natives32, natives64;
                // Resolves the jar's path through the library, with the jar mods folder as
                // override, instead of rebuilding the name here. The native lists are required by
                // the call but not used.
                jarMod->getApplicableFiles(context, jars, natives, natives32, natives64, jarModsPath);
                if (!jars.isEmpty() && QFileInfo::exists(jars.first()))
                    removeFile(jars.first());
            }
        }
    }
    if (!ok) {
        qCCritical(instanceProfileLogC) << qUtf8Printable(logPrefix()) << "Patch" << component->uid << "could not be removed";
        return false;
    }

    // The model's views need the begin and end calls around the change. The component is held in
    // both the list and uidIndex, so both entries must go, or a lookup by uid would still find it.
    beginRemoveRows(QModelIndex(), row, row);
    d->components.removeAt(row);
    d->uidIndex.remove(component->uid);
    endRemoveRows();
    invalidateLaunchProfile();
    scheduleSave();
    return true;
}

bool PackProfile::removeByUid(const QString& uid)
{
    // Finds the row because remove works on rows. It returns straight after the removal, so the
    // loop never continues over shifted rows; an unknown uid gives false.
    for (int row = 0; row < d->components.size(); ++row) {
        if (d->components.at(row)->uid == uid)
            return remove(row);
    }
    return false;
}
