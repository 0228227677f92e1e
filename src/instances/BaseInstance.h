#pragma once

#include "core/settings/SettingsObject.h"
#include "tasks/Task.h"
#include "instances/LaunchMenuEntry.h"
#include "instances/ShortcutEntry.h"
#include "meta/RuntimeContext.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QProcessEnvironment>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class LaunchTask;
struct AuthSession;
struct MinecraftTarget;
using AuthSessionPtr = std::shared_ptr<AuthSession>;
using MinecraftTargetPtr = std::shared_ptr<MinecraftTarget>;

// One instance in memory: a folder inside an instance root, its settings on
// "instance.cfg", its running/crashed/broken state and its play time. The real
// instance type lives in a higher layer and implements the hooks below.
class BaseInstance : public QObject {
    Q_OBJECT
public:
    enum class Status : quint8 { Present = 0, Gone = 1 };
    Q_ENUM(Status)

    // The settings object is taken over; the global one is not owned.
    BaseInstance(SettingsObject* globalSettings, SettingsObjectPtr settings, const QString& rootDir);
    ~BaseInstance() override;

    // Hooks of the real instance type.
    virtual void saveNow() = 0;
    virtual QString gameRoot() const;
    virtual QString modsRoot() const = 0;
    virtual QStringList extraArguments();
    virtual QSet<QString> traits() const = 0;
    // Registers the type-specific settings first.
    virtual SettingsObjectPtr settings();
    virtual void registerInstanceSettings() = 0;
    virtual QList<Task::Ptr> createUpdateTasks() = 0;
    // The instance owns the returned task (see setLaunchTask).
    virtual LaunchTask* createLaunchTask(AuthSessionPtr session, MinecraftTargetPtr target) = 0;
    virtual QProcessEnvironment createEnvironment() = 0;
    virtual QProcessEnvironment createLaunchEnvironment() = 0;
    virtual QStringList logSearchPaths() = 0;
    virtual QString statusText() const = 0;
    virtual QString configFolder() const = 0;
    virtual QMap<QString, QString> launchVariables() const = 0;
    virtual void updateRuntimeContext();
    virtual bool canLaunch() const;
    virtual bool canEdit() const = 0;
    virtual bool canExport() const = 0;
    // The entries of the launch button's menu; each trigger runs against this instance.
    // Adds the instance's launch choices to menu, as data (the menu is not
    // cleared); the window that shows it builds the actions from them.
    virtual void populateLaunchMenu(LaunchMenu& menu) = 0;
    LaunchMenu launchMenu()
    {
        LaunchMenu menu;
        populateLaunchMenu(menu);
        return menu;
    }
    virtual QStringList launchDescription(AuthSessionPtr session, MinecraftTargetPtr target) = 0;

    QString instanceRoot() const { return m_rootDir; }
    QString id() const;

    QString name() const;
    void setName(const QString& name);
    QString iconKey() const;
    void setIconKey(const QString& key);
    QString notes() const;
    void setNotes(const QString& notes);
    QString windowTitle() const;

    bool isRunning() const { return m_isRunning; }
    void setRunning(bool running);
    Status currentStatus() const { return m_status; }
    void setStatus(Status status);
    void invalidate();
    bool hasCrashed() const { return m_crashed; }
    void setCrashed(bool crashed);
    // Also called setCrashFlag where the launch sets and clears it.
    void setCrashFlag(bool crashed) { setCrashed(crashed); }
    bool isBroken() const { return m_broken; }
    void setBroken(bool broken);

    // The current launch task, held as its Task base: the launch layer sits
    // above this one.
    Task* getLaunchTask() const { return m_launchTask.get(); }

    // Rereads "instance.cfg"; false when it could not be read.
    bool reloadSettings();

    QString getPreLaunchCommand();
    QString getPreLoadCommand();
    QString getWrapperCommand();
    QString getPostExitCommand();

    qint64 totalTimePlayed() const;
    qint64 lastTimePlayed() const;
    qint64 lastLaunch() const;
    void setLastLaunch(qint64 msecsSinceEpoch);
    bool countsTowardGlobalPlayTime() const;
    void trackPlayTime(bool starting);
    void resetTimePlayed();
    // Also called resetPlayTime where a copy starts its own play time.
    void resetPlayTime() { resetTimePlayed(); }

    bool isManagedPack() const;
    QString getManagedPackType() const;
    QString getManagedPackID() const;
    QString getManagedPackName() const;
    QString getManagedPackVersionID() const;
    QString getManagedPackVersionName() const;
    void setManagedPack(const QString& type, const QString& id, const QString& name, const QString& versionId,
                        const QString& versionName);

    QStringList linkedInstances() const;
    void setLinkedInstances(const QStringList& ids);
    bool isLinkedToInstanceId(const QString& id) const;
    void addLinkedInstanceId(const QString& id);
    bool removeLinkedInstanceId(const QString& id);

    QString uuid() const { return m_uuid; }
    void regenerateUuid();
    // Also called assignNewUuid where a copy gets its own identity.
    void assignNewUuid() { regenerateUuid(); }
    QString instanceType() const;

    // Entries whose file is gone are left out (with a warning).
    QList<ShortcutEntry> shortcuts() const;
    // An instance made from another one (copy, import) must start with an
    // empty list, or removing it would take the other's shortcut files along.
    void setShortcuts(const QList<ShortcutEntry>& shortcuts);
    void registerShortcut(const ShortcutEntry& entry);

    bool moveFolderTo(const QString& newPath);
    // Also called syncInstanceDirName where a rename moves the folder.
    bool syncInstanceDirName(const QString& newPath) { return moveFolderTo(newPath); }
    bool isLegacy() const;

    const RuntimeContext& runtimeContext() const { return m_runtimeContext; }

signals:
    void propertiesChanged();
    void launchTaskChanged(Task* task);
    void runningStatusChanged(bool running);
    void profilerChanged();
    void statusChanged(BaseInstance::Status from, BaseInstance::Status to);

public slots:
    void iconUpdated(QString key);

protected:
    // Installs a new current launch task; the previous one is released with
    // deleteLater after launchTaskChanged.
    void setLaunchTask(std::unique_ptr<Task> task);
    SettingsObject* globalSettings() const { return m_global; }

    RuntimeContext m_runtimeContext;
    bool m_settingsRegistered = false;

private:
    QString m_rootDir;
    // The folder's name; the root never changes, and views ask for it often.
    QString m_id;
    SettingsObjectPtr m_settings;
    bool m_isRunning = false;
    std::unique_ptr<Task> m_launchTask;
    QDateTime m_timeStarted;
    QString m_uuid;
    Status m_status = Status::Present;
    bool m_crashed = false;
    bool m_broken = false;
    SettingsObject* m_global = nullptr;
};

// Lines kept in a game log; a setting that is no number falls back to its default.
int getConsoleMaxLines(SettingsObject* settings);
bool shouldStopOnConsoleOverflow(SettingsObject* settings);
