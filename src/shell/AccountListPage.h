#pragma once

#include "auth/MinecraftAccount.h"
#include "shell/ShellContext.h"
#include "ui/pages/BasePage.h"

#include <QMainWindow>

class AccountList;
class QAction;
class QFrame;
class QLabel;
class QPushButton;
class VersionListView;
class WideBar;

// The accounts page of the launcher settings: the accounts as profile cards
// and a panel of actions that change the account list at once.
class AccountListPage : public QMainWindow, public BasePage {
    Q_OBJECT
public:
    explicit AccountListPage(const Quorvale::ShellContext& services, QWidget* parent = nullptr);
    ~AccountListPage() override;

    QString id() const override { return QStringLiteral("accounts"); }
    QString displayName() const override { return tr("Accounts"); }
    QIcon icon() const override;
    QString helpPage() const override { return QStringLiteral("getting-started/adding-an-account"); }
    void retranslate() override;

    QMenu* createPopupMenu() override;

    // The second line of an account's card: type, state and the default marker.
    static QString cardDetailLine(const QModelIndex& index);

public slots:
    void on_actionAddMicrosoft_triggered();
    void on_actionAddOffline_triggered();
    void on_actionRemove_triggered();
    void on_actionRefresh_triggered();
    void on_actionSetDefault_triggered();
    void on_actionNoDefault_triggered();
    void on_actionManageSkins_triggered();
    void on_actionMoveUp_triggered();
    void on_actionMoveDown_triggered();
    void listChanged();
    void updateButtonStates();
    void ShowContextMenu(const QPoint& pos);

protected:
    void changeEvent(QEvent* event) override;

private:
    QFrame* buildHeader(QWidget* central);
    QFrame* buildActionPanel(QWidget* central);
    QModelIndex selectedIndex() const;
    void applyActionTexts();
    // Signs in anew; the new account takes the place of the same profile's.
    void signInAgain();
    // Says in the page how the refresh of account ended, once it has.
    void reportRefresh(const MinecraftAccountPtr& account);

    Quorvale::ShellContext m_services;
    AccountList* m_accounts = nullptr;
    VersionListView* m_listView = nullptr;
    WideBar* m_toolBar = nullptr;
    QPushButton* m_localPreview = nullptr;
    // Why the last refresh did not work and what to do; hidden otherwise.
    QLabel* m_notice = nullptr;
    QAction* m_actionSetDefault = nullptr;
    QAction* m_actionNoDefault = nullptr;
    QAction* m_actionManageSkins = nullptr;
    QAction* m_actionAddMicrosoft = nullptr;
    QAction* m_actionAddOffline = nullptr;
    QAction* m_actionRefresh = nullptr;
    QAction* m_actionRemove = nullptr;
    QAction* m_actionMoveUp = nullptr;
    QAction* m_actionMoveDown = nullptr;
};
