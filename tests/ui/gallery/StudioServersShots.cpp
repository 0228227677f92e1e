// The feature studio's server page (tools 36 to 40), instance search and
// favourites (21, 22), the navigation, accessibility and notification pages
// (47 to 49) and the benchmark chart (20), over three instances made here with
// their own server lists, tags and captures. Nothing is contacted.

#include "Gallery.h"

#include "game/GameFixtures.h"
#include "game/GameInstanceFactory.h"
#include "instances/FeatureStore.h"
#include "instances/InstanceList.h"
#include "libraries/nbt/nbt_tags.h"
#include "studio/BenchmarkChart.h"
#include "studio/StudioPrompts.h"
#include "studio/InstanceLibraryPage.h"
#include "studio/PreferencePages.h"
#include "studio/ServerBrowser.h"
#include "studio/StudioCharts.h"
#include "studio/StudioServices.h"
#include "studio/ToolDialog.h"
#include "support/TestFiles.h"
#include "support/TestServices.h"
#include "support/WorldFixtures.h"
#include "support/InstalledStudioContext.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <memory>

namespace Gallery {

// A namespace of its own: the gallery's files compile in batches.
namespace studioserversshots {

// Builds the bytes of a server list: a root compound whose "servers" list has one compound per
// pair, in the order given. Each pair is name first, address second; the address goes under "ip".
QByteArray serversDat(const QList<std::pair<QString, QString>>& servers)
{
    nbt::tag_list list;
    for (const auto& [name, address] : servers) {
        nbt::tag_compound entry;
        entry.put("ip", nbt::value(nbt::tag_string(address.toStdString())));
        entry.put("name", nbt::value(nbt::tag_string(name.toStdString())));
        // The entry is made afresh in each pass, so moving it into the list leaves nothing behind
        // that a later pass could reuse.
        list.pushBack(nbt::value(std::move(entry)));
    }
    nbt::tag_compound root;
    root.put("servers", nbt::value(std::move(list)));
    return WorldFixtures::nbtBytes(root);
}

// Makes one capture as text. The low figure is derived as 60% of the average, so 84.2 gives "84.2"
// and "50.5", both with one decimal. The closing line break lets blocks be joined end to end. The
// name is filled in first, so it must not itself hold a marker such as %2, which the next arg()
// would replace.
QByteArray benchmarkBlock(const QString& name, double average)
{
    return QStringLiteral("%1\nSamples: 1200\nAverage FPS: %2\n1% low FPS: %3\nCaptured duration: 20.0 seconds\n")
        .arg(name)
        .arg(average, 0, 'f', 1)
        .arg(average * 0.6, 0, 'f', 1)
        .toUtf8();
}

// Three instances in a folder of the gallery run, listed by their own list.
struct Library : Quorvale::Studio::StudioServices {
    // Declared first and so destroyed last: the folder outlives the settings and the list that
    // work on files inside it.
    QTemporaryDir root;
    std::unique_ptr<INISettingsObject> global;
    // Holds the raw pointer of global, so it has to stay below it; members are destroyed from the
    // bottom up, the list before its settings.
    std::unique_ptr<InstanceList> list;
    // The server collection finds the instances through the instance layer.
    TestServices services;

