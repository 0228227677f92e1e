/*
 * Builds the pictures of the instance pages for the gallery: the screenshots grid, the version
 * page, the worlds page, and the menus and dialog that open from them. The registrar at the end
 * ties a shot name to a function that returns a finished widget. The version and worlds shots
 * start from a Holder, which keeps a temporary instance and its services alive under the page; the
 * menu shots build one, copy what they need and let it go. Pages fill in the background, so the
 * builders wait on the model's state before they select rows or return.
 */
#include "InstalledUiServices.h"
#include "Gallery.h"
#include "TestServices.h"
#include "WorldFixtures.h"
#include "game/GameFixtures.h"
#include "studio/ModJarFixtures.h"

#include "game/Component.h"
#include "game/PackProfile.h"
#include "ui/pages/instance/VersionPage.h"
#include "ui/pages/instance/WorldListPage.h"
#include "ui/widgets/WideBar.h"

#include "ui/pages/instance/ScreenshotsPage.h"
#include "ui/pages/instance/screenshots/FilterModel.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFileSystemModel>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QListView>
#include <QPainter>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>

// A namespace of its own: the gallery's files compile in batches.
namespace instancepagesshots {

// Screenshots drawn here: a sky, a sun and a hill, in several shapes.
QString screenshotFolder()
{
    // The folder is relative to the working directory and stays there between calls. The first
    // picture of the table stands for the whole set: when it exists, nothing is drawn again, so
    // after a change to the table or the drawing the folder has to be removed by hand.
    const QString folder = QDir::current().filePath("instance-pages/screenshots");
    if (QFileInfo::exists(folder + "/2026-12-01_20.14.03.png"))
        return folder;
    QDir().mkpath(folder);
    const struct {
        const char* name;
        QSize size;
        const char* sky;
        const char* ground;
    } shots[] = {
        { "2026-12-01_20.14.03", { 960, 540 }, "#3b6ea8", "#2f6b3a" },
        { "2026-12-02_08.40.51", { 960, 540 }, "#f2a65a", "#5b4636" },
        { "base at night", { 800, 800 }, "#1b2440", "#30363f" },
        { "tower", { 480, 900 }, "#86b7e0", "#6f7d48" },
        { "2026-12-03_18.02.10", { 960, 540 }, "#c4507a", "#244a5c" },
    };
    // Positions are fractions of the picture's size, so one recipe fits wide, square and tall
    // shapes. At 960 x 540 the sun's centre is (720, 135). The hill's ellipse is centred at (320,
    // 675), below the lower edge, with a vertical radius of 324, so its top shows at y = 351.
    for (const auto& shot : shots) {
        QImage image(shot.size, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient sky(0, 0, 0, shot.size.height());
        sky.setColorAt(0, QColor(shot.sky));
        sky.setColorAt(1, QColor(shot.sky).lighter(160));
        painter.fillRect(image.rect(), sky);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor("#f7e27a"));
        painter.drawEllipse(QPoint(shot.size.width() * 3 / 4, shot.size.height() / 4), 40, 40);
        painter.setBrush(QColor(shot.ground));
        painter.drawEllipse(QPoint(shot.size.width() / 3, shot.size.height() * 5 / 4), shot.size.width(),
                            shot.size.height() * 3 / 5);
        // Painting has to be finished before the image is saved, so the painter is ended by hand
        // and not left to the end of the loop body.
        painter.end();
        image.save(folder + "/" + shot.name + ".png");
    }
    return folder;
}

// The page is shown and told it is opened before the waits, then the view's model is polled twice:
// first for the rows, then for their thumbnails. The row count of 5 must match the number of
// pictures screenshotFolder() writes, or the first wait never sees its condition met.
QWidget* screenshotsGrid()
{
    const UiServices ui = installedUiServices();
    auto* page = new ScreenshotsPage(screenshotFolder(),
                                     { .instances = ui.instances, .instanceWindow = ui.instanceWindow, .net = ui.net });
    page->resize(900, 560);
    page->show();
    page->opened();
    auto* view = page->findChild<QListView*>("listView");
    Gallery::waitInShot([view] { return view->model() && view->model()->rowCount(view->rootIndex()) == 5; }, QStringLiteral("the five screenshots"));
    // Ask for every thumbnail, then let the jobs finish before the picture is taken.
    Gallery::waitInShot(
        [page, view] {
            // The decoration is read for each row on each poll, outside the && chain, so a missing
            // thumbnail in row 0 does not keep the later rows from being asked for theirs.
            bool all = true;
            for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
                const QModelIndex index = view->model()->index(row, 0, view->rootIndex());
                index.data(Qt::DecorationRole);
                const QString path = index.data(QFileSystemModel::FilePathRole).toString();
                // A picture gone from the disk gets none: the jobs of an
                // earlier session's page may still run over its removed folder.
                all = all && (page->displayModelForTests()->hasThumbnailForTests(path) || !QFileInfo::exists(path));
            }
            return all;
        },
        QStringLiteral("every thumbnail"));
    // The second picture is made current only now, with the rows and thumbnails in place, so the
    // shot shows a selected tile as well.
    view->setCurrentIndex(view->model()->index(1, 0, view->rootIndex()));
    return page;
}

