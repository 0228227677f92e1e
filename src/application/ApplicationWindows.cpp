/*
 * Opens, reuses and closes the program's windows and connects them to the application's services.
 * The main window, the log window and each instance's window are reused while open, so a second
 * request raises the one already there. Each new window is counted in m_launchRegistry and reports
 * its closing to on_windowClose, which counts it down. The two must stay paired, or the program
 * would end with a window still open or keep running without one. The dialog openers at the end
 * fetch the services when they are called, not when they are installed.
 */
#include "application/Application.h"

#include "application/DesktopServices.h"
#include "application/ExternalUpdater.h"
#include "application/GlobalSettingsWindow.h"
#include "application/LaunchRegistry.h"
#include "buildconfig/BuildConfig.h"
#include "core/KeptFiles.h"
#include "core/UnsavedFiles.h"
#include "game/MinecraftInstance.h"
#include "instances/BaseInstance.h"
#include "instances/InstanceCopyTask.h"
#include "instances/InstanceFolderRename.h"
#include "instances/InstanceList.h"
#include "instances/InstanceTask.h"
#include "net/HttpMetaCache.h"
#include "shell/MainWindow.h"
#include "shell/Notices.h"
#include "studio/FeatureStudio.h"
#include "tools/ContentTools.h"
#include "tools/GraphicsPresets.h"
#include "tools/InstanceStudio.h"
#include "ui/UiServices.h"
#include "tools/ToolContext.h"
#include "ui/WindowOpeners.h"
#include "ui/dialogs/CopyInstanceDialog.h"
#include "ui/dialogs/CreateShortcutDialog.h"
#include "ui/dialogs/DialogOpeners.h"
#include "ui/dialogs/GuardedDialog.h"
#include "ui/instance/InstanceWindow.h"
#include "ui/instance/ViewLogWindow.h"

#include <QPointer>

// The two signals frame the settings window's work: globalSettingsApplied is the one
// showMainWindow connects, so the main window follows changed settings. The caller's closed
// callback is moved through untouched.
void Application::showGlobalSettings(QWidget* parent, QString openPage, std::function<void()> closed)
{
    GlobalSettingsWindow::run(
        m_globalSettingsProvider.get(), m_settings.get(), { uiServices().instances }, parent, openPage,
        [this] { emit globalSettingsAboutToOpen(); }, [this] { emit globalSettingsApplied(); }, std::move(closed));
}

// Gives null without an instance or before the launch registry exists, so callers have to expect
// that. Otherwise the result is the instance's window, either the open one or a new one.
InstanceWindow* Application::showInstanceWindow(BaseInstance* instance, QString page)
{
    if (!instance || !m_launchRegistry)
        return nullptr;
    // The registry is asked by instance id. The cast turns a missing window, or one of another
    // class, into null, and a new one is then built.
    auto* window = qobject_cast<InstanceWindow*>(m_launchRegistry->windowOf(instance->id()));
    if (window) {
        window->raise();
        window->activateWindow();
    } else {
        window = new InstanceWindow(instance, uiServices());
        // Counted only for a new window. Counting a raised one again would leave the number too
        // high after its single close.
        m_launchRegistry->windowOpened();
        connect(window, &InstanceWindow::isClosing, this, &Application::on_windowClose);
    }
    m_launchRegistry->setWindow(instance->id(), window);
    if (!page.isEmpty())
        window->selectPage(page);
    return window;
}

ViewLogWindow* Application::showLogWindow()
{
    if (m_logWindow) {
        // Raising does not restore a minimized window, so that flag is cleared first. Only this
        // bit changes, and a maximized window stays maximized.
        m_logWindow->setWindowState(m_logWindow->windowState() & ~Qt::WindowMinimized);
        m_logWindow->raise();
        m_logWindow->activateWindow();
        return m_logWindow;
    }
    const UiServices ui = uiServices();
    m_logWindow =
        new ViewLogWindow({ .instances = ui.instances,
                           .instanceWindow = ui.instanceWindow,
                           .themes = ui.themes,
                           .net = ui.net,
                           .downloadCenter = ui.downloadCenter });
    connect(m_logWindow, &ViewLogWindow::isClosing, this, &Application::on_windowClose);
    if (m_launchRegistry)
        m_launchRegistry->windowOpened();
    return m_logWindow;
}

