#pragma once

#include "shell/MainWindow.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QObject>
#include <QPointer>

// The main window's account and widget-theme menus: the accounts menu and its
// tool bar button, the default account shown on home and the skin studio,
// and the theme choices.
class MainWindowAccounts : public QObject {
    Q_DECLARE_TR_FUNCTIONS(MainWindow)
public:
    MainWindowAccounts(MainWindow* window, const MainWindow::Services& services);

    // The label of an account in the account menus.
    static QString accountMenuLabel(const QString& name, bool inUse);

    void repopulateAccountsMenu();
    void defaultAccountChanged();
    void updateThemeMenu();
    void retranslateAccountsButton();

private:
    void changeActiveAccount();
    void manageSkins();
    void manageAccounts();

    MainWindow* m_window;
    Ui::MainWindow* ui;
    const MainWindow::Services m_services;
    QPointer<QActionGroup> m_accountGroup;
    QPointer<QActionGroup> m_themeGroup;
};
