#pragma once

#include "instances/BaseInstance.h"
#include "ui/news/NewsEntry.h"

#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QUrl>

#include <functional>

class AccountSkinWidget;
class IconList;
class InstanceList;
class InstanceProxyModel;
class InstanceView;
class LaunchHero;
class LinkImport;
class NewsChecker;
class QAction;
class QComboBox;
class QGridLayout;
class QLabel;
class QNetworkAccessManager;
class QPushButton;
class QStackedWidget;
class QToolBar;
class QToolButton;
class SettingsObject;
class Task;

namespace Ui {
// The window's fixed set of commands and their containers.
struct MainWindow {
    QAction* actionAddInstance = nullptr;
    QAction* actionLaunchInstance = nullptr;
    QAction* actionKillInstance = nullptr;
    QAction* actionRenameInstance = nullptr;
    QAction* actionChangeInstGroup = nullptr;
    QAction* actionChangeInstIcon = nullptr;
    QAction* actionEditInstance = nullptr;
    QAction* actionViewSelectedInstFolder = nullptr;
    QAction* actionDeleteInstance = nullptr;
    QAction* actionCopyInstance = nullptr;
    QAction* actionExportInstance = nullptr;
    QAction* actionCreateInstanceShortcut = nullptr;
    QAction* actionUndoTrashInstance = nullptr;
    QAction* actionCloseWindow = nullptr;
    QToolBar* instanceToolBar = nullptr;
    QToolBar* newsToolBar = nullptr;
    QAction* actionMoreNews = nullptr;
};
}  // namespace Ui

// The launcher's one main window: a masthead, the home page with the launch
// panel, and the instance library. It takes the services it needs from the
// application and reaches other windows through the window openers.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    struct Services {
        SettingsObject* settings = nullptr;
        SettingsObject* playtimeSettings = nullptr;
        InstanceList* instances = nullptr;
        IconList* icons = nullptr;
        QNetworkAccessManager* network = nullptr;
        QString newsFeedUrl;
        QIcon logo;
        std::function<bool(BaseInstance*)> launch;
        std::function<bool(BaseInstance*)> kill;
        std::function<bool(const QString& path, bool create)> openPath;
        std::function<void()> closeCurrentWindow;
        // Hands a sign-in reply's query items to the sign-in flow.
        std::function<void(const QVariantMap& reply)> signInReply;
        // Asked before an instance that others link to is removed; empty: go on.
        std::function<bool(const QString& id, QWidget* parent, const QString& verb)> confirmLinkedInstances;
    };

    explicit MainWindow(Services services, QWidget* parent = nullptr);
    ~MainWindow() override;

    Ui::MainWindow* ui = nullptr;

    // Opens the new-instance dialog at page (empty: the first).
    void addInstance(const QString& url = QString(), const QMap<QString, QString>& extraInfo = {}, const QString& page = QString());
    void setSelectedInstanceById(const QString& id);
    // Runs task in a progress dialog over parent; a failure shows "Error", a
    // success with warnings "Warnings". The caller keeps the task.
    static void runModalTask(Task* task, QWidget* parent);
    BaseInstance* selectedInstance() const { return m_selectedInstance; }
    InstanceView* instanceView() const { return view; }
    QList<NewsEntryPtr> newsEntries() const;
    QStackedWidget* contentStack() const { return m_contentStack; }

public slots:
    void processURLs(QList<QUrl> urls);
    void updateNewsLabel();
    void newsButtonClicked();
    void on_actionAddInstance_triggered();
    void on_actionLaunchInstance_triggered();
    void on_actionKillInstance_triggered();
    void on_actionEditInstance_triggered();
    void on_actionDeleteInstance_triggered();
    void undoTrashInstance();
    void on_actionCopyInstance_triggered();
    void on_actionExportInstance_triggered();
    void on_actionCreateInstanceShortcut_triggered();
    void on_actionViewSelectedInstFolder_triggered();

signals:
    void isClosing();

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void instanceChanged(const QModelIndex& current, const QModelIndex& previous);
    void selectionBad();
    void instanceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);

private:
    void createActions();
    QWidget* buildMasthead(QWidget* parent);
    QWidget* buildHome();
    void buildNavigation(QToolButton* toggle);
    void applyRailOrder(QGridLayout* gridLayout);
    void showPage(int page, QToolButton* active);
    QWidget* buildLibrary();
    void setInstanceActionsEnabled(bool enabled);
    void updateInstanceState();
    void updatePlaytime();
    void showGridMenu(const QPoint& pos);
    void storeSelected(const QString& id);
    bool ask(const QString& title, const QString& text) const;

    Services m_services;
    InstanceView* view = nullptr;
    InstanceProxyModel* proxymodel = nullptr;
    QLabel* m_statusLabel = nullptr;
    QLabel* m_playtimeLabel = nullptr;
    QLabel* m_profileName = nullptr;
    QLabel* m_profileFace = nullptr;
    QLabel* m_profileStatus = nullptr;
    LaunchHero* m_launchHero = nullptr;
    QStackedWidget* m_contentStack = nullptr;
    QComboBox* m_profilePicker = nullptr;
    QToolButton* m_newsButton = nullptr;
    QLabel* m_hintLabel = nullptr;
    QPushButton* m_editButton = nullptr;
    LinkImport* m_linkImport = nullptr;
    NewsChecker* m_newsChecker = nullptr;
    QPointer<BaseInstance> m_selectedInstance;
    QList<QToolButton*> m_railButtons;
    QList<QToolButton*> m_pageButtons;
};
