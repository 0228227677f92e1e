/*
 * Builds the gallery's pictures of the main window, its menus, navigation grid, notices and colour
 * dialog. mainWindow() is the base of most shots: it writes a small library into a temporary
 * folder, loads it, hands the services to a MainWindow and ties their lifetime to that window. The
 * menu and grid shots take parts out of such a window and keep it alive behind a holder frame,
 * while withLook() changes the application's appearance around it and puts it back when the window
 * is destroyed. Pages are chosen by their index in the content stack, in the shots as well as in
 * their states.
 */
#include "Gallery.h"

#include "core/settings/INISettingsObject.h"
#include "auth/AccountList.h"
#include "auth/MinecraftAccount.h"
#include "core/KeptFiles.h"
#include "shell/KeptFilesNotice.h"
#include "core/UnsavedFiles.h"
#include "shell/UnsavedChangesQuit.h"
#include "shell/UnsavedFilesNotice.h"
#include "game/GameInstanceFactory.h"
#include "instances/IconList.h"
#include "instances/InstanceList.h"
#include "instances/InstanceServices.h"
#include "TestServices.h"
#include "appearance/Appearance.h"
#include "appearance/AppearanceStudio.h"
#include "shell/FeatureStudioOpener.h"
#include "shell/MainWindow.h"
#include "shell/ShellServices.h"
#include "support/InstalledUiServices.h"
#include "ui/widgets/WideBar.h"
#include "ui/instanceview/InstanceView.h"
#include "appearance/VeskMenu.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QColorDialog>
#include <QFrame>
#include <QToolButton>
#include <QImage>
#include <QSettings>
#include <QHBoxLayout>
#include <QMenu>
#include <QMessageBox>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QPalette>
#include <QStackedWidget>
#include <QTemporaryDir>