    // Writes everything to disk first and loads the list last, since the load works from what the
    // folders hold at that moment. A file added below loadList() would not be part of it.
    Library()
    {
        const QString folder = root.filePath("instances");
        global = game_fixtures::makeGlobalSettings(root.filePath("global.cfg"));
        // One row per instance. The id is both the folder's name and the key that instance() is
        // asked for, so the shots' "survival" and "creative" must match a row here. Two rows are
        // favourites and one is not, which gives the favourites page something to leave out.
        const struct {
            const char* id;
            const char* name;
            QJsonObject features;
        } made[] = {
            { "survival", "Survival 1.21.11",
              { { "favorite", true },
                { "tags", "survival friends" },
                { "serverGroups", QJsonObject{ { "play.blockhaven.example", "Friends" }, { "mc.example.org:25570", "Events" } } },
                { "extraServers", QJsonArray{ QJsonObject{ { "name", "Event server" }, { "address", "mc.example.org:25570" } } } } } },
            { "creative", "Creative builds", { { "tags", "creative redstone" } } },
            { "pvp", "PvP practice",
              { { "favorite", true }, { "tags", "pvp" }, { "serverGroups", QJsonObject{ { "play.blockhaven.example", "Friends" } } } } },
        };
        for (const auto& entry : made) {
            const QString instance = folder + "/" + entry.id;
            TestFiles::write(instance + "/instance.cfg", QByteArray("name=") + entry.name + "\n");
            FeatureStore::write(instance, entry.features);
        }
        // Survival and PvP both list play.blockhaven.example and both put it in the group
        // "Friends", so one address occurs in two instances. The other entries vary the form of
        // the address: IPv4 with a port here, bracketed IPv6 below. Survival's event server is in
        // its features only, and Creative gets no server list at all.
        TestFiles::write(folder + "/survival/minecraft/servers.dat",
                         serversDat({ { "Blockhaven", "play.blockhaven.example" }, { "Home LAN", "192.168.1.20:25566" } }));
        TestFiles::write(folder + "/pvp/minecraft/servers.dat",
                         serversDat({ { "Blockhaven", "play.blockhaven.example" }, { "Practice arena", "[2001:db8::20]:25565" } }));
        // The captures are joined into one file, which only Survival receives; that difference is
        // what separates the filled chart from the empty one. The values range from 38.1 (low
        // 22.9) to 141.7 (low 85.0), and one name is long enough to strain the labels.
        QByteArray captures;
        const std::pair<const char*, double> runs[] = { { "spawn-default.csv", 84.2 },      { "spawn-sodium.csv", 141.7 },
                                                         { "spawn-shaders.csv", 52.9 },      { "nether-default.csv", 96.4 },
                                                         { "nether-shaders-ultra-long-name.csv", 38.1 } };
        for (const auto& [name, average] : runs)
            captures += benchmarkBlock(name, average);
        TestFiles::write(folder + "/survival/.quorvale/benchmarks.txt", captures);
        list = std::make_unique<InstanceList>(global.get(), QStringList{ folder });
        // The factory and the group file are set between construction and loadList(), so that both
        // are in place when the folders are read. The group file lies in the temporary folder with
        // the rest.
        list->setInstanceFactory(gameInstanceFactory());
        list->setGroupFilePathForTests(root.filePath("instgroups.json"));
        list->loadList();
        // These are borrowed pointers. They stay valid because services is declared below global
        // and list and is therefore destroyed before them.
        services.global = global.get();
        services.list = list.get();
    }

    InstanceList* instances() override { return list.get(); }

