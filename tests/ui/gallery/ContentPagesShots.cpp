/*
 * Registers the "content-pages" area: a table of named shots, in which a lambda builds a widget
 * when its shot is wanted. Most builders follow one path: make a Holder, write archives into the
 * model's folder, let settle() wait for the parse, then build the page over the filled model, show
 * it and pick a row. The order matters, because settle() needs files to find and a row can be
 * picked only once it exists. A builder whose fixture did not start returns the bare Holder. No
 * two shots share an instance, so one cannot change what another shows.
 */
#include "Gallery.h"
#include "InstalledUiServices.h"
#include "ContentPageServices.h"
#include "core/archives/ArchiveFixtures.h"
#include "ui/contentlibrary/ContentFixture.h"

#include "content/ShaderPackFolderModel.h"
#include "content/TexturePackFolderModel.h"
#include "game/MinecraftInstance.h"
#include "appearance/VeskMenu.h"
#include "ui/pages/instance/DataPackPage.h"
#include "ui/pages/instance/ManagedPackPage.h"
#include "ui/pages/instance/ModFolderPage.h"
#include "ui/pages/instance/ResourcePackPage.h"
#include "ui/pages/instance/ShaderPackPage.h"
#include "ui/pages/instance/TexturePackPage.h"
#include "ui/widgets/WideBar.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>

// A namespace of its own: the gallery's files compile in batches.
namespace contentpagesshots {

// A page over its own loopback world, which goes after the page.
class Holder : public QWidget {
public:
    // Starts the fixture at once and records the outcome in ready. Builders test it before they
    // ask for the instance, and the size set here stands unless a builder resizes the holder.
    Holder()
    {
        fixture = std::make_unique<ContentFixture>();
        ready = fixture->start();
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        resize(1100, 620);
    }
    ~Holder() override
    {
        // Deleted by hand because members are destroyed before the QWidget base deletes its
        // children: left to that, the page would outlive the fixture whose instance and model it
        // uses. If no page was set this deletes null, which does nothing.
        delete page;
        fixture.reset();
    }
    // Borrowed from the fixture, so the pointer is good only while this holder lives.
    MinecraftInstance* instance() const { return fixture->game->instance.get(); }
    // Meant for one call per holder: a second would overwrite the pointer, and the first page
    // would then be deleted only after the fixture.
    void setPage(QWidget* shown)
    {
        page = shown;
        layout()->addWidget(page);
    }