// A namespace of its own: the gallery's files compile in batches.
namespace mainwindowshots {

// The main window over a library written for the shot, on the given page;
// the selected instance running when asked. An invalid size leaves the
// window at the size it opens at.
QWidget* mainWindow(bool withInstances, int page, bool running = false, QSize size = QSize(1440, 900))
{
    // These objects are made with new and kept as plain pointers because they must outlive this
    // function. The handler connected to the window's destroyed signal below deletes them, so
    // anything added here has to be added there too.
    auto* dir = new QTemporaryDir;
    auto* global = new INISettingsObject(dir->filePath("global.cfg"));
    // The settings are registered with their defaults before anything reads or sets them;
    // SelectedInstance, for one, is set further down when there is a library.
    for (const char* key : { "PreLoadCommand", "PreLaunchCommand", "WrapperCommand", "PostExitCommand", "SelectedInstance",
                             "MainWindowGeometry", "MainWindowState" })
        global->registerSetting(key, QString());
    global->registerSetting("ShowGameTime", true);
    for (const char* key : { "StatusBarVisible", "ToolbarsLocked", "MenuBarInsteadOfToolBar", "TheCat" })
        global->registerSetting(key, false);
    global->registerSetting("RecordGameTime", true);
    const QString root = dir->filePath("instances");
    struct Entry {
        const char* id;
        const char* name;
        const char* group;
    };
    // Five instances: two without a group, two in Minigames and one in Archive. The ids double as
    // folder names, and "skyblock" is used again below as the selected and the running instance.
    const QList<Entry> entries = {
        { "survival", "Survival 1.21.11", "" },     { "creative", "Creative Build", "" }, { "skyblock", "Skyblock", "Minigames" },
        { "parkour", "Parkour & Friends", "Minigames" }, { "old", "Old Worlds", "Archive" },
    };
    QDir().mkpath(root);
    // Creates the parent folders first, so the files inside .quorvale need no separate step.
    const auto write = [](const QString& path, const QByteArray& content) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content);
    };
    if (withInstances) {
        for (const Entry& entry : entries)
            write(root + "/" + entry.id + "/instance.cfg", QByteArray("name=") + entry.name + "\n");
        // Favourites with tags, and covers on the launch panel and the tiles.
        write(root + "/survival/.quorvale/features.json", R"({"favorite": true, "tags": "survival hardcore"})");
        write(root + "/parkour/.quorvale/features.json", R"({"favorite": true, "tags": "friends"})");
        // Covers are plain 600 x 200 fills in two colours, so it is easy to tell in the picture
        // which instance a cover belongs to. The folder is made here because QImage::save() does
        // not create missing folders.
        for (const auto& [id, colour] : { std::pair{ "skyblock", QColor(38, 92, 140) }, std::pair{ "creative", QColor(120, 64, 140) } }) {
            QImage cover(600, 200, QImage::Format_RGB32);
            cover.fill(colour);
            QDir().mkpath(root + "/" + id + "/.quorvale");
            cover.save(root + "/" + id + "/.quorvale/cover.png");
        }
        global->set("SelectedInstance", QStringLiteral("skyblock"));
    }
    // The cards draw the instances' icons from the icon list the services hold.
    auto* icons = new IconList({ QStringLiteral(":/icons/zentrik/scalable/instances/"), QStringLiteral(":/icons/zentrik/128x128/instances/") },
                               dir->filePath("icons"));
    auto* instanceServices = new TestServices;
    // The settings already installed win over the shot's own. This has to be read before the
    // Scoped object below is made, because from then on the installed services are the ones being
    // filled in here.
    instanceServices->global = InstanceServices::get() ? InstanceServices::get()->settings() : global;
    instanceServices->iconList = icons;
    auto* installed = new InstanceServices::Scoped(instanceServices);
    auto* list = new InstanceList(global, { root });
    // Game instances, as the program loads them: they can be launched.
    list->setInstanceFactory(gameInstanceFactory());
    list->setGroupFilePathForTests(dir->filePath("instgroups.json"));
    list->loadList();
    // Groups are assigned by id, so the instances must have been loaded first. An empty group name
    // is skipped, which leaves "survival" and "creative" ungrouped.
    if (withInstances)
        for (const Entry& entry : entries)
            if (*entry.group)
                list->setInstanceGroup(entry.id, entry.group);
    if (withInstances)
        list->on_GroupStateChanged(QStringLiteral("Archive"), true);

    // The window with a library also gets one offline account, which is made the default. The
    // empty window keeps an account list with no entries.
    auto* accounts = new AccountList;
    if (withInstances) {
        accounts->addAccount(MinecraftAccount::createOffline(QStringLiteral("Night Owl")));
        accounts->setDefaultAccount(accounts->at(0));
    }

    MainWindow::Services services;
    services.settings = global;
    services.instances = list;
    services.accounts = accounts;
    services.icons = icons;
    services.logo = QIcon(QStringLiteral(":/org.quorvale.QuorvaleLauncher.svg"));
    // Follows the library flag, so the window without instances is also the one without this
    // service. The state "hub-discover-no-key" is drawn from that window.
    services.curseForge = withInstances;
    services.ui = installedUiServices();
    services.featureStudio = Quorvale::FeatureStudioOpener::installed();
    services.shell = Quorvale::ShellServices::get();
    auto* window = new MainWindow(services);
    // The order of deletion follows who points to whom: the lists go first, then the installation,
    // then the services it refers to, and then the icons those services hold. The settings go
    // after the list that was built on them, and the temporary folder goes last, taking its files
    // with it. The pointers are captured by value, since the locals are long gone by then.
    QObject::connect(window, &QObject::destroyed, [dir, global, list, accounts, icons, instanceServices, installed] {
        delete accounts;
        delete list;
        delete installed;
        delete instanceServices;
        delete icons;
        delete global;
        delete dir;
    });
    window->contentStack()->setCurrentIndex(page);
    // A default-constructed QSize is (-1, -1) and not valid, so "home-first-size" passes one to
    // skip the resize.
    if (size.isValid())
        window->resize(size);
    // The instance is started only after the window exists, so the window sees the change. Without
    // a library the lookup finds nothing, and the flag has no effect.
    if (running) {
        if (BaseInstance* selected = list->getInstanceById(QStringLiteral("skyblock")))
            selected->setRunning(true);
    }
    return window;
}

