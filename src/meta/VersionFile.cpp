/*
 * Feeds the contents of one component file into a launch profile, one apply call per field,
 * leaving it to the profile how values from several files combine.
 */
#include "meta/VersionFile.h"

#include "meta/LaunchProfile.h"

void VersionFile::applyTo(LaunchProfile* profile, const RuntimeContext& runtimeContext) const
{
    // Only the game's own file decides the game version and its assets.
    if (uid == u"net.minecraft") {
        profile->applyMinecraftVersion(version);
        profile->applyMinecraftVersionType(type);
        profile->applyMinecraftAssets(assetIndex);
    }
    // From here on the calls are made for every component, whatever its uid.
    profile->applyMainJar(mainJar);
    profile->applyMainClass(mainClass);
    profile->applyAppletClass(appletClass);
    profile->applyMinecraftArguments(minecraftArguments);
    profile->applyJvmArguments(addedJvmArguments);
    profile->applyTweakers(addedTweakers);
    profile->applyJarMods(jarMods);
    profile->applyMods(mods);
    profile->applyTraits(traits);
    profile->applyCompatibleJavaMajors(compatibleJavaMajors);
    profile->applyCompatibleJavaName(compatibleJavaName);
    // Libraries, Maven files and agents are passed one at a time together with the runtime
    // context, in the order the file holds them.
    for (const auto& library : libraries)
        profile->applyLibrary(library, runtimeContext);
    for (const auto& file : mavenFiles)
        profile->applyMavenFile(file, runtimeContext);
    for (const auto& agent : agents)
        profile->applyAgent(agent, runtimeContext);
    // Only the highest severity is handed on, not the problem texts.
    profile->applyProblemSeverity(getProblemSeverity());
}
