#pragma once

#include <QPointer>

#include "ui/pages/BasePage.h"

#include <QMainWindow>
#include <QModelIndex>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class DownloadCenterOpener;

class ContentDownloadOpener;
class DataPackFolderModel;
class FileChooser;
class InstanceLaunchHook;
class InstanceServices;
class InstanceWindowServices;
class MinecraftInstance;
class QAction;
class QHBoxLayout;
class QMenu;
class QSortFilterProxyModel;
class QLabel;
class QMimeData;
class QTreeView;
class Task;
class WideBar;
class WindowOpeners;
class WorldList;

// The instance's worlds: add, join, rename, copy and delete them, manage their
// data packs, run a configured tool on one, reset icons and copy seeds.
class WorldListPage : public QMainWindow, public BasePage {
    Q_OBJECT
public:
    struct Services {
        InstanceServices* instances = nullptr;
        InstanceWindowServices* instanceWindow = nullptr;
        FileChooser* files = nullptr;
        // Null: joining a world does nothing.
        InstanceLaunchHook* launchHook = nullptr;
        // Null: the tools menu cannot open the launcher settings.
        WindowOpeners* openers = nullptr;
        // For the data pack dialog's page; null: it has no download dialog.
        ContentDownloadOpener* contentDownloads = nullptr;
        // The progress windows' Downloads button; null: disabled.
        DownloadCenterOpener* downloadCenter = nullptr;
    };

    WorldListPage(MinecraftInstance* instance, WorldList* worlds, Services services, QWidget* parent = nullptr);
    ~WorldListPage() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    QMenu* createPopupMenu() override;

    QString displayName() const override { return tr("Worlds"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("worlds")); }
    QString id() const override { return QStringLiteral("worlds"); }
    QString helpPage() const override { return QStringLiteral("Worlds"); }
    bool shouldDisplay() const override { return true; }
    void retranslate() override;
    void opened() override;
    void closed() override;

    QMenu* toolsMenuForTests() const { return m_toolsMenu; }

private slots:
    void on_actionCopy_Seed_triggered();
    void on_actionRemove_triggered();
    void on_actionAdd_triggered();
    void on_actionCopy_triggered();
    void on_actionRename_triggered();
    void on_actionRefresh_triggered();
    void on_actionView_Folder_triggered();
    void on_actionData_Packs_triggered();
    void on_actionReset_Icon_triggered();
    void worldChanged();
    void on_actionJoin_triggered();
    void ShowContextMenu(const QPoint& pos);

private:
    struct Ui {
        QAction* actionAdd;
        QAction* actionJoin;
        QAction* actionRename;
        QAction* actionCopy;
        QAction* actionRemove;
        QAction* actionCopy_Seed;
        QAction* actionRefresh;
        QAction* actionView_Folder;
        QAction* actionReset_Icon;
        QAction* actionWorldTools;
        QAction* actionData_Packs;
        QWidget* centralwidget;
        QHBoxLayout* horizontalLayout;
        // What the last drop or Add left out, and why; hidden when nothing.
        QLabel* notice;
        QTreeView* worldTreeView;
        WideBar* toolBar;
    };

    void setupUi();
    QModelIndexList selectedWorlds() const;
    QModelIndex selectedWorld() const;
    // Asks, while the game runs, whether to change the world; onConfirmed
    // runs with the world unless the answer is No or the world went.
    void confirmWorldChange(const QString& title, const QModelIndex& world,
                            std::function<void(const QModelIndex&)> onConfirmed);
    // The world name input, prefilled with the world's name; onNamed runs
    // with a non-empty name once accepted.
    void askWorldName(const QString& label, const QModelIndex& world,
                      std::function<void(const QModelIndex&, const QString&)> onNamed);
    // Runs a task on the worlds in a progress window, the folder unwatched
    // meanwhile, then `then`.
    void runWorldTask(std::unique_ptr<Task> task, std::function<void()> then = {});
    void installWorlds(QStringList files);
    void dropWorlds(const QMimeData* data);
    void refuse(const QStringList& lines);
    void openDataPacks(const QModelIndex& index);
    void rebuildToolsMenu();
    void runWorldTool(const QString& name, const QString& command);
    void startWorldTool(const QModelIndex& index, const QString& command);
    bool canQuickPlay() const;

    MinecraftInstance* m_inst;
    Services m_services;
    Ui* ui;
    // The instance owns the list and may go first (its window closes later).
    QPointer<WorldList> m_worlds;
    QMenu* m_toolsMenu;
    QStringList m_refused;
    DataPackFolderModel* m_datapackModel = nullptr;
    QSortFilterProxyModel* m_proxy = nullptr;
};