// The notice of files kept aside, as the window opens it over itself.
QWidget* keptFilesNotice()
{
    const QList<KeptFile> files{
        { QStringLiteral("/home/player/.local/share/QuorvaleLauncher/accounts.json"),
          QStringLiteral("/home/player/.local/share/QuorvaleLauncher/accounts-old.json"),
          QStringLiteral("The accounts file could not be used (The account list file is not valid JSON). It was moved "
                         "aside and the account list starts empty: add your accounts again, or put the kept file back "
                         "with a version of the program that reads it.") },
        { QStringLiteral("/home/player/.local/share/QuorvaleLauncher/instances/survival/instance.cfg"),
          QStringLiteral("/home/player/.local/share/QuorvaleLauncher/instances/survival/instance.cfg.damaged-20261228-141500"),
          QStringLiteral("Some lines of this settings file could not be read; the other settings were kept and are "
                         "saved without those lines. The file as it was is kept beside it.") },
    };
    return KeptFilesNotice::makeBox(files, nullptr);
}

// Changes the disk had no room for, as the notice and the quit question tell them.
QList<UnsavedFile> unsavedFiles()
{
    const QString instance = QStringLiteral("/home/player/.local/share/QuorvaleLauncher/instances/survival/instance.cfg");
    const QString accounts = QStringLiteral("/home/player/.local/share/QuorvaleLauncher/accounts.json");
    return { { instance, QStringLiteral("The disk is full: ") + instance +
                             QStringLiteral(" could not be saved (No space left on device)") },
             { accounts, QStringLiteral("The disk is full: ") + accounts +
                             QStringLiteral(" could not be saved (No space left on device)") } };
}

// Menus drawn in place, side by side, with the window's own actions.
QWidget* menus(const QStringList& names)
{
    // The actions are shared with the window and not copied, so the window must live as long as
    // the holder that shows them. It is never shown itself and is deleted when the holder is
    // destroyed. The window is also the context of the connection, so the handler cannot run on a
    // window that is already gone.
    auto* window = static_cast<MainWindow*>(mainWindow(true, 0));
    auto* holder = new QFrame;
    QObject::connect(holder, &QObject::destroyed, window, [window] { delete window; });
    auto* layout = new QHBoxLayout(holder);
    for (const QString& name : names) {
        QList<QAction*> actions;
        // "more" is not the object name of a menu: its actions come from the instance toolbar
        // entry marked as popup only. If no entry has that mark, the menu is drawn empty. Other
        // names are looked up directly and must match a QMenu inside the window.
        if (name == QLatin1String("more")) {
            for (const WideBar::BarEntry& entry : window->findChild<WideBar*>(QStringLiteral("instanceToolBar"))->barEntries())
                if (entry.sourceAction && entry.sourceAction->property("quorvalePopupOnly").toBool())
                    actions = entry.sourceAction->menu()->actions();
        } else {
            actions = window->findChild<QMenu*>(name)->actions();
        }
        auto* menu = new QMenu(holder);
        // A QMenu is normally a popup window of its own. As a plain widget it takes its place in
        // the layout and is drawn with the holder. The same is done in navigationMore() and
        // contextMenu().
        menu->setWindowFlags(Qt::Widget);
        menu->setToolTipsVisible(true);
        menu->addActions(actions);
        layout->addWidget(menu, 0, Qt::AlignTop);
    }
    holder->resize(1280, 600);
    return holder;
}

// The navigation grid as it pops up under the masthead toggle.
QWidget* navigationGrid()
{
    auto* window = static_cast<MainWindow*>(mainWindow(true, 0));
    auto* holder = new QFrame;
    QObject::connect(holder, &QObject::destroyed, window, [window] { delete window; });
    auto* layout = new QHBoxLayout(holder);
    auto* grid = window->findChild<QFrame*>(QStringLiteral("quorvaleCommandGrid"));
    // The grid is moved out of the window, not copied. Changing the parent hides a widget and
    // turns a popup into an ordinary child, so it needs the show() below. The window stays alive
    // behind it for whatever the grid's buttons still refer to.
    grid->setParent(holder);
    layout->addWidget(grid);
    grid->show();
    holder->resize(290, 290);
    return holder;
}

// The navigation grid's MORE menu, opened out as a panel.
QWidget* navigationMore()
{
    auto* window = static_cast<MainWindow*>(mainWindow(true, 0));
    auto* holder = new QFrame;
    QObject::connect(holder, &QObject::destroyed, window, [window] { delete window; });
    auto* layout = new QHBoxLayout(holder);
    auto* grid = window->findChild<QFrame*>(QStringLiteral("quorvaleCommandGrid"));
    // The button is found by its visible text and by having a menu; others are passed over. Its
    // actions go into a new menu that is drawn in place. If the text is changed or translated, no
    // button matches and the holder stays empty.
    for (QToolButton* button : grid->findChildren<QToolButton*>()) {
        if (button->text() != QLatin1String("MORE") || !button->menu())
            continue;
        auto* menu = new QMenu(holder);
        menu->setWindowFlags(Qt::Widget);
        menu->addActions(button->menu()->actions());
        layout->addWidget(menu, 0, Qt::AlignTop);
    }
    holder->resize(420, 360);
    return holder;
}

