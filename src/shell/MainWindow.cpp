#include "shell/MainWindow.h"

#include "core/settings/SettingsObject.h"
#include "instances/InstanceList.h"
#include "instances/InstanceServices.h"
#include "appearance/Appearance.h"
#include "ui/LinkImport.h"
#include "net/Environment.h"
#include "ui/WindowOpeners.h"
#include "ui/dialogs/DownloadCenterOpener.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "tasks/Task.h"
#include "ui/instanceview/InstanceProxyModel.h"
#include "ui/instanceview/InstanceView.h"
#include "ui/news/NewsChecker.h"
#include "auth/AccountList.h"
#include "instances/IconList.h"
#include "ui/KonamiCode.h"
#include "ui/themes/ThemeManager.h"
#include "ui/widgets/EditableLabel.h"
#include "ui/widgets/WideBar.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMenuBar>
#include <QShortcut>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

MainWindow::MainWindow(Services services, QWidget* parent) : QMainWindow(parent), ui(new Ui::MainWindow), m_services(std::move(services))
{
    ui->setupUi(this);
    if (!m_services.logo.isNull())
        setWindowIcon(m_services.logo);
    setWindowTitle(Quorvale::Appearance::displayName());
    setMinimumSize(1060, 700);
    setAccessibleName(m_services.displayName);
    ui->mainToolBar->hide();
    ui->newsToolBar->hide();

    auto* shell = new QWidget(ui->centralWidget);
    auto* shellLayout = new QHBoxLayout(shell);
    shellLayout->setContentsMargins(0, 0, 0, 0);
    shellLayout->setSpacing(8);
    auto* mainColumn = new QVBoxLayout;
    mainColumn->setContentsMargins(0, 0, 0, 0);
    mainColumn->setSpacing(12);
    shellLayout->addLayout(mainColumn, 1);
    ui->contentLayout->addWidget(shell, 1);

    mainColumn->addWidget(buildMasthead(ui->centralWidget));
    m_contentStack = new QStackedWidget(ui->centralWidget);
    m_contentStack->setObjectName(QStringLiteral("quorvaleContentStack"));
    mainColumn->addWidget(m_contentStack, 1);

    buildInstanceToolBar();
    buildMainToolBarMenus();
    setUpWindowKeys();

    m_konami = new KonamiCode(this);
    connect(m_konami, &KonamiCode::triggered, this, &MainWindow::konamiTriggered);
    buildNewsBar();

    proxymodel = new InstanceProxyModel({ InstanceServices::get() }, this);
    if (m_services.instances)
        proxymodel->setSourceModel(m_services.instances);
    proxymodel->sort(0, Qt::AscendingOrder);

    m_contentStack->addWidget(buildHome());
    QWidget* library = buildLibrary();
    buildHubPages();
    for (QObject* child : m_contentStack->children()) {
        auto* page = qobject_cast<QWidget*>(child);
        if (page && page->property("quorvaleProfilesPage").toBool())
            m_contentStack->addWidget(page);
    }
    if (m_contentStack->indexOf(library) < 0)
        m_contentStack->addWidget(library);
    m_contentStack->setCurrentIndex(0);
    m_contentStack->currentWidget()->setProperty("quorvaleShown", true);
    setUpViewToggles();

    m_statusLabel = new QLabel(tr("No instance selected"), this);
    m_statusLabel->setTextFormat(Qt::PlainText);
    m_playtimeLabel = new QLabel(tr("Total playtime: 0s"), this);
    statusBar()->addPermanentWidget(m_statusLabel, 1);
    statusBar()->addPermanentWidget(m_playtimeLabel, 0);

    auto* spacer = new QWidget(ui->mainToolBar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    ui->mainToolBar->insertWidget(ui->actionAccountsButton, spacer);
    ui->accountsMenu->setStyleSheet(QStringLiteral("QMenu { menu-scrollable: 1; }"));
    connectServices();

    setInstanceActionsEnabled(false);
    ui->actionLaunchInstance->setEnabled(false);
    ui->actionKillInstance->setEnabled(false);
    m_profilePicker->setCurrentIndex(-1);
    updatePlaytime();
    if (m_newsChecker) {
        m_newsChecker->reloadNews();
        updateNewsLabel();
    }
    if (m_services.settings) {
        const QString selected = m_services.settings->get(QStringLiteral("SelectedInstance")).toString();
        if (!selected.isEmpty())
            setSelectedInstanceById(selected);
    }
    view->setFocus(Qt::OtherFocusReason);
    retranslateUi();
}

void MainWindow::setUpWindowKeys()
{
    // Standard keys; the actions sit on the window, so they work with the menu bar hidden.
    ui->actionAddInstance->setShortcut(QKeySequence::New);
    // Linux desktops often bind no Preferences key, so Ctrl+, always works too.
    QList<QKeySequence> settingsKeys = QKeySequence::keyBindings(QKeySequence::Preferences);
    if (!settingsKeys.contains(QKeySequence(tr("Ctrl+,"))))
        settingsKeys.append(QKeySequence(tr("Ctrl+,")));
    ui->actionSettings->setShortcuts(settingsKeys);
    // Every command with a button in the window has a key. LAUNCH GAME has
    // the launch menu's own (Open), active on the window through that menu; a
    // second binding here would make the key ambiguous and do nothing.
    ui->actionManageAccounts->setShortcut(QKeySequence(tr("Ctrl+Shift+A")));
    ui->actionUndoTrashInstance->setShortcut(QKeySequence::Undo);
    ui->actionDeleteInstance->setShortcuts({ QKeySequence(tr("Backspace")), QKeySequence(QKeySequence::Delete) });
    ui->actionCloseWindow->setShortcut(QKeySequence::Close);
    connect(ui->actionCloseWindow, &QAction::triggered, this, [this] {
        if (m_services.closeCurrentWindow)
            m_services.closeCurrentWindow();
        else
            close();
    });
    auto* quit = new QShortcut(QKeySequence::Quit, this);
    quit->setContext(Qt::WindowShortcut);
    connect(quit, &QShortcut::activated, qApp, &QCoreApplication::quit);
}

void MainWindow::buildNewsBar()
{
    m_newsButton = new QToolButton;
    m_newsButton->setObjectName(QStringLiteral("newsButton"));
    m_newsButton->setIcon(QIcon::fromTheme(QStringLiteral("news")));
    m_newsButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_newsButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_newsButton->setFocusPolicy(Qt::NoFocus);
    ui->newsToolBar->insertWidget(ui->actionMoreNews, m_newsButton);
    connect(m_newsButton, &QToolButton::clicked, this, &MainWindow::newsButtonClicked);
    if (m_services.network) {
        m_newsChecker = new NewsChecker(m_services.network, m_services.newsFeedUrl, { Net::Environment::get() });
        connect(m_newsChecker, &NewsChecker::newsLoaded, this, &MainWindow::updateNewsLabel);
        // A failed load must not leave "Loading news..." for good.
        connect(m_newsChecker, &NewsChecker::newsLoadingFailed, this, &MainWindow::updateNewsLabel);
    }
    updateNewsLabel();
}

void MainWindow::setUpViewToggles()
{
    // The cat stays off unless toggled by other means.
    ui->actionCAT->setPriority(QAction::LowPriority);
    ui->actionCAT->setVisible(false);
    ui->actionCAT->setChecked(false);
    view->setPaintCat(false);
    view->viewport()->update();
    connect(ui->actionCAT, &QAction::toggled, this, &MainWindow::onCatToggled);
    const bool statusVisible = !m_services.settings || m_services.settings->get(QStringLiteral("StatusBarVisible")).toBool();
    ui->actionToggleStatusBar->setChecked(statusVisible);
    setStatusBarVisibility(statusVisible);
    connect(ui->actionToggleStatusBar, &QAction::toggled, this, &MainWindow::setStatusBarVisibility);
    const bool locked = m_services.settings && m_services.settings->get(QStringLiteral("ToolbarsLocked")).toBool();
    ui->actionLockToolbars->setChecked(locked);
    lockToolbars(locked);
    connect(ui->actionLockToolbars, &QAction::toggled, this, &MainWindow::lockToolbars);
}

void MainWindow::connectServices()
{
    if (m_services.accounts) {
        for (auto signal : { &AccountList::defaultAccountChanged, &AccountList::listActivityChanged, &AccountList::listChanged })
            connect(m_services.accounts, signal, this, &MainWindow::defaultAccountChanged);
    }
    defaultAccountChanged();

    m_linkImport = new LinkImport(this,
                                  LinkImport::Services{ m_services.instances,
                                                        [this](const QString& url, const QMap<QString, QString>& extra) {
                                                            addInstance(url, extra);
                                                        },
                                                        m_services.signInReply,
                                                        { .instances = InstanceServices::get(),
                                                          .net = Net::Environment::get(),
                                                          .openers = WindowOpeners::installed(),
                                                          .downloadCenter = DownloadCenterOpener::installed() } },
                                  this);

    if (m_services.instances) {
        connect(m_services.instances, &InstanceList::instanceSelectRequest, this, &MainWindow::instanceSelectRequest);
        connect(m_services.instances, &InstanceList::instanceTrashed, this, [this](const QString& id, bool success) {
            // A folder that cannot go to the trash goes for good: the
            // confirmation already said deletion may be permanent.
            if (!success)
                m_services.instances->deleteInstance(id);
            ui->actionUndoTrashInstance->setEnabled(m_services.instances->hasTrashedInstance());
        });
    }
    if (m_services.icons)
        connect(m_services.icons, &IconList::iconUpdated, this, &MainWindow::iconUpdated);
    connect(ui->actionUndoTrashInstance, &QAction::triggered, this, &MainWindow::undoTrashInstance);
    if (m_services.updaterAvailable) {
        updatesAllowedChanged(!m_services.updatesAllowed || m_services.updatesAllowed());
        connect(ui->actionCheckUpdate, &QAction::triggered, this, &MainWindow::checkForUpdates);
    }
}

MainWindow::~MainWindow()
{
    if (m_newsChecker)
        m_newsChecker->deleteLater();
    delete ui;
}

QString MainWindow::setting(const char* key, const QString& fallback) const
{
    if (!m_services.settings)
        return fallback;
    const QVariant value = m_services.settings->get(QString::fromLatin1(key));
    return value.isValid() ? value.toString() : fallback;
}

void MainWindow::buildMainToolBarMenus()
{
    if (auto* folders = qobject_cast<QToolButton*>(ui->mainToolBar->widgetForAction(ui->actionFoldersButton))) {
        ui->actionFoldersButton->setMenu(ui->foldersMenu);
        folders->setPopupMode(QToolButton::InstantPopup);
    }
    m_helpButton = qobject_cast<QToolButton*>(ui->mainToolBar->widgetForAction(ui->actionHelpButton));
    auto* helpMenu = new QMenu(this);
    helpMenu->addActions(ui->helpMenu->actions());
    helpMenu->removeAction(ui->actionCheckUpdate);
    ui->actionHelpButton->setMenu(helpMenu);
    if (m_helpButton)
        m_helpButton->setPopupMode(QToolButton::InstantPopup);
    if (auto* accounts = qobject_cast<QToolButton*>(ui->mainToolBar->widgetForAction(ui->actionAccountsButton)))
        accounts->setPopupMode(QToolButton::InstantPopup);
    auto* exportMenu = new QMenu(this);
    exportMenu->addActions({ ui->actionExportInstanceZip, ui->actionExportInstanceMrPack, ui->actionExportInstanceFlamePack });
    ui->actionExportInstance->setMenu(exportMenu);

    ui->actionReportBug->setVisible(!m_services.bugTrackerUrl.isEmpty());
    ui->actionMATRIX->setVisible(!m_services.matrixUrl.isEmpty());
    ui->actionDISCORD->setVisible(!m_services.discordUrl.isEmpty());
    ui->actionREDDIT->setVisible(!m_services.subredditUrl.isEmpty());
    ui->actionCheckUpdate->setVisible(m_services.updaterAvailable);
    ui->actionAddToPATH->setVisible(false);
    setInstanceActionsEnabled(false);
    if (qgetenv("XDG_CURRENT_DESKTOP") == "gamescope")
        ui->mainToolBar->addAction(ui->actionCloseWindow);
    ui->actionViewJavaFolder->setEnabled(m_services.javaDownloader);

    // Shown from the View menu, the instance tool bar docks at the bottom
    // instead of floating over the window.
    QAction* instanceBar = ui->instanceToolBar->toggleViewAction();
    connect(instanceBar, &QAction::toggled, this, [this](bool shown) {
        if (shown && toolBarArea(ui->instanceToolBar) == Qt::NoToolBarArea) {
            addToolBar(Qt::BottomToolBarArea, ui->instanceToolBar);
            ui->instanceToolBar->show();
        }
    });
    ui->viewMenu->addAction(instanceBar);
    ui->viewMenu->addAction(ui->newsToolBar->toggleViewAction());
    updateThemeMenu();
    updateMainToolBar();
}

void MainWindow::processURLs(QList<QUrl> urls)
{
    m_linkImport->processURLs(std::move(urls));
}

void MainWindow::checkForUpdates()
{
    if (m_services.updaterAvailable && m_services.checkForUpdates)
        m_services.checkForUpdates();
    else
        qWarning() << "Updater not set up. Cannot check for updates.";
}

void MainWindow::updatesAllowedChanged(bool allowed)
{
    if (m_services.updaterAvailable)
        ui->actionCheckUpdate->setEnabled(allowed);
}

void MainWindow::onCatToggled(bool on)
{
    view->setPaintCat(on);
    view->viewport()->update();
    if (m_services.settings)
        m_services.settings->set(QStringLiteral("TheCat"), on);
}

void MainWindow::onCatChanged(int)
{
    view->setPaintCat(false);
    view->viewport()->update();
}

void MainWindow::startTask(Task* task)
{
    connect(task, &Task::succeeded, this, &MainWindow::taskEnd);
    connect(task, &Task::failed, this, &MainWindow::taskEnd);
    task->start();
}

void MainWindow::taskEnd()
{
    if (QObject* task = sender())
        task->deleteLater();
}

void MainWindow::konamiTriggered()
{
    const QString stops = QStringLiteral(
        " stop:0 rgba(125, 0, 0, 255), stop:0.166 rgba(125, 125, 0, 255), stop:0.333 rgba(0, 125, 0, 255), stop:0.5 rgba(0, 125, 125, 255), stop:0.666 rgba(0, 0, 125, 255), stop:0.833 rgba(125, 0, 125, 255), stop:1 rgba(125, 0, 0, 255));");
    const QString horizontal = QStringLiteral("background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:1, y2:0,") + stops;
    if (ui->mainToolBar->styleSheet() == horizontal) {
        for (QWidget* widget : std::initializer_list<QWidget*>{ ui->mainToolBar, ui->instanceToolBar, ui->centralWidget, ui->newsToolBar,
                                                                 ui->statusBar })
            widget->setStyleSheet(QString());
        qDebug() << "Super Secret Mode DEACTIVATED!";
        return;
    }
    ui->mainToolBar->setStyleSheet(horizontal);
    ui->newsToolBar->setStyleSheet(horizontal);
    ui->statusBar->setStyleSheet(horizontal);
    ui->instanceToolBar->setStyleSheet(QStringLiteral("background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1,") + stops);
    ui->centralWidget->setStyleSheet(QStringLiteral("background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:1, y2:1,") + stops);
    qDebug() << "Super Secret Mode ACTIVATED!";
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_services.settings) {
        m_services.settings->set(QStringLiteral("MainWindowState"), QString::fromUtf8(saveState().toBase64()));
        m_services.settings->set(QStringLiteral("MainWindowGeometry"), QString::fromUtf8(saveGeometry().toBase64()));
    }
    emit isClosing();
    event->accept();
}

