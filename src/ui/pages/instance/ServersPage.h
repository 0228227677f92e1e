/*
 * Declares a window that is also an instance page, pairing a tree of servers with a small form for
 * the selected one: name, address and a resources choice. Edits arrive through the private slots,
 * and ServersModel holds the list that model() hands out. The slots share currentServer and
 * locked, so a change to how either is set touches selection, editing and the running-game state
 * together.
 */
#pragma once

#include "ui/pages/BasePage.h"

#include <QMainWindow>
#include <QString>

#include <memory>

class InstanceLaunchHook;
class MinecraftInstance;
class ServersModel;
class QAction;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QTreeView;
class QVBoxLayout;
class WideBar;

// The instance's saved multiplayer servers: edit, reorder, join, and see how
// many players are online. Read-only while the instance's game runs.
class ServersPage : public QMainWindow, public BasePage {
    Q_OBJECT
public:
    // Passed by value and defaulted to null, so a caller can build the page without a launch hook.
    struct Services {
        // Null: joining a server does nothing.
        InstanceLaunchHook* launchHook = nullptr;
    };

    ServersPage(MinecraftInstance* instance, Services services, QWidget* parent = nullptr);
    ~ServersPage() override;

    QMenu* createPopupMenu() override;

    void opened() override;
    void closed() override;
    QString displayName() const override { return tr("Servers"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("server")); }
    QString id() const override { return QStringLiteral("servers"); }
    QString helpPage() const override { return QStringLiteral("Servers-management"); }
    void retranslate() override;

    // Null until the page has set m_model, so code that runs early in construction can't count on
    // it.
    ServersModel* model() const { return m_model; }

private slots:
    void selectionChanged();
    void on_actionAdd_triggered();
    void on_actionRemove_triggered();
    void on_actionMove_Up_triggered();
    void on_actionMove_Down_triggered();
    void on_actionJoin_triggered();
    void on_actionRefresh_triggered();
    void runningStateChanged(bool running);
    void nameEdited(const QString& name);
    void addressEdited(const QString& address);
    void resourceIndexChanged(int index);
    void ShowContextMenu(const QPoint& pos);

private:
    // Plain pointers with no initial values: nothing here may be read before setupUi() has filled
    // it in. The struct doesn't own the widgets it points to.
    struct Ui {
        QAction* actionAdd;
        QAction* actionRemove;
        QAction* actionMove_Up;
        QAction* actionMove_Down;
        QAction* actionJoin;
        QAction* actionRefresh;
        QWidget* centralwidget;
        QVBoxLayout* verticalLayout;
        QTreeView* serversView;
        QGridLayout* gridLayout_2;
        QLabel* nameLabel;
        QLineEdit* nameLine;
        QLabel* addressLabel;
        QLineEdit* addressLine;
        QLabel* resourcesLabel;
        QComboBox* resourceComboBox;
        WideBar* toolBar;
    };

    void setupUi();
    void updateState();

    // Starts at -1, which is no valid row, so it must be checked before it is used as an index.
    int currentServer = -1;
    // Starts locked, so the page isn't taken for editable before its state has been worked out.
    bool locked = true;
    std::unique_ptr<Ui> ui;
    ServersModel* m_model = nullptr;
    MinecraftInstance* m_instance;
    Services m_services;
};
