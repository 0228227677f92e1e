#pragma once

#include "tasks/SequentialTask.h"
#include "meta/Version.h"
#include "platforms/ModPlatform.h"
#include "platforms/Packwiz.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class MinecraftInstance;
class ResourceFolderModel;

// Finds, on the platform of each chosen file, the projects that file requires,
// level by level, and chooses one fitting file version for each.
class GetModDependenciesTask : public SequentialTask {
    Q_OBJECT
public:
    struct PackDependency {
        ModPlatform::Dependency dependency;
        ModPlatform::IndexedPack::Ptr pack;
        ModPlatform::IndexedVersion version;
    };
    using PackDependencyPtr = std::shared_ptr<PackDependency>;

    struct DependencyUsage {
        bool possiblyInstalled = false;
        QStringList neededBy;
        QStringList neededByVersions;

        // Also called requiredBy and requiredByVersionIds where the download
        // dialogs read them.
        const QStringList& requiredBy() const { return neededBy; }
        const QStringList& requiredByVersionIds() const { return neededByVersions; }
    };
    // Also called PackDependencyExtraInfo where the download dialogs read it.
    using PackDependencyExtraInfo = DependencyUsage;

    // One library published in a Quilt and a Fabric edition.
    struct LibraryCounterpart {
        QString quiltProjectId;
        QString fabricProjectId;
        QString label;
        ModPlatform::ResourceProvider provider;
    };

    // Lookups made by one run at most; beyond it resolution stops with a warning.
    static constexpr int maxLookups = 1000;

    GetModDependenciesTask(MinecraftInstance* instance, ResourceFolderModel* folder, QList<PackDependencyPtr> chosen);

    // The found dependencies that have a version to download.
    QList<PackDependencyPtr> foundDependencies() const;
    QHash<QString, DependencyUsage> usageByProject() const;

    static QList<LibraryCounterpart> libraryCounterparts();
    static bool namesMatch(const QString& a, const QString& b, bool dropDigits);

public slots:
    Task::Ptr prepareDependencyTask(const ModPlatform::Dependency& dependency, ModPlatform::ResourceProvider providerName,
                                    int depth);
    QList<ModPlatform::Dependency> getDependenciesForVersion(const ModPlatform::IndexedVersion& version,
                                                             ModPlatform::ResourceProvider providerName);
    void prepare();
    Task::Ptr getProjectInfoTask(PackDependencyPtr pDep);
    ModPlatform::Dependency getOverride(const ModPlatform::Dependency& dependency, ModPlatform::ResourceProvider providerName);
    void removePack(const QVariant& addonId);
    bool isLocalyInstalled(PackDependencyPtr pDep);
    // A looser match than isLocalyInstalled: digits are left out of the names.
    bool maybeInstalled(PackDependencyPtr pDep) const;
    // The user picked the same project on the other platform (same slug or
    // name): that pick satisfies the dependency.
    bool chosenOnOtherPlatform(const PackDependencyPtr& pDep) const;

protected:
    // Fails at once when the instance's game version is not known: the
    // chosen files could not be matched to it, so nothing would be asked.
    void executeTask() override;

protected slots:
    // A failed lookup drops its dependency (see removePack); it fails nothing else.
    void subTaskFailed(Task::Ptr task, const QString& msg) override;

private:
    static bool matchesInstalledName(const QStringList& installed, const QString& fileName);
    void onVersion(const ModPlatform::Dependency& dependency, ModPlatform::ResourceProvider providerName,
                   const PackDependencyPtr& record, int depth, const ModPlatform::IndexedVersion& version);
    void queue(const Task::Ptr& task);
    bool isFound(const PackDependencyPtr& record) const;
    static QString lookupKey(const ModPlatform::Dependency& dependency, ModPlatform::ResourceProvider providerName);

    QList<PackDependencyPtr> found;
    QList<std::shared_ptr<Packwiz::V1::Mod>> installedMetadata;
    QList<PackDependencyPtr> chosen;
    QStringList installedFileNames;
    Version gameVersion;
    ModPlatform::ModLoaderTypes loaders;

    // Every dependency asked for in this run, so a cycle or a dropped one is asked once.
    QSet<QString> m_lookedUp;
    bool m_capWarned = false;
};
