#pragma once

#include "tasks/QObjectPtr.h"
#include "game/UpdateAction.h"
#include "meta/ProblemProvider.h"
#include "meta/Require.h"
#include "meta/VersionFile.h"

#include <QDateTime>
#include <QDebug>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class LaunchProfile;
class PackProfile;

namespace Meta {
class Version;
class VersionList;
}  // namespace Meta

// One entry of an instance's component list: a package (the game, a library
// set, a loader, a local patch) at a requested version. Its version file comes
// from the metadata index or from the instance's "patches" folder; a few of
// its values are cached so the list can be shown and saved before it loads.
class Component : public QObject, public ProblemProvider {
    Q_OBJECT
public:
    Component(PackProfile* parent, const QString& uid);
    // A component backed by a local version file; counts as loaded.
    Component(PackProfile* parent, const QString& uid, const VersionFile::Ptr& file);
    ~Component() override;

    QString getID() const { return uid; }
    QString getName() const;
    QString getVersion() const { return cachedVersion; }
    // The requested version, as stored in the component list file.
    QString requestedVersion() const { return version; }
    // The local patch file, or empty when the uid cannot name a file.
    QString getFilename() const;
    QDateTime getReleaseDateTime() const;
    void setOrder(int newOrder);
    int getOrder() const;

    bool isEnabled() const;
    bool canBeDisabled() const;
    bool isRemovable() const;
    bool isMoveable() const;
    bool isCustom() const;
    bool isCustomizable() const;
    bool isRevertible() const;
    bool isVersionChangeable() const;
    bool isImportantForTests() const { return important; }
    bool isDependencyOnlyForTests() const { return dependencyOnly; }
    bool isVolatile() const { return cachedVolatile; }
    bool isLoaded() const { return loaded; }
    const Meta::RequireSet& getCachedRequires() const { return cachedRequires; }

    bool setEnabled(bool state);
    void setImportant(bool state);

    VersionFile::Ptr getVersionFile() const;
    std::shared_ptr<Meta::Version> getMetaVersion() const { return metaVersion; }
    std::shared_ptr<Meta::VersionList> getVersionList() const;

    bool isModLoader() const;
    QStringList conflictingLoaderUids() const;

    void setVersion(const QString& newVersion);
    bool customize();
    bool revert();
    void refreshCachedValues();

    QList<ProblemEntry> getProblems() const override;
    ProblemSeverity getProblemSeverity() const override;
    void addComponentProblem(ProblemSeverity severity, const QString& description);
    void resetComponentProblems();

    void setUpdateAction(const UpdateAction& action) { updateAction = action; }
    UpdateAction getUpdateAction() const { return updateAction; }
    void clearUpdateAction() { updateAction = UpdateActionNone{}; }

    void applyTo(LaunchProfile* profile) const;

signals:
    void dataChanged();

private:
    friend class PackProfile;
    friend class ComponentUpdateTask;
    friend QDebug operator<<(QDebug debug, const Component& component);

    // Attaches the metadata version of (uid, version) when it is loaded;
    // otherwise detaches it and marks the component as not loaded.
    void attachLoadedMetaVersion();

    PackProfile* parent = nullptr;
    QString uid;
    QString version;
    bool dependencyOnly = false;
    bool important = false;
    bool disabled = false;
    QString cachedName;
    QString cachedVersion;
    Meta::RequireSet cachedRequires;
    Meta::RequireSet cachedConflicts;
    bool cachedVolatile = false;
    bool hasOrderOverride = false;
    int order = 0;
    std::shared_ptr<Meta::Version> metaVersion;
    VersionFile::Ptr file;
    bool loaded = false;
    QList<ProblemEntry> ownProblems;
    ProblemSeverity ownProblemSeverity = ProblemSeverity::None;
    UpdateAction updateAction;
};

using ComponentPtr = shared_qobject_ptr<Component>;

QDebug operator<<(QDebug debug, const Component& component);
