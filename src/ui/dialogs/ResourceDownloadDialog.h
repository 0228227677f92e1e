#pragma once

#include "game/GetModDependenciesTask.h"
#include "platforms/ModPlatform.h"
#include "ui/UiServices.h"
#include "ui/pages/BasePageProvider.h"
#include "ui/pages/modplatform/ResourceModel.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QList>
#include <QVBoxLayout>

#include <memory>

class ReviewMessageBox;
class SettingsObject;

class BaseInstance;
class BasePage;
class ModFolderModel;
class PageContainer;
class ResourceFolderModel;

namespace Packwiz::V1 {
struct Mod;
}

namespace ResourceDownload {

class ResourcePage;

// The content library of one instance and one kind of content: provider pages
// to pick project versions on, a dependency lookup and a review, and the
// chosen downloads handed back to the caller, who runs them.
class ResourceDownloadDialog : public QDialog, public BasePageProvider {
    Q_OBJECT
public:
    using DownloadTaskList = QList<DownloadTaskPtr>;

    struct Services {
        // The provider pages are handed their services from here; the
        // dependency check offers ui.downloadCenter.
        UiServices ui;
    };

    ResourceDownloadDialog(QWidget* parent, ResourceFolderModel* baseModel, BaseInstance* instance, QString resourcesName,
                           QString geometryKey, bool suppressInitialSearch, Services services);

    void setPages(QList<BasePage*> pages);
    QString dialogTitle() override;
    QList<BasePage*> getPages() override { return m_pages; }

    // Turns the dialog into the change-version form for one installed item.
    void setResourceMetadata(const std::shared_ptr<Packwiz::V1::Mod>& meta);
    std::shared_ptr<GetModDependenciesTask> getModDependenciesTask();

    ResourcePage* selectedPage();
    bool selectPage(const QString& pageId);
    void addResource(ModPlatform::IndexedPack::Ptr pack, ModPlatform::IndexedVersion& version,
                     QString downloadReason = QStringLiteral("standalone"), QString dependentOn = QString());
    void removeResource(const QString& name);
    DownloadTaskList collectDownloadTasks();
    void updateConfirmButton();

    // What the dialog was handed, for the provider pages it shows.
    const UiServices& services() const { return m_services.ui; }
    ResourceFolderModel* baseModel() const { return m_baseModel; }
    BaseInstance* instance() const { return m_instance; }
    QString resourcesName() const { return m_resourcesName; }
    PageContainer* container() const { return m_container; }

public slots:
    void accept() override;
    void reject() override;

protected slots:
    void selectedPageChanged(BasePage* previous, BasePage* selected);
    // Looks for the chosen mods' dependencies behind a progress window, then
    // opens the review; both without waiting.
    virtual void confirm();

private:
    // Fills and opens the review; an accepted review closes this dialog.
    void review(ReviewMessageBox* box, const QHash<QString, GetModDependenciesTask::DependencyUsage>& usage,
                const QStringList& addedNames);
    void initializeContainer();
    void connectButtons();
    void saveGeometry();
    ResourceFolderModel* folderForType(ModPlatform::ResourceType type);

    ResourceFolderModel* m_baseModel = nullptr;
    PageContainer* m_container = nullptr;
    QDialogButtonBox m_buttons;
    QVBoxLayout m_verticalLayout;
    bool m_suppressInitialSearch = false;
    BaseInstance* m_instance = nullptr;
    QString m_resourcesName;
    QString m_geometryKey;
    QList<BasePage*> m_pages;
    SettingsObject* contentSettings() const;

    Services m_services;
};

// The five dialogs, one per kind, handed services (the CurseForge pages need
// services.net to support it); the caller owns each and runs its downloads
// when accepted.
ResourceDownloadDialog* createModDownloadDialog(const UiServices& services, QWidget* parent, ModFolderModel* model, BaseInstance* instance,
                                                bool suppressInitialSearch = false);
ResourceDownloadDialog* createResourcePackDownloadDialog(const UiServices& services, QWidget* parent, ResourceFolderModel* model, BaseInstance* instance,
                                                         bool suppressInitialSearch = false);
ResourceDownloadDialog* createTexturePackDownloadDialog(const UiServices& services, QWidget* parent, ResourceFolderModel* model, BaseInstance* instance,
                                                        bool suppressInitialSearch = false);
ResourceDownloadDialog* createShaderPackDownloadDialog(const UiServices& services, QWidget* parent, ResourceFolderModel* model, BaseInstance* instance,
                                                       bool suppressInitialSearch = false);
ResourceDownloadDialog* createDataPackDownloadDialog(const UiServices& services, QWidget* parent, ResourceFolderModel* model, BaseInstance* instance,
                                                     bool suppressInitialSearch = false);

}  // namespace ResourceDownload
