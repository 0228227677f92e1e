#pragma once

#include "ui/pages/BasePage.h"

#include <QIdentityProxyModel>
#include <QMainWindow>
#include <QPointer>

class Component;
class DownloadCenterOpener;

class FileChooser;
class GameServices;
class InfoFrame;
class InstanceServices;
class InstanceWindowServices;
class MinecraftInstance;
class PackProfile;
class QAction;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTreeView;
class QVBoxLayout;
class WideBar;

// Shows each component's problem state as a status icon in its first column.
class IconProxy : public QIdentityProxyModel {
    Q_OBJECT
public:
    IconProxy(QWidget* parentWidget) : QIdentityProxyModel(parentWidget), m_parentWidget(parentWidget) {}

    QVariant data(const QModelIndex& proxyIndex, int role) const override;

public slots:
    void widgetGone() { m_parentWidget = nullptr; }

private:
    QWidget* m_parentWidget;
};

// The instance's component list behind a summary of its pinned game and
// loader, with the actions that change, add and remove components.
class VersionPage : public QMainWindow, public BasePage {
    Q_OBJECT
public:
    struct Services {
        InstanceServices* instances = nullptr;
        InstanceWindowServices* instanceWindow = nullptr;
        FileChooser* files = nullptr;
        GameServices* game = nullptr;
        // The progress windows' Downloads button; null: disabled.
        DownloadCenterOpener* downloadCenter = nullptr;
    };

    VersionPage(MinecraftInstance* inst, Services services, QWidget* parent = nullptr);
    ~VersionPage() override;

    QString displayName() const override { return tr("Version"); }
    QIcon icon() const override;
    QString id() const override { return QStringLiteral("version"); }
    QString helpPage() const override { return QStringLiteral("Instance-Version"); }
    bool shouldDisplay() const override { return true; }
    // Loads the components again when an earlier load failed or was cut short.
    void opened() override;
    void retranslate() override;
    QMenu* createPopupMenu() override;

private slots:
    void on_actionChange_version_triggered();
    void on_actionInstall_Loader_triggered();
    void on_actionAdd_Empty_triggered();
    void on_actionReload_triggered();
    void on_actionRemove_triggered();
    void on_actionMove_up_triggered();
    void on_actionMove_down_triggered();
    void on_actionAdd_to_Minecraft_jar_triggered();
    void on_actionReplace_Minecraft_jar_triggered();
    void on_actionImport_Components_triggered();
    void on_actionAdd_Agents_triggered();
    void on_actionRevert_triggered();
    void on_actionEdit_triggered();
    void on_actionCustomize_triggered();
    void on_actionDownload_All_triggered();
    void on_actionMinecraftFolder_triggered();
    void on_actionLibrariesFolder_triggered();

    void updateVersionControls();
    void versionCurrent(const QModelIndex& current, const QModelIndex& previous);
    void packageCurrent(const QModelIndex& current, const QModelIndex& previous);
    void showContextMenu(const QPoint& pos);
    void onFilterTextChanged(const QString& text);
    void onGameUpdateError(const QString& error);

private:
    struct Ui {
        QAction* actionChange_version;
        QAction* actionMove_up;
        QAction* actionMove_down;
        QAction* actionRemove;
        QAction* actionCustomize;
        QAction* actionEdit;
        QAction* actionRevert;
        QAction* actionInstall_Loader;
        QAction* actionAdd_to_Minecraft_jar;
        QAction* actionReplace_Minecraft_jar;
        QAction* actionAdd_Agents;
        QAction* actionAdd_Empty;
        QAction* actionReload;
        QAction* actionDownload_All;
        QAction* actionMinecraftFolder;
        QAction* actionLibrariesFolder;
        QAction* actionImport_Components;
        QWidget* centralwidget;
        QHBoxLayout* horizontalLayout;
        QVBoxLayout* verticalLayout;
        QTreeView* packageView;
        QLineEdit* filterEdit;
        InfoFrame* frame;
        WideBar* toolBar;
    };

    void setupUi();
    QWidget* buildSummary();
    void addVersionCard(QLayout* row, const QString& title, const QString& value, const QString& detail,
                        QLabel** valueLabel = nullptr);
    void updateLoaderCard();
    int currentRow() const;
    void updateComponentActions(int row);
    bool reloadComponents();
    void selectRow(int row);
    void refreshContainer();
    // Files chosen through the installed chooser, then the follow-up with them.
    void chooseFiles(const QString& caption, const QString& filter, bool single,
                     std::function<void(const QStringList&)> then);
    // Sets the chosen version of the component uid, when it is still there.
    void changeVersion(const QString& uid, const QString& name, const QString& descriptor);
    // The component's row now; -1 when it is gone.
    int rowOf(const Component* component) const;
    void removeComponent(const Component* component);

    Ui* ui;
    MinecraftInstance* m_inst;
    Services m_services;
    PackProfile* m_profile;
    QSortFilterProxyModel* m_filterModel;
    int m_currentRow = 0;
    QLabel* m_loaderValue = nullptr;
    QPushButton* m_detailsToggle = nullptr;
    // Why the components could not be loaded; hidden once they are.
    QLabel* m_loadFailure = nullptr;
    QLabel* m_summaryTitle = nullptr;
    void showLoadFailure(const QString& reason);
    void updateSummaryTitle();
};
