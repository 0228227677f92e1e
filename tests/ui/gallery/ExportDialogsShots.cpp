// The export, mod-list, paged settings, news and about dialogs, over a small
// instance, mods and settings pages made here in the gallery's data folder.

#include "InstalledUiServices.h"
#include "Gallery.h"

#include "game/MinecraftInstance.h"
#include "core/settings/INISettingsObject.h"
#include "instances/IconList.h"
#include "instances/InstanceList.h"
#include "instances/InstanceServices.h"
#include "platforms/ModPlatform.h"
#include "TestServices.h"
#include "support/ModListFixture.h"
#include "support/TestFiles.h"
#include "ui/dialogs/AboutDialog.h"
#include "ui/dialogs/ExportInstanceDialog.h"
#include "ui/dialogs/ExportPackDialog.h"
#include "ui/dialogs/ExportToModListDialog.h"
#include "ui/dialogs/ImportResourceDialog.h"
#include "ui/dialogs/NetworkJobFailedDialog.h"
#include "ui/dialogs/NewsDialog.h"
#include "ui/dialogs/PageDialog.h"
#include "ui/pages/BasePage.h"
#include "ui/pages/BasePageProvider.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

// A namespace of its own: the gallery's files compile in batches.
namespace exportdialogsshots {

// What the export shots share: an instance on disk and a handful of mods. The shots must leave it
// as they found it, since later ones read the same objects.
struct Fixtures {
    QString root;
    std::unique_ptr<MinecraftInstance> instance;
    std::unique_ptr<ModListFixture> mods;
    // Borrowed pointers to what the mod fixture handed out; this list deletes nothing.
    QList<Mod*> list;
};

// The lambda runs once, at the first call, and its result lives until the program ends. Returning
// the struct by value is fine because the objects sit behind unique pointers, so the addresses in
// the list do not change.
Fixtures& fixtures()
{
    static Fixtures made = [] {
        Fixtures f;
        // Relative to the working directory, so that directory must already be the gallery's own
        // when the first export shot is built.
        f.root = QDir::current().absoluteFilePath("dialogs2-fixtures/instances/survival");
        const QString game = f.root + "/minecraft";
        // Written before the settings object below is made over the same path, so the instance
        // gets its name from this file.
        TestFiles::write(f.root + "/instance.cfg", "name=Survival Pack\n");
        // The contents are mere filler, since the file trees show names and folders.
        TestFiles::write(game + "/config/sodium-options.json", "{}");
        TestFiles::write(game + "/config/iris.properties", "x");
        TestFiles::write(game + "/saves/Homestead/level.dat", "x");
        TestFiles::write(game + "/saves/Homestead/region/r.0.0.mca", "x");
        TestFiles::write(game + "/saves/Creative Test/level.dat", "x");
        TestFiles::write(game + "/shaderpacks/SoftLight.zip", "x");
        TestFiles::write(game + "/shaderpacks/soft-light.pw.toml", "x");
        TestFiles::write(game + "/resourcepacks/BrightBlocks.zip", "x");
        TestFiles::write(game + "/options.txt", "x");
        TestFiles::write(game + "/servers.dat", "x");
        // Names one world by its path from the instance root. The export dialog shows that world
        // unticked, while the Homestead world beside it is left ticked.
        TestFiles::write(f.root + "/.packignore", "minecraft/saves/Creative Test");
        auto settings = std::make_shared<INISettingsObject>(f.root + "/instance.cfg");
        f.instance = std::make_unique<MinecraftInstance>(nullptr, settings, f.root);
        QDir().mkpath(game + "/mods");
        f.mods = std::make_unique<ModListFixture>(game + "/mods");
        // The entries differ on purpose: one is complete, one has two authors, one has no link,
        // and the last has neither version nor author. A mod list with the extra columns on thus
        // shows how each gap is handled.
        f.list = { f.mods->add({ "swift_render", "Swift Render", "0.6.5", { "Ana Example" }, "https://mods.invalid/swift-render", "swift-render-0.6.5.jar" }),
                   f.mods->add({ "glow_shaders", "Glow Shaders", "1.8.1", { "Ben Sample", "Cy Placeholder" }, "https://mods.invalid/glow",
                                 "glow-shaders-1.8.1.jar" }),
                   f.mods->add({ "quick_ticks", "Quick Ticks", "0.14.3", { "Dee Fixture" }, {}, "quick-ticks-0.14.3.jar" }),
                   f.mods->add({ "loader_core", "Loader Core", {}, {}, "https://mods.invalid/loader-core",
                                 "loader-core.jar" }) };
        // Binds the last entry, Loader Core, to platform metadata; the other three stay without
        // it, so both kinds are in the list.
        ModListFixture::bindMetadata(f.list.back(), 6012345, "loader-core");
        // Stored in the instance's settings before a dialog is opened, so the pack export has text
        // to start from.
        f.instance->settings()->set("ExportSummary", "A calm survival pack for 1.21.11 with Fabric.");
        f.instance->settings()->set("ExportAuthor", "Survival Pack team");
        f.instance->settings()->set("ExportRecommendedRAM", 6144);
        return f;
    }();
    return made;
}

// Lets the file tree load its folders, so the picture shows them.
template <class Dialog>
Dialog* loaded(Dialog* dialog, const char* treeName)
{
    // The tree's object name differs between dialogs ("treeView" or "files"), so the caller passes
    // it. A wrong name gives null, which the next step would use.
    auto* tree = dialog->template findChild<QTreeView*>(treeName);
    // Rows are counted under the view's root index, because the model's own top level is not the
    // folder being shown.
    Gallery::waitInShot([tree] { return tree->model()->rowCount(tree->rootIndex()) > 0; }, QStringLiteral("the file tree's first rows"));
    // The wait above ends with the first row; this leaves time for the remaining rows and for
    // folders that open by themselves.
    QTest::qWait(150);
    return dialog;
}

// Shows the dialog, waits for its tree and then opens the game folder, so the worlds and their
// tick boxes come into view.
QWidget* exportInstance()
{
    auto* dialog = new ExportInstanceDialog({ installedUiServices().instances, installedUiServices().files, installedUiServices().downloadCenter },
                                           fixtures().instance.get());
    dialog->show();
    loaded(dialog, "treeView");
    // The unticked world's folder opens by itself as it loads.
    auto* tree = dialog->findChild<QTreeView*>("treeView");
    Gallery::waitInShot([tree] { return tree->model()->rowCount(tree->rootIndex()) > 0; }, QStringLiteral("the file tree's first rows"));
    const QModelIndex root = tree->rootIndex();
    // Looks the folder up by name, as its row depends on how the tree sorts. If it is missing,
    // nothing is expanded.
    for (int row = 0; row < tree->model()->rowCount(root); ++row) {
        const QModelIndex index = tree->model()->index(row, 0, root);
        if (index.data().toString() == "minecraft")
            tree->expand(index);
    }
    // An expanded folder is read in the background, so its children need a moment before the
    // picture is taken.
    QTest::qWait(300);
    return dialog;
}

// The same dialog and instance serve both platforms; only the provider differs, so the two
// pictures can be compared directly.
QWidget* exportPack(ModPlatform::ResourceProvider provider)
{
    auto* dialog = new ExportPackDialog({ installedUiServices().files, installedUiServices().downloadCenter }, fixtures().instance.get(), nullptr, provider);
    dialog->show();
    return loaded(dialog, "files");
}

// The format is a position in the combo box, not a name: the shots use 0 for HTML, 1 for Markdown,
// 4 for CSV and 5 for custom. Reordering the box would put the wrong format under a shot's name.
QWidget* modList(int format, bool extras)
{
    auto* dialog = new ExportToModListDialog({ installedUiServices().files }, "Survival Pack", fixtures().list);
    dialog->findChild<QComboBox*>("formatComboBox")->setCurrentIndex(format);
    if (extras) {
        // The boxes are found by object name and ticked after the format is chosen, so the format
        // is already in force when each one reports its change.
        for (const char* box : { "versionCheckBox", "authorsCheckBox", "urlCheckBox" })
            dialog->findChild<QCheckBox*>(box)->setChecked(true);
    }
    return dialog;
}

// A settings page with four groups and no stored values, enough to show how the dialog lays out
// and folds sections.
class FixturePage : public QWidget, public BasePage {
public:
    FixturePage(QString id, QString name) : m_id(std::move(id)), m_name(std::move(name))
    {
        auto* layout = new QVBoxLayout(this);
        // Builds one titled group from plain strings. A leading bracket marks a tick box and is
        // cut off, so "[Start maximised" becomes a box labelled "Start maximised"; any other row,
        // such as "Width:", becomes a label with an empty text field.
        auto group = [&](const QString& title, const QStringList& rows) {
            auto* box = new QGroupBox(title, this);
            auto* form = new QFormLayout(box);
            for (const QString& row : rows) {
                if (row.startsWith('['))
                    form->addRow(new QCheckBox(row.mid(1), box));
                else
                    form->addRow(row, new QLineEdit(box));
            }
            layout->addWidget(box);
        };
        // The ampersand marks J as the shortcut letter in the group's title, so this title also
        // shows how the dialog treats such a mark.
        group("&Java", { "Java path:", "JVM arguments:", "[Skip compatibility checks" });
        group("Memory", { "Minimum (MiB):", "Maximum (MiB):", "[Warn when memory is low" });
        group("Window", { "Width:", "Height:", "[Start maximised" });
        group("Game folders", { "Instances:", "Mods:", "Downloads:" });
        // Takes up the spare height, so the groups stay at the top instead of spreading out.
        layout->addStretch();
    }
    QString id() const override { return m_id; }
    QString displayName() const override { return m_name; }
    QIcon icon() const override { return {}; }

private:
    QString m_id;
    QString m_name;
};

class FixtureProvider : public BasePageProvider {
public:
    QList<BasePage*> getPages() override
    {
        // New pages on every call, with no pointer kept here, so the one static provider can serve
        // several dialogs.
        return { new FixturePage("java", "Java"), new FixturePage("minecraft", "Minecraft") };
    }
    QString dialogTitle() override { return QStringLiteral("Settings"); }
};

// Opens the paged dialog as if on a screen of the given size, then folds the sections whose titles
// are listed.
QWidget* settings(QSize screen, const QStringList& collapsed)
{
    // Static because the dialog is given its address and is still in use after this function
    // returns.
    static FixtureProvider provider;
    // The screen size comes from a replaceable function shared by the whole program. The real one
    // is saved here and put back right after construction, so the pretended size affects only what
    // the constructor reads and later dialogs see the true screen.
    const PageDialog::ScreenSize real = PageDialog::screenSize();
    PageDialog::screenSize() = [screen] { return std::optional<QSize>(screen); };
    auto* dialog = new PageDialog(&provider, { installedUiServices().instances });
    PageDialog::screenSize() = real;
    // Sections are matched by the text on their fold button. Both pages hold the same groups, so a
    // title such as "Window" applies to each page whose sections have been made by now.
    for (QToolButton* disclosure : dialog->findChildren<QToolButton*>("quorvaleSectionDisclosure")) {
        if (collapsed.contains(disclosure->text()))
            disclosure->setChecked(false);
    }
    // The page fades in when shown.
    dialog->show();
    // Gives the fade time to finish; a picture taken sooner would show the page half transparent.
    QTest::qWait(400);
    return dialog;
}

// The first article is long and uses bold text and a list; the other two are single lines. The
// list thus has several entries and the reading pane has formatting to show.
QList<NewsEntryPtr> news()
{
    return {
        std::make_shared<NewsEntry>("Quorvale Launcher 2.4 released",
                                    "<p>Pack export now keeps your unticked files in <b>.packignore</b>, and the settings window "
                                    "shows its groups as cards.</p><ul><li>Faster file trees</li><li>Mod lists in six "
                                    "formats</li></ul>",
                                    "https://news.invalid/2-4"),
        std::make_shared<NewsEntry>("Server watches", "<p>Get a notice when your server is back.</p>", "https://news.invalid/watch"),
        std::make_shared<NewsEntry>("Community spotlight", "<p>Packs made by players this month.</p>", "https://news.invalid/spot"),
    };
}

QWidget* newsDialog(bool hideList)
{
    auto* dialog = new NewsDialog(news(), { installedUiServices().instances, installedUiServices().net });
    // This is a toggle, not a setter: it hides the list only because the dialog starts with it
    // shown.
    if (hideList)
        dialog->toggleArticleList();
    return dialog;
}

// Tabs are chosen by position: 0, 1 and 2 are the about, credits and license shots.
QWidget* about(int tab)
{
    auto* dialog = new AboutDialog;
    dialog->findChild<QTabWidget*>("tabWidget")->setCurrentIndex(tab);
    return dialog;
}

// The dialog a download job shows when some of its requests still fail.
QWidget* networkFailure()
{
    // Nothing is downloaded. Each failure is handed to the dialog as an address and a reason, and
    // the two reasons differ so that the rows can be told apart.
    auto* dialog = new NetworkJobFailedDialog(QStringLiteral("Mod download"), 3, 4, 2);
    dialog->addFailure(QUrl(QStringLiteral("https://mods.invalid/swift-render-0.6.5.jar")), QStringLiteral("Connection refused"));
    dialog->addFailure(QUrl(QStringLiteral("https://mods.invalid/glow-shaders-1.8.1.jar")), QStringLiteral("Host not found"));
    return dialog;
}

// The dialog that asks which instance a dropped resource pack goes into, over
// a few instances of its own.
QWidget* importResource()
{
    // Everything the dialog leans on is put on the heap, because the dialog is returned and
    // outlives this function. The handler below frees it all.
    auto* dir = new QTemporaryDir;
    const QString root = dir->filePath("instances");
    // A folder with a settings file holding a name is all that is written for an instance. The
    // files must be there before loadList() reads the folder.
    for (const auto& [id, name] : { std::pair{ "survival", "Survival 1.21.11" }, std::pair{ "creative", "Creative Build" },
                                    std::pair{ "skyblock", "Skyblock" } })
        TestFiles::write(root + "/" + id + "/instance.cfg", QByteArray("name=") + name + "\n");
    auto* global = new INISettingsObject(dir->filePath("global.cfg"));
    auto* icons = new IconList({ QStringLiteral(":/icons/zentrik/scalable/instances/"), QStringLiteral(":/icons/zentrik/128x128/instances/") },
                               dir->filePath("icons"));
    auto* list = new InstanceList(global, { root });
    list->loadList();
    auto* services = new TestServices;
    // Uses the gallery's settings where services are installed, and the private ones otherwise. It
    // has to be read before the override below, after which get() would return these new services.
    services->global = InstanceServices::get() ? InstanceServices::get()->settings() : global;
    services->iconList = icons;
    services->list = list;
    // Kept alive rather than local, so these services stay in force for the dialog's whole life.
    // Anything else that asks for the instance services meanwhile gets these as well.
    auto* installed = new InstanceServices::Scoped(services);
    auto* dialog = new ImportResourceDialog(QStringLiteral("/home/player/Downloads/BrightBlocks.zip"), ModPlatform::ResourceType::ResourcePack,
                                           ImportResourceDialog::Services{ services });
    // The signal comes from the QObject destructor, when the dialog's own parts are already gone,
    // so nothing freed here is still in use by it. If the dialog is never deleted, none of this is
    // released and the override stays.
    QObject::connect(dialog, &QObject::destroyed, [dir, global, icons, list, services, installed] {
        // Users go before what they use: first the override, then the services it points to, then
        // the list and icons, then the settings, and last the folder, whose removal deletes the
        // files.
        delete installed;
        delete services;
        delete list;
        delete icons;
        delete global;
        delete dir;
    });
    return dialog;
}

// Registers the "dialogs2" area at program start. The lambda only lists the shots; the shared
// fixtures are made when an export or mod-list shot first asks for them.
const Gallery::AreaRegistrar area("dialogs2", [] {
    using Gallery::Shot;
    // The names are paired by hand with the arguments beside them. For the settings dialog, a 1240
    // pixel wide screen gives two columns and a 900 pixel one gives a single column, with
    // different sections folded in each.
    return QList<Shot>{
        { "export-instance-unticked", [](ThemeManager&) { return exportInstance(); } },
        { "export-pack-modrinth", [](ThemeManager&) { return exportPack(ModPlatform::ResourceProvider::Modrinth); } },
        { "export-pack-curseforge", [](ThemeManager&) { return exportPack(ModPlatform::ResourceProvider::CurseForge); } },
        { "modlist-html", [](ThemeManager&) { return modList(0, true); } },
        { "modlist-markdown", [](ThemeManager&) { return modList(1, true); } },
        { "modlist-csv", [](ThemeManager&) { return modList(4, true); } },
        { "modlist-custom", [](ThemeManager&) { return modList(5, false); } },
        { "settings-two-columns", [](ThemeManager&) { return settings(QSize(1240, 1000), { "Window" }); } },
        { "settings-one-column", [](ThemeManager&) { return settings(QSize(900, 1000), { "Memory", "Window" }); } },
        { "news-list-shown", [](ThemeManager&) { return newsDialog(false); } },
        { "news-list-hidden", [](ThemeManager&) { return newsDialog(true); } },
        { "about-about", [](ThemeManager&) { return about(0); } },
        { "about-credits", [](ThemeManager&) { return about(1); } },
        { "about-license", [](ThemeManager&) { return about(2); } },
        { "network-failure", [](ThemeManager&) { return networkFailure(); } },
        { "import-resource", [](ThemeManager&) { return importResource(); } },
    };
});

}  // namespace exportdialogsshots
