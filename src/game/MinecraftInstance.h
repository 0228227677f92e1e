#pragma once

#include "instances/BaseInstance.h"
#include "java/JavaVersion.h"

#include <QDir>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class DataPackFolderModel;
class LaunchProfile;
class Mod;
class ModFolderModel;
class PackProfile;
class ResourceFolderModel;
class ResourcePackFolderModel;
class ShaderPackFolderModel;
class TexturePackFolderModel;
class WorldList;

// The game instance: an instance folder with its game and content folders,
// its own settings over the global ones, its component list and the content
// models it creates on first request.
class MinecraftInstance : public BaseInstance {
    Q_OBJECT
public:
    MinecraftInstance(SettingsObject* globalSettings, SettingsObjectPtr settings, const QString& rootDir);
    ~MinecraftInstance() override;

    void saveNow() override;
    QString gameRoot() const override;
    QString modsRoot() const override;
    QStringList extraArguments() override;
    QSet<QString> traits() const override;
    void registerInstanceSettings() override;
    QList<Task::Ptr> createUpdateTasks() override;
    LaunchTask* createLaunchTask(AuthSessionPtr session, MinecraftTargetPtr target) override;
    QProcessEnvironment createEnvironment() override;
    // With "UseDiscreteGpu", the variables switcheroo-control gives for the discrete GPU
    // when askDiscreteGpu has an answer, else the generic ones.
    QProcessEnvironment createLaunchEnvironment() override;
    // Asks switcheroo-control (system bus, short time-out) for the discrete GPU's variables
    // when "UseDiscreteGpu" is on, without waiting: `done` runs once the answer, an error or
    // the time-out is in, never inside this call and never once `context` is gone.
    void askDiscreteGpu(QObject* context, std::function<void()> done);
    QStringList logSearchPaths() override;
    QString statusText() const override;
    QString configFolder() const override;
    QMap<QString, QString> launchVariables() const override;
    void updateRuntimeContext() override;
    bool canEdit() const override { return true; }
    bool canExport() const override { return true; }
    void populateLaunchMenu(LaunchMenu& menu) override;
    QStringList launchDescription(AuthSessionPtr session, MinecraftTargetPtr target) override;

    virtual QStringList classPath();
    virtual QStringList nativeJars();
    virtual QString mainClass();
    virtual QStringList minecraftArguments(AuthSessionPtr session, MinecraftTargetPtr target);
    virtual JavaVersion javaVersion();

    // The values of the launch tokens this instance and the profile supply.
    QMap<QString, QString> profileTokenMap(const std::shared_ptr<LaunchProfile>& profile);
    // The JVM arguments of a launch, before the class path.
    QStringList javaArguments();
    // One new Mod per jar mod of the profile; the caller owns them.
    QList<Mod*> getJarMods();
    bool shouldApplyOnlineFixes();
    // The script the entry program reads on its standard input. It holds the
    // session: never log it or write it to a file.
    QString createLaunchScript(AuthSessionPtr session, MinecraftTargetPtr target);
    // Whether the demo mode is offered: the game version is 1.3.1 or later.
    bool supportsDemo();
    // What the launch log shows instead of the session's secrets.
    QMap<QString, QString> buildCensorFilter(AuthSessionPtr session);
    // Also called censorFilterForSession where the launch task is built.
    QMap<QString, QString> censorFilterForSession(AuthSessionPtr session) { return buildCensorFilter(std::move(session)); }

    PackProfile* getPackProfile() const;
    QString launcherType() const;

    QString binRoot() const;
    QString coreModsDir() const;
    QString nilModsDir() const;
    QString resourcePacksDir() const;
    QString texturePacksDir() const;
    QString shaderPacksDir() const;
    QString libDir() const;
    QString savesDir() const;
    QString resourcesDir() const;
    QString dataPacksDir();
    QString getNativePath() const;
    QString getLocalLibraryPath() const;
    QString jarModsDir() const;
    QDir jarModsFolder() const;

    ModFolderModel* loaderModList();
    ModFolderModel* coreModList();
    ModFolderModel* nilModList();
    ResourcePackFolderModel* resourcePackList();
    TexturePackFolderModel* texturePackList();
    ShaderPackFolderModel* shaderPackList();
    // Null while data packs are switched off.
    DataPackFolderModel* dataPackList();
    WorldList* worldList();
    // Loader, core and nil mods, resource, texture, shader and data packs;
    // the data-pack entry is null while data packs are switched off.
    QList<ResourceFolderModel*> resourceLists();

private:
    // Reads the instance's own settings object without registering settings.
    QVariant rawSetting(const QString& key) const;
    bool modMetadataEnabled() const;
    void dropDataPackList();

    // The status line tries one reload of an empty component list, not one per call.
    mutable bool m_statusReloadTried = false;

    // The settings object as handed to BaseInstance, reachable before the
    // instance-specific settings are registered.
    SettingsObjectPtr m_instanceSettings;

    std::unique_ptr<PackProfile> m_components;
    std::unique_ptr<ModFolderModel> m_loaderModList;
    std::unique_ptr<ModFolderModel> m_coreModList;
    std::unique_ptr<ModFolderModel> m_nilModList;
    std::unique_ptr<ResourcePackFolderModel> m_resourcePackList;
    std::unique_ptr<ShaderPackFolderModel> m_shaderPackList;
    std::unique_ptr<TexturePackFolderModel> m_texturePackList;
    DataPackFolderModel* m_dataPackList = nullptr;
    std::unique_ptr<WorldList> m_worldList;
    // The last answer of switcheroo-control; none when it could not be asked.
    std::optional<QStringList> m_discreteGpuEnvironment;
};
