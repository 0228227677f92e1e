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
    struct Services {
        AccountList* accounts = nullptr;
        SettingsObject* settings = nullptr;
        ThemeManager* themes = nullptr;
        WindowOpeners* openers = nullptr;
    };

    // The frame's services this part uses.
    static Services servicesFrom(const MainWindow::Services& services);

    MainWindowAccounts(MainWindow* window, Services services);

    // The label of an account in the account menus.
    static QString accountMenuLabel(const QString& name, bool inUse);

    void repopulateAccountsMenu();
    void defaultAccountChanged();
    void updateThemeMenu();
    void retranslateAccountsButton();
    // The accounts page of the settings window (actionManageAccounts).
    void manageAccounts();

private:
    void changeActiveAccount();
    void manageSkins();

    MainWindow* m_window;
    Ui::MainWindow* ui;
    const Services m_services;
    QPointer<QActionGroup> m_accountGroup;
    QPointer<QActionGroup> m_themeGroup;
};
