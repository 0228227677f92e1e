/*
 * Builds the windows pictured for the content library: the download dialogs for mods and packs,
 * the review and update windows, the provider choice and the blocked-files window. The download
 * shots start a ContentFixture that answers as Modrinth and as a file server, open the program's
 * own dialog over it and run the event loop until the page has its results. A Holder owns the
 * fixture and becomes a child of the dialog, so both end together. The order matters: first the
 * world, then the dialog shown, then settle, and only then are rows read or chosen.
 */
#include "InstalledUiServices.h"
#include "Gallery.h"

#include "support/FolderModelWait.h"
#include "ui/contentlibrary/ContentFixture.h"

#include "content/ModFolderModel.h"
#include "modpacks/BlockedMod.h"
#include "platforms/Packwiz.h"
#include "ui/dialogs/BlockedModsDialog.h"
#include "ui/dialogs/ChooseProviderDialog.h"
#include "ui/dialogs/ResourceDownloadDialog.h"
#include "ui/dialogs/ResourceUpdateDialog.h"
#include "ui/dialogs/ReviewMessageBox.h"
#include "ui/pages/modplatform/ResourcePackModels.h"
#include "ui/pages/modplatform/ResourcePage.h"
#include "ui/widgets/ModFilterWidget.h"

#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

// A namespace of its own: the gallery's files compile in batches.
namespace contentlibraryshots {

using namespace ResourceDownload;

// Keeps a shot's loopback world alive exactly as long as its window.
struct Holder : QObject {
    // As a child of the dialog the holder is deleted by the QWidget base destructor, after the
    // dialog class's own destructor has run, so the fixture outlasts the code that uses it.
    std::unique_ptr<ContentFixture> fixture;
    QList<BlockedMod> mods;
    // Pointers borrowed from the instance's mod list; the holder does not delete them.
    QList<Resource*> updateCandidates;
    // Deletes its folder from disk when the holder goes. The blocked-files shots put their
    // downloads here.
    QTemporaryDir dir;
};

QByteArray iconPng(const QColor& colour)
{
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(4, 4, 56, 56), 12, 12);
    // Painting has to end before the image is encoded below.
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

using Projects = QList<std::tuple<QString, QString, QString, QColor>>;

// Starts the fixture and fills its fake Modrinth with one project per tuple of slug, title,
// description and icon colour. The caller owns the holder until it gives it a parent.
Holder* world(const Projects& projects = {
                  { "sodium", "Sodium", "A modern rendering engine that greatly improves frame rates.", QColor("#3fa66a") },
                  { "lithium", "Lithium", "Optimises game logic, mob AI and chunk ticking.", QColor("#4b7bd1") },
                  { "fabric-api", "Fabric API", "Core hooks and interoperability for Fabric mods.", QColor("#c9a66b") },
                  { "old-tweaks", "Old Tweaks", "Small quality-of-life changes; no longer maintained.", QColor("#9a5cc7") },
                  { "mod-menu", "Mod Menu", "Adds a mod list with settings buttons.", QColor("#d1654b") },
              })
{
    auto* holder = new Holder;
    holder->fixture = std::make_unique<ContentFixture>();
    // When the fixture does not start, the holder comes back without any projects.
    if (!holder->fixture->start())
        return holder;
    auto& fx = *holder->fixture;
    for (const auto& [slug, title, description, colour] : projects) {
        FakeModrinthApi::Project project;
        // The id is the slug in capitals without hyphens, so "fabric-api" becomes "FABRICAPI".
        // Other places write these ids out by hand: the dependency below and the metadata in
        // changeVersion.
        project.id = slug.toUpper().remove('-');
        project.slug = slug;
        project.title = title;
        project.description = description;
        project.body = "## " + title + "\n\n" + description + "\n\n- Works with **Fabric** on 1.21.11\n- Client and server";
        const QString iconPath = "/" + slug + ".png";
        // The icon is registered with the file server under the path that iconUrl is then built
        // from, so the two must stay the same.
        fx.files.setResponse(iconPath.toUtf8(), TestHttpServer::Response::ok(iconPng(colour), "image/png"));
        project.iconUrl = fx.files.url(iconPath).toString();
        // The release comes first and the beta second; the dependency below and modDialog both
        // rely on index 0 being the release.
        project.versions = { { project.id + "-0.6.2", "0.6.2", "release" }, { project.id + "-0.7.0b", "0.7.0-beta", "beta" } };
        // The special cases go by slug, so they apply to the default projects and not to the lists
        // packDialog passes in.
        if (slug == "old-tweaks")
            project.status = "archived";
        if (slug == "sodium")
            project.versions[0].needs = { "FABRICAPI" };
        fx.modrinth.projects.append(project);
    }
    return holder;
}

// Runs the loop until the page's search and the current project's details have arrived.
void settle(ResourcePage* page)
{
    // Only the texture pack model waits for a list of versions before it can search; for other
    // models the cast gives null and this step is skipped. Each turn ends at new rows or after 50
    // ms, so 100 turns without any take about five seconds.
    if (auto* texture = qobject_cast<TexturePackResourceModel*>(page->getModelForTests())) {
        for (int turn = 0; turn < 100 && texture->waitingForVersionListForTests(); ++turn) {
            QSignalSpy wait(texture, &QAbstractItemModel::rowsInserted);
            wait.wait(50);
        }
    }
    // One finished search can lead to another, so the task is asked for afresh in each round. A
    // round without a running search just handles the pending events.
    for (int round = 0; round < 6; ++round) {
        if (auto* task = page->getModelForTests()->activeSearchTask()) {
            QSignalSpy finished(task, &Task::finished);
            finished.wait(5000);
        }
        QApplication::processEvents();
    }
    // Icons and details arrive one at a time as changed rows. A turn ends early on a change, so
    // the whole loop takes about 1.5 seconds at most, and less when many changes come in.
    for (int turn = 0; turn < 30; ++turn) {
        QSignalSpy wait(page->getModelForTests(), &QAbstractItemModel::dataChanged);
        wait.wait(50);
    }
}

// Opens the mod download dialog over a fresh world and chooses the row whose slug equals select.
// If no slug matches, the page keeps the row it already had.
ResourceDownloadDialog* modDialog(bool flame, const QString& select)
{
    auto* holder = world();
    // Set before the dialog is built, so the dialog finds it when it puts its pages together.
    holder->fixture->env.flame = flame;
    auto* dialog = createModDownloadDialog(installedUiServices(), nullptr, holder->fixture->game->instance->loaderModList(),
                                           holder->fixture->game->instance.get(), false);
    // From here on the dialog owns the holder, and so the servers its page talks to.
    holder->setParent(dialog);
    dialog->resize(1100, 720);
    dialog->show();
    auto* page = dialog->selectedPage();
    if (!page)
        return dialog;
    settle(page);
    auto* view = page->findChild<QListView*>("packView");
    for (int row = 0; row < page->getModelForTests()->rowCount(); ++row) {
        if (page->getModelForTests()->packAt(row)->slug == select) {
            view->setCurrentIndex(page->getModelForTests()->index(row));
            break;
        }
    }
    // Choosing a row makes the page load that project's details and versions, which need a wait of
    // their own.
    settle(page);
    if (select == "sodium") {
        auto pack = page->getCurrentPack();
        // The versions come from the server and may not have arrived within the wait; index 0
        // exists only once they have. For Sodium it is the 0.6.2 release that needs Fabric API.
        if (pack && pack->versionsLoaded && !pack->versions.isEmpty())
            dialog->addResource(pack, pack->versions[0]);
        // The version was added through the dialog and not through the page, so the page is told
        // to bring its version list up to date.
        QMetaObject::invokeMethod(page, "versionListUpdated", Q_ARG(QModelIndex, view->currentIndex()));
    }
    return dialog;
}

QWidget* modrinthResults(ThemeManager&)
{
    auto* dialog = modDialog(false, "sodium");
    if (auto* page = dialog->selectedPage()) {
        // The button toggles the filter panel, so it is clicked only while the panel is hidden; a
        // click on an open panel would close it.
        if (auto* button = page->findChild<QPushButton*>("resourceFilterButton"); button && page->findChild<ModFilterWidget*>()->isHidden())
            button->click();
    }
    return dialog;
}

QWidget* archivedProject(ThemeManager&)
{
    // The slug that world() marks as archived.
    return modDialog(false, "old-tweaks");
}

QWidget* curseForgePage(ThemeManager&)
{
    auto* dialog = modDialog(true, QString());
    dialog->selectPage("curseforge");
    // Taken once the page change has faded in, as a user sees it.
    auto* page = dynamic_cast<QWidget*>(dialog->selectedPage());
    // The page carries a graphics effect for as long as it fades, so the missing effect marks the
    // end.
    Gallery::waitInShot([page] { return !page || !page->graphicsEffect(); }, QStringLiteral("the page's fade"));
    QApplication::processEvents();
    return dialog;
}

QWidget* texturePacks(ThemeManager&)
{
    auto* holder = world();
    auto* dialog = createTexturePackDownloadDialog(installedUiServices(), nullptr, holder->fixture->game->instance->texturePackList(),
                                                   holder->fixture->game->instance.get(), false);
    holder->setParent(dialog);
    dialog->resize(1100, 720);
    dialog->show();
    if (auto* page = dialog->selectedPage())
        settle(page);
    return dialog;
}

// The download dialog of another kind of pack, over projects of that kind.
enum class PackKind { Resource, Shader, Data };

// Same steps as for mods, with the project list, the folder model and the dialog picked by kind.
QWidget* packDialog(PackKind kind)
{
    const Projects resource{
        { "fresh-leaves", "Fresh Leaves", "Bushier leaves with gentle wind sway.", QColor("#4f9d4a") },
        { "clear-glass", "Clear Glass", "Connected, borderless glass panes and blocks.", QColor("#6fb7d8") },
        { "cosy-ui", "Cosy Interface", "A warm, rounded look for menus and the inventory.", QColor("#c98a55") },
    };
    const Projects shader{
        { "soft-light", "Soft Light", "Calm daylight, soft shadows and light fog.", QColor("#e0b64a") },
        { "deep-water", "Deep Water", "Clear water with waves and reflections.", QColor("#3a78c2") },
        { "lite-glow", "Lite Glow", "Glowing ores and torches for low-end graphics.", QColor("#a25cc7") },
    };
    const Projects data{
        { "more-villages", "More Villages", "New village styles for every biome.", QColor("#b58a4c") },
        { "trade-tweaks", "Trade Tweaks", "Fairer villager trades and restocks.", QColor("#3fa66a") },
        { "quiet-nights", "Quiet Nights", "Fewer phantoms, calmer nights.", QColor("#49508f") },
    };
    auto* holder = world(kind == PackKind::Resource ? resource : kind == PackKind::Shader ? shader : data);
    // Without a game there is no instance to open a dialog for, so an empty widget is returned in
    // its place.
    if (!holder->fixture->game)
        return new QWidget;
    MinecraftInstance* instance = holder->fixture->game->instance.get();
    ResourceDownloadDialog* dialog = nullptr;
    if (kind == PackKind::Resource) {
        dialog = createResourcePackDownloadDialog(installedUiServices(), nullptr, instance->resourcePackList(), instance, false);
    } else if (kind == PackKind::Shader) {
        dialog = createShaderPackDownloadDialog(installedUiServices(), nullptr, instance->shaderPackList(), instance, false);
    } else {
        // Turned on before the data pack list is asked for and the dialog is built over it.
        instance->settings()->set("GlobalDataPacksEnabled", true);
        dialog = createDataPackDownloadDialog(installedUiServices(), nullptr, instance->dataPackList(), instance, false);
    }
    holder->setParent(dialog);
    dialog->resize(1100, 720);
    dialog->show();
    if (auto* page = dialog->selectedPage()) {
        settle(page);
        // The first result chosen, its details shown.
        if (auto* view = page->findChild<QListView*>("packView"); view && page->getModelForTests()->rowCount() > 0) {
            // A row can be chosen only when the search has brought at least one. The second settle
            // then waits for that project's details.
            view->setCurrentIndex(page->getModelForTests()->index(0));
            settle(page);
        }
    }
    return dialog;
}

QWidget* changeVersion(ThemeManager&)
{
    auto* holder = world();
    // The last argument is true here and false in the other download shots: the dialog is opened
    // to change the version of one resource that is already known.
    auto* dialog = createModDownloadDialog(installedUiServices(), nullptr, holder->fixture->game->instance->loaderModList(),
                                           holder->fixture->game->instance.get(), true);
    holder->setParent(dialog);
    dialog->resize(1100, 720);
    dialog->show();
    auto meta = std::make_shared<Packwiz::V1::Mod>();
    meta->name = "Lithium";
    // Must equal the id world() makes from the slug "lithium", or the page would look for a
    // project the fake server does not have.
    meta->projectId = "LITHIUM";
    meta->provider = ModPlatform::ResourceProvider::Modrinth;
    // Handed over before settle, so that whatever it makes the page load is waited for as well.
    dialog->setResourceMetadata(meta);
    if (auto* page = dialog->selectedPage())
        settle(page);
    return dialog;
}

QWidget* reviewWithDependencies(ThemeManager&)
{
    // Needs no fixture, since the rows are given as finished text. Fabric API is the one row that
    // names other mods, and Lithium the one that differs in its release type and its last flag.
    auto* box = new ReviewMessageBox(nullptr, "Confirm mods to download", "");
    box->setKindTexts("mods");
    box->addResourceRow({ "Fabric API", "fabric-api-0.6.2.jar", "modrinth", { "Sodium", "Mod Menu" }, "Release", true });
    box->addResourceRow({ "Lithium", "lithium-0.7.0-beta.jar", "modrinth", {}, "Beta", false });
    box->addResourceRow({ "Sodium", "sodium-0.6.2.jar", "modrinth", {}, "Release", true });
    return box;
}

// Two installed mods with newer versions offered, their change logs shown.
QWidget* updateWithChangelog(ThemeManager&)
{
    // Does not use world(), because this shot needs mods installed in the instance and not just
    // projects to search for.
    auto* holder = new Holder;
    holder->fixture = std::make_unique<ContentFixture>();
    if (!holder->fixture->start())
        return new QWidget;
    auto& fx = *holder->fixture;
    // The two change logs differ in form, one a heading with a list, the other a single paragraph
    // with bold text.
    fx.addUpdatableMod("sodium", "Sodium", "## 2.0\n- Faster chunk meshing\n- Fixed flickering water on some drivers");
    fx.addUpdatableMod("lithium", "Lithium", "Optimised **mob pathfinding** and hopper checks.");
    auto* mods = fx.game->instance->loaderModList();
    // The folder is read in the background, so without this wait the loop below could find too few
    // mods, or none.
    FolderModelWait::settle(*mods);
    for (int i = 0; i < mods->size(); ++i)
        holder->updateCandidates << mods->at(i);
    auto* dialog = new ResourceUpdateDialog(nullptr, fx.game->instance.get(), mods, holder->updateCandidates, false, { installedUiServices().downloadCenter, installedUiServices().instances->settings() });
    holder->setParent(dialog);
    QSignalSpy checked(dialog, &ResourceUpdateDialog::updateCheckFinished);
    dialog->runUpdateCheck();
    // Returns at the signal, or after a minute without it. The result is not tested, so after a
    // timeout the window is pictured as it stands.
    checked.wait(60000);
    // The first change log opened, as a reader would.
    if (auto* tree = dialog->findChild<QTreeWidget*>(); tree && tree->topLevelItemCount() > 0) {
        // The rows are nested: a heading, then a mod, then its details, of which the last is
        // opened as the change log. Each level is checked for children first, since a check that
        // found no updates leaves the tree empty.
        auto* root = tree->topLevelItem(0);
        if (root->childCount() > 0) {
            auto* first = root->child(0);
            if (first->childCount() > 0)
                first->child(first->childCount() - 1)->setExpanded(true);
        }
    }
    dialog->resize(760, 640);
    return dialog;
}

QWidget* providerChoice(ThemeManager&)
{
    auto* dialog = new ChooseProviderDialog(nullptr);
    dialog->setExplanation(
        "The resource 'coolmod-1.2.jar' does not have a metadata yet. We need to generate it in order to track relevant information "
        "on how to update this mod. To do this, please select a mod provider which we can use to check for updates for this mod.");
    return dialog;
}

// Shows three blocked files with the given tab in front. found works as a yes or no: any value but
// 0 lets the first file be found, and the other two stay missing.
QWidget* blocked(int found, int tab)
{
    auto* holder = new Holder;
    const QString downloads = holder->dir.filePath("Downloads");
    QDir().mkpath(downloads);
    QFile file(downloads + "/sodium-0.6.2.jar");
    if (file.open(QIODevice::WriteOnly))
        file.write("jar");
    file.close();
    // Must be the digest of exactly the bytes written to the file above, since the match is made
    // on content.
    const QString sha1 = QString::fromLatin1(QCryptographicHash::hash("jar", QCryptographicHash::Sha1).toHex());
    // A SHA-1 digest has 40 hex digits, so four-digit values such as "aa11" can match no file.
    holder->mods = { { "sodium-0.6.2.jar", "https://www.curseforge.com/minecraft/mc-mods/sodium/files/1", found ? sha1 : "aa11" },
                     { "journeymap-6.0.jar", "https://www.curseforge.com/minecraft/mc-mods/journeymap/files/2", "bb22" },
                     { "waystones-21.1.jar", "https://www.curseforge.com/minecraft/mc-mods/waystones/files/3", "cc33" } };
    // The list is kept in the holder and not in a local variable, so it is still there after this
    // function returns.
    auto* dialog = new BlockedModsDialog(nullptr, "Blocked mods found",
                                         "The following files are not available for download in third party launchers.<br/>You will "
                                         "need to manually download them and add them to the instance.",
                                         holder->mods, "sha1", installedUiServices().instances->settings());
    holder->setParent(dialog);
    // The folder a user would add; its file is found by digest.
    QMetaObject::invokeMethod(dialog, [dialog, downloads] {
        auto* watcher = dialog->findChild<QFileSystemWatcher*>();
        watcher->addPath(downloads);
        // Adding a path does not itself report a change, so the signal is sent by hand. It goes by
        // name because QFileSystemWatcher's signals are private and cannot be emitted from outside
        // with a normal call.
        QMetaObject::invokeMethod(watcher, "directoryChanged", Q_ARG(QString, downloads));
    }, Qt::QueuedConnection);
    // Runs the queued call above and what follows from it. Without these turns searching() could
    // be asked before any search had begun, and the wait below would end too early.
    for (int turn = 0; turn < 5; ++turn)
        QApplication::processEvents();
    // Folders are walked and files hashed on workers.
    if (!QTest::qWaitFor([dialog] { return !dialog->searching(); }, 5000))
        qWarning("the blocked-files window is still looking for its files");
    QApplication::processEvents();
    dialog->findChild<QTabWidget*>("tabWidget")->setCurrentIndex(tab);
    return dialog;
}

QWidget* blockedMissing(ThemeManager&)
{
    return blocked(0, 0);
}

QWidget* blockedOneFound(ThemeManager&)
{
    return blocked(1, 0);
}

QWidget* blockedWatched(ThemeManager&)
{
    // The same found file as in blockedOneFound, with the second tab in front.
    return blocked(1, 1);
}

// Registers the area at program start, like the other shot lists. Functions that already take a
// ThemeManager go in by name; packDialog needs a small lambda to pass its kind.
const Gallery::AreaRegistrar contentLibraryArea("content-library", [] {
    using Gallery::Shot;
    return QList<Shot>{
        { "mod-dialog-modrinth", modrinthResults },
        { "mod-dialog-archived", archivedProject },
        { "mod-dialog-curseforge", curseForgePage },
        { "texture-pack-dialog", texturePacks },
        { "resource-pack-dialog", [](ThemeManager&) { return packDialog(PackKind::Resource); } },
        { "shader-pack-dialog", [](ThemeManager&) { return packDialog(PackKind::Shader); } },
        { "data-pack-dialog", [](ThemeManager&) { return packDialog(PackKind::Data); } },
        { "change-version", changeVersion },
        { "review-with-dependencies", reviewWithDependencies },
        { "update-with-changelog", updateWithChangelog },
        { "provider-choice", providerChoice },
        { "blocked-missing", blockedMissing },
        { "blocked-one-found", blockedOneFound },
        { "blocked-watched-folders", blockedWatched },
    };
});

}  // namespace contentlibraryshots
