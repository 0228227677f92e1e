/*
 * Fills the accounts menu, the tool bar button that mirrors it and the widget-theme menu, and
 * passes a choice made there to the account list or the theme manager. Both menus are emptied and
 * rebuilt rather than patched, and their account and theme entries sit in a QActionGroup that is
 * replaced on a rebuild. A click on an account runs changeActiveAccount(), which sets the default
 * and then has defaultAccountChanged() redo the menu, the home page, the hubs and the button. The
 * services are plain pointers that may be null, so they are tested before use.
 */
#include "shell/MainWindowAccounts.h"

#include "core/settings/SettingsObject.h"
#include "ui/WindowOpeners.h"
#include "auth/AccountList.h"
#include "shell/MainWindowHome.h"
#include "shell/MainWindowHubs.h"
#include "shell/AccountSkinWidget.h"
#include "shell/ShellServices.h"
#include "ui/themes/ITheme.h"
#include "ui/themes/ThemeManager.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

MainWindowAccounts::Services MainWindowAccounts::servicesFrom(const MainWindow::Services& s)
{
    return {
        .accounts = s.accounts,
        .settings = s.settings,
        .themes = s.themes,
        .openers = s.ui.openers,
    };
}

MainWindowAccounts::MainWindowAccounts(MainWindow* window, Services services)
    : QObject(window), m_window(window), ui(window->ui), m_services(std::move(services))
{
    connect(ui->actionManageSkins, &QAction::triggered, this, &MainWindowAccounts::manageSkins);
}

QString MainWindowAccounts::accountMenuLabel(const QString& name, bool inUse)
{
    return inUse ? QObject::tr("%1 (in use)").arg(name) : name;
}