// Works out from sender() which window is closing, so it only makes sense as a slot of the
// isClosing signals. The id stays empty for the main window and the log window, as neither belongs
// to an instance.
void Application::on_windowClose()
{
    if (!m_launchRegistry)
        return;
    QString instanceId;
    if (auto* window = qobject_cast<InstanceWindow*>(sender()))
        instanceId = window->instanceId();
    // A closed main window is gone: the next request builds a new one.
    if (auto* window = qobject_cast<MainWindow*>(sender()); window && window == m_mainWindow) {
        // The pointer is cleared first, so showMainWindow cannot return a window that is going
        // away. deleteLater() is used because the window is still in the middle of emitting its
        // own signal.
        m_mainWindow = nullptr;
        window->deleteLater();
    }
    // Counts the window down and ends the program once nothing is left.
    m_launchRegistry->windowClosed(instanceId);
}

// Builds the main window at the first request, or again after it was closed, and otherwise brings
// the existing one forward. The window gets plain pointers and callbacks that capture this, so the
// application and the objects it owns must outlive it.
MainWindow* Application::showMainWindow(bool minimized)
{
    bool created = false;
    if (!m_mainWindow) {
        MainWindow::Services services;
        services.settings = m_settings.get();
        services.playtimeSettings = m_playtimeSettings.get();
        services.instances = m_instances.get();
        services.icons = m_icons.get();
        services.network = m_network.get();
        services.newsFeedUrl = BuildConfig.newsRssUrl;
        services.logo = logo();
        // The window only knows BaseInstance; the cast narrows it here, and an instance of another
        // kind arrives as null.
        services.launch = [this](BaseInstance* instance) { return launch(dynamic_cast<MinecraftInstance*>(instance)); };
        services.kill = [this](BaseInstance* instance) { return kill(instance); };
        services.openPath = [](const QString& path, bool create) { return DesktopServices::openPath(path, create); };
        services.closeCurrentWindow = [this] { closeCurrentWindow(); };
        services.signInReply = [this](const QVariantMap& reply) { emit oauthReplyRecieved(reply); };
        services.confirmLinkedInstances = &confirmLinkedInstances;
        services.accounts = m_accounts.get();
        services.themes = m_themeManager.get();
        services.curseForge = (m_capabilities & SupportsFlame) != 0;
        services.updaterAvailable = updaterAvailable();
        services.javaDownloader = BuildConfig.javaDownloaderEnabled;
        services.displayName = BuildConfig.displayName;
        services.wikiUrl = BuildConfig.helpUrl;
        services.bugTrackerUrl = BuildConfig.bugTrackerUrl;
        services.matrixUrl = BuildConfig.matrixUrl;
        services.discordUrl = BuildConfig.discordUrl;
        services.subredditUrl = BuildConfig.subredditUrl;
        services.javaPath = javaPath();
        services.openUrl = [](const QUrl& url) { return DesktopServices::openUrl(url); };
        // Asked anew on each call, unlike updaterAvailable above, which is read once while the
        // window is built.
        services.updatesAllowed = [this] { return updatesAreAllowed(); };
        services.checkForUpdates = [this] { triggerUpdateCheck(); };
        services.clearMetadata = [this] { return m_metacache && m_metacache->evictAll(); };
        services.applyGraphicsPreset = [](const QString& gameRoot, int preset, QString* error) {
            return Quorvale::applyGraphicsPreset(gameRoot, preset, error);
        };
        services.instanceTools = [this](QWidget* parent, BaseInstance* instance, const QString& section) {
            Quorvale::showInstanceTools(toolContext(), parent, dynamic_cast<MinecraftInstance*>(instance), section);
        };
        services.addContent = [this](QWidget* parent, BaseInstance* instance, const QString& source, const QString& search) {
            Quorvale::addContent(toolContext(), parent, dynamic_cast<MinecraftInstance*>(instance), source, search);
        };
        services.installOptimization = [this](QWidget* parent, BaseInstance* instance) {
            Quorvale::installOptimization(toolContext(), parent, dynamic_cast<MinecraftInstance*>(instance));
        };
        services.ui = uiServices();
        services.featureStudio = Quorvale::FeatureStudioOpener::installed();
        services.shell = shellContext().shell;
        services.keptFiles = KeptFiles::get();
        services.unsavedFiles = UnsavedFiles::get();
        m_mainWindow = new MainWindow(std::move(services));
        // The geometry is stored as Base64 text. With nothing stored, restoreGeometry() gets an
        // empty array, returns false and leaves the default size.
        m_mainWindow->restoreGeometry(QByteArray::fromBase64(m_settings->get("MainWindowGeometry").toByteArray()));
        // The window counts among the open ones: closing it ends the program
        // only once no other window and no launch is left.
        if (m_launchRegistry)
            m_launchRegistry->windowOpened();
        connect(m_mainWindow, &MainWindow::isClosing, this, &Application::on_windowClose);
        connect(this, &Application::globalSettingsApplied, m_mainWindow, &MainWindow::globalSettingsClosed);
        connect(this, &Application::currentCatChanged, m_mainWindow, &MainWindow::onCatChanged);
        connect(this, &Application::updateAllowedChanged, m_mainWindow, &MainWindow::updatesAllowedChanged);
        if (m_updater && updaterAvailable())
            connect(m_updater.get(), &ExternalUpdater::canCheckForUpdatesChanged, m_mainWindow,
                    [this] { m_mainWindow->updatesAllowedChanged(updatesAreAllowed()); });
        created = true;
    }
    // show() would leave a minimized window minimized, hence showNormal(). Calling that every time
    // would take a maximized window out of its state.
    if (minimized)
        m_mainWindow->showMinimized();
    else if (m_mainWindow->isMinimized())
        m_mainWindow->showNormal();
    else
        m_mainWindow->show();
    m_mainWindow->raise();
    m_mainWindow->activateWindow();
    // Runs once for each window built, after it is shown; bringing an open window forward does not
    // repeat the check.
    if (created)
        MainWindow::checkInstancePathForProblems(m_mainWindow, m_settings->get("InstanceDir").toString(), BuildConfig.displayName);
    return m_mainWindow.data();
}

