#pragma once

#include "java/JavaMetadata.h"
#include "meta/Library.h"
#include "meta/MojangDownloadInfo.h"
#include "meta/ProblemContainer.h"
#include "meta/Require.h"
#include "meta/RuntimeContext.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

class LaunchProfile;

// A Java agent: its jar and the argument passed to it (empty for none).
struct Agent {
    Library::Ptr library;
    QString argument;
};

// One component version file: what a component adds to a launch and how it
// relates to other components. Filled once by a reader, then only read.
class VersionFile : public ProblemContainer {
public:
    using Ptr = QSharedPointer<VersionFile>;

    // Merges this file into the profile. Later files override scalar values.
    void applyTo(LaunchProfile* profile, const RuntimeContext& runtimeContext) const;

    qint32 order = 0;
    QString name;
    QString uid;
    QString version;
    qint32 minimumLauncherVersion = -1;
    QString minecraftVersion;
    QString mainClass;
    QString appletClass;
    QString minecraftArguments;
    QStringList addedJvmArguments;
    QList<qint32> compatibleJavaMajors;
    QString compatibleJavaName;
    QString type;
    QDateTime releaseTime;
    QDateTime updateTime;
    QString assets;
    QStringList addedTweakers;
    QList<Library::Ptr> libraries;
    QList<Library::Ptr> mavenFiles;
    QList<Agent> agents;
    Library::Ptr mainJar;
    QSet<QString> traits;
    QList<Library::Ptr> jarMods;
    QList<Library::Ptr> mods;
    Meta::RequireSet requirements; // "requires" is a C++ keyword
    Meta::RequireSet conflicts;
    bool isVolatile = false;
    QList<Java::Metadata::Ptr> runtimes;
    QMap<QString, MojangDownloadInfo::Ptr> downloads;
    MojangAssetIndexInfo::Ptr assetIndex;
};