// A page over its own instance and metadata service, which go after the page.
class Holder : public QWidget {
public:
    // The fixture comes first because the services borrow its settings by raw pointer, and the
    // services must be filled in before Scoped installs them. Members are destroyed in reverse
    // order, so the declaration order below is part of the design: installed goes before services,
    // and services before fixture.
    Holder() : fixture(std::make_unique<game_fixtures::GameInstanceFixture>())
    {
        fixture->global->registerSetting("WorldTools", QStringLiteral("{}"));
        services.global = fixture->global.get();
        installed = std::make_unique<InstanceServices::Scoped>(&services);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        resize(900, 600);
    }
    ~Holder() override
    {
        // The page must be deleted by hand. Left to QWidget, it would be destroyed in the base
        // destructor, which runs after this class's members, and with them the instance the page
        // points to, are gone.
        delete page;
        installed.reset();
    }
    // The layout makes the holder the page's parent, and the pointer is kept for the destructor.
    // Meant to be called once: a second call would overwrite the pointer, and the first page would
    // then outlive the instance.
    void setPage(QWidget* shown)
    {
        page = shown;
        layout()->addWidget(page);
    }

    std::unique_ptr<game_fixtures::GameInstanceFixture> fixture;
    TestServices services;
    std::unique_ptr<InstanceServices::Scoped> installed;
    QWidget* page = nullptr;
};

// The component list of a small Fabric instance: the game, its intermediary mappings and the
// loader. versionPage() later looks up the loader by its id, so that id has to stay the same in
// both places.
QJsonArray fabricList()
{
    using game_fixtures::component;
    return { component("net.minecraft", "1.21.11", { { "important", true } }),
             component("net.fabricmc.intermediary", "1.21.11"), component("net.fabricmc.fabric-loader", "0.18.1") };
}

