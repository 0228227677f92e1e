/*
 * Builds the widgets photographed for the new-instance pages and the small dialogs around them,
 * and registers them as one gallery area. Most shots start from a fixture whose local servers
 * answer with a made-up catalogue, install a page into a real dialog, and then block until the
 * page reaches the state to be photographed. The finished widget takes over the fixture, so its
 * requests can still be answered while the picture is taken. The row counts awaited here must
 * match the catalogue functions, because a wait for a different number would not be met.
 */
#include "InstalledUiServices.h"
#include "DialogShots.h"
#include "Gallery.h"
#include "InstalledUiServices.h"

#include "ui/modplatform/NewInstancePagesFixture.h"

#include "meta/MetaIndex.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/dialogs/VersionSelectDialog.h"
#include "ui/pages/BasePageProvider.h"
#include "ui/pages/PageContainer.h"
#include "ui/pages/modplatform/atlauncher/AtlOptionalModDialog.h"
#include "ui/pages/modplatform/atlauncher/AtlOptionalModListModel.h"
#include "ui/pages/modplatform/atlauncher/AtlPage.h"
#include "ui/pages/modplatform/atlauncher/AtlUserInteractionSupportImpl.h"
#include "ui/pages/modplatform/custom/CustomPage.h"
#include "ui/pages/modplatform/flame/FlamePage.h"
#include "ui/pages/modplatform/modrinth/ModrinthPage.h"
#include "ui/widgets/VersionSelectWidget.h"

#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>