void Application::closeCurrentWindow()
{
    // activeWindow() is null when none of the program's windows has the focus, and then nothing is
    // closed. close() still lets the window refuse.
    if (QWidget* window = activeWindow())
        window->close();
}

// Fills the table of openers and installs it last, so nobody sees it half filled. install() gets a
// plain pointer while m_windowOpeners stays the owner, so the table must not be reset while
// windows can still use it.
void Application::installWindowOpeners()
{
    m_windowOpeners = std::make_unique<WindowOpeners>();
    // The second callback gives an empty news list while there is no main window, so dialogs can
    // be opened without one.
    fillDialogOpeners(*m_windowOpeners, [this] { return uiServices(); },
                      [this] { return m_mainWindow ? m_mainWindow->newsEntries() : QList<NewsEntryPtr>(); });
    m_windowOpeners->copyInstance = [this](BaseInstance* instance, QWidget* parent) {
        auto* dialog = new CopyInstanceDialog({ uiServices().instances, uiServices().files }, instance, parent);
        // The parent can be destroyed while the question is open. The QPointer then turns null,
        // where a captured plain pointer would dangle.
        QPointer<QWidget> owner(parent);
        // The copy starts from the instance as it is once the dialog is
        // accepted; one removed meanwhile ends the question with its window.
        openGuardedDialog(dialog, instance, [this, dialog, instance, owner](int result) {
            // The answer comes later than the request, so the instance list is tested at this
            // point and not when the dialog opens.
            if (result != QDialog::Accepted || !m_instances)
                return;
            auto* task = new InstanceCopyTask(instance, dialog->copyOptions());
            task->setCustomName(dialog->instName());
            task->setGroup(dialog->instGroup());
            task->setIcon(dialog->iconKey());
            // The choices are set on the task before it is wrapped. The wrapped task then goes
            // into a unique_ptr, which hands its ownership to runModalTask.
            MainWindow::runModalTask(std::unique_ptr<Task>(m_instances->wrapInstanceTask(task)), owner, uiServices().downloadCenter);
        }, {});
    };
    m_windowOpeners->settings = [this](QWidget* parent, const QString& page) { showGlobalSettings(parent, page); };
    m_windowOpeners->createShortcut = [this](BaseInstance* instance, QWidget* parent) {
        const UiServices ui = uiServices();
        CreateShortcutDialog::openFor({ ui.instances, ui.shortcuts, ui.launch, ui.files }, instance, parent);
    };
    WindowOpeners::install(m_windowOpeners.get());
}