    std::unique_ptr<ContentFixture> fixture;
    bool ready = false;
    // Also a child of this widget through the layout. Deleting it in the destructor takes it off
    // the child list, so it is not deleted twice.
    QWidget* page = nullptr;
};

// Draws an icon in memory and returns it as PNG bytes: a rounded square with a 4 pixel margin (4 +
// 56 + 4 = 64) and a lighter disc centred on it (20 + 24 + 20 = 64).
QByteArray iconPng(const QColor& colour)
{
    QImage image(64, 64, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so without this the corners and margin would hold noise.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(4, 4, 56, 56), 12, 12);
    painter.setBrush(colour.lighter(150));
    painter.drawEllipse(QRectF(20, 20, 24, 24));
    // Painting has to be over before the image is encoded.
    painter.end();
    QByteArray png;
    // The buffer writes straight into png, so nothing has to be copied out after save().
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Fills a folder with four Fabric mods, each a jar holding a manifest and an icon in its own
// colour. The mods, core-mod and nil-mod shots all use it, so a change to the table shows in each
// of them.
void writeMods(const QString& folder)
{
    const struct {
        const char* id;
        const char* name;
        const char* description;
        const char* colour;
    } mods[] = {
        { "sodium", "Sodium", "A modern rendering engine that greatly improves frame rates.", "#3fa66a" },
        { "lithium", "Lithium", "Optimises game logic, mob AI and chunk ticking.", "#4b7bd1" },
        { "fabric-api", "Fabric API", "Core hooks and interoperability for Fabric mods.", "#c9a66b" },
        { "modmenu", "Mod Menu", "Adds a mod list with settings buttons.", "#d1654b" },
    };
    QDir().mkpath(folder);
    for (const auto& mod : mods) {
        // The three values go in with one arg() call, so a percent sign inside a value is not
        // taken for a placeholder. %1 stands twice in the text, and "sodium" lands in both the id
        // and the homepage. Nothing is escaped for JSON: a quote or backslash in the table would
        // break the manifest.
        const QByteArray json = QStringLiteral(
                                    R"({"schemaVersion":1,"id":"%1","version":"1.2.0","name":"%2","description":"%3","icon":"icon.png","authors":["Someone"],"license":"MIT","contact":{"homepage":"https://example.org/%1"}})")
                                    .arg(mod.id, mod.name, mod.description)
                                    .toUtf8();
        Fixture::write(folder + "/" + mod.id + ".jar",
                       { Fixture::file("fabric.mod.json", json), Fixture::file("icon.png", iconPng(QColor(mod.colour))) });
    }
}

// Writes one zip per name. Spaces become underscores in the file name only: "Soft Lights" is
// stored as Soft_Lights.zip, while its description keeps the space.
void writePacks(const QString& folder, const QStringList& names)
{
    QDir().mkpath(folder);
    const QStringList colours = { "#8a6bd1", "#d19a4b", "#4bb3d1" };
    for (int i = 0; i < names.size(); ++i) {
        // §6 and §r are Minecraft's formatting codes for gold and reset, so the description
        // carries styling as real packs do. The sign is not ASCII, hence the UTF-8 conversion.
        const QByteArray meta = QStringLiteral(R"({"pack":{"pack_format":48,"description":"§6%1§r for 1.21.11"}})")
                                    .arg(names.at(i))
                                    .toUtf8();
        // The colours repeat after three packs: index 3 gives 3 % 3 = 0, the first colour again.
        Fixture::write(folder + "/" + QString(names.at(i)).replace(' ', '_') + ".zip",
                       { Fixture::file("pack.mcmeta", meta), Fixture::file("pack.png", iconPng(QColor(colours.at(i % 3)))) });
    }
}

// Shader packs: a pack holds a "shaders" folder, and a zip without one is
// dropped from the list once read.
void writeShaderPacks(const QString& folder, const QStringList& names)
{
    QDir().mkpath(folder);
    for (const QString& name : names)
        Fixture::write(folder + "/" + QString(name).replace(' ', '_') + ".zip",
                       { Fixture::file("shaders/final.fsh", "void main() {}") });
}

// Refreshes a model and returns once its rows are ready to show. The folder must already hold
// something the model lists, or the row condition can never be met.
void settle(ResourceFolderModel* model)
{
    model->update();
    // Both conditions are needed. Before the scan has reported, no parse task may be outstanding
    // and the list is still empty; once rows appear, their details may still be on the way.
    Gallery::waitInShot([model] { return !model->hasOutstandingParseTasks() && model->rowCount() > 0; }, QStringLiteral("the folder's parse"));
    QApplication::processEvents();
}

// The mods page in one of its states: "selected", "empty", "no-match".
Holder* modsPage(const QString& state)
{
    auto* holder = new Holder;
    if (!holder->ready)
        return holder;
    ModFolderModel* model = holder->instance()->loaderModList();
    // The empty state skips settle() too, since that waits for at least one row.
    if (state != "empty") {
        writeMods(model->dir().absolutePath());
        settle(model);
    }
    auto* page = new ModFolderPage(holder->instance(), model, contentServices());
    holder->setPage(page);
    holder->show();
    auto* view = page->findChild<QTreeView*>("treeView");
    if (state == "selected") {
        // Select without Clear adds to the selection, so rows 0 and 2 end up selected with row 1
        // left out between them.
        view->selectionModel()->select(view->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        view->selectionModel()->select(view->model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // NoUpdate moves the current row without touching the selection; the view's own
        // setCurrentIndex() could reduce it to one row.
        view->selectionModel()->setCurrentIndex(view->model()->index(2, 0), QItemSelectionModel::NoUpdate);
    } else if (state == "no-match") {
        // None of the four mods has this word in its name or description, so the list is filled
        // but the filter leaves nothing.
        page->findChild<QLineEdit*>("filterEdit")->setText("shaders");
    }
    return holder;
}

// Rebuilds the page's action menu as a standalone widget. The holder and its page are destroyed on
// return, so the menu takes copies and keeps no pointer to the page's actions.
QWidget* modsActionsMenu()
{
    std::unique_ptr<Holder> holder(modsPage("selected"));
    auto* page = static_cast<ExternalResourcesPage*>(holder->page);
    auto* menu = new VeskMenu;
    // The ACTIONS menu lists the bar's entries; a popup cannot be grabbed in place.
    for (const auto& entry : page->findChild<WideBar*>("actionsToolbar")->barEntries()) {
        // Whatever is not an action in the bar becomes a separator here.
        if (entry.type != WideBar::BarEntry::Action) {
            menu->addSeparator();
            continue;
        }
        if (!entry.sourceAction->isVisible())
            continue;
        // Only the text and the enabled state are carried over; the new action belongs to the menu
        // and triggers nothing.
        menu->addAction(entry.sourceAction->text())->setEnabled(entry.sourceAction->isEnabled());
    }
    // The menu is not popped up, so nothing else here gives it the size of its entries.
    menu->resize(menu->sizeHint());
    return menu;
}

QWidget* resourcePacks()
{
    auto* holder = new Holder;
    if (!holder->ready)
        return holder;
    ResourcePackFolderModel* model = holder->instance()->resourcePackList();
    // Three packs are written so that row 1, made current below, has a neighbour on either side.
    writePacks(model->dir().absolutePath(), { "Faithful Tones", "Soft Lights", "Crisp UI" });
    settle(model);
    auto* page = new ResourcePackPage(holder->instance(), model, contentServices());
    holder->setPage(page);
    holder->show();
    auto* view = page->findChild<QTreeView*>("treeView");
    view->setCurrentIndex(view->model()->index(1, 0));
    return holder;
}

// A page over a folder the shot fills, its second row current: the texture,
// shader, core-mod and nil-mod pages.
template <typename Model, typename Page>
QWidget* filledPage(Model* (MinecraftInstance::*list)(), const std::function<void(const QString&)>& fill)
{
    auto* holder = new Holder;
    if (!holder->ready)
        return holder;
    // Calls the getter through its member pointer, which lets one template serve models of
    // different types without a cast.
    Model* model = (holder->instance()->*list)();
    fill(model->dir().absolutePath());
    settle(model);
    auto* page = new Page(holder->instance(), model, contentServices());
    holder->setPage(page);
    holder->show();
    // The template keyword is required because the type of page depends on a template parameter.
    auto* view = page->template findChild<QTreeView*>("treeView");
    view->setCurrentIndex(view->model()->index(1, 0));
    return holder;
}

// Fixes the pack names, so that the function fits filledPage's one-argument fill.
void writeTexturePacks(const QString& folder)
{
    writePacks(folder, { "Classic Blocks", "Old Faithful", "Pastel Pixels" });
}

QWidget* dataPacks()
{
    auto* holder = new Holder;
    if (!holder->ready)
        return holder;
    // Set before dataPackList() is called, so global data packs are already on when the instance
    // is asked for its model.
    holder->instance()->settings()->set("GlobalDataPacksEnabled", true);
    DataPackFolderModel* model = holder->instance()->dataPackList();
    writePacks(model->dir().absolutePath(), { "More Villages", "Trade Tweaks" });
    settle(model);
    auto* page = new DataPackPage(holder->instance(), model, contentServices());
    holder->setPage(page);
    holder->show();
    auto* view = page->findChild<QTreeView*>("treeView");
    view->setCurrentIndex(view->model()->index(0, 0));
    return holder;
}

// The managed pack page: "local", "loaded" from the loopback platform, or "failed".
QWidget* managedPack(const QString& state)
{
    auto* holder = new Holder;
    if (!holder->ready)
        return holder;
    // The project must be in place before opened() is called below. In the "failed" state this
    // block is skipped while the instance still names ADVPACK, so the page asks for a project that
    // this function never added.
    if (state == "loaded") {
        FakeModrinthApi::Project project;
        project.id = "ADVPACK";
        project.slug = "adventure-pack";
        project.title = "Adventure Pack";
        const QList<std::tuple<QString, QString, QString>> versions = {
            { "Adventure Pack 2.1.0", "release", "## 2.1.0\n\n- Updated **Sodium** and **Lithium**\n- New starter quests\n- Fixed a crash when opening maps" },
            { "Adventure Pack 2.1.0-beta.2", "beta", "- Trying a new world generator" },
            { "Adventure Pack 2.0.3", "release", "- Bug fixes" },
        };
        for (const auto& [name, type, changelog] : versions) {
            FakeModrinthApi::Version version;
            // Dropping the spaces turns "Adventure Pack 2.0.3" into "AdventurePack2.0.3", the
            // version id given to setManagedPack() below. The instance is therefore on the last
            // version of the list, with a newer release and a beta above it.
            version.id = QString(name).remove(' ');
            version.name = name;
            version.type = type;
            version.changelog = changelog;
            project.versions.append(version);
        }
        holder->fixture->modrinth.projects = { project };
    }
    const QString id = state == "local" ? QString() : QStringLiteral("ADVPACK");
    holder->instance()->setManagedPack("modrinth", id, "Adventure Pack", "AdventurePack2.0.3", "Adventure Pack 2.0.3");
    if (state == "local")
        holder->instance()->settings()->set("ManagedPackURL", "http://127.0.0.1:8080/adventure-pack.mrpack");
    const UiServices ui = installedUiServices();
    ManagedPackPage* page = ManagedPackPage::createPage(
        holder->instance(), "modrinth", { .instances = ui.instances, .instanceWindow = ui.instanceWindow, .files = ui.files, .net = ui.net });
    holder->setPage(page);
    holder->resize(900, 560);
    holder->show();
    // Called by hand because the page stands alone in a holder, with no page container to tell it
    // that it was opened.
    page->opened();
    auto* button = page->findChild<QPushButton*>("updateButton");
    // Any other text ends the wait, so it serves success and failure alike. It relies on opened()
    // having already put the fetching text up, and on the wording here matching the page's.
    if (state != "local")
        Gallery::waitInShot([button] { return button->text() != QObject::tr("Fetching versions..."); }, QStringLiteral("the update check"));
    return holder;
}

// Constructing this object at program start registers the area. The pages are not built then, only
// when a shot's function is called.
const Gallery::AreaRegistrar area("content-pages", [] {
    return QList<Gallery::Shot>{
        { "mods-selected", [](ThemeManager&) -> QWidget* { return modsPage("selected"); } },
        { "mods-empty", [](ThemeManager&) -> QWidget* { return modsPage("empty"); } },
        { "mods-no-match", [](ThemeManager&) -> QWidget* { return modsPage("no-match"); } },
        { "mods-actions-menu", [](ThemeManager&) -> QWidget* { return modsActionsMenu(); } },
        { "resource-packs", [](ThemeManager&) -> QWidget* { return resourcePacks(); } },
        { "data-packs", [](ThemeManager&) -> QWidget* { return dataPacks(); } },
        { "texture-packs",
          [](ThemeManager&) -> QWidget* {
              return filledPage<TexturePackFolderModel, TexturePackPage>(&MinecraftInstance::texturePackList, writeTexturePacks);
          } },
        { "shader-packs",
          [](ThemeManager&) -> QWidget* {
              return filledPage<ShaderPackFolderModel, ShaderPackPage>(&MinecraftInstance::shaderPackList, [](const QString& folder) {
                  writeShaderPacks(folder, { "Soft Shadows", "Bright Nights", "Clear Water" });
              });
          } },
        { "core-mods",
          [](ThemeManager&) -> QWidget* { return filledPage<ModFolderModel, CoreModFolderPage>(&MinecraftInstance::coreModList, writeMods); } },
        { "nil-mods",
          [](ThemeManager&) -> QWidget* { return filledPage<ModFolderModel, NilModFolderPage>(&MinecraftInstance::nilModList, writeMods); } },
        { "managed-pack-local", [](ThemeManager&) -> QWidget* { return managedPack("local"); } },
        { "managed-pack-loaded", [](ThemeManager&) -> QWidget* { return managedPack("loaded"); } },
        { "managed-pack-failed", [](ThemeManager&) -> QWidget* { return managedPack("failed"); } },
    };
});

}  // namespace contentpagesshots