// A namespace of its own: the gallery's files compile in batches.
namespace newinstancepagesshots {

// Keeps the loopback services alive as long as the photographed widget; made
// its last child, so it goes after everything that still talks to them.
class FixtureHolder : public QObject {
public:
    // The fixture is moved in and has no other owner from here on, so deleting the widget is what
    // ends it.
    FixtureHolder(QObject* owner, std::unique_ptr<NewInstancePagesFixture> fixture)
        : QObject(owner), m_fixture(std::move(fixture))
    {}

private:
    std::unique_ptr<NewInstancePagesFixture> m_fixture;
};

template <class W>
W* keep(W* widget, std::unique_ptr<NewInstancePagesFixture> fixture)
{
    // Qt deletes children in the order they were added, so call this once the widget is fully
    // built. A child added afterwards would outlive the fixture. The holder is not leaked: its
    // parent deletes it.
    new FixtureHolder(widget, std::move(fixture));
    return widget;
}

// Fills both search services with the same five packs. For i = 2 the Modrinth id is "pack2" with
// the logo /logos/pack2.png, while the Flame id is 502 with the logo /logos/fpack2.png. Only
// "pack0" also gets a project text and versions, so a shot that opens a Modrinth pack has to
// choose the first row.
void serveCatalogue(NewInstancePagesFixture& f)
{
    const QStringList names{ "Skyward Isles", "Redstone Works", "Quiet Harvest", "Deep Caverns", "Starlight Voyage" };
    const QStringList blurbs{ "Float between islands and build a sky base.", "Machines, logic and automation for tinkerers.",
                              "A calm farming pack with cooking and seasons.", "Dig deeper: new ores, caves and bosses.",
                              "Space travel and far away planets." };
    for (int i = 0; i < names.size(); ++i) {
        const QString id = QString("pack%1").arg(i);
        f.services.modrinthHits << FakeModpackServices::modrinthHit(id, names.at(i), blurbs.at(i), f.services.url("/logos/" + id + ".png"));
        f.services.flameHits << FakeModpackServices::flameHit(500 + i, names.at(i), blurbs.at(i), id + ".png",
                                                              f.services.url("/logos/f" + id + ".png"));
    }
    f.services.modrinthProjects.insert(
        "pack0", FakeModpackServices::modrinthProject("pack0", "Skyward Isles",
                                                      "## Skyward Isles\n\nStart on a **tiny island** and grow it.\n\n- 120 mods\n- Quests"));
    // Two versions, the second marked beta. modrinthPage() waits for exactly this many entries in
    // its version box, so change both together.
    f.services.modrinthVersions.insert(
        "pack0", QJsonArray{ FakeModpackServices::modrinthVersion("pack0", "v2", "Skyward Isles 2.0", { "1.21.11" }, { "fabric" },
                                                                  f.services.url("/files/pack0.mrpack")),
                             FakeModpackServices::modrinthVersion("pack0", "v1", "Skyward Isles 1.4", { "1.21.11" }, { "fabric" },
                                                                  f.services.url("/files/pack0.mrpack"), "beta") });
}

// Four packs with ids 40 to 43 and positions 1 to 4, each offering versions 2.0 and 1.0. atlPage()
// waits for four rows, so a name added here needs a new number there.
QByteArray atlIndex()
{
    QJsonArray packs;
    const QStringList names{ "My Pack 2!", "Sky Factory 4", "Vanilla Plus", "Tech Town" };
    for (int i = 0; i < names.size(); ++i)
        packs.append(QJsonObject{ { "id", 40 + i }, { "position", i + 1 }, { "name", names.at(i) }, { "type", "public" },
                                  { "versions", QJsonArray{ QJsonObject{ { "version", "2.0" }, { "minecraft", "1.21.11" } },
                                                            QJsonObject{ { "version", "1.0" }, { "minecraft", "1.21.10" } } } },
                                  { "description", names.at(i) + " brings its own adventure.\nWith quests and new worlds." } });
    return QJsonDocument(packs).toJson();
}

// The common start of the shots that need a server. Callers change the returned fixture, for
// instance to make a service fail, before they build the dialog that will query it.
std::unique_ptr<NewInstancePagesFixture> fixture()
{
    auto f = std::make_unique<NewInstancePagesFixture>();
    MetaTree tree = MetaTree::gameWithLoaders();
    tree.serve(f->meta.net.server);
    serveCatalogue(*f);
    f->services.atlIndex = atlIndex();
    return f;
}

// The page has to be registered under its id before the dialog is constructed. While settle
// blocks, this function still owns the fixture, so the servers go on answering; only afterwards
// does the fixture pass to the dialog. Whatever settle looks up must exist once show() has
// returned.
QWidget* dialogWith(std::unique_ptr<NewInstancePagesFixture> f, const QString& id,
                    std::function<BasePage*(NewInstanceDialog*)> make, std::function<void(NewInstanceDialog*)> settle)
{
    f->usePage(id, std::move(make));
    auto* dialog = new NewInstanceDialog(NewInstanceDialog::Services{ installedUiServices() });
    dialog->resize(1180, 720);
    dialog->show();
    settle(dialog);
    return keep(dialog, std::move(f));
}

// With loaded true the loader list holds one version, 0.18.1; with false the request is answered
// by an empty list and status 500. The Minecraft version is awaited in both cases, since that list
// is served either way.
QWidget* customPage(bool loaded)
{
    auto f = fixture();
    if (loaded)
        f->serveFabricList({ "0.18.1" });
    else
        f->serveFabricList({}, 500);
    return dialogWith(std::move(f), "vanilla", [](NewInstanceDialog* d) -> BasePage* { return new CustomPage({ .net = installedUiServices().net }, d); },
                      [loaded](NewInstanceDialog* dialog) {
                          // Only a successful load has a loader version to wait for. The failing
                          // case offers no such sign here, so it gets a fixed 200 ms instead.
                          auto* page = dialog->findChild<CustomPage*>();
                          Gallery::waitInShot([&] { return page->selectedVersion() != nullptr; }, QStringLiteral("the Minecraft version's choice"));
                          if (loaded)
                              Gallery::waitInShot([&] { return page->selectedLoaderVersionForTests() != nullptr; }, QStringLiteral("the loader version's choice"));
                          else
                              QTest::qWait(200);
                      });
}

// Offline: the game's versions could not be listed, said on the page.
QWidget* customOffline()
{
    auto f = fixture();
    // Closed before the dialog exists, so that even the page's first request finds no server.
    f->meta.net.server.close();
    return dialogWith(std::move(f), "vanilla", [](NewInstanceDialog* d) -> BasePage* { return new CustomPage({ .net = installedUiServices().net }, d); },
                      [](NewInstanceDialog* dialog) {
                          // findChild gives null when no label has this object name, hence the
                          // null test inside the wait: the shot then reports a failed wait instead
                          // of crashing.
                          auto* failure = dialog->findChild<QLabel*>("loadFailureText");
                          Gallery::waitInShot([&] { return failure && failure->isVisible(); }, QStringLiteral("the failure on the page"));
                      });
}

QWidget* flamePage()
{
    return dialogWith(fixture(), "flame", [](NewInstanceDialog* d) -> BasePage* { return new FlamePage({ .net = installedUiServices().net, .meta = installedUiServices().meta }, d); },
                      [](NewInstanceDialog* dialog) {
                          auto* view = dialog->findChild<QListView*>("packView");
                          // Five rows are the five flameHits from serveCatalogue(). Rows can
                          // arrive before their images do, which is why a short pause follows.
                          Gallery::waitInShot([&] { return view->model()->rowCount() == 5; }, QStringLiteral("the five packs"));
                          QTest::qWait(300);  // the logos
                      });
}

// The services out of reach: the page says why its list is empty.
QWidget* modrinthOffline()
{
    auto f = fixture();
    // Set before the page is made, so its first search already gets the 503. The metadata server
    // stays up, unlike in customOffline().
    f->services.searchStatus = 503;
    return dialogWith(std::move(f), "modrinth", [](NewInstanceDialog* d) -> BasePage* { return new ModrinthPage({ .net = installedUiServices().net, .meta = installedUiServices().meta }, d); },
                      [](NewInstanceDialog* dialog) {
                          auto* failure = dialog->findChild<QLabel*>("searchFailedLabel");
                          Gallery::waitInShot([&] { return failure && failure->isVisible(); }, QStringLiteral("the search failure"));
                      });
}

QWidget* modrinthPage()
{
    return dialogWith(fixture(), "modrinth", [](NewInstanceDialog* d) -> BasePage* { return new ModrinthPage({ .net = installedUiServices().net, .meta = installedUiServices().meta }, d); },
                      [](NewInstanceDialog* dialog) {
                          auto* view = dialog->findChild<QListView*>("packView");
                          Gallery::waitInShot([&] { return view->model()->rowCount() == 5; }, QStringLiteral("the five packs"));
                          // Choosing row 0 selects "pack0", the one pack with versions to list.
                          // The box can only be awaited after this, and the last pause leaves time
                          // for the rest of the page to draw.
                          view->setCurrentIndex(view->model()->index(0, 0));
                          auto* versions = dialog->findChild<QComboBox*>("versionSelectionBox");
                          Gallery::waitInShot([&] { return versions->count() == 2; }, QStringLiteral("the pack's two versions"));
                          QTest::qWait(300);
                      });
}


// Shows the page in a bare container instead of inside the dialog. The page still needs a
// NewInstanceDialog to be constructed with, so one is created, kept hidden, and given the same
// host widget.
QWidget* atlPage()
{
    auto f = fixture();
    f->makers.list = {};
    auto* host = new QWidget;
    host->resize(900, 640);
    auto* dialog = new NewInstanceDialog(NewInstanceDialog::Services{ installedUiServices() }, QString(), QString(), {}, host);
    dialog->hide();
    auto* page = new AtlPage({ .net = installedUiServices().net }, dialog);
    // The container receives only a raw pointer to the provider, so the provider must live on
    // after this function returns. Being static, it lasts until the next call replaces it or the
    // program ends.
    static std::unique_ptr<OnePage> provider;
    provider = std::make_unique<OnePage>(page);
    auto* container = new PageContainer(provider.get(), QString(), host);
    auto* layout = new QVBoxLayout(host);
    layout->addWidget(container);
    auto* view = page->findChild<QTreeView*>("packView");
    // The four packs come from atlIndex(). Row 0 can be selected only once the model has been
    // filled.
    Gallery::waitInShot([&] { return view->model()->rowCount() == 4; }, QStringLiteral("the four packs"));
    view->setCurrentIndex(view->model()->index(0, 0));
    QTest::qWait(300);
    return keep(host, std::move(f));
}

// Four mods that together cover the states a row can show: two share the group "maps" with one of
// them selected, one carries a colour and a warning, and one is both recommended and selected.
QList<ATLauncher::VersionMod> optionalMods()
{
    auto make = [](const QString& name, const QString& description, const QString& group = {}) {
        ATLauncher::VersionMod mod;
        mod.name = name;
        mod.description = description;
        mod.optional = true;
        mod.group = group;
        return mod;
    };
    auto minimap = make("Minimap", "A small map in the corner", "maps");
    minimap.selected = true;
    auto worldmap = make("World Map", "A full-screen map", "maps");
    auto shaders = make("Shader Loader", "Loads shader packs; heavy on older cards");
    // These are keys, not the values shown: "warn" and "gpu" are looked up in the colours and
    // warnings of optionalManifest(), so both functions must use the same names.
    shaders.colour = "warn";
    shaders.warning = "gpu";
    auto sounds = make("Ambient Sounds", "Birds, wind and rain");
    sounds.recommended = true;
    sounds.selected = true;
    return { minimap, worldmap, shaders, sounds };
}

ATLauncher::PackManifest optionalManifest()
{
    ATLauncher::PackManifest version;
    version.colours.insert("warn", "d9822b");
    version.warnings.insert("gpu", "This mod needs a recent graphics card.");
    return version;
}

// Everything shown is passed in directly, so this shot needs neither a fixture nor a wait.
QWidget* optionalModsDialog()
{
    auto* dialog = new AtlOptionalModDialog({ .net = installedUiServices().net }, nullptr, optionalManifest(), optionalMods());
    return dialog;
}

// release() hands the box over to the caller, who must delete it. The text is the one stored under
// "gpu" in optionalManifest().
QWidget* warningBox()
{
    return AtlOptionalModListModel::makeWarningBox(nullptr, optionalManifest().warnings.value("gpu")).release();
}

QWidget* chooseVersion()
{
    auto f = fixture();
    auto list = f->meta.index->get("net.fabricmc.fabric-loader");
    // The list is loaded to the end before the dialog is made, so the dialog opens on a filled
    // list and not on a progress state.
    auto load = list->getLoadTask();
    load->start();
    Gallery::waitInShot([&] { return load->isFinished(); }, QStringLiteral("the version list's load"));
    auto dialog = AtlUserInteractionSupportImpl::makeVersionDialog(list, QString(), nullptr);
    auto* shown = dialog.release();
    // What exec() does before it waits: the list shown, the choice preselected.
    shown->findChild<VersionSelectWidget*>()->initialize(list.get(), false);
    shown->resize(520, 420);
    // The version list came from the fixture's index and the widget was given a plain pointer to
    // it, so the fixture stays with the dialog.
    return keep(shown, std::move(f));
}

// A namespace-scope constant, so the area is registered during static initialisation, before
// main() runs. The entries hold functions, and a widget is built only when its function is called.
const Gallery::AreaRegistrar area("new-instance-pages", [] {
    using Gallery::Shot;
    return QList<Shot>{
        { "custom-loaded", [](ThemeManager&) -> QWidget* { return customPage(true); } },
        { "custom-empty", [](ThemeManager&) -> QWidget* { return customPage(false); } },
        { "custom-offline", [](ThemeManager&) -> QWidget* { return customOffline(); } },
        { "curseforge-results", [](ThemeManager&) -> QWidget* { return flamePage(); } },
        { "modrinth-chosen", [](ThemeManager&) -> QWidget* { return modrinthPage(); } },
        { "modrinth-offline", [](ThemeManager&) -> QWidget* { return modrinthOffline(); } },
        { "atlauncher-page", [](ThemeManager&) -> QWidget* { return atlPage(); } },
        { "optional-mods", [](ThemeManager&) -> QWidget* { return optionalModsDialog(); } },
        { "optional-mods-warning", [](ThemeManager&) -> QWidget* { return warningBox(); } },
        { "choose-version", [](ThemeManager&) -> QWidget* { return chooseVersion(); } },
        { "dialog-first-size", Gallery::DialogShots::newInstanceFirstSize },
    };
});

}  // namespace newinstancepagesshots