void MainWindow::retranslateUi()
{
    if (m_selectedInstance) {
        m_statusLabel->setText(m_selectedInstance->statusText());
    } else {
        m_statusLabel->setText(tr("No instance selected"));
        m_nameLabel->setText(tr("No Instance Selected"));
    }
    ui->retranslateUi(this);
    ui->actionLaunchInstance->setText(tr("PLAY"));
    retranslateAccountsButton();
    m_changeIconButton->setToolTip(ui->actionChangeInstIcon->toolTip());
    const QString name = m_services.displayName;
    if (m_helpButton && m_helpButton->toolTip().contains(QLatin1String("%1")))
        m_helpButton->setToolTip(m_helpButton->toolTip().arg(name));
    for (QAction* action : ui->helpMenu->actions()) {
        if (action->text().contains(QLatin1String("%1")))
            action->setText(action->text().arg(name));
        if (action->toolTip().contains(QLatin1String("%1")))
            action->setToolTip(action->toolTip().arg(name));
    }
}

void MainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QMainWindow::changeEvent(event);
}

void MainWindow::globalSettingsClosed()
{
    proxymodel->invalidate();
    proxymodel->sort(0, Qt::AscendingOrder);
    updateMainToolBar();
    updateLaunchButton();
    updateThemeMenu();
    updatePlaytime();
    ui->actionCAT->setVisible(false);
    ui->actionCAT->setChecked(false);
    view->setPaintCat(false);
    view->viewport()->update();
    if (m_services.settings)
        m_services.settings->set(QStringLiteral("MainWindowState"), QString::fromUtf8(saveState(0).toBase64()));
    update();
}