// The colour dialog the MORE menu's accent action opens.
QWidget* accentColourDialog()
{
    auto* dialog = new QColorDialog(Quorvale::Appearance::color(QStringLiteral("accent")));
    // A native dialog is drawn by the platform and not by Qt, so it would not appear in a picture
    // of this widget.
    dialog->setOption(QColorDialog::DontUseNativeDialog);
    dialog->setWindowTitle(QStringLiteral("Launch animation color"));
    return dialog;
}

// The window drawn with another Quorvale look: a colour preset of the
// appearance studio (0: the current colours), high contrast, a display name.
// The look before it comes back when the shot is deleted.
QWidget* withLook(int preset, bool highContrast, const QString& displayName, int page)
{
    // The three values are copied before anything changes, because the handler below restores the
    // look from them. If two of these windows exist at once, the later one has recorded the
    // earlier one's look, so they have to be deleted in reverse order of creation.
    const QJsonObject previousTheme = Quorvale::Appearance::theme();
    const QString previousSheet = qApp->styleSheet();
    const QPalette previousPalette = QApplication::palette();
    QJsonObject theme = previousTheme;
    if (preset > 0) {
        // The colours are taken from the studio itself by choosing the entry in its preset box, so
        // the picture shows what a user would get. The studio is local and gone before the theme
        // is applied. Preset 0 skips this and keeps the current colours.
        Quorvale::Appearance::AppearanceStudio chooser({});
        chooser.findChild<QComboBox*>(QStringLiteral("preset"))->setCurrentIndex(preset);
        theme = chooser.working();
    }
    if (!displayName.isEmpty())
        theme.insert(QStringLiteral("displayName"), displayName);
    QSettings store(QStringLiteral("Quorvale"), QStringLiteral("Appearance"));
    store.setValue(QStringLiteral("highContrast"), highContrast);
    // The contrast value is written out before the theme is set, so that code reading the store
    // through another QSettings object finds it.
    store.sync();
    Quorvale::Appearance::setTheme(theme);
    // The theme is set before the window is built, and the application's style and palette are
    // applied once it exists.
    QWidget* window = mainWindow(true, page);
    Quorvale::Appearance::applyToApplication();
    // This handler is connected after the one in mainWindow(), and Qt calls handlers in the order
    // of connection, so the window's services are deleted first and the look is restored
    // afterwards.
    QObject::connect(window, &QObject::destroyed, [previousTheme, previousSheet, previousPalette] {
        QSettings(QStringLiteral("Quorvale"), QStringLiteral("Appearance")).remove(QStringLiteral("highContrast"));
        Quorvale::Appearance::setTheme(previousTheme);
        qApp->setStyleSheet(previousSheet);
        QApplication::setPalette(previousPalette);
    });
    return window;
}

// A state of the main window: one of its pages.
Gallery::Shot::State onPage(const QString& name, int page)
{
    return { name, [page](QWidget* window) { static_cast<MainWindow*>(window)->contentStack()->setCurrentIndex(page); } };
}

// A state of the library: the selected tile's context menu, drawn in place
// over the grid where it pops up (a popup is a window of its own and would be
// missing from the picture).
Gallery::Shot::State contextMenu(const QString& name)
{
    return { name, [](QWidget* shown) {
                auto* window = static_cast<MainWindow*>(shown);
                // The state may be drawn again on the same window, so a copy left from the last
                // time is removed first. When there is none, findChild() gives null and delete
                // does nothing.
                delete window->findChild<QMenu*>(QStringLiteral("galleryContextMenu"));
                window->contentStack()->setCurrentIndex(5);
                InstanceView* view = window->instanceView();
                // The point is in the viewport's coordinates, as the signal expects for a
                // scrolling view. It is mapped to the window's coordinates later, when the copy is
                // placed. The library page has to be in front first, so that the tile has its
                // place.
                const QPoint at = view->visualRect(view->currentIndex()).center();
                emit view->customContextMenuRequested(at);
                // Only a visible menu that is a window of its own is the popup just opened; the
                // window's other menus are skipped. The list is taken before the loop starts, so
                // the copy made inside it is not visited. The popup's actions are handed over
                // before it is closed.
                for (QMenu* popup : window->findChildren<QMenu*>()) {
                    if (!popup->isWindow() || !popup->isVisible())
                        continue;
                    auto* menu = new VeskMenu(window);
                    menu->setObjectName(QStringLiteral("galleryContextMenu"));
                    menu->setWindowFlags(Qt::Widget);
                    menu->addActions(popup->actions());
                    popup->close();
                    menu->move(view->viewport()->mapTo(window, at));
                    menu->adjustSize();
                    menu->show();
                    menu->raise();
                }
            } };
}