QWidget* versionPage(bool details)
{
    auto* holder = new Holder;
    // The list is written before the page is made, and the update is waited for after it, so the
    // page is already there while the components are resolved.
    holder->fixture->writeList(fabricList());
    const UiServices ui = installedUiServices();
    auto* page = new VersionPage(holder->fixture->instance.get(), { .instances = ui.instances, .instanceWindow = ui.instanceWindow, .files = ui.files, .game = ui.game });
    holder->setPage(page);
    game_fixtures::waitForUpdate(holder->fixture->list());
    // The details state needs more height, and the holder is shown before the toggle is clicked.
    // The warning is then attached to the loader itself; if the loader is not in the list, the
    // picture simply has no warning.
    if (details) {
        holder->resize(900, 820);
        holder->show();
        page->findChild<QPushButton*>("quorvaleDetailsToggle")->click();
        if (auto loader = holder->fixture->list()->getComponent("net.fabricmc.fabric-loader"))
            loader->addComponentProblem(ProblemSeverity::Warning,
                                        "This loader build was made for a newer game than the one installed.");
        auto* view = page->findChild<QTreeView*>("packageView");
        view->selectionModel()->clear();
        // A view row is used directly as an index into the component list, which holds only while
        // the view shows the components unsorted and unfiltered. With the three components of
        // fabricList(), the loader is found wherever the list has placed it.
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            if (holder->fixture->list()->getComponentAt(row)->getID() == "net.fabricmc.fabric-loader")
                view->selectionModel()->setCurrentIndex(view->model()->index(row, 0),
                                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
    }
    return holder;
}

// Returns the holder and not the plain page, because worldsToolsMenu() and worldDataPacks() go on
// working with its page and its instance. They cast page to WorldListPage, which is valid because
// this function sets that type.
Holder* worldsHolder()
{
    auto* holder = new Holder;
    const QString saves = holder->fixture->instance->gameRoot() + "/saves";
    WorldFixtures::makeWorldFolder(saves, "Survival", WorldFixtures::levelDat("Survival Island", 0, 1765000000000));
    WorldFixtures::makeWorldFolder(saves, "Creative", WorldFixtures::levelDat("Creative Plots", 1, 1764000000000));
    WorldFixtures::makeWorldFolder(saves, "Hardcore", WorldFixtures::levelDat("Hardcore Run", 0, 1763000000000));
    const UiServices ui = installedUiServices();
    auto* page = new WorldListPage(holder->fixture->instance.get(), holder->fixture->instance->worldList(),
                                   { .instances = ui.instances,
                                     .instanceWindow = ui.instanceWindow,
                                     .files = ui.files,
                                     .launchHook = ui.launchHook,
                                     .openers = ui.openers,
                                     .contentDownloads = ui.contentDownloads });
    holder->setPage(page);
    // The holder only lays the page out and does not tell it that it is opened, so that call is
    // made here, after the world folders have been written.
    page->opened();
    auto* view = page->findChild<QTreeView*>("worldTreeView");
    Gallery::waitInShot(
        [view] {
            // Three rows are not enough: a row counts only once its first column has text. Until
            // then the wait goes on, so the picture cannot catch a world without its name.
            if (view->model()->rowCount() != 3)
                return false;
            for (int row = 0; row < 3; ++row) {
                if (view->model()->index(row, 0).data().toString().isEmpty())
                    return false;
            }
            return true;
        },
        QStringLiteral("the three worlds' names"));
    view->selectionModel()->select(view->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    return holder;
}

QWidget* worldsToolsMenu()
{
    // The holder lives only inside this function. Its actions go with it, so the returned menu
    // gets new entries that carry over just the text and the enabled state; choosing one does
    // nothing.
    std::unique_ptr<Holder> holder(worldsHolder());
    auto* menu = new QMenu;
    for (QAction* entry : static_cast<WorldListPage*>(holder->page)->toolsMenuForTests()->actions())
        menu->addAction(entry->text())->setEnabled(entry->isEnabled());
    menu->resize(menu->sizeHint());
    return menu;
}

// The data packs of the chosen world, in the dialog the worlds page opens for them.
QWidget* worldDataPacks()
{
    Holder* holder = worldsHolder();
    const QString saves = holder->fixture->instance->gameRoot() + "/saves";
    // The same three packs go into each world folder, so it does not matter which world the view
    // sorts to the top. "More Villages" becomes More_Villages.zip with the description "More
    // Villages for 1.21.11".
    for (const QString& world : QDir(saves).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        for (const char* name : { "More Villages", "Trade Tweaks", "Quiet Nights" }) {
            const QByteArray meta = QStringLiteral(R"({"pack":{"pack_format":48,"description":"%1 for 1.21.11"}})").arg(name).toUtf8();
            modjars::writeJar(saves + "/" + world + "/datapacks/" + QString(name).replace(' ', '_') + ".zip", { { "pack.mcmeta", meta } });
        }
    }
    // The dialog takes its size from the window it opens over: an instance
    // window of a common size.
    holder->resize(1400, 900);
    auto* page = static_cast<WorldListPage*>(holder->page);
    auto* view = page->findChild<QTreeView*>("worldTreeView");
    // The current index is set before the action is triggered, so the action has a world to work
    // on. The code below looks for the dialog right after trigger(), so the action has to open it
    // without blocking.
    view->setCurrentIndex(view->model()->index(0, 0));
    if (auto* action = page->findChild<QAction*>("actionData_Packs"))
        action->trigger();
    QDialog* dialog = nullptr;
    // The dialog is recognised by the start of its title, as the rest varies with the world. If
    // the wording changes, no dialog is found and the shot falls back to the worlds page itself.
    for (QDialog* candidate : page->findChildren<QDialog*>()) {
        if (candidate->windowTitle().startsWith("Data packs for"))
            dialog = candidate;
    }
    if (!dialog)
        return holder;
    // The dialog hangs below the page, so the holder must outlive it although only the dialog is
    // returned. Deleting the dialog schedules the holder's deletion, and closing it must not
    // delete it while the caller still has the pointer.
    QObject::connect(dialog, &QObject::destroyed, holder, &QObject::deleteLater);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* packs = dialog->findChild<QTreeView*>("treeView");
    Gallery::waitInShot([packs] { return packs && packs->model()->rowCount() == 3; }, QStringLiteral("the three resource packs"));
    QTest::qWait(100);
    if (packs)
        packs->setCurrentIndex(packs->model()->index(0, 0));
    return dialog;
}

// The component actions the version page offers on a right click in its list,
// for the selected loader, drawn as a menu of their own.
QWidget* componentActionsMenu()
{
    // versionPage(true) has already selected the loader, and the context menu is made from the
    // toolbar in that state. The holder is freed on return, so the entries are copied: hidden
    // actions are left out, while disabled ones stay and are drawn greyed.
    std::unique_ptr<QWidget> holder(versionPage(true));
    QMenu* actions = holder->findChild<WideBar*>("toolBar")->createContextMenu(holder.get());
    auto* menu = new QMenu;
    for (QAction* entry : actions->actions()) {
        if (entry->isSeparator())
            menu->addSeparator();
        else if (entry->isVisible())
            menu->addAction(entry->icon(), entry->text())->setEnabled(entry->isEnabled());
    }
    menu->resize(menu->sizeHint());
    return menu;
}

// The lambdas name QWidget* as their return type because some builders return a more specific
// type: worldsHolder() gives a Holder*, which has to be converted.
const Gallery::AreaRegistrar area("instance-pages", [] {
    return QList<Gallery::Shot>{
        { "screenshots-grid", [](ThemeManager&) -> QWidget* { return screenshotsGrid(); } },
        { "version-summary", [](ThemeManager&) -> QWidget* { return versionPage(false); } },
        { "version-details-warning", [](ThemeManager&) -> QWidget* { return versionPage(true); } },
        { "version-component-actions", [](ThemeManager&) -> QWidget* { return componentActionsMenu(); } },
        { "worlds", [](ThemeManager&) -> QWidget* { return worldsHolder(); } },
        { "worlds-tools-menu", [](ThemeManager&) -> QWidget* { return worldsToolsMenu(); } },
        { "world-data-packs", [](ThemeManager&) -> QWidget* { return worldDataPacks(); } },
    };
});

}  // namespace instancepagesshots