namespace {

QString menuText(const MinecraftAccountPtr& account)
{
    // Menus read "&" as a mnemonic; an account name is shown as it is.
    QString label = MainWindowAccounts::accountMenuLabel(account->displayName(), account->isInUse());
    // "Tom&Co" becomes "Tom&&Co", which the menu draws as "Tom&Co".
    return label.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QIcon accountIcon(const MinecraftAccountPtr& account)
{
    // A null account is allowed: it gives an empty pixmap and so ends at the theme icon.
    const QPixmap face = account ? account->getFace(64, 64) : QPixmap();
    // "noaccount" stays for "No Default Account": an account without a face yet is still one.
    return face.isNull() ? QIcon::fromTheme(account ? QStringLiteral("accounts") : QStringLiteral("noaccount")) : QIcon(face);
}

}  // namespace

void MainWindowAccounts::retranslateAccountsButton()
{
    // Puts the account's name over whatever text the button has; with no default account that text
    // stays.
    const MinecraftAccountPtr account = m_services.accounts ? m_services.accounts->defaultAccount() : nullptr;
    if (account)
        ui->actionAccountsButton->setText(menuText(account));
}

void MainWindowAccounts::repopulateAccountsMenu()
{
    // clear() deletes just the actions a menu owns itself. The account entries are children of
    // their group, so they are taken out here and deleted with the group.
    ui->accountsMenu->clear();
    QMenu* buttonMenu = ui->actionAccountsButton->menu();
    // The button's menu is made once, with the window as its parent, and reused by later rebuilds.
    if (buttonMenu) {
        buttonMenu->clear();
    } else {
        buttonMenu = new QMenu(m_window);
        ui->actionAccountsButton->setMenu(buttonMenu);
    }
    AccountList* accounts = m_services.accounts;
    const MinecraftAccountPtr current = accounts ? accounts->defaultAccount() : nullptr;
    // manageSkins() tests the same conditions again, since the account can become active after
    // this rebuild.
    ui->actionManageSkins->setEnabled(current && current->isMSA() && !current->isActive());
    if (current)
        ui->actionAccountsButton->setText(menuText(current));

    // The last rebuild's entries go with their group; a triggering entry may
    // still be on the stack, hence the deferred deletion.
    if (m_accountGroup) {
        // This action belongs to the ui and outlives the group, so it leaves before the group
        // goes.
        m_accountGroup->removeAction(ui->actionNoDefaultAccount);
        m_accountGroup->deleteLater();
    }
    auto* group = new QActionGroup(m_window);
    m_accountGroup = group;
    if (!accounts || accounts->count() == 0) {
        ui->actionNoAccountsAdded->setEnabled(false);
        ui->accountsMenu->addAction(ui->actionNoAccountsAdded);
    } else {
        for (int row = 0; row < accounts->count(); ++row) {
            const MinecraftAccountPtr account = accounts->at(row);
            // Having the group as parent also adds the action to it. Groups are exclusive by
            // default, so one entry at a time is checked.
            auto* action = new QAction(menuText(account), group);
            // changeActiveAccount() reads this row back as an int. It is a position in the list,
            // so the menu has to be rebuilt when accounts are added, removed or moved.
            action->setData(row);
            action->setCheckable(true);
            action->setChecked(account == current);
            // An icon hides the check mark in most styles: the default reads bold too.
            QFont font = action->font();
            font.setBold(account == current);
            action->setFont(font);
            action->setIcon(accountIcon(account));
            // Row 0 gets Ctrl+1 and row 8 gets Ctrl+9; later rows have no shortcut.
            if (row < 9)
                action->setShortcut(QKeySequence(tr("Ctrl+%1").arg(row + 1), QKeySequence::PortableText));
            ui->accountsMenu->addAction(action);
            connect(action, &QAction::triggered, this, &MainWindowAccounts::changeActiveAccount);
        }
    }
    ui->accountsMenu->addSeparator();
    // -1 is no row of the list; changeActiveAccount() turns it into a null default account.
    ui->actionNoDefaultAccount->setData(-1);
    ui->actionNoDefaultAccount->setChecked(!current);
    group->addAction(ui->actionNoDefaultAccount);
    ui->accountsMenu->addAction(ui->actionNoDefaultAccount);
    // This action survives rebuilds, unlike the account entries. Without the unique connection,
    // one click would run the slot once per rebuild.
    connect(ui->actionNoDefaultAccount, &QAction::triggered, this, &MainWindowAccounts::changeActiveAccount, Qt::UniqueConnection);
    ui->accountsMenu->addSeparator();
    ui->accountsMenu->addAction(ui->actionManageSkins);
    ui->accountsMenu->addAction(ui->actionManageAccounts);
    // Both menus share the same QAction objects, so check marks, icons and enabled states agree
    // without further work.
    buttonMenu->addActions(ui->accountsMenu->actions());
}

void MainWindowAccounts::defaultAccountChanged()
{
    // Comes first because it writes the display name on the button; the branch below has the last
    // word and falls back to "Accounts" when the profile name is empty.
    repopulateAccountsMenu();
    const MinecraftAccountPtr account = m_services.accounts ? m_services.accounts->defaultAccount() : nullptr;
    const QString profile = account ? account->profileName() : QString();
    m_window->home()->showAccount(account);
    m_window->hubs()->showAccount(account);
    if (account && !profile.isEmpty()) {
        ui->actionAccountsButton->setText(menuText(account));
        ui->actionAccountsButton->setIcon(accountIcon(account));
    } else {
        ui->actionAccountsButton->setIcon(QIcon::fromTheme(QStringLiteral("noaccount")));
        ui->actionAccountsButton->setText(tr("Accounts"));
    }
}

void MainWindowAccounts::changeActiveAccount()
{
    // sender() is null when this is called directly instead of by a signal, and then nothing
    // changes.
    auto* action = qobject_cast<QAction*>(sender());
    if (!action || action->data().typeId() != QMetaType::Int || !m_services.accounts)
        return;
    bool ok = false;
    const int row = action->data().toInt(&ok);
    const MinecraftAccountPtr account = ok && row != -1 ? m_services.accounts->at(row) : nullptr;
    m_services.accounts->setDefaultAccount(account);
    // This rebuilds the menu while the clicked action is still emitting, which is why the old
    // group is deleted later and not at once.
    defaultAccountChanged();
}

void MainWindowAccounts::manageSkins()
{
    const MinecraftAccountPtr account = m_services.accounts ? m_services.accounts->defaultAccount() : nullptr;
    if (account && account->isMSA() && !account->isActive() && WindowOpeners::available(m_services.openers, &WindowOpeners::skinManager))
        m_services.openers->skinManager(m_window);
}

void MainWindowAccounts::updateThemeMenu()
{
    QMenu* menu = ui->actionChangeTheme->menu();
    if (menu)
        menu->clear();
    else
        menu = new QMenu(m_window);
    // The theme entries are children of the menu, not of this group, which merely makes them
    // exclusive.
    if (m_themeGroup)
        m_themeGroup->deleteLater();
    auto* group = new QActionGroup(m_window);
    m_themeGroup = group;
    if (m_services.themes) {
        const QVariant stored = m_services.settings ? m_services.settings->get(QStringLiteral("ApplicationTheme")) : QVariant();
        const QString current = stored.isValid() ? stored.toString() : QString();
        for (ITheme* theme : m_services.themes->getValidApplicationThemes()) {
            // A copy, because replace() changes the string in place.
            QString name = theme->name();
            auto* action = menu->addAction(name.replace(QLatin1Char('&'), QStringLiteral("&&")));
            action->setCheckable(true);
            action->setChecked(theme->id() == current);
            action->setActionGroup(group);
            // The handler keeps the id by value, so it does not depend on the theme object still
            // being there when the entry is clicked.
            const QString id = theme->id();
            connect(action, &QAction::triggered, this, [this, id] {
                // themes needs no test here: the entry exists only if it was set, and m_services
                // is const.
                m_services.themes->setApplicationTheme(id, false);
                if (m_services.settings)
                    m_services.settings->set(QStringLiteral("ApplicationTheme"), id);
            });
        }
    }
    ui->actionChangeTheme->setMenu(menu);
}

void MainWindowAccounts::manageAccounts()
{
    if (WindowOpeners::available(m_services.openers, &WindowOpeners::settings))
        m_services.openers->settings(m_window, QStringLiteral("accounts"));
}
