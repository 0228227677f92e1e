#pragma once

#include "tasks/QObjectPtr.h"
#include "game/Component.h"
#include "meta/NetMode.h"
#include "meta/RuntimeContext.h"
#include "platforms/ModLoaderType.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>

#include <expected>
#include <functional>
#include <memory>
#include <optional>

class ComponentUpdateTask;
class LaunchProfile;
class MinecraftInstance;
class QTimer;
class Setting;
struct PackProfileData;

// The component list of one game instance as a two-column list model (name,
// version). Owns the components, keeps "vrk-pack.json" with a delayed save,
// hands the list to the update task and builds the launch profile from it.
class PackProfile : public QAbstractListModel {
    Q_OBJECT
public:
    enum MoveDirection { MoveUp = 0, MoveDown = 1 };

    explicit PackProfile(MinecraftInstance* instance);
    ~PackProfile() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Lookups; absent entries give a null handle or an empty text.
    ComponentPtr getComponent(const QString& uid) const;
    QString getComponentVersion(const QString& uid) const;
    ComponentPtr getComponentAt(int index) const;
    shared_qobject_ptr<ComponentUpdateTask> getCurrentTask() const;
    // Why the last update task failed, empty when it succeeded or still runs.
    // A task can end inside reload(); this keeps its failure for the caller.
    QString lastUpdateFailure() const;
    // For a window that needs the components: reloads unless a resolution in
    // this mode (or online) runs or the last one loaded every component. A
    // load that failed or was cut short earlier is so tried again.
    std::expected<void, QString> reloadIfUnresolved(Net::Mode netmode);

    QString componentsFilePath() const;
    // What is wrong with the component file at path for load(), as a sentence
    // for the player; empty when it loads.
    static QString fileProblem(const QString& path);
    // fileProblem, also told through KeptFiles when the file is there but
    // does not load (the file stays as it is).
    static QString tellDamagedFile(const QString& path);
    QString patchFilePattern() const;
    // Empty for a uid that may not name a file, so the path never leaves "patches".
    QString patchFilePath(const QString& uid) const;

    std::shared_ptr<LaunchProfile> getProfile() const;
    void invalidateLaunchProfile();
    RuntimeContext runtimeContext() const;
    MinecraftInstance* instance() const;

    void startFromScratch();
    std::expected<void, QString> reload(Net::Mode netmode);
    void resolve(Net::Mode netmode);
    std::expected<void, QString> load();

    // Refreshes the game's row when the instance's "UseLatestMinecraftVersion"
    // changes; the instance calls it once it has registered its own settings,
    // so listing instances never registers them all.
    void followLatestVersionSetting(const std::shared_ptr<Setting>& setting);

    void scheduleSave();
    void saveNow();
    // saveNow with the file written on the worker pool: done(saved) on
    // context's thread once the list is on the disk (at once when nothing was
    // pending). A later save of the list waits for this one.
    void saveNowLater(QObject* context, std::function<void(bool)> done);
    bool isDirty() const;
    // The delayed-save timer, for diagnostics and tests.
    QTimer* saveTimer() const;

    // Mod loaders of the enabled components.
    std::optional<ModPlatform::ModLoaderTypes> getModLoaders() const;
    std::optional<ModPlatform::ModLoaderTypes> getSupportedModLoaders() const;
    QList<ModPlatform::ModLoaderType> getModLoaderList() const;

    // Edits.
    bool setComponentVersion(const QString& uid, const QString& version, bool important = false);
    void insertComponent(int row, ComponentPtr component);
    void appendComponent(ComponentPtr component);
    bool installComponents(const QStringList& selectedFiles);
    bool customize(int row);
    bool revertToBase(int row);
    void move(int row, MoveDirection direction);

    // Local components.
    bool installEmpty(const QString& uid, const QString& name);
    void installJarMods(const QStringList& selectedFiles);
    void installCustomJar(const QString& selectedFile);
    void installAgents(const QStringList& selectedFiles);
    bool remove(int row);
    bool removeByUid(const QString& uid);

signals:
    void minecraftChanged();

public slots:
    bool save_internal();
    void updateSucceeded();
    void updateFailed(const QString& error);
    void componentDataChanged();
    void disableInteraction(bool disable);

private:
    friend class ComponentUpdateTask;
    bool writeComponents(bool onWorker);

    // A version file for a local component, written as its patch file;
    // false (after a critical line) when the file cannot be written.
    bool writePatchFile(const QString& path, const VersionFile::Ptr& file) const;
    // Turns the row's component into a local patch or back, with the test
    // that allows it and the log words for a refusal and a failure.
    bool changePatch(int row, bool (Component::*allowed)() const, bool (Component::*change)(), const char* refusal,
                     const char* failure);
    enum class LocalJarKind { JarMod, CustomJar, Agent };
    void installLocalJars(const QStringList& files, LocalJarKind kind);
    // True when the results of this sender belong to the current update task.
    bool isCurrentTaskSender() const;
    QString logPrefix() const;

    std::unique_ptr<PackProfileData> d;
};
