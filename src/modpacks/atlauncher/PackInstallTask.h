#pragma once

#include "instances/InstanceTask.h"
#include "meta/MetaVersion.h"
#include "modpacks/atlauncher/PackManifest.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QMap>
#include <QString>
#include <QStringList>

#include <expected>
#include <functional>
#include <memory>

class MinecraftInstance;
class NetJob;
class PackProfile;
struct BlockedMod;
class PackInstallStepsTest;

namespace ATLauncher {

class UserInteractionSupport;

// 0 installs into the new instance; 1 and 2 install over an existing
// instance's files, removing stale ones first. Other values are refused.
enum class InstallMode : quint8 { Install = 0, Reinstall = 1, Update = 2 };

// Installs one version of an ATLauncher pack as a new instance: manifest,
// message, configs, optional and blocked mods, then settings and components.
class PackInstallTask : public InstanceTask {
    Q_OBJECT
public:
    // Takes the interaction over; it is deleted with the task.
    PackInstallTask(UserInteractionSupport* userInteraction, QString packName, QString versionName,
                    InstallMode installMode = InstallMode::Install);
    ~PackInstallTask() override;

    bool canAbort() const override { return true; }

    // The loader version, or "" after a failure or an empty choice, given to
    // then once known: at once, or once the user has chosen.
    void resolveLoaderVersion(const QString& uid, std::function<void(QString)> then);
    static QString libraryMavenName(const ManifestLibrary& library);
    bool createLibrariesComponent(const QString& instanceRoot, PackProfile* profile);
    bool createPackComponent(const QString& instanceRoot, PackProfile* profile);
    QString folderForModType(ModType type, const QString& rawType) const;
    // The same for a pack of that game version; needs no task.
    static QString folderForModType(ModType type, const QString& rawType, const QString& minecraftVersion);

public slots:
    bool abort() override;

protected:
    void executeTask() override;

private slots:
    void onDownloadSucceeded();
    void onDownloadFailed(QString reason);
    void onDownloadAborted();
    void onModsDownloaded();
    void onModsExtracted();

private:
    void removeExistingFiles();
    void installConfigs();
    void extractConfigs();
    void installMods();
    // The mods of the manifest and the optional ones chosen.
    void downloadMods(const QList<QString>& chosen);
    void startModsJob();
    bool planMod(const VersionMod& mod, const QString& source);
    // Worker side: touches nothing of the task, so one deleted meanwhile
    // does not wait for it (gameFolder is the staging "minecraft" folder).
    static bool extractMods(const QString& gameFolder, const QString& minecraftVersion,
                            const QMap<QString, VersionMod>& toExtract, const QMap<QString, VersionMod>& toDecompress,
                            const QMap<QString, QString>& toCopy);
    void install();
    void assemble();
    // The rest of the assembly once the loader's version is known.
    void assembleWithLoader(const QString& uid, const QString& version);
    // After the pack's message: the game's version, then the configs or mods.
    void loadGameVersion(bool removal);

    // Loads that version from the metadata index without waiting; `then` gets
    // the version object (never null) once the load has ended either way.
    void loadComponentVersion(const QString& uid, const QString& version,
                              std::function<void(Meta::Version::Ptr)> then);
    void loadVersionList(const QString& uid, std::function<void()> then);
    void logStep(const char* step) const;
    bool checkDownloadUrl(const QUrl& url, const QString& md5, const QString& name);

    UserInteractionSupport* userInteraction;
    bool downloadAbortable = false;
    std::shared_ptr<NetJob> activeJob;
    InstallMode installMode;
    QString packName;
    QString packSafeName;
    QString versionName;
    PackManifest packManifest;
    QMap<QString, VersionMod> archivesToExtract;
    QMap<QString, VersionMod> archivesToDecompress;
    QMap<QString, QString> filesToCopy;
    QString configsArchivePath;
    QStringList jarMods;
    Meta::Version::Ptr minecraftVersion;
    QMap<QString, Meta::Version::Ptr> componentsToInstall;
    QFuture<std::expected<QStringList, QString>> configsExtractFuture;
    QFutureWatcher<std::expected<QStringList, QString>> configsExtractWatcher;
    QFuture<bool> modsExtractFuture;
    QFutureWatcher<bool> modsExtractWatcher;
    std::unique_ptr<MinecraftInstance> instance;

    QByteArray* m_manifestBody = nullptr;
    // Forge versions of Forge-type mods, loaded before the instance is built.
    QMap<QString, QString> m_pendingComponents;
    Task::Ptr m_metaTask;

    // The steps are tested one by one on a prepared task.
    friend class ::PackInstallStepsTest;
};

}  // namespace ATLauncher