    // Gives null when the list returns null or an instance of another type, so a mistyped id shows
    // up as a null pointer and not as an error here.
    MinecraftInstance* instance(const QString& id) const { return dynamic_cast<MinecraftInstance*>(list->getInstanceById(id)); }
};

// Built on the first call and kept until the program ends. Pages returned by a shot may go on
// pointing at its instances after the shot's function has returned.
Library& library()
{
    static Library made;
    return made;
}

// A page built with the gallery's instances installed.
template <class Make>
QWidget* withLibrary(Make make)
{
    // Both registrations last only while make() runs and are undone on return, the second one
    // first. Whatever a page needs from them has to be fetched during make(), which is why the
    // callers read StudioServices::get() inside their lambdas and not before.
    Quorvale::Studio::StudioServices::Scoped installed(&library());
    InstanceServices::Scoped listed(&library().services);
    return make();
}

// Opens the browser on the tool with the given number, as if the search had been typed already.
QWidget* serverPage(int tool, const QString& search = {})
{
    return withLibrary([&] {
        auto* page = new Quorvale::Studio::ServerBrowser({ .studio = Quorvale::Studio::StudioServices::get(), .prompts = Quorvale::Studio::StudioPrompts::get() }, nullptr, nullptr, tool);
        // The search goes in before a row is chosen, so that the choice is made among the rows
        // left by it. The count is checked because a search may leave none.
        page->search->setText(search);
        if (page->list->topLevelItemCount() > 0)
            page->list->setCurrentItem(page->list->topLevelItem(0));
        return page;
    });
}

// Builds the search page or, with true, the favourites page from the same class, and selects the
// first row so the picture shows a selection.
QWidget* libraryPage(bool favouritesOnly)
{
    return withLibrary([&] {
        auto* page = new Quorvale::Studio::InstanceLibraryPage({ .studio = Quorvale::Studio::StudioServices::get(), .prompts = Quorvale::Studio::StudioPrompts::get() }, nullptr, favouritesOnly);
        page->list->setCurrentRow(0);
        return page;
    });
}

// The factories hand out a unique_ptr while a shot returns a plain pointer. Ownership passes to
// the caller here, and nothing in this function deletes the page.
QWidget* released(std::unique_ptr<Quorvale::Studio::ToolDialog> page)
{
    return page.release();
}

// Constructing this object during static initialisation registers the area. The list it supplies
// holds functions, so making the list builds no page and no library; that happens when a shot is
// run.
const Gallery::AreaRegistrar area("feature-studio-servers", [] {
    return QList<Gallery::Shot>{
        { "server-groups", [](ThemeManager&) -> QWidget* { return serverPage(36); } },
        { "server-groups-search", [](ThemeManager&) -> QWidget* { return serverPage(36, "friends"); } },
        { "server-alerts", [](ThemeManager&) -> QWidget* { return serverPage(37); } },
        { "server-profiles", [](ThemeManager&) -> QWidget* { return serverPage(38); } },
        { "server-clipboard",
          [](ThemeManager&) -> QWidget* {
              // The clipboard is filled before the page is built, so the page can find the text
              // from the start. The blanks around the address show that it need not be copied
              // exactly.
              QApplication::clipboard()->setText("  play.copied.example:25570 ");
              return serverPage(39);
          } },
        { "server-clipboard-none",
          [](ThemeManager&) -> QWidget* {
              // The clipboard belongs to the whole application and keeps the text of an earlier
              // shot. Setting it here makes this picture independent of the order in which shots
              // run.
              QApplication::clipboard()->setText("meet at spawn");
              return serverPage(39);
          } },
        { "quick-join", [](ThemeManager&) -> QWidget* { return serverPage(40); } },
        { "quick-join-no-match", [](ThemeManager&) -> QWidget* { return serverPage(40, "nothing like this"); } },
        { "instance-search", [](ThemeManager&) -> QWidget* { return libraryPage(false); } },
        { "favorite-instances", [](ThemeManager&) -> QWidget* { return libraryPage(true); } },
        { "navigation", [](ThemeManager&) -> QWidget* { return released(Quorvale::Studio::makeSidebarPage(nullptr)); } },
        { "accessibility", [](ThemeManager&) -> QWidget* { return released(Quorvale::Studio::makeAccessibilityPage(nullptr)); } },
        { "notifications", [](ThemeManager&) -> QWidget* { return released(Quorvale::Studio::makeNotificationsPage(nullptr)); } },
        { "benchmark-chart",
          [](ThemeManager&) -> QWidget* {
              // The context and the instance are passed in directly, so this page is built without
              // withLibrary().
              return released(Quorvale::Studio::makeBenchmarkPage(installedStudioContext(), nullptr, library().instance("survival")));
          } },
        { "benchmark-chart-empty",
          [](ThemeManager&) -> QWidget* { return released(Quorvale::Studio::makeBenchmarkPage(installedStudioContext(), nullptr, library().instance("creative"))); } },
    };
});

}  // namespace studioserversshots

}  // namespace Gallery