QList<Gallery::Shot> lookShots()
{
    QList<Gallery::Shot> list;
    for (const auto& [preset, slug] : Gallery::appearancePresets()) {
        // Copied into a plain variable because a lambda cannot capture a structured binding before
        // C++20. The copy is taken by value, as the shot is built long after this loop. A slug "x"
        // yields the shot "look-x" with the states "home-x" and "library-x".
        const int row = preset;
        list.append({ "look-" + slug, [row](ThemeManager&) -> QWidget* { return withLook(row, false, QString(), 0); },
                      { onPage("home-" + slug, 0), onPage("library-" + slug, 5) } });
    }
    list.append({ "look-high-contrast", [](ThemeManager&) -> QWidget* { return withLook(0, true, QString(), 0); },
                  { onPage("home-high-contrast", 0), onPage("library-high-contrast", 5) } });
    list.append({ "home-night-owl", [](ThemeManager&) -> QWidget* { return withLook(0, false, QStringLiteral("Night Owl"), 0); } });
    // Each is drawn in a look of its own; the checks take the window through every look.
    for (Gallery::Shot& shot : list)
        shot.everyLook = false;
    return list;
}

// The page numbers index the window's content stack: 0 is home, 5 the library, and 1 to 4 the
// hubs. They are repeated in the states and in contextMenu(), so a new order of pages in the
// window means changing them in those places too.
const Gallery::AreaRegistrar area("main-window", [] {
    return lookShots() + QList<Gallery::Shot>{
        { "window", [](ThemeManager&) -> QWidget* { return mainWindow(true, 0); },
          { onPage("home", 0), onPage("library", 5), onPage("hub-discover", 1), onPage("hub-content", 2),
            onPage("hub-player", 3), onPage("hub-performance", 4) } },
        { "library-context-menu", [](ThemeManager&) -> QWidget* { return mainWindow(true, 5); },
          { contextMenu("library-context-menu") } },
        { "home-running", [](ThemeManager&) -> QWidget* { return mainWindow(true, 0, true); } },
        { "home-first-size", [](ThemeManager&) -> QWidget* { return mainWindow(true, 0, false, QSize()); } },
        { "kept-files-notice", [](ThemeManager&) -> QWidget* { return keptFilesNotice(); } },
        { "unsaved-files-notice",
          [](ThemeManager&) -> QWidget* { return UnsavedFilesNotice::makeBox(unsavedFiles(), nullptr); } },
        { "unsaved-changes-quit",
          [](ThemeManager&) -> QWidget* { return UnsavedChangesQuit::makeQuestion(unsavedFiles(), nullptr); } },
        { "window-empty", [](ThemeManager&) -> QWidget* { return mainWindow(false, 0); },
          { onPage("home-empty", 0), onPage("empty-library", 5), onPage("hub-discover-no-key", 1) } },
        { "navigation-grid", [](ThemeManager&) -> QWidget* { return navigationGrid(); } },
        { "navigation-grid-more", [](ThemeManager&) -> QWidget* { return navigationMore(); } },
        { "accent-colour-dialog", [](ThemeManager&) -> QWidget* { return accentColourDialog(); } },
        { "menus-file-edit-view",
          [](ThemeManager&) -> QWidget* { return menus({ "fileMenu", "editMenu", "viewMenu", "foldersMenu" }); } },
        { "menus-accounts-help-more", [](ThemeManager&) -> QWidget* { return menus({ "accountsMenu", "helpMenu", "more" }); } },
    };
});

}  // namespace mainwindowshots
