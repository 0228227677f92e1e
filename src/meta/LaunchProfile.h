/*
 * Declares the merged state that a launch is prepared from, with apply methods that write it and
 * getters that read it. The apply methods are meant to run first, once per contributing version
 * file; the getters then expose the result without further merging. An empty text or null pointer
 * passed to a single-value setter means "no opinion" and leaves the earlier value alone.
 */
#pragma once

#include "meta/Library.h"
#include "meta/MojangDownloadInfo.h"
#include "meta/ProblemProvider.h"
#include "meta/RuntimeContext.h"
#include "meta/VersionFile.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// Everything one launch needs, merged from the version files of an instance's
// components in list order. Built once, then only read.
class LaunchProfile : public ProblemProvider {
public:
    ~LaunchProfile() override = default;

    void applyMinecraftVersion(const QString& id);
    void applyMinecraftVersionType(const QString& type);
    void applyMinecraftAssets(const MojangAssetIndexInfo::Ptr& assets);
    void applyMinecraftArguments(const QString& arguments);
    void applyJvmArguments(const QStringList& arguments);
    void applyTweakers(const QStringList& tweakers);
    void applyMainClass(const QString& mainClass);
    void applyAppletClass(const QString& appletClass);
    // Ignores libraries inactive in the given context and files the others as native or ordinary.
    // The context is not remembered, so a different one requires a new profile.
    void applyLibrary(const Library::Ptr& library, const RuntimeContext& runtimeContext);
    // Skips inactive and native libraries; what remains is kept apart from the class-path
    // libraries.
    void applyMavenFile(const Library::Ptr& library, const RuntimeContext& runtimeContext);
    void applyAgent(const Agent& agent, const RuntimeContext& runtimeContext);
    void applyMainJar(const Library::Ptr& jar);
    // Traits accumulate as a union; there is no call to take one away.
    void applyTraits(const QSet<QString>& traits);
    void applyJarMods(const QList<Library::Ptr>& jarMods);
    void applyMods(const QList<Library::Ptr>& mods);
    void applyCompatibleJavaMajors(const QList<qint32>& majors);
    void applyCompatibleJavaName(const QString& name);
    void applyProblemSeverity(ProblemSeverity severity);

    QString getMinecraftVersion() const { return m_minecraftVersion; }
    QString getMinecraftVersionType() const { return m_minecraftVersionType; }
    // The legacy index when no version file named one.
    MojangAssetIndexInfo::Ptr getMinecraftAssets() const;
    QString getMinecraftArguments() const { return m_minecraftArguments; }
    // The list getters return references into the profile: they are valid as long as it lives and
    // show later apply calls.
    const QStringList& getJvmArguments() const { return m_jvmArguments; }
    const QStringList& getTweakers() const { return m_tweakers; }
    QString getMainClass() const { return m_mainClass; }
    QString getAppletClass() const { return m_appletClass; }
    const QList<Library::Ptr>& getLibraries() const { return m_libraries; }
    const QList<Library::Ptr>& getMavenFiles() const { return m_mavenFiles; }
    const QList<Agent>& getAgents() const { return m_agents; }
    Library::Ptr getMainJar() const { return m_mainJar; }
    const QList<Library::Ptr>& getNativeLibraries() const { return m_nativeLibraries; }
    const QSet<QString>& getTraits() const { return m_traits; }
    bool hasTrait(const QString& trait) const { return m_traits.contains(trait); }
    const QList<Library::Ptr>& getJarMods() const { return m_jarMods; }
    const QList<qint32>& getCompatibleJavaMajors() const { return m_compatibleJavaMajors; }
    QString getCompatibleJavaName() const { return m_compatibleJavaName; }

    // Individual problems are not carried over from the version files, so this list is empty even
    // when getProblemSeverity reports something.
    QList<ProblemEntry> getProblems() const override { return {}; }
    ProblemSeverity getProblemSeverity() const override { return m_problemSeverity; }

    // Class-path jars (main jar last) and native jars for a launch. With jar
    // mods and withJarMods, the jar built in tempPath stands for the main jar.
    void getLibraryFiles(const RuntimeContext& runtimeContext, QStringList& jars, QStringList& nativeJars,
                         const QString& overridePath, const QString& tempPath, bool withJarMods) const;

private:
    QString m_minecraftVersion;
    QString m_minecraftVersionType;
    // Null until a version file supplies an index; getMinecraftAssets covers that case, so read it
    // through the getter.
    MojangAssetIndexInfo::Ptr m_minecraftAssets;
    QString m_minecraftArguments;
    QStringList m_jvmArguments;
    QStringList m_tweakers;
    QString m_mainClass;
    QString m_appletClass;
    // Holds no natives, as applyLibrary sends those to m_nativeLibraries.
    QList<Library::Ptr> m_libraries;
    // Not consulted by getLibraryFiles, so these files do not reach the class path through it.
    QList<Library::Ptr> m_mavenFiles;
    QList<Agent> m_agents;
    Library::Ptr m_mainJar;
    QList<Library::Ptr> m_nativeLibraries;
    QSet<QString> m_traits;
    // Kept in order of application and not merged by name. A non-empty list lets getLibraryFiles
    // swap the main jar for the patched one.
    QList<Library::Ptr> m_jarMods;
    QList<Library::Ptr> m_mods;
    // May contain duplicates when several version files name the same major.
    QList<qint32> m_compatibleJavaMajors;
    QString m_compatibleJavaName;
    // Starts at the lowest level so that applyProblemSeverity can raise it.
    ProblemSeverity m_problemSeverity = ProblemSeverity::None;
};
