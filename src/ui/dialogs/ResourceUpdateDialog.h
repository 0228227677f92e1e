#pragma once

#include "tasks/ConcurrentTask.h"
#include "game/CheckUpdateTask.h"
#include "game/GetModDependenciesTask.h"
#include "platforms/ModPlatform.h"
#include "ui/dialogs/ReviewMessageBox.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QUrl>

#include <functional>
#include <memory>
#include <tuple>

class ProgressDialog;

class SettingsObject;

class BaseInstance;
class EnsureMetadataTask;
class QLabel;
class FlameCheckUpdate;
class ModrinthCheckUpdate;
class Resource;
class DownloadCenterOpener;
class ResourceFolderModel;

// Finds updates for installed content behind progress windows (metadata,
// the platform checks, failure summaries, dependencies) and lists them for review.
class ResourceUpdateDialog : public ReviewMessageBox {
    Q_OBJECT
public:
    struct Services {
        // Offered while the checks run; null: not offered.
        DownloadCenterOpener* downloadCenter = nullptr;
        // The content settings (concurrency, release types, dependencies); null: their defaults.
        SettingsObject* settings = nullptr;
    };

    ResourceUpdateDialog(QWidget* parent, BaseInstance* instance, ResourceFolderModel* model, QList<Resource*>& searchFor,
                         bool includeDeps, Services services, QList<ModPlatform::ModLoaderType> loadersList = {},
                         std::vector<ModPlatform::IndexedVersionType> releaseTypes = {});
    ~ResourceUpdateDialog() override;

    // Starts the whole check and returns at once: its choices, progress
    // windows and questions open without waiting. updateCheckFinished()
    // follows once, after which isAborted and isNothingToUpdate tell.
    void runUpdateCheck();
    void addDependencyRows(GetModDependenciesTask& task);
    QList<DownloadTaskPtr> collectUpdateTasks();
    bool isAborted() const { return checkAborted; }
    bool isNothingToUpdate() const { return nothingToUpdate; }
    // The items whose metadata could not be made or whose check failed, one
    // "name: reason" line each, plain text; empty when every item was checked.
    QString uncheckedReport() const;
    const std::vector<ModPlatform::IndexedVersionType>& acceptedReleaseTypesForTests() const { return releaseTypes; }

    // The summary bodies; names, files, reasons and addresses are escaped, and
    // only http(s) recovery addresses become links.
    static QString metadataFailureBody(const QList<QPair<Resource*, QString>>& failures);
    static QString checkFailureBody(const QList<std::tuple<Resource*, QString, QUrl>>& failures);

signals:
    void updateCheckFinished();

private slots:
    void onMetadataEnsured(Resource* resource);
    void onMetadataFailed(Resource* resource, bool tryOthers = false,
                          ModPlatform::ResourceProvider firstChoice = ModPlatform::ResourceProvider::Modrinth);

private:
    // Asks for a provider for each resource without metadata, then looks the
    // metadata up behind a progress window; then gets whether it went through.
    void generateMissingMetadata(std::function<void(bool generated)> then);
    void chooseNextProvider();
    void searchMetadata();
    // Goes on after the metadata step, once.
    void endMetadata(bool generated);
    // The steps after the metadata, each going on from the one before.
    void checkPlatforms();
    void reviewChecks();
    void checkDependencies(const QList<GetModDependenciesTask::PackDependencyPtr>& dependencies);
    void finishRows();
    void finishCheck();
    void askThen(QDialog* dialog, std::function<void(int)> then);
    ProgressDialog* progressFor(const QString& title);
    void addUpdateRow(const CheckUpdateTask::Update& info, const QStringList& requiredBy);
    void abandon();
    // The searches of one service share what they learnt of its reach.
    std::shared_ptr<QString> reachNote(ModPlatform::ResourceProvider provider);
    // Keeps why the search could not ask its service about the resource.
    void noteUnasked(const EnsureMetadataTask& search, Resource* resource);
    QString serviceFailureLines() const;
    int uncheckedCount() const { return int(failedMetadata.size() + failedChecks.size()); }
    void showError(const QString& reason);

    Services m_services;
    QWidget* ownerWidget = nullptr;
    shared_qobject_ptr<ModrinthCheckUpdate> modrinthCheck;
    shared_qobject_ptr<FlameCheckUpdate> curseForgeCheck;
    ResourceFolderModel* contentModel = nullptr;
    QList<Resource*>& candidates;
    QList<Resource*> modrinthToUpdate;
    QList<Resource*> curseForgeToUpdate;
    shared_qobject_ptr<ConcurrentTask> secondMetadataSearch;
    QList<QPair<Resource*, QString>> failedMetadata;
    QList<std::tuple<Resource*, QString, QUrl>> failedChecks;
    // Each row's own task, so rows that share a name keep theirs.
    QHash<QTreeWidgetItem*, DownloadTaskPtr> updateTasks;
    BaseInstance* instance = nullptr;
    bool nothingToUpdate = false;
    bool checkAborted = false;
    bool includeDependencies = false;
    QList<ModPlatform::ModLoaderType> loaders;
    std::vector<ModPlatform::IndexedVersionType> releaseTypes;
    std::vector<Version> gameVersions;
    QList<Task::Ptr> changelogJobs;
    // The provider choices of the metadata step, made one question at a time.
    struct ProviderChoice {
        QList<Resource*> forModrinth;
        QList<Resource*> forCurseForge;
        QHash<QString, bool> tryOthers;
        bool skipRemaining = false;
        bool applyToRemaining = false;
        ModPlatform::ResourceProvider provider = ModPlatform::ResourceProvider::Modrinth;
        bool tryOtherProvider = false;
    };
    ProviderChoice m_providerChoice;
    QList<Resource*> m_choicesLeft;
    std::function<void(bool)> m_afterMetadata;
    QHash<int, std::shared_ptr<QString>> m_reachNotes;
    // The services a resource's searches could not ask, and why each could not, once.
    QHash<Resource*, QStringList> m_unasked;
    QStringList m_serviceFailures;
    QLabel* m_uncheckedLabel = nullptr;
};
