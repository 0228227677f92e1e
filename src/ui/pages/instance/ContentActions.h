#pragma once

#include "tasks/Task.h"
#include "platforms/ModPlatform.h"
#include "ui/dialogs/ContentDownloadOpener.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class ExternalResourcesPage;
class QDialog;

// What differs between the content kinds in the shared download, update,
// change-version and metadata flows. Texts are source texts, translated in
// the page's own context unless marked plain.
struct ContentKindValues {
    ContentKind kind;
    const char* downloadTaskName;
    bool translateDownloadTaskName;
    const char* updateTaskName;  // plain
    const char* metadataRefusal;
    const char* runningUpdateQuestion;
    const char* upToDateSelection;
    const char* upToDateAll;
    const char* metadataQuestion;
    bool modLoaderCheck;
    bool snapshotBeforeUpdate;
    bool askWhileRunningChangeVersion;

    static const ContentKindValues& of(ContentKind kind);
};

// The four content flows of a content page, built once for every kind: the
// page's slots (downloadMods, updateResourcePacks, …) call these.
class ContentActions : public QObject {
    Q_OBJECT
public:
    ContentActions(ExternalResourcesPage* page, ContentKind kind);

    // Opens the download dialog without blocking; its end comes to downloadDialogFinished.
    void download();
    void downloadDialogFinished(int result);
    // An empty release-type list stands for the "ModUpdateReleaseTypes" setting.
    void update(bool withDependencies = false, const QList<ModPlatform::IndexedVersionType>& releaseTypes = {});
    void changeVersion();
    void deleteMetadata();

    // One ConcurrentTask of the tasks in a progress dialog, then a rescan.
    void runDownloads(const QString& taskName, const QList<Task::Ptr>& tasks);


    // Whether the page's instance has a mod loader among its components.
    static bool hasModLoader(ExternalResourcesPage* page);
    // Offers to install a mod loader; true when the calling action must stop.
    static bool askToInstallModLoader(ExternalResourcesPage* page);

private:
    QString text(const char* source) const;
    bool loaderMissingAndDeclined() const;
    bool metadataRefused() const;
    void connectDialog(QDialog* dialog);
    // The user's answer to the open update dialog.
    void updateChosen(bool accepted);

    ExternalResourcesPage* m_page;
    const ContentKindValues& m_values;
    QPointer<QDialog> m_dialog;
    // The running update check and its dialog; a new check replaces it.
    std::unique_ptr<ContentUpdateDialog> m_update;
};
