/*
 * Reduces mod objects to plain jar-mod records and hands them to the record-based jar builder,
 * whose result is returned unchanged.
 */
#include "content/ModdedJar.h"

#include "content/Mod.h"
#include "core/archives/ModdedJar.h"

namespace VRKZip {

namespace {

JarModLayout layoutOf(ResourceLayout layout)
{
    switch (layout) {
    case ResourceLayout::ZIPFILE:
        return JarModLayout::ZipFile;
    case ResourceLayout::SINGLEFILE:
        return JarModLayout::SingleFile;
    case ResourceLayout::FOLDER:
        return JarModLayout::Folder;
    case ResourceLayout::LITEMOD:
        return JarModLayout::LiteMod;
    case ResourceLayout::UNKNOWN:
        break;
    }
    return JarModLayout::Unknown;
}

}  // namespace

QList<JarMod> jarModsOf(const QList<Mod*>& mods)
{
    QList<JarMod> jarMods;
    jarMods.reserve(mods.size());
    // Disabled mods are kept, marked by their flag, and list order is preserved; a null pointer
    // would be dereferenced here.
    for (const Mod* mod : mods)
        jarMods.append({mod->fileinfo(), layoutOf(mod->type()), mod->enabled()});
    return jarMods;
}

std::expected<void, QString> createModdedJar(const QString& sourceJarPath, const QString& targetJarPath,
                                             const QList<Mod*>& mods)
{
    // The converted list's type selects the overload taking JarMod records; passing mods itself
    // would recurse endlessly.
    return createModdedJar(sourceJarPath, targetJarPath, jarModsOf(mods));
}

}  // namespace VRKZip