void MainWindow::updateMainToolBar()
{
    ui->menuBar->setVisible(m_services.settings && m_services.settings->get(QStringLiteral("MenuBarInsteadOfToolBar")).toBool());
    ui->mainToolBar->setVisible(false);
}

void MainWindow::setStatusBarVisibility(bool visible)
{
    // The hub shows the selection; the bar itself stays hidden.
    statusBar()->setVisible(false);
    if (m_services.settings)
        m_services.settings->set(QStringLiteral("StatusBarVisible"), visible);
}

void MainWindow::lockToolbars(bool locked)
{
    ui->mainToolBar->setMovable(!locked);
    ui->newsToolBar->setMovable(!locked);
    ui->instanceToolBar->setMovable(false);
    if (m_services.settings)
        m_services.settings->set(QStringLiteral("ToolbarsLocked"), locked);
}

void MainWindow::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Alt && !(m_services.settings && m_services.settings->get(QStringLiteral("MenuBarInsteadOfToolBar")).toBool())) {
        ui->menuBar->setVisible(!ui->menuBar->isVisible());
        return;
    }
    QMainWindow::keyReleaseEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Reached by the keyboard with nothing chosen: the first tile becomes the
    // selected instance, so F2, Backspace and Enter act on it.
    if (watched == view && event->type() == QEvent::FocusIn && static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason
        && !view->currentIndex().isValid() && proxymodel && proxymodel->rowCount() > 0) {
        QModelIndex first;
        for (int row = 0; row < proxymodel->rowCount(); ++row) {
            const QModelIndex index = proxymodel->index(row, 0);
            const QRect at = view->visualRect(index);
            if (at.isEmpty())
                continue;
            const QRect best = first.isValid() ? view->visualRect(first) : QRect();
            if (!first.isValid() || at.top() < best.top() || (at.top() == best.top() && at.left() < best.left()))
                first = index;
        }
        if (first.isValid())
            view->selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect);
    }
    if (watched == view && event->type() == QEvent::KeyPress) {
        m_konami->input(event);
        switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_F2:
                if (m_selectedInstance)
                    view->edit(view->currentIndex());
                return true;
            case Qt::Key_F5:
                if (m_services.instances)
                    m_services.instances->loadList();
                return true;
            case Qt::Key_Delete:
                on_actionDeleteInstance_triggered();
                return true;
            default:
                break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

QMenu* MainWindow::createPopupMenu()
{
    QMenu* menu = QMainWindow::createPopupMenu();
    if (!menu)
        menu = new QMenu(this);
    menu->removeAction(ui->mainToolBar->toggleViewAction());
    menu->addAction(ui->actionToggleStatusBar);
    menu->addAction(ui->actionLockToolbars);
    return menu;
}

void MainWindow::openFolder(const QString& path, bool create)
{
    if (m_services.openPath)
        m_services.openPath(path, create);
}

void MainWindow::on_actionViewInstanceFolder_triggered()
{
    openFolder(setting("InstanceDir", QStringLiteral("instances")), false);
}

void MainWindow::on_actionViewLauncherRootFolder_triggered()
{
    openFolder(QStringLiteral("."), false);
}

void MainWindow::on_actionViewCentralModsFolder_triggered()
{
    openFolder(setting("CentralModsDir", QStringLiteral("mods")), true);
}

void MainWindow::on_actionViewSkinsFolder_triggered()
{
    openFolder(setting("SkinsDir", QStringLiteral("skins")), true);
}

void MainWindow::on_actionViewIconsFolder_triggered()
{
    if (m_services.icons)
        openFolder(QDir(m_services.icons->getDirectory()).absolutePath(), true);
}

void MainWindow::on_actionViewLogsFolder_triggered()
{
    openFolder(QStringLiteral("logs"), true);
}

void MainWindow::on_actionViewJavaFolder_triggered()
{
    openFolder(m_services.javaPath.isEmpty() ? setting("JavaDir", QStringLiteral("java")) : m_services.javaPath, true);
}

void MainWindow::on_actionViewWidgetThemeFolder_triggered()
{
    openFolder(m_services.themes ? m_services.themes->getApplicationThemesFolder().path() : QStringLiteral("themes"), true);
}

void MainWindow::on_actionViewIconThemeFolder_triggered()
{
    openFolder(m_services.themes ? m_services.themes->getIconThemesFolder().path() : QStringLiteral("iconthemes"), true);
}

void MainWindow::on_actionViewCatPackFolder_triggered()
{
    openFolder(m_services.themes ? m_services.themes->getCatPacksFolder().path() : QStringLiteral("catpacks"), true);
}

void MainWindow::openCommunityLink(const QString& address)
{
    if (m_services.openUrl && !address.isEmpty())
        m_services.openUrl(QUrl(address, QUrl::TolerantMode));
}

void MainWindow::on_actionOpenWiki_triggered()
{
    openCommunityLink(m_services.wikiUrl);
}

void MainWindow::on_actionReportBug_triggered()
{
    openCommunityLink(m_services.bugTrackerUrl);
}

void MainWindow::on_actionMATRIX_triggered()
{
    openCommunityLink(m_services.matrixUrl);
}

void MainWindow::on_actionDISCORD_triggered()
{
    openCommunityLink(m_services.discordUrl);
}

void MainWindow::on_actionREDDIT_triggered()
{
    openCommunityLink(m_services.subredditUrl);
}

void MainWindow::on_actionSettings_triggered()
{
    if (WindowOpeners::available(&WindowOpeners::settings))
        WindowOpeners::installed()->settings(this, QStringLiteral("global-settings"));
}

void MainWindow::on_actionViewLog_triggered()
{
    if (WindowOpeners::available(&WindowOpeners::logWindow))
        WindowOpeners::installed()->logWindow();
}

void MainWindow::on_actionAbout_triggered()
{
    if (WindowOpeners::available(&WindowOpeners::about))
        WindowOpeners::installed()->about(this);
}

void MainWindow::on_actionMoreNews_triggered()
{
    if (WindowOpeners::available(&WindowOpeners::news))
        WindowOpeners::installed()->news(this);
}

void MainWindow::on_actionClearMetadata_triggered()
{
    if (!m_services.clearMetadata || m_services.clearMetadata())
        return;
    QMessageBox* box = makeSelectableMessageBox(
        this, tr("Error"),
        tr("Metadata cache clear Failed!\nTo clear the metadata cache manually, press Folders -> View Launcher Root Folder, and after closing the launcher delete the folder named \"meta\"\n"),
        QMessageBox::Warning, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}
