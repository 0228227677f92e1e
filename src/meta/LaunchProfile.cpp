/*
 * Collects the contributions of version files into one profile and turns the result into file
 * lists for a launch. The order of the apply calls matters: for single values the last non-empty
 * one wins, while lists grow or are merged by library name. Libraries are filtered by the runtime
 * context as they are applied, and getLibraryFiles later works on what passed.
 */
#include "meta/LaunchProfile.h"

#include "meta/Version.h"

#include <QDir>

namespace {

// The single entry with the same group, artifact and classifier, or -1 when
// there is none or more than one.
qsizetype indexOfLibraryByName(const QList<Library::Ptr>& list, const Library::Ptr& library)
{
    qsizetype found = -1;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const MavenCoordinate& a = list.at(i)->name;
        const MavenCoordinate& b = library->name;
        // The version is left out of the comparison, so "org.lwjgl:lwjgl:3.2.2" and
        // "org.lwjgl:lwjgl:3.3.1" match; a different classifier makes a separate entry.
        if (a.group == b.group && a.artifact == b.artifact && a.classifier == b.classifier) {
            // With two matches there is no single entry to replace, so mergeByName appends the
            // library.
            if (found != -1)
                return -1;
            found = i;
        }
    }
    return found;
}

// Adds a copy, or replaces the entry of the same name when the copy is newer.
void mergeByName(QList<Library::Ptr>& list, const Library::Ptr& library)
{
    Library::Ptr copy = library->profileCopy();
    const qsizetype index = indexOfLibraryByName(list, copy);
    if (index < 0) {
        list.append(copy);
        return;
    }
    // The replacement takes over the old entry's position, which keeps the order of the list. On
    // equal versions the earlier entry stays.
    if (Version(copy->name.version) > Version(list.at(index)->name.version))
        list[index] = copy;
}

} // namespace

void LaunchProfile::applyMinecraftVersion(const QString& id)
{
    if (!id.isEmpty())
        m_minecraftVersion = id;
}

void LaunchProfile::applyMinecraftVersionType(const QString& type)
{
    if (!type.isEmpty())
        m_minecraftVersionType = type;
}

void LaunchProfile::applyMinecraftAssets(const MojangAssetIndexInfo::Ptr& assets)
{
    if (assets)
        m_minecraftAssets = assets;
}

void LaunchProfile::applyMinecraftArguments(const QString& arguments)
{
    if (!arguments.isEmpty())
        m_minecraftArguments = arguments;
}

void LaunchProfile::applyJvmArguments(const QStringList& arguments)
{
    m_jvmArguments.append(arguments);
}

void LaunchProfile::applyTweakers(const QStringList& tweakers)
{
    // A repeated tweaker moves to its new place instead of running twice: [A, B] followed by [A,
    // C] gives [B, A, C].
    m_tweakers.removeIf([&](const QString& tweaker) { return tweakers.contains(tweaker); });
    m_tweakers.append(tweakers);
}

void LaunchProfile::applyMainClass(const QString& mainClass)
{
    if (!mainClass.isEmpty())
        m_mainClass = mainClass;
}

void LaunchProfile::applyAppletClass(const QString& appletClass)
{
    if (!appletClass.isEmpty())
        m_appletClass = appletClass;
}

void LaunchProfile::applyLibrary(const Library::Ptr& library, const RuntimeContext& runtimeContext)
{
    if (!library->isActive(runtimeContext))
        return;
    // Both branches are members, so the conditional yields a reference and the merge changes the
    // chosen list itself.
    mergeByName(library->isNative() ? m_nativeLibraries : m_libraries, library);
}

void LaunchProfile::applyMavenFile(const Library::Ptr& library, const RuntimeContext& runtimeContext)
{
    if (!library->isActive(runtimeContext) || library->isNative())
        return;
    // Appended without merging by name, so two versions of the same artifact both stay.
    m_mavenFiles.append(library->profileCopy());
}

void LaunchProfile::applyAgent(const Agent& agent, const RuntimeContext& runtimeContext)
{
    if (!agent.library->isActive(runtimeContext) || agent.library->isNative())
        return;
    m_agents.append(agent);
}

void LaunchProfile::applyMainJar(const Library::Ptr& jar)
{
    if (jar)
        m_mainJar = jar;
}

void LaunchProfile::applyTraits(const QSet<QString>& traits)
{
    m_traits.unite(traits);
}

void LaunchProfile::applyJarMods(const QList<Library::Ptr>& jarMods)
{
    m_jarMods.append(jarMods);
}

void LaunchProfile::applyMods(const QList<Library::Ptr>& mods)
{
    for (const auto& mod : mods)
        mergeByName(m_mods, mod);
}

void LaunchProfile::applyCompatibleJavaMajors(const QList<qint32>& majors)
{
    m_compatibleJavaMajors.append(majors);
}

void LaunchProfile::applyCompatibleJavaName(const QString& name)
{
    if (!name.isEmpty())
        m_compatibleJavaName = name;
}

void LaunchProfile::applyProblemSeverity(ProblemSeverity severity)
{
    // Severity can rise but not fall. The comparison uses the numeric values, so the enumerators
    // must be ordered from mild to severe.
    if (static_cast<qint32>(severity) > static_cast<qint32>(m_problemSeverity))
        m_problemSeverity = severity;
}

MojangAssetIndexInfo::Ptr LaunchProfile::getMinecraftAssets() const
{
    if (m_minecraftAssets)
        return m_minecraftAssets;
    // Built afresh for each call and not stored, so the profile still counts as having no index of
    // its own.
    auto legacy = MojangAssetIndexInfo::Ptr::create();
    legacy->id = QStringLiteral("legacy");
    legacy->known = false;
    legacy->url = QString::fromLatin1(kLegacyAssetIndexUrl);
    return legacy;
}

void LaunchProfile::getLibraryFiles(const RuntimeContext& runtimeContext, QStringList& jars, QStringList& nativeJars,
                                    const QString& overridePath, const QString& tempPath, bool withJarMods) const
{
    // Earlier contents of the caller's lists are dropped.
    jars.clear();
    nativeJars.clear();
    QStringList native32;
    QStringList native64;
    for (const auto& library : m_libraries)
        library->getApplicableFiles(runtimeContext, jars, nativeJars, native32, native64, overridePath);
    if (m_mainJar) {
        // The patched jar is just named here, not created: a tempPath of "/tmp/a" gives
        // "/tmp/a/minecraft.jar". The main jar's own files are then left out, so that the
        // unpatched classes are not on the class path too.
        if (!m_jarMods.isEmpty() && withJarMods)
            jars.append(QDir(tempPath).absoluteFilePath(QStringLiteral("minecraft.jar")));
        else
            m_mainJar->getApplicableFiles(runtimeContext, jars, nativeJars, native32, native64, overridePath);
    }
    for (const auto& library : m_nativeLibraries)
        library->getApplicableFiles(runtimeContext, jars, nativeJars, native32, native64, overridePath);
    // Natives specific to a word size were gathered apart and are added for the matching Java;
    // with another architecture text, both lists are dropped.
    if (runtimeContext.javaArchitecture == u"32")
        nativeJars.append(native32);
    else if (runtimeContext.javaArchitecture == u"64")
        nativeJars.append(native64);
}
