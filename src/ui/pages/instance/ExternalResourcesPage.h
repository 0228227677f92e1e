#pragma once

#include "content/ResourceFolderModel.h"
#include "ui/pages/BasePage.h"

#include <QItemSelection>
#include <QMainWindow>
#include <QString>

class FileChooser;

class DownloadCenterOpener;

class BaseInstance;
class ContentDownloadOpener;
class InstanceServices;
class InstanceWindowServices;
class InfoFrame;
class QAction;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QStackedWidget;
class QToolButton;
class QTreeView;
class WideBar;

// The base of every content folder page of the instance window: one content
// folder of one instance in a sortable, filterable list with the actions all
// content kinds share, laid out as a workspace (command bar, list or empty
// state, inspector, selection bar). Subclasses give the identity and wire the
// platform actions the base only creates.
class ExternalResourcesPage : public QMainWindow, public BasePage {
    Q_OBJECT
public:
    // The form's widgets and actions, found by subclasses and the style sheet by object name.
    struct Ui {
        QWidget* centralwidget = nullptr;
        QGridLayout* gridLayout = nullptr;
        QTreeView* treeView = nullptr;
        InfoFrame* frame = nullptr;
        QLineEdit* filterEdit = nullptr;
        WideBar* actionsToolbar = nullptr;
        QAction* actionAddItem = nullptr;
        QAction* actionRemoveItem = nullptr;
        QAction* actionEnableItem = nullptr;
        QAction* actionDisableItem = nullptr;
        QAction* actionViewConfigs = nullptr;
        QAction* actionViewFolder = nullptr;
        QAction* actionDownloadItem = nullptr;
        QAction* actionUpdateItem = nullptr;
        QAction* actionResetItemMetadata = nullptr;
        QAction* actionVerifyItemDependencies = nullptr;
        QAction* actionExportMetadata = nullptr;
        QAction* actionChangeVersion = nullptr;
        QAction* actionViewHomepage = nullptr;
        QAction* actionLockUpdates = nullptr;
        QAction* actionUnlockUpdates = nullptr;

        // The workspace around them.
        QFrame* commandBar = nullptr;
        QToolButton* actionsButton = nullptr;
        QMenu* actionsMenu = nullptr;
        QFrame* selectionBar = nullptr;
        QLabel* selectionLabel = nullptr;
        QStackedWidget* results = nullptr;
        QFrame* emptyState = nullptr;
        QLabel* emptyTitle = nullptr;
        QLabel* emptyCaption = nullptr;
    };

    // What every content page and its content flows use.
    struct Services {
        InstanceServices* instances = nullptr;
        InstanceWindowServices* instanceWindow = nullptr;
        // Null: no download, update or change-version dialog.
        ContentDownloadOpener* contentDownloads = nullptr;
        // The progress windows' Downloads button; null: disabled.
        DownloadCenterOpener* downloadCenter = nullptr;
        // The mod list export's save question.
        FileChooser* files = nullptr;
    };

    ExternalResourcesPage(BaseInstance* instance, ResourceFolderModel* model, Services services,
                          QWidget* parent = nullptr);
    ~ExternalResourcesPage() override;

    void opened() override;
    void closed() override;
    void retranslate() override;

    // The suffix for the container's header, with its leading blank.
    QString headerInfoText() const;

    BaseInstance* instance() const { return m_instance; }
    const Services& services() const { return m_services; }
    ResourceFolderModel* folderModel() const { return m_model; }
    ResourceFolderModel::ProxyModel* filterModel() const { return m_filterModel; }
    const Ui* form() const { return ui; }
    // The list's selection mapped to the folder model.
    QItemSelection sourceSelection() const;
    // The folder model's indexes of column 0 in the selection, one per row.
    QModelIndexList selectedRows() const;

    QString addFileFilter;
    QString filterText;

public slots:
    virtual void updateActions();
    virtual void updateFrame(const QModelIndex& current, const QModelIndex& previous);
    void itemActivated(const QModelIndex& index);
    void filterTextChanged(const QString& text);
    virtual void addItem();
    void removeItem();
    virtual void removeItems(const QItemSelection& selection);
    virtual void enableItem();
    virtual void disableItem();
    virtual void viewHomepage();
    virtual void viewFolder();
    virtual void viewConfigs();
    void showContextMenu(const QPoint& pos);
    void showHeaderContextMenu(const QPoint& pos);
    void lockUpdates();
    void unlockUpdates();

protected:
    bool event(QEvent* ev) override;
    bool eventFilter(QObject* watched, QEvent* ev) override;
    QMenu* createPopupMenu() override;

    BaseInstance* m_instance = nullptr;
    Services m_services;
    Ui* ui = nullptr;
    ResourceFolderModel* m_model = nullptr;
    ResourceFolderModel::ProxyModel* m_filterModel = nullptr;

private:
    void setupForm();
    void applyFormTexts();
    void buildWorkspace();
    void updateEmptyState();
    void rebuildActionsMenu();
    void reportHeaderInfo();
    void currentChanged(const QModelIndex& current, const QModelIndex& previous);
};
