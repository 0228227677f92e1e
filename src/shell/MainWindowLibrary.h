#pragma once

#include "shell/MainWindow.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>

class EditableLabel;
class InstanceProxyModel;
class InstanceServices;
class ThemeServices;
class QLabel;
class QModelIndex;
class QPoint;
class QToolButton;

// The main window's library: the instance grid with its search, the selected
// instance and what follows it (the enabled commands, the name and icon
// panel, the status text, the launch menu), the instance tool bar and the
// context menus of instances and groups.
class MainWindowLibrary : public QObject {
    Q_DECLARE_TR_FUNCTIONS(MainWindow)
public:
    struct Services {
        SettingsObject* settings = nullptr;
        InstanceList* instances = nullptr;
        IconList* icons = nullptr;
        std::function<bool(BaseInstance*)> launch;
        std::function<void(QWidget* parent, BaseInstance* instance, const QString& section)> instanceTools;
        WindowOpeners* openers = nullptr;
        InstanceServices* instanceServices = nullptr;
        ThemeServices* themes = nullptr;
    };

    // The frame's services this part uses.
    static Services servicesFrom(const MainWindow::Services& services);

    MainWindowLibrary(MainWindow* window, Services services);

    void buildProxyModel();
    void buildInstanceToolBar();
    QWidget* buildLibrary();
    QLabel* buildStatusLabel();

    BaseInstance* selectedInstance() const { return m_selectedInstance; }
    InstanceView* view() const { return m_view; }
    InstanceProxyModel* proxyModel() const { return m_proxyModel; }

    void setSelectedInstanceById(const QString& id);
    void setInstanceActionsEnabled(bool enabled);
    // Forgets the selection (the stored one is chosen again when it is listed).
    void clearSelection();
    void storeSelected(const QString& id);
    void setCurrentIcon(const QString& key);
    void updateLaunchButton();
    // Sorts and paints again after tools changed favourites, tags or covers.
    void refreshAfterTools();
    // Sorts again after the settings changed.
    void resort();
    // The texts that follow the selection, then (after the form) the icon button's tip.
    void retranslate();
    void retranslateIconButton();
    void instanceSelectRequest(const QString& id);
    void iconUpdated(const QString& key);

    // The grid's own keys and focus, seen through the window's event filter; true: taken.
    bool viewEvent(QEvent* event);

private:
    void instanceChanged(const QModelIndex& current, const QModelIndex& previous);
    void instanceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void updateInstanceState();
    void selectionBad();
    void refreshCurrentInstance();
    void instanceActivated(const QModelIndex& index);
    void showInstanceContextMenu(const QPoint& pos);
    void instanceToolBarOrientationChanged(Qt::Orientation orientation);

    MainWindow* m_window;
    Ui::MainWindow* ui;
    const Services m_services;
    InstanceView* m_view = nullptr;
    InstanceProxyModel* m_proxyModel = nullptr;
    QPointer<BaseInstance> m_selectedInstance;
    QString m_currentIconKey;
    QLabel* m_statusLabel = nullptr;
    QToolButton* m_changeIconButton = nullptr;
    EditableLabel* m_nameLabel = nullptr;
    QAction* m_namePanelAction = nullptr;
    QAction* m_namePanelSeparator = nullptr;
};
